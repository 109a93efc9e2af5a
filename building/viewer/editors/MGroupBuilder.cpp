/*
 * Edits a tree of named groups in which every node holds an ordered list of items chosen from a
 * candidate list. Execute turns the given groups into tree nodes and keeps the items beside them
 * in FItems, as indexes into the candidates; the lists on screen are views of that map for the
 * selected node. Adding, deleting and moving change the nodes and the map, and OK writes both back
 * into the emptied root. FTreeMode decides whether an item is a point, matched by its id, or a
 * screen, matched by its name. The first top-level node is the root, which takes child nodes but
 * no new items and can't be changed, deleted or moved.
 */
#include "building/viewer/editors/MGroupBuilder.h"

#include "building/viewer/editors/CandidateArea.h"
#include "building/viewer/editors/EditorText.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/FormShowModalNested.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>
#include <functional>

#include <algorithm>

namespace {

// Item data role for the icon number, kept beside the picture because the number can't be read
// back from a QIcon.
constexpr int IconRole = Qt::UserRole + 2;

// Gives the n-th tab-separated field, counted from 0, or an empty string when there are fewer. For
// "a", "b" and "c" joined by tabs and n = 1, start moves to 2, the next tab is at 3, and the
// result is "b". For the last field find gives npos, and substr cuts the huge length down to the
// end of the text.
std::string Field(const std::string &text, int n) {
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        start = text.find('\t', start);
        if (start == std::string::npos)
            return {};
        ++start;
    }
    return text.substr(start, text.find('\t', start) - start);
}

// Climbs from the node to its ancestors, so a node counts as part of its own subtree.
bool InSubtree(const QTreeWidgetItem *node, const QTreeWidgetItem *top) {
    for (; node; node = node->parent())
        if (node == top)
            return true;
    return false;
}

} // namespace

std::string ScreenKindOfFile(const std::string &fileName) {
    const size_t slash = fileName.find_last_of("/\\");
    const size_t dot = fileName.rfind('.');
    // A dot before the last slash belongs to a folder name: "a.b/plan" has no extension and gives
    // an empty kind, while "a.b/plan.kda" gives "LAYOUT".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = QString::fromStdString(fileName.substr(dot + 1)).toUpper().toStdString();
    if (ext == "KDA")
        return "LAYOUT";
    if (ext == "KDT")
        return "TREND";
    if (ext == "KGR2")
        return "ALARM";
    return ext;
}

TMGroup1Dialog::TMGroup1Dialog(QWidget *owner) : TForm(owner) {
    SetBorderStyle(bsDialog);
    Position = poOwnerFormCenter;
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    EdName = new TEdit(this, "EdName");
    EdName->setMaxLength(32);
    CbxIcon = new TComboBox(this, "CbxIcon");
    fields->addRow(new TLabel(this, "Label1", "名前"), EdName);
    fields->addRow(new TLabel(this, "Label2", "アイコン"), CbxIcon);
    layout->addLayout(fields);
    auto *buttons = new QHBoxLayout;
    btnOK = new TButton(this, "btnOK", "OK");
    btnCancel = new TButton(this, "btnCancel", "Cancel", mrCancel);
    btnOK->SetDefault(true);
    btnCancel->Cancel = true;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // 196 by 111 is the least size; the dialog grows when the font or the captions need more room.
    SetClientSize(std::max(196, sizeHint().width()), std::max(111, sizeHint().height()));
    // Unlike Cancel, OK is built without a modal result, since btnOKClick has to check the name
    // before the dialog may close.
    btnOK->OnClick = [this] { btnOKClick(); };
}

// Changes name and icon on OK and leaves both as they were otherwise. Icon numbers start at 1
// while the combo box counts from 0, so the first entry is returned as icon 1.
bool TMGroup1Dialog::Execute(std::string &name, int &icon, const TBaImageList *images) {
    FillIconChoice(*CbxIcon, images);
    EdName->SetText(name);
    SelectIcon(*CbxIcon, icon);
    OnShow = [this] { EdName->setFocus(); };
    if (FormShowModalNested(this) != mrOk)
        return false;
    name = EdName->Text();
    icon = CbxIcon->ItemIndex() + 1;
    return true;
}

