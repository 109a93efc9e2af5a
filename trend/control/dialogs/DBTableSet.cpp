// The table and column dialog: the database's tables and columns, ticks for value and filter
// columns, and the checks of OK with their one message.
#include "trend/control/dialogs/DBTableSet.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/MOGridColumn.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "trend/control/data/KvChartDB.h"

#include <QSignalBlocker>

#include <algorithm>
#include <cctype>

namespace {

// Grid column indexes in display order. ColListSet clears from cName through cAcc, so a new cell
// column belongs between them; cCount sizes the grid.
enum { cHidden, cName, cSelect, cWhere, cAcc, cCount };

// Compares byte by byte, and texts of different length are unequal. The unsigned parameters matter
// because toupper is undefined for negative values, which UTF-8 bytes can be in a signed char.
bool SameText(const std::string &a, const std::string &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}

bool Contains(const std::vector<std::string> &list, const std::string &name) {
    return std::any_of(list.begin(), list.end(), [&](const std::string &s) { return SameText(s, name); });
}

// At most 255 characters, cut between characters of the UTF-8 text.
std::string ShortString(const std::string &text) {
    // Always stands at the start of a character. For "時間" it goes from 0 to 3 to 6, counting two
    // characters, so the result may be well over 255 bytes long.
    std::size_t at = 0;
    for (int count = 0; at < text.size() && count < 255; ++count) {
        // Steps over the lead byte, then over continuation bytes, which have the bit pattern
        // 10xxxxxx.
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return text.substr(0, at);
}

} // namespace

TDBTableSet::TDBTableSet(QWidget *owner) : TForm(owner) {
    SetCaption("テーブル／DB列選択画面");
    SetBorderStyle(bsDialog);
    Position = poOwnerFormCenter;
    SetClientSize(400, 440);

    Label1 = new TLabel(this, "Label1", "テーブル名");
    Label1->setGeometry(12, 14, 80, 24);
    ComboBox2 = new TComboBox(this, "ComboBox2", csDropDown);
    ComboBox2->setGeometry(96, 12, 292, 26);
    ComboBox2->OnChange = [this] { TSet(); };
    Label2 = new TLabel(this, "Label2", "時間列");
    Label2->setGeometry(12, 48, 80, 24);
    ComboBox1 = new TComboBox(this, "ComboBox1", csDropDown);
    ComboBox1->setGeometry(96, 46, 292, 26);

    auto *grid = new TMOStringGrid(this, "MOStringGrid1");
    MOStringGrid1 = grid;
    MOStringGrid1->setGeometry(12, 82, 376, 306);
    // Sets the column count before the columns are addressed by index below.
    MOStringGrid1->SetColCount(cCount);
    MOStringGrid1->SetRowCount(2);
    MOStringGrid1->SetFixedCols(1);
    MOStringGrid1->SetFixedRows(1);
    MOStringGrid1->SetDefaultRowHeight(22);
    MOStringGrid1->SetOptions(MOStringGrid1->Options() | goEditing);
    TMOGridColumns &columns = *grid->GridColumns();
    columns[cName]->SetCaption("DB列名");
    columns[cName]->SetCanEdit(false);
    columns[cSelect]->SetCaption("選択");
    columns[cSelect]->SetButtonStyle(cbsCheckBox);
    columns[cWhere]->SetCaption("Where");
    columns[cWhere]->SetButtonStyle(cbsCheckBox);
    columns[cAcc]->SetCaption("付属情報");
    columns[cAcc]->SetButtonStyle(cbsCheckBox);
    MOStringGrid1->SetColWidths(cName, 220);
    MOStringGrid1->SetColWidths(cSelect, 60);
    // The widths of cHidden and cAcc are left to Run, which sets them for each showing.
    MOStringGrid1->SetColWidths(cWhere, 60);

    Button1 = new TButton(this, "Button1", "OK");
    Button1->SetDefault(true);
    Button1->setGeometry(202, 398, 88, 30);
    // OK carries no modal result of its own, unlike Cancel, so the dialog closes only when
    // Button1Click finds the input complete.
    Button1->OnClick = [this] { Button1Click(); };
    Button2 = new TButton(this, "Button2", "Cancel", mrCancel);
    Button2->Cancel = true;
    Button2->setGeometry(300, 398, 88, 30);
}

// Ignores case, as Contains does, and knows only the names Run last listed.
bool TDBTableSet::IsTable(const std::string &table) const {
    return Contains(fTables, table);
}

// Works on the caller's connection, borrowed for the modal run only; Fdb is cleared afterwards so
// that no pointer outlives the call. The accessory column stays hidden.
bool TDBTableSet::TableSet(TTParam &TParam, TKvChartDB &db) {
    Fdb = &db;
    bool confirmed = Run(TParam, false);
    Fdb = nullptr;
    return confirmed;
}

// Opens its own connection from the parameters and offers the accessory column. The connection is
// a local object, so Fdb has to be cleared before it goes out of scope.
bool TDBTableSet::TableSet(TTParam &TParam) {
    TKvChartDB db;
    // The port has to be set before DoConnect.
    db.fRemotePort = RemotePort;
    db.DoConnect(TParam.DSN, TParam.UID, TParam.PWD);
    Fdb = &db;
    Label2->SetCaption(TParam.bLot ? "ロット列" : "時間列");
    bool confirmed = Run(TParam, true);
    Fdb = nullptr;
    return confirmed;
}

bool TDBTableSet::Run(TTParam &TParam, bool accessories) {
    // The dialog object can be shown again, so an earlier OK must not count for this run.
    FCheck = 0;
    MOStringGrid1->SetColWidths(cHidden, 0);
    // The name column gives up 60 pixels to make room for the 70-pixel accessory column.
    MOStringGrid1->SetColWidths(cName, accessories ? 160 : 220);
    MOStringGrid1->SetColWidths(cAcc, accessories ? 70 : 0);
    fTables.clear();
    try {
        Fdb->GetTableNames(fTables);
    } catch (const std::exception &) {
        // Drops names read before the failure; the dialog then opens with no tables to choose.
        fTables.clear();
    }
    std::sort(fTables.begin(), fTables.end());
    {
        // Filling the box must not run TSet through OnChange.
        QSignalBlocker block(ComboBox2);
        ComboBox2->SetItems(fTables);
        ComboBox2->SetText({});
    }
    // Button1Click writes into this copy, so a cancelled dialog leaves the caller's parameters
    // untouched, and fields the dialog does not edit return unchanged.
    FParam = TParam;
    // Removes columns and ticks left by an earlier run, which matters when the given table is not
    // in the list.
    ColListSet({});
    if (IsTable(TParam.Table)) {
        {
            QSignalBlocker block(ComboBox2);
            ComboBox2->SetText(TParam.Table);
        }
        // Called directly because the blocked signals keep TSet from doing it. It also has to
        // precede the time column and the ticks, which it would reset.
        ColListSet(TParam.Table);
        ComboBox1->SetText(TParam.PTime);
        for (int row = 1; row < MOStringGrid1->RowCount(); ++row) {
            std::string name = MOStringGrid1->Cells(cName, row);
            if (name.empty())
                continue;
            // Ticks go only to columns the table has. A stored name that matches none gets no row
            // and is gone after OK, which rebuilds the lists from the grid.
            MOStringGrid1->SetCells(cSelect, row, Contains(TParam.Colums, name) ? "1" : "0");
            MOStringGrid1->SetCells(cWhere, row, Contains(TParam.filters, name) ? "1" : "0");
            MOStringGrid1->SetCells(cAcc, row, Contains(TParam.acc, name) ? "1" : "0");
        }
    }
    bool confirmed = ShowModal() == mrOk && FCheck == 1;
    if (confirmed)
        TParam = FParam;
    return confirmed;
}

// Refills the time column box and the grid for one table, with all ticks off. An empty or unknown
// name, or a failed query, leaves both empty.
void TDBTableSet::ColListSet(const std::string &table) {
    // Clears before resizing, so no kept row shows an old name or tick.
    for (int row = 1; row < MOStringGrid1->RowCount(); ++row)
        for (int col = cName; col <= cAcc; ++col)
            MOStringGrid1->SetCells(col, row, {});
    std::vector<std::string> columns;
    if (Fdb && IsTable(table)) {
        try {
            Fdb->GetColumnNames(table, columns);
        } catch (const std::exception &) {
            columns.clear();
        }
    }
    ComboBox1->SetItems(columns);
    if (columns.empty()) {
        ComboBox1->SetText({});
        // The header and one blank row remain; the loops over rows skip the blank one by its empty
        // name.
        MOStringGrid1->SetRowCount(2);
        return;
    }
    // One row more than columns for the header: three columns give four rows, with columns[0] in
    // row 1.
    MOStringGrid1->SetRowCount(static_cast<int>(columns.size()) + 1);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        int row = static_cast<int>(i) + 1;
        MOStringGrid1->SetCells(cName, row, columns[i]);
        MOStringGrid1->SetCells(cSelect, row, "0");
        MOStringGrid1->SetCells(cWhere, row, "0");
        MOStringGrid1->SetCells(cAcc, row, "0");
    }
}

