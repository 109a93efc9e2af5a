// The special days of a schedule's calendar: dates the user gave another day kind than their
// natural one (a weekday, the holiday kind or one of the sixteen special days), kept sorted with
// at most one per date, with the names, marks and colours of the sixteen special-day kinds. The
// calendar grid shows and edits them; the calendar page answers day types from them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace scheduler {

// Day kinds: 0..6 Sunday .. Saturday, 7 holiday, 8..23 special days 1..16.
inline constexpr int HolidayKind = 7;
inline constexpr int FirstSpecialKind = 8;
inline constexpr int SpecialKinds = 16;

struct TSpecialDay1 {
    int Date = 0; // serial day number
    int Kind = 0;
    bool operator==(const TSpecialDay1 &other) const = default;
};

struct TDayDefinition {
    std::string Name, Mark;
    std::int32_t Color = 0x1FFFFFFF; // clNone until loaded
};

// The date's weekday, or the holiday kind (Japanese holidays).
int NaturalDayKind(int date);

class TSpecialDays {
public:
    const std::vector<TSpecialDay1> &Days() const { return FDays; }
    const std::array<TDayDefinition, SpecialKinds> &Definitions() const { return FDefinitions; }

    void Clear() { FDays.clear(); }
    int DayKindOf(int date) const;
    // Sets the date's kind; the natural kind removes its entry.
    void SetKind(int date, int kind);
    // Lines "%d|%d" CR LF in date order.
    std::string SaveSpecialDays() const;
    // Replaces the days by the lines of the text; lines whose date is 0 or not a number are skipped.
    void LoadSpecialDays(const std::string &text);
    // Line i gives special day i + 1: name "|" mark "|" colour; lines beyond the 16th are ignored.
    void LoadDayDefinitions(const std::string &text);

private:
    std::vector<TSpecialDay1> FDays;
    std::array<TDayDefinition, SpecialKinds> FDefinitions;
};

} // namespace scheduler
