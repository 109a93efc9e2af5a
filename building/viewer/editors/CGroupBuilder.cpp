/*
 * Edits the control groups and their member points on a private working copy, which replaces the
 * caller's groups only when the form ends with OK. Selecting a group fills the member list, and
 * the candidate list then hides the points already shown there. Rows are tied to data by position:
 * group rows follow the order of the working copy, member rows carry an index into the group's
 * members, and candidate rows an index into the point list. Each change is therefore made to the
 * data first, then the member list is rebuilt, then the candidates are filtered.
 */
#include "building/viewer/editors/CGroupBuilder.h"

#include "building/viewer/editors/CGroup1Dialog.h"
#include "building/viewer/editors/CandidateArea.h"
#include "building/viewer/editors/EditorText.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/FormShowModalNested.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TCGroupBuilderDialog::TCGroupBuilderDialog(QWidget *owner) : TForm(owner) {
    SetCaption("制御グループ設定");
    Position = poOwnerFormCenter;
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;

    BoxGroups = new TGroupBox(this, "BoxGroups", "制御グループ");
    auto *groups = new QVBoxLayout(BoxGroups);
    ELCtrlGroup = new TEditorList(BoxGroups, "ELCtrlGroup", false);
    ELCtrlGroup->EnableRowDrag();
    groups->addWidget(ELCtrlGroup);
    auto *groupButtons = new QHBoxLayout;
    btnAddGroup = new TButton(BoxGroups, "btnAddGroup", "追加");
    btnChangeGroup = new TButton(BoxGroups, "btnChangeGroup", "変更");
    btnDeleteGroup = new TButton(BoxGroups, "btnDeleteGroup", "削除");
    for (TButton *b : {btnAddGroup, btnChangeGroup, btnDeleteGroup})
        groupButtons->addWidget(b);
    groupButtons->addStretch(1);
    groups->addLayout(groupButtons);
    top->addWidget(BoxGroups, 3);

    BoxMembers = new TGroupBox(this, "BoxMembers", "グループ内管理点");
    auto *members = new QVBoxLayout(BoxMembers);
    ELPointGroup = new TEditorList(BoxMembers, "ELPointGroup", true);
    members->addWidget(ELPointGroup);
    auto *memberButtons = new QHBoxLayout;
    btnDeletePoint = new TButton(BoxMembers, "btnDeletePoint", "削除");
    btnUp = new TButton(BoxMembers, "btnUp", "▲");
    btnDown = new TButton(BoxMembers, "btnDown", "▼");
    for (TButton *b : {btnDeletePoint, btnUp, btnDown})
        memberButtons->addWidget(b);
    memberButtons->addStretch(1);
    members->addLayout(memberButtons);
    top->addWidget(BoxMembers, 2);
    layout->addLayout(top, 1);

    const TCandidateArea area = AddCandidateArea(*this, *layout, "管理点に登録");
    BoxCandidates = area.Box;
    ELKouho = area.List;
    btnAddPoint = area.Add;
    cbxTypeFilter = area.Filter;
    CheckBox1 = area.Mask;
    Edit1 = area.MaskText;
    btnOK = area.OK;
    btnCancel = area.Cancel;

    ELCtrlGroup->SetColumns({"名称", "略称", "管理番号", "アイコン", "起動待秒", "停止待秒"});
    // Column 2 of this list must stay the point ID: FilterCandidates and DelPointExecute read it
    // from there.
    ELPointGroup->SetColumns({"名称", "略称", "ポイントID"});
    ELKouho->SetColumns({"名称", "略称", "ポイントID", "位置", "種別"});
    SetClientSize(760, 560);

    btnAddGroup->OnClick = [this] { btnAddGroupClick(); };
    btnChangeGroup->OnClick = [this] { btnChangeGroupClick(); };
    btnDeleteGroup->OnClick = [this] { btnDeleteGroupClick(); };
    btnAddPoint->OnClick = [this] { AddSelectedPoints(); };
    btnDeletePoint->OnClick = [this] { DelPointExecute(); };
    btnUp->OnClick = [this] { DoUpExecute(); };
    btnDown->OnClick = [this] { DoDownExecute(); };
    ELCtrlGroup->OnSelectionChanged = [this] { ELCtrlGroupItemSelectionsChanged(); };
    ELCtrlGroup->OnRowDrop = [this](int from, int onto) { MoveGroup(from, onto); };
    ELPointGroup->OnSelectionChanged = [this] { UpdateActions(); };
    ELPointGroup->OnDoubleClick = [this](QTreeWidgetItem *) { DelPointExecute(); };
    ELKouho->OnDoubleClick = [this](QTreeWidgetItem *) { AddSelectedPoints(); };
    cbxTypeFilter->OnChange = [this] { FilterCandidates(); };
    CheckBox1->OnClick = [this] { FilterCandidates(); };
    // Changing the mask text unticks the box, so a new mask takes effect only once the box is
    // ticked again.
    Edit1->OnChange = [this] { CheckBox1->SetChecked(false); };
    // Has to come after all the buttons exist. No group is selected yet, so the change and delete
    // buttons start disabled.
    UpdateActions();
}

