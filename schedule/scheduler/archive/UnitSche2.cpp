// Reading the schedule archive into the data set, and the questions the monitor asks of it.
#include "schedule/scheduler/archive/UnitSche2.h"

#include "platform/system/AnsiText.h"
#include "platform/system/CodePage.h"
#include "schedule/scheduler/archive/SciZipFile.h"
#include "schedule/scheduler/model/SchedulerText.h"

#include <cmath>
#include <cstdio>

namespace scheduler {

namespace {

// The lines of an entry; then, from the last to the first, lines whose first TAB field is
// empty are dropped.
std::vector<std::string> EntryLines(const std::string &text) {
    std::vector<std::string> lines = SplitAtChar(text, '\n');
    // Going backwards keeps the indexes of the lines still to be visited valid after an erase.
    // Callers rely on each remaining line having a first field that is not empty.
    for (std::size_t i = lines.size(); i-- > 0;)
        if (lines[i].empty() || lines[i][0] == '\t')
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
    return lines;
}

std::string JoinLines(const std::vector<std::string> &lines) {
    std::string out;
    // The last line gets its line end too, and an empty list gives an empty text.
    for (const std::string &line : lines)
        out += line + "\r\n";
    return out;
}

std::string Field(const std::vector<std::string> &fields, std::size_t number) {
    // Fields are counted from 1; number 0 or one past the end gives an empty string, so short
    // lines need no check by the caller.
    return number >= 1 && number <= fields.size() ? fields[number - 1] : std::string();
}

} // namespace

std::string DateKey(double date) {
    // The time of day is dropped, so every moment of 5 March 2024 gives "20240305". These keys are
    // compared with the eight characters behind "SP" in entry names.
    TCalendarTime t = DecodeDateTime(std::floor(date));
    char key[16];
    std::snprintf(key, sizeof key, "%04d%02d%02d", t.Year, t.Month, t.Day);
    return key;
}

void TSche2Data::Clear() {
    BasicText.reset();
    MasterText.reset();
    CalendarText.reset();
    DateList.clear();
    GroupLines.clear();
    PlainGroupLines.clear();
    GroupPointLines.clear();
    EquipmentLines.clear();
    GroupObjects.clear();
}

void TSche2Data::LoadFromArchive(const std::string &bytes, double today) {
    std::vector<TArchiveEntry> entries = ReadArchiveEntries(bytes);
    // Built aside and moved in at the end, so an archive that raises leaves the present data
    // unchanged. A successful load destroys the old group objects, and pointers from an earlier
    // GroupArray with them.
    TSche2Data fresh;
    fresh.Build(entries, today);
    *this = std::move(fresh);
}

void TSche2Data::Build(const std::vector<TArchiveEntry> &entries, double today) {
    Clear();
    today = std::floor(today);
    // Makes WindowDays entries beginning with yesterday, so entry i stands for today + i - 1. The
    // last loop of this method counts on that.
    for (int d = -1; d < WindowDays - 1; ++d)
        DateList.push_back({DateKey(today + d), std::nullopt, {}});

    for (const TArchiveEntry &entry : entries) {
        // Entry names match in any letter case here, unlike in the older format. An empty basic,
        // schedule or calendar entry counts as absent.
        std::string name = UpperAscii(entry.Name);
        std::string text = AnsiToUtf8(entry.Data);
        if (name == "GROUPEX.TXT")
            GroupLines = EntryLines(text);
        else if (name == "SCHEGROUP.TXT")
            PlainGroupLines = EntryLines(text);
        else if (name == "GROUP_POINT.TXT")
            GroupPointLines = EntryLines(text);
        else if (name == "EQUIP.TXT")
            EquipmentLines = EntryLines(text);
        else if (name == "BASIC.TXT") {
            if (!text.empty())
                BasicText = text;
        } else if (name == "SCHEDULE.TXT") {
            if (!text.empty())
                MasterText = text;
        } else if (name == "CAL.TXT") {
            if (!text.empty())
                CalendarText = text;
        } else if (name.compare(0, 2, "SP") == 0) {
            // "SP20240305.TXT" gives "20240305". A key outside the window matches nothing and its
            // entry is dropped.
            std::string key = name.substr(2, 8);
            for (TDateEntry &date : DateList)
                if (date.Key == key)
                    date.StoredText = text;
        }
    }
    // Gives both texts a value, so they can be dereferenced below. The calendar has no such
    // default and is passed as null when absent.
    if (!MasterText)
        MasterText = std::string();
    if (!BasicText)
        BasicText = std::string();

    // The order matters from here: the settings decide ExtendedGroups, which decides the lines
    // GroupNames reads, and the master schedule needs those names and its PatternMode before it
    // loads.
    Basic.LoadBasicSettings(&*BasicText);
    ExtendedGroups = Basic.IsTagMode();
    std::vector<std::string> names = GroupNames();
    Master.PatternMode = ExtendedGroups;
    std::string specialDays = Basic.SpecialDayText();
    Master.LoadPatterns(names, &*MasterText, nullptr, &specialDays);
    DayTypeText = Basic.SpecialDayText();
    Calendar.LoadCalendar(CalendarText ? &*CalendarText : nullptr, &DayTypeText);

    for (const std::string &line : GroupLines) {
        // A line with fewer than two fields still adds an object, so that GroupObjects keeps the
        // same positions as GroupLines and the group names.
        auto group = std::make_unique<TKGroup1>();
        std::vector<std::string> fields = SplitAtChar(line, '\t');
        if (fields.size() >= 2) {
            group->Name = fields[0];
            // f counts fields from 1, while SetField takes the position from 0: in "FAN1", "x",
            // "0", "1" the third field goes in as SetField(2, "0"). Fields 3 to 8 are taken as far
            // as the line has them.
            for (std::size_t f = 3; f <= 8 && f <= fields.size(); ++f)
                group->SetField(static_cast<int>(f) - 1, fields[f - 1]);
        }
        GroupObjects.push_back(std::move(group));
    }

    for (std::size_t i = DateList.size(); i-- > 0;) {
        TDateEntry &date = DateList[i];
        // Done last because GenerateDay needs the loaded master schedule and calendar. A day with
        // a stored text is read from it instead, even if that text is empty.
        date.Day = date.StoredText ? ReadSpecialDay(names, *date.StoredText) : GenerateDay(today + i - 1);
    }
}

std::string TSche2Data::SaveToArchive() {
    std::vector<TArchiveEntry> entries;
    auto add = [&entries](const std::string &name, const std::string &text) {
        entries.push_back({name, Utf8ToAnsiStrict(text)});
    };
    add("Basic.txt", Basic.WriteBasicText());
    add("SCHEDULE.TXT", Master.SavePatterns());
    add("CAL.TXT", Calendar.SaveCalendar());
    add("GROUPEX.TXT", JoinLines(GroupLines));
    add("SCHEGROUP.TXT", JoinLines(PlainGroupLines));
    add("GROUP_POINT.TXT", JoinLines(GroupPointLines));
    add("EQUIP.TXT", JoinLines(EquipmentLines));
    // Only days that came with an entry of their own are written, from their present rows and not
    // from the text once read. Generated days are left out, so the next load derives them again
    // from the master schedule.
    for (const TDateEntry &date : DateList)
        if (date.StoredText)
            add("SP" + date.Key + ".TXT", WriteSpecialDay(date.Day));
    return WriteArchive(entries);
}

std::vector<std::string> TSche2Data::GroupNames() const {
    std::vector<std::string> names;
    for (const std::string &line : ExtendedGroups ? GroupLines : PlainGroupLines)
        names.push_back(SplitAtChar(line, '\t')[0]);
    return names;
}

std::vector<std::string> TSche2Data::GroupDisplayNames() const {
    std::vector<std::string> names;
    // The display name is field 9 of an extended line and field 2 of a plain one. A missing field
    // gives an empty name, so the list stays as long as GroupNames.
    for (const std::string &line : ExtendedGroups ? GroupLines : PlainGroupLines)
        names.push_back(Field(SplitAtChar(line, '\t'), ExtendedGroups ? 9 : 2));
    return names;
}

TKGroupArray TSche2Data::GroupArray() const {
    TKGroupArray array;
    if (ExtendedGroups) {
        // The array only borrows the objects; GroupObjects keeps them, and a new load or Clear
        // ends their life.
        for (const auto &group : GroupObjects)
            array.push_back({group.get()});
    } else {
        // Plain groups have no objects, but the array still gets one default element per group
        // line.
        array.resize(PlainGroupLines.size());
    }
    return array;
}

TDaySchedule TSche2Data::GenerateDay(double date) const {
    return Master.DayPatterns(Calendar.DayType(date), date);
}

TDaySchedule TSche2Data::GetDaySchedule(double date) const {
    std::string key = DateKey(date);
    const TDateEntry *stored = nullptr;
    for (const TDateEntry &entry : DateList)
        if (entry.Key == key)
            stored = &entry;
    // Outside the window the day is generated at each call; inside it the rows made at load time
    // are used, whether read or generated.
    if (!stored)
        return GenerateDay(date);
    if (ExtendedGroups)
        return stored->Day;
    TDaySchedule day;
    for (const std::string &line : PlainGroupLines) {
        std::string name = FirstDelimitedToken(line, '|');
        const TDayRow *row = FindRow(stored->Day, name);
        // Each plain group line gives a row, in the order of the lines; a group the day does not
        // know gets a row without items.
        day.push_back({name, row ? row->Items : std::nullopt});
    }
    return day;
}

void TSche2Data::GetGroupCommandInfo(const std::string &name, std::string &title, std::string &points) const {
    title.clear();
    points.clear();
    bool found = false;
    for (const std::string &line : GroupPointLines) {
        std::vector<std::string> fields = SplitAtChar(line, '\t');
        if (fields[0] != name)
            continue;
        found = true;
        if (fields.size() < 2)
            continue;
        // Of several lines for the same group, the last one with points replaces the earlier ones.
        // Fields "FAN1", "P1", "P2" give "P1;P2".
        points.clear();
        for (std::size_t f = 1; f < fields.size(); ++f)
            points += (f > 1 ? ";" : "") + fields[f];
    }
    // A group without a point line leaves both results empty, even if it is among the plain
    // groups.
    if (!found)
        return;
    // The first plain line of that name adds its second field, as in "FAN1:Ventilation"; without
    // such a line the title stays "FAN1:".
    title = name + ":";
    for (const std::string &line : PlainGroupLines) {
        std::vector<std::string> fields = SplitAtChar(line, '\t');
        if (fields.size() >= 2 && fields[0] == name) {
            title += fields[1];
            break;
        }
    }
}

} // namespace scheduler
