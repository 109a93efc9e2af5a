// Day counts, coupon dates and month arithmetic of the analysis functions.
#include "sheet/functions/AnalysisFramework.h"

#include <cmath>

#include "platform/system/DateTime.h"
#include "sheet/functions/DateTokens.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

TDateParts DatePartsOf(double date) {
    TDateFields f = DateFieldsOf(std::floor(date));
    return {f.Year, f.Month, f.Day};
}

int Days360Difference(const TDateParts &start, const TDateParts &end) {
    return (end.Year - start.Year) * 360 + (end.Month - start.Month) * 30 + (end.Day - start.Day);
}

bool IsLastDayOfFebruary(const TDateParts &parts) {
    return parts.Month == 2 && parts.Day == DaysInMonth(parts.Year, 2);
}

bool IsLastDayOfMonth(double date) {
    TDateParts p = DatePartsOf(date);
    return p.Day == DaysInMonth(p.Year, p.Month);
}

double EndOfMonthDate(double date) {
    TDateParts p = DatePartsOf(date);
    return DateTimeOfDate(p.Year, p.Month, DaysInMonth(p.Year, p.Month));
}

double AddMonths(double date, int months) {
    TDateParts p = DatePartsOf(date);
    std::int64_t total = static_cast<std::int64_t>(p.Year) * 12 + (p.Month - 1) + months;
    std::int64_t year = total >= 0 ? total / 12 : -((-total + 11) / 12);
    int month = static_cast<int>(total - year * 12) + 1;
    int day = std::min(p.Day, DaysInMonth(static_cast<int>(year), month));
    return DateTimeOfDate(year, month, day);
}

double DateWithDayOf(double dayDate, double monthDate) {
    TDateParts p = DatePartsOf(monthDate);
    return DateTimeOfDate(p.Year, p.Month, std::min(DatePartsOf(dayDate).Day, DaysInMonth(p.Year, p.Month)));
}

double Days30US(double startDate, double endDate) {
    TDateParts s = DatePartsOf(startDate), e = DatePartsOf(endDate);
    // The order matters: the end's rule reads the start day before February's rule changes it.
    if (e.Day == 31 && s.Day >= 30)
        e.Day = 30;
    if (s.Day == 31)
        s.Day = 30;
    bool startFebruaryEnd = IsLastDayOfFebruary(s);
    if (startFebruaryEnd && IsLastDayOfFebruary(e))
        e.Day = 30;
    if (startFebruaryEnd)
        s.Day = 30;
    return Days360Difference(s, e);
}

double Days30European(double startDate, double endDate) {
    TDateParts s = DatePartsOf(startDate), e = DatePartsOf(endDate);
    s.Day = std::min(s.Day, 30);
    e.Day = std::min(e.Day, 30);
    return Days360Difference(s, e);
}

double DaysByBasis(int basis, double startDate, double endDate) {
    switch (basis) {
    case 0:
        return Days30US(startDate, endDate);
    case 4:
        return Days30European(startDate, endDate);
    default:
        return std::floor(endDate) - std::floor(startDate);
    }
}

namespace {

// A February 29 lies between the two dates (both included).
bool Feb29Between(const TDateParts &s, const TDateParts &e) {
    for (int y = s.Year + 1; y < e.Year; ++y)
        if (IsLeapYear(y))
            return true;
    if (IsLeapYear(s.Year) && s.Month <= 2)
        return true;
    return IsLeapYear(e.Year) && (e.Month > 2 || (e.Month == 2 && e.Day == 29));
}

double AverageYearLength(double startDate, double endDate) {
    TDateParts s = DatePartsOf(startDate), e = DatePartsOf(endDate);
    bool withinOneYear =
        s.Year == e.Year || (e.Year == s.Year + 1 && (e.Month < s.Month || (e.Month == s.Month && e.Day <= s.Day)));
    if (withinOneYear) {
        bool leap = (s.Year == e.Year && IsLeapYear(s.Year)) || (s.Year != e.Year && Feb29Between(s, e)) ||
                    (e.Month == 2 && e.Day == 29);
        return leap ? 366 : 365;
    }
    double days = DateTimeOfDate(e.Year + 1, 1, 1) - DateTimeOfDate(s.Year, 1, 1);
    return days / (e.Year - s.Year + 1);
}

double CouponDateBefore(double maturity, int steps, int frequency) {
    double c = AddMonths(maturity, -steps * (12 / frequency));
    return IsLastDayOfMonth(maturity) ? EndOfMonthDate(c) : c;
}

} // namespace

double YearFraction(int basis, double startDate, double endDate) {
    double length = basis == 1 ? AverageYearLength(startDate, endDate) : basis == 3 ? 365 : 360;
    return DaysByBasis(basis, startDate, endDate) / length;
}

double NextCouponDate(double settlement, double maturity, int frequency) {
    int n = static_cast<int>(
        std::trunc((DatePartsOf(maturity).Year - DatePartsOf(settlement).Year) * static_cast<double>(frequency)));
    double c = maturity;
    while (settlement < c)
        c = CouponDateBefore(maturity, ++n, frequency);
    while (settlement >= c)
        c = CouponDateBefore(maturity, --n, frequency);
    return c;
}

double PreviousCouponDate(double nextCoupon, double maturity, int frequency) {
    double p = AddMonths(nextCoupon, -(12 / frequency));
    if (IsLastDayOfMonth(maturity))
        return EndOfMonthDate(p);
    if (DatePartsOf(p).Day < DatePartsOf(maturity).Day)
        return DateWithDayOf(maturity, p);
    return p;
}

bool ReadBasisParameter(TExcelFile &workbook, const std::vector<TFormulaValue> &parameters, int index, int &basis,
                        int &error) {
    basis = 0;
    error = ErrNA;
    if (!HasParameter(parameters, index))
        return true;
    double x = 0;
    if (!ParamToNumber(workbook, parameters[index], x, error))
        return false;
    x = FloorDouble(x);
    if (x < 0 || x > 4) {
        error = ErrNum;
        return false;
    }
    basis = static_cast<int>(x);
    return true;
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