// Choosing another table discards the ticks made so far.
void TDBTableSet::TSet() {
    ColListSet(ComboBox2->Text());
}

void TDBTableSet::Button1Click() {
    // Ends a cell edit still open before the cells are read.
    MOStringGrid1->HideEditor();
    FParam.Table = ShortString(ComboBox2->Text());
    FParam.PTime = ShortString(ComboBox1->Text());
    FParam.Colums.clear();
    FParam.filters.clear();
    FParam.acc.clear();
    for (int row = 1; row < MOStringGrid1->RowCount(); ++row) {
        std::string name = MOStringGrid1->Cells(cName, row);
        if (name.empty())
            continue;
        if (MOStringGrid1->Cells(cSelect, row) == "1")
            FParam.Colums.push_back(name);
        if (MOStringGrid1->Cells(cWhere, row) == "1")
            FParam.filters.push_back(name);
        // Ticks beyond the chart's last accessory slot are not taken.
        if (MOStringGrid1->Cells(cAcc, row) == "1" && FParam.acc.size() < KMaxAccessoryColumns)
            FParam.acc.push_back(name);
    }
    // Kept equal to the size of the list, after the limit on slots has been applied.
    FParam.accCnt = static_cast<int>(FParam.acc.size());
    // A later failing check replaces an earlier one: one message, for the last that failed.
    int state = 0;
    if (FParam.Table.empty())
        state = 1;
    if (FParam.PTime.empty())
        state = 2;
    // Also catches a typed name that is no table, since its grid has no names to tick.
    if (FParam.Colums.empty())
        state = 3;
    // Indexed by state; the empty first entry only keeps the numbers aligned.
    static const char *const messages[] = {"", "テーブルが選択されていません", "時間列が選択されていません",
                                           "データ項目が選択されていません"};
    if (state != 0) {
        KvMessageBox(messages[state], "ERROR", MB_OK | MB_ICONERROR);
        // Leaves the dialog open with FCheck still 0, so the user can correct the input.
        return;
    }
    // Run accepts the result only with both this mark and mrOk.
    FCheck = 1;
    SetModalResult(mrOk);
}
