// Coupon dates and month arithmetic of the analysis functions.
#include "sheet/functions/AnalysisFramework.h"

#include <cmath>

#include "platform/system/DateTime.h"
#include "sheet/functions/DateTokens.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

// Moves dates by whole months, clamping the day to the target month, and builds coupon dates on
// that. NextCouponDate computes every candidate afresh from maturity, so days lost in short months
// do not add up. PreviousCouponDate starts from a coupon instead and must restore the day from
// maturity.
bool IsLastDayOfMonth(double date) {
    TYearMonthDay p = TYearMonthDay::FromDate(date);
    return p.Day == DaysInMonth(p.Year, p.Month);
}

double EndOfMonthDate(double date) {
    TYearMonthDay p = TYearMonthDay::FromDate(date);
    return DateTimeOfDate(p.Year, p.Month, DaysInMonth(p.Year, p.Month));
}

double AddMonths(double date, int months) {
    TYearMonthDay p = TYearMonthDay::FromDate(date);
    std::int64_t total = static_cast<std::int64_t>(p.Year) * 12 + (p.Month - 1) + months;
    // Rounds down rather than towards zero, so month stays within 1 to 12 for a negative total: -1
    // gives year -1, month 12.
    std::int64_t year = total >= 0 ? total / 12 : -((-total + 11) / 12);
    int month = static_cast<int>(total - year * 12) + 1;
    int day = std::min(p.Day, DaysInMonth(static_cast<int>(year), month));
    return DateTimeOfDate(year, month, day);
}

double DateWithDayOf(double dayDate, double monthDate) {
    TYearMonthDay p = TYearMonthDay::FromDate(monthDate);
    return DateTimeOfDate(p.Year, p.Month,
                          std::min(TYearMonthDay::FromDate(dayDate).Day, DaysInMonth(p.Year, p.Month)));
}

namespace {

double CouponDateBefore(double maturity, int steps, int frequency) {
    double c = AddMonths(maturity, -steps * (12 / frequency));
    return IsLastDayOfMonth(maturity) ? EndOfMonthDate(c) : c;
}

} // namespace

double NextCouponDate(double settlement, double maturity, int frequency) {
    int n = static_cast<int>(
        std::trunc((TYearMonthDay::FromDate(maturity).Year - TYearMonthDay::FromDate(settlement).Year) *
                   static_cast<double>(frequency)));
    double c = maturity;
    while (settlement < c)
        c = CouponDateBefore(maturity, ++n, frequency);
    // The first loop stops at or before settlement; this one steps forward to the first coupon
    // strictly after it. With maturity 15 November 2025, frequency 2 and settlement on 15 May
    // 2025, n goes 0, 1, 0 and November is returned.
    while (settlement >= c)
        c = CouponDateBefore(maturity, --n, frequency);
    return c;
}

double PreviousCouponDate(double nextCoupon, double maturity, int frequency) {
    double p = AddMonths(nextCoupon, -(12 / frequency));
    if (IsLastDayOfMonth(maturity))
        return EndOfMonthDate(p);
    // A short month may have cut the coupon's day: maturity 30 August and coupon 28 February give
    // 28 August, which is put back to 30.
    if (TYearMonthDay::FromDate(p).Day < TYearMonthDay::FromDate(maturity).Day)
        return DateWithDayOf(maturity, p);
    return p;
}

bool ReadFrequencyParameter(TExcelFile &workbook, const TFormulaValue &parameter, int &frequency, int &error) {
    double x = 0;
    frequency = 0;
    if (!ParamToNumber(workbook, parameter, x, error))
        return false;
    x = FloorDouble(x);
    if (x != 1 && x != 2 && x != 4) {
        error = ErrNum;
        return false;
    }
    frequency = static_cast<int>(x);
    return true;
}

} // namespace sheet
