// Loading, editing, sorting and storing the assignment tables.
#include "schedule/scheduler/model/AssignTables.h"

#include "schedule/scheduler/model/SchedulerText.h"

#include <algorithm>
#include <map>

namespace scheduler {

namespace {

// Turns TAB-separated schedule lines into editable rows and writes the edits back. The assignment
// table loads the groups before the equipment, because each row looks up its display name in them;
// edits then touch only the rows until StoreAssignment patches the group field of the matching
// lines. The group table works the other way: SaveGroups rebuilds both lists from the rows, so
// what is not in a row is gone. Check reports repeated codes, which SaveGroups would write as they
// stand.
std::string Field(const std::vector<std::string> &fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string();
}

// Empty keys last; a key starting with "|" (no group) after those with one.
bool KeyBefore(const std::string &a, const std::string &b) {
    // True only when b is the empty one. Two empty keys give false both ways, as the sort's strict
    // ordering needs.
    if (a.empty() || b.empty())
        return a.size() > b.size();
    bool noGroupA = a[0] == '|', noGroupB = b[0] == '|';
    // Two keys without a group count as equal, so the stable sort leaves those rows in the order
    // they had: "G1|B" comes before "|A", but "|B" and "|A" keep their places.
    if (noGroupA || noGroupB)
        return !noGroupA && noGroupB;
    return a < b;
}

// Returns at least one field even for an empty line, so callers read f[0] without a check. A
// trailing TAB gives a last empty field.
std::vector<std::string> SplitTabs(const std::string &line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

} // namespace

void TAssignTable::LoadAssignment(const std::vector<std::string> &equipmentLines,
                                  const std::vector<std::string> &groupLines) {
    Rows.clear();
    Codes.clear();
    FGroups.clear();
    for (const std::string &line : groupLines) {
        std::vector<std::string> f = SplitTabs(line);
        // The first line that is too short or has no code ends the list; lines after it are not
        // read.
        if (f.size() < 3 || f[0].empty())
            break;
        Codes.push_back(f[0]);
        // The display name is the ninth field and stays empty on shorter lines.
        FGroups.push_back({f[0], Field(f, 8)});
    }
    std::sort(Codes.begin(), Codes.end());
    for (const std::string &line : equipmentLines) {
        std::vector<std::string> f = SplitTabs(line);
        if (f[0] != "E")
            continue;
        // Without the leading mark the fields are name, remark and group: "E", "P1", "pump", "G1"
        // becomes P1, pump, G1.
        f.erase(f.begin());
        if (f.size() < 3)
            break;
        Rows.push_back({f[0], f[1], f[2], DisplayName(f[2])});
    }
}

// An unknown or empty code gives an empty name, and with a repeated code the first group wins.
std::string TAssignTable::DisplayName(const std::string &code) const {
    for (const auto &[group, display] : FGroups)
        if (group == code)
            return display;
    return {};
}

// The indexes point into Rows as it stands, so they are stale after Sort or another load. Rows
// without a name are left out.
std::vector<int> TAssignTable::RowsOf(const std::string &code) const {
    std::vector<int> rows;
    for (int i = 0; i < static_cast<int>(Rows.size()); ++i)
        if (Rows[i].Group == code && !Rows[i].Name.empty())
            rows.push_back(i);
    std::stable_sort(rows.begin(), rows.end(), [this](int a, int b) { return Rows[a].Name < Rows[b].Name; });
    return rows;
}

// Names are compared exactly here, and each row bearing a given name changes, duplicates included.
void TAssignTable::SetGroup(const std::vector<std::string> &names, const std::string &code) {
    for (TAssignRow &row : Rows)
        if (std::find(names.begin(), names.end(), row.Name) != names.end()) {
            row.Group = code;
            row.Display = DisplayName(code);
        }
}

void TAssignTable::Sort(int tag) {
    // Tags 3 and 4 add the name as a second sort level. The "|" between them also lets KeyBefore
    // recognise a row without a group, whose key then starts with it.
    auto key = [tag](const TAssignRow &r) {
        switch (tag) {
        case 1:
            return r.Name;
        case 2:
            return r.Remark;
        case 3:
            return r.Group + "|" + r.Name;
        default:
            return r.Display + "|" + r.Name;
        }
    };
    std::stable_sort(Rows.begin(), Rows.end(),
                     [&](const TAssignRow &a, const TAssignRow &b) { return KeyBefore(key(a), key(b)); });
}

void TAssignTable::StoreAssignment(std::vector<std::string> &equipmentLines) const {
    std::map<std::string, std::string> groupOf;
    // Names that differ only in case share one entry, and the last such row decides the group.
    for (const TAssignRow &row : Rows)
        groupOf[UpperAscii(row.Name)] = row.Group;
    for (std::string &line : equipmentLines) {
        std::vector<std::string> f = SplitTabs(line);
        if (f[0] != "E" || f.size() < 2)
            continue;
        auto it = groupOf.find(UpperAscii(f[1]));
        // A line whose equipment has no row stays exactly as it was.
        if (it == groupOf.end())
            continue;
        // A short line is padded so the group has its place: "E", "P1" with group G1 becomes "E",
        // "P1", "", "G1". Fields after the fourth are kept.
        f.resize(std::max<std::size_t>(f.size(), 4));
        f[3] = it->second;
        std::string rebuilt = "E";
        for (std::size_t i = 1; i < f.size(); ++i) {
            rebuilt += '\t';
            rebuilt += f[i];
        }
        line = std::move(rebuilt);
    }
}

void TGroupTable::LoadGroups(const std::vector<std::string> &groupLines, const std::vector<std::string> &pointLines,
                             int rows) {
    // Groups the schedule already has past the limit stay in the table: saving rewrites both
    // lists from it, so a group left out would be deleted with its control groups.
    Rows.assign(std::max(static_cast<std::size_t>(std::max(rows, 0)), groupLines.size()), {});
    std::vector<std::vector<std::string>> points;
    for (const std::string &line : pointLines)
        points.push_back(SplitTabs(line));
    // Each point line is given out once, so a second group with the same code takes the next line
    // of that code, not the first again.
    std::vector<bool> used(points.size(), false);
    for (std::size_t i = 0; i < groupLines.size(); ++i) {
        std::vector<std::string> f = SplitTabs(groupLines[i]);
        TGroupRow &row = Rows[i];
        row.Code = Field(f, 0);
        row.Name = Field(f, 1);
        row.Remark = Field(f, 2);
        if (row.Code.empty())
            continue;
        for (std::size_t p = 0; p < points.size(); ++p)
            if (!used[p] && points[p][0] == row.Code) {
                used[p] = true;
                // Field 0 is the code, so the joining starts at 1: "G1", "CG1", "CG2" gives
                // "CG1,CG2".
                for (std::size_t k = 1; k < points[p].size(); ++k)
                    row.ControlGroups += (k > 1 ? "," : "") + points[p][k];
                break;
            }
    }
}

TGroupTable::TCheck TGroupTable::Check(int &row) const {
    std::map<std::string, int> seen;
    bool any = false;
    for (int i = 0; i < static_cast<int>(Rows.size()); ++i) {
        std::string code = TrimText(Rows[i].Code);
        if (code.empty())
            continue;
        any = true;
        // The insertion fails when the trimmed code is already there. For codes G1, empty, G1 the
        // row given is 2, counted from 0; in the other results row is left alone.
        if (!seen.emplace(code, i).second) {
            row = i;
            return gcDuplicate;
        }
    }
    return any ? gcOk : gcEmpty;
}

void TGroupTable::SaveGroups(std::vector<std::string> &groupLines, std::vector<std::string> &pointLines) const {
    groupLines.clear();
    pointLines.clear();
    for (const TGroupRow &row : Rows) {
        std::string code = TrimText(row.Code);
        // The empty rows that pad the grid end here, and so does a row that has a name or remark
        // but no code.
        if (code.empty())
            continue;
        groupLines.push_back(code + "\t" + row.Name + "\t" + row.Remark);
        if (row.ControlGroups.empty())
            continue;
        std::string line = code;
        std::size_t start = 0;
        for (;;) {
            std::size_t comma = row.ControlGroups.find(',', start);
            std::string entry = TrimText(
                row.ControlGroups.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            // Empty entries are dropped: "CG1,,CG2" is written as two fields, not three.
            if (!entry.empty())
                line += "\t" + entry;
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        pointLines.push_back(line);
    }
}

} // namespace scheduler
