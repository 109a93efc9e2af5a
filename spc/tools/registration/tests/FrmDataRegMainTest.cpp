// The registration program's windows driven headless over SQLite through ODBC: the design dialog
// creating every table (the masters with their five rows), an entry registered from the main form
// and checked by the chart, the row dialog's update, insert and delete, the program's command line,
// and every window rendered for a look.
#include "spc/tools/registration/FrmDataRegMain.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/registry/Registry.h"
#include "platform/system/DocumentError.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TextFit.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "sheet/file/exchange/WorkbookFile.h"
#include "spc/controlchart/activex/KSPCCChartX.h"
#include "spc/tools/registration/FrmDBDesign.h"
#include "spc/tools/registration/FrmDBEditDlg.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

#include <QDateTimeEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

const std::string Samples = KV_INTAKE_SAMPLES;

std::string Shell(const std::string &db, const std::string &sql) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/sqlite3", "-separator", "|", db, sql}, &out), 0) << sql;
    return out;
}

class IntakeWindows : public testing::Test {
protected:
    void SetUp() override {
        TDialogDriver::Clear();
        ClearRecordedMessages();
        // The sample documents name the data source "KorSPC_Intake": one database file for the
        // whole run behind it (the driver manager keeps where a name it has read leads), made anew
        // for each test.
        db = OdbcSystemFolder().File("intake.db");
        std::filesystem::remove(db);
        OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource("KorSPC_Intake", db));
        for (const char *name : {"Boiler.kpdr", "IntakeChart.xml"}) {
            std::ifstream in(Samples + "/" + name, std::ios::binary);
            std::ofstream(folder.File(name), std::ios::binary) << in.rdbuf();
        }
    }
    void TearDown() override { EXPECT_TRUE(TDialogDriver::Failures().empty()); }
    void Look(QWidget &w, const std::string &name) {
        EXPECT_TRUE(TextOverflows(&w).empty()) << name << ": " << TextOverflows(&w)[0];
        if (const char *dir = std::getenv("KV_INTAKE_PICTURES"))
            RenderWidgetToPng(&w, std::string(dir) + "/" + name + ".png");
    }
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const TRecordedMessage &m : RecordedMessages())
            texts.push_back(m.Text);
        return texts;
    }
    // Every table of the sample made through the design dialog.
    void CreateTables(TFrmDataRegMain &form) {
        TDialogDriver::Expect<TFrmDBDesign>([this](TFrmDBDesign &d) {
            EXPECT_EQ(d.mgCreateTable->Cells(1, 2), "DATETIME");
            d.CreateAllTables();
            d.PageControl1->SetActivePageIndex(2);
            EXPECT_EQ(d.ListBox1->Items().size(), 6u);
            for (int page = 0; page < 3; ++page) {
                d.PageControl1->SetActivePageIndex(page);
                Look(d, "FrmDBDesign-" + std::to_string(page));
            }
            TDialogDriver::Click(d, "btnOK");
        });
        form.Setting1Execute();
        for (const std::string &m : Messages())
            EXPECT_NE(m.find("テーブルを作成しました"), std::string::npos) << m;
    }
    TTempFolder folder;
    std::string db;
};

