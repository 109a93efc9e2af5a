// What the scheduler's time bars show: time items (spans from an on time to an off time,
// pattern points P1 to P4, commands at a time), the day lists of them, the day schedule (one
// list per group for one date) and the master schedule (per group three periods of day-type
// rows), with the texts they travel in: the day text of the SP entries and the "SCHEDULE"
// request, and the master schedule text of SCHEDULE.TXT and the "MASTER" request.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace scheduler {

enum TTimeKind { tkSpan = 0, tkP1 = 1, tkP4 = 4, tkCommand = 5 };

struct TTimeItem1 {
    int Row = 0; // the grid row that shows it; no text holds it
    int Kind = tkSpan;
    int StartMinute = 0; // 0 .. 1440
    int EndMinute = 0;   // the off time of a span, 0 otherwise
    std::string CommandText;
    bool operator==(const TTimeItem1 &other) const = default;
};

using TScheList = std::vector<TTimeItem1>;

// One named row (a group, or a day type of a master period) and its items, or none.
struct TDayRow {
    std::string Name;
    std::optional<TScheList> Items;
    bool operator==(const TDayRow &other) const = default;
};
using TDaySchedule = std::vector<TDayRow>;

struct TPeriodEntry {
    std::string Header; // enabled|m/d|m/d; empty for the standard period
    TDaySchedule Rows;  // day types 0..7 (Sunday .. Saturday, holiday), then special days 1..16
    bool operator==(const TPeriodEntry &other) const = default;
};

struct TMasterGroup {
    std::string Name;
    std::array<TPeriodEntry, 3> Periods; // 0 the standard period, 1 and 2 the dated ones
    bool operator==(const TMasterGroup &other) const = default;
};
using TMasterSchedule = std::vector<TMasterGroup>;

// The names of the eight fixed day-type rows.
extern const char *const DayTypeNames[8];
// Rows 0..7 and, when there are at least 16 special-day names, rows 8..23 named by them.
TDaySchedule EmptyDayTypeRows(const std::vector<std::string> &specialDayNames);

// A master schedule text that names fewer than 16 special days for its rows.
class EScheduleTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "07:00 - 18:30", "12:00", "06:05 cmd".
std::string TimeItemText(const TTimeItem1 &item);
// "HH:MM" of a minute of the day.
std::string MinuteText(int minutes);

// The T line ("T|0|07:00|18:30", "T|2|12:00", "T|5;cmd|06:05") with CR LF.
void WriteTimeItem(const TTimeItem1 &item, std::string &out);
// From the fields after "T|".
TTimeItem1 ParseTimeItem(std::string rest);

// "G|" + group, then its T lines, for every group with at least one item.
std::string WriteSpecialDay(const TDaySchedule &day);
// A day schedule with one row per name; G lines select a row (names compared without regard
// to case), T lines add to it.
TDaySchedule ReadSpecialDay(const std::vector<std::string> &names, const std::string &text);

std::string WriteWeeklySchedule(const TMasterSchedule &master);
// EScheduleTextError when a group is opened with fewer than 16 special-day names.
TMasterSchedule ReadWeeklySchedule(const std::string &text, const std::vector<std::string> &specialDayNames);

// Case-insensitive lookup of a row by name; null when absent.
const TDayRow *FindRow(const TDaySchedule &rows, const std::string &name);

} // namespace scheduler
