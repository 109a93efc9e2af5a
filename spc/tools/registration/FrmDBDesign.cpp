/*
 * Builds a modal settings dialog in code and carries out the database work offered on it.
 * EditSettings copies a settings record into the controls, shows the form and, after OK, has
 * TakeValues copy them back. The database actions work from the current control texts, not the
 * saved record, and each opens a connection of its own and closes it again. The chosen database
 * type and table kind fill mgCreateTable, from which CreateTable takes its columns. On the upkeep
 * page the list selects the table that the grid, the row dialog and the workbook exchange then
 * use.
 */
#include "spc/tools/registration/FrmDBDesign.h"

#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "platform/system/NumberText.h"
#include "platform/ui/Dialogs.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "sheet/file/exchange/WorkbookFile.h"
#include "spc/tools/common/SpcToolProgram.h"
#include "spc/tools/common/SpcToolStatement.h"
#include "spc/tools/registration/FrmDBEditDlg.h"
#include "spc/tools/registration/IntakeData.h"

#include <filesystem>

namespace {

const char *const Title = "設定ダイアログ";
// The order is shared with TableBoxes and the Tables array of the settings: index 0 is the data
// table and 1 to 5 are the masters. Code below tells them apart by that 0 alone.
const char *const RadioNames[IntakeTables] = {"データテーブル", "品名マスタ",     "工程マスタ",
                                              "設備マスタ",     "検査項目マスタ", "作業員マスタ"};

// The label sits 3 pixels lower than the y given, so a caller can pass the same y for a label and
// the field beside it.
TLabel *Label(QWidget *parent, const char *name, const char *text, int x, int y, int w = 60) {
    auto *l = new TLabel(parent, name, text);
    l->setGeometry(x, y + 3, w, 20);
    return l;
}

void Error(const std::string &text) {
    KvMessageBox(text, Title, MB_OK | MB_ICONERROR);
}

} // namespace

