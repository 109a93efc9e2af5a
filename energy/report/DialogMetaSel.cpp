/*
 * Runs a modal dialog in which the user picks meters from a definition table, edits their
 * captions, units and graph limits, and sets date comparisons. DoEdit loads a selection into the
 * widgets, fills the list from the database, shows the dialog and writes the selection back after
 * OK. The grid and fMeterL run in parallel: row 0 holds titles, row 1 the stacked total, and
 * fMeterL[i] belongs to row i + 2, so adding and removing must change both. DoSync then hides the
 * chosen meters in the list, and UpdateActions sets the buttons.
 */
#include "energy/report/DialogMetaSel.h"

#include "energy/report/ReportConnection.h"
#include "platform/system/DebugLog.h"
#include "platform/system/NumberText.h"
#include "platform/ui/Align.h"
#include "shared/remote/sql/SqlText.h"

#include <QHeaderView>
#include <QSplitter>
#include <QTimer>

#include <algorithm>
#include <set>

namespace Energy {

namespace {

const char *const GridTitles[10] = {"",          "METER",      "CAPTION",    "UNIT",        "MAX(日報)",
                                    "MIN（日報）", "MAX(月報)", "MIN(月報)", "MAX（年報）", "MIN（年報)"};
const char *const ListTitles[12] = {"METER", "CAPTION", "LOCATION", "EQUIPMENT", "COMMENT", "UNIT",
                                    "DATATYPE", "MAX", "MIN", "Method1", "Method2", "Data"};
// Hidden list column with the whole joined meter line. It keeps the raw codes that the visible
// columns replace with captions, and actionAddExecute builds the new grid row from it.
constexpr int DataColumn = 11;

// Columns 0 and 6 to 10 sort by their leading number.
class TMeterItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override {
        int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == 0 || (column >= 6 && column <= 10))
            return LeadingInt(text(column).toStdString()) < LeadingInt(other.text(column).toStdString());
        return QTreeWidgetItem::operator<(other);
    }
};

// Empty cells keep their place: "100", "" and "50" give "100,,50", so each limit stays at its day,
// month or year position. The flag, unlike a test for empty text, still puts a comma after an
// empty first cell.
std::string Joined(const TMOStringGrid &grid, int row, std::initializer_list<int> columns) {
    std::string text;
    bool first = true;
    for (int c : columns) {
        text += (first ? "" : ",") + grid.Cells(c, row);
        first = false;
    }
    return text;
}

// Text that TryTextToFloat rejects falls back to its leading integer, so a badly typed maximum
// raises no error.
double Number(const std::string &text) {
    double v = 0;
    return TryTextToFloat(text, v) ? v : LeadingInt(text);
}

// The table name goes into the SQL text unquoted, so DoEdit runs the query only for names that
// pass here. "Meters.Def" passes; an empty name, "1Def" and "a b" do not. Bytes from 0x80 up are
// let through so that UTF-8 names work, and the unsigned cast keeps them in the range isalnum
// accepts.
bool IsPlainName(const std::string &name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '.' || c >= 0x80; });
}

} // namespace

