// The line-candidate editor: a grid over the candidate list file, filled from the file, from
// the catalog picker or from the expression builder, saved only on "保存".
#include "trend/monitor/KvChartE.h"

#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "trend/control/dialogs/KvChartUtil.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>
#include <set>

namespace {

// Edits a list of line candidates in a grid and moves rows between it and the list file, a
// worksheet, the database catalog and the expression builder. The grid is the working copy: every
// source writes into it through cells or whole rows, and only Save writes the list file. The
// catalog picker runs as a nested modal dialog and reports each chosen column through a callback,
// which fills the current row and steps down. ListPath depends on the separate-file box, so the
// box must be set before the list is read.
QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

} // namespace

// Returns false and leaves text untouched when the builder is absent or gives 0, so callers can
// skip their store.
bool BuildExpression(std::string &text) {
    KorCoreApiD::LoadKorCoreApi();
    if (!KorCoreApiD::ExpBuilder)
        return false;
    std::string ansi = Utf8ToAnsi(text);
    // Room for 65536 bytes and a terminator. The builder edits the buffer in place; longer input
    // is cut to 65536 bytes, and the zero fill ends the copied text.
    std::vector<char> buffer(65537, '\0');
    ansi.copy(buffer.data(), std::min(ansi.size(), buffer.size() - 1));
    if (KorCoreApiD::ExpBuilder(buffer.data(), "", "") == 0)
        return false;
    text = AnsiToUtf8(buffer.data());
    return true;
}

TDialogDBCol::TDialogDBCol(QWidget *owner) : TForm(owner) {
    SetCaption("DB");
    setObjectName("DialogDBCol");
    auto *layout = new QVBoxLayout(this);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName("TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(TreeView1);
    auto *buttons = new QHBoxLayout;
    auto *send = new TButton(this, "btnSend", ">>");
    send->Cancel = true; // Esc sends as well
    send->OnClick = [this] { SendSelected(); };
    auto *close = new TButton(this, "btnClose", "閉じる", mrOk);
    close->SetDefault(true);
    buttons->addWidget(send);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { SendSelected(); });
    resize(300, 400);
}

// Groups neighbouring rows by their first field: "T1\ta", "T1\tb", "T2\tc" give T1 with children 0
// and 1 and T2 with child 2. Only neighbours are compared, so a table that comes back later in the
// list gets a second node.
void TDialogDBCol::FillTree(const std::vector<std::string> &rows) {
    fsl = rows;
    TreeView1->clear();
    QTreeWidgetItem *table = nullptr;
    std::string previous;
    for (size_t i = 0; i < fsl.size(); ++i) {
        std::vector<std::string> fields = SplitTabs(fsl[i]);
        // The test on table covers a first row whose name is empty and would otherwise match the
        // initial previous.
        if (!table || fields[0] != previous) {
            table = new QTreeWidgetItem(TreeView1, QStringList(Q(fields[0])));
            table->setData(0, Qt::UserRole, -1);
            previous = fields[0];
        }
        auto *column = new QTreeWidgetItem(table, QStringList(Q(fields.size() > 1 ? fields[1] : std::string())));
        // The child keeps its index into fsl, so SendSelected can pass on the full row and not
        // just the two fields shown. Table nodes carry -1 instead.
        column->setData(0, Qt::UserRole, static_cast<int>(i));
    }
    TreeView1->expandAll();
}

// Without a database the dialog is never shown and no notification comes.
void TDialogDBCol::DoEdit(TKvChartDB *db, TDBColNotify notify) {
    fNotify = std::move(notify);
    if (!db)
        return;
    FillTree(LoadCatalogRows(*db));
    ShowModal();
}

// Sends rows in tree order, whatever order they were clicked in. A selected table stands for all
// its columns, and a column selected along with its table is still sent once.
void TDialogDBCol::SendSelected() {
    if (TreeView1->selectedItems().isEmpty() || !fNotify)
        return;
    for (int t = 0; t < TreeView1->topLevelItemCount(); ++t) {
        QTreeWidgetItem *table = TreeView1->topLevelItem(t);
        for (int c = 0; c < table->childCount(); ++c) {
            QTreeWidgetItem *column = table->child(c);
            int index = column->data(0, Qt::UserRole).toInt();
            if ((column->isSelected() || table->isSelected()) && index >= 0 && static_cast<size_t>(index) < fsl.size())
                fNotify(this, SplitTabs(fsl[index]));
        }
    }
}

