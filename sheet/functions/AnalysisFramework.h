// What the analysis functions share: their start-up registration, the day-count bases, coupon
// dates and month arithmetic over date-times (whole days since 1899-12-30), and the reading of the
// optional basis parameter.
#pragma once

#include <vector>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/formula/workbook/UserFunctions.h"
#include "sheet/functions/FunctionTokenBase.h"

namespace sheet {

// An analysis function without fields of its own.
#define KV_ANALYSIS_FUNCTION(Class, Name)                                                                              \
    class Class : public TUserDefinedFunction {                                                                        \
    public:                                                                                                            \
        Class() : TUserDefinedFunction(Name) {}                                                                        \
        TFormulaValue Compute(const TUdfEventArgs &arguments, const std::vector<TFormulaValue> &parameters) override;  \
    };

// Fills AnalysisFunctionList once; later calls change nothing.
void BuildAnalysisFunctionList();

// A calendar date split for the 30/360 counts.
struct TDateParts {
    int Year = 1899, Month = 12, Day = 30;
};
TDateParts DatePartsOf(double date);
int Days360Difference(const TDateParts &start, const TDateParts &end);
// February 29, or February 28 of a common year.
bool IsLastDayOfFebruary(const TDateParts &parts);
bool IsLastDayOfMonth(double date);
double EndOfMonthDate(double date);
// The date moved by whole months, its day clamped to the target month's length.
double AddMonths(double date, int months);
// monthDate's year and month with dayDate's day, clamped to the month's length.
double DateWithDayOf(double dayDate, double monthDate);

double Days30US(double startDate, double endDate);
double Days30European(double startDate, double endDate);
// 0 US 30/360, 1 actual/actual, 2 actual/360, 3 actual/365, 4 European 30/360.
double DaysByBasis(int basis, double startDate, double endDate);
// startDate not after endDate.
double YearFraction(int basis, double startDate, double endDate);

// Coupon dates count back from maturity in steps of 12 / frequency months.
double NextCouponDate(double settlement, double maturity, int frequency);
double PreviousCouponDate(double nextCoupon, double maturity, int frequency);

// The basis at index: 0 when absent; else floored and 0..4 (#NUM! otherwise), or the parameter's error.
bool ReadBasisParameter(TExcelFile &workbook, const std::vector<TFormulaValue> &parameters, int index, int &basis,
                        int &error);
// A frequency of 1, 2 or 4 (floored), #NUM! otherwise, or the parameter's error.
bool ReadFrequencyParameter(TExcelFile &workbook, const TFormulaValue &parameter, int &frequency, int &error);

inline bool HasParameter(const std::vector<TFormulaValue> &parameters, std::size_t index) {
    return index < parameters.size() && !parameters[index].IsMissingArg();
}

} // namespace sheet
