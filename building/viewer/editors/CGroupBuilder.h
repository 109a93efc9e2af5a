// TCGroupBuilderDialog: the editor of the whole list of control groups. It works on copies of
// the groups; OK replaces the model's list, keeping only members that are still points.
#pragma once

#include "building/viewer/editors/EditorList.h"
#include "building/viewer/model/UnitMas.h"
#include "platform/ui/Form.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;

class TCGroupBuilderDialog : public TForm {
    Q_OBJECT
public:
    explicit TCGroupBuilderDialog(QWidget *owner = nullptr);

    // The points list is sorted by ID on the way.
    bool Execute(std::vector<std::unique_ptr<TCGroup1>> &groups, TPointList &points, const TBaImageList *images);

    void btnAddGroupClick();
    void btnChangeGroupClick();
    void btnDeleteGroupClick();
    void ELCtrlGroupItemSelectionsChanged();
    void MoveGroup(int from, int onto);
    void AddSelectedPoints();
    void DelPointExecute();
    bool DelPointUpdate() const;
    void DoUpExecute();
    bool DoUpUpdate() const;
    void DoDownExecute();
    bool DoDownUpdate() const;
    void FilterCandidates();
    const std::vector<std::unique_ptr<TCGroup1>> &Working() const { return FWorking; }

    TGroupBox *BoxGroups, *BoxMembers, *BoxCandidates;
    TEditorList *ELCtrlGroup, *ELPointGroup, *ELKouho;
    TButton *btnAddGroup, *btnChangeGroup, *btnDeleteGroup, *btnDeletePoint, *btnUp, *btnDown, *btnAddPoint, *btnOK,
        *btnCancel;
    TComboBox *cbxTypeFilter;
    TCheckBox *CheckBox1;
    TEdit *Edit1;

private:
    TCGroup1 *SelectedGroup() const;
    std::vector<std::string> GroupTexts(const TCGroup1 &g) const;
    void FillGroups(int select);
    void FillMembers();
    // The member view's rows with the index of the member each shows and whether it is selected.
    void MemberRows(std::vector<size_t> &members, std::vector<bool> &selected) const;
    void ApplyMemberSelection(const std::vector<bool> &selected);
    void MoveMembers(bool up);
    void UpdateActions();

    std::vector<std::unique_ptr<TCGroup1>> FWorking;
    TPointList *FPoints = nullptr;
    const TBaImageList *FImages = nullptr;
};
