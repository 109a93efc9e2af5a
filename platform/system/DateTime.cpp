// Calendar arithmetic on the proleptic Gregorian calendar (days-from-civil, as in
// H. Hinnant's algorithms) anchored at 1899-12-30.
#include "platform/system/DateTime.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

constexpr double MsPerDay = 86400000.0;

// Days from 1970-01-01 to the given civil date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day is the last day of a year and January and
    // February belong to the year before. For 1899-12-30 this gives era 4, yoe 299, doy 304 and
    // doe 109511, so the result is -25569.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down. Year -1
    // then falls in era -1 with yoe 399; with era 0, yoe would wrap around as unsigned.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The -3 is added as unsigned and wraps to the right month index, March 0 to February 11. (153
    // * index + 2) / 5 gives the days before that month: 0, 31, 61, 92 and so on.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of DaysFromCivil, with the same 400-year eras of 146097 days and years that begin in
// March.
void CivilFromDays(long long z, int &year, int &month, int &day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. Without the last term the final day of an
    // era, doe 146096, would come out as year 400 instead of 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the year before, so they get their civil year back
    // here.
    year = static_cast<int>(y + (month <= 2));
}

// Equals -25569. Subtracting it turns days from 1970 into TDateTime days, adding it goes the other
// way.
const long long EpochDays = DaysFromCivil(1899, 12, 30);

// Reads at most maxDigits digits at pos and moves pos past them; no sign or blank is accepted.
// Without a digit, pos and value stay as they were. The callers' limits of 2 to 4 digits keep the
// number within an int.
bool ReadInt(std::string_view text, size_t &pos, int &value, size_t maxDigits = 4) {
    size_t start = pos;
    while (pos < text.size() && pos - start < maxDigits && text[pos] >= '0' && text[pos] <= '9')
        ++pos;
    if (pos == start)
        return false;
    std::from_chars(text.data() + start, text.data() + pos, value);
    return true;
}

} // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The answer 0 for a month outside 1 to 12 also keeps the array index in bounds.
int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// NaN fails both comparisons and is refused along with the infinities.
bool IsDateTimeInRange(TDateTime value) {
    // 0001-01-01 00:00 and 10000-01-01 00:00 in days from 1899-12-30.
    return value >= -693593.0 && value < 2958466.0;
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

// result is written only on success, so a caller's value survives a refused date.
bool TryEncodeDate(int year, int month, int day, TDateTime &result) {
    if (!IsValidDate(year, month, day))
        return false;
    result = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                                 EpochDays);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime result;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError("invalid date " + std::to_string(year) + "/" + std::to_string(month) + "/" +
                            std::to_string(day));
    return result;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime &result) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return false;
    // Milliseconds are summed first and divided once: 18:00 is 64800000 / 86400000 = 0.75. The
    // largest time accepted, 23:59:59.999, stays below 1 and never spills into the next day.
    result = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / MsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    TDateTime result;
    if (!TryEncodeTime(hour, minute, second, millisecond, result))
        throw EConvertError("invalid time " + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                            std::to_string(second));
    return result;
}

bool TryEncodeDateTime(const TCalendarTime &t, TDateTime &result) {
    TDateTime date, time;
    if (!TryEncodeDate(t.Year, t.Month, t.Day, date) ||
        !TryEncodeTime(t.Hour, t.Minute, t.Second, t.Millisecond, time))
        return false;
    // Before the epoch the time moves away from zero: 1899-12-29 06:00 is -1 - 0.25 = -1.25.
    // Adding it would give -0.75, which decodes as 1899-12-30 18:00.
    result = date < 0 ? date - time : date + time;
    return true;
}

TDateTime EncodeDateTime(const TCalendarTime &t) {
    TDateTime result;
    if (!TryEncodeDateTime(t, result))
        throw EConvertError("invalid date-time " + std::to_string(t.Year) + "/" + std::to_string(t.Month) + "/" +
                            std::to_string(t.Day) + " " + std::to_string(t.Hour) + ":" + std::to_string(t.Minute) +
                            ":" + std::to_string(t.Second));
    return result;
}