TEST_F(IntakeWindows, RegistersAnEntryFromTheForm) {
    TFrmDataRegMain form(folder.Path());
    form.Clock = [] { return EncodeDate(2026, 7, 14) + 0.25; };
    form.show();
    ASSERT_TRUE(form.LoadSettings(folder.File("Boiler.kpdr")));
    EXPECT_EQ(form.windowTitle().toStdString(), "ZIRiduZadedir - " + folder.File("Boiler.kpdr"));
    EXPECT_FALSE(form.DataEdits[5]->isVisibleTo(&form)); // DATA6 not entered
    CreateTables(form);
    EXPECT_EQ(Shell(db, "select ID, DATA from KP_CHARGE order by ID"),
              "1|KP_CHARGE1\n2|KP_CHARGE2\n3|KP_CHARGE3\n4|KP_CHARGE4\n5|KP_CHARGE5\n");
    ClearRecordedMessages();
    // The page "複数入力" stays hidden; its grid offers each master's values under its title.
    ASSERT_EQ(form.PageControl1->PageCount(), 2);
    EXPECT_EQ(form.PageControl1->tabText(1).toStdString(), "複数入力");
    EXPECT_FALSE(form.PageControl1->isTabVisible(1));
    EXPECT_FALSE(form.StringGrid1->isVisibleTo(&form));
    EXPECT_EQ(form.StringGrid1->ColCount(), 6);
    EXPECT_EQ(form.StringGrid1->Cells(5, 0), form.MasterLabels[4]->Caption());
    for (int col = 1; col <= 5; ++col)
        EXPECT_EQ((*form.StringGrid1->GridColumns())[col]->ButtonStyle(), cbsList) << col;
    std::vector<std::string> charges;
    form.StringGrid1->fOnDropDown(form.StringGrid1, 5, 1, charges);
    EXPECT_EQ(charges,
              (std::vector<std::string>{"KP_CHARGE1", "KP_CHARGE2", "KP_CHARGE3", "KP_CHARGE4", "KP_CHARGE5"}));

    form.DateTimePicker1->setDateTime(QDateTime(QDate(2026, 7, 14), QTime(9, 30, 0)));
    form.CbxLOT->SetText("L'7");
    form.MasterBoxes[1]->SetText("press");
    const char *values[] = {"10", "11", "12", "13", "14"};
    for (int i = 0; i < 5; ++i)
        form.DataEdits[size_t(i)]->SetText(values[i]);
    form.CmtEdits[0]->SetText("first");
    PushMessageBoxAnswer(IDOK);
    form.Button2Click();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"データ登録しますか？", "データ登録しました"}));
    EXPECT_EQ(Shell(db, "select ID, PTIME, LOT, ITEM, PROCESS, DATA1, DATA5, CMT1 from KP_DATA_LOG"),
              "1.0|2026-07-14 09:30:00.000|L'7|KP_ITEM1|press|10.0|14.0|first\n");
    EXPECT_EQ(form.DataEdits[0]->Text(), "");
    EXPECT_EQ(form.Edit1->Text(), "0");
    int32_t count = 0;
    form.Chart().GetChartDataCount(count);
    EXPECT_EQ(count, 1);
    Look(form, "FrmDataRegMain");

    // A value that is no number writes nothing and keeps the inputs for correction.
    form.DataEdits[0]->SetText("ten");
    ClearRecordedMessages();
    PushMessageBoxAnswer(IDOK);
    form.Button2Click();
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1].rfind("DATA1 is not a number: \"ten\"", 0), 0u) << Messages()[1];
    EXPECT_EQ(form.DataEdits[0]->Text(), "ten");
    EXPECT_EQ(Shell(db, "select count(*) from KP_DATA_LOG"), "1\n");

    // The settings saved and read back; a damaged file keeps the form as it was.
    EXPECT_TRUE(form.SaveSettings(folder.File("copy.kpdr")));
    EXPECT_EQ(ReadIntakeSettings(folder.File("copy.kpdr")).Selected[1], "press");
    ClearRecordedMessages();
    EXPECT_FALSE(form.SaveSettings(folder.File("no folder/copy.kpdr")));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].rfind("設定ファイルの保存に失敗しました\r\n" + folder.File("no folder/copy.kpdr"), 0), 0u)
        << Messages()[0];
    EXPECT_EQ(form.FileName, folder.File("copy.kpdr"));
    folder.Write("bad.kpdr", "[DB]\nDBTTYPE=9\n");
    ClearRecordedMessages();
    EXPECT_FALSE(form.LoadSettings(folder.File("bad.kpdr")));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find(folder.File("bad.kpdr")), std::string::npos);
    EXPECT_NE(Messages()[0].find("DBTTYPE out of 0 to 3"), std::string::npos);
    EXPECT_EQ(form.FileName, folder.File("copy.kpdr"));
}

