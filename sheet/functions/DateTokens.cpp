// Date and time function tokens.
#include "sheet/functions/DateTokens.h"

#include <cmath>
#include <mutex>

#include "platform/system/DateTime.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/functions/DayCounts.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/NumberText.h"

namespace sheet {

namespace {

// Guards Clock, which may be replaced while formulas are being calculated.
std::mutex ClockLock;
// Replacement for the system time, as a date-time in days; while it is empty, WorksheetNow uses
// the platform's Now.
std::function<double()> Clock;

TFormulaValue Num(double x) {
    return TFormulaValue::FromNumber(x);
}
TFormulaValue Err(int code) {
    return TFormulaValue::FromError(code);
}

// Division rounding down, where C++ rounds toward zero: -1 by 400 gives -1, not 0. The calendar
// code relies on this for remainders that are not negative. b is positive in all calls here.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days from 1899-12-30 of a proleptic Gregorian date (month 1..12).
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    // Years are counted from 1 March, so January and February belong to the previous year and the
    // leap day falls at the year's end, where it does not shift the other months.
    y -= m <= 2;
    std::int64_t era = FloorDiv(y, 400);
    std::int64_t yoe = y - era * 400;
    // Day within the March-based year. The months are numbered from March = 0, and (153 * month +
    // 2) / 5 gives the days before them: 0 for March, 31 for April, 61 for May.
    std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years. 719468 moves the origin to 1970-01-01 and 25569
    // on to 1899-12-30. For 1970-01-01, era is 4 and doe 135080, so 584388 + 135080 - 719468 +
    // 25569 = 25569.
    return era * 146097 + doe - 719468 + 25569;
}

// Inverse of DaysFromCivil, with the same March-based years and 400-year eras; the two must keep
// the same constants.
void CivilFromDays(std::int64_t z, int &y, int &m, int &d) {
    z += 719468 - 25569;
    std::int64_t era = FloorDiv(z, 146097);
    std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, so that the last day of a leap year does not
    // spill into the next year.
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts from March = 0, so 0 to 9 are March to December, and 10 and 11 are January and
    // February, which the next line moves to the following calendar year.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// m must be 1 to 12, as it indexes the table directly.
int DaysIn(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

// The date-time it gives counts days from 1899-12-30 in either date system, so the calendar code
// after it needs no date1904.
bool SerialToDate(double serial, bool date1904, double &dateTime) {
    return TrySerialToDateTime(date1904, dateTime, serial);
}

// A calendar field of a serial, or #N/A outside the valid dates.
template <class Field> void FieldOf(double serial, bool date1904, TFormulaValue &result, Field field) {
    double dateTime = 0;
    if (!SerialToDate(serial, date1904, dateTime)) {
        result = Err(ErrNA);
        return;
    }
    result = Num(field(DateFieldsOf(dateTime)));
}

bool Before(const TDateFields &a, const TDateFields &b) { // (month, day) of a before that of b
    return a.Month < b.Month || (a.Month == b.Month && a.Day < b.Day);
}

// Reports in two ways: result gets the serial or #N/A, and the return value is NaN on failure, so
// that a caller can go on computing with a valid serial.
double SerialOrNA(double dateTime, bool date1904, TFormulaValue &result) {
    double serial = 0;
    if (!TryDateTimeToSerial(date1904, serial, dateTime)) {
        result = Err(ErrNA);
        return NAN;
    }
    result = Num(serial);
    return serial;
}

} // namespace

void SetWorksheetClock(std::function<double()> clock) {
    std::lock_guard<std::mutex> lock(ClockLock);
    Clock = std::move(clock);
}

double WorksheetNow() {
    std::lock_guard<std::mutex> lock(ClockLock);
    // The clock runs while ClockLock is held, so it must not call WorksheetNow or
    // SetWorksheetClock itself: std::mutex cannot be locked twice by one thread.
    return Clock ? Clock() : ::Now();
}

TDateFields DateFieldsOf(double dateTime) {
    // Rounded to whole milliseconds before splitting, because a time such as 12:30:00 is not exact
    // as a binary fraction and could otherwise come out as 12:29:59. Rounding up at midnight
    // carries into the next day.
    auto ms = static_cast<std::int64_t>(std::llround(dateTime * 86400000.0));
    // Rounding down keeps msOfDay between 0 and 86399999 for date-times before 1899-12-30 as well.
    std::int64_t days = FloorDiv(ms, 86400000), msOfDay = ms - days * 86400000;
    TDateFields f;
    CivilFromDays(days, f.Year, f.Month, f.Day);
    f.Hour = static_cast<int>(msOfDay / 3600000);
    f.Minute = static_cast<int>(msOfDay / 60000 % 60);
    f.Second = static_cast<int>(msOfDay / 1000 % 60);
    // 1899-12-30 was a Saturday.
    f.DayOfWeek = static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
    return f;
}

// Accepts months outside 1 to 12 and any day, and carries them over. Month 14 of 2024 gives total
// 24301, which is year 2025 and month 2; day 0 of March 2024 gives 29 February.
double DateTimeOfDate(std::int64_t year, std::int64_t month, std::int64_t day) {
    std::int64_t total = year * 12 + (month - 1);
    return static_cast<double>(DaysFromCivil(FloorDiv(total, 12), total - FloorDiv(total, 12) * 12 + 1, 1) + day - 1);
}

int IsoWeekNumberOf(double dateTime) {
    // The ISO week is the week of its Thursday; 1899-12-30 was a Saturday.
    double day = std::floor(dateTime);
    // Monday is 1 and Sunday 7. Day 0, a Saturday, gives 5 + 1 = 6. The second fmod keeps days
    // before the origin in range.
    double isoWeekDay = std::fmod(std::fmod(day + 5, 7) + 7, 7) + 1;
    double thursday = day - isoWeekDay + 4;
    // The year is taken from the Thursday, not from the date. Monday 2024-12-30 has its Thursday
    // on 2025-01-02, one day after 1 January 2025, so it lies in week 1.
    double january1 = DateTimeOfDate(DateFieldsOf(thursday).Year, 1, 1);
    return static_cast<int>(std::floor((thursday - january1) / 7)) + 1;
}

// Type 1 numbers Sunday to Saturday 1 to 7, type 2 Monday to Sunday 1 to 7, type 3 Monday to
// Sunday 0 to 6. Another type or an invalid serial gives -1, which no weekday uses.
int WeekDayOfSerial(double serial, int returnType, bool date1904) {
    double dateTime = 0;
    if (returnType < 1 || returnType > 3 || !SerialToDate(serial, date1904, dateTime))
        return -1;
    int d = DateFieldsOf(dateTime).DayOfWeek;
    if (returnType == 1)
        return d;
    int monday1 = d == 1 ? 7 : d - 1;
    return returnType == 2 ? monday1 : monday1 - 1;
}

// The last month counts once the start's day of the month is reached: from 31 January to 29
// February is 1 - 1 = 0 months. s must not be later than e.
double WholeMonthsBetween(const TDateFields &s, const TDateFields &e) {
    return (e.Year - s.Year) * 12.0 + (e.Month - s.Month) - (e.Day < s.Day ? 1 : 0);
}

TFormulaValue DateDifCore(const std::u16string &unitText, double start, double end, bool date1904) {
    // Times of day are dropped first, so two times on the same day are 0 days apart and in valid
    // order whichever comes first.
    double s = std::trunc(start), e = std::trunc(end);
    if (e < s)
        return Err(ErrNum);
    double ds = 0, de = 0;
    if (!SerialToDate(s, date1904, ds) || !SerialToDate(e, date1904, de))
        return Err(ErrNA);
    TDateFields a = DateFieldsOf(ds), b = DateFieldsOf(de);
    std::u16string unit = StrToLowerInvariant(unitText);
    if (unit == u"d")
        return Num(e - s);
    if (unit == u"m")
        return Num(WholeMonthsBetween(a, b));
    // A year counts once the start's month and day are reached again: 2020-02-29 to 2021-02-28 is
    // 0 years.
    if (unit == u"y")
        return Num(b.Year - a.Year - (Before(b, a) ? 1 : 0));
    if (unit == u"ym")
        return Num(std::fmod(WholeMonthsBetween(a, b), 12));
    // Days since the start's day number last came round, measured from the start: the end's day is
    // placed in the start's month, or in the next one if it is smaller. From 20 January to 10
    // March this is 10 February less 20 January, 21 days.
    if (unit == u"md") {
        int y = a.Year, m = a.Month;
        if (b.Day < a.Day && ++m > 12) {
            m = 1;
            ++y;
        }
        // The end's day may not exist in the month chosen: from 10 February to 31 March would need
        // 31 February, and gives #NUM!.
        if (b.Day > DaysIn(y, m))
            return Err(ErrNum);
        return Num(static_cast<double>(DaysFromCivil(y, m, b.Day)) - ds);
    }
    if (unit == u"yd") {
        // The end's month and day are placed in the start's year, or in the next if they fall
        // before the start's. From 2023-11-15 to 2025-02-10 that is 2024-02-10, 87 days on.
        int y = a.Year + (Before(b, a) ? 1 : 0);
        // Concerns 29 February as the end when the year chosen is not a leap year.
        if (b.Day > DaysIn(y, b.Month))
            return Err(ErrNum);
        return Num(static_cast<double>(DaysFromCivil(y, b.Month, b.Day)) - ds);
    }
    return Err(ErrNum);
}

// The six field tokens differ in the field they pick; FieldOf does the conversion and the #N/A for
// an invalid serial.
void TDayToken::CalcFromNumber(bool date1904, TFormulaValue &result, double x) {
    FieldOf(x, date1904, result, [](const TDateFields &f) { return f.Day; });
}
void TMonthToken::CalcFromNumber(bool date1904, TFormulaValue &result, double x) {
    FieldOf(x, date1904, result, [](const TDateFields &f) { return f.Month; });
}
void TYearToken::CalcFromNumber(bool date1904, TFormulaValue &result, double x) {
    FieldOf(x, date1904, result, [](const TDateFields &f) { return f.Year; });
}
// The time fields come from the fraction of the serial, after DateFieldsOf has rounded to
// milliseconds: 45000.75 gives hour 18.
void THourToken::CalcFromNumber(bool date1904, TFormulaValue &result, double x) {
    FieldOf(x, date1904, result, [](const TDateFields &f) { return f.Hour; });
}
void TMinuteToken::CalcFromNumber(bool date1904, TFormulaValue &result, double x) {
    FieldOf(x, date1904, result, [](const TDateFields &f) { return f.Minute; });
}
void TSecondToken::CalcFromNumber(bool date1904, TFormulaValue &result, double x) {
    FieldOf(x, date1904, result, [](const TDateFields &f) { return f.Second; });
}

void TDateToken::CalcFromNumbers(const std::vector<double> &v, bool date1904, TFormulaValue &result) {
    // The arguments are stored last first: v[0] is the day, v[1] the month, v[2] the year.
    int day = 0, month = 0, year = 0, err = NoError;
    if (!ValueToInt(Num(v[0]), day, err) || !ValueToInt(Num(v[1]), month, err) || !ValueToCount(Num(v[2]), year, err)) {
        result = Err(ErrNum);
        return;
    }
    // Years below 1900 count from 1900, so 24 means 1924 and 1899 means 3799.
    std::int64_t y = year < 1900 ? year + 1900 : year;
    // The second test catches months that carry past the last year, such as month 13 of 9999. Days
    // are not checked here; a date they push out of range becomes #N/A in SerialOrNA.
    if (y > 9999 || FloorDiv(y * 12 + (month - 1), 12) > 9999) {
        result = Err(ErrNum);
        return;
    }
    SerialOrNA(DateTimeOfDate(y, month, day), date1904, result);
}

void TTimeToken::CalcFromNumbers(const std::vector<double> &v, bool, TFormulaValue &result) {
    int second = 0, minute = 0, hour = 0, err = NoError;
    if (!ValueToCount(Num(v[0]), second, err) || !ValueToCount(Num(v[1]), minute, err) ||
        !ValueToCount(Num(v[2]), hour, err)) {
        result = Err(ErrNum);
        return;
    }
    // Stored last first, as in the date token. Surplus seconds carry into minutes and minutes into
    // hours, and whole days are dropped: 23, 59, 75 gives m = 60 and h = 24 % 24 = 0, so 15
    // seconds past midnight.
    std::int64_t m = static_cast<std::int64_t>(minute) + second / 60;
    std::int64_t h = (static_cast<std::int64_t>(hour) + m / 60) % 24;
    result = Num((h * 3600 + (m % 60) * 60 + second % 60) / 86400.0);
}

void TWeekDayToken::SetDefaultArgs(std::vector<double> &values) {
    // With two arguments slot 0 is the return type and defaults to 1. A call with one argument has
    // no such slot, and CalcFromNumbers supplies the 1.
    if (values.size() == 2)
        values[0] = 1;
}

void TWeekDayToken::CalcFromNumbers(const std::vector<double> &v, bool date1904, TFormulaValue &result) {
    int type = v.size() == 2 ? static_cast<int>(std::nearbyint(v[0])) : 1;
    // The serial is the first argument and so the last element, with or without a return type.
    double serial = v.back();
    if (type < 1 || type > 3) {
        result = Err(ErrNum);
        return;
    }
    int d = WeekDayOfSerial(serial, type, date1904);
    // The type has been checked above, so a negative value here can only mean an invalid date.
    result = d < 0 ? Err(ErrNA) : Num(d);
}

void TDateValueToken::ApplyToText(const std::u16string &text, bool date1904, TFormulaValue &result) {
    double dateTime = 0, serial = 0;
    if (!TryParseDateText(text, dateTime)) {
        result = Err(ErrValue);
        return;
    }
    // NaN means that result already holds #N/A, which must not be overwritten.
    if (std::isnan(SerialOrNA(dateTime, date1904, result)))
        return;
    serial = result.ToSingle().Number;
    result = Num(std::floor(serial));
}

void TTimeValueToken::ApplyToText(const std::u16string &text, bool, TFormulaValue &result) {
    double dateTime = 0;
    if (!TryParseDateText(text, dateTime)) {
        result = Err(ErrValue);
        return;
    }
    // The date part is dropped, so no date system is needed: "12:30" gives about 0.5208 with or
    // without a date in front.
    result = Num(dateTime - std::floor(dateTime));
}

namespace {

// DAYS360's date argument as a date-time; false with the error in result.
bool EvaluateDateArgument(TParsedTokenList &list, TWorkbookInfo *info, TCalcState *calcState, std::uint8_t calcFlag,
                          double &dateTime, TFormulaValue &result) {
    TFormulaValue v, first;
    list.EvalPrevious(info, calcState, v, calcFlag);
    UnboxFirst(v, first);
    if (first.IsError()) {
        result = first;
        return false;
    }
    // Text is parsed straight into a date-time and skips the serial conversion that numbers and
    // booleans go through below.
    if (first.IsString()) {
        if (TryParseDateText(first.ToSingle().Text, dateTime))
            return true;
        result = Err(ErrValue);
        return false;
    }
    double serial = 0;
    if (!ValueToDoubleOrBool(first, serial, Date1904(info))) {
        result = Err(ErrValue);
        return false;
    }
    if (!SerialToDate(serial, Date1904(info), dateTime)) {
        result = Err(ErrNA);
        return false;
    }
    return true;
}

} // namespace

void TDays360Token::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                              TCalcState *calcState, TBaseAggregate *) {
    // The arguments are evaluated last first: method, end, start. A missing or omitted method
    // leaves the US rule in force.
    bool european = false;
    if (ArgCount >= 3) {
        TFormulaValue m;
        list.EvalPrevious(info, calcState, m, calcFlag);
        if (m.IsError() || (!m.IsMissingArg() && !ValueToBoolean(m, european))) {
            StepOverArgs(list, 2);
            result = m.IsError() ? m : Err(ErrValue);
            return;
        }
    }
    double end = 0, start = 0;
    if (!EvaluateDateArgument(list, info, calcState, calcFlag, end, result)) {
        StepOverArgs(list, 1);
        return;
    }
    if (!EvaluateDateArgument(list, info, calcState, calcFlag, start, result))
        return;
    TYearMonthDay s = TYearMonthDay::FromDate(start), e = TYearMonthDay::FromDate(end);
    // The US rule treats the last day of February as day 30 of the start; under both rules a start
    // on the 31st becomes the 30th.
    s.Day = !european && IsLastDayOfFebruary(s) ? 30 : std::min(s.Day, 30);
    // An end on the 31st becomes the 30th under the European rule, but under the US rule only if
    // the start is already on the 30th. From 15 January to 31 March is thus 76 days US and 75
    // European. The start must be adjusted before this test.
    if (e.Day == 31 && (european || s.Day >= 30))
        e.Day = 30;
    result = Num(e.Days360Since(s));
}

void TDateDifToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                              TCalcState *calcState, TBaseAggregate *) {
    if (ArgCount != 3) {
        StepOverArgs(list, ArgCount);
        result = Err(ErrNA);
        return;
    }
    TFormulaValue err;
    // Evaluated last first: unit, end, start. An argument that is an array lands in its array
    // variable, the others in the plain ones; after an error the arguments still unread are
    // stepped over.
    TFormulaValueArray2 unitArr, endArr, startArr;
    std::u16string unit;
    double end = 0, start = 0;
    FetchString(list, info, calcState, err, unitArr, unit, calcFlag);
    if (!err.IsEmpty()) {
        StepOverArgs(list, 2);
        result = err;
        return;
    }
    FetchDouble(list, info, calcState, err, endArr, end, calcFlag);
    if (!err.IsEmpty()) {
        StepOverArgs(list, 1);
        result = err;
        return;
    }
    FetchDouble(list, info, calcState, err, startArr, start, calcFlag);
    if (!err.IsEmpty()) {
        result = err;
        return;
    }
    bool date1904 = Date1904(info);
    bool anyArray = unitArr || endArr || startArr;
    // Outside array mode an array argument stands for its top left element.
    if (!anyArray || !info->InArrayMode()) {
        auto firstOf = [](const TFormulaValueArray2 &a, auto fallback, auto convert) {
            return a && !a->empty() && !(*a)[0].empty() ? convert((*a)[0][0]) : fallback;
        };
        unit = firstOf(unitArr, unit,
                       [](const TSingleFormulaValue &e) { return ValueToText(TFormulaValue::FromSingle(e)); });
        // Array elements have not been converted yet, so one that is no number gives #VALUE! here.
        // Plain arguments already hold a double from FetchDouble.
        double x = 0;
        if (startArr && !ValueToDouble(TFormulaValue::FromSingle((*startArr)[0][0]), x, date1904)) {
            result = Err(ErrValue);
            return;
        }
        start = startArr ? x : start;
        if (endArr && !ValueToDouble(TFormulaValue::FromSingle((*endArr)[0][0]), x, date1904)) {
            result = Err(ErrValue);
            return;
        }
        end = endArr ? x : end;
        result = DateDifCore(unit, start, end, date1904);
        return;
    }
    // The smallest size above 1 in each dimension; a size of 1 stretches.
    int rows = 0, cols = 0;
    for (const auto *a : {&unitArr, &endArr, &startArr}) {
        // A plain argument counts as 1 by 1. Sizes 3 by 1 and 1 by 4 give a 3 by 4 result; 3 and 5
        // rows give 3. The 0 in rows and cols means that no size above 1 was found, and becomes 1
        // after the loop.
        int r = *a ? RowsOf(*a) : 1, c = *a ? ColsOf(*a) : 1;
        if (r > 1 && (rows == 0 || r < rows))
            rows = r;
        if (c > 1 && (cols == 0 || c < cols))
            cols = c;
    }
    rows = std::max(rows, 1);
    cols = std::max(cols, 1);
    TFormulaValueArray2 out = NewValueArray(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            if (calcState && calcState->Aborted) {
                result = Err(ErrNA);
                return;
            }
            TSingleFormulaValue u = unitArr ? BroadcastElement(unitArr, i, j) : TSingleFormulaValue::FromString(unit);
            TSingleFormulaValue s =
                startArr ? BroadcastElement(startArr, i, j) : TSingleFormulaValue::FromNumber(start);
            TSingleFormulaValue e = endArr ? BroadcastElement(endArr, i, j) : TSingleFormulaValue::FromNumber(end);
            // An error stays in its own element and the others are still computed. When several
            // inputs hold one, the unit's goes before the start's, and the start's before the
            // end's.
            if (u.IsError() || s.IsError() || e.IsError()) {
                (*out)[i][j] = u.IsError() ? u : (s.IsError() ? s : e);
                continue;
            }
            double sv = 0, ev = 0;
            if (!ValueToDouble(TFormulaValue::FromSingle(s), sv, date1904) ||
                !ValueToDouble(TFormulaValue::FromSingle(e), ev, date1904)) {
                (*out)[i][j] = TSingleFormulaValue::FromError(ErrValue);
                continue;
            }
            std::u16string ut = ValueToText(TFormulaValue::FromSingle(u));
            (*out)[i][j] = ComputeElement([&] { return DateDifCore(ut, sv, ev, date1904); });
        }
    result = ArrayOrScalar(out);
}