// Child controls are created with new and handed a parent widget, which owns them, so the form has
// no deletes to make.
TFrmDBDesign::TFrmDBDesign(QWidget *owner) : TForm(owner) {
    setObjectName("FrmDBDesign");
    SetCaption(Title);
    SetBorderStyle(bsDialog);
    Position = poOwnerFormCenter;
    resize(684, 493);
    PageControl1 = new TPageControl(this, "PageControl1");
    PageControl1->setGeometry(6, 6, 672, 440);

    TTabSheet *basic = PageControl1->AddPage("TabBasic", "基本設定");
    auto *files = new TGroupBox(basic, "GroupFiles", "ファイル設定");
    files->setGeometry(6, 6, 652, 60);
    Label(files, "LblXML", "XMLFile", 10, 24);
    EdXMLFile = new TEdit(files, "EdXMLFile");
    EdXMLFile->setGeometry(76, 24, 380, 24);
    auto *browse = new TButton(files, "btnOpenXMLDlg", "...");
    browse->setGeometry(460, 24, 30, 24);
    browse->OnClick = [this] {
        TOpenDialog dialog(this);
        dialog.DefaultExt = "xml";
        dialog.Filter = "XML files (*.xml)|*.XML";
        if (dialog.Execute())
            EdXMLFile->SetText(dialog.FileName);
    };
    auto *chart = new TButton(files, "btnOpenCChart", "工程管理図で開く");
    chart->setGeometry(496, 24, 146, 24);
    // A chart program that cannot be started ends in a message, and the dialog with its unsaved
    // entries stays open.
    chart->OnClick = [this] {
        try {
            RunToolProgram({ProgramFolder + "/KspcShewhart", EdXMLFile->Text()});
        } catch (const std::exception &e) {
            Error(e.what());
        }
    };
    auto *masters = new TGroupBox(basic, "GroupMasters", "項目一覧表示");
    masters->setGeometry(6, 70, 300, 336);
    mgDispList = new TMOStringGrid(masters, "mgDispList");
    mgDispList->setGeometry(8, 20, 284, 140);
    mgDispList->SetColCount(3);
    // Row 0 is the heading, so grid row r belongs to array index r - 1 here and in the loops
    // below.
    mgDispList->SetRowCount(IntakeMasters + 1);
    mgDispList->SetFixedCols(1);
    mgDispList->SetDefaultRowHeight(22);
    mgDispList->SetOptions(mgDispList->Options() | goEditing);
    (*mgDispList->GridColumns())[2]->SetButtonStyle(cbsCheckBox);
    auto *reset1 = new TButton(masters, "Button4", "初期値に戻す");
    reset1->setGeometry(8, 168, 120, 26);
    // The reset changes only the grid. The settings record keeps its old titles until the dialog
    // is closed with OK.
    reset1->OnClick = [this] {
        for (int r = 1; r <= IntakeMasters; ++r) {
            mgDispList->SetCells(1, r, IntakeMasterTitle(r - 1));
            mgDispList->SetCells(2, r, "1");
        }
    };
    auto *columns = new TGroupBox(basic, "GroupColumns", "データ入力一覧表示");
    columns->setGeometry(312, 70, 346, 336);
    mgDataNameList = new TMOStringGrid(columns, "mgDataNameList");
    mgDataNameList->setGeometry(8, 20, 330, 272);
    mgDataNameList->SetColCount(4);
    mgDataNameList->SetRowCount(IntakeColumns + 1);
    mgDataNameList->SetFixedCols(1);
    mgDataNameList->SetDefaultRowHeight(18);
    mgDataNameList->SetOptions(mgDataNameList->Options() | goEditing);
    (*mgDataNameList->GridColumns())[2]->SetButtonStyle(cbsCheckBox);
    (*mgDataNameList->GridColumns())[3]->SetButtonStyle(cbsCheckBox);
    // A click on the rule box of the first two intake columns is undone at once by writing "0"
    // back, so these two cannot be ticked by hand.
    mgDataNameList->OnCheckCellClick = [this](QObject *, int col, int row, bool) {
        if (col == 3 && (row == 1 || row == 2))
            mgDataNameList->SetCells(3, row, "0");
    };
    auto *reset2 = new TButton(columns, "Button5", "初期値に戻す");
    reset2->setGeometry(8, 300, 120, 26);
    // Input is ticked for each column whatever the default record says. Titles and rule marks do
    // come from that record.
    reset2->OnClick = [this] {
        const TIntakeSettings d = DefaultIntakeSettings();
        for (int r = 1; r <= IntakeColumns; ++r) {
            mgDataNameList->SetCells(1, r, d.Columns[size_t(r - 1)].Title);
            mgDataNameList->SetCells(2, r, "1");
            mgDataNameList->SetCells(3, r, d.Columns[size_t(r - 1)].Rule ? "1" : "0");
        }
    };
    const char *heads[] = {"デフォルト名", "名前", "入力", "ルール"};
    for (int c = 0; c < 4; ++c) {
        // mgDispList has only three columns, so the heading for the rule column goes to the data
        // grid alone.
        if (c < 3)
            mgDispList->SetCells(c, 0, heads[c]);
        mgDataNameList->SetCells(c, 0, heads[c]);
    }
    const int w1[] = {96, 124, 44}, w2[] = {96, 126, 44, 44};
    for (int c = 0; c < 3; ++c)
        mgDispList->SetColWidths(c, w1[c]);
    for (int c = 0; c < 4; ++c)
        mgDataNameList->SetColWidths(c, w2[c]);
    for (int r = 1; r <= IntakeMasters; ++r)
        mgDispList->SetCells(0, r, IntakeMasterTitle(r - 1));
    for (int r = 1; r <= IntakeColumns; ++r)
        mgDataNameList->SetCells(0, r, IntakeColumnName(r - 1));

    TTabSheet *db = PageControl1->AddPage("TabDB", "DB設定");
    auto *source = new TGroupBox(db, "GroupSource", "DB設定");
    source->setGeometry(6, 6, 652, 60);
    Label(source, "LblDSN", "DSN", 10, 24, 36);
    CbxDSN = new TComboBox(source, "CbxDSN", csDropDown);
    CbxDSN->setGeometry(48, 24, 200, 24);
    // The list offers the system data sources, but what counts later is the text of the box, so a
    // saved name that is no longer in the list can still be shown.
    CbxDSN->SetItems(TLocalODBC::SystemDataSourceNames());
    Label(source, "LblUSER", "USER", 258, 24, 44);
    EdUSER = new TEdit(source, "EdUSER");
    EdUSER->setGeometry(304, 24, 140, 24);
    Label(source, "LblPWD", "PWD", 454, 24, 40);
    EdPWD = new TEdit(source, "EdPWD");
    EdPWD->SetPasswordChar(true);
    EdPWD->setGeometry(496, 24, 146, 24);
    auto *tables = new TGroupBox(db, "GroupTables", "テーブル設定");
    tables->setGeometry(6, 70, 652, 336);
    RadioGroup1 = new TRadioGroup(tables, "RadioGroup1", "DB形式");
    // The position in this list is stored as DBType and passed to the layout functions, from 0 for
    // MDB to 3 for KvDB. Reordering the entries would change the meaning of saved settings.
    RadioGroup1->SetItems({"MDB", "SQLServer", "Oracle", "KvDB"});
    RadioGroup1->SetColumns(4);
    RadioGroup1->setGeometry(8, 18, 380, 50);
    RadioGroup1->SetItemIndex(0);
    RadioGroup1->OnClick = [this] { RadioGroup1Click(); };
    const char *boxes[] = {"CbxDATA", "CbxITEM", "CbxPROC", "CbxEQUIP", "CbxINSP", "CbxCHAR"};
    for (int t = 0; t < IntakeTables; ++t) {
        TableRadios[size_t(t)] = new TRadioButton(tables, "RdTable" + std::to_string(t), RadioNames[t]);
        TableRadios[size_t(t)]->setGeometry(8, 76 + 30 * t, 130, 24);
        // The index t is captured by value because the loop variable is gone when the click comes.
        // FTable has to be set before the refresh, which reads it through CheckedTable.
        TableRadios[size_t(t)]->OnClick = [this, t] {
            FTable = t;
            RadioGroup1Click();
        };
        TableBoxes[size_t(t)] = new TComboBox(tables, boxes[t], csDropDown);
        TableBoxes[size_t(t)]->setGeometry(140, 76 + 30 * t, 170, 24);
    }
    Label(tables, "LblPeriod", "保存期間（日）", 8, 262, 110);
    SpEdDataperiod = new TSpinEdit(tables, "SpEdDataperiod", 0, 65535);
    SpEdDataperiod->setGeometry(140, 262, 70, 24);
    auto *create = new TButton(tables, "btnCreateTable", "表作成");
    create->setGeometry(8, 296, 100, 28);
    create->OnClick = [this] {
        if (KvMessageBox("テーブルを作成しますか？", Title, MB_OKCANCEL | MB_ICONQUESTION) == IDOK)
            CreateTable(CheckedTable());
    };
    auto *all = new TButton(tables, "btnCreateAllTable", "全表作成");
    all->setGeometry(116, 296, 100, 28);
    all->OnClick = [this] { CreateAllTables(); };
    mgCreateTable = new TMOStringGrid(tables, "mgCreateTable");
    mgCreateTable->setGeometry(396, 18, 248, 310);
    mgCreateTable->SetColCount(2);
    mgCreateTable->SetDefaultRowHeight(20);
    // The cells can be edited, and CreateTable reads them back, so a type changed here goes into
    // the create statement.
    mgCreateTable->SetOptions(mgCreateTable->Options() | goEditing);
    mgCreateTable->SetColWidths(0, 90);
    mgCreateTable->SetColWidths(1, 120);

    TTabSheet *upkeep = PageControl1->AddPage("TabUpkeep", "テーブルメンテ");
    auto *list = new TGroupBox(upkeep, "GroupList", "テーブル一覧");
    list->setGeometry(6, 6, 170, 400);
    ListBox1 = new TListBox(list, "ListBox1");
    ListBox1->setGeometry(8, 20, 154, 372);
    ListBox1->OnClick = [this] { ShowTable(SelectedTable()); };
    auto *rows = new TGroupBox(upkeep, "GroupRows", "データ一覧");
    rows->setGeometry(182, 6, 476, 400);
    NiceGrid1 = new TStringGrid(rows, "NiceGrid1");
    NiceGrid1->setGeometry(8, 20, 460, 332);
    // The first column holds data like the others, so it must not be a fixed heading column.
    NiceGrid1->SetFixedCols(0);
    NiceGrid1->SetDefaultRowHeight(20);
    NiceGrid1->OnDblClick = [this](QObject *) { EditRow(NiceGrid1->Row(), true); };
    const std::pair<const char *, const char *> actions[] = {{"btnDeleteTable", "表削除"},
                                                             {"btnInsertData", "データ追加"},
                                                             {"btnDeleteData", "全データ削除"},
                                                             {"btnToExcel", "ToExcel"},
                                                             {"btnFromExcel", "FromExcel"}};
    for (int i = 0; i < 5; ++i) {
        auto *b = new TButton(rows, actions[i].first, actions[i].second);
        b->setGeometry(8 + 92 * i, 360, 88, 30);
        b->OnClick = [this, i] {
            // One check covers the five buttons: each acts on the selected table and would
            // otherwise run with an empty name.
            if (SelectedTable().empty()) {
                KvMessageBox("テーブルを選択してください", Title, MB_OK | MB_ICONINFORMATION);
                return;
            }
            if (i == 0)
                DeleteTable();
            else if (i == 1)
                EditRow(0, false);
            else if (i == 2)
                DeleteAllRows();
            else {
                // Both file dialogs are prepared, but the tests on i let only one of them open. An
                // export leaves the grid as it is, while a successful import reloads it to show
                // the new rows.
                TOpenDialog open(this);
                TSaveDialog save(this);
                open.Filter = save.Filter = "Excel|*.xlsx;*.xls";
                save.DefaultExt = "xlsx";
                if (i == 3 && save.Execute())
                    ExportToSheet(save.FileName);
                if (i == 4 && open.Execute() && ImportFromSheet(open.FileName))
                    ShowTable(SelectedTable());
            }
        };
    }
    // Page 2 is the upkeep page, counted in the order of the AddPage calls. Listing on each switch
    // picks up table names changed on the database page in the meantime.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == 2)
            ListConfiguredTables();
    });

    auto *ok = new TButton(this, "btnOK", "OK");
    ok->SetDefault(true);
    ok->setGeometry(498, 456, 85, 28);
    ok->OnClick = [this] { SetModalResult(mrOk); };
    auto *cancel = new TButton(this, "btnCancel", "Cancel", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(590, 456, 85, 28);
    // The direct call fills the layout grid for table 0, so the first display does not depend on
    // SetChecked raising OnClick.
    TableRadios[0]->SetChecked(true);
    RadioGroup1Click();
}

