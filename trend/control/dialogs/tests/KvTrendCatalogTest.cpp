// The trend catalog over SQLite through ODBC: created with its 13 columns, upgraded, read into
// the model over the database's tables, saved in one transaction that keeps the old catalog
// when a row cannot be stored.
#include "trend/control/dialogs/KvTrendCatalog.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"
#include "trend/control/data/KvChartDB.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Runs the catalog functions and their editor dialog against a fresh SQLite file holding three
// tables. A test creates or upgrades the catalog, loads a model with the database's tables and
// their columns, ticks columns in it, saves, and then reads the stored rows back with plain SQL.
// The editor tests take the same path through the dialog, with the answers queued in the dialog
// driver before the editor opens.
class TrendCatalog : public testing::Test {
protected:
    void SetUp() override {
        db.DoConnect(AddSqliteUserSource("KvCatalog", Temp.File("cat.db")), "", "");
        ASSERT_TRUE(db.Connected());
        Exec("create table BOILER (TS timestamp, LINE integer, TEMP double, NOTE varchar(20))");
        Exec("create table TEXTONLY (A varchar(10), B varchar(10))");
        // 33 characters, one more than the longest name the model lists.
        Exec("create table " + std::string(33, 'X') + " (V double)");
    }
    void TearDown() override { db.DisConnect(); }
    void Exec(const std::string &text) { db.fDatabase->Exec(text, -1); }
    static std::string Repeated(const std::string &piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    }
    // Collects the first field of each row as text. A negative fetch result or the end of the data
    // stops the loop, so no rows give an empty list, and Final closes the query before the next
    // one runs.
    std::vector<std::string> Column(const std::string &query) {
        std::vector<std::string> values;
        db.fDatabase->Exec(query, -1);
        while (db.fDatabase->FetchNext() >= 0 && !db.fDatabase->Eof())
            values.push_back(db.fDatabase->FieldString(0));
        db.fDatabase->Final();
        return values;
    }
    // Returns a reference into the model, so edits made through it are what SaveCatalog later
    // sees. An unknown name throws, which the upgrade test uses to show that a table is absent.
    TTabList &Table(TInfoList &model, const std::string &name) {
        for (TTabList &t : model)
            if (t.tabName == name)
                return t;
        throw std::runtime_error("no table " + name);
    }
    // Declared before the connection so that it is destroyed after it: the folder must outlast the
    // database opened in it.
    TTempFolder Temp;
    TKvChartDB db;
};

TEST_F(TrendCatalog, CreatedWithThirteenColumnsAndAnEmptyModel) {
    EXPECT_FALSE(CatalogExists(db));
    CreateCatalog(db);
    EXPECT_TRUE(CatalogExists(db));
    TStringList columns;
    db.GetColumnNames("KvTRENDDEF", columns);
    EXPECT_EQ(columns, (TStringList{"ID", "TABNAME", "TABDISPNAME", "TABXCOL", "COLNAME", "COLDISPNAME", "STRUNIT",
                                    "STRCOMMENT", "CANSELECT", "MINVALUE", "MAXVALUE", "TAGNAME", "ZEROP"}));
    Exec("create table \"" + Repeated("温", 32) + "\" (V double)");
    TInfoList model = LoadCatalogModel(db);
    // The 33-character name is never listed, one of 32 characters is (96 bytes); the catalog is a
    // table of the database too.
    ASSERT_EQ(model.size(), 4u);
    EXPECT_EQ(model[0].tabName, "BOILER");
    EXPECT_EQ(model[1].tabName, "KVTRENDDEF"); // created in upper case
    EXPECT_EQ(model[2].tabName, "TEXTONLY");
    EXPECT_EQ(model[3].tabName, Repeated("温", 32));
    ASSERT_EQ(model[0].Cols.size(), 4u);
    EXPECT_EQ(model[0].Cols[0].ftype, kfDateTime);
    EXPECT_EQ(model[0].Cols[1].ftype, kfInteger);
    EXPECT_EQ(model[0].Cols[2].ftype, kfFloat);
    // With no catalog row to read from, a number column starts with a maximum of 100.
    EXPECT_EQ(model[0].Cols[2].maxvalue, 100);
    EXPECT_EQ(model[0].Cols[3].maxvalue, 0); // text columns have 0 .. 0
    for (const TTabList &t : model)
        for (const TColList &c : t.Cols)
            EXPECT_FALSE(c.canSelect);
}