void TMGroup1Dialog::btnOKClick() {
    if (EdName->Text().empty()) {
        KvMessageBox("名前が設定されていません。", Caption(), MB_OK | MB_ICONWARNING);
        EdName->setFocus();
        // No modal result has been set at this point, so the dialog stays open for another try.
        return;
    }
    SetModalResult(mrOk);
}

TMGroupBuilderDialog::TMGroupBuilderDialog(QWidget *owner) : TForm(owner) {
    SetCaption("管理グループ設定");
    Position = poOwnerFormCenter;
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    BoxTree = new TGroupBox(this, "BoxTree", "管理グループ");
    auto *tree = new QVBoxLayout(BoxTree);
    TreeView1 = new QTreeWidget(BoxTree);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setDragEnabled(true);
    TreeView1->setAcceptDrops(true);
    TreeView1->setDragDropMode(QAbstractItemView::DragDrop);
    TreeView1->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    TreeView1->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Qt delivers drops and context menu events of a scroll area to its viewport, so the filter
    // has to sit there and not on the tree itself.
    TreeView1->viewport()->installEventFilter(this);
    tree->addWidget(TreeView1);
    auto *nodeButtons = new QHBoxLayout;
    btnAddNode = new TButton(BoxTree, "btnAddNode", "追加");
    btnEditNode = new TButton(BoxTree, "btnEditNode", "変更");
    btnDeleteNode = new TButton(BoxTree, "btnDeleteNode", "削除");
    for (TButton *b : {btnAddNode, btnEditNode, btnDeleteNode})
        nodeButtons->addWidget(b);
    nodeButtons->addStretch(1);
    tree->addLayout(nodeButtons);
    top->addWidget(BoxTree, 2);

    BoxItems = new TGroupBox(this, "BoxItems", "グループ内管理点");
    auto *items = new QVBoxLayout(BoxItems);
    ELPointGroup = new TEditorList(BoxItems, "ELPointGroup", true);
    // Sorting may put the rows in another order than the node's item list, so a row is tied to its
    // item by the stored record index and not by its position.
    ELPointGroup->SetSortable();
    items->addWidget(ELPointGroup);
    btnDeletePoint = new TButton(BoxItems, "btnDeletePoint", "削除");
    auto *itemButtons = new QHBoxLayout;
    itemButtons->addWidget(btnDeletePoint);
    itemButtons->addStretch(1);
    items->addLayout(itemButtons);
    top->addWidget(BoxItems, 3);
    layout->addLayout(top, 1);

    const TCandidateArea area = AddCandidateArea(*this, *layout, "管理点を登録");
    BoxCandidates = area.Box;
    ELKouho = area.List;
    btnAddPoint = area.Add;
    cbxTypeFilter = area.Filter;
    CheckBox1 = area.Mask;
    Edit1 = area.MaskText;
    btnOK = area.OK;
    btnCancel = area.Cancel;
    SetClientSize(760, 560);

    PopupMenu1 = new QMenu(this);
    puAdd = PopupMenu1->addAction("追加(&A)");
    puChange = PopupMenu1->addAction("変更(&C)");
    puDelete = PopupMenu1->addAction("削除(&D)");
    connect(puAdd, &QAction::triggered, this, [this] { EditNode(ncAdd); });
    connect(puChange, &QAction::triggered, this, [this] { EditNode(ncChange); });
    connect(puDelete, &QAction::triggered, this, [this] { EditNode(ncDelete); });

    btnAddNode->OnClick = [this] { EditNode(ncAdd); };
    btnEditNode->OnClick = [this] { EditNode(ncChange); };
    btnDeleteNode->OnClick = [this] { EditNode(ncDelete); };
    btnAddPoint->OnClick = [this] { AddSelectedItems(); };
    btnDeletePoint->OnClick = [this] { DelPointExecute(); };
    ELKouho->OnDoubleClick = [this](QTreeWidgetItem *) { AddSelectedItems(); };
    ELPointGroup->OnDoubleClick = [this](QTreeWidgetItem *) { DelPointExecute(); };
    ELPointGroup->OnSelectionChanged = [this] { UpdateActions(); };
    ELKouho->OnSelectionChanged = [this] { UpdateActions(); };
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Change(); });
    cbxTypeFilter->OnChange = [this] { FilterCandidates(); };
    CheckBox1->OnClick = [this] { FilterCandidates(); };
    // New mask text takes the tick off, so the mask has no effect until the user ticks the box
    // again.
    Edit1->OnChange = [this] { CheckBox1->SetChecked(false); };
}