// The choice is kept in FTable instead of being asked from the radio buttons, so code that checks
// a button itself must set FTable too.
int TFrmDBDesign::CheckedTable() const {
    return FTable;
}

// Table 0 has a layout of its own and the five masters share another. The grid gets one row more
// than the layout for the heading: 8 columns would give 9 rows. Types edited by hand are
// overwritten by each refresh.
void TFrmDBDesign::RadioGroup1Click() {
    const int kind = RadioGroup1->ItemIndex();
    const auto layout = CheckedTable() == 0 ? IntakeDataLayout(kind) : IntakeMasterLayout(kind);
    mgCreateTable->SetRowCount(static_cast<int>(layout.size()) + 1);
    mgCreateTable->SetCells(1, 0, "データ型");
    for (size_t r = 0; r < layout.size(); ++r) {
        mgCreateTable->SetCells(0, static_cast<int>(r + 1), layout[r].first);
        mgCreateTable->SetCells(1, static_cast<int>(r + 1), layout[r].second);
    }
}

// Leaving the dialog other than by OK returns false with s untouched, because the controls are
// copied back only in TakeValues.
bool TFrmDBDesign::EditSettings(TIntakeSettings &s) {
    EdXMLFile->SetText(s.XmlFile);
    for (int r = 1; r <= IntakeMasters; ++r) {
        mgDispList->SetCells(1, r, s.Masters[size_t(r - 1)].Title);
        mgDispList->SetCells(2, r, s.Masters[size_t(r - 1)].Offered ? "1" : "0");
    }
    for (int r = 1; r <= IntakeColumns; ++r) {
        const TIntakeColumn &c = s.Columns[size_t(r - 1)];
        mgDataNameList->SetCells(1, r, c.Title);
        mgDataNameList->SetCells(2, r, c.Input ? "1" : "0");
        mgDataNameList->SetCells(3, r, c.Rule ? "1" : "0");
    }
    CbxDSN->SetText(s.DSN);
    EdUSER->SetText(s.USER);
    EdPWD->SetText(s.PWD);
    for (int t = 0; t < IntakeTables; ++t)
        TableBoxes[size_t(t)]->SetText(s.Tables[size_t(t)]);
    SpEdDataperiod->SetValue(s.DataPeriod);
    RadioGroup1->SetItemIndex(s.DBType);
    // The layout grid was filled for the previous database type, so it is refreshed after the
    // stored one has been set.
    RadioGroup1Click();
    if (ShowModal() != mrOk)
        return false;
    return TakeValues(s);
}