void TNowToken::EvalValue(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t, TCalcState *,
                          TBaseAggregate *) {
    // Takes no arguments, so the token list is left alone; the clock's date-time becomes a serial
    // of the workbook's own date system.
    SerialOrNA(WorksheetNow(), Date1904(info), result);
}

void TTodayToken::EvalValue(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t, TCalcState *,
                            TBaseAggregate *) {
    // The time is cut off after the conversion to a serial; an #N/A already in result stays.
    if (!std::isnan(SerialOrNA(WorksheetNow(), Date1904(info), result)))
        result = Num(std::floor(result.ToSingle().Number));
}

// Here each id has a class of its own, so none of these tokens has to look at its id to know which
// function it computes.
void RegisterDateTokens() {
    RegisterFunctionToken(65, MakeFunctionToken<TDateToken>);
    RegisterFunctionToken(140, MakeFunctionToken<TDateValueToken>);
    RegisterFunctionToken(67, MakeFunctionToken<TDayToken>);
    RegisterFunctionToken(68, MakeFunctionToken<TMonthToken>);
    RegisterFunctionToken(69, MakeFunctionToken<TYearToken>);
    RegisterFunctionToken(71, MakeFunctionToken<THourToken>);
    RegisterFunctionToken(72, MakeFunctionToken<TMinuteToken>);
    RegisterFunctionToken(73, MakeFunctionToken<TSecondToken>);
    RegisterFunctionToken(66, MakeFunctionToken<TTimeToken>);
    RegisterFunctionToken(141, MakeFunctionToken<TTimeValueToken>);
    RegisterFunctionToken(70, MakeFunctionToken<TWeekDayToken>);
    RegisterFunctionToken(220, MakeFunctionToken<TDays360Token>);
    RegisterFunctionToken(351, MakeFunctionToken<TDateDifToken>);
    RegisterFunctionToken(74, MakeFunctionToken<TNowToken>);
    RegisterFunctionToken(221, MakeFunctionToken<TTodayToken>);
}

} // namespace sheet
