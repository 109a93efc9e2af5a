// Dates and times in number formats: calendar parts of a date-time, Japanese eras, the date
// pattern language that date runs are translated into, the system long date and time tags, and
// the short date patterns for which built-in formats 14 and 22 stand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sheet/model/core/FormatSettings.h"

namespace sheet {

// A calendar date-time (days since 1899-12-30) split after rounding its time of day to
// 10^-fractionDigits seconds (milliseconds when fractionDigits is 0).
struct TDateParts {
    int Year = 1899, Month = 12, Day = 30;
    int DayOfWeek = 6; // 0 Sunday
    int Hour = 0, Minute = 0, Second = 0;
    int Millisecond = 0;
    std::int64_t Fraction = 0; // the fractionDigits digits after the second
    bool HasTime = false;
};

TDateParts DecomposeDateTime(double dateTime, int fractionDigits = 0);

// Era 1 Reiwa .. 5 Meiji, 0 before the Gregorian calendar came to Japan; an era begins on its first day.
void JapaneseEraOf(const TDateParts &date, int &era, int &yearInEra);

// The pattern language of date runs ("yyyy/mm/dd hh:nn:ss AM/PM", quoted literals), appended to out.
void AppendDatePattern(std::u16string &out, std::u16string_view pattern, const TFormatSettingsRecord &settings,
                       double dateTime, const TDateParts &parts);

// Type 1 the long date, type 2 the long time of the settings; other types the overflow text.
std::u16string FormatSystemDateTime(int type, double dateTime, const TFormatSettingsRecord &settings);

std::u16string ShortDatePattern(const TFormatSettingsRecord &settings);
std::u16string ShortDateTimePattern(const TFormatSettingsRecord &settings);
std::u16string ShortDatePattern();     // from the current settings
std::u16string ShortDateTimePattern(); // from the current settings

} // namespace sheet