bool TFrmDBDesign::TakeValues(TIntakeSettings &s) {
    s.XmlFile = EdXMLFile->Text();
    // Titles pass through Utf8Prefix with a limit of 255, unlike the other texts, which are taken
    // as they stand. A check cell counts as ticked only when it holds exactly "1".
    for (int r = 1; r <= IntakeMasters; ++r)
        s.Masters[size_t(r - 1)] = {Utf8Prefix(mgDispList->Cells(1, r), 255), mgDispList->Cells(2, r) == "1"};
    for (int r = 1; r <= IntakeColumns; ++r)
        s.Columns[size_t(r - 1)] = {Utf8Prefix(mgDataNameList->Cells(1, r), 255), mgDataNameList->Cells(2, r) == "1",
                                    mgDataNameList->Cells(3, r) == "1"};
    s.DSN = CbxDSN->Text();
    s.USER = EdUSER->Text();
    s.PWD = EdPWD->Text();
    for (int t = 0; t < IntakeTables; ++t)
        s.Tables[size_t(t)] = TableBoxes[size_t(t)]->Text();
    s.DataPeriod = SpEdDataperiod->Value();
    // An index of -1, which means no choice, is stored as 0, the first type.
    s.DBType = std::max(RadioGroup1->ItemIndex(), 0);
    return true;
}