// The mode must be set before Execute, which picks columns, sort key and matching by it. It is not
// set back afterwards, so a dialog object that has run in tree mode stays in it.
bool TMGroupBuilderDialog::ExecuteTree(TMGroupManager &root, TPointList &candidates, const TBaImageList *images) {
    FTreeMode = true;
    SetCaption("ツリー設定");
    BoxTree->SetCaption("ツリー");
    BoxItems->SetCaption("選択項目");
    btnAddPoint->SetCaption("ツリーに登録");
    // FilterCandidates does not use these three in tree mode.
    for (QWidget *w : std::initializer_list<QWidget *>{cbxTypeFilter, CheckBox1, Edit1})
        w->hide();
    return Execute(root, candidates, images);
}

// FilterCandidates reads the name back from column 0 in tree mode and the point id from column 2
// in group mode, so these positions must stay in step with it.
std::vector<std::string> TMGroupBuilderDialog::ItemTexts(const TPointInfo1 &r) const {
    return FTreeMode ? std::vector<std::string>{r.Name, r.ShortName, r.Place}
                     : std::vector<std::string>{r.Name, r.ShortName, r.PointId};
}

// Returns true on OK with the root rebuilt from the tree. On Cancel the root is untouched, but the
// caller's candidate list stays sorted.
bool TMGroupBuilderDialog::Execute(TMGroupManager &root, TPointList &candidates, const TBaImageList *images) {
    FCandidates = &candidates;
    FImages = images;
    if (FTreeMode) {
        ELPointGroup->SetColumns({"名称", "備考", "位置"});
        ELKouho->SetColumns({"名称", "備考", "位置", "作成者", "種別"});
    } else {
        ELPointGroup->SetColumns({"名称", "略称", "ポイントID"});
        ELKouho->SetColumns({"名称", "略称", "ポイントID", "位置", "種別"});
    }
    auto key = [this](const TPointInfo1 &r) { return QString::fromStdString(FTreeMode ? r.Name : r.PointId); };
    // Sorts the caller's own list before the first index into it is taken. FItems, FUnlisted and
    // the list rows all refer to candidates by index, so the list must not be reordered or
    // shortened while the dialog runs.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const auto &a, const auto &b) { return key(*a).compare(key(*b), Qt::CaseInsensitive) < 0; });
    FillKindFilter(*cbxTypeFilter);
    TreeView1->clear();
    FItems.clear();
    FUnlisted.clear();
    // The node has to be in the tree before GroupsToTree runs, because that method recognises the
    // root by comparing with Root().
    auto *top = new QTreeWidgetItem(TreeView1);
    GroupsToTree(root, top);
    top->setFlags(top->flags() & ~Qt::ItemIsDragEnabled);
    TreeView1->expandAll();
    ELKouho->clear();
    for (size_t i = 0; i < candidates.size(); ++i) {
        const TPointInfo1 &r = *candidates[i];
        std::string kind;
        // A screen's kind comes from the file name in the second field of its ScreenText; a
        // point's kind comes from its kind number.
        if (FTreeMode)
            kind = ScreenKindOfFile(Field(r.ScreenText, 1));
        else
            KindName(r.Kind, kind);
        ELKouho->AddRow(FTreeMode ? std::vector<std::string>{r.Name, r.ShortName, r.Place, r.PointId, kind}
                                  : std::vector<std::string>{r.Name, r.ShortName, r.PointId, r.Place, kind},
                        int(i));
    }
    // The candidate rows must exist by now: selecting the node leads to FilterCandidates, which
    // goes through them to hide what the node already holds.
    TreeView1->setCurrentItem(top);
    TreeView1Change();
    const bool ok = FormShowModalNested(this) == mrOk;
    if (ok) {
        // TreeToGroups appends to what it is given, so the old children and items have to go
        // first.
        root.Clear();
        TreeToGroups(root, Root());
    }
    // The maps are keyed by node address and hold indexes into the caller's list, so they are not
    // kept beyond this run.
    FItems.clear();
    FUnlisted.clear();
    return ok;
}