// Both the point list and the images are kept by pointer for the handlers, so they must live for
// as long as the form runs. Returns true when the groups were replaced.
bool TCGroupBuilderDialog::Execute(std::vector<std::unique_ptr<TCGroup1>> &groups, TPointList &points,
                                   const TBaImageList *images) {
    FImages = images;
    FPoints = &points;
    FWorking.clear();
    for (const auto &g : groups) {
        auto copy = std::make_unique<TCGroup1>();
        // Deep copies let Cancel drop every edit, including changes to member lists, without
        // touching the caller's objects.
        copy->Assign(*g);
        FWorking.push_back(std::move(copy));
    }
    FillKindFilter(*cbxTypeFilter);
    // Sorting must come before the candidate rows are made, since each row stores its point's
    // index. It works on the caller's own list, so the new order remains after Cancel.
    SortPointList(points);
    FillGroups(-1);
    // Emptied before FilterCandidates runs, or members shown in an earlier run would still hide
    // their points.
    ELPointGroup->clear();
    ELKouho->clear();
    for (size_t i = 0; i < points.size(); ++i) {
        const TPointInfo1 &p = *points[i];
        std::string kind;
        KindName(p.Kind, kind);
        ELKouho->AddRow({p.Name, p.ShortName, p.PointId, p.Place, kind}, int(i));
    }
    FilterCandidates();
    const bool ok = FormShowModalNested(this) == mrOk;
    if (ok) {
        groups.clear();
        // Members missing from this point list stay: another edit may have made them.
        for (const auto &g : FWorking) {
            auto copy = std::make_unique<TCGroup1>();
            copy->Assign(*g);
            groups.push_back(std::move(copy));
        }
    }
    FWorking.clear();
    return ok;
}

std::vector<std::string> TCGroupBuilderDialog::GroupTexts(const TCGroup1 &g) const {
    return {g.Name, g.ShortName, g.GroupId, std::to_string(g.Icon), std::to_string(g.Delay1), std::to_string(g.Delay2)};
}

// Rebuilds the rows in the order of FWorking, which lets SelectedGroup use a row's position as its
// index. A select value outside the rows, such as -1, selects nothing.
void TCGroupBuilderDialog::FillGroups(int select) {
    ELCtrlGroup->clear();
    for (size_t i = 0; i < FWorking.size(); ++i) {
        QTreeWidgetItem *row = ELCtrlGroup->AddRow(GroupTexts(*FWorking[i]), int(i));
        row->setIcon(0, KindIcon(FImages, FWorking[i]->Icon));
    }
    if (select >= 0 && select < ELCtrlGroup->RowCount())
        ELCtrlGroup->SelectOnly(ELCtrlGroup->Row(select));
}

// The pointer is borrowed from FWorking and dies when that group is erased; adding or moving
// groups leaves it valid, since only the owning pointers move.
TCGroup1 *TCGroupBuilderDialog::SelectedGroup() const {
    auto rows = ELCtrlGroup->selectedItems();
    if (rows.isEmpty())
        return nullptr;
    const int index = ELCtrlGroup->indexOfTopLevelItem(rows[0]);
    // The range test covers rows that outlive their data: Execute empties FWorking at its end
    // while the list keeps its rows.
    return index >= 0 && size_t(index) < FWorking.size() ? FWorking[size_t(index)].get() : nullptr;
}

void TCGroupBuilderDialog::ELCtrlGroupItemSelectionsChanged() {
    // With no group selected the member list is left as it is; btnDeleteGroupClick empties it
    // itself.
    if (!SelectedGroup()) {
        UpdateActions();
        return;
    }
    FillMembers();
    FilterCandidates();
}