// Returns either a connected database or null, and null only after the user has been told why.
// Callers can therefore just return on null without a message of their own.
std::unique_ptr<TAbstractSQL> TFrmDBDesign::OpenConnection() {
    if (CbxDSN->Text().empty()) {
        KvMessageBox("データソース名を選択してください", Title, MB_OK | MB_ICONERROR);
        return nullptr;
    }
    try {
        std::unique_ptr<TAbstractSQL> db = OpenSqlConnection(CbxDSN->Text(), EdUSER->Text(), EdPWD->Text(), RemotePort);
        // A null result and a connection that did not come up share the message below, while an
        // exception brings its own text.
        if (db && db->Connected())
            return db;
        Error("cannot connect to the data source " + CbxDSN->Text());
    } catch (const std::exception &e) {
        Error(e.what());
    }
    return nullptr;
}

void TFrmDBDesign::CreateTable(int kind) {
    const std::string table = TableBoxes[size_t(kind)]->Text();
    // The name is joined into the SQL text, where a parameter cannot stand for a table, so only a
    // plain name may pass.
    if (!IsPlainTableName(table)) {
        Error("not a table name: " + table);
        return;
    }
    std::unique_ptr<TAbstractSQL> db = OpenConnection();
    if (!db)
        return;
    const bool remote = IsRemoteConnection(*db);
    std::vector<std::pair<std::string, std::string>> columns;
    for (int r = 1; r < mgCreateTable->RowCount(); ++r)
        columns.emplace_back(mgCreateTable->Cells(0, r), mgCreateTable->Cells(1, r));
    // Runs one statement and turns an exception into a message that includes the statement text.
    // Final is called on both paths, so the statement is finished before the next one uses the
    // same connection.
    auto run = [&](const std::string &sql, const std::vector<TSqlValue> &values = {}) {
        try {
            RunToolStatement(*db, sql, values);
            db->Final();
            return true;
        } catch (const std::exception &e) {
            db->Final();
            Error(std::string(e.what()) + "\r\n" + RemoteStatementText(sql, values));
            return false;
        }
    };
    if (run(IntakeCreateStatement(table, columns, remote)))
        KvMessageBox(table + "テーブルを作成しました", Title, MB_OK | MB_ICONINFORMATION);
    // The first layout column becomes the unique key, so its place in the layout matters. For a
    // table named ITEM the index is called ITEM_IDX.
    run("create unique index " + table + "_IDX" + " on " + table + "(" + columns[0].first + ")");
    // A master starts with five numbered rows: for ITEM they are 1 with ITEM1 up to 5 with ITEM5.
    // The numbers differ, as the unique index demands. The data table, kind 0, gets no rows.
    if (kind > 0)
        for (int n = 1; n <= 5; ++n)
            run("Insert into " + table + "(" + columns[0].first + "," + columns[1].first + ")values(?,?)",
                {std::to_string(n), table + std::to_string(n)});
    db->DisConnect();
}

