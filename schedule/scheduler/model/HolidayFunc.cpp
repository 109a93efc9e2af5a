// Holiday rules by the year ranges they hold for; the equinox formula in extended precision.
#include "schedule/scheduler/model/HolidayFunc.h"

#include "platform/system/DateTime.h"

#include <cmath>

namespace scheduler {

namespace {

// Decides whether a date is a holiday, and under which name, from two tables, an equinox formula
// and two rules that look at neighbouring days. HolidayName runs the rules in a fixed order and
// the first name found wins. DayInfo and DayKind both build on it, but only DayKind depends on the
// language code, which is state shared by the whole process.
const char *const WeekdayLetters[7] = {"日", "月", "火", "水", "木", "金", "土"};

// Both years are inclusive. A holiday that changed its name has one row per period, and the
// periods for the same day must not overlap, since the first matching row wins.
struct TFixedHoliday {
    int Month, Day;
    const char *Name;
    int FromYear, ToYear;
};

constexpr int Always = 9999;

const TFixedHoliday FixedHolidays[] = {
    {1, 1, "元旦", -Always, Always},           {1, 15, "成人の日", -Always, 1999},
    {2, 11, "建国記念日", -Always, Always},    {4, 29, "天皇誕生日", -Always, 1988},
    {4, 29, "みどりの日", 1989, Always},       {5, 3, "憲法記念日", -Always, Always},
    {5, 5, "こどもの日", -Always, Always},     {7, 20, "海の日", 1996, 2002},
    {8, 11, "山の日", 2016, Always},           {9, 15, "敬老の日", -Always, 2002},
    {10, 10, "体育の日", -Always, 1999},       {11, 3, "文化の日", -Always, Always},
    {11, 23, "勤労感謝の日", -Always, Always}, {12, 23, "天皇誕生日", 1989, Always},
};

struct TMondayHoliday {
    int Month, FirstDay;
    const char *Name;
    int FromYear;
};

const TMondayHoliday MondayHolidays[] = {
    {1, 8, "成人の日", 2000},
    {10, 8, "体育の日", 2000},
    {7, 15, "海の日", 2003},
    {9, 15, "敬老の日", 2003},
};

// The fraction gathers the yearly drift and the truncated quarter takes out the leap days. Spring
// 2024: y = 44, 20.8431 + 10.6565 - 11 = 20.4996, so March 20.
int EquinoxDay(int year, long double base1980, long double baseBefore) {
    long double y = year - 1980;
    if (year >= 1980)
        return static_cast<int>(std::trunc(base1980 + 0.242194L * y - std::trunc(y / 4.0L)));
    // Truncation goes toward zero, so counting from 1983 makes it round down for years before
    // 1980: 1979 gives -4 / 4 = -1, where -1 / 4 would give 0.
    return static_cast<int>(std::trunc(baseBefore + 0.242194L * y - std::trunc((year - 1983) / 4.0L)));
}

// The date shifted by days, through the serial day number.
void Shift(int &year, int &month, int &day, int days) {
    // Going through the serial number carries the shift over month and year ends, so the day
    // before January 1 is December 31 of the previous year.
    TCalendarTime t = DecodeDateTime(EncodeDate(year, month, day) + days);
    year = t.Year;
    month = t.Month;
    day = t.Day;
}

bool IsEquinoxDay(int year, int month, int day) {
    return (month == 3 && day == SpringEquinoxDay(year)) || (month == 9 && day == AutumnEquinoxDay(year));
}

// Leaves out the citizens' and substitute holidays on purpose: those rules call this one for
// neighbouring days and would otherwise call themselves day after day.
bool IsBaseHoliday(int year, int month, int day) {
    return IsEquinoxDay(year, month, day) || !FixedHolidayName(year, month, day).empty() ||
           !MondayHolidayName(year, month, day).empty();
}

std::string &LanguageCode() {
    static std::string code = "JPN";
    return code;
}

} // namespace

int SpringEquinoxDay(int year) {
    return EquinoxDay(year, 20.8431L, 20.8357L);
}

int AutumnEquinoxDay(int year) {
    return EquinoxDay(year, 23.2488L, 23.2588L);
}

int WeekdayOf(int year, int month, int day) {
    return DecodeDateTime(EncodeDate(year, month, day)).DayOfWeek;
}

std::string FixedHolidayName(int year, int month, int day) {
    for (const TFixedHoliday &h : FixedHolidays)
        if (h.Month == month && h.Day == day && year >= h.FromYear && year <= h.ToYear)
            return h.Name;
    return {};
}

std::string MondayHolidayName(int year, int month, int day) {
    if (WeekdayOf(year, month, day) != 2)
        return {};
    // Seven consecutive days hold exactly one Monday, so FirstDay 8 means the second Monday of the
    // month and 15 the third.
    for (const TMondayHoliday &h : MondayHolidays)
        if (h.Month == month && day >= h.FirstDay && day <= h.FirstDay + 6 && year >= h.FromYear)
            return h.Name;
    return {};
}

std::string CitizensHolidayName(int year, int month, int day) {
    int weekday = WeekdayOf(year, month, day);
    // Sundays and Mondays are out. A Monday after a Sunday holiday is thus left to the substitute
    // rule, which HolidayName tries later.
    if (weekday < 3)
        return {};
    int by = year, bm = month, bd = day, ay = year, am = month, ad = day;
    Shift(by, bm, bd, -1);
    Shift(ay, am, ad, 1);
    return IsBaseHoliday(by, bm, bd) && IsBaseHoliday(ay, am, ad) ? "国民の休日" : "";
}

std::string SubstituteHolidayName(int year, int month, int day) {
    int by = year, bm = month, bd = day;
    Shift(by, bm, bd, -1);
    return WeekdayOf(by, bm, bd) == 1 && IsBaseHoliday(by, bm, bd) ? "振替休日" : "";
}

std::string HolidayName(int year, int month, int day) {
    if (month == 3 && day == SpringEquinoxDay(year))
        return "春分の日";
    if (month == 9 && day == AutumnEquinoxDay(year))
        return "秋分の日";
    // The order matters: a Monday with a holiday of its own keeps that name even when the Sunday
    // before it was a holiday too.
    for (auto rule : {FixedHolidayName, MondayHolidayName, CitizensHolidayName, SubstituteHolidayName}) {
        std::string name = rule(year, month, day);
        if (!name.empty())
            return name;
    }
    return {};
}

TDayInfo DayInfo(double date) {
    TCalendarTime t = DecodeDateTime(std::floor(date));
    TDayInfo info;
    info.WeekdayLetter = WeekdayLetters[t.DayOfWeek - 1];
    info.Color = t.DayOfWeek == 1 ? HolidaySundayColor : t.DayOfWeek == 7 ? HolidaySaturdayColor : 0;
    info.HolidayName = HolidayName(t.Year, t.Month, t.Day);
    // Comes after the weekday colour so that a holiday on a Saturday or Sunday shows the holiday
    // colour.
    if (!info.HolidayName.empty())
        info.Color = HolidayColor;
    return info;
}

void SetHolidayLanguageCode(const std::string &code) {
    LanguageCode() = code;
}

const std::string &HolidayLanguageCode() {
    return LanguageCode();
}

int DayKind(double date) {
    TCalendarTime t = DecodeDateTime(std::floor(date));
    // Monday 1 January 2024 gives 7 under "JPN" and 1 under another code.
    if (LanguageCode() == "JPN" && !HolidayName(t.Year, t.Month, t.Day).empty())
        return 7;
    return t.DayOfWeek - 1;
}

} // namespace scheduler