// Members whose point is not in the list get no row, so a row's position and its member index can
// differ. With members A, X, B and X unknown, the two rows carry 0 and 2. Code that changes
// Members from a row has to use the stored index or the ID, not the row position.
void TCGroupBuilderDialog::FillMembers() {
    ELPointGroup->clear();
    TCGroup1 *g = SelectedGroup();
    if (g && FPoints)
        for (size_t m = 0; m < g->Members.size(); ++m)
            if (const TPointInfo1 *p = FindPointId(*FPoints, g->Members[m]))
                ELPointGroup->AddRow({p->Name, p->ShortName, p->PointId}, int(m));
    UpdateActions();
}

void TCGroupBuilderDialog::FilterCandidates() {
    const int kind = cbxTypeFilter->ItemIndex();
    const bool masked = CheckBox1->Checked() && !Edit1->Text().empty();
    for (int i = 0; i < ELKouho->RowCount(); ++i) {
        QTreeWidgetItem *row = ELKouho->Row(i);
        const TPointInfo1 &p = *(*FPoints)[size_t(TEditorList::Record(row))];
        // Filter entry 0 lets every kind through, and entry n keeps kind value n - 1: entry 3
        // shows points whose kind is 2.
        bool hide = kind > 0 && int(p.Kind) != kind - 1;
        // Membership is read from the rows on screen, not from the group, so FillMembers has to
        // run before this method.
        for (int m = 0; !hide && m < ELPointGroup->RowCount(); ++m)
            hide = SameId(p.PointId, TEditorList::Text(ELPointGroup->Row(m), 2));
        if (!hide && masked)
            hide = !IdMatchesMask(p.PointId, Edit1->Text());
        row->setHidden(hide);
    }
    UpdateActions();
}

void TCGroupBuilderDialog::btnAddGroupClick() {
    TCGroup1Dialog dialog(this);
    std::unique_ptr<TCGroup1> created;
    if (!dialog.Execute(FImages, nullptr, *FPoints, FWorking, created) || !created)
        return;
    // The new group is appended, so its index is the new size minus 1, which is the row to select.
    FWorking.push_back(std::move(created));
    FillGroups(int(FWorking.size()) - 1);
}

void TCGroupBuilderDialog::btnChangeGroupClick() {
    TCGroup1 *g = SelectedGroup();
    if (!g)
        return;
    TCGroup1Dialog dialog(this);
    std::unique_ptr<TCGroup1> created;
    if (!dialog.Execute(FImages, g, *FPoints, FWorking, created))
        return;
    // Only this row is refreshed. Rebuilding the list would drop the selection, and the members
    // have not changed.
    QTreeWidgetItem *row = ELCtrlGroup->selectedItems().value(0);
    ELCtrlGroup->SetRowTexts(row, GroupTexts(*g));
    row->setIcon(0, KindIcon(FImages, g->Icon));
}

void TCGroupBuilderDialog::btnDeleteGroupClick() {
    auto rows = ELCtrlGroup->selectedItems();
    if (rows.isEmpty())
        return;
    const int index = ELCtrlGroup->indexOfTopLevelItem(rows[0]);
    // Erasing destroys the group, so the rows are rebuilt at once to match the shifted indexes.
    // Clearing the members and filtering again brings its points back among the candidates.
    FWorking.erase(FWorking.begin() + index);
    FillGroups(-1);
    ELPointGroup->clear();
    FilterCandidates();
}

// Taking the group out first shifts later ones down by one. In A B C D, dropping A (0) on D (3)
// inserts at 2 and gives B C A D; dropping D on B inserts at 1 and gives A D B C. A drop on the
// very next row changes nothing.
void TCGroupBuilderDialog::MoveGroup(int from, int onto) {
    const int count = int(FWorking.size());
    if (from < 0 || onto < 0 || from >= count || onto >= count || from == onto)
        return;
    auto group = std::move(FWorking[size_t(from)]);
    FWorking.erase(FWorking.begin() + from);
    // Just before the group it was dropped on.
    const int at = from < onto ? onto - 1 : onto;
    FWorking.insert(FWorking.begin() + at, std::move(group));
    FillGroups(at);
}

void TCGroupBuilderDialog::AddSelectedPoints() {
    TCGroup1 *g = SelectedGroup();
    auto chosen = ELKouho->SelectedRows();
    if (!g || chosen.empty())
        return;
    // The stored record, not the row position, finds the point. Points go to the end of the
    // members in the order SelectedRows gives them.
    for (QTreeWidgetItem *row : chosen)
        g->Members.push_back((*FPoints)[size_t(TEditorList::Record(row))]->PointId);
    FillMembers();
    FilterCandidates();
}

bool TCGroupBuilderDialog::DelPointUpdate() const {
    return !ELPointGroup->SelectedRows().empty();
}