TEST_F(TrendCatalog, SavesTickedColumnsNumberedAcrossTablesAndReadsThemBack) {
    CreateCatalog(db);
    TInfoList model = LoadCatalogModel(db);
    TTabList &boiler = Table(model, "BOILER");
    // The apostrophe would end an SQL string early, so it comes back intact only if the save
    // doubles it.
    boiler.tabDispName = "ボイラー's";
    boiler.tabXCol = "TS,LINE";
    boiler.Find("TEMP")->canSelect = true;
    boiler.Find("TEMP")->colDispName = "温度 'A'";
    boiler.Find("TEMP")->maxvalue = 250.5;
    boiler.Find("TEMP")->zerop = 2;
    boiler.Find("LINE")->canSelect = true;
    TTabList &text = Table(model, "TEXTONLY");
    text.Find("B")->canSelect = true;
    // Only ticked columns become rows: LINE and TEMP of BOILER and B of TEXTONLY make 3, with IDs
    // 0 to 2 running on across the tables.
    EXPECT_EQ(SaveCatalog(db, model), 3);
    EXPECT_EQ(Column("select ID from KvTRENDDEF order by ID"), (std::vector<std::string>{"0", "1", "2"}));

    TInfoList again = LoadCatalogModel(db);
    TTabList &b = Table(again, "BOILER");
    EXPECT_EQ(b.tabDispName, "ボイラー's");
    EXPECT_EQ(b.tabXCol, "TS,LINE");
    EXPECT_TRUE(b.Find("TEMP")->canSelect);
    EXPECT_EQ(b.Find("TEMP")->colDispName, "温度 'A'");
    EXPECT_EQ(b.Find("TEMP")->maxvalue, 250.5);
    EXPECT_EQ(b.Find("TEMP")->zerop, 2);
    // NOTE has no row in the catalog, yet it is in the model, because the columns come from the
    // database itself.
    EXPECT_FALSE(b.Find("NOTE")->canSelect);

    for (TTabList &t : again)
        for (TColList &c : t.Cols)
            c.canSelect = false;
    // A save replaces the whole catalog, so a model with nothing ticked leaves it empty.
    EXPECT_EQ(SaveCatalog(db, again), 0);
    EXPECT_TRUE(Column("select ID from KvTRENDDEF").empty());
}

TEST_F(TrendCatalog, AFailedSaveKeepsTheOldCatalog) {
    CreateCatalog(db);
    TInfoList model = LoadCatalogModel(db);
    Table(model, "BOILER").Find("TEMP")->canSelect = true;
    // This single row is the old catalog that must survive the failed save below.
    ASSERT_EQ(SaveCatalog(db, model), 1);
    // A row the table refuses: the second TEMP clashes with a unique index on the name.
    Exec("create unique index KvTRENDDEF2 on KvTRENDDEF(COLNAME)");
    Table(model, "BOILER").Find("LINE")->canSelect = true;
    Table(model, "TEXTONLY").Find("A")->canSelect = true;
    // Copied by value, so the entry added to TEXTONLY is independent of BOILER's own.
    TColList clash = *Table(model, "BOILER").Find("TEMP");
    Table(model, "TEXTONLY").Cols.push_back(clash); // TEMP again
    Table(model, "TEXTONLY").Cols.back().canSelect = true;
    EXPECT_THROW(SaveCatalog(db, model), ESQLerror);
    // Exactly the old row remains: an empty result would mean the removal was kept, and LINE or A
    // would mean part of the new rows was.
    EXPECT_EQ(Column("select COLNAME from KvTRENDDEF"), (std::vector<std::string>{"TEMP"}));
}

TEST_F(TrendCatalog, UpgradesAnOlderCatalog) {
    // Twelve columns, everything but ZEROP, which the upgrade has to append.
    Exec("create table KvTRENDDEF (ID integer, TABNAME char(32), TABDISPNAME char(32), TABXCOL char(32), COLNAME "
         "char(32), COLDISPNAME char(32), STRUNIT char(32), STRCOMMENT char(32), CANSELECT char(1), MINVALUE float, "
         "MAXVALUE float, TAGNAME char(64))");
    Exec("insert into KvTRENDDEF values (0,'BOILER','B','TS','TEMP','T','C','',  '1',0,80,'TAG1')");
    // No table GONE exists, so this row has nothing to attach to and must not bring a table into
    // the model.
    Exec("insert into KvTRENDDEF values (1,'GONE','G','TS','X','X','','','1',0,1,'')");
    UpgradeCatalog(db);
    TStringList columns;
    db.GetColumnNames("KvTRENDDEF", columns);
    EXPECT_EQ(columns.back(), "ZEROP");
    // The second call has to notice that ZEROP is already there, since adding an existing column
    // is an SQL error.
    UpgradeCatalog(db); // once only
    TInfoList model = LoadCatalogModel(db);
    TTabList &b = Table(model, "BOILER");
    EXPECT_TRUE(b.Find("TEMP")->canSelect);
    // 80 differs from the default of 100, so it can only come from the stored row.
    EXPECT_EQ(b.Find("TEMP")->maxvalue, 80);
    EXPECT_EQ(b.Find("TEMP")->tagName, "TAG1");
    EXPECT_THROW(Table(model, "GONE"), std::runtime_error);
}