TKvChartDE::TKvChartDE(QWidget *owner) : TForm(owner) {
    SetCaption("ライン候補　編集");
    setObjectName("KvChartDE");
    auto *layout = new QVBoxLayout(this);
    NiceGrid1 = new QTableWidget(1, KvLineFields, this);
    NiceGrid1->setObjectName("NiceGrid1");
    QStringList titles;
    for (const char *title : KvLineTitles)
        titles << QString::fromUtf8(title);
    NiceGrid1->setHorizontalHeaderLabels(titles);
    for (int c = 0; c < KvLineFields; ++c)
        NiceGrid1->setColumnWidth(c, 80);
    // Moving below the last row appends one.
    NiceGrid1->installEventFilter(this);
    PopupMenu1 = new QMenu(this);
    QAction *clear = PopupMenu1->addAction("&Clear");
    QAction *deleteRow = PopupMenu1->addAction("delete &Row");
    connect(clear, &QAction::triggered, this, [this] { ClearSelection(); });
    connect(deleteRow, &QAction::triggered, this, [this] { DeleteRows(); });
    NiceGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The delete entry is set afresh each time the menu opens, since the selection may have
    // changed since the last time.
    connect(NiceGrid1, &QWidget::customContextMenuRequested, this, [this, deleteRow](const QPoint &at) {
        deleteRow->setEnabled(SelectionIsWholeRows());
        PopupMenu1->popup(NiceGrid1->viewport()->mapToGlobal(at));
    });
    layout->addWidget(NiceGrid1);

    auto *bar = new QHBoxLayout;
    chkSeparateFile = new TCheckBox(this, "chkSeparateFile", "個別ファイル作成");
    bar->addWidget(chkSeparateFile);
    btnSave = new TButton(this, "btnSave", "保存");
    btnSave->OnClick = [this] { Save(); };
    btnDB = new TButton(this, "btnDB", "DB");
    btnDB->OnClick = [this] { PickFromDB(); };
    btnRealtime = new TButton(this, "btnRealtime", "Realtime");
    btnRealtime->OnClick = [this] { BuildRealtime(); };
    btnFolder = new TButton(this, "btnFolder", "Folder");
    btnFolder->OnClick = [this] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(Q(std::filesystem::path(ListPath()).parent_path().string())));
    };
    btnReload = new TButton(this, "btnReload", "Reload");
    btnReload->OnClick = [this] { Reload(); };
    btnToExcel = new TButton(this, "btnToExcel", "ToExcel");
    btnToExcel->OnClick = [this] { ToExcel(); };
    btnFromExcel = new TButton(this, "btnFromExcel", "From Excel");
    btnFromExcel->OnClick = [this] { FromExcel(); };
    btnClose = new TButton(this, "btnClose", "閉じる", mrCancel);
    for (TButton *button : {btnSave, btnToExcel, btnFromExcel, btnDB, btnRealtime, btnFolder, btnReload, btnClose})
        bar->addWidget(button);
    layout->addLayout(bar);
    resize(760, 420);
}

// Returning true consumes the key; otherwise the grid would handle Down as well after the new row
// is made current. A column of -1, meaning no current cell, becomes 0.
bool TKvChartDE::eventFilter(QObject *watched, QEvent *event) {
    if (watched == NiceGrid1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down &&
        NiceGrid1->currentRow() == NiceGrid1->rowCount() - 1) {
        NiceGrid1->setRowCount(NiceGrid1->rowCount() + 1);
        NiceGrid1->setCurrentCell(NiceGrid1->rowCount() - 1, std::max(NiceGrid1->currentColumn(), 0));
        return true;
    }
    return TForm::eventFilter(watched, event);
}

// Worked out at each call from the state of the box, so ticking it redirects the next save, reload
// or folder opening at once.
std::string TKvChartDE::ListPath() const {
    return LineListPath(fFileName, chkSeparateFile->Checked());
}

// A cell never filled has no item, and its field then keeps the row's initial value.
TKvLineRow TKvChartDE::Row(int r) const {
    TKvLineRow row;
    for (int c = 0; c < KvLineFields; ++c)
        if (QTableWidgetItem *item = NiceGrid1->item(r, c))
            row[c] = item->text().toStdString();
    return row;
}

// Grows the grid when r lies past the end. The table owns the items, and setItem deletes the one
// it replaces.
void TKvChartDE::SetRow(int r, const TKvLineRow &row) {
    if (r >= NiceGrid1->rowCount())
        NiceGrid1->setRowCount(r + 1);
    for (int c = 0; c < KvLineFields; ++c)
        NiceGrid1->setItem(r, c, new QTableWidgetItem(Q(row[c])));
}

// A list that can't be read leaves the grid as it is.
void TKvChartDE::ReadList() {
    std::vector<TKvLineRow> rows;
    if (!TryReadLineList(ListPath(), rows))
        return;
    for (size_t k = 0; k < rows.size(); ++k)
        SetRow(static_cast<int>(k), rows[k]);
}

// The box must be settled before ReadList, because it decides which file is read. Without an
// existing file it is forced off and disabled, and bSeparate then comes back false. The flag is
// handed back however the dialog was closed.
void TKvChartDE::DoEdit(TKvChartDB *db, bool bReal, const std::string &FileName, bool &bSeparate) {
    fFileName = FileName;
    chkSeparateFile->SetChecked(bSeparate);
    std::error_code code;
    // The overload with an error code reports a failed check as false instead of throwing.
    bool exists = !fFileName.empty() && std::filesystem::is_regular_file(fFileName, code);
    chkSeparateFile->setEnabled(exists);
    btnReload->setEnabled(exists);
    if (!exists)
        chkSeparateFile->SetChecked(false);
    ReadList();
    fDB = db;
    btnDB->setEnabled(db != nullptr);
    btnRealtime->setEnabled(bReal);
    ShowModal();
    bSeparate = chkSeparateFile->Checked();
}

