// Special days and their definitions; natural kinds from the holiday rules.
#include "schedule/scheduler/model/CalendarDays.h"

#include "schedule/scheduler/model/ColorText.h"
#include "schedule/scheduler/model/HolidayFunc.h"
#include "schedule/scheduler/model/SchedulerText.h"

#include <algorithm>

namespace scheduler {

namespace {

// Finds a date's kind by searching a date-sorted list of overrides and falling back to the holiday
// rules when the date has none. Loading from text and changing one date both leave the list
// sorted, because lookups and edits are binary searches on the date. Names, marks and colours of
// the special kinds are loaded separately and play no part in the lookup.
std::string CutToChars(const std::string &text, std::size_t count) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < count && NextChar(text, pos) > 0; ++n) {
    }
    return text.substr(0, pos);
}

} // namespace

int NaturalDayKind(int date) {
    return DayKind(date);
}

int TSpecialDays::DayKindOf(int date) const {
    auto it = std::lower_bound(FDays.begin(), FDays.end(), date,
                               [](const TSpecialDay1 &d, int value) { return d.Date < value; });
    return it != FDays.end() && it->Date == date ? it->Kind : NaturalDayKind(date);
}

void TSpecialDays::SetKind(int date, int kind) {
    auto it = std::lower_bound(FDays.begin(), FDays.end(), date,
                               [](const TSpecialDay1 &d, int value) { return d.Date < value; });
    bool present = it != FDays.end() && it->Date == date;
    // An override equal to the natural kind would say nothing new, so it is removed or not stored.
    // For an ordinary Wednesday, kind 3 drops the entry while kind 7 stores one.
    if (kind == NaturalDayKind(date)) {
        if (present)
            FDays.erase(it);
    } else if (present) {
        it->Kind = kind;
    } else {
        // The iterator stands at the first later date, or at the end, so inserting there keeps the
        // order without sorting.
        FDays.insert(it, {date, kind});
    }
}

std::string TSpecialDays::SaveSpecialDays() const {
    std::string out;
    for (const TSpecialDay1 &d : FDays)
        out += std::to_string(d.Date) + "|" + std::to_string(d.Kind) + "\r\n";
    return out;
}

void TSpecialDays::LoadSpecialDays(const std::string &text) {
    FDays.clear();
    TLineReader reader(text);
    std::string line;
    while (reader.ReadLine(line)) {
        std::string rest = line, dateField, kindField;
        NextField(rest, dateField);
        NextField(rest, kindField);
        long long date = 0, kind = 0;
        if (!TryWholeInteger(dateField, date) || date == 0 || date < -693593 || date > 2958465)
            continue;
        // An unusable kind does not lose the date: the last valid kind is 8 + 16 - 1 = 23, so 24
        // is stored as 0.
        if (!TryWholeInteger(kindField, kind) || kind < 0 || kind >= FirstSpecialKind + SpecialKinds)
            kind = 0;
        FDays.push_back({static_cast<int>(date), static_cast<int>(kind)});
    }
    // Lookups need date order; a text out of order keeps its order among equal dates.
    std::stable_sort(FDays.begin(), FDays.end(),
                     [](const TSpecialDay1 &a, const TSpecialDay1 &b) { return a.Date < b.Date; });
}

void TSpecialDays::LoadDayDefinitions(const std::string &text) {
    TLineReader reader(text);
    std::string line;
    // When the text has fewer lines than there are kinds, the remaining definitions keep what they
    // held before.
    for (int i = 0; i < SpecialKinds && reader.ReadLine(line); ++i) {
        std::string rest = line, name, mark, color;
        NextField(rest, name);
        NextField(rest, mark);
        NextField(rest, color);
        TDayDefinition &d = FDefinitions[i];
        d.Name = CutToChars(name, 255);
        d.Mark = CutToChars(mark, 255);
        if (!TryStringToColor(color, d.Color))
            d.Color = 0x1FFFFFFF;
    }
}

} // namespace scheduler
