// Net present value and internal rate of return of cash flows at dates.
#include "sheet/functions/DatedCashFlowFunctions.h"

#include <algorithm>
#include <cmath>

#include "sheet/functions/TimeValueTokens.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

// Pairs cash flows with dates by position and turns them into a present value or a rate of return.
// Both Compute methods check the parameters first, then read them through CollectNumbers, and stop
// with an error value as soon as a step fails. XNPV takes its rate first, so its values and dates
// are parameters 1 and 2, while XIRR reads them from 0 and 1. XNPV sums directly in XnpvOfLists;
// XIRR leaves the search to SolveIrr.
bool CollectNumbers(TUserDefinedFunction &function, TExcelFile &workbook, const std::vector<TFormulaValue> &p,
                    int &error, std::vector<double> &numbers, int index) {
    numbers.clear();
    auto add = [&](int &, double x) {
        numbers.push_back(x);
        return true;
    };
    return ForEachNumber(function, workbook, p, error, add, index + 1, index);
}

TFormulaValue XnpvOfLists(const std::vector<double> &dates, const std::vector<double> &values, double rate) {
    // The flows start with the first value that is not 0: the zeros before it and their dates count for nothing.
    std::size_t first = 0;
    while (first < values.size() && values[first] == 0)
        ++first;
    // When all values are 0, or there are none, first equals the size, the loop never reads
    // dates[first], and the answer is 0.
    double sum = 0;
    for (std::size_t j = first; j < values.size(); ++j) {
        // Times of day are dropped before subtracting. Dates 45000.9 and 45365.2 give d = 365, so
        // 110 at a rate of 0.1 counts as 100. Later dates may come in any order, as each is
        // compared only with the first.
        double d = std::trunc(dates[j]) - std::trunc(dates[first]);
        if (d < 0)
            return ErrorValue(ErrNum);
        sum += values[j] / std::pow(1 + rate, d / 365);
    }
    return FiniteNumber(sum);
}

TFormulaValue TXNPVImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    int error = ErrNA;
    if (!CheckParameters(p, 3, error))
        return ErrorValue(error);
    TExcelFile &book = *arguments.Workbook;
    double rate = 0;
    std::vector<double> values, dates;
    if (!ParamToNumber(book, p[0], rate, error) || !CollectNumbers(*this, book, p, error, values, 1) ||
        !CollectNumbers(*this, book, p, error, dates, 2))
        return ErrorValue(error);
    // The negated test also turns away a rate that is not a number.
    if (values.size() != dates.size() || !(rate > 0))
        return ErrorValue(ErrNum);
    return XnpvOfLists(dates, values, rate);
}

TFormulaValue TXIRRImpl::Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &p) {
    int error = ErrNA;
    if (!CheckParameters(p, -1, error))
        return ErrorValue(error);
    if (p.size() < 2 || p.size() > 3)
        return ErrorValue(ErrValue);
    TExcelFile &book = *arguments.Workbook;
    std::vector<double> values, dates;
    double guess = 0.1;
    if (!CollectNumbers(*this, book, p, error, values, 0) || !CollectNumbers(*this, book, p, error, dates, 1) ||
        (HasParameter(p, 2) && !ParamToNumber(book, p[2], guess, error)))
        return ErrorValue(error);
    // Surplus dates are tolerated here and cut off below, unlike in XNPV, which wants equal
    // counts.
    if (values.size() > dates.size())
        return ErrorValue(ErrNum);
    dates.resize(values.size());
    std::size_t first = 0;
    while (first < values.size() && values[first] == 0)
        ++first;
    // Flows that never change sign have no rate that brings their value to zero.
    const bool gains = std::any_of(values.begin(), values.end(), [](double v) { return v > 0; });
    const bool losses = std::any_of(values.begin(), values.end(), [](double v) { return v < 0; });
    if (values.size() - first < 2 || !gains || !losses)
        return ErrorValue(ErrNum);
    TFormulaValue result;
    SolveIrr(dates, values, result, guess);
    return result;
}

} // namespace sheet