// Builds both tabs first and connects the handlers last, because UpdateActions reads the list and
// the grid as well as the buttons.
TDialogMetaSel::TDialogMetaSel(QWidget *owner) : TForm(owner) {
    setObjectName("DialogMetaSel");
    SetCaption("選択画面");
    resize(721, 621);
    PageControl1 = new TPageControl(this, "PageControl1");
    SetAlign(PageControl1, alClient);
    TPanel *bottom = new TPanel(this, "Panel1");
    bottom->setFixedHeight(44);
    SetAlign(bottom, alBottom);
    OKButton = new TButton(bottom, "OKButton", "OK", mrOk);
    OKButton->setGeometry(500, 8, 96, 28);
    CancelButton = new TButton(bottom, "CancelButton", "Cancel", mrCancel);
    CancelButton->setGeometry(608, 8, 96, 28);

    TTabSheet *items = PageControl1->AddPage("TabSheet1", "項目選択");
    TPanel *bar = new TPanel(items, "Panel2");
    bar->setFixedHeight(36);
    SetAlign(bar, alTop);
    actionAdd = new TButton(bar, "actionAdd", "◀");
    actionAdd->setGeometry(6, 4, 36, 28);
    actionRemove1 = new TButton(bar, "actionRemove1", "▶");
    actionRemove1->setGeometry(46, 4, 36, 28);
    actionRemoveALL = new TButton(bar, "actionRemoveALL", "✕");
    actionRemoveALL->setGeometry(86, 4, 36, 28);
    CheckBox1 = new TCheckBox(bar, "CheckBox1", "累積表示");
    CheckBox1->setGeometry(136, 8, 120, 20);
    QSplitter *splitter = new QSplitter(items);
    SetAlign(splitter, alClient);
    MOGrid = new TMOStringGrid(splitter, "MOGrid");
    MOGrid->SetColCount(10);
    MOGrid->SetRowCount(2);
    MOGrid->SetFixedRows(1);
    MOGrid->SetFixedCols(1);
    MOGrid->SetDefaultRowHeight(20);
    MOGrid->SetGridStyle(mgsStriped);
    MOGrid->SetStripeColor(clYellow);
    MOGrid->SetOptions(MOGrid->Options() | goEditing);
    const QFontMetrics titleMetrics(MOGrid->font());
    for (int c = 0; c < 10; ++c) {
        (*MOGrid->GridColumns())[c]->SetCaption(GridTitles[c]);
        MOGrid->SetCells(c, 0, GridTitles[c]);
        // The titles with full-width brackets are wider than a default column.
        MOGrid->SetColWidths(
            c, std::max(MOGrid->ColWidths(c), titleMetrics.horizontalAdvance(QString::fromUtf8(GridTitles[c])) + 10));
    }
    (*MOGrid->GridColumns())[1]->SetCanEdit(false);
    // Has to follow the title loop, which never leaves a column narrower than its current width
    // and would undo this one.
    MOGrid->SetColWidths(0, 10);
    EasyList0 = new QTreeWidget(splitter);
    EasyList0->setObjectName("EasyList0");
    EasyList0->setColumnCount(12);
    EasyList0->setRootIsDecorated(false);
    EasyList0->setSelectionMode(QAbstractItemView::ExtendedSelection);
    EasyList0->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList titles;
    for (const char *t : ListTitles)
        titles << QString::fromUtf8(t);
    EasyList0->setHeaderLabels(titles);
    EasyList0->setColumnWidth(0, 50);
    for (int c = 1; c <= 5; ++c)
        EasyList0->setColumnWidth(c, 100);
    for (int c = 6; c <= 10; ++c)
        EasyList0->setColumnWidth(c, 50);
    EasyList0->setColumnHidden(DataColumn, true);
    splitter->setSizes({400, 300});

    TTabSheet *compare = PageControl1->AddPage("TabSheet2", "日付比較");
    MOStringGrid1 = new TMOStringGrid(compare, "MOStringGrid1");
    SetAlign(MOStringGrid1, alClient);
    MOStringGrid1->SetColCount(3);
    MOStringGrid1->SetRowCount(19);
    MOStringGrid1->SetFixedRows(1);
    MOStringGrid1->SetFixedCols(1);
    MOStringGrid1->SetDefaultRowHeight(20);
    MOStringGrid1->SetOptions(MOStringGrid1->Options() | goEditing);
    TMOGridColumns &columns = *MOStringGrid1->GridColumns();
    columns[1]->SetButtonStyle(cbsCheckBox);
    columns[1]->SetCaption("有効");
    columns[2]->SetButtonStyle(cbsSpin);
    columns[2]->SetDataType(TInputDataType::dtInteger);
    columns[2]->SetCaption("差");
    MOStringGrid1->SetCells(1, 0, "有効");
    MOStringGrid1->SetCells(2, 0, "差");
    const char *const reports[3] = {"日報", "月報", "年報"};
    // Each report type takes a block of CompareRows rows below the title, so 月報1 sits in row
    // CompareRows + 1. DoEdit uses the same formula to fill the cells and to read them back.
    for (int type = 0; type < 3; ++type)
        for (int row = 0; row < CompareRows; ++row)
            MOStringGrid1->SetCells(0, type * CompareRows + row + 1, reports[type] + std::to_string(row + 1));
    MOStringGrid1->SetColWidths(0, 100);
    PageControl1->SetActivePageIndex(0);

    connect(actionAdd, &QPushButton::clicked, this, [this] { actionAddExecute(); });
    connect(actionRemove1, &QPushButton::clicked, this, [this] { actionRemove1Execute(); });
    connect(actionRemoveALL, &QPushButton::clicked, this, [this] { actionRemoveALLExecute(); });
    connect(EasyList0, &QTreeWidget::itemDoubleClicked, this, [this] { actionAddExecute(); });
    connect(EasyList0, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    // Editing is allowed per column, not per cell, so the three minimum columns are switched again
    // at each selection according to the row being entered.
    MOGrid->OnSelectCell = [this](QObject *, int, int row, bool &) {
        // The minima are editable on every row but the stacked total's.
        for (int c : {5, 7, 9})
            (*MOGrid->GridColumns())[c]->SetCanEdit(row != 1);
        // Put off to the event loop because actionRemove1Update reads MOGrid->Row(), which should
        // be looked at after the selection has finished changing.
        QTimer::singleShot(0, this, [this] { UpdateActions(); });
    };
    UpdateActions();
}

void TDialogMetaSel::resizeEvent(QResizeEvent *event) {
    TForm::resizeEvent(event);
    ArrangeAligned(this);
}

void TDialogMetaSel::UpdateActions() {
    actionAdd->setEnabled(actionAddUpdate());
    actionRemove1->setEnabled(actionRemove1Update());
    actionRemoveALL->setEnabled(actionRemoveALLUpdate());
}

bool TDialogMetaSel::actionAddUpdate() const {
    return !EasyList0->selectedItems().isEmpty();
}
// Rows 0 and 1 are the titles and the stacked total, which cannot be removed.
bool TDialogMetaSel::actionRemove1Update() const {
    return MOGrid->Row() > 1;
}
bool TDialogMetaSel::actionRemoveALLUpdate() const {
    return MOGrid->RowCount() > 2;
}

// The row must already exist. The three limit entries for day, month and year go to columns 4, 6
// and 8 for the maxima and 5, 7 and 9 for the minima. The id comes separately because DoEdit may
// have put a site number before the one in the fields.
void TDialogMetaSel::FillMeterRow(int row, const std::vector<std::string> &f, const std::string &id) {
    MOGrid->SetCells(1, row, id);
    MOGrid->SetCells(2, row, f[mfCaption]);
    MOGrid->SetCells(3, row, f[mfUnit]);
    for (int e = 0; e < 3; ++e) {
        MOGrid->SetCells(4 + 2 * e, row, GraphLimitEntry(f[mfGraphMax], e));
        MOGrid->SetCells(5 + 2 * e, row, GraphLimitEntry(f[mfGraphMin], e));
    }
}

// Returns false when there is no connection, in which case the dialog is not shown, or when the
// user does not confirm. The selection is written only after OK, so until then the caller's data
// stays as it was.
bool TDialogMetaSel::DoEdit(const std::shared_ptr<TClientSite> &site, bool inWeb, const std::string &httpServer,
                            const std::string &webFile, TMeterSelection &selection, const TEnergySettings &settings) {
    EasyList0->clear();
    std::unique_ptr<TAbstractSQL> connection = OpenReportConnection(settings, inWeb, site, httpServer, webFile);
    if (!connection || !connection->Connected())
        return false;
    fMeterL = selection.MeterL;
    MOGrid->SetRowCount(static_cast<int>(fMeterL.size()) + 2);
    MOGrid->SetCells(1, 1, "積上");
    MOGrid->SetCells(2, 1, selection.Caption0);
    MOGrid->SetCells(3, 1, selection.Unit0);
    // A maximum of zero or less shows as a blank cell. The total's minimum is a fixed "0" and is
    // not read back.
    for (int e = 0; e < 3; ++e) {
        MOGrid->SetCells(4 + 2 * e, 1, selection.Maxs[e] > 0 ? FloatToText(selection.Maxs[e]) : std::string());
        MOGrid->SetCells(5 + 2 * e, 1, "0");
    }
    std::string joined;
    std::vector<int> sites = ParseSidList(settings.fDBID, settings.fDBIDs, &joined);
    fMultiSite = !sites.empty();
    for (size_t i = 0; i < fMeterL.size(); ++i) {
        std::vector<std::string> f = SplitMeterLine(fMeterL[i]);
        std::string id = f[mfId];
        // With several sites, an id without a dash belongs to the settings' own site: "12" becomes
        // "3-12" when fDBID is 3. The list builds its ids in the same form, and DoSync needs the
        // two to match exactly.
        if (fMultiSite && id.find('-') == std::string::npos)
            id = std::to_string(settings.fDBID) + "-" + id;
        FillMeterRow(static_cast<int>(i) + 2, f, id);
    }

    EasyList0->setUpdatesEnabled(false);
    // With sorting on, items could move while their texts are being set, so it stays off until the
    // list is filled.
    EasyList0->setSortingEnabled(false);
    // When the name is refused or the query fails, the dialog still opens with the meters already
    // chosen; rows fetched before a failure stay in the list.
    if (IsPlainName(settings.fstrDBTabDef)) {
        try {
            connection->Exec("SELECT KvEMS_LID, KvEMS_CAPTION, KvEMS_LOCATION, KvEMS_EQUIPMENT, KvEMS_COMMENT, "
                             "KvEMS_UNIT, KvEMS_DATATYPE, KvEMS_GRAPH_MAX, KvEMS_GRAPH_MIN, KvEMS_HOUR_METHOD, "
                             "KvEMS_MONTH_METHOD, KvEMS_SID FROM " +
                                 settings.fstrDBTabDef + " WHERE KvEMS_SID " +
                                 (fMultiSite ? "IN (" + joined + ")" : "= " + std::to_string(settings.fDBID)) +
                                 " ORDER BY KvEMS_SID, KvEMS_LID",
                             0);
            while (connection->FetchNext() == 0) {
                std::vector<std::string> f(12);
                for (int c = 0; c < 12; ++c)
                    f[c] = connection->FieldString(c);
                std::string caption =
                    fMultiSite ? std::to_string(LeadingInt(f[11])) + "-" + std::to_string(LeadingInt(f[0])) : f[0];
                // The line takes the caption and fields 1 to 10 with their raw codes. Field 11,
                // the site number, is left out; with several sites the caption already carries it.
                std::vector<std::string> line{caption};
                line.insert(line.end(), f.begin() + 1, f.begin() + 11);
                auto *item = new TMeterItem(EasyList0);
                item->setText(0, QString::fromStdString(caption));
                for (int c = 1; c <= 10; ++c)
                    item->setText(c, QString::fromStdString(f[c]));
                // Overwrites the raw codes the loop has just set in columns 6, 9 and 10 with
                // readable captions; the line saved in DataColumn keeps the codes.
                item->setText(6, QString::fromStdString(DataTypeCaption(f[6])));
                item->setText(9, QString::fromStdString(HourMethodCaption(f[9])));
                item->setText(10, QString::fromStdString(MonthMethodCaption(f[10])));
                item->setText(DataColumn, QString::fromStdString(JoinMeterLine(line)));
            }
            connection->Final();
        } catch (const std::exception &e) {
            DebugTrace(std::string("KvEms: definition table: ") + e.what());
        }
    }
    DoSync();
    EasyList0->setSortingEnabled(true);
    EasyList0->setUpdatesEnabled(true);
    // Released before ShowModal so that the connection is not held while the user works in the
    // dialog.
    connection.reset();

    for (int type = 0; type < 3; ++type)
        for (int row = 0; row < CompareRows; ++row) {
            const TDateCompEntry &entry = selection.DateComp[type * CompareRows + row];
            MOStringGrid1->SetCells(1, type * CompareRows + row + 1, entry.Enabled ? "1" : "0");
            MOStringGrid1->SetCells(2, type * CompareRows + row + 1, std::to_string(entry.Diff));
        }
    CheckBox1->SetChecked(selection.Integrate);
    UpdateActions();
    if (ShowModal() != mrOk)
        return false;

    // Starts from the stored lines and replaces the five fields the grid shows, so the other
    // fields of each meter survive. Ids that were given a site number above are saved in that
    // longer form.
    selection.MeterL = fMeterL;
    for (int row = 2; row < MOGrid->RowCount() && static_cast<size_t>(row - 2) < selection.MeterL.size(); ++row) {
        std::vector<std::string> f = SplitMeterLine(selection.MeterL[row - 2]);
        f[mfId] = MOGrid->Cells(1, row);
        f[mfCaption] = MOGrid->Cells(2, row);
        f[mfUnit] = MOGrid->Cells(3, row);
        f[mfGraphMax] = Joined(*MOGrid, row, {4, 6, 8});
        f[mfGraphMin] = Joined(*MOGrid, row, {5, 7, 9});
        selection.MeterL[row - 2] = JoinMeterLine(f);
    }
    for (int i = 0; i < 3 * CompareRows; ++i)
        selection.DateComp[i] = {MOStringGrid1->Cells(1, i + 1) == "1", LeadingInt(MOStringGrid1->Cells(2, i + 1))};
    selection.Integrate = CheckBox1->Checked();
    selection.Caption0 = MOGrid->Cells(2, 1);
    selection.Unit0 = MOGrid->Cells(3, 1);
    for (int e = 0; e < 3; ++e)
        selection.Maxs[e] = Number(MOGrid->Cells(4 + 2 * e, 1));
    return true;
}

// Recomputes every item's visibility from the grid, so a removed meter appears in the list again.
// The match is on the id text in grid column 1, which the user cannot edit.
void TDialogMetaSel::DoSync() {
    std::set<std::string> chosen;
    for (int row = 2; row < MOGrid->RowCount(); ++row)
        chosen.insert(MOGrid->Cells(1, row));
    for (int i = 0; i < EasyList0->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = EasyList0->topLevelItem(i);
        item->setHidden(chosen.count(item->text(0).toStdString()) > 0);
    }
}

void TDialogMetaSel::actionAddExecute() {
    // Walks the list in its displayed order, so meters are added as currently sorted, not in the
    // order they were clicked.
    for (int i = 0; i < EasyList0->topLevelItemCount(); ++i) {
        // MaxMeters meters and the two leading rows make MaxMeters + 2 rows, at which point adding
        // stops. Items not yet reached stay selected in the list.
        if (MOGrid->RowCount() > MaxMeters + 1)
            break;
        QTreeWidgetItem *item = EasyList0->topLevelItem(i);
        // A hidden item is already in the grid and may still be selected; without this test its
        // meter could be added twice.
        if (item->isHidden() || !item->isSelected())
            continue;
        item->setHidden(true);
        item->setSelected(false);
        std::string line = item->text(DataColumn).toStdString();
        std::vector<std::string> f = SplitMeterLine(line);
        // The old row count is the index of the new last row.
        int row = MOGrid->RowCount();
        MOGrid->SetRowCount(row + 1);
        FillMeterRow(row, f, f[mfId]);
        fMeterL.push_back(line);
    }
    DoSync();
    UpdateActions();
}

void TDialogMetaSel::actionRemove1Execute() {
    const int row = MOGrid->Row();
    if (row < 2 || row >= MOGrid->RowCount())
        return;
    // Erased before the cells move up, while the row still names the entry to drop, so that entry
    // i keeps matching row i + 2.
    if (static_cast<size_t>(row - 2) < fMeterL.size())
        fMeterL.erase(fMeterL.begin() + (row - 2));
    // Cells move up one row, unsaved edits included, and the duplicate last row is then cut.
    // Removing row 3 of rows 0 to 4 copies row 4 into row 3 and leaves four rows.
    for (int r = row; r + 1 < MOGrid->RowCount(); ++r)
        for (int c = 0; c < MOGrid->ColCount(); ++c)
            MOGrid->SetCells(c, r, MOGrid->Cells(c, r + 1));
    MOGrid->SetRowCount(MOGrid->RowCount() - 1);
    DoSync();
    UpdateActions();
}

void TDialogMetaSel::actionRemoveALLExecute() {
    // Two rows remain, so the titles and the stacked total keep their contents.
    MOGrid->SetRowCount(2);
    fMeterL.clear();
    DoSync();
    UpdateActions();
}

} // namespace Energy