void TKvChartDE::Save() {
    std::vector<TKvLineRow> rows;
    for (int r = 0; r < NiceGrid1->rowCount(); ++r)
        rows.push_back(Row(r));
    WriteLineList(ListPath(), rows);
}

void TKvChartDE::Reload() {
    ReadList();
}

void TKvChartDE::PickFromDB() {
    TDialogDBCol picker(this);
    // The picker runs modally inside DoEdit, so the captured this and the local picker both
    // outlive every notification.
    picker.DoEdit(fDB, [this](QObject *sender, const std::vector<std::string> &sl) { DBNotify(sender, sl); });
}

// Moves down one row per call, so several picked columns land in successive rows. It starts from
// what the row already holds and lets the catalog row change that.
void TKvChartDE::DBNotify(QObject *, const std::vector<std::string> &sl) {
    int r = std::max(NiceGrid1->currentRow(), 0);
    TKvLineRow row = Row(r);
    ApplyCatalogRow(row, sl);
    SetRow(r, row);
    // Makes sure a next row exists to step to: filling row 2 of a 3-row grid raises the count to
    // 4, and row 3 becomes current.
    if (r == NiceGrid1->rowCount() - 1)
        NiceGrid1->setRowCount(r + 2);
    NiceGrid1->setCurrentCell(r + 1, std::max(NiceGrid1->currentColumn(), 0));
}

// With no current row it works on row 0. A cancelled build leaves the cell alone.
void TKvChartDE::BuildRealtime() {
    int r = std::max(NiceGrid1->currentRow(), 0);
    QTableWidgetItem *item = NiceGrid1->item(r, 2);
    std::string text = item ? item->text().toStdString() : std::string();
    if (BuildExpression(text))
        NiceGrid1->setItem(r, 2, new QTableWidgetItem(Q(text)));
}

void TKvChartDE::ToExcel() {
    std::unique_ptr<TWorksheet> sheet;
    ExcelGetApplication(KvLinesSheetName, true, sheet);
    if (!sheet)
        return;
    std::vector<TKvLineRow> rows;
    for (int r = 0; r < NiceGrid1->rowCount(); ++r)
        rows.push_back(Row(r));
    // A failed write is reported in a message and doesn't leave the button handler.
    try {
        sheet->SetBlock(1, 1, LinesToSheet(rows));
    } catch (const std::exception &error) {
        KvMessageBox(error.what(), "ERROR", MB_OK | MB_ICONERROR);
    }
}

// The sheet is read completely before the grid is cleared, so a read that throws leaves the
// present rows in place.
void TKvChartDE::FromExcel() {
    std::unique_ptr<TWorksheet> sheet;
    ExcelGetApplication(KvLinesSheetName, false, sheet);
    if (!sheet)
        return;
    std::vector<TKvLineRow> rows;
    try {
        rows = LinesFromSheet(*sheet);
    } catch (const std::exception &error) {
        KvMessageBox(error.what(), "ERROR", MB_OK | MB_ICONERROR);
        return;
    }
    NiceGrid1->clearContents();
    // At least one row stays, even for an empty sheet, so there is still a line to type in.
    NiceGrid1->setRowCount(std::max<int>(1, static_cast<int>(rows.size())));
    for (size_t r = 0; r < rows.size(); ++r)
        SetRow(static_cast<int>(r), rows[r]);
}

// Empties the texts but keeps the rows; cells without an item are already blank and are not
// listed.
void TKvChartDE::ClearSelection() {
    for (QTableWidgetItem *item : NiceGrid1->selectedItems())
        item->setText(QString());
}

// Every range must reach from the first to the last column. A single partial range makes the
// answer false, and so does an empty selection.
bool TKvChartDE::SelectionIsWholeRows() const {
    const QList<QTableWidgetSelectionRange> ranges = NiceGrid1->selectedRanges();
    if (ranges.isEmpty())
        return false;
    for (const QTableWidgetSelectionRange &range : ranges)
        if (range.leftColumn() != 0 || range.rightColumn() != KvLineFields - 1)
            return false;
    return true;
}

void TKvChartDE::DeleteRows() {
    if (!SelectionIsWholeRows())
        return;
    // Sorted from high to low because removing a row shifts those below it: with 1 and 3 selected,
    // 3 goes first and 1 still names the same row. The set also merges rows that occur in more
    // than one range.
    std::set<int, std::greater<int>> rows;
    for (const QTableWidgetSelectionRange &range : NiceGrid1->selectedRanges())
        for (int r = range.topRow(); r <= range.bottomRow(); ++r)
            rows.insert(r);
    // The last row left is blanked instead of removed. With all of 3 rows selected, 2 and 1 are
    // removed and row 0 is cleared.
    for (int r : rows)
        if (NiceGrid1->rowCount() > 1)
            NiceGrid1->removeRow(r);
        else
            SetRow(0, TKvLineRow{});
}