void TFrmDBDesign::CreateAllTables() {
    for (int t = 0; t < IntakeTables; ++t) {
        TableRadios[size_t(t)]->SetChecked(true);
        // FTable and the layout grid must be set for t before CreateTable, which reads its columns
        // from the grid. Without the refresh a master would be created with the columns of the
        // data table.
        FTable = t;
        RadioGroup1Click();
        CreateTable(t);
    }
}

void TFrmDBDesign::ListConfiguredTables() {
    // Clearing comes first, so after a failed connection the list is empty and does not show
    // tables of an earlier source.
    ListBox1->clear();
    std::unique_ptr<TAbstractSQL> db = OpenConnection();
    if (!db)
        return;
    try {
        std::vector<std::string> names, shown;
        db->GetTableNames(names);
        for (const std::string &name : names)
            for (TComboBox *box : TableBoxes)
                if (box->Text() == name) {
                    shown.push_back(name);
                    break;
                }
        ListBox1->SetItems(shown);
    } catch (const std::exception &) {
    }
    db->DisConnect();
}

// An empty string stands for no selection, which the upkeep buttons test before they act.
std::string TFrmDBDesign::SelectedTable() const {
    QListWidgetItem *item = ListBox1->currentItem();
    return item ? item->text().toStdString() : std::string();
}

