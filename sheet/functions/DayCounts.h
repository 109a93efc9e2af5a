// The day counts of the financial functions: the 30/360 counts over year-month-day triples, the
// actual-day counts, year fractions, and the reading of the optional basis argument. Basis 0 is
// US 30/360, 1 actual/actual, 2 actual/360, 3 actual/365, 4 European 30/360. Dates are date-times
// (whole days since 1899-12-30).
#pragma once

#include <cstdint>
#include <vector>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/values/FormulaValue.h"

namespace sheet {

struct TYearMonthDay {
    std::int32_t Year = 0;
    std::int32_t Month = 0; // 1..12
    std::int32_t Day = 0;   // 1..31

    void Clear() { *this = TYearMonthDay(); }
    // The calendar date of a date-time rounded to the millisecond, whole days counted toward zero;
    // 0, 0, 0 before 1 January of year 1.
    static TYearMonthDay Create(double date);
    static TYearMonthDay FromDate(double date) { return Create(date); }
    // This date minus the other on twelve 30-day months; EIntOverflow past 32 bits.
    double Days360Since(const TYearMonthDay &other) const;
    // ERangeError for a field outside 0..65535, EConvertError for a day the calendar lacks.
    double ToDate() const;
};

// February 29, or February 28 of a common year.
bool IsLastDayOfFebruary(const TYearMonthDay &date);

double Days30US(double startDate, double endDate);
double Days30European(double startDate, double endDate);
double DaysByBasis(int basis, double startDate, double endDate);
// startDate not after endDate.
double YearFraction(int basis, double startDate, double endDate);

// The basis argument at index (0 when absent, floored, 0..4). result stays empty when it is good,
// else holds the function's answer: the argument's error, #VALUE! or #NUM!; basis is then 0.
void GetDayCountBasis(TExcelFile &workbook, const std::vector<TFormulaValue> &arguments, int index,
                      TFormulaValue &result, int &basis);

} // namespace sheet