// The maintenance page: making every table again reports each one that is there and goes on;
// emptying and dropping a table ask first and do only what was confirmed; another database kind
// proposes its own types.
TEST_F(IntakeWindows, TablesAreMadeAgainEmptiedAndDroppedOnlyWhenAsked) {
    TFrmDataRegMain form(folder.Path());
    form.show();
    ASSERT_TRUE(form.LoadSettings(folder.File("Boiler.kpdr")));
    CreateTables(form);
    ClearRecordedMessages();
    TDialogDriver::Expect<TFrmDBDesign>([this](TFrmDBDesign &d) {
        d.CreateAllTables();
        std::vector<std::string> made = Messages();
        EXPECT_GE(made.size(), 6u);
        for (const std::string &m : made)
            EXPECT_EQ(m.find("テーブルを作成しました"), std::string::npos) << m;
        EXPECT_EQ(Shell(db, "select count(*) from KP_CHARGE"), "5\n") << "no second set of master rows";

        d.PageControl1->SetActivePageIndex(2);
        ASSERT_EQ(d.ListBox1->Items().size(), 6u);
        const std::vector<std::string> tables = d.ListBox1->Items();
        const int charge = static_cast<int>(std::find(tables.begin(), tables.end(), "KP_CHARGE") - tables.begin());
        ASSERT_LT(charge, 6);
        d.ListBox1->SetItemIndex(charge);
        PushMessageBoxAnswer(IDCANCEL);
        d.DeleteAllRows();
        EXPECT_EQ(Shell(db, "select count(*) from KP_CHARGE"), "5\n");
        PushMessageBoxAnswer(IDOK);
        d.DeleteAllRows();
        EXPECT_EQ(Shell(db, "select count(*) from KP_CHARGE"), "0\n");
        PushMessageBoxAnswer(IDCANCEL);
        d.DeleteTable();
        EXPECT_EQ(d.ListBox1->Items().size(), 6u);
        d.ListBox1->SetItemIndex(charge);
        PushMessageBoxAnswer(IDOK);
        d.DeleteTable();
        EXPECT_EQ(d.ListBox1->Items().size(), 5u);
        EXPECT_EQ(Shell(db, "select count(*) from sqlite_master where name = 'KP_CHARGE'"), "0\n");

        d.PageControl1->SetActivePageIndex(1);
        // The table radios are one choice: the data table's click releases the master's.
        TDialogDriver::Click(d, "RdTable0");
        EXPECT_FALSE(d.TableRadios[5]->isChecked());
        d.RadioGroup1->SetItemIndex(2);
        d.RadioGroup1Click();
        EXPECT_EQ(d.mgCreateTable->Cells(1, 2), "DATE") << "Oracle's date";
        EXPECT_EQ(d.mgCreateTable->Cells(1, 3), "varchar2(14)");
        TDialogDriver::Click(d, "btnCancel");
    });
    form.Setting1Execute();
}

