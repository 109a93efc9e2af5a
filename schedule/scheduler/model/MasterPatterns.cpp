// Loading the master schedule for a list of groups, and generating one day from it.
#include "schedule/scheduler/model/MasterPatterns.h"

#include "platform/system/DateTime.h"
#include "schedule/scheduler/model/SchedulerText.h"

#include <cmath>
#include <cstdio>

namespace scheduler {

namespace {

// Keeps a master schedule per group and picks from it the rows that hold on one day. Loading
// rebuilds the master in the order of a given name list, from a schedule text or from the patterns
// already held. For a day, each group offers a base period and two dated ones, whose header texts
// are parsed anew at each query. The day type then selects the row inside the chosen period.
void ReadMonthDay(const std::string &text, int &month, int &day) {
    std::size_t slash = text.find('/');
    long long m = 0, d = 0;
    month = TryWholeInteger(text.substr(0, slash), m) ? static_cast<int>(m) : 0;
    day = slash != std::string::npos && TryWholeInteger(text.substr(slash + 1), d) ? static_cast<int>(d) : 0;
}

// Two digits each for month and day make text order equal calendar order: March 5 is "0305" and
// sorts before "1101".
std::string MonthDayKey(int month, int day) {
    char text[16];
    std::snprintf(text, sizeof text, "%.02d%.02d", month, day);
    return text;
}

} // namespace

TPeriodHeader ParsePeriodHeader(const std::string &header, bool correct) {
    TPeriodHeader result;
    std::size_t first = header.find('|');
    // Without any separator the default header is returned as it is, and the correction below is
    // not applied.
    if (first == std::string::npos)
        return result;
    result.Enabled = header.substr(0, first) == "1";
    std::size_t second = header.find('|', first + 1);
    std::string start = header.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    std::string end = second == std::string::npos ? std::string() : header.substr(second + 1);
    ReadMonthDay(start, result.StartMonth, result.StartDay);
    ReadMonthDay(end, result.EndMonth, result.EndDay);
    // A date with either part 0 is replaced as a whole, so an open start means January 1 and an
    // open end December 31. "1|4/1|" becomes April 1 to December 31.
    if (correct) {
        if (result.StartMonth == 0 || result.StartDay == 0)
            result.StartMonth = result.StartDay = 1;
        if (result.EndMonth == 0 || result.EndDay == 0) {
            result.EndMonth = 12;
            result.EndDay = 31;
        }
    }
    return result;
}

std::string PeriodHeaderText(const TPeriodHeader &h) {
    return std::string(h.Enabled ? "1" : "0") + "|" + std::to_string(h.StartMonth) + "/" + std::to_string(h.StartDay) +
           "|" + std::to_string(h.EndMonth) + "/" + std::to_string(h.EndDay);
}

bool PeriodContains(const TPeriodHeader &h, int month, int day) {
    std::string key = MonthDayKey(month, day);
    std::string start = MonthDayKey(h.StartMonth, h.StartDay), end = MonthDayKey(h.EndMonth, h.EndDay);
    // An end before the start means the period runs over the new year. From 11/1 to 3/31, December
    // 15 matches as "1215" >= "1101" and February 1 as "0201" <= "0331". Both end days belong to
    // the period.
    if (end < start)
        return key >= start || key <= end;
    return start <= key && key <= end;
}

void TMasterPatterns::LoadPatterns(const std::vector<std::string> &names, const std::string *scheduleText,
                                   const std::vector<std::string> *displayNames, const std::string *specialDayText) {
    // The names must be renewed first, since reading the schedule and building empty rows both use
    // them. Without a text the earlier names stay.
    if (specialDayText) {
        SpecialDayNames.clear();
        TLineReader reader(*specialDayText);
        std::string line;
        while (reader.ReadLine(line)) {
            std::string field;
            NextField(line, field);
            SpecialDayNames.push_back(field);
        }
    }
    // Without a schedule text the present patterns are moved out and sorted into the new name
    // list. Groups not in that list are dropped.
    TMasterSchedule source = scheduleText ? ReadWeeklySchedule(*scheduleText, SpecialDayNames) : std::move(Master);
    TMasterSchedule built;
    ListTexts.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string &name = names[i];
        std::string text = name;
        if (displayNames && i < displayNames->size() && !(*displayNames)[i].empty())
            text += " - " + (*displayNames)[i];
        ListTexts.push_back(text);
        TMasterGroup group;
        bool found = false;
        for (TMasterGroup &old : source)
            if (SameText(old.Name, name)) {
                group = std::move(old);
                // The group's code as the group list spells it: day rows and commands carry it.
                group.Name = name;
                // Marks the group as taken, because its contents have been moved away. A second
                // listing of the same name then finds no match and gets empty rows.
                old.Name.clear();
                found = true;
                break;
            }
        if (!found) {
            group.Name = name;
            std::vector<std::string> none;
            // The names are passed on only when there are at least 16, one for each special day
            // kind; otherwise an empty list is used.
            for (TPeriodEntry &period : group.Periods)
                period.Rows = EmptyDayTypeRows(SpecialDayNames.size() > 15 ? SpecialDayNames : none);
        }
        built.push_back(std::move(group));
    }
    Master = std::move(built);
}

TDaySchedule TMasterPatterns::DayPatterns(int dayType, double date) const {
    TCalendarTime t = DecodeDateTime(std::floor(date));
    TDaySchedule day;
    for (const TMasterGroup &group : Master) {
        const TPeriodEntry *chosen = &group.Periods[0];
        // Period 1 is tested before period 2 and wins when both contain the date. Period 0 holds
        // when neither is enabled and matching, and its own header is not looked at.
        for (int p = 1; p <= 2; ++p) {
            TPeriodHeader h = ParsePeriodHeader(group.Periods[p].Header, true);
            if (h.Enabled && PeriodContains(h, t.Month, t.Day)) {
                chosen = &group.Periods[p];
                break;
            }
        }
        TDayRow row{group.Name, std::nullopt};
        // A day type without a row leaves Items unset, but the group still gets its entry, so the
        // result has one row per group in master order.
        if (dayType >= 0 && dayType < static_cast<int>(chosen->Rows.size()))
            row.Items = chosen->Rows[dayType].Items;
        day.push_back(std::move(row));
    }
    return day;
}

} // namespace scheduler