void TCGroupBuilderDialog::DelPointExecute() {
    TCGroup1 *g = SelectedGroup();
    if (!g || !DelPointUpdate())
        return;
    // Rows are not rebuilt until the loop ends, so they stay valid while members are erased.
    for (int i = ELPointGroup->RowCount(); i-- > 0;) {
        QTreeWidgetItem *row = ELPointGroup->Row(i);
        if (!row->isSelected())
            continue;
        const std::string id = TEditorList::Text(row, 2);
        for (auto m = g->Members.begin(); m != g->Members.end(); ++m)
            if (SameId(*m, id)) {
                // Erasing invalidates the iterator, so the loop must stop here. One selected row
                // thus removes one entry, and members without a row are kept.
                g->Members.erase(m);
                break;
            }
    }
    FillMembers();
    FilterCandidates();
}

// Fills two parallel lists, one entry per row: the index into the group's members and whether the
// row is selected.
void TCGroupBuilderDialog::MemberRows(std::vector<size_t> &members, std::vector<bool> &selected) const {
    members.clear();
    selected.clear();
    for (int i = 0; i < ELPointGroup->RowCount(); ++i) {
        members.push_back(size_t(TEditorList::Record(ELPointGroup->Row(i))));
        selected.push_back(ELPointGroup->Row(i)->isSelected());
    }
}

void TCGroupBuilderDialog::ApplyMemberSelection(const std::vector<bool> &selected) {
    for (size_t i = 0; i < selected.size() && int(i) < ELPointGroup->RowCount(); ++i)
        ELPointGroup->Row(int(i))->setSelected(selected[i]);
}

// A selected first row blocks the whole move, so MoveMembers never has to exchange with a row
// above the top. DoDownUpdate does the same for the last row.
bool TCGroupBuilderDialog::DoUpUpdate() const {
    const int n = ELPointGroup->RowCount();
    return n >= 2 && DelPointUpdate() && !ELPointGroup->Row(0)->isSelected();
}

bool TCGroupBuilderDialog::DoDownUpdate() const {
    const int n = ELPointGroup->RowCount();
    return n >= 2 && DelPointUpdate() && !ELPointGroup->Row(n - 1)->isSelected();
}

// Moves every selected row by one place and keeps a selected block together. With A B C D and B, C
// selected, up swaps B with A, then C with A, giving B C A D. Going up must scan from the top and
// going down from the bottom; the other way round, a moved member would be met again and carried
// further.
void TCGroupBuilderDialog::MoveMembers(bool up) {
    TCGroup1 *g = SelectedGroup();
    if (!g || !(up ? DoUpUpdate() : DoDownUpdate()))
        return;
    std::vector<size_t> members;
    std::vector<bool> selected;
    MemberRows(members, selected);
    const int n = int(members.size());
    // Rows keep the member places they show; the members move between them.
    auto exchange = [&](int a, int b) {
        // Swapping through the stored indexes leaves members without a row in place: with A, X, B
        // and X not shown, moving B up gives B, X, A.
        std::swap(g->Members[members[size_t(a)]], g->Members[members[size_t(b)]]);
        // Elements of vector<bool> are proxy objects, which its own static swap accepts. Swapping
        // the flags makes the selection travel with the members.
        std::vector<bool>::swap(selected[size_t(a)], selected[size_t(b)]);
    };
    if (up) {
        for (int k = 1; k < n; ++k)
            if (selected[size_t(k)])
                exchange(k, k - 1);
    } else {
        for (int k = n - 2; k >= 0; --k)
            if (selected[size_t(k)])
                exchange(k, k + 1);
    }
    FillMembers();
    // FillMembers has just recreated the rows without a selection, so it is restored here. The
    // buttons were updated before that and need a second update, or they would stay disabled.
    ApplyMemberSelection(selected);
    UpdateActions();
}

void TCGroupBuilderDialog::DoUpExecute() {
    MoveMembers(true);
}

void TCGroupBuilderDialog::DoDownExecute() {
    MoveMembers(false);
}

// Applies the same tests the actions make on entry, so button state and behaviour agree. The
// add-point button is not handled here; AddSelectedPoints simply returns when no group or
// candidate is selected.
void TCGroupBuilderDialog::UpdateActions() {
    const bool group = SelectedGroup() != nullptr;
    btnChangeGroup->setEnabled(group);
    btnDeleteGroup->setEnabled(group);
    btnDeletePoint->setEnabled(DelPointUpdate());
    btnUp->setEnabled(DoUpUpdate());
    btnDown->setEnabled(DoDownUpdate());
}