TEST(TrendCatalogText, LiteralsAndTypes) {
    EXPECT_EQ(SqlLiteral("it's"), "'it''s'");
    EXPECT_EQ(FieldTypeCode("timestamp"), kfDateTime);
    // Type names match in either case, and a length in brackets is ignored.
    EXPECT_EQ(FieldTypeCode("VARCHAR(20)"), kfText);
    EXPECT_EQ(FieldTypeCode("SMALLINT"), kfSmallInt);
}

} // namespace

#include "DialogsTestEnvironment.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "trend/control/dialogs/KvCDBDef.h"

namespace {

TEST_F(TrendCatalog, EditorCreatesTheCatalogAndSavesTickedColumns) {
    // The driver's queues, failures and log are static and shared by all tests, so leftovers are
    // dropped first.
    TDialogDriver::Clear();
    TDialogDriver::AnswerMessage(IDOK); // create the missing catalog
    TDialogDriver::Expect<TKvCDBDef>([](TKvCDBDef &d) {
        // The catalog is already listed because it was created before the dialog opened. A failed
        // ASSERT leaves only this handler, not the whole test.
        ASSERT_EQ(d.ListBox1->Items(), (std::vector<std::string>{"BOILER", "KVTRENDDEF", "TEXTONLY"}));
        d.ListBox1->SetItemIndex(0);
        d.SelectTable(0);
        EXPECT_EQ(d.ComboBox1->Text(), "TS"); // the first date-time column
        // Row 0 holds the headers, so row 3 is the third column of BOILER, after TS and LINE.
        EXPECT_EQ(d.MOStringGrid1->Cells(0, 3), "TEMP");
        EXPECT_EQ(d.MOStringGrid1->Cells(4, 3), "100.00000");
        d.Edit1->SetText("ボイラー");
        // Grid column 1 is the tick, 2 the display name and 8 the ZEROP value; without the tick
        // the row would not be saved.
        d.MOStringGrid1->SetCells(1, 3, "1");
        d.MOStringGrid1->SetCells(2, 3, "炉温");
        d.MOStringGrid1->SetCells(8, 3, "1");
        SaveDialogPicture(d, "KvCDBDef");
        // Button1 saves and Button2 closes; the second half of this test presses only the latter.
        d.Press("Button1");
        d.Press("Button2");
    });
    ShowCatalogEditor(nullptr, &db);
    for (const std::string &f : TDialogDriver::Failures())
        ADD_FAILURE() << f;
    for (const std::string &f : TDialogDriver::Log())
        std::printf("dialog: %s\n", f.c_str());
    EXPECT_EQ(Column("select COLDISPNAME from KvTRENDDEF"), (std::vector<std::string>{"炉温"}));
    EXPECT_EQ(Column("select TABDISPNAME from KvTRENDDEF"), (std::vector<std::string>{"ボイラー"}));
    EXPECT_EQ(Column("select TABXCOL from KvTRENDDEF"), (std::vector<std::string>{"TS"}));
    EXPECT_EQ(Column("select ZEROP from KvTRENDDEF"), (std::vector<std::string>{"1"}));

    // Closing without saving changes nothing.
    TDialogDriver::Expect<TKvCDBDef>([](TKvCDBDef &d) {
        d.SelectTable(0);
        // Clears the editor's own state only; the stored row is still there because no save
        // follows.
        d.Press("Button4"); // clear all
        d.Press("Button2");
    });
    ShowCatalogEditor(nullptr, &db);
    EXPECT_EQ(Column("select COLNAME from KvTRENDDEF"), (std::vector<std::string>{"TEMP"}));
}

TEST_F(TrendCatalog, EditorTagButtonFillsTheRowsBelowWithFurtherNames) {
    TDialogDriver::Clear();
    TDialogDriver::AnswerMessage(IDOK);
    // Supplies the tag selection's answer, names parted by a bar. It must be set before the click
    // and is removed afterwards so that later tests do not see it.
    setenv("KORVANE_TAGSEL_ANSWER", "TANK1|TANK2|TANK3", 1);
    TDialogDriver::Expect<TKvCDBDef>([](TKvCDBDef &d) {
        d.SelectTable(0); // BOILER: TS, LINE, TEMP, NOTE
        TMOStringGrid &g = *d.MOStringGrid1;
        // The button works on the current cell: column 7 holds tag names and row 3 is TEMP.
        g.SetCol(7);
        g.SetRow(3);
        g.DoEditBtnClick();
        // The third name has no row left.
        EXPECT_EQ(g.Cells(7, 2), "");
        // Filling starts at the current row and goes down, so TANK1 lands on TEMP, TANK2 on NOTE,
        // the last row, and TANK3 is dropped.
        EXPECT_EQ(g.Cells(7, 3), "TANK1");
        EXPECT_EQ(g.Cells(7, 4), "TANK2");
        g.SetCells(1, 3, "1");
        g.SetCells(1, 4, "1");
        SaveDialogPicture(d, "KvCDBDefTags");
        d.Press("Button1");
        d.Press("Button2");
    });
    ShowCatalogEditor(nullptr, &db);
    unsetenv("KORVANE_TAGSEL_ANSWER");
    for (const std::string &f : TDialogDriver::Failures())
        ADD_FAILURE() << f;
    EXPECT_EQ(Column("select TAGNAME from KvTRENDDEF order by ID"), (std::vector<std::string>{"TANK1", "TANK2"}));
}

// The stored time column picks the time box and, after a comma, the hidden second box; a table
// without one proposes its first date-time column, one without numbers or times shows none.
TEST_F(TrendCatalog, EditorTimeBoxesFollowTheStoredTimeColumn) {
    Exec("create table TIMES (N integer, T time, D timestamp)");
    // Created here, so the editor asks no question and no message answer is queued.
    CreateCatalog(db);
    TInfoList model = LoadCatalogModel(db);
    Table(model, "BOILER").tabXCol = "LINE,TEMP";
    Table(model, "BOILER").Find("TEMP")->canSelect = true;
    Table(model, "TEXTONLY").tabXCol = "A";
    Table(model, "TEXTONLY").Find("B")->canSelect = true;
    ASSERT_EQ(SaveCatalog(db, model), 2);
    TDialogDriver::Clear();
    TDialogDriver::Expect<TKvCDBDef>([](TKvCDBDef &d) {
        d.SelectTable(0); // BOILER
        // The first box offers times and numbers after its "none" entry, the second numbers only
        // after a blank; NOTE is text and appears in neither.
        EXPECT_EQ(d.ComboBox1->Items(), (std::vector<std::string>{"<表示しない>", "TS", "LINE", "TEMP"}));
        EXPECT_EQ(d.ComboBox1->Text(), "LINE");
        EXPECT_EQ(d.ComboBox2->Items(), (std::vector<std::string>{"", "LINE", "TEMP"}));
        EXPECT_EQ(d.ComboBox2->Text(), "TEMP");
        d.SelectTable(1); // the catalog itself: no stored row, its first number column is no time
        EXPECT_EQ(d.ComboBox1->Text(), "<表示しない>");
        d.SelectTable(2); // TEXTONLY: text only; the box shows none, and that is what is saved
        EXPECT_EQ(d.ComboBox1->Items(), (std::vector<std::string>{"<表示しない>"}));
        // The stored name A is a text column and not among the items, so the box falls back to its
        // first entry.
        EXPECT_EQ(d.ComboBox1->ItemIndex(), 0);
        EXPECT_EQ(d.ComboBox2->ItemIndex(), 0);
        // TIMES: SQLite reports its time column as TEXT, so the date-time column is proposed;
        // a column the database calls TIME comes before it.
        d.SelectTable(3);
        EXPECT_EQ(d.ComboBox1->Text(), "D");
        ASSERT_EQ(d.DataList[3].Cols[1].colName, "T");
        // Changes the editor's data directly to stand for a database that reports a real TIME
        // type; T now precedes D and is proposed.
        d.DataList[3].Cols[1].ftype = kfTime;
        d.DataList[3].tabXCol.clear(); // choosing the table took the proposal
        d.SelectTable(3);
        EXPECT_EQ(d.ComboBox1->Text(), "T");
        d.Press("Button1");
        d.Press("Button2");
    });
    ShowCatalogEditor(nullptr, &db);
    for (const std::string &f : TDialogDriver::Failures())
        ADD_FAILURE() << f;
    // BOILER keeps both names joined by the comma, and TEXTONLY's "none" entry is saved as empty
    // text. TIMES has no ticked column, so its proposal leaves no row.
    EXPECT_EQ(Column("select TABXCOL from KvTRENDDEF order by ID"), (std::vector<std::string>{"LINE,TEMP", ""}));
}

TEST_F(TrendCatalog, EditorWithoutACatalogCanBeDeclined) {
    TDialogDriver::Clear();
    // Cancel answers the offer to create the catalog, and the database must be left without one.
    TDialogDriver::AnswerMessage(IDCANCEL);
    ShowCatalogEditor(nullptr, &db);
    EXPECT_FALSE(CatalogExists(db));
}

} // namespace
