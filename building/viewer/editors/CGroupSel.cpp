/*
 * Shows two lists, the chosen groups on the left and the candidates on the right, and moves IDs
 * between them. Execute fills both from the caller's groups and the incoming choice. The arrow
 * buttons and double clicks change only the left list, and HideSelected then hides every candidate
 * whose ID stands there. OK passes through Button3Click, which keeps the dialog open while a
 * chosen ID matches no group.
 */
#include "building/viewer/editors/CGroupSel.h"

#include "building/viewer/editors/EditorText.h"
#include "building/viewer/operation/IdList.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/FormShowModalNested.h"

#include <QApplication>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

TCGroupSelDialog::TCGroupSelDialog(QWidget *owner) : TForm(owner) {
    Position = poOwnerFormCenter;
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(Qt::Horizontal, this);
    // Each call adds its panel to the splitter at once, so the order of the calls sets the order
    // on screen: list, arrow strip, list. The stretch factors below rely on it, as indexes 0 and 2
    // are the two lists.
    auto half = [&](const char *title, const char *name) {
        auto *panel = new QWidget(split);
        auto *v = new QVBoxLayout(panel);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(new QLabel(QString::fromUtf8(title), panel));
        auto *list = new TEditorList(panel, name, true);
        list->SetColumns({"管理番号", "名称", "略称"});
        list->SetSortable();
        v->addWidget(list);
        return list;
    };
    EasyListview1 = half("選択済み", "EasyListview1");
    auto *strip = new QWidget(split);
    auto *arrows = new QVBoxLayout(strip);
    Button1 = new TButton(strip, "Button1", "◀");
    Button2 = new TButton(strip, "Button2", "▶");
    arrows->addStretch(1);
    arrows->addWidget(Button1);
    arrows->addWidget(Button2);
    arrows->addStretch(1);
    EasyListview2 = half("候補", "EasyListview2");
    split->setStretchFactor(0, 1);
    split->setStretchFactor(2, 1);
    layout->addWidget(split, 1);
    auto *buttons = new QHBoxLayout;
    // OK carries no modal result of its own, unlike Cancel, because Button3Click has to check the
    // IDs before the dialog may close.
    Button3 = new TButton(this, "Button3", "OK");
    Button4 = new TButton(this, "Button4", "Cancel", mrCancel);
    Button3->SetDefault(true);
    Button4->Cancel = true;
    buttons->addStretch(1);
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    layout->addLayout(buttons);
    SetClientSize(678, 525);

    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    EasyListview2->OnDoubleClick = [this](QTreeWidgetItem *) { Button1Click(); };
    EasyListview1->OnDoubleClick = [this](QTreeWidgetItem *) { Button2Click(); };
    EasyListview1->OnSelectionChanged = [this] { UpdateButtons(); };
    EasyListview2->OnSelectionChanged = [this] { UpdateButtons(); };
    UpdateButtons();
}

// Gives the first group with this ID, letter case ignored, or null if there is none or Execute has
// not yet set the list. The pointer stays owned by the caller's list.
const TCGroup1 *TCGroupSelDialog::Known(const std::string &id) const {
    if (FGroups)
        for (const auto &g : *FGroups)
            if (SameId(g->GroupId, id))
                return g.get();
    return nullptr;
}

bool TCGroupSelDialog::Execute(const std::string &caption, const std::string &choice,
                               const std::vector<std::unique_ptr<TCGroup1>> &groups, std::string &result) {
    FGroups = &groups;
    EasyListview1->clear();
    EasyListview2->clear();
    for (size_t i = 0; i < groups.size(); ++i)
        EasyListview2->AddRow({groups[i]->GroupId, groups[i]->Name, groups[i]->ShortName}, int(i));
    SetCaption(caption);
    // An ID without a group still gets a row, with blank names, so the user can see and remove it.
    // With groups A and C and the choice "A,B", the left list shows A and a nameless B, and the
    // right list shows only C.
    for (const std::string &id : SplitIdList(choice)) {
        const TCGroup1 *g = Known(id);
        EasyListview1->AddRow({id, g ? g->Name : "", g ? g->ShortName : ""}, -1);
    }
    HideSelected();
    if (FormShowModalNested(this) != mrOk)
        return false;
    // The result is written only after OK, so a cancelled dialog leaves the caller's string as it
    // was. The IDs follow the view order of the left list, which a header click can change.
    result.clear();
    for (int i = 0; i < EasyListview1->RowCount(); ++i)
        result += (i ? "," : "") + TEditorList::Text(EasyListview1->Row(i), 0);
    return true;
}

void TCGroupSelDialog::HideSelected() {
    for (int i = 0; i < EasyListview2->RowCount(); ++i) {
        QTreeWidgetItem *candidate = EasyListview2->Row(i);
        bool chosen = false;
        for (int j = 0; !chosen && j < EasyListview1->RowCount(); ++j)
            chosen = SameId(TEditorList::Text(candidate, 0), TEditorList::Text(EasyListview1->Row(j), 0));
        candidate->setHidden(chosen);
        // A hidden row that stayed selected would come back selected once its group is removed
        // from the left list.
        if (chosen)
            candidate->setSelected(false);
    }
    UpdateButtons();
}

void TCGroupSelDialog::Button1Click() {
    for (QTreeWidgetItem *row : EasyListview2->SelectedRows())
        EasyListview1->AddRow({TEditorList::Text(row, 0), TEditorList::Text(row, 1), TEditorList::Text(row, 2)}, -1);
    HideSelected();
}

// The IDs are copied first because the rows holding them are deleted in the loop. That loop runs
// from the end, so taking a row out does not shift the ones still to be visited. Rows that repeat
// a removed ID go with it.
void TCGroupSelDialog::Button2Click() {
    std::vector<std::string> removed;
    for (QTreeWidgetItem *row : EasyListview1->SelectedRows())
        removed.push_back(TEditorList::Text(row, 0));
    for (int i = EasyListview1->RowCount(); i-- > 0;) {
        const std::string id = TEditorList::Text(EasyListview1->Row(i), 0);
        for (const std::string &r : removed)
            if (SameId(id, r)) {
                // takeTopLevelItem hands the row over to the caller, so it has to be deleted here.
                delete EasyListview1->takeTopLevelItem(i);
                break;
            }
    }
    HideSelected();
}

void TCGroupSelDialog::Button3Click() {
    bool unknown = false;
    for (int i = 0; i < EasyListview1->RowCount(); ++i) {
        QTreeWidgetItem *row = EasyListview1->Row(i);
        if (!Known(TEditorList::Text(row, 0))) {
            // The old selection is dropped once, at the first unknown ID, so that in the end
            // exactly the unknown rows are selected and the arrow button can remove them together.
            if (!unknown)
                EasyListview1->clearSelection();
            unknown = true;
            row->setSelected(true);
        }
    }
    if (unknown) {
        QApplication::beep();
        return;
    }
    SetModalResult(mrOk);
}

void TCGroupSelDialog::UpdateButtons() {
    Button1->setEnabled(!EasyListview2->SelectedRows().empty());
    Button2->setEnabled(!EasyListview1->SelectedRows().empty());
}
