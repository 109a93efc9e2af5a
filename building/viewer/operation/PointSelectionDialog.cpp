/*
 * Lets the operator put together a list of point and group IDs by moving rows between a chosen
 * list and a candidate list. Execute fills both lists and a lookup from lower-case ID to object,
 * then runs the dialog modally. Every move ends in ApplyFilter, which hides the candidates already
 * chosen and then refreshes the buttons. Rows carry plain pointers into the caller's points and
 * groups, so those must outlive the dialog run. OK goes through a check that refuses IDs without
 * an object, and the text handed back is read from the rows of the chosen list.
 */
#include "building/viewer/operation/PointSelectionDialog.h"

#include "building/viewer/operation/IdList.h"
#include "building/viewer/operation/IdMask.h"
#include "shared/services/widgets/FormShowModalNested.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

// Both roles sit on column 0 and hold a pointer as an integer. A row has a point, a group, or
// neither; neither marks an ID that the lookup did not find.
constexpr int PointRole = Qt::UserRole, GroupRole = Qt::UserRole + 1;
const char AllKinds[] = "全種別", GroupKind[] = "制御グループ";

// Folds ASCII letters alone, so the bytes of multi-byte UTF-8 characters pass unchanged. Keys and
// searches must both go through here, or IDs that differ in case stop matching.
std::string Lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return s;
}

std::string KindText(int kind) {
    std::string text;
    KindName(kind, text);
    return text;
}

QTreeWidget *MakeList(QWidget *parent, const char *name, const std::vector<const char *> &captions) {
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList headers;
    for (const char *c : captions)
        headers << QString::fromUtf8(c);
    list->setHeaderLabels(headers);
    list->setSortingEnabled(true);
    // Rows are compared as text, so "10" comes before "9". The operator can sort by another
    // column, so a row's index says nothing about when it was added.
    list->sortByColumn(0, Qt::AscendingOrder);
    list->setMinimumSize(380, 260);
    return list;
}

// Gives null when the row was stored without a point; callers test for that to tell points from
// groups.
TPointInfo1 *PointOf(const QTreeWidgetItem *item) {
    return reinterpret_cast<TPointInfo1 *>(item->data(0, PointRole).value<quintptr>());
}

TCGroup1 *GroupOf(const QTreeWidgetItem *item) {
    return reinterpret_cast<TCGroup1 *>(item->data(0, GroupRole).value<quintptr>());
}

} // namespace

