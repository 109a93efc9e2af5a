// The group assignment pages of the hosting form. TFormAssign (equipment mode) assigns the
// schedule's equipment to groups, by moving it between a group's list and the unassigned
// candidates or by editing the group of each piece in a table; TFormAssignP (control-group
// mode) edits the schedule groups and the building-automation control groups of each, chosen
// in the library's control-group dialog.
#pragma once

#include "platform/ui/Form.h"
#include "schedule/scheduler/model/AssignTables.h"

class QStackedWidget;
class QTableWidget;
class QTreeWidget;
class TButton;

class TFormAssign : public TForm {
    Q_OBJECT
public:
    explicit TFormAssign(QWidget *owner = nullptr);

    scheduler::TAssignTable Table;
    QTreeWidget *ELGroupView, *ELEquipView, *ELAssignView;
    QTableWidget *MOAssignGrid;
    QStackedWidget *Views;

    void LoadAssignment(const std::vector<std::string> &equipmentLines, const std::vector<std::string> &groupLines);
    void StoreAssignment(std::vector<std::string> &equipmentLines);
    // The selected group's code, empty when none is selected.
    std::string SelectedGroup() const;
    void SelectGroup(int index);
    // 登録 and 解除 of the selected list items.
    void AssignSelected();
    void ReleaseSelected();
    void SortTable(int tag);
    void ShowTable(bool table);

private:
    void FillLists();
    void FillGrid();
    void ReadGrid();
};

class TFormAssignP : public TForm {
    Q_OBJECT
public:
    explicit TFormAssignP(QWidget *owner = nullptr);

    scheduler::TGroupTable Table;
    QTableWidget *MOStringGrid1;
    // Data rows offered, set by the host before loading.
    int RowCount = 1000;

    void LoadGroups(const std::vector<std::string> &groupLines, const std::vector<std::string> &pointLines);
    // Checks and asks; false (nothing rewritten) on a duplicate code, no group or Cancel.
    bool SaveGroups(std::vector<std::string> &groupLines, std::vector<std::string> &pointLines);
    // The control-group dialog for a row (column 4's button).
    void ChooseControlGroups(int row);

private:
    void ReadGrid();
    // The grid row shown at place shown (rows may have been moved).
    int GridRow(int shown) const;
};