void TFrmDBDesign::ShowTable(const std::string &table) {
    // The grid is cut down before the checks, so a table that cannot be read does not leave the
    // previous one at full size on display.
    NiceGrid1->SetRowCount(2);
    NiceGrid1->SetColCount(1);
    if (!IsPlainTableName(table))
        return;
    std::unique_ptr<TAbstractSQL> db = OpenConnection();
    if (!db)
        return;
    try {
        RunToolStatement(*db, "select * from " + table, {});
        const bool remote = IsRemoteConnection(*db);
        std::vector<std::vector<std::string>> rows;
        // FetchNext returns 0 for each row it delivers. Rows are gathered first because the grid
        // has to be sized before its cells are set, and the count is known only at the end.
        while (db->FetchNext() == 0) {
            std::vector<std::string> row;
            for (int c = 0; c < db->FieldCount(); ++c) {
                row.push_back(db->FieldString(c));
                // The server keeps PTIME as a serial; the grid shows the date-time as it goes back.
                double serial = 0;
                // Three conditions must hold: a remote connection, a column named PTIME in either
                // case, and a text that reads as a number. Otherwise the text is shown as it was
                // fetched.
                if (remote && SameTextAscii(db->Colname(c), "PTIME") && TryTextToFloat(row.back(), serial))
                    row.back() = "#" + FormatSlashDateTime(serial) + "#";
            }
            rows.push_back(row);
        }
        NiceGrid1->SetColCount(std::max(db->FieldCount(), 1));
        // One row is for the heading, and an empty table gets a blank one below it: 3 rows give 4,
        // none gives 2.
        NiceGrid1->SetRowCount(static_cast<int>(rows.size()) + 1 + (rows.empty() ? 1 : 0));
        // Column names and the field count are taken from the open statement, so this has to stay
        // ahead of Final.
        for (int c = 0; c < db->FieldCount(); ++c) {
            NiceGrid1->SetCells(c, 0, db->Colname(c));
            NiceGrid1->SetColWidths(c, 90);
        }
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                NiceGrid1->SetCells(static_cast<int>(c), static_cast<int>(r + 1), rows[r][c]);
    } catch (const std::exception &e) {
        Error(e.what());
    }
    db->Final();
    db->DisConnect();
}