void TMGroupBuilderDialog::SetNodeIcon(QTreeWidgetItem *node, int icon) {
    node->setData(0, IconRole, icon);
    node->setIcon(0, KindIcon(FImages, icon));
}

int TMGroupBuilderDialog::NodeIcon(const QTreeWidgetItem *node) {
    return node->data(0, IconRole).toInt();
}

// Fills the node from the group, then makes a child node for each child group and recurses. Nodes
// other than the root become editable in place.
void TMGroupBuilderDialog::GroupsToTree(const TMGroupManager &group, QTreeWidgetItem *node) {
    SetNodeIcon(node, group.Icon);
    node->setText(0, QString::fromStdString(group.Name));
    if (node != Root())
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    for (const auto &child : group.Children)
        GroupsToTree(*child, new QTreeWidgetItem(node));
    std::vector<int> &items = FItems[node];
    for (const std::string &item : group.Items) {
        // In tree mode an item is a whole screen text, and its first field is compared with the
        // candidates' names. In group mode it is compared with their point ids. The first match
        // wins.
        const std::string key = Field(item, 0);
        bool found = false;
        for (size_t i = 0; i < FCandidates->size() && !found; ++i)
            if (SameId(FTreeMode ? (*FCandidates)[i]->Name : (*FCandidates)[i]->PointId, key)) {
                items.push_back(int(i));
                found = true;
            }
        // Remembers the candidate index that the item followed. With items A, X, B where A is
        // candidate 4, B is candidate 7 and X is unknown, FItems gets 4 and 7, and FUnlisted gets
        // X with anchor 4.
        if (!found)
            FUnlisted[node].emplace_back(items.empty() ? -1 : items.back(), item);
    }
}

// The reverse of GroupsToTree, for a group without children or items. The unlisted items are woven
// back in behind their anchors: 4 and 7 with X at anchor 4 become A, X, B again. If A was deleted
// in the meantime, the result is B, X.
void TMGroupBuilderDialog::TreeToGroups(TMGroupManager &group, QTreeWidgetItem *node) {
    group.Icon = NodeIcon(node);
    group.Name = node->text(0).toStdString();
    for (int i = 0; i < node->childCount(); ++i) {
        group.Children.push_back(std::make_unique<TMGroupManager>());
        TreeToGroups(*group.Children.back(), node->child(i));
    }
    const auto &unlisted = FUnlisted[node];
    // Marks the unlisted items already written, so that an index occurring twice in the node does
    // not write its followers twice.
    std::vector<bool> kept(unlisted.size(), false);
    auto keepAfter = [&](int anchor) {
        for (size_t u = 0; u < unlisted.size(); ++u)
            if (!kept[u] && unlisted[u].first == anchor) {
                group.Items.push_back(unlisted[u].second);
                kept[u] = true;
            }
    };
    keepAfter(-1);
    for (int index : FItems[node]) {
        const TPointInfo1 &r = *(*FCandidates)[size_t(index)];
        group.Items.push_back(FTreeMode ? r.ScreenText : r.PointId);
        keepAfter(index);
    }
    // Those whose neighbour was taken out of the node close the list.
    for (size_t u = 0; u < unlisted.size(); ++u)
        if (!kept[u])
            group.Items.push_back(unlisted[u].second);
}

