// The database dialogs of the trend chart, driven headless against SQLite through its ODBC
// driver: the data source dialog over the system data sources, the table and column dialog,
// and the pen dialog in column mode (over a KvTRENDDEF catalog) and in SQL mode.
#include "trend/control/dialogs/DBTableSet.h"
#include "trend/control/dialogs/KvChartD2.h"
#include "trend/control/dialogs/KvOpenDB1.h"
#include "trend/control/dialogs/KvTrendCatalog.h"
#include "trend/control/dialogs/KvTrendDialogs.h"

#include "DialogsTestEnvironment.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/data/KvChartData.h"

#include <cstdio>
#include <QApplication>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Passes everything to the real connection and keeps the statements whose columns were asked.
class TRecordingSQL : public TAbstractSQL {
public:
    // Takes over the real connection and owns it from here on.
    explicit TRecordingSQL(std::unique_ptr<TAbstractSQL> inner) : In(std::move(inner)) {}
    std::unique_ptr<TAbstractSQL> In;
    std::vector<std::string> ColumnQueries;

    void Connect(const std::string &host) override { In->Connect(host); }
    void DisConnect() override { In->DisConnect(); }
    bool Connected() override { return In->Connected(); }
    int Exec(const std::string &s, int max) override { return In->Exec(s, max); }
    int ExecWP(const std::string &s, const TSqlArgs &args) override { return In->ExecWP(s, args); }
    int FetchNext() override { return In->FetchNext(); }
    void Final() override { In->Final(); }
    bool Eof() override { return In->Eof(); }
    int FieldCount() override { return In->FieldCount(); }
    std::string FieldString(int id) override { return In->FieldString(id); }
    std::string FieldString(const std::string &nm) override { return In->FieldString(nm); }
    double FieldDouble(int id) override { return In->FieldDouble(id); }
    int FieldType(int id) override { return In->FieldType(id); }
    std::string Colname(int id) override { return In->Colname(id); }
    void GetTableNames(TStringList &sl) override { In->GetTableNames(sl); }
    void GetColumnNames(const std::string &t, TStringList &sl) override { In->GetColumnNames(t, sl); }
    // The one call that does more than pass on. The statement is noted before it is forwarded, so
    // it is on record even if the connection then fails on it.
    void GetSQLColumns(const std::string &sql, TStringList &sl) override {
        ColumnQueries.push_back(sql);
        In->GetSQLColumns(sql, sl);
    }
    int ParamCount() override { return In->ParamCount(); }
    std::string ParamName(int idx) override { return In->ParamName(idx); }
    void SetParamDateTime(int idx, TDateTime v) override { In->SetParamDateTime(idx, v); }
    TDateTime FieldDateTime(int idx) override { return In->FieldDateTime(idx); }
    void ReplaceDatetime(std::string &sql, const std::string &src, TDateTime dt) override {
        In->ReplaceDatetime(sql, src, dt);
    }
};