void TFrmDBDesign::DeleteTable() {
    if (KvMessageBox("テーブルを削除しますか？", Title, MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return;
    const std::string table = SelectedTable();
    if (std::unique_ptr<TAbstractSQL> db = OpenConnection()) {
        try {
            RunToolStatement(*db, "Drop Table " + table, {});
        } catch (const std::exception &e) {
            Error(e.what());
        }
        db->Final();
        db->DisConnect();
    }
    // The list is read again from the database even after a failed drop, so it shows what is
    // really there. The connection above is already closed, since this call opens another.
    ListConfiguredTables();
    if (ListBox1->count() > 0)
        ListBox1->SetItemIndex(0);
}

void TFrmDBDesign::DeleteAllRows() {
    if (KvMessageBox("すべてのデータを削除しますか？", Title, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const std::string table = SelectedTable();
    if (std::unique_ptr<TAbstractSQL> db = OpenConnection()) {
        try {
            RunToolStatement(*db, "delete from " + table, {});
        } catch (const std::exception &e) {
            Error(e.what());
        }
        db->Final();
        db->DisConnect();
    }
    // The table itself remains, so it is read again: the grid shows it empty, or with its rows if
    // the delete failed.
    ShowTable(table);
}

void TFrmDBDesign::EditRow(int row, bool existing) {
    // There is one value for each grid column, in grid order. For a new row they stay empty, and
    // for an existing one they are copied from the cells on display.
    std::vector<std::string> values(static_cast<size_t>(NiceGrid1->ColCount()));
    if (existing && row >= 1 && row < NiceGrid1->RowCount())
        for (int c = 0; c < NiceGrid1->ColCount(); ++c)
            values[size_t(c)] = NiceGrid1->Cells(c, row);
    TFrmDBEditDlg dialog(this);
    dialog.RemotePort = RemotePort;
    dialog.ShowEditDialog(CbxDSN->Text(), EdUSER->Text(), existing, values, SelectedTable(), EdPWD->Text());
    // The reload follows however the dialog was closed, since its outcome is not looked at here.
    ShowTable(SelectedTable());
}

bool TFrmDBDesign::ExportToSheet(const std::string &path) {
    const std::string table = SelectedTable();
    TCellBlock block;
    // The export takes what the grid shows and does not query the database. Row 0 with the column
    // names becomes sheet row 1, and a PTIME from the server goes out in its #...# form.
    for (int r = 0; r < NiceGrid1->RowCount(); ++r) {
        TCellRow cells;
        for (int c = 0; c < NiceGrid1->ColCount(); ++c)
            cells.push_back(TCell(NiceGrid1->Cells(c, r)));
        block.push_back(cells);
    }
    // A damaged workbook can load and still fail on its sheet names or cells.
    try {
        TWorkbookFile book;
        std::error_code code;
        // An existing workbook is loaded first, so saving keeps its other sheets, and the sheet
        // with the table's name is reused or added. With the error code, a failed check does not
        // throw and counts as no file.
        if (std::filesystem::exists(path, code))
            book.LoadFromFile(path);
        int sheet = book.FindSheet(table);
        if (sheet < 0)
            sheet = book.AddSheet(table);
        book.SetBlock(sheet, 1, 1, block);
        book.SaveToFile(path);
    } catch (const EWorkbookFileError &e) {
        Error(e.what());
        return false;
    } catch (const std::exception &e) {
        Error(path + ": " + e.what());
        return false;
    }
    return true;
}

// The sheet is read completely into memory before a connection is opened, so a damaged or
// unsuitable workbook never reaches the table.
bool TFrmDBDesign::ImportFromSheet(const std::string &path) {
    const std::string table = SelectedTable();
    TWorkbookFile book;
    std::string error;
    if (!TWorkbookFile::TryLoadFromFile(path, book, error)) {
        Error(error);
        return false;
    }
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    try {
        const int sheet = book.FindSheet(table);
        if (sheet < 0) {
            Error(path + ": no worksheet \"" + table + "\"");
            return false;
        }
        // Column names stand in row 1 and end at the first empty cell. A heading to the right of a
        // gap is not read.
        for (int c = 1; c <= 256 && !book.Cell(sheet, 1, c).AsText().empty(); ++c)
            columns.push_back(book.Cell(sheet, 1, c).AsText());
        // Exactly 256 columns are accepted. Only when cell 257 is filled as well is the sheet
        // refused, so that no column is dropped unnoticed.
        if (columns.size() == 256 && !book.Cell(sheet, 1, 257).AsText().empty()) {
            Error(path + ": more than 256 columns in worksheet \"" + table + "\"");
            return false;
        }
        // The first cell decides where the data ends: with rows 2 to 4 filled and the first cell
        // of row 5 empty, three rows are taken, whatever stands further down. Each row is read to
        // the width of the headings, so empty cells inside it are kept as empty texts.
        for (int r = 2; r < 1000000 && !book.Cell(sheet, r, 1).AsText().empty(); ++r) {
            std::vector<std::string> row;
            for (size_t c = 0; c < columns.size(); ++c)
                row.push_back(book.Cell(sheet, r, static_cast<int>(c + 1)).AsText());
            rows.push_back(row);
        }
    } catch (const std::exception &e) {
        Error(path + ": " + e.what());
        return false;
    }
    std::unique_ptr<TAbstractSQL> db = OpenConnection();
    if (!db)
        return false;
    // A write error is reported with the path and turns the result to false, but the connection is
    // closed on both paths. The caller reloads the grid only on true.
    bool done = true;
    try {
        WriteRowsToTable(*db, table, columns, rows);
    } catch (const std::exception &e) {
        Error(path + ": " + e.what());
        done = false;
    }
    db->DisConnect();
    return done;
}