TPointSelDialog::TPointSelDialog(QWidget *owner) : TForm(owner) {
    SetCaption("対象管理点設定ダイアログ");
    SetBorderStyle(bsDialog);
    Position = poOwnerFormCenter;
    auto *layout = new QVBoxLayout(this);
    auto *lists = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    Panel7 = new TLabel(this, "Panel7", "選択済み");
    EasyListview1 = MakeList(this, "EasyListview1", {"管理点", "名称", "略称", "種類", "ロケーション"});
    left->addWidget(Panel7);
    left->addWidget(EasyListview1, 1);
    auto *middle = new QVBoxLayout;
    Button1 = new TButton(this, "Button1", "◀");
    Button2 = new TButton(this, "Button2", "▶");
    for (TButton *b : {Button1, Button2})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance("◀") + 20);
    middle->addStretch(1);
    middle->addWidget(Button1);
    middle->addWidget(Button2);
    middle->addStretch(1);
    auto *right = new QVBoxLayout;
    Panel6 = new TLabel(this, "Panel6", "候補");
    // Location stands before kind here, the reverse of the chosen list. AddRow swaps the two texts
    // to match, so a change of the captions needs a change there too.
    ELKouho = MakeList(this, "ELKouho", {"管理点", "名称", "略称", "ロケーション", "種類"});
    right->addWidget(Panel6);
    right->addWidget(ELKouho, 1);
    lists->addLayout(left, 1);
    lists->addLayout(middle);
    lists->addLayout(right, 1);
    layout->addLayout(lists, 1);
    auto *bottom = new QHBoxLayout;
    cbxTypeFilter = new TComboBox(this, "cbxTypeFilter");
    cbxTypeFilter->setMinimumContentsLength(8);
    chkPointMask = new TCheckBox(this, "chkPointMask", "管理番号絞込");
    edtPointMask = new TEdit(this, "edtPointMask");
    // Has no modal result of its own, unlike Cancel, because OkClick must first decide whether the
    // dialog may close.
    Button4 = new TButton(this, "Button4", "OK");
    Button3 = new TButton(this, "Button3", "Cancel", mrCancel);
    Button4->SetDefault(true);
    Button3->Cancel = true;
    bottom->addWidget(cbxTypeFilter);
    bottom->addWidget(chkPointMask);
    bottom->addWidget(edtPointMask);
    bottom->addStretch(1);
    bottom->addWidget(Button4);
    bottom->addWidget(Button3);
    layout->addLayout(bottom);

    Button1->OnClick = [this] { AddSelected(); };
    Button2->OnClick = [this] { RemoveSelected(); };
    Button4->OnClick = [this] { OkClick(); };
    connect(ELKouho, &QTreeWidget::itemDoubleClicked, this, [this] { AddSelected(); });
    connect(EasyListview1, &QTreeWidget::itemDoubleClicked, this, [this] { RemoveSelected(); });
    connect(ELKouho, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(EasyListview1, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    cbxTypeFilter->OnChange = [this] { ApplyFilter(); };
    chkPointMask->OnClick = [this] { ApplyFilter(); };
    // A changed mask waits until the operator applies it again.
    edtPointMask->OnChange = [this] { chkPointMask->SetChecked(false); };
    UpdateButtons();
}

// Builds one row for either list. A point wins over a group if both are given; with neither, the
// row shows just the text in first. The tree takes ownership of the item, but not of the point or
// group behind it.
void TPointSelDialog::AddRow(QTreeWidget *list, TPointInfo1 *point, TCGroup1 *group, const std::string &first,
                             bool chosen) {
    auto *item = new QTreeWidgetItem;
    std::string texts[5];
    if (point)
        texts[0] = point->PointId, texts[1] = point->Name, texts[2] = point->ShortName,
        texts[3] = KindText(point->Kind), texts[4] = point->Place;
    else if (group)
        texts[0] = group->GroupId, texts[1] = group->Name, texts[2] = group->ShortName, texts[3] = GroupKind;
    // A chosen row shows the ID as the caller spelled it, so an entry "ab1" for point "AB1" stays
    // "ab1" in the result. A candidate shows the object's own ID and has kind and location
    // exchanged for its column order.
    if (chosen)
        texts[0] = first;
    else
        std::swap(texts[3], texts[4]);
    for (int i = 0; i < 5; ++i)
        item->setText(i, QString::fromStdString(texts[i]));
    item->setData(0, PointRole, QVariant::fromValue(quintptr(point)));
    item->setData(0, GroupRole, QVariant::fromValue(quintptr(group)));
    list->addTopLevelItem(item);
}

// Returns true with the chosen IDs in result when the dialog closes with OK; otherwise result is
// left as it was. offerGroups decides whether the filter has an entry for groups, while the groups
// passed in are listed either way.
bool TPointSelDialog::Execute(bool offerGroups, const std::string &title,
                              std::vector<std::unique_ptr<TCGroup1>> &groups, TPointList &points,
                              std::string &result, const std::string &initial) {
    std::vector<std::string> kinds{AllKinds};
    if (offerGroups)
        kinds.push_back(GroupKind);
    // These texts come from the same KindText that ApplyFilter uses on a point, since the filter
    // compares kinds by their text and not by number.
    for (int k = 0; k <= 10; ++k)
        kinds.push_back(KindText(k));
    cbxTypeFilter->SetItems(kinds);
    cbxTypeFilter->SetItemIndex(0);
    FLookup.clear();
    // Of points with the same ID, ignoring case, the last one stays. Groups go in afterwards with
    // emplace, which does not replace an existing key, so a point keeps its ID against a group of
    // the same name.
    for (auto &p : points)
        FLookup[Lower(p->PointId)] = {p.get(), nullptr};
    for (auto &g : groups)
        FLookup.emplace(Lower(g->GroupId), std::make_pair(nullptr, g.get()));
    // An entry that is not found still gets a row, without pointers, so that the operator sees it;
    // OkClick then holds the dialog open until it is removed.
    for (const std::string &entry : SplitIdList(initial)) {
        auto found = FLookup.find(Lower(entry));
        if (found != FLookup.end())
            AddRow(EasyListview1, found->second.first, found->second.second, entry, true);
        else
            AddRow(EasyListview1, nullptr, nullptr, entry, true);
    }
    for (auto &g : groups)
        AddRow(ELKouho, nullptr, g.get(), {}, false);
    for (auto &p : points)
        AddRow(ELKouho, p.get(), nullptr, {}, false);
    for (QTreeWidget *l : {EasyListview1, ELKouho})
        for (int c = 0; c < 5; ++c)
            l->resizeColumnToContents(c);
    // With no chosen rows there is no candidate to hide as already taken.
    if (EasyListview1->topLevelItemCount() > 0)
        ApplyFilter();
    if (!title.empty())
        SetCaption(title);
    if (FormShowModalNested(this) != mrOk)
        return false;
    result = ChosenText();
    return true;
}

// Joins the first column with commas and no spaces, in the order the list is sorted at the moment.
// Rows entered as "B2,A1" come back as "A1,B2" under the initial sort; an empty list gives an
// empty string.
std::string TPointSelDialog::ChosenText() const {
    std::string text;
    for (int i = 0; i < EasyListview1->topLevelItemCount(); ++i) {
        if (i)
            text += ',';
        text += EasyListview1->topLevelItem(i)->text(0).toStdString();
    }
    return text;
}

// Works out the visibility of each candidate afresh, so a row taken out of the chosen list
// reappears by itself if kind and mask allow it.
void TPointSelDialog::ApplyFilter() {
    std::set<std::string> chosen;
    for (int i = 0; i < EasyListview1->topLevelItemCount(); ++i)
        chosen.insert(Lower(EasyListview1->topLevelItem(i)->text(0).toStdString()));
    const std::string kind = cbxTypeFilter->Text();
    const std::string mask = edtPointMask->Text();
    // A ticked box with an empty mask does not narrow the list.
    const bool masked = chkPointMask->Checked() && !mask.empty();
    for (int i = 0; i < ELKouho->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ELKouho->topLevelItem(i);
        TPointInfo1 *p = PointOf(item);
        // A candidate without a point has a group, because Execute adds candidates with exactly
        // one of the two; the group pointer is therefore used without a test.
        const std::string id = p ? p->PointId : GroupOf(item)->GroupId;
        bool hidden = chosen.count(Lower(id)) > 0;
        // With the group entry selected, points drop out because their kind text differs; with a
        // point kind selected, the groups drop out.
        if (!kind.empty() && kind != AllKinds)
            hidden = hidden || (p ? KindText(p->Kind) != kind : kind != GroupKind);
        if (masked && !MatchesIdMask(mask, id))
            hidden = true;
        // A hidden row also loses its selection, otherwise it would come back selected when the
        // filter is widened and could be moved unnoticed.
        item->setHidden(hidden);
        if (hidden)
            item->setSelected(false);
    }
    UpdateButtons();
}

// Copies the selected candidates into the chosen list. The candidate rows stay where they are and
// ApplyFilter hides them, which also keeps them from being added a second time. Since rows are
// added to the other list, the indices of this loop stay valid.
void TPointSelDialog::AddSelected() {
    for (int i = 0; i < ELKouho->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = ELKouho->topLevelItem(i);
        if (item->isSelected() && !item->isHidden()) {
            TPointInfo1 *p = PointOf(item);
            TCGroup1 *g = GroupOf(item);
            AddRow(EasyListview1, p, g, p ? p->PointId : g->GroupId, true);
        }
    }
    ApplyFilter();
}

void TPointSelDialog::RemoveSelected() {
    // Runs from the end because taking a row out shifts the ones after it. takeTopLevelItem hands
    // the item over to the caller, hence the delete.
    for (int i = EasyListview1->topLevelItemCount() - 1; i >= 0; --i)
        if (EasyListview1->topLevelItem(i)->isSelected())
            delete EasyListview1->takeTopLevelItem(i);
    ApplyFilter();
}

// An arrow is enabled when its source list has a selected row that is visible.
void TPointSelDialog::UpdateButtons() {
    auto anySelected = [](QTreeWidget *l) {
        for (QTreeWidgetItem *item : l->selectedItems())
            if (!item->isHidden())
                return true;
        return false;
    };
    Button1->setEnabled(anySelected(ELKouho));
    Button2->setEnabled(anySelected(EasyListview1));
}

void TPointSelDialog::OkClick() {
    // Unknown IDs cannot be operated: they are shown selected for the operator to remove.
    bool unmatched = false;
    // Goes through the whole list instead of stopping at the first unknown ID. With "A1,X8,X9" and
    // A1 known, X8 and X9 end up selected and A1 deselected, so one press of the remove button
    // clears both.
    for (int i = 0; i < EasyListview1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = EasyListview1->topLevelItem(i);
        const bool none = !PointOf(item) && !GroupOf(item);
        item->setSelected(none);
        unmatched = unmatched || none;
    }
    if (unmatched) {
        QApplication::beep();
        // Without a modal result the dialog stays open. An empty chosen list does not get here and
        // is accepted.
        return;
    }
    SetModalResult(mrOk);
}