// The settings page of the design dialog: the two resets, the rule box of PTIME and LOT that
// will not stay on, a title cut to 255 characters, a kind change that refills edited types;
// Cancel gives nothing back and OK everything.
TEST_F(IntakeWindows, DesignDialogResetsAndTakesTheSettings) {
    TIntakeSettings s = DefaultIntakeSettings();
    s.Masters[0] = {"部品", false};
    s.Columns[3] = {"測定2", false, false};
    s.DSN = "KorSPC_Intake";
    s.DataPeriod = 7;
    const TIntakeSettings before = s;
    {
        TFrmDBDesign d;
        TDialogDriver::OnNextModal([&d](QDialog &) {
            d.mgDispList->SetCells(1, 2, "x");
            TDialogDriver::Click(d, "btnCancel");
        });
        EXPECT_FALSE(d.EditSettings(s));
        EXPECT_EQ(s.Masters[1].Title, before.Masters[1].Title);
    }
    TFrmDBDesign d;
    TDialogDriver::OnNextModal([&d](QDialog &) {
        EXPECT_EQ(d.mgDispList->Cells(1, 1), "部品");
        EXPECT_EQ(d.mgDispList->Cells(2, 1), "0");
        TDialogDriver::Click(d, "Button4");
        EXPECT_EQ(d.mgDispList->Cells(1, 1), IntakeMasterTitle(0));
        EXPECT_EQ(d.mgDispList->Cells(2, 1), "1");
        TDialogDriver::Click(d, "Button5");
        EXPECT_EQ(d.mgDataNameList->Cells(1, 4), "DATA2");
        EXPECT_EQ(d.mgDataNameList->Cells(3, 4), "1");
        EXPECT_EQ(d.mgDataNameList->Cells(3, 1), "0");
        for (int row : {1, 2, 3}) {
            d.mgDataNameList->SetCells(3, row, "0");
            d.mgDataNameList->ToggleCheck(3, row);
            EXPECT_EQ(d.mgDataNameList->Cells(3, row), row == 3 ? "1" : "0") << row;
        }
        d.mgDispList->SetCells(1, 5, std::string(256, 'a'));
        d.mgCreateTable->SetCells(1, 2, "TEXT");
        d.RadioGroup1->SetItemIndex(1);
        d.RadioGroup1Click();
        EXPECT_EQ(d.mgCreateTable->Cells(1, 2), "DATETIME");
        TDialogDriver::Click(d, "btnOK");
    });
    ASSERT_TRUE(d.EditSettings(s));
    EXPECT_EQ(s.Masters[0].Title, IntakeMasterTitle(0));
    EXPECT_TRUE(s.Masters[0].Offered);
    EXPECT_EQ(s.Masters[4].Title, std::string(255, 'a'));
    EXPECT_EQ(s.Columns[3].Title, "DATA2");
    EXPECT_TRUE(s.Columns[3].Input);
    EXPECT_FALSE(s.Columns[0].Rule);
    EXPECT_EQ(s.DBType, 1);
    EXPECT_EQ(s.DataPeriod, 7);
    EXPECT_EQ(s.DSN, "KorSPC_Intake");
}

TEST_F(IntakeWindows, RowDialogUpdatesInsertsAndDeletes) {
    Shell(db, "create table M (ID varchar(14), DATA varchar(14)); insert into M values ('1', 'one');");
    {
        TFrmDBEditDlg dialog;
        ASSERT_TRUE(dialog.Prepare("KorSPC_Intake", "", true, {"1", "one"}, "M", ""));
        EXPECT_EQ(dialog.MOStringGrid1->Cells(0, 2), "DATA");
        dialog.MOStringGrid1->SetCells(1, 1, "9");
        dialog.MOStringGrid1->SetCells(1, 2, "nine's");
        Look(dialog, "FrmDBEditDlg");
        ASSERT_TRUE(dialog.Apply(TFrmDBEditDlg::akUpdate));
        ASSERT_TRUE(dialog.Apply(TFrmDBEditDlg::akInsert));
        ASSERT_TRUE(dialog.Apply(TFrmDBEditDlg::akInsert));
    }
    EXPECT_EQ(Shell(db, "select ID, DATA from M order by rowid"), "9|nine's\n9|nine's\n9|nine's\n");
    TFrmDBEditDlg dialog;
    ASSERT_TRUE(dialog.Prepare("KorSPC_Intake", "", true, {"9", "nine's"}, "M", ""));
    ASSERT_TRUE(dialog.Apply(TFrmDBEditDlg::akDelete));
    EXPECT_EQ(Shell(db, "select count(*) from M"), "0\n");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"更新しました", "追加しました", "追加しました", "削除しました"}));
    // The row is gone now: changing or deleting it again is said, not reported done.
    ClearRecordedMessages();
    EXPECT_FALSE(dialog.Apply(TFrmDBEditDlg::akUpdate));
    EXPECT_FALSE(dialog.Apply(TFrmDBEditDlg::akDelete));
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(
        messages[0].rfind("no row of M has ID = \"9\"\r\nUPDATE M SET ID = '9', DATA = 'nine''s' WHERE ID = '9'", 0),
        0u)
        << messages[0];
    EXPECT_EQ(messages[1], "no row of M has ID = \"9\"\r\nDELETE FROM M WHERE ID = '9'");
    EXPECT_EQ(Shell(db, "select count(*) from M"), "0\n");
}