// Rebuilds the item list from FItems for the current node; without one it stays empty. The
// candidates are filtered again because the hidden ones depend on the node's items.
void TMGroupBuilderDialog::TreeView1Change() {
    ELPointGroup->clear();
    if (QTreeWidgetItem *node = Selected())
        for (int index : FItems[node])
            ELPointGroup->AddRow(ItemTexts(*(*FCandidates)[size_t(index)]), index);
    FilterCandidates();
}

// Hides candidate rows instead of removing them, so their record indexes stay valid. A row is
// hidden when the node already lists it; in group mode also when its kind or point id fails the
// chosen filters.
void TMGroupBuilderDialog::FilterCandidates() {
    const int kind = cbxTypeFilter->ItemIndex();
    const bool masked = CheckBox1->Checked() && !Edit1->Text().empty();
    std::string kindText;
    // Entry 0 of the filter means no restriction, and entry n stands for kind n - 1. The
    // comparison below uses the kind's name, so kinds that share a name pass together.
    if (kind > 0)
        KindName(kind - 1, kindText);
    for (int i = 0; i < ELKouho->RowCount(); ++i) {
        QTreeWidgetItem *row = ELKouho->Row(i);
        const TPointInfo1 &r = *(*FCandidates)[size_t(TEditorList::Record(row))];
        bool hide = false;
        if (FTreeMode) {
            for (int m = 0; !hide && m < ELPointGroup->RowCount(); ++m)
                hide = SameId(r.Name, TEditorList::Text(ELPointGroup->Row(m), 0));
        } else {
            if (kind > 0) {
                std::string own;
                KindName(r.Kind, own);
                hide = own != kindText;
            }
            for (int m = 0; !hide && m < ELPointGroup->RowCount(); ++m)
                hide = SameId(r.PointId, TEditorList::Text(ELPointGroup->Row(m), 2));
            if (!hide && masked)
                hide = !IdMatchesMask(r.PointId, Edit1->Text());
        }
        row->setHidden(hide);
        // AddSelectedItems takes the selected rows, so a hidden row must not stay selected or it
        // would be added unseen.
        if (hide)
            row->setSelected(false);
    }
    UpdateActions();
}

bool TMGroupBuilderDialog::addPointUpdate() const {
    return Selected() && Selected() != Root();
}

// A double-click on a candidate also leads here, past the disabled button, so the root is refused
// here as well. New items go to the end of both FItems and the visible list.
void TMGroupBuilderDialog::AddSelectedItems() {
    QTreeWidgetItem *node = Selected();
    if (!addPointUpdate())
        return;
    QTreeWidgetItem *last = nullptr;
    for (QTreeWidgetItem *row : ELKouho->SelectedRows()) {
        const int index = TEditorList::Record(row);
        FItems[node].push_back(index);
        last = ELPointGroup->AddRow(ItemTexts(*(*FCandidates)[size_t(index)]), index);
        ELPointGroup->SelectOnly(last);
    }
    // Runs after the loop because it hides and deselects the rows just added, which also keeps
    // them from being added a second time.
    FilterCandidates();
}

void TMGroupBuilderDialog::DelPointExecute() {
    QTreeWidgetItem *node = Selected();
    if (!node)
        return;
    std::vector<int> &items = FItems[node];
    // Goes from the bottom up, so that removing a row does not shift those still to be visited.
    for (int i = ELPointGroup->RowCount(); i-- > 0;) {
        QTreeWidgetItem *row = ELPointGroup->Row(i);
        if (!row->isSelected())
            continue;
        // Looks the item up by its record, since the rows may be sorted differently from FItems.
        auto found = std::find(items.begin(), items.end(), TEditorList::Record(row));
        if (found != items.end())
            items.erase(found);
        // takeTopLevelItem hands the row over to the caller, who has to delete it.
        delete ELPointGroup->takeTopLevelItem(i);
    }
    FilterCandidates();
}

bool TMGroupBuilderDialog::RemoveGroupUpdate() const {
    return Selected() && Selected() != Root();
}

