// DB, SLN, SYD and DDB.
#include "sheet/functions/DepreciationTokens.h"

#include <algorithm>
#include <cmath>

#include "sheet/formula/tokens/Arguments.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

// values[0] holds the last argument.
bool TDeprBaseToken::ReadDeprArguments(const std::vector<double> &values, bool check, TDeprArguments &args,
                                       TFormulaValue &result) const {
    // Arguments lie in reverse order, so the cost is at the highest index. With five arguments,
    // values[4] is the cost, values[1] the period and values[0] the optional last one.
    int last = ArgCount - 1;
    args.Cost = values[last];
    args.Salvage = values[last - 1];
    args.Life = values[last - 2];
    args.Period = ArgCount > 3 ? values[last - 3] : 0;
    // The negated comparisons also refuse values that are not numbers. A life of 0 passes, so
    // callers must deal with it before dividing.
    if (check && ((ArgCount > 3 && !(args.Period > 0)) || !(args.Life >= 0) || !(args.Salvage >= 0))) {
        result = ErrorValue(ErrNum);
        return false;
    }
    return true;
}

double DbDepreciation(double cost, double salvage, double life, int period, int month) {
    // The rate is rounded before use, and all later amounts build on the rounded one. Cost 1000,
    // salvage 125 and life 3 give 1 - 0.5 = 0.5; with month 6 the first year is then 250.
    double rate = RoundToDigits(3, 1 - std::pow(salvage / cost, 1 / life));
    double current = cost * rate * month / 12;
    double accumulated = current;
    double wholeLife = std::trunc(life);
    // One round for each full year after the first, never past the life. In the same example the
    // rounds yield 375 and 187.5.
    int rounds = static_cast<int>(std::min(wholeLife, static_cast<double>(period))) - 1;
    for (int k = 0; k < rounds; ++k) {
        current = (cost - accumulated) * rate;
        accumulated += current;
    }
    // A period past the whole life takes the months the first year left out: (1000 - 812.5) * 0.5
    // * 6 / 12 = 46.875.
    if (wholeLife < period)
        current = (cost - accumulated) * rate * (12 - month) / 12;
    return current;
}

void TDBToken::CalcFromNumbers(const std::vector<double> &values, bool, TFormulaValue &result) {
    int month = 12;
    if (ArgCount > 4) {
        double m = std::floor(values[0]);
        if (!(m >= 1 && m <= 12)) {
            result = ErrorValue(ErrNum);
            return;
        }
        month = static_cast<int>(m);
    }
    TDeprArguments a;
    if (!ReadDeprArguments(values, true, a, result))
        return;
    // The bound on the period keeps the cast to int below within range.
    if (a.Cost < 0 || !(std::fabs(a.Period) < 1e9)) {
        result = ErrorValue(ErrNum);
        return;
    }
    int p = std::max(1, static_cast<int>(std::trunc(a.Period)));
    // The rate's root 1 / life has no value for a life of 0.
    if (a.Life == 0 || a.Life + 1 < p || (month == 12 && a.Life < p)) {
        // A short first year allows one extra period: with life 3 and month 6, period 4 is
        // accepted and 5 refused; with month 12, period 4 is refused too.
        result = ErrorValue(ErrNum);
        return;
    }
    result = a.Cost == 0 ? FiniteNumber(0) : FiniteNumber(DbDepreciation(a.Cost, a.Salvage, a.Life, p, month));
}

double SlnDepreciation(double cost, double salvage, double life) {
    return (cost - salvage) / life;
}

void TSlnToken::CalcFromNumbers(const std::vector<double> &values, bool, TFormulaValue &result) {
    TDeprArguments a;
    // Without the check this always succeeds, so negative salvage or life is let through.
    ReadDeprArguments(values, false, a, result);
    // Cost is tested before life, so a cost of 0 with a life of 0 answers 0, not ErrDiv0.
    if (a.Cost == 0)
        result = FiniteNumber(0);
    else if (a.Life == 0)
        result = ErrorValue(ErrDiv0);
    else
        result = FiniteNumber(SlnDepreciation(a.Cost, a.Salvage, a.Life));
}

double SydDepreciation(double cost, double salvage, double life, double period) {
    return (life - period + 1) * (cost - salvage) * 2 / (life * (life + 1));
}

void TSydToken::CalcFromNumbers(const std::vector<double> &values, bool, TFormulaValue &result) {
    TDeprArguments a;
    if (!ReadDeprArguments(values, true, a, result))
        return;
    // As the period is above 0 here, this also refuses a life of 0, which would make the divisor
    // 0.
    if (a.Life < a.Period)
        result = ErrorValue(ErrNum);
    else
        result = a.Cost == 0 ? FiniteNumber(0) : FiniteNumber(SydDepreciation(a.Cost, a.Salvage, a.Life, a.Period));
}

double DdbDepreciation(double cost, double salvage, double life, double period, double factor) {
    if (life < 2)
        return cost - salvage;
    if (life == 2)
        return period <= 1 ? cost - salvage : 0;
    if (period <= 1)
        return std::min(cost * factor / life, cost - salvage);
    double q = (life - factor) / life;
    double d = cost * factor / life * std::pow(q, period - 1);
    // Any part that would take the book value below salvage is given back. Cost 1000, salvage 300,
    // life 4, factor 2, period 2: d is 250, excess 50, answer 200. In period 3 d falls to -50, so
    // the answer is 0.
    double excess = salvage - cost * std::pow(q, period);
    if (excess > 0)
        d -= excess;
    return d < 0 ? 0 : d;
}

void TDDBToken::SetDefaultArgs(std::vector<double> &values) {
    // With only four arguments values[0] is the period and must not be overwritten.
    if (ArgCount > 4)
        values[0] = 2;
}

void TDDBToken::CalcFromNumbers(const std::vector<double> &values, bool, TFormulaValue &result) {
    double factor = ArgCount > 4 ? values[0] : 2;
    if (!(factor > 0)) {
        result = ErrorValue(ErrNum);
        return;
    }
    TDeprArguments a;
    if (!ReadDeprArguments(values, true, a, result))
        return;
    if (a.Cost < 0 || a.Life < a.Period)
        result = ErrorValue(ErrNum);
    else
        result = a.Cost == 0 ? FiniteNumber(0) : FiniteNumber(DdbDepreciation(a.Cost, a.Salvage, a.Life, a.Period, factor));
}

void RegisterDepreciationTokens() {
    RegisterFunctionToken(142, MakeFunctionToken<TSlnToken>);
    RegisterFunctionToken(143, MakeFunctionToken<TSydToken>);
    RegisterFunctionToken(144, MakeFunctionToken<TDDBToken>);
    RegisterFunctionToken(247, MakeFunctionToken<TDBToken>);
}

} // namespace sheet