// A table whose first column is a date: the row inserted by the dialog is found again by its old
// date for the update and the delete; a value that is no number is said and nothing changes.
TEST_F(IntakeWindows, RowDialogFindsARowByItsDate) {
    Shell(db, "create table D (PTIME timestamp, V real);");
    {
        TFrmDBEditDlg dialog;
        ASSERT_TRUE(dialog.Prepare("KorSPC_Intake", "", false, {"2026/01/02 03:04:05", "1"}, "D", ""));
        EXPECT_TRUE(dialog.findChild<QWidget *>("Button1")->isHidden());
        ASSERT_TRUE(dialog.Apply(TFrmDBEditDlg::akInsert));
    }
    TFrmDBEditDlg dialog;
    ASSERT_TRUE(dialog.Prepare("KorSPC_Intake", "", true, {"2026/01/02 03:04:05", "1"}, "D", ""));
    dialog.MOStringGrid1->SetCells(1, 1, "2026/01/02 00:00:00");
    dialog.MOStringGrid1->SetCells(1, 2, "x");
    ClearRecordedMessages();
    EXPECT_FALSE(dialog.Apply(TFrmDBEditDlg::akUpdate));
    EXPECT_EQ(Messages(), std::vector<std::string>{"V does not read as a number: \"x\""});
    dialog.MOStringGrid1->SetCells(1, 2, "2.5");
    ASSERT_TRUE(dialog.Apply(TFrmDBEditDlg::akUpdate));
    EXPECT_EQ(Shell(db, "select PTIME, V from D"), "2026-01-02 00:00:00.000|2.5\n");
    TFrmDBEditDlg again;
    ASSERT_TRUE(again.Prepare("KorSPC_Intake", "", true, {"2026/01/02 00:00:00", "2.5"}, "D", ""));
    ASSERT_TRUE(again.Apply(TFrmDBEditDlg::akDelete));
    EXPECT_EQ(Shell(db, "select count(*) from D"), "0\n");
}

// One table over both roads, ODBC and the remote SQLite server: the row dialog reads the column
// kinds alike (a number column refuses a text, over the server from its declared type), the
// maintenance grid shows the server's PTIME as a date, and the table exported to a workbook and
// imported again comes back as it was.
TEST_F(IntakeWindows, OneTableOverBothRoads) {
    const std::string remoteFile = folder.File("remote.db");
    Shell(db, "create table D (PTIME timestamp, V real, NAME text);");
    Shell(remoteFile, "create table D (PTIME REAL, V REAL, NAME TEXT);");
    TSqliteServer server(remoteFile);
    ASSERT_TRUE(server.Start("127.0.0.1", 0));
    const struct {
        std::string Dsn, File, Shown;
    } roads[] = {{"KorSPC_Intake", db, ""}, {"*127.0.0.1", remoteFile, "#2026/01/02 03:04:05#"}};
    for (const auto &road : roads) {
        SCOPED_TRACE(road.Dsn);
        ClearRecordedMessages();
        {
            TFrmDBEditDlg dialog;
            dialog.RemotePort = server.Port();
            ASSERT_TRUE(dialog.Prepare(road.Dsn, "", false, {"2026/01/02 03:04:05", "x", "a'b"}, "D", ""));
            EXPECT_FALSE(dialog.Apply(TFrmDBEditDlg::akInsert));
            EXPECT_EQ(Messages(), std::vector<std::string>{"V does not read as a number: \"x\""});
            dialog.MOStringGrid1->SetCells(1, 2, "2.5");
            ASSERT_TRUE(dialog.Apply(TFrmDBEditDlg::akInsert));
        }
        const std::string stored = Shell(road.File, "select PTIME, typeof(V), V, NAME from D");
        EXPECT_NE(stored.find("|real|2.5|a'b\n"), std::string::npos) << stored;
        TFrmDBDesign design;
        design.RemotePort = server.Port();
        design.CbxDSN->SetText(road.Dsn);
        design.TableBoxes[0]->SetText("D");
        design.ListConfiguredTables();
        ASSERT_EQ(design.ListBox1->count(), 1);
        design.ListBox1->setCurrentRow(0);
        design.ShowTable("D");
        if (!road.Shown.empty())
            EXPECT_EQ(design.NiceGrid1->Cells(0, 1), road.Shown);
        const std::string sheet = folder.File("D" + std::to_string(&road - roads) + ".xlsx");
        ASSERT_TRUE(design.ExportToSheet(sheet));
        Shell(road.File, "delete from D");
        ASSERT_TRUE(design.ImportFromSheet(sheet)) << (Messages().empty() ? "" : Messages().back());
        EXPECT_EQ(Shell(road.File, "select PTIME, typeof(V), V, NAME from D"), stored);
    }
}

