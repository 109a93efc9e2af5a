// The working copies of the group assignment forms. TAssignTable: the schedule's equipment with
// the group each belongs to (equipment mode), edited as a table or by moving equipment between
// a group and the unassigned candidates. TGroupTable: the schedule groups themselves (code,
// name, remark) with the building-automation control groups of each (control-group mode).
#pragma once

#include <string>
#include <vector>

namespace scheduler {

struct TAssignRow {
    std::string Name, Remark, Group, Display;
};

class TAssignTable {
public:
    std::vector<TAssignRow> Rows;
    std::vector<std::string> Codes; // sorted, the drop-down list without its empty entry

    // EQUIP.TXT and GROUPEX.TXT lines (TAB fields).
    void LoadAssignment(const std::vector<std::string> &equipmentLines, const std::vector<std::string> &groupLines);
    std::string DisplayName(const std::string &code) const;
    // Row indexes of a group's equipment (an empty code: the candidates), sorted by name.
    std::vector<int> RowsOf(const std::string &code) const;
    // Rows whose name is among names get the group code (empty: released).
    void SetGroup(const std::vector<std::string> &names, const std::string &code);
    // Tags 1 name, 2 remark, 3 group code, 4 display name; rows without a key go last.
    void Sort(int tag);
    // Each "E" line of a row's name (without regard to case) gets the row's group code.
    void StoreAssignment(std::vector<std::string> &equipmentLines) const;

private:
    std::vector<std::pair<std::string, std::string>> FGroups; // code, display name
};

struct TGroupRow {
    std::string Code, Name, Remark, ControlGroups; // control groups joined by ","
};

class TGroupTable {
public:
    std::vector<TGroupRow> Rows;

    // rows: the grid's data rows (the group limit, or 1000), more when the lines hold more groups.
    void LoadGroups(const std::vector<std::string> &groupLines, const std::vector<std::string> &pointLines, int rows);
    enum TCheck { gcOk, gcDuplicate, gcEmpty };
    // gcDuplicate gives the row of the code's second appearance.
    TCheck Check(int &row) const;
    void SaveGroups(std::vector<std::string> &groupLines, std::vector<std::string> &pointLines) const;
};

} // namespace scheduler