// Looks for the text anywhere within a line, not for a whole line.
bool Contains(const std::vector<std::string> &log, const std::string &text) {
    for (const std::string &line : log)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

class DbDialogs : public testing::Test {
protected:
    void SetUp() override {
        TDialogDriver::Clear();
        // The machine's drivers, but data sources of our own as the system list; each test starts
        // with fresh databases.
        const TTempFolder &odbc = OdbcSystemFolder();
        // Removing a file that does not exist just fails, and the result is ignored, so the first
        // test needs no special case.
        for (const char *file : {"z.db", "trend.db", "a.db"})
            std::remove(odbc.File(file).c_str());
        // Written in the order Zeta, KvTrendDB, Alpha, so that the sorted order in the dialog
        // cannot come from the file.
        odbc.Write("odbc.ini", Source("Zeta", "z.db") + Source("KvTrendDB", "trend.db") + Source("Alpha", "a.db"));
        db.DoConnect("KvTrendDB", "", "");
        // A failed assertion in SetUp keeps the test body from running, so the tests can count on
        // an open connection.
        ASSERT_TRUE(db.Connected());
        // The tables serve different ends: BOILER and TANK have a time column in the catalog,
        // NOXCOL is listed there without one, and DATA1 is left out of the catalog for the SQL
        // tests.
        Exec("create table BOILER (TS timestamp, TEMP double, PRES double, FLOW double, LEVEL double, NOTE "
             "varchar(20))");
        Exec("create table TANK (TS timestamp, LV double)");
        Exec("create table NOXCOL (TS timestamp, V double)");
        Exec("create table DATA1 (T timestamp, A double, B integer, C varchar(10))");
    }
    void TearDown() override {
        db.DisConnect();
        // Compared with an empty list instead of asked whether it is empty, so that a failure
        // prints the driver's messages.
        EXPECT_EQ(TDialogDriver::Failures(), std::vector<std::string>{});
        TDialogDriver::Clear();
    }
    // Builds one section of odbc.ini. The database path lies in the same folder the file is
    // written to.
    std::string Source(const std::string &name, const std::string &file) {
        return "[" + name + "]\nDriver=SQLite3\nDatabase=" + OdbcSystemFolder().File(file) + "\n";
    }
    // Goes through db.fDatabase at the time of the call, so it works with the recorder in place as
    // well.
    void Exec(const std::string &text) { db.fDatabase->Exec(text, -1); }
    // Fills the catalog with eight rows, of which the pen dialog may offer five: the four
    // selectable columns of BOILER and the one of TANK. Each row holds a number, table, table
    // title, time column, column, item title, unit, a further text, the selectable flag, minimum,
    // maximum, tag and a last number that ends up in Zerop.
    void MakeCatalog() {
        CreateCatalog(db);
        const char *rows[] = {
            "0,'BOILER','ボイラー','TS','TEMP','温度','℃','炉内','1',0,1200,'TAG_T',1",
            "1,'BOILER','ボイラー','TS','PRES','圧力','MPa','','1',-1,5,'TAG_P',2",
            "2,'BOILER','ボイラー','TS','FLOW','流量','t/h','','1',0,50,'',0",
            "3,'BOILER','ボイラー','TS','LEVEL','水位','mm','','1',0,300,'',0",
            "4,'BOILER','ボイラー','TS','NOTE','備考','','','0',0,0,'',0", // not selectable
            "5,'NOXCOL','時間なし','','V','値','','','1',0,100,'',0",      // empty time column
            "6,'NOXCOL','時間NULL',NULL,'V','値','','','1',0,100,'',0",    // no time column
            "7,'TANK','タンク','TS  ','LV','液位','%','','1',0,100,'',0",  // trailing blanks
        };
        for (const char *row : rows)
            Exec(std::string("insert into KvTRENDDEF values (") + row + ")");
    }
    // Puts the recorder between db and its open connection. The real connection moves into the
    // recorder and the recorder into db.fDatabase, so db owns both. The reference returned is
    // valid only as long as db keeps that connection.
    TRecordingSQL &Recording() {
        auto recording = std::make_unique<TRecordingSQL>(std::move(db.fDatabase));
        TRecordingSQL &r = *recording;
        db.fDatabase = std::move(recording);
        return r;
    }
    // The ten cells of a pen row: caption, group, unit, table or statement, column, time column,
    // maximum, minimum, tag and the cell for Zerop. The column mode and SQL mode tests both
    // compare whole rows this way.
    static std::vector<std::string> PenRow(TKvChartD2 &d, int row) {
        std::vector<std::string> cells;
        for (int c = 1; c <= 10; ++c)
            cells.push_back(d.SGrid->Cells(c, row));
        return cells;
    }
    // Texts of the direct children in tree order; the node must not be null.
    static std::vector<std::string> Children(QTreeWidgetItem *node) {
        std::vector<std::string> names;
        for (int i = 0; i < node->childCount(); ++i)
            names.push_back(node->child(i)->text(0).toStdString());
        return names;
    }
    TTempFolder Temp;
    TKvChartDB db;
    TSerAttrs Pens;
};

// ---- the data source dialog

TEST_F(DbDialogs, DataSourceDialogListsTheSystemSourcesAndKeepsOnlyAConfirmedOpen) {
    TKvChart chart;
    TKvChartData data(chart);
    // A name that is no data source: the dialog still shows it as text, although the list does not
    // contain it.
    chart.FODBCDSN = "Nope";
    chart.FODBCUID = "user1";
    chart.FODBCPWD = "s3cret";
    TDialogDriver::Expect<TKvOpenDB1>([](TKvOpenDB1 &d) {
        EXPECT_EQ(d.Caption(), "データベース選択");
        EXPECT_EQ(d.ComboBox1->Items(), (std::vector<std::string>{"Alpha", "KvTrendDB", "Zeta"}));
        EXPECT_EQ(d.ComboBox1->Text(), "Nope");
        EXPECT_EQ(d.Edit1->Text(), "user1");
        EXPECT_EQ(d.Edit2->Text(), "s3cret");
        EXPECT_EQ(d.Edit2->echoMode(), QLineEdit::Password);
        SaveDialogPicture(d, "KvOpenDB1");
        d.ComboBox1->SetText("");
        d.Press("Button1"); // no data source: nothing happens
        EXPECT_TRUE(d.isVisible());
        d.ComboBox1->SetText("Missing");
        // The answer has to be waiting before the press, because the press itself brings up the
        // message.
        TDialogDriver::AnswerMessage(IDOK);
        d.Press("Button1");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(TDialogDriver::Log().back(), "Open Error: DB Open Error");
        // Index 1 in the sorted list Alpha, KvTrendDB, Zeta is KvTrendDB, the source that can be
        // opened.
        d.ComboBox1->SetItemIndex(1);
        d.Press("Button1");
    });
    // The chart takes over the name only after a successful open. The two tries before that, with
    // an empty and an unknown source, left no trace in it.
    EXPECT_TRUE(TrendConnectDB(chart, data));
    EXPECT_EQ(chart.FODBCDSN, "KvTrendDB");
    EXPECT_EQ(chart.FODBCUID, "user1");
    EXPECT_EQ(chart.FODBCPWD, "s3cret");
    ASSERT_TRUE(data.IsConnectDB());

    // Cancelled after a failed try: the values and the open database stay.
    TDialogDriver::Expect<TKvOpenDB1>([](TKvOpenDB1 &d) {
        EXPECT_EQ(d.ComboBox1->ItemIndex(), 1);
        d.ComboBox1->SetText("Missing");
        d.Edit1->SetText("other");
        d.Edit2->SetText("typed");
        TDialogDriver::AnswerMessage(IDOK);
        d.Press("Button1");
        d.Press("Button2");
    });
    // With true as last argument the dialog is shown. The failed try inside it must not cost the
    // chart the database it already has open.
    EXPECT_FALSE(TrendConnectDB2(chart, data, true));
    EXPECT_EQ(chart.FODBCDSN, "KvTrendDB");
    EXPECT_EQ(chart.FODBCUID, "user1");
    EXPECT_EQ(chart.FODBCPWD, "s3cret");
    EXPECT_TRUE(data.IsConnectDB());

    // The driver's log collects message texts. Neither the stored password nor the one typed in
    // the cancelled dialog may turn up there.
    EXPECT_FALSE(Contains(TDialogDriver::Log(), "s3cret"));
    EXPECT_FALSE(Contains(TDialogDriver::Log(), "typed"));
    // With false no dialog comes up: the call closes the database and returns false.
    EXPECT_FALSE(TrendConnectDB2(chart, data, false));
    EXPECT_FALSE(data.IsConnectDB());

    chart.FbInWeb = true; // a browser page: no dialog
    EXPECT_TRUE(TrendConnectDB2(chart, data, true));
}

// ---- the table and column dialog

TEST_F(DbDialogs, TableDialogShowsOneMessageForTheLastFailingCheck) {
    TDBTableSet dialog;
    TTParam param;
    // No such table exists, so the dialog starts without a choice instead of showing the unknown
    // name.
    param.Table = "Nope";
    TDialogDriver::Expect<TDBTableSet>([](TDBTableSet &d) {
        EXPECT_EQ(d.Caption(), "テーブル／DB列選択画面");
        EXPECT_EQ(d.ComboBox2->Items(), (std::vector<std::string>{"BOILER", "DATA1", "NOXCOL", "TANK"}));
        EXPECT_EQ(d.ComboBox2->Text(), "");
        EXPECT_EQ(d.MOStringGrid1->RowCount(), 2);
        // The cases run one after another in the same dialog, so each starts from what the one
        // before left. In the last, the tick in row 2 satisfies the check for data items, and the
        // message about the time column is the one that remains.
        struct {
            std::string table, time;
            int ticked; // grid row whose 選択 cell is ticked, 0 for none
            std::string message;
        } cases[] = {
            {"", "", 0, "データ項目が選択されていません"},   // all three fail: the last wins
            {"", "TS", 0, "データ項目が選択されていません"}, // no table lists no columns
            {"BOILER", "", 0, "データ項目が選択されていません"},
            {"BOILER", "", 2, "時間列が選択されていません"},
        };
        for (const auto &c : cases) {
            d.ComboBox2->SetText(c.table);
            d.ComboBox1->SetText(c.time);
            // Ticked only after the table is set, because choosing a table fills the grid anew.
            if (c.ticked)
                d.MOStringGrid1->SetCells(2, c.ticked, "1");
            TDialogDriver::AnswerMessage(IDOK);
            d.Press("Button1");
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(TDialogDriver::Log().back(), "ERROR: " + c.message) << c.table << "/" << c.time;
        }
        EXPECT_EQ(d.FCheck, 0);
        EXPECT_EQ(d.ComboBox1->Items(), (std::vector<std::string>{"TS", "TEMP", "PRES", "FLOW", "LEVEL", "NOTE"}));
        // One heading row and the six columns of BOILER. TS comes first, so TEMP is row 2, PRES
        // row 3 and NOTE row 6.
        EXPECT_EQ(d.MOStringGrid1->RowCount(), 7);
        EXPECT_EQ(d.MOStringGrid1->Cells(1, 6), "NOTE");
        d.ComboBox1->SetItemIndex(0);
        // Row 2 is still ticked from the last case, so this second tick makes the choice TEMP and
        // PRES. Column 2 marks data items; column 3, used for NOTE, marks filters.
        d.MOStringGrid1->SetCells(2, 3, "1");
        d.MOStringGrid1->SetCells(3, 6, "1");
        SaveDialogPicture(d, "DBTableSet");
        d.Press("Button1");
    });
    ASSERT_TRUE(dialog.TableSet(param, db));
    EXPECT_EQ(param.Table, "BOILER");
    EXPECT_EQ(param.PTime, "TS");
    EXPECT_EQ(param.Colums, (std::vector<std::string>{"TEMP", "PRES"}));
    EXPECT_EQ(param.filters, std::vector<std::string>{"NOTE"});

    // Shown again with the choice; changes are dropped by Cancel.
    TDBTableSet again;
    TDialogDriver::Expect<TDBTableSet>([](TDBTableSet &d) {
        EXPECT_EQ(d.ComboBox2->Text(), "BOILER");
        EXPECT_EQ(d.ComboBox1->Text(), "TS");
        // Ticks are read back from the parameter by column name: TEMP and PRES show 1, while FLOW,
        // which was not chosen, shows 0.
        EXPECT_EQ(d.MOStringGrid1->Cells(2, 2), "1");
        EXPECT_EQ(d.MOStringGrid1->Cells(2, 3), "1");
        EXPECT_EQ(d.MOStringGrid1->Cells(2, 4), "0");
        EXPECT_EQ(d.MOStringGrid1->Cells(3, 6), "1");
        d.ComboBox2->SetText("TANK");
        // Another table makes the old time column meaningless, so it is emptied. The grid is
        // filled with the columns of TANK, where LV is row 2.
        EXPECT_EQ(d.ComboBox1->Text(), "");
        EXPECT_EQ(d.MOStringGrid1->Cells(1, 2), "LV");
        d.MOStringGrid1->SetCells(2, 2, "1");
        d.Press("Button2");
    });
    EXPECT_FALSE(again.TableSet(param, db));
    // The tick in TANK stayed in the dialog. The parameter is written on confirmation only.
    EXPECT_EQ(param.Table, "BOILER");
    EXPECT_EQ(param.Colums, (std::vector<std::string>{"TEMP", "PRES"}));
}

// ---- the pen dialog, column mode

TEST_F(DbDialogs, PenDialogWithoutAUsableCatalogWarnsAndShowsNothing) {
    std::string sql = "kept";
    bool direct = false;
    TKvChartD2 dialog;
    // No dialog script is registered, only an answer to the warning: DOSelect has to return before
    // it would open its window.
    TDialogDriver::AnswerMessage(IDOK);
    EXPECT_FALSE(dialog.DOSelect(db, Pens, sql, direct));
    // A catalog table whose candidate query fails is no catalog either.
    Exec("create table kvtrenddef (TABNAME char(32))");
    TDialogDriver::AnswerMessage(IDOK);
    EXPECT_FALSE(dialog.DOSelect(db, Pens, sql, direct));
    // One warning for each call. A missing table and an unusable one lead to the same message.
    EXPECT_EQ(TDialogDriver::Log(),
              (std::vector<std::string>{"警告: 項目設定を行ってください", "警告: 項目設定を行ってください"}));
    EXPECT_EQ(sql, "kept");
}

TEST_F(DbDialogs, PenDialogOffersSelectableCatalogColumnsAndWrapsAtPenSixteen) {
    MakeCatalog();
    Pens[1].Caption = "炉温";
    Pens[1].groupName = "G";
    Pens[1].tabName = "BOILER";
    Pens[1].colName = "TEMP";
    Pens[1].XCol = "TS";
    // Neither a whole number nor the default, so the test sees that the cell shows the exact value
    // 0.25.
    Pens[1].maxValue0 = 0.25;
    Pens[1].Zerop = 3;
    Pens[2].Caption = "no column"; // not listed
    std::string sql;
    bool direct = false;
    TKvChartD2 dialog;
    TDialogDriver::Expect<TKvChartD2>([this](TKvChartD2 &d) {
        EXPECT_EQ(d.Caption(), "項目選択");
        EXPECT_EQ(d.PageControl1->currentIndex(), 0);
        // In column mode the SQL page is hidden; the SQL mode test below finds it the other way
        // round.
        EXPECT_FALSE(d.PageControl1->isTabVisible(1));
        EXPECT_EQ(PenRow(d, 1),
                  (std::vector<std::string>{"炉温", "G", "", "BOILER", "TEMP", "TS", "0.25", "0", "", "3"}));
        EXPECT_EQ(d.SGrid->Cells(1, 2), "");
        // Rows without a time column and unselectable ones are not offered.
        ASSERT_EQ(d.SrcGrid->RowCount(), 6);
        // Eight catalog rows less the unselectable NOTE and the two of NOXCOL leave five, plus the
        // heading. They are ordered by table title and then by item title, so タンク comes before
        // ボイラー.
        EXPECT_EQ(d.SrcGrid->Cells(0, 1), "タンク");
        // The catalog holds this time column with two trailing blanks; the cell shows it without
        // them.
        EXPECT_EQ(d.SrcGrid->Cells(7, 1), "TS");
        const std::vector<std::string> items{"液位", "圧力", "水位", "流量", "温度"};
        for (int row = 1; row <= 5; ++row)
            EXPECT_EQ(d.SrcGrid->Cells(1, row), items[row - 1]);
        ASSERT_EQ(d.TreeView1a->topLevelItemCount(), 2);
        QTreeWidgetItem *boiler = d.TreeView1a->topLevelItem(1);
        EXPECT_EQ(boiler->text(0).toStdString(), "ボイラー");
        EXPECT_EQ(Children(boiler), (std::vector<std::string>{"圧力", "水位", "流量", "温度"}));
        d.TreeView1a->expandAll();
        // The group selects its block; four candidates from pen row 15 fill 15, 16, 1 and 2.
        d.TreeView1a->setCurrentItem(boiler);
        // Row 1 is the item of TANK, so the four items of BOILER are rows 2 to 5. The tree and the
        // grid keep the same order, which makes a group one unbroken block.
        EXPECT_EQ(d.SrcGrid->SelTop(), 2);
        EXPECT_EQ(d.SrcGrid->SelBottom(), 5);
        SaveDialogPicture(d, "KvChartD2");
        d.SGrid->SetRow(15);
        d.Press("Button3");
        EXPECT_EQ(PenRow(d, 15), (std::vector<std::string>{"圧力", "ボイラー", "MPa", "BOILER", "PRES", "TS", "5", "-1",
                                                           "TAG_P", "2"}));
        EXPECT_EQ(d.SGrid->Cells(1, 16), "水位");
        // After row 16 filling goes on at row 1 and replaces the pen that was there, unlike the
        // trend list dialog, which stops at its last row.
        EXPECT_EQ(d.SGrid->Cells(1, 1), "流量");
        EXPECT_EQ(d.SGrid->Cells(1, 2), "温度");
        // The last candidate went into row 2, so the next one would go into row 3.
        EXPECT_EQ(d.SGrid->Row(), 3);
        EXPECT_EQ(d.SrcGrid->Row(), 3);
        // "<" on row 1 moves the rest up and empties row 16.
        d.SGrid->SetRow(1);
        d.Press("Button4");
        // All pens move up by one: 温度 from row 2 to 1, 圧力 from 15 to 14 and 水位 from 16 to 15.
        EXPECT_EQ(d.SGrid->Cells(1, 1), "温度");
        EXPECT_EQ(d.SGrid->Cells(1, 14), "圧力");
        EXPECT_EQ(d.SGrid->Cells(1, 15), "水位");
        EXPECT_EQ(PenRow(d, 16), std::vector<std::string>(10));
        d.Press("OK"); // rows 2 to 13 are empty: stays
        EXPECT_TRUE(d.isVisible());
        d.Press("Button5");
        for (int row = 1; row <= 16; ++row)
            EXPECT_EQ(d.SGrid->Cells(1, row), "") << row;
        EXPECT_EQ(d.SGrid->Row(), 1);
        // Names in 1, 2 and 4: stays; with 3 filled: closes.
        auto take = [&d](int penRow, int candidate) {
            // AddSelected reads the current pen row and the selected candidates from the two
            // grids, so both have to be set before the call. This places exactly one candidate in
            // one row.
            d.SGrid->SetRow(penRow);
            d.SrcGrid->SelectRows(candidate, candidate);
            d.AddSelected();
        };
        // The second number is the row in the candidate grid: 1 is 液位, 5 is 温度, 2 is 圧力 and 3 is
        // 水位.
        take(1, 1);
        take(2, 5);
        take(4, 2);
        d.Press("OK");
        EXPECT_TRUE(d.isVisible());
        take(3, 3);
        // With the gap closed, the text in the maximum cell is the only thing left that stops the
        // confirmation. The message names the text, and the dialog stays open for a correction.
        d.SGrid->SetCells(7, 3, "abc");
        TDialogDriver::AnswerMessage(IDOK);
        d.Press("OK");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(TDialogDriver::Log().back(), "ERROR: 'abc' は浮動小数点数として不正な値です");
        d.SGrid->SetCells(7, 3, "250.5");
        d.SGrid->SetCells(1, 3, "Level");
        d.Press("OK");
    });
    // These lines run before the script above, which starts only when DOSelect opens the dialog.
    // Pen 7 has a caption and a scale but no column, so it must come back cleared.
    Pens[7].maxValue0 = Pens[7].MaxValueC = 7;
    Pens[7].Caption = "gone";
    ASSERT_TRUE(dialog.DOSelect(db, Pens, sql, direct));
    EXPECT_FALSE(direct);
    EXPECT_EQ(Pens[1].Caption, "液位");
    EXPECT_EQ(Pens[1].tabName, "TANK");
    EXPECT_EQ(Pens[1].XCol, "TS");
    EXPECT_EQ(Pens[1].szUnit, "%");
    EXPECT_EQ(Pens[2].colName, "TEMP");
    EXPECT_EQ(Pens[2].groupName, "ボイラー");
    // As in the other pen dialog, one cell feeds two members, here maxValue0 and MaxValueC.
    EXPECT_EQ(Pens[2].maxValue0, 1200);
    EXPECT_EQ(Pens[2].MaxValueC, 1200);
    EXPECT_EQ(Pens[2].KvTagName, "TAG_T");
    EXPECT_EQ(Pens[2].Zerop, 1);
    EXPECT_EQ(Pens[3].Caption, "Level");
    EXPECT_EQ(Pens[3].maxValue0, 250.5);
    EXPECT_EQ(Pens[3].MaxValueC, 250.5);
    EXPECT_EQ(Pens[4].minValue0, -1);
    EXPECT_EQ(Pens[4].MinValueC, -1);
    // Pens without a column are cleared to the default scale.
    EXPECT_EQ(Pens[7].colName, "");
    EXPECT_EQ(Pens[7].Caption, "");
    EXPECT_EQ(Pens[7].maxValue0, 100);
    EXPECT_EQ(Pens[7].MaxValueC, 100);
    EXPECT_EQ(Pens[7].MinValueC, 0);
}

TEST_F(DbDialogs, PenDialogCancelLeavesPensAndSqlAlone) {
    MakeCatalog();
    Pens[1].Caption = "kept";
    Pens[1].colName = "TEMP";
    std::string sql = "select 1";
    bool direct = false;
    TKvChartD2 dialog;
    TDialogDriver::Expect<TKvChartD2>([](TKvChartD2 &d) {
        // Touches everything the dialog could hand back: the rows, the mode and the statement
        // text. The cancel has to drop all three.
        d.Press("Button5");
        d.CheckBox1->SetChecked(true);
        d.Memo1->SetText("other");
        d.Press("Button2");
    });
    EXPECT_FALSE(dialog.DOSelect(db, Pens, sql, direct));
    EXPECT_EQ(Pens[1].Caption, "kept");
    EXPECT_EQ(Pens[1].colName, "TEMP");
    EXPECT_EQ(sql, "select 1");
    EXPECT_FALSE(direct);
}

// ---- the pen dialog, SQL mode

TEST_F(DbDialogs, SqlModeTakesStatementColumnsAsPens) {
    MakeCatalog();
    // Put in place after the catalog is made and before the dialog opens, so the recorder sees
    // every column query the dialog sends.
    TRecordingSQL &recording = Recording();
    // The two placeholders are written in different case on purpose; both have to be replaced.
    const std::string first = "select T, A, B from DATA1\n where T >= :tfrom and T <= :TTO";
    // Lines of --- separate the statements. The first two blocks are closed by one, the last is a
    // single line with none after it.
    std::string sql = first + "\n---\nselect T, C, count(*) as N from DATA1 group by T, C\n---\nselect T, A from DATA1";
    bool direct = true;
    TKvChartD2 dialog;
    TDialogDriver::Expect<TKvChartD2>([&](TKvChartD2 &d) {
        EXPECT_EQ(d.PageControl1->currentIndex(), 1);
        EXPECT_FALSE(d.PageControl1->isTabVisible(0));
        EXPECT_EQ(d.Memo1->Text(), sql);
        // Typed before the columns are taken. The caption and the maximum of row 2 must survive,
        // while its empty cells are filled in.
        d.SGrid->SetCells(1, 2, "named");
        d.SGrid->SetCells(7, 2, "5");
        d.Press(">>");
        // The final one-line block is not taken.
        ASSERT_EQ(recording.ColumnQueries.size(), 2u);
        // Only the column names are wanted. Both placeholders are replaced by one fixed timestamp
        // so that the statement can be read, and "and 0=1" keeps it from returning rows. The
        // second statement has no range condition and is sent unchanged.
        EXPECT_EQ(recording.ColumnQueries[0], "select T, A, B from DATA1\n where T >= { ts '1998-05-02 01:23:56.123' } "
                                              "and T <= { ts '1998-05-02 01:23:56.123' } and 0=1");
        EXPECT_EQ(recording.ColumnQueries[1], "select T, C, count(*) as N from DATA1 group by T, C");
        // The first column of a statement becomes the time column and each further one a pen. A
        // and B fill rows 1 and 2, C and N rows 3 and 4. The table cell keeps the whole statement
        // with its placeholders, not the text that was sent.
        EXPECT_EQ(PenRow(d, 1), (std::vector<std::string>{"A", "***SQL***", "", first, "A", "T", "100", "0", "", ""}));
        EXPECT_EQ(PenRow(d, 2),
                  (std::vector<std::string>{"named", "***SQL***", "", first, "B", "T", "5", "0", "", ""}));
        EXPECT_EQ(d.SGrid->Cells(5, 3), "C");
        EXPECT_EQ(d.SGrid->Cells(7, 3), "0"); // a text column
        EXPECT_EQ(d.SGrid->Cells(5, 4), "N");
        EXPECT_EQ(d.SGrid->Cells(1, 5), "");
        // A one-line memo is not taken either.
        d.Memo1->SetText("select T, A from DATA1");
        d.Press(">>");
        // Still the two queries from before, so the press sent nothing.
        EXPECT_EQ(recording.ColumnQueries.size(), 2u);
        // The full text is put back because a confirmed dialog hands the memo back as the
        // statement text.
        d.Memo1->SetText(sql);
        d.resize(1020, 800);
        SaveDialogPicture(d, "KvChartD2-SQL");
        d.Press("OK");
    });
    ASSERT_TRUE(dialog.DOSelect(db, Pens, sql, direct));
    EXPECT_TRUE(direct);
    EXPECT_EQ(Pens[1].groupName, "***SQL***");
    EXPECT_EQ(Pens[1].tabName, first);
    EXPECT_EQ(Pens[1].colName, "A");
    EXPECT_EQ(Pens[1].XCol, "T");
    EXPECT_EQ(Pens[1].maxValue0, 100);
    EXPECT_EQ(Pens[1].minValue0, 0);
    EXPECT_EQ(Pens[2].Caption, "named");
    EXPECT_EQ(Pens[2].colName, "B");
    // Pen 3 is the text column C. Its maximum of 0 equals its minimum, while the numeric columns
    // got 100.
    EXPECT_EQ(Pens[3].maxValue0, 0);
    EXPECT_EQ(Pens[5].colName, "");
}

TEST_F(DbDialogs, TableAndColumnChoiceWritesAStatementIntoTheMemo) {
    MakeCatalog();
    std::string sql;
    bool direct = false;
    TKvChartD2 dialog;
    TDialogDriver::Expect<TKvChartD2>([](TKvChartD2 &d) {
        // The dialog opens in column mode, as direct is false; the box switches it to the SQL
        // page.
        d.CheckBox1->SetChecked(true);
        EXPECT_EQ(d.PageControl1->currentIndex(), 1);
        d.Memo1->SetText("-- mine\n");
        // The script for the inner dialog is registered from within the outer one, before the
        // press that opens it.
        TDialogDriver::Expect<TDBTableSet>([](TDBTableSet &t) {
            EXPECT_EQ(t.ComboBox2->Text(), ""); // an empty choice to begin with
            t.ComboBox2->SetText("DATA1");
            t.ComboBox1->SetText("T");
            t.MOStringGrid1->SetCells(2, 2, "1");
            t.MOStringGrid1->SetCells(2, 3, "1");
            // The rows of DATA1 are T, A, B and C. A and B are ticked as data items, and C in
            // column 3 as a filter.
            t.MOStringGrid1->SetCells(3, 4, "1");
            t.Press("OK");
        });
        d.Press("表・列選択");
        // The new statement goes behind the text already in the memo. The time column comes first
        // and also carries the range placeholders; the filter ends after the equals sign, as its
        // value is unknown.
        EXPECT_EQ(d.Memo1->Text(), "-- mine\nselect \nT,\nA,\nB\nFrom DATA1\n where DATA1.T>= :tfrom\n and "
                                   "DATA1.T<= :tto\n and DATA1.C=\n---");
        // The user completes the filter value, then takes the columns.
        d.Memo1->SetText("select \nT,\nA,\nB\nFrom DATA1\n where DATA1.T>= :tfrom\n and DATA1.T<= :tto\n and "
                         "DATA1.C='x'\n---");
        d.Press(">>");
        EXPECT_EQ(d.SGrid->Cells(5, 1), "A");
        EXPECT_EQ(d.SGrid->Cells(5, 2), "B");
        EXPECT_EQ(d.SGrid->Cells(6, 2), "T");
        d.Press("OK");
    });
    ASSERT_TRUE(dialog.DOSelect(db, Pens, sql, direct));
    EXPECT_TRUE(direct);
    // The text is returned with its separator, while the pens hold the statement without the
    // closing --- line.
    EXPECT_EQ(sql,
              "select \nT,\nA,\nB\nFrom DATA1\n where DATA1.T>= :tfrom\n and DATA1.T<= :tto\n and DATA1.C='x'\n---");
    EXPECT_EQ(Pens[2].tabName, "select \nT,\nA,\nB\nFrom DATA1\n where DATA1.T>= :tfrom\n and DATA1.T<= :tto\n and "
                               "DATA1.C='x'");
}

TEST_F(DbDialogs, ChartSelectColumnsStoresTheSqlAndRebuildsTheQueries) {
    MakeCatalog();
    TKvChart chart;
    TKvChartData data(chart);
    // Without an open database the call returns false at once; no script is registered for it.
    EXPECT_FALSE(TrendSelectCOL(chart, data)); // no database: no dialog
    data.FmDB = std::make_unique<TKvChartDB>();
    data.FmDB->DoConnect("KvTrendDB", "", "");
    ASSERT_TRUE(data.IsConnectDB());
    chart.FbDirectSQL = true;
    chart.FsDirectSQL = "select T, A, B from DATA1 where T >= :tfrom and T <= :tto\n---";
    TDialogDriver::Expect<TKvChartD2>([](TKvChartD2 &d) {
        d.Press(">>");
        d.Press("OK");
    });
    // The statement was taken from the chart, shown in SQL mode and stored again on confirmation.
    ASSERT_TRUE(TrendSelectCOL(chart, data));
    EXPECT_TRUE(chart.FbDirectSQL);
    EXPECT_EQ(chart.SeriesAttribute[1].groupName, "***SQL***");
    EXPECT_EQ(chart.SeriesAttribute[2].colName, "B");
    // Pens 1 and 2 come from the same statement, so they share one query. Its text has lost the
    // separator and gained an order by the time column T.
    ASSERT_EQ(data.m_Que.Count, 1);
    EXPECT_EQ(data.m_Que.Items[0].SqlText, "select T, A, B from DATA1 where T >= :tfrom and T <= :tto order by T");
}

TEST_F(DbDialogs, RemoteServerStatementsAreDescribedWithZeroForTheRange) {
    setenv("KORVANE_REGISTRY_DIR", Temp.File("registry").c_str(), 1);
    Temp.Write("remote.db", ""); // an empty file is an empty database; the server does not create one
    TSqliteServer server(Temp.File("remote.db"));
    // Port 0 lets the system choose a free port; the number is read back from the server below.
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    TKvChartDB remote;
    // Has to be set before the dialog opens the connection, because the host text typed there
    // carries no port.
    remote.fRemotePort = server.Port();
    std::string dsn, uid, pwd;
    TKvOpenDB1 open;
    TDialogDriver::Expect<TKvOpenDB1>([](TKvOpenDB1 &d) {
        // The star in front of the host asks for a remote server instead of an ODBC data source.
        // It stays part of the name that is returned.
        d.ComboBox1->SetText("*127.0.0.1");
        d.Press("OK");
    });
    ASSERT_TRUE(open.DoSelect(dsn, uid, pwd, remote));
    EXPECT_EQ(dsn, "*127.0.0.1");
    ASSERT_TRUE(remote.IsRemote());
    CreateCatalog(remote);
    remote.fDatabase->Exec("create table DATA2 (T real, A real, S text)", -1);
    // The server cannot read the ODBC timestamp escape: columns come back only when the range
    // stood in as 0.

    std::string sql = "select T, A, S from DATA2 where T >= :tfrom and T <= :tto\n---";
    bool direct = true;
    TKvChartD2 dialog;
    TDialogDriver::Expect<TKvChartD2>([](TKvChartD2 &d) {
        d.Press(">>");
        EXPECT_EQ(d.SGrid->Cells(5, 1), "A");
        EXPECT_EQ(d.SGrid->Cells(7, 1), "100");
        EXPECT_EQ(d.SGrid->Cells(5, 2), "S");
        EXPECT_EQ(d.SGrid->Cells(7, 2), "0");
        d.Press("Cancel");
    });
    // False only because the script cancels at the end; the columns have been checked inside it by
    // then.
    EXPECT_FALSE(dialog.DOSelect(remote, Pens, sql, direct));
    // The client lets go of the connection before the server is stopped.
    remote.DisConnect();
    server.Stop();
    unsetenv("KORVANE_REGISTRY_DIR");
}

} // namespace
