// The equipment and control-group assignment pages.
#include "schedule/scheduler/forms/AssignForms.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/StdCtrls.h"
#include "schedule/scheduler/link/BaViewerLibrary.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace scheduler;

namespace {

// Shows two assignment pages, each with a Table that holds the data and widgets that show it. In
// TFormAssign the lists and the grid are two views of the same Table.Rows: a change goes into
// Table, and the views are then filled again from it. ReadGrid must run before Table is sorted,
// stored or shown as lists, so that it has what the combo boxes show. TFormAssignP leaves edits in
// its grid until SaveGroups reads the rows in the order shown, checks them and writes the lines.
QTreeWidget *ListView(QWidget *parent, const char *name, const QStringList &columns, bool multi) {
    auto *view = new QTreeWidget(parent);
    view->setObjectName(name);
    view->setHeaderLabels(columns);
    view->setRootIsDecorated(false);
    view->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    return view;
}

QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

// A cell that was never filled has no item, and it counts as an empty text.
std::string S(const QTableWidget *grid, int row, int column) {
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

// The grid owns the item and deletes the one it replaces, so a cell can be set again at any time.
// Cells that are not editable get a tinted background to tell them apart.
void SetCell(QTableWidget *grid, int row, int column, const std::string &text, bool editable) {
    auto *item = new QTableWidgetItem(Q(text));
    if (!editable) {
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        item->setBackground(QColor(0xFF, 0xFB, 0xF0));
    }
    grid->setItem(row, column, item);
}

// Gives names and not positions, because each list shows only part of Table.Rows and a position in
// it says nothing about the row in Table.
std::vector<std::string> SelectedNames(const QTreeWidget *view) {
    std::vector<std::string> names;
    for (const QTreeWidgetItem *item : view->selectedItems())
        names.push_back(item->text(0).toStdString());
    return names;
}

} // namespace

TFormAssign::TFormAssign(QWidget *owner) : TForm(owner) {
    setObjectName("FormAssign");
    SetCaption("FormAssign");
    resize(1292, 640);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    auto *groupButton = new TButton(this, "ToolButton1", "グループ表示");
    auto *tableButton = new TButton(this, "ToolButton2", "一覧表示");
    bar->addWidget(groupButton);
    bar->addWidget(tableButton);
    bar->addStretch();
    layout->addLayout(bar);
    Views = new QStackedWidget(this);
    layout->addWidget(Views, 1);

    auto *groupPage = new QWidget(Views);
    groupPage->setObjectName("Panel2");
    auto *row = new QHBoxLayout(groupPage);
    ELGroupView = ListView(groupPage, "ELGroupView", {"グループ", "グループ表示名"}, false);
    row->addWidget(ELGroupView, 1);
    auto *equipColumn = new QVBoxLayout;
    ELEquipView = ListView(groupPage, "ELEquipView", {"設備名", "設備備考"}, true);
    ELEquipView->setMinimumWidth(190);
    equipColumn->addWidget(ELEquipView, 1);
    auto *equipButtons = new QHBoxLayout;
    auto *selectEquip = new TButton(groupPage, "Button1", "すべて選択");
    auto *release = new TButton(groupPage, "Button2", "解除");
    equipButtons->addWidget(selectEquip);
    equipButtons->addWidget(release);
    equipColumn->addLayout(equipButtons);
    row->addLayout(equipColumn, 1);
    auto *candidateColumn = new QVBoxLayout;
    ELAssignView = ListView(groupPage, "ELAssignView", {"設備名", "設備備考"}, true);
    ELAssignView->setMinimumWidth(190);
    candidateColumn->addWidget(ELAssignView, 1);
    auto *candidateButtons = new QHBoxLayout;
    auto *selectCandidates = new TButton(groupPage, "Button3", "すべて選択");
    auto *assign = new TButton(groupPage, "Button4", "登録");
    candidateButtons->addWidget(selectCandidates);
    candidateButtons->addWidget(assign);
    candidateColumn->addLayout(candidateButtons);
    row->addLayout(candidateColumn, 1);
    // The order of the two addWidget calls fixes the page numbers ShowTable uses: 0 for the lists,
    // 1 for the grid.
    Views->addWidget(groupPage);

    auto *tablePage = new QWidget(Views);
    tablePage->setObjectName("Panel3");
    auto *column = new QVBoxLayout(tablePage);
    auto *sortRow = new QHBoxLayout;
    for (auto [caption, tag] :
         {std::pair{"グループコード順", 3}, std::pair{"設備名順", 1}, std::pair{"グループ表示名順", 4}}) {
        auto *button = new TButton(tablePage, std::string("Sort") + std::to_string(tag), caption);
        // The tag is copied by an init-capture, since a structured binding cannot be captured
        // directly before C++20; the copy also outlives the loop.
        button->OnClick = [this, tag = tag] { SortTable(tag); };
        sortRow->addWidget(button);
    }
    sortRow->addStretch();
    column->addLayout(sortRow);
    MOAssignGrid = new QTableWidget(tablePage);
    MOAssignGrid->setObjectName("MOAssignGrid");
    MOAssignGrid->setColumnCount(5);
    // FillGrid and ReadGrid address these columns by number: 1 name, 2 remark, 3 the combo box
    // with the group, 4 the group's display name.
    MOAssignGrid->setHorizontalHeaderLabels({"", "設備名", "設備備考", "グループ", "グループ表示名"});
    int widths[5] = {10, 133, 134, 135, 161};
    for (int c = 0; c < 5; ++c)
        MOAssignGrid->setColumnWidth(c, widths[c]);
    MOAssignGrid->verticalHeader()->setDefaultSectionSize(20);
    MOAssignGrid->setAlternatingRowColors(true);
    column->addWidget(MOAssignGrid, 1);
    Views->addWidget(tablePage);

    groupButton->OnClick = [this] { ShowTable(false); };
    tableButton->OnClick = [this] { ShowTable(true); };
    selectEquip->OnClick = [this] { ELEquipView->selectAll(); };
    selectCandidates->OnClick = [this] { ELAssignView->selectAll(); };
    assign->OnClick = [this] { AssignSelected(); };
    release->OnClick = [this] { ReleaseSelected(); };
    // A double click acts on the whole selection, just like the button; the clicked item is not
    // passed on.
    QObject::connect(ELAssignView, &QTreeWidget::itemDoubleClicked, this, [this] { AssignSelected(); });
    QObject::connect(ELEquipView, &QTreeWidget::itemDoubleClicked, this, [this] { ReleaseSelected(); });
    QObject::connect(ELGroupView, &QTreeWidget::itemSelectionChanged, this, [this] { FillLists(); });
}

// The view about to be shown is brought up to date before the page changes. Towards the grid,
// Table is enough; towards the lists, the combo boxes are read into Table first.
void TFormAssign::ShowTable(bool table) {
    if (table) {
        FillGrid();
    } else {
        ReadGrid();
        FillLists();
    }
    Views->setCurrentIndex(table ? 1 : 0);
}

void TFormAssign::LoadAssignment(const std::vector<std::string> &equipmentLines,
                                 const std::vector<std::string> &groupLines) {
    // Table comes first, because the group list, the grid and both equipment lists below are
    // filled from it.
    Table.LoadAssignment(equipmentLines, groupLines);
    ELGroupView->clear();
    for (const std::string &code : Table.Codes)
        ELGroupView->addTopLevelItem(new QTreeWidgetItem({Q(code), Q(Table.DisplayName(code))}));
    FillGrid();
    // The page is set directly, without ShowTable, as the grid has just been filled and there is
    // nothing to read back.
    Views->setCurrentIndex(0);
    SelectGroup(0);
}

// An empty result means that no group is selected; FillLists and AssignSelected both test for it.
std::string TFormAssign::SelectedGroup() const {
    QList<QTreeWidgetItem *> items = ELGroupView->selectedItems();
    return items.isEmpty() ? std::string() : items.first()->text(0).toStdString();
}

void TFormAssign::SelectGroup(int index) {
    if (index >= 0 && index < ELGroupView->topLevelItemCount())
        ELGroupView->setCurrentItem(ELGroupView->topLevelItem(index));
    // Needed besides the selection signal: selecting the item that is already current raises none,
    // and with no groups at all the unassigned equipment must still be listed.
    FillLists();
}

void TFormAssign::FillLists() {
    ELEquipView->clear();
    ELAssignView->clear();
    std::string code = SelectedGroup();
    // An empty group marks unassigned equipment. Without this test, having no group selected would
    // put the unassigned rows into both lists.
    if (!code.empty())
        for (int i : Table.RowsOf(code))
            ELEquipView->addTopLevelItem(new QTreeWidgetItem({Q(Table.Rows[i].Name), Q(Table.Rows[i].Remark)}));
    for (int i : Table.RowsOf(""))
        ELAssignView->addTopLevelItem(new QTreeWidgetItem({Q(Table.Rows[i].Name), Q(Table.Rows[i].Remark)}));
}

void TFormAssign::AssignSelected() {
    std::string code = SelectedGroup();
    if (code.empty())
        return;
    // The names are collected before FillLists, which clears the list together with its selection.
    Table.SetGroup(SelectedNames(ELAssignView), code);
    FillLists();
    // The combo boxes must follow Table at once. ReadGrid later copies their texts over
    // Table.Rows, so a box still showing the old group would undo the assignment.
    FillGrid();
}

void TFormAssign::ReleaseSelected() {
    // The empty group puts the equipment back among the unassigned, so FillLists then shows it in
    // the other list.
    Table.SetGroup(SelectedNames(ELEquipView), "");
    FillLists();
    FillGrid();
}

void TFormAssign::SortTable(int tag) {
    // Combo boxes belong to row numbers. They are read while row r of the grid is still row r of
    // Table, and built anew after the sort has moved the rows.
    ReadGrid();
    Table.Sort(tag);
    FillGrid();
}

void TFormAssign::FillGrid() {
    // An empty Table still leaves one row in the grid. ReadGrid counts by Table.Rows, so that row
    // is not read back.
    MOAssignGrid->setRowCount(std::max<int>(1, static_cast<int>(Table.Rows.size())));
    for (int r = 0; r < static_cast<int>(Table.Rows.size()); ++r) {
        const TAssignRow &row = Table.Rows[r];
        SetCell(MOAssignGrid, r, 1, row.Name, false);
        SetCell(MOAssignGrid, r, 2, row.Remark, false);
        auto *combo = new QComboBox(MOAssignGrid);
        // The blank first choice stands for unassigned and matches the empty group in Table.
        combo->addItem("");
        for (const std::string &code : Table.Codes)
            combo->addItem(Q(code));
        combo->setCurrentText(Q(row.Group));
        // Connected after the current text is set, so filling the grid does not run the handler.
        // The captured r stays right because sorting is followed by FillGrid, which makes new
        // boxes.
        QObject::connect(combo, &QComboBox::currentTextChanged, this, [this, r](const QString &text) {
            Table.Rows[r].Group = text.toStdString();
            Table.Rows[r].Display = Table.DisplayName(Table.Rows[r].Group);
            SetCell(MOAssignGrid, r, 4, Table.Rows[r].Display, false);
        });
        // The grid takes ownership of the box and disposes of the one that was in the cell before.
        MOAssignGrid->setCellWidget(r, 3, combo);
        SetCell(MOAssignGrid, r, 4, row.Display, false);
    }
}

void TFormAssign::ReadGrid() {
    // A row without a combo box keeps what Table has. The display name is looked up again from the
    // group, so the two cannot drift apart.
    for (int r = 0; r < static_cast<int>(Table.Rows.size()); ++r)
        if (auto *combo = qobject_cast<QComboBox *>(MOAssignGrid->cellWidget(r, 3))) {
            Table.Rows[r].Group = combo->currentText().toStdString();
            Table.Rows[r].Display = Table.DisplayName(Table.Rows[r].Group);
        }
}

void TFormAssign::StoreAssignment(std::vector<std::string> &equipmentLines) {
    // Brings the groups shown in the combo boxes into Table before the equipment lines are written
    // from it.
    ReadGrid();
    Table.StoreAssignment(equipmentLines);
}

TFormAssignP::TFormAssignP(QWidget *owner) : TForm(owner) {
    setObjectName("FormAssignP");
    SetCaption("FormAssignP");
    resize(870, 640);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MOStringGrid1 = new QTableWidget(this);
    MOStringGrid1->setObjectName("MOStringGrid1");
    MOStringGrid1->setColumnCount(6);
    MOStringGrid1->setHorizontalHeaderLabels({"", "グループコード", "名称", "備考", "設定", "制御グループ"});
    int widths[6] = {10, 88, 108, 130, 40, 306};
    for (int c = 0; c < 6; ++c)
        MOStringGrid1->setColumnWidth(c, widths[c]);
    MOStringGrid1->verticalHeader()->setDefaultSectionSize(25);
    // Rows move by dragging their header; the grid's rows are then read in the order shown.
    MOStringGrid1->verticalHeader()->setSectionsMovable(true);
    MOStringGrid1->setAlternatingRowColors(true);
    layout->addWidget(MOStringGrid1);
}

// Turns a position on the screen into the grid's own row number, which dragging does not change.
// With the third of three rows dragged to the top, positions 0, 1, 2 give rows 2, 0, 1.
int TFormAssignP::GridRow(int shown) const {
    return MOStringGrid1->verticalHeader()->logicalIndex(shown);
}

void TFormAssignP::LoadGroups(const std::vector<std::string> &groupLines, const std::vector<std::string> &pointLines) {
    Table.LoadGroups(groupLines, pointLines, RowCount);
    MOStringGrid1->setColumnWidth(0, 10);
    MOStringGrid1->setRowCount(static_cast<int>(Table.Rows.size()));
    // A new load shows the rows in their own order again.
    QHeaderView *rows = MOStringGrid1->verticalHeader();
    // moveSection takes screen positions. After step r, rows 0 to r stand at their own places:
    // from the order 2, 0, 1, step 0 gives 0, 2, 1 and step 1 gives 0, 1, 2.
    for (int r = 0; r < MOStringGrid1->rowCount(); ++r)
        rows->moveSection(rows->visualIndex(r), r);
    for (int r = 0; r < static_cast<int>(Table.Rows.size()); ++r) {
        const TGroupRow &row = Table.Rows[r];
        SetCell(MOStringGrid1, r, 1, row.Code, true);
        SetCell(MOStringGrid1, r, 2, row.Name, true);
        SetCell(MOStringGrid1, r, 3, row.Remark, true);
        auto *button = new QPushButton("...", MOStringGrid1);
        // The captured r is the grid's own row number, so the button still opens the right row
        // after rows have been dragged.
        QObject::connect(button, &QPushButton::clicked, this, [this, r] { ChooseControlGroups(r); });
        MOStringGrid1->setCellWidget(r, 4, button);
        // Not editable by typing: the control groups change through the dialog behind the button.
        SetCell(MOStringGrid1, r, 5, row.ControlGroups, false);
    }
}

// Row r of Table receives the row shown at position r, so a dragged order becomes the stored
// order. The grid itself is not rearranged, and reading it again gives the same result.
void TFormAssignP::ReadGrid() {
    for (int r = 0; r < static_cast<int>(Table.Rows.size()); ++r) {
        const int g = GridRow(r);
        Table.Rows[r].Code = S(MOStringGrid1, g, 1);
        Table.Rows[r].Name = S(MOStringGrid1, g, 2);
        Table.Rows[r].Remark = S(MOStringGrid1, g, 3);
        Table.Rows[r].ControlGroups = S(MOStringGrid1, g, 5);
    }
}

void TFormAssignP::ChooseControlGroups(int row) {
    std::string result;
    // Name "Hall" with code "G1" gives the caption "Hall [G1]". The row here is already the grid's
    // own number, so no GridRow is applied.
    std::string caption = S(MOStringGrid1, row, 2) + " [" + S(MOStringGrid1, row, 1) + "]";
    // The cell is written only when the dialog returns true; otherwise the old control groups
    // stay.
    if (BaShowCGroupDialog(window(), caption, result, S(MOStringGrid1, row, 5)))
        SetCell(MOStringGrid1, row, 5, result, false);
}

// Returns true only after the lines have been written. On a duplicate code, an empty table or a
// refused question both vectors keep their contents, and the edits stay in the grid.
bool TFormAssignP::SaveGroups(std::vector<std::string> &groupLines, std::vector<std::string> &pointLines) {
    ReadGrid();
    int row = -1;
    switch (Table.Check(row)) {
    case TGroupTable::gcDuplicate:
        // Check reports a row of Table, which after ReadGrid is a position on the screen, while
        // setCurrentCell wants the grid's own number. With the order 2, 0, 1, a duplicate in row 0
        // selects grid row 2.
        MOStringGrid1->setCurrentCell(GridRow(row), 1);
        QApplication::beep();
        KvMessageBox("同じコードが存在します", "Scheduler", MB_ICONERROR);
        return false;
    case TGroupTable::gcEmpty:
        QApplication::beep();
        KvMessageBox("グループが登録されていません", "Scheduler", MB_ICONERROR);
        return false;
    case TGroupTable::gcOk:
        break;
    }
    // Asked only once the table has passed the checks, so the user does not confirm a save that
    // would then be refused.
    if (KvMessageBox("保存しますか？", "Scheduler", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return false;
    Table.SaveGroups(groupLines, pointLines);
    return true;
}
