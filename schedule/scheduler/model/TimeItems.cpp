// Time items and the day and master schedule texts: lines of "|" fields ended by CR LF.
#include "schedule/scheduler/model/TimeItems.h"

#include "schedule/scheduler/model/SchedulerText.h"

#include <algorithm>
#include <cstdio>

namespace scheduler {

// Converts time items, day schedules and master schedules to text and back. Each line begins with
// a field whose first letter says what it is: G opens or selects a group, P a period, W a day-type
// row, T adds one item. The readers keep a pointer to the list selected last, and a T line that
// comes while none is selected is dropped, so the order of lines carries meaning. Both writers
// hand their items to WriteTimeItem and both readers to ParseTimeItem, which keeps the T line the
// same in the two texts.
const char *const DayTypeNames[8] = {"日曜日", "月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日", "祝日"};

namespace {

constexpr int SpecialDayRows = 16;
constexpr long long MaxFieldValue = 1000000;

// Hours (the leading number), and minutes after the first non-digit.
int ReadTimeField(const std::string &field) {
    std::size_t pos = 0;
    while (pos < field.size() && field[pos] == ' ')
        ++pos;
    // The hours' sign belongs to them: "-06:-53", as a negative time is written, is -6 h - 53 min.
    if (pos < field.size() && (field[pos] == '-' || field[pos] == '+'))
        ++pos;
    // Stops at the separator, whatever character it is: "07:30" stops at index 2 and gives 7 * 60
    // + 30 = 450.
    std::size_t digits = pos;
    while (digits < field.size() && field[digits] >= '0' && field[digits] <= '9')
        ++digits;
    // A damaged field may hold any number: hours and minutes are bounded so that the sum fits.
    auto bounded = [](long long n) { return std::clamp<long long>(n, -MaxFieldValue, MaxFieldValue); };
    long long minutes = bounded(LeadingInteger(field)) * 60;
    // A field of hours alone, "7", skips this and gives 420. With "7:" the start passed to substr
    // equals the size, which is allowed and yields an empty string.
    if (digits < field.size())
        minutes += bounded(LeadingInteger(field.substr(digits + 1)));
    // The largest sum is 1000000 * 60 + 1000000 = 61000000 in either direction, so the cast to int
    // loses nothing.
    return static_cast<int>(minutes);
}

// "0".."7" rows 0..7, "A".."P" rows 8..23; -1 for another code.
int RowOfCode(char code) {
    if (code >= '0' && code <= '7')
        return code - '0';
    if (code >= 'A' && code <= 'P')
        return code - 'A' + 8;
    return -1;
}

// Inverse of RowOfCode for rows 0 to 23: row 8 gives 65, 'A', and row 23 gives 80, 'P'. The caller
// keeps the row below 24.
char CodeOfRow(int row) {
    return row < 8 ? static_cast<char>('0' + row) : static_cast<char>(row + 57);
}

} // namespace

TDaySchedule EmptyDayTypeRows(const std::vector<std::string> &specialDayNames) {
    TDaySchedule rows;
    for (const char *name : DayTypeNames)
        rows.push_back({name, std::nullopt});
    // Special day i lands in row 8 + i, the row its W code addresses. With fewer than 16 names the
    // result stops at eight rows; names after the sixteenth are ignored.
    if (specialDayNames.size() >= SpecialDayRows)
        for (int i = 0; i < SpecialDayRows; ++i)
            rows.push_back({specialDayNames[i], std::nullopt});
    return rows;
}

std::string MinuteText(int minutes) {
    char text[16];
    // The precision pads the digits without counting a sign, so -413 becomes "-06:-53", the form
    // ReadTimeField adds up again. 1440 gives "24:00".
    std::snprintf(text, sizeof text, "%.02d:%.02d", minutes / 60, minutes % 60);
    return text;
}

std::string TimeItemText(const TTimeItem1 &item) {
    std::string text = MinuteText(item.StartMinute);
    if (item.Kind == tkSpan)
        text += " - " + MinuteText(item.EndMinute);
    else if (item.Kind == tkCommand)
        text += " " + item.CommandText;
    return text;
}

void WriteTimeItem(const TTimeItem1 &item, std::string &out) {
    out += "T|" + std::to_string(item.Kind);
    // The command shares the field of the kind, "5;cmd", so the start time is the second field
    // after "T|" for each kind.
    if (item.Kind == tkCommand)
        out += ";" + item.CommandText;
    out += "|" + MinuteText(item.StartMinute);
    if (item.Kind == tkSpan)
        out += "|" + MinuteText(item.EndMinute);
    out += "\r\n";
}

// Takes its own copy because NextField cuts the fields off the front. Fields that are not there
// leave the defaults of TTimeItem1.
TTimeItem1 ParseTimeItem(std::string rest) {
    TTimeItem1 item;
    std::string field;
    if (NextField(rest, field)) {
        item.Kind = static_cast<int>(LeadingInteger(field));
        // The command begins at index 2, behind the one-digit kind and the ";". "5" and "5;" both
        // give an empty command.
        if (item.Kind == tkCommand)
            item.CommandText = field.size() > 2 ? field.substr(2) : std::string();
    }
    if (NextField(rest, field))
        item.StartMinute = ReadTimeField(field);
    if (NextField(rest, field))
        item.EndMinute = ReadTimeField(field);
    return item;
}

std::string WriteSpecialDay(const TDaySchedule &day) {
    std::string out;
    for (const TDayRow &row : day) {
        // A row with an empty list is left out just like a row without one, so after reading back
        // both have no list.
        if (!row.Items || row.Items->empty())
            continue;
        out += "G|" + row.Name + "\r\n";
        for (const TTimeItem1 &item : *row.Items)
            WriteTimeItem(item, out);
    }
    return out;
}

TDaySchedule ReadSpecialDay(const std::vector<std::string> &names, const std::string &text) {
    TDaySchedule day;
    for (const std::string &name : names)
        day.push_back({name, std::nullopt});
    TScheList *current = nullptr;
    TLineReader reader(text);
    std::string line, first;
    while (reader.ReadLine(line)) {
        std::string rest = line;
        NextField(rest, first);
        if (first.empty())
            continue;
        if (first[0] == 'G') {
            std::string name;
            NextField(rest, name);
            name = StripQuote(name);
            // Cleared before the search, so that the T lines below an unknown name are dropped and
            // do not run into the previous row.
            current = nullptr;
            for (TDayRow &row : day)
                if (SameText(row.Name, name)) {
                    // Replaces a list already there: a second G line of the same name starts that
                    // row afresh. A G line without T lines leaves an empty list, not an absent
                    // one.
                    row.Items.emplace();
                    // The pointer stays good because no row is added to day once the names are in.
                    current = &*row.Items;
                    break;
                }
        } else if (first[0] == 'T' && current) {
            current->push_back(ParseTimeItem(rest));
        }
    }
    return day;
}

std::string WriteWeeklySchedule(const TMasterSchedule &master) {
    std::string out;
    for (const TMasterGroup &group : master) {
        out += "G|" + group.Name + "\r\n";
        for (int n = 0; n < 3; ++n) {
            const TPeriodEntry &period = group.Periods[n];
            out += "P" + std::to_string(n) + "|" + period.Header + "\r\n";
            // Codes exist for 24 rows only, '0' to '7' and 'A' to 'P'.
            for (std::size_t r = 0; r < period.Rows.size() && r < 24; ++r) {
                // An absent list writes nothing, but an empty one still gets its W line, so the
                // reader can tell the two apart.
                if (!period.Rows[r].Items)
                    continue;
                out += std::string("W") + CodeOfRow(static_cast<int>(r)) + "\r\n";
                for (const TTimeItem1 &item : *period.Rows[r].Items)
                    WriteTimeItem(item, out);
            }
        }
    }
    return out;
}

TMasterSchedule ReadWeeklySchedule(const std::string &text, const std::vector<std::string> &specialDayNames) {
    TMasterSchedule master;
    TPeriodEntry *period = nullptr;
    TScheList *current = nullptr;
    TLineReader reader(text);
    std::string line, first;
    while (reader.ReadLine(line)) {
        std::string rest = line;
        NextField(rest, first);
        if (first.empty())
            continue;
        if (first[0] == 'G') {
            // Checked before the group is built: with fewer names its rows would end at 7 and the
            // codes 'A' to 'P' would find no place.
            if (specialDayNames.size() < SpecialDayRows)
                throw EScheduleTextError("the master schedule needs the names of 16 special days, the settings give " +
                                         std::to_string(specialDayNames.size()));
            std::string name;
            NextField(rest, name);
            TMasterGroup group;
            group.Name = name;
            for (TPeriodEntry &entry : group.Periods)
                entry.Rows = EmptyDayTypeRows(specialDayNames);
            master.push_back(std::move(group));
            // Both pointers lead into master, whose groups may move when push_back grows it; they
            // also must not carry over to the new group.
            period = nullptr;
            current = nullptr;
        } else if (first.size() == 2 && first[0] == 'P' && first[1] >= '0' && first[1] <= '2' && !master.empty()) {
            period = &master.back().Periods[first[1] - '0'];
            current = nullptr;
            // The header of the standard period stays empty even if its line has one. For the
            // others rest is the whole remainder, bars included.
            if (first[1] != '0')
                period->Header = rest;
        } else if (first.size() == 2 && first[0] == 'W' && period) {
            current = nullptr;
            int row = RowOfCode(first[1]);
            if (row >= 0 && row < static_cast<int>(period->Rows.size())) {
                // A repeated W line goes on filling the same list, unlike a repeated G line in
                // ReadSpecialDay.
                if (!period->Rows[row].Items)
                    period->Rows[row].Items.emplace();
                current = &*period->Rows[row].Items;
            }
        } else if (first[0] == 'T' && current) {
            current->push_back(ParseTimeItem(rest));
        }
    }
    return master;
}

// The first match wins. The pointer leads into rows and is good only while that vector lives and
// is not changed.
const TDayRow *FindRow(const TDaySchedule &rows, const std::string &name) {
    for (const TDayRow &row : rows)
        if (SameText(row.Name, name))
            return &row;
    return nullptr;
}

} // namespace scheduler