TCalendarTime DecodeDateTime(TDateTime value) {
    // NaN and values of no calendar year (damaged data) are held to ends far beyond any real
    // date, so that decoding them stays defined.
    constexpr double MaxDays = 1e9;
    // The comparison is negated so that NaN, for which every ordered comparison is false, enters
    // the branch too.
    if (!(std::fabs(value) <= MaxDays))
        value = std::isnan(value) ? 0 : std::copysign(MaxDays, value);
    // Truncation toward zero matches the encoding: -1.25 splits into day -1 and 0.25, which is
    // 06:00. Floor would give day -2.
    double whole = std::trunc(value);
    long long ms = std::llround(std::fabs(value - whole) * MsPerDay);
    long long days = static_cast<long long>(whole);
    // Rounding can fill up the day, and Hour must not become 24: 0.999999999999 rounds to 86400000
    // ms and turns into day 1, 00:00.
    if (ms >= static_cast<long long>(MsPerDay)) {
        ms -= static_cast<long long>(MsPerDay);
        days += value < 0 ? -1 : 1;
    }
    // Before the epoch, -0.25 (whole part 0) still lies on 1899-12-30.
    TCalendarTime t;
    CivilFromDays(days + EpochDays, t.Year, t.Month, t.Day);
    t.Millisecond = static_cast<int>(ms % 1000);
    long long seconds = ms / 1000;
    t.Second = static_cast<int>(seconds % 60);
    t.Minute = static_cast<int>(seconds / 60 % 60);
    t.Hour = static_cast<int>(seconds / 3600);
    long long dow = (days + EpochDays + 4) % 7; // 1970-01-01 was a Thursday
    // The remainder takes the sign of the dividend. For 1899-12-30, -25565 % 7 is -1, which
    // becomes 6 and then DayOfWeek 7, a Saturday.
    if (dow < 0)
        dow += 7;
    t.DayOfWeek = static_cast<int>(dow) + 1;
    return t;
}

TDateTime UnixToDateTime(std::time_t seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    TCalendarTime t;
    t.Year = local.tm_year + 1900;
    t.Month = local.tm_mon + 1;
    t.Day = local.tm_mday;
    t.Hour = local.tm_hour;
    t.Minute = local.tm_min;
    // tm_sec may be 60 in a leap second, which TryEncodeTime would refuse and EncodeDateTime would
    // answer with an exception.
    t.Second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return EncodeDateTime(t);
}

// Milliseconds are dropped, since time_t as used here counts whole seconds.
std::time_t DateTimeToUnix(TDateTime value) {
    TCalendarTime t = DecodeDateTime(value);
    std::tm local{};
    local.tm_year = t.Year - 1900;
    local.tm_mon = t.Month - 1;
    local.tm_mday = t.Day;
    local.tm_hour = t.Hour;
    local.tm_min = t.Minute;
    local.tm_sec = t.Second;
    // A negative value lets mktime find out whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

TDateTime Now() {
    using namespace std::chrono;
    // The clock is read once, so the seconds and the milliseconds belong to the same moment.
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return UnixToDateTime(seconds) + static_cast<double>(ms) / MsPerDay;
}

// Floor gives midnight because today's value is positive.
TDateTime Date() { return std::floor(Now()); }

// The milliseconds are cut off, not rounded: 03:04:05.900 shows as 03:04:05.
std::string DateTimeToText(TDateTime value) {
    TCalendarTime t = DecodeDateTime(value);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d/%02d/%02d %02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                  t.Second);
    return buffer;
}

// Only the form is checked while reading; ranges such as month 13 are left to TryEncodeDateTime at
// the end. Fields the text leaves out keep their defaults, so a date alone means 00:00.
bool TryTextToDateTime(std::string_view text, TDateTime &result) {
    size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    TCalendarTime t;
    if (!ReadInt(text, pos, t.Year) || pos >= text.size() || (text[pos] != '/' && text[pos] != '-'))
        return false;
    // The second separator must equal the first: "2026/12-19" is refused.
    char separator = text[pos++];
    if (!ReadInt(text, pos, t.Month, 2) || pos >= text.size() || text[pos] != separator)
        return false;
    ++pos;
    if (!ReadInt(text, pos, t.Day, 2))
        return false;
    if (pos < text.size() && text[pos] == ' ') {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        // Blanks after the date may be merely trailing, so a time is demanded only when something
        // follows them. An hour then needs its minutes: "2026/12/19 10" fails.
        if (pos < text.size()) {
            if (!ReadInt(text, pos, t.Hour, 2) || pos >= text.size() || text[pos] != ':')
                return false;
            ++pos;
            if (!ReadInt(text, pos, t.Minute, 2))
                return false;
            if (pos < text.size() && text[pos] == ':') {
                ++pos;
                if (!ReadInt(text, pos, t.Second, 2))
                    return false;
                if (pos < text.size() && text[pos] == '.') {
                    ++pos;
                    size_t start = pos;
                    if (!ReadInt(text, pos, t.Millisecond, 3))
                        return false;
                    // The digits are a decimal fraction: ".5" reads as 5 and is scaled to 500 ms,
                    // ".05" to 50 ms.
                    for (size_t digits = pos - start; digits < 3; ++digits)
                        t.Millisecond *= 10;
                }
            }
        }
    }
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    // Anything left over refuses the whole text, including a fourth digit after the point.
    if (pos != text.size())
        return false;
    return TryEncodeDateTime(t, result);
}

TDateTime TextToDateTime(std::string_view text) {
    TDateTime result;
    if (!TryTextToDateTime(text, result))
        throw EConvertError("'" + std::string(text) + "' is not a valid date and time");
    return result;
}
