// Day counts and year fractions of the financial functions.
#include "sheet/functions/DayCounts.h"

#include <cmath>

#include "platform/system/DateTime.h"
#include "sheet/functions/AnalysisFramework.h"
#include "sheet/functions/DateTokens.h"
#include "sheet/functions/FunctionTokenBase.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Counts the days between two dates by a chosen basis and divides them by a year length to get a
// fraction. YearFraction calls DaysByBasis, which either subtracts whole serials or splits both
// dates into year, month and day for the 30/360 rules. GetDayCountBasis comes first in that path,
// since it keeps the basis within 0 to 4. No state is shared, and arithmetic on the date fields
// throws instead of wrapping.
[[noreturn]] void Overflow() {
    throw EIntOverflow();
}

// The builtin reports a result that does not fit 32 bits, where a plain signed subtraction would
// be undefined.
std::int32_t Sub(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_sub_overflow(a, b, &r))
        Overflow();
    return r;
}

std::int32_t Mul(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_mul_overflow(a, b, &r))
        Overflow();
    return r;
}

std::int32_t Add(std::int32_t a, std::int32_t b) {
    std::int32_t r;
    if (__builtin_add_overflow(a, b, &r))
        Overflow();
    return r;
}

std::uint16_t Field16(std::int32_t value) {
    // The unsigned cast lets one test catch both ends: -1 becomes 4294967295 and fails like 65536
    // does.
    if (static_cast<std::uint32_t>(value) > 0xFFFF)
        throw ERangeError();
    return static_cast<std::uint16_t>(value);
}

} // namespace

TYearMonthDay TYearMonthDay::Create(double date) {
    TYearMonthDay r;
    TCalendarTime t = DecodeDateTime(date);
    if (t.Year < 1)
        return r;
    r.Year = static_cast<std::uint16_t>(t.Year);
    r.Month = static_cast<std::uint16_t>(t.Month);
    r.Day = static_cast<std::uint16_t>(t.Day);
    return r;
}

double TYearMonthDay::Days360Since(const TYearMonthDay &other) const {
    // Month and day differences may be negative. From 30 December 2023 to 15 March 2024 this is
    // 360 - 270 - 15 = 75.
    return Add(Add(Mul(Sub(Year, other.Year), 360), Mul(Sub(Month, other.Month), 30)), Sub(Day, other.Day));
}

double TYearMonthDay::ToDate() const {
    std::uint16_t day = Field16(Day), month = Field16(Month), year = Field16(Year);
    TDateTime result;
    if (!TryEncodeDate(year, month, day, result))
        throw sheet::EConvertError(u"Invalid argument to date encode");
    return result;
}

bool IsLastDayOfFebruary(const TYearMonthDay &date) {
    // The next day decides, so leap years need no rule here: 28 February 2023 leads to March, 28
    // February 2024 does not. The month test comes first, so ToDate runs only for February dates.
    return date.Month == 2 && TYearMonthDay::FromDate(date.ToDate() + 1).Month == 3;
}

double Days30US(double startDate, double endDate) {
    TYearMonthDay s = TYearMonthDay::FromDate(startDate), e = TYearMonthDay::FromDate(endDate);
    // The order matters: the end's rule reads the start day before February's rule changes it.
    if (e.Day == 31 && s.Day >= 30)
        e.Day = 30;
    if (s.Day == 31)
        s.Day = 30;
    // Kept in a variable because s.Day may become 30 below, and ToDate would throw for February
    // 30.
    bool startFebruaryEnd = IsLastDayOfFebruary(s);
    // The end moves only if both dates close a February: 28 February 2023 to 29 February 2024
    // gives 360, but to 28 February 2024 gives 358.
    if (startFebruaryEnd && IsLastDayOfFebruary(e))
        e.Day = 30;
    if (startFebruaryEnd)
        s.Day = 30;
    return e.Days360Since(s);
}

double Days30European(double startDate, double endDate) {
    TYearMonthDay s = TYearMonthDay::FromDate(startDate), e = TYearMonthDay::FromDate(endDate);
    // Each day is capped without looking at the other date, and February's end stays as it is: 31
    // January to 28 February is 28 days.
    s.Day = std::min(s.Day, 30);
    e.Day = std::min(e.Day, 30);
    return e.Days360Since(s);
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
bool Feb29Between(const TYearMonthDay &s, const TYearMonthDay &e) {
    for (int y = s.Year + 1; y < e.Year; ++y)
        if (IsLeapYear(y))
            return true;
    if (IsLeapYear(s.Year) && s.Month <= 2)
        return true;
    return IsLeapYear(e.Year) && (e.Month > 2 || (e.Month == 2 && e.Day == 29));
}

double AverageYearLength(double startDate, double endDate) {
    TYearMonthDay s = TYearMonthDay::FromDate(startDate), e = TYearMonthDay::FromDate(endDate);
    // The anniversary itself still counts as within one year: 15 March 2023 to 15 March 2024 does,
    // to 16 March 2024 does not.
    bool withinOneYear =
        s.Year == e.Year || (e.Year == s.Year + 1 && (e.Month < s.Month || (e.Month == s.Month && e.Day <= s.Day)));
    if (withinOneYear) {
        bool leap = (s.Year == e.Year && IsLeapYear(s.Year)) || (s.Year != e.Year && Feb29Between(s, e)) ||
                    (e.Month == 2 && e.Day == 29);
        return leap ? 366 : 365;
    }
    // Averages all calendar years touched, whole: for 2023 to 2025 it is 1096 / 3, about 365.33.
    double days = DateTimeOfDate(e.Year + 1, 1, 1) - DateTimeOfDate(s.Year, 1, 1);
    return days / (e.Year - s.Year + 1);
}

} // namespace

double YearFraction(int basis, double startDate, double endDate) {
    double length = basis == 1 ? AverageYearLength(startDate, endDate) : basis == 3 ? 365 : 360;
    return DaysByBasis(basis, startDate, endDate) / length;
}

void GetDayCountBasis(TExcelFile &workbook, const std::vector<TFormulaValue> &arguments, int index,
                      TFormulaValue &result, int &basis) {
    basis = 0;
    double x = 0;
    if (HasParameter(arguments, static_cast<std::size_t>(index))) {
        int error = ErrValue;
        if (!ParamToNumber(workbook, arguments[index], x, error)) {
            result = TFormulaValue::FromError(error);
            return;
        }
        // Flooring comes before the range test, so 4.9 is read as 4 while -0.5 becomes -1 and is
        // refused.
        x = FloorDouble(x);
    }
    if (!(x >= 0 && x <= 4)) {
        result = TFormulaValue::FromError(ErrNum);
        return;
    }
    basis = static_cast<int>(x);
    result = TFormulaValue::Clear();
}

} // namespace sheet
