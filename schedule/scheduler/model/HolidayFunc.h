// The Japanese public holidays as the scheduler's calendars know them: fixed dates, the Monday
// holidays, the equinox days by formula, the citizens' holiday between two holidays and the
// substitute holiday after a Sunday holiday; with the weekday letter and display colour of a
// date and from these its natural day kind (the weekday, or 7 for a holiday).
#pragma once

#include <string>

namespace scheduler {

int SpringEquinoxDay(int year); // day of March
int AutumnEquinoxDay(int year); // day of September

// Weekdays 1 Sunday .. 7 Saturday.
int WeekdayOf(int year, int month, int day);

std::string FixedHolidayName(int year, int month, int day);
std::string MondayHolidayName(int year, int month, int day);
std::string CitizensHolidayName(int year, int month, int day);
std::string SubstituteHolidayName(int year, int month, int day);
// The name of the holiday on the date, empty when there is none.
std::string HolidayName(int year, int month, int day);

// Colours with red in the low byte.
inline constexpr int HolidaySundayColor = 236;
inline constexpr int HolidaySaturdayColor = 15859712;
inline constexpr int HolidayColor = 15859954;

struct TDayInfo {
    std::string WeekdayLetter; // "日" .. "土"
    std::string HolidayName;
    int Color = 0;
};
TDayInfo DayInfo(double date);

// The language resource's country code; holidays are a day kind of their own only while it is
// Japan's ("JPN", the default).
void SetHolidayLanguageCode(const std::string &code);
const std::string &HolidayLanguageCode();
// 7 for a holiday (while the language code is Japan's), otherwise weekday - 1 (0 Sunday).
int DayKind(double date);

} // namespace scheduler
