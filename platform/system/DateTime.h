// The suite's date-time: days since 1899-12-30 00:00 local time, with the time of day as the
// fraction. Before the epoch the whole part counts days back and the fraction still counts
// forward into that day (-1.25 is 1899-12-29 06:00), as the files and wire formats expect.
// All conversions between this form, calendar fields, Unix time and text live here.
#pragma once

#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>

using TDateTime = double;

struct TCalendarTime {
    int Year = 1899, Month = 12, Day = 30;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
    int DayOfWeek = 0; // 1 = Sunday .. 7 = Saturday, filled by DecodeDateTime
};

class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool IsValidDate(int year, int month, int day);
// A finite date-time from the year 1 to the year 9999: what a file or reply may give before it
// becomes an integer or calendar fields.
bool IsDateTimeInRange(TDateTime value);
int DaysInMonth(int year, int month);
bool IsLeapYear(int year);

bool TryEncodeDate(int year, int month, int day, TDateTime &result);
TDateTime EncodeDate(int year, int month, int day); // EConvertError on a bad date
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime &result);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond = 0);
bool TryEncodeDateTime(const TCalendarTime &time, TDateTime &result);
TDateTime EncodeDateTime(const TCalendarTime &time);
TCalendarTime DecodeDateTime(TDateTime value); // rounded to the millisecond

TDateTime Now();  // local time
TDateTime Date(); // today, 00:00 local time

TDateTime UnixToDateTime(std::time_t seconds); // local time
std::time_t DateTimeToUnix(TDateTime value);

// "2026/12/19 03:04:05": the form in which dates travel as text.
std::string DateTimeToText(TDateTime value);
// Reads "y/m/d", "y/m/d h:n", "y/m/d h:n:s" and "y/m/d h:n:s.zzz" ('-' also separates the date).
bool TryTextToDateTime(std::string_view text, TDateTime &result);
TDateTime TextToDateTime(std::string_view text); // EConvertError naming the text
