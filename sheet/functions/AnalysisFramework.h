// What the analysis functions share: their start-up registration, coupon dates and month
// arithmetic over date-times (whole days since 1899-12-30), and the reading of the frequency
// parameter. The day counts are in DayCounts.h.
#pragma once

#include <vector>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/formula/workbook/UserFunctions.h"
#include "sheet/functions/DayCounts.h"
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

bool IsLastDayOfMonth(double date);
double EndOfMonthDate(double date);
// The date moved by whole months, its day clamped to the target month's length.
double AddMonths(double date, int months);
// monthDate's year and month with dayDate's day, clamped to the month's length.
double DateWithDayOf(double dayDate, double monthDate);

// Coupon dates count back from maturity in steps of 12 / frequency months.
double NextCouponDate(double settlement, double maturity, int frequency);
double PreviousCouponDate(double nextCoupon, double maturity, int frequency);

// A frequency of 1, 2 or 4 (floored), #NUM! otherwise, or the parameter's error.
bool ReadFrequencyParameter(TExcelFile &workbook, const TFormulaValue &parameter, int &frequency, int &error);

inline bool HasParameter(const std::vector<TFormulaValue> &parameters, std::size_t index) {
    return index < parameters.size() && !parameters[index].IsMissingArg();
}

} // namespace sheet
