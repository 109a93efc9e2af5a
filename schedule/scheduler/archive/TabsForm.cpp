// Reading the older schedule document into its holder.
#include "schedule/scheduler/archive/TabsForm.h"

#include "platform/system/CodePage.h"
#include "schedule/scheduler/archive/SciZipFile.h"
#include "schedule/scheduler/archive/UnitSche2.h"

#include <cmath>
#include <optional>

namespace scheduler {

void TFormTabs::LoadDocument(const std::string &bytes, double today) {
    std::vector<TArchiveEntry> entries = ReadArchiveEntries(bytes);
    // Drops the time of day, so that the day arithmetic below works on whole dates.
    today = std::floor(today);
    // Everything is built in a second holder and moved over at the end; an exception on the way
    // leaves this one as it was.
    TFormTabs fresh;
    std::optional<std::string> masterText;
    std::optional<std::string> dayTexts[3];
    for (int d = 0; d < 3; ++d)
        fresh.StoredDays.push_back({DateKey(today + d - 1), {}});
    for (const TArchiveEntry &entry : entries) {
        std::string text = AnsiToUtf8(entry.Data);
        if (entry.Name == "Basic.txt") {
            fresh.BasicSettings.LoadBasicSettings(&text);
            fresh.BasicText = text;
        }
        if (entry.Name == "Group.txt")
            fresh.GroupTree.LoadTree(text);
        if (entry.Name == "Schedule.txt")
            masterText = text;
        // "Sp20240510.txt" yields the key "20240510". With that date as today the keys are
        // 20240509, 20240510 and 20240511; entries for other days are ignored, and of two for the
        // same day the later one counts.
        if (entry.Name.compare(0, 2, "Sp") == 0)
            for (int d = 0; d < 3; ++d)
                if (entry.Name.substr(2, 8) == fresh.StoredDays[d].first)
                    dayTexts[d] = text;
        if (entry.Name == "Cal.txt") {
            fresh.SpecialDayDefinitions = fresh.BasicSettings.SpecialDayText();
            fresh.CalendarPage.LoadCalendar(&text, &fresh.SpecialDayDefinitions);
        }
    }
    // Taken after the loop, so it does not matter where "Group.txt" stands in the archive.
    fresh.GroupNames = fresh.GroupTree.GroupNames();
    // Without a calendar entry the master schedule's special-day rows still need their names.
    if (fresh.SpecialDayDefinitions.empty())
        fresh.SpecialDayDefinitions = fresh.BasicSettings.SpecialDayText();
    fresh.MasterSchedule.LoadPatterns(fresh.GroupNames, masterText ? &*masterText : nullptr, nullptr,
                                      &fresh.SpecialDayDefinitions);
    // Must come last: a day without an entry of its own is generated from the master schedule and
    // the calendar loaded above.
    for (int d = 0; d < 3; ++d)
        fresh.StoredDays[d].second =
            dayTexts[d] ? ReadSpecialDay(fresh.GroupNames, *dayTexts[d]) : fresh.GenerateDay(today + d - 1);
    *this = std::move(fresh);
}

TDaySchedule TFormTabs::GenerateDay(double date) const {
    // The calendar turns the date into a day type, and the master schedule gives the rows for that
    // type.
    return MasterSchedule.DayPatterns(CalendarPage.DayType(date), date);
}

TDaySchedule TFormTabs::GetDaySchedule(double date) const {
    std::string key = DateKey(date);
    for (const auto &[stored, day] : StoredDays)
        if (stored == key)
            return day;
    // Dates outside the three stored days are worked out afresh at each call.
    return GenerateDay(date);
}

} // namespace scheduler