// Settings whose chart document is not there still open; the message names the chart's file.
TEST_F(IntakeWindows, AMissingChartDocumentIsSaidAndTheSettingsOpen) {
    std::filesystem::remove(folder.File("IntakeChart.xml"));
    TFrmDataRegMain form(folder.Path());
    form.show();
    EXPECT_TRUE(form.LoadSettings(folder.File("Boiler.kpdr")));
    EXPECT_EQ(Messages(), std::vector<std::string>{DocumentOpenError(
                              folder.File("IntakeChart.xml"), "a control chart settings document", "no such file")});
    EXPECT_EQ(form.FileName, folder.File("Boiler.kpdr"));
}

TEST_F(IntakeWindows, DamagedWorkbookIsRefusedWithItsName) {
    Shell(db, "create table M (ID varchar(14)); insert into M values ('1');");
    TFrmDBDesign design(nullptr);
    design.ListBox1->addItem("M");
    design.ListBox1->setCurrentRow(0);
    // It loads with more sheets than sheet names: the names do not read.
    const std::string damaged = folder.File("damaged.xls");
    std::filesystem::copy_file(KV_TEST_DATA "/more-sheets-than-names.xls", damaged);
    for (bool import : {true, false}) {
        ClearRecordedMessages();
        EXPECT_FALSE(import ? design.ImportFromSheet(damaged) : design.ExportToSheet(damaged));
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find(damaged), std::string::npos) << Messages()[0];
    }
    EXPECT_EQ(Shell(db, "select ID from M"), "1\n");

    // More than 256 columns are refused before the table is asked; 256 reach its column check.
    design.CbxDSN->SetText("KorSPC_Intake");
    for (const int count : {256, 257}) {
        SCOPED_TRACE(count);
        TWorkbookFile book;
        const int sheet = book.AddSheet("M");
        TCellRow titles, values;
        for (int c = 1; c <= count; ++c) {
            titles.push_back(TCell(c == 1 ? std::string("ID") : "C" + std::to_string(c)));
            values.push_back(TCell(std::string("2")));
        }
        book.SetBlock(sheet, 1, 1, {titles, values});
        const std::string wide = folder.File("wide" + std::to_string(count) + ".xlsx");
        book.SaveToFile(wide);
        ClearRecordedMessages();
        EXPECT_FALSE(design.ImportFromSheet(wide));
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], count == 257 ? wide + ": more than 256 columns in worksheet \"M\""
                                              : wide + ": the table M has 1 columns, the rows 256");
    }
    EXPECT_EQ(Shell(db, "select ID from M"), "1\n");
}