// Serves the buttons and the popup menu alike. Adding works under any selected node, while change
// and delete stop at the root.
void TMGroupBuilderDialog::EditNode(TNodeCommand command) {
    QTreeWidgetItem *node = Selected();
    if (!node)
        return;
    if (command == ncAdd) {
        std::string name;
        int icon = 1;
        TMGroup1Dialog dialog(this);
        dialog.SetCaption(Caption());
        // On Cancel the selection returns to the node the command started from; on OK it goes to
        // the new child.
        QTreeWidgetItem *focus = node;
        if (dialog.Execute(name, icon, FImages)) {
            focus = new QTreeWidgetItem(node);
            focus->setText(0, QString::fromStdString(name));
            focus->setFlags(focus->flags() | Qt::ItemIsEditable);
            SetNodeIcon(focus, icon);
            FItems[focus];
            node->setExpanded(true);
        }
        TreeView1->setCurrentItem(focus);
        focus->setSelected(true);
        return;
    }
    if (!RemoveGroupUpdate())
        return;
    if (command == ncChange) {
        std::string name = node->text(0).toStdString();
        int icon = NodeIcon(node);
        TMGroup1Dialog dialog(this);
        dialog.SetCaption(Caption());
        if (dialog.Execute(name, icon, FImages)) {
            node->setText(0, QString::fromStdString(name));
            SetNodeIcon(node, icon);
        }
        return;
    }
    // Drops the map entries of the whole subtree. This must come before the delete: the children
    // go with their parent, and a later node given the same address would otherwise inherit the
    // old items.
    std::function<void(QTreeWidgetItem *)> forget = [&](QTreeWidgetItem *n) {
        FItems.erase(n);
        FUnlisted.erase(n);
        for (int i = 0; i < n->childCount(); ++i)
            forget(n->child(i));
    };
    forget(node);
    delete node;
    TreeView1Change();
}

bool TMGroupBuilderDialog::MoveNode(QTreeWidgetItem *target, QTreeWidgetItem *dragged) {
    if (!target || !dragged || dragged == Root() || InSubtree(target, dragged))
        return false;
    // The node keeps its items, icon and subtree.
    dragged->parent()->removeChild(dragged);
    // addChild accepts only a node without a parent, hence the removal first. The parent used
    // there exists because the root, the one top-level node, has been refused. A drop on the
    // node's present parent moves it to the end of its siblings.
    target->addChild(dragged);
    TreeView1->expandAll();
    TreeView1->setCurrentItem(dragged);
    return true;
}

// Opened over a node, the menu acts on that node; over empty space it acts on the current one. The
// root offers nothing but adding.
void TMGroupBuilderDialog::PopupMenu1Popup(QTreeWidgetItem *under) {
    if (under)
        TreeView1->setCurrentItem(under);
    const bool root = Selected() == Root();
    puChange->setVisible(!root);
    puDelete->setVisible(!root);
}

bool TMGroupBuilderDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == TreeView1->viewport()) {
        if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            // A drop on empty space gives a null target, which MoveNode refuses. Drops from other
            // widgets are swallowed without effect.
            if (drop->source() == TreeView1)
                MoveNode(TreeView1->itemAt(drop->position().toPoint()), Selected());
            // MoveNode has already done the work. With a move action the view would remove the
            // dragged row once the drag ends, so the drop is reported as ignored, and returning
            // true keeps the tree's own drop handling out.
            drop->setDropAction(Qt::IgnoreAction);
            drop->accept();
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            auto *menu = static_cast<QContextMenuEvent *>(event);
            PopupMenu1Popup(TreeView1->itemAt(menu->pos()));
            PopupMenu1->popup(menu->globalPos());
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

void TMGroupBuilderDialog::UpdateActions() {
    btnEditNode->setEnabled(RemoveGroupUpdate());
    btnDeleteNode->setEnabled(RemoveGroupUpdate());
    btnAddPoint->setEnabled(addPointUpdate());
    btnDeletePoint->setEnabled(!ELPointGroup->SelectedRows().empty());
}