// The batch key read from the chart's settings document: "True" or a number not 0 under a
// child of the root; a document without it keeps the flag; one that does not read gives none.
TEST(IntakeBatchKey, FromTheChartDocument) {
    TTempFolder folder;
    const struct {
        const char *Document;
        bool Current;
        std::optional<bool> Key;
    } cases[] = {
        {"<C><Props><LotType>True</LotType></Props></C>", false, true},
        {"<C><Props><LotType>1</LotType></Props></C>", false, true},
        {"<C><Props><LotType>-0.5</LotType></Props></C>", false, true},
        {"<C><Props><LotType>0</LotType></Props></C>", true, false},
        {"<C><Props><LotType>False</LotType></Props></C>", true, false},
        {"<C><Props><LotType>true</LotType></Props></C>", true, false},
        {"<C><Props><Other>1</Other></Props></C>", true, true},
        {"<C><Props><Other>1</Other></Props></C>", false, false},
        {"<C><LotType>True</LotType></C>", false, false},
        {"<C><Props><LotType>True", false, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Document) + (c.Current ? " current" : ""));
        folder.Write("chart.xml", std::string("<?xml version=\"1.0\"?>\r\n") + c.Document);
        EXPECT_EQ(ChartBatchKey(folder.File("chart.xml"), c.Current), c.Key);
    }
    EXPECT_EQ(ChartBatchKey(folder.File("missing.xml"), true), std::nullopt);
}

TEST(IntakeProgram, CommandLine) {
    TTempFolder folder;
    const std::string program = KV_BIN_DIR "/KspcRecordIntake";
    auto run = [&](std::vector<std::string> args, std::string *out) {
        std::vector<std::string> argv = {"/usr/bin/env",
                                         "QT_QPA_PLATFORM=offscreen",
                                         "HOME=" + folder.Path(),
                                         "XDG_CONFIG_HOME=" + folder.File("config"),
                                         "KORVANE_REGISTRY_DIR=" + folder.File("registry"),
                                         "/bin/sh",
                                         "-c",
                                         "exec \"$0\" \"$@\" 2>&1",
                                         program};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv, out);
    };
    std::string out;
    EXPECT_EQ(run({"--help"}, &out), 0);
    EXPECT_EQ(out.rfind("usage: KspcRecordIntake", 0), 0u);
    EXPECT_EQ(run({"--bad"}, &out), 2);
    EXPECT_EQ(run({"--snapshot", folder.File("a.png"), folder.File("none.kpdr")}, &out), 1);
    EXPECT_NE(out.find(folder.File("none.kpdr")), std::string::npos) << out;
    EXPECT_EQ(run({"--snapshot", folder.File("a.png"), Samples + "/Boiler.kpdr"}, &out), 0) << out;
    // The last document argument wins; an empty one and a switch are passed over.
    EXPECT_EQ(run({"--snapshot", folder.File("a.png"), folder.File("none.kpdr"), Samples + "/Boiler.kpdr", ""}, &out),
              0)
        << out;
    EXPECT_EQ(run({"--snapshot", folder.File("a.png"), Samples + "/Boiler.kpdr", folder.File("none.kpdr")}, &out), 1);
    EXPECT_NE(out.find(folder.File("none.kpdr")), std::string::npos) << out;

    // The file type, in any letter case of the switch, and gone again.
    const char *before = std::getenv("KORVANE_REGISTRY_DIR");
    const std::string kept = before ? before : "";
    setenv("KORVANE_REGISTRY_DIR", folder.File("registry").c_str(), 1);
    auto value = [](const std::string &key) {
        TRegistry registry(THive::HKCR);
        std::string text;
        if (registry.OpenKeyReadOnly(key))
            registry.TryReadString("", text);
        return text;
    };
    EXPECT_EQ(run({"/RegServer"}, &out), 0) << out;
    const std::string path = std::filesystem::canonical(program).string();
    EXPECT_EQ(value("\\.KPDR"), "KPDRFile");
    EXPECT_EQ(value("\\KPDRFile"), "KorSPCDataRegister");
    EXPECT_EQ(value("\\KPDRFile\\DefaultIcon"), "\"" + path + "\",0");
    EXPECT_EQ(value("\\KPDRFile\\shell\\open\\command"), "\"" + path + "\" \"%1\"");
    EXPECT_EQ(run({"/unregserver"}, &out), 0) << out;
    EXPECT_FALSE(TRegistry(THive::HKCR).KeyExists("\\.KPDR"));
    EXPECT_FALSE(TRegistry(THive::HKCR).KeyExists("\\KPDRFile"));
    if (before)
        setenv("KORVANE_REGISTRY_DIR", kept.c_str(), 1);
    else
        unsetenv("KORVANE_REGISTRY_DIR");
}

} // namespace
