// The control-limit tool's windows driven headless: the settings dialog (a width that is no
// number keeps it open with its message; hidden columns leave the grid, not the rows; the table
// it creates), the SQL dialog, the document commands and the grid's display, the worksheet
// exchange read by openpyxl, and every window rendered for a look.
#include "spc/tools/limits/FrmLineCalcMain.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/TextFit.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "spc/tools/limits/FrmSQLSetDLG.h"
#include "spc/tools/limits/FrmSetting.h"
#include "LinesDataSource.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QListWidgetItem>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// The folder must hold LineItems.kplc and, beside it, the LineChart.xml that the document names.
const std::string Samples = KV_LIMITS_SAMPLES;

// Shared ground for the window tests: each test starts with no expected dialogs, no recorded
// messages and a new database, and works in its own temporary folder.
class LineCalcWindows : public testing::Test {
protected:
    void SetUp() override {
        // The driver and the message record are shared by the whole program, so what one test left
        // there would otherwise count in the next.
        TDialogDriver::Clear();
        ClearRecordedMessages();
        Db = FreshLinesDataSource();
    }
    // Checks that ran while a dialog was open may have left failures with the driver; without this
    // test they would go unnoticed.
    void TearDown() override { EXPECT_TRUE(TDialogDriver::Failures().empty()); }
    // Renders the widget where a run of the tests leaves its pictures, when asked to.
    void Look(QWidget &w, const std::string &name) {
        // The text after << is evaluated only when the check fails, so [0] is not reached for an
        // empty list. The overflow check runs even when no pictures are asked for.
        EXPECT_TRUE(TextOverflows(&w).empty()) << name << ": " << TextOverflows(&w)[0];
        if (const char *dir = std::getenv("KV_LIMITS_PICTURES"))
            RenderWidgetToPng(&w, std::string(dir) + "/" + name + ".png");
    }
    // The texts of the message boxes since the last ClearRecordedMessages, oldest first, so that a
    // test can compare the whole list and notice an extra box.
    std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const TRecordedMessage &m : RecordedMessages())
            texts.push_back(m.Text);
        return texts;
    }
    TTempFolder folder;
    // Path of the SQLite file behind the data source, which lets a test look into the database
    // without going through the program.
    std::string Db;
};

TEST_F(LineCalcWindows, SettingsRefuseAWidthThatIsNoNumber) {
    TDataObject data;
    data.Rows.SetCount(3);
    data.Rows.Items(1).CMT = "kept";
    TFrmSetting dialog;
    // Registered before EditSettings, because that call does not return until the dialog closes;
    // the steps run while it is open.
    TDialogDriver::Expect<TFrmSetting>([this](TFrmSetting &d) {
        EXPECT_EQ(d.mgDispName->Cells(0, 1), "01:有効");
        // Column 3 of this grid is the width and column 1 the visible flag. Grid row n stands for
        // Cols[n - 1], so row 2 is checked below as Cols[1] and row 4 as Cols[3].
        d.mgDispName->SetCells(3, 2, "wide");
        TDialogDriver::Click(d, "BtnOK");
        // The refused OK must leave the dialog open with exactly one message, and the same dialog
        // must then accept the corrected width.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(Messages(), std::vector<std::string>{"列幅には数値を入力してください"});
        d.mgDispName->SetCells(3, 2, "120");
        d.mgDispName->SetCells(1, 4, "0"); // CMT hidden
        TDialogDriver::SetText(d, "EdXMLFile", "/x/chart.xml");
        TDialogDriver::SetText(d, "EdPWD", "pw");
        d.SpEdlblDecimalPlace->SetValue(2);
        d.RdGrCalcType->SetItemIndex(1);
        // Each page is brought to the front before Look, so that the text check and the picture
        // cover all three.
        for (int page = 0; page < 3; ++page) {
            d.PageControl1->SetActivePageIndex(page);
            Look(d, "FrmSetting-" + std::to_string(page));
        }
        TDialogDriver::Click(d, "BtnOK");
    });
    ASSERT_TRUE(dialog.EditSettings(data));
    EXPECT_EQ(data.Cols[1].Width, 120);
    EXPECT_EQ(data.Cols[3].Visible, '0');
    EXPECT_EQ(data.XmlFile, "/x/chart.xml");
    EXPECT_EQ(data.DB.PWD, "pw");
    EXPECT_EQ(data.DecPlace, 2);
    EXPECT_EQ(data.CalcType, 1);

    TFrmLineCalcMain form(folder.Path());
    form.Data.Cols = data.Cols;
    form.Data.Rows = data.Rows;
    form.RowsToGrid();
    EXPECT_EQ(form.MOStringGrid1->ColCount(), 21);
    // With CMT hidden, XUCL moves from column 4 + 1 to column 4. GridToRows must allow for that
    // shift and leave the hidden CMT in the row as it was.
    EXPECT_EQ(form.MOStringGrid1->Cells(4, 0), "XUCL");
    form.GridToRows();
    EXPECT_EQ(form.Data.Rows.Items(1).CMT, "kept");
}

// A row of the column grid dragged by its fixed cell to another place reorders the columns.
TEST_F(LineCalcWindows, SettingsRowsDraggedReorderTheColumns) {
    TDataObject data;
    data.Rows.SetCount(2);
    TFrmSetting dialog;
    TDialogDriver::Expect<TFrmSetting>([](TFrmSetting &d) {
        d.PageControl1->SetActivePageIndex(2);
        TMOStringGrid &grid = *d.mgDispName;
        // Answers the middle of the fixed cell of a row, in the viewport's coordinates that the
        // mouse events use.
        const auto centre = [&](int row) {
            const TRect r = grid.CellRect(0, row);
            return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        };
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, centre(1));
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centre(3));
        EXPECT_EQ(grid.Cells(0, 3), "01:有効");
        TDialogDriver::Click(d, "BtnOK");
    });
    ASSERT_TRUE(dialog.EditSettings(data));
    // Moving the first row to the third place gives the kinds 2, 3, 1. A mere exchange of the two
    // rows would give 3, 2, 1, so these checks tell the two apart.
    EXPECT_EQ(data.Cols[0].Kind, 2);
    EXPECT_EQ(data.Cols[1].Kind, 3);
    EXPECT_EQ(data.Cols[2].Kind, 1);
    // Position counts from 1 while the index counts from 0, so the entry at index 2 has position
    // 3.
    EXPECT_EQ(data.Cols[2].Position, 3);
    EXPECT_EQ(data.Cols[2].Caption, DefaultColumnCaption(1));

    TFrmLineCalcMain form(folder.Path());
    form.Data.Cols = data.Cols;
    form.Data.Rows = data.Rows;
    form.RowsToGrid();
    // Finds a column by its caption, as its place in the main grid depends on the order under
    // test; -1 when it is not shown.
    const auto column = [&](int kind) {
        for (int c = 0; c < form.MOStringGrid1->ColCount(); ++c)
            if (form.MOStringGrid1->Cells(c, 0) == DefaultColumnCaption(kind))
                return c;
        return -1;
    };
    // Must hold before the comparisons: a missing column gives -1, which would pass as lying to
    // the left of the next one.
    ASSERT_GE(column(2), 0);
    EXPECT_LT(column(2), column(3));
    EXPECT_LT(column(3), column(1));
}

TEST_F(LineCalcWindows, SettingsCreateTheTable) {
    TFrmSetting dialog;
    TDialogDriver::Expect<TFrmSetting>([this](TFrmSetting &d) {
        d.CbxDSN->SetText("KorSPC_Lines");
        d.CbxTable->SetText("KP_Lines2");
        d.RadioGroup1->SetItemIndex(3);
        // Dialect 3 (ldOther) has blank types, so the ID cell is empty. Dialect 2 then fills the
        // grid again, with row 1 for ID and row 2 for PTIME, and these are the types the table is
        // created with.
        d.FillTableTypes(3);
        EXPECT_EQ(d.mgCreateTable->Cells(1, 1), "");
        d.FillTableTypes(2);
        EXPECT_EQ(d.mgCreateTable->Cells(1, 2), "DATETIME");
        // The answer is queued before the click, because the box asks for it while the click is
        // still running. That question is the first of the two messages expected below.
        PushMessageBoxAnswer(IDOK);
        d.BtnCreateTableClick();
        // Cancel rejects the settings, so EditSettings answers false, but the table created before
        // it stays.
        TDialogDriver::Click(d, "BtnCancel");
    });
    TDataObject data;
    EXPECT_FALSE(dialog.EditSettings(data));
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "KP_Lines2テーブルを作成しました");
    std::string schema;
    // The sqlite3 program reads the schema straight from the file, so the check does not rest on
    // the code under test. The searched text starts at the table name and leaves the opening
    // keywords out.
    RunProgram({"/usr/bin/sqlite3", Db, ".schema KP_Lines2"}, &schema);
    EXPECT_NE(schema.find("KP_Lines2( ID FLOAT,PTIME DATETIME,NAME varchar(14),CMT varchar(14),XUCL FLOAT"),
              std::string::npos)
        << schema;
    // The index name is the table name with "_IDX", as CreateLineIndexStatement builds it.
    EXPECT_NE(schema.find("KP_Lines2_IDX on KP_Lines2( ID )"), std::string::npos) << schema;
}

// Covers both ways into the dialog: without a data source the table choices are hidden and the SQL
// passes through as typed, with one the choices write the SQL.
TEST_F(LineCalcWindows, SqlDialogBuildsTheQuery) {
    {
        TFrmSQLSetDLG dialog;
        dialog.PrepareDialog("", "", "");
        dialog.SQL = "select 1";
        TDialogDriver::Expect<TFrmSQLSetDLG>([](TFrmSQLSetDLG &d) {
            EXPECT_FALSE(d.GroupTable->isVisible());
            EXPECT_EQ(d.MemoSQL->Text(), "select 1");
            TDialogDriver::Click(d, "BtnOK");
        });
        ASSERT_EQ(dialog.ShowModal(), mrOk);
        EXPECT_EQ(dialog.SQL, "select 1");
    }
    TFrmSQLSetDLG dialog;
    dialog.PrepareDialog("KorSPC_Lines", "", "");
    TDialogDriver::Expect<TFrmSQLSetDLG>([this](TFrmSQLSetDLG &d) {
        EXPECT_TRUE(d.GroupTable->isVisible());
        const std::vector<std::string> tables = d.CbxTable->Items();
        // Chosen by name, so the test does not depend on the order in which the tables are listed.
        d.CbxTable->SetItemIndex(
            static_cast<int>(std::find(tables.begin(), tables.end(), "KP_DATA_LOG") - tables.begin()));
        // A failing ASSERT in here leaves only the lambda, not the test.
        ASSERT_EQ(d.CbxKEY->Items().size(), 7u);
        // The columns come in table order: 0 is PTIME, 1 is LOT, 2 and 3 are DATA1 and DATA2. The
        // key leads the select list, the ticked items follow, and PTIME goes into the period
        // condition and the sort order.
        d.CbxKEY->SetItemIndex(1);
        d.CbxPTIME->SetItemIndex(0);
        d.CListDATA->item(2)->setCheckState(Qt::Checked);
        d.CListDATA->item(3)->setCheckState(Qt::Checked);
        EXPECT_EQ(d.MemoSQL->Text(), "select LOT, DATA1, DATA2 From KP_DATA_LOG Where PTIME >= :tfrom and "
                                     "PTIME <= :tto order by PTIME");
        Look(d, "FrmSQLSetDLG");
        TDialogDriver::Click(d, "BtnOK");
    });
    ASSERT_EQ(dialog.ShowModal(), mrOk);
    // The first 18 characters reach just past "DATA1,", enough to show that the built text came
    // back through OK.
    EXPECT_EQ(dialog.SQL.substr(0, 18), "select LOT, DATA1,");
}

TEST_F(LineCalcWindows, DocumentsOpenSaveAndShowTheirLines) {
    TFrmLineCalcMain form(folder.Path());
    // A fixed clock, noon on 20 July 2026, keeps the period independent of the day of the run. The
    // start expected below is midnight on 14 July, six days earlier with the time of day dropped.
    form.Clock = [] { return EncodeDate(2026, 7, 20) + 0.5; };
    form.resize(800, 573);
    form.show();
    ASSERT_TRUE(form.LoadSettingsFile(Samples + "/LineItems.kplc"));
    EXPECT_EQ(form.windowTitle().toStdString(), "KorSPCLineCalc - " + Samples + "/LineItems.kplc");
    // Three items and the header row.
    EXPECT_EQ(form.MOStringGrid1->RowCount(), 4);
    EXPECT_EQ(form.MOStringGrid1->Cells(2, 1), "Boiler A");
    EXPECT_EQ(form.Period().Start, EncodeDate(2026, 7, 14));

    form.BtnCalcLineClick();
    EXPECT_TRUE(Messages().empty()) << Messages()[0];
    // Boiler B is not enabled, so two of the three rows are counted and calculated.
    EXPECT_EQ(form.StatusPanel->text().toStdString(), "2/2");
    // Three decimals shown, the number kept; "NAN" as it stands.
    EXPECT_EQ(form.MOStringGrid1->CellText(7, 1), "12.000");
    // CellText is what the grid paints and Cells what it stores; rounding for display must not
    // change the stored text.
    EXPECT_EQ(form.MOStringGrid1->Cells(7, 1), "12");
    EXPECT_EQ(form.MOStringGrid1->CellText(5, 3), "NAN");
    // Row 3 has a query that returns nothing and so reads "NAN", while row 2 was not calculated
    // and stays empty.
    EXPECT_EQ(form.MOStringGrid1->Cells(5, 2), "");
    Look(form, "FrmLineCalcMain");

    form.ShowRowGraph(1);
    EXPECT_TRUE(form.ChartPanel->isVisible());
    EXPECT_EQ(form.DisplayedRow, 1);
    Look(form, "FrmLineCalcMain-graph");

    // Saved after the calculation, so the comparison covers the computed lines and the "NAN" texts
    // as well as the items.
    const std::string saved = folder.File("copy.kplc");
    form.SaveSettingsFile(saved);
    TFrmLineCalcMain again(folder.Path());
    ASSERT_TRUE(again.LoadSettingsFile(saved));
    for (int c = 1; c <= 20; ++c)
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(again.MOStringGrid1->Cells(c, r), form.MOStringGrid1->Cells(c, r)) << c << "," << r;

    // A file that is not a .kplc is not read and cannot become the document.
    folder.Write("other.txt", "x");
    again.OpenRecent(folder.File("other.txt"));
    EXPECT_EQ(again.FileName, saved);
    // A damaged document leaves the open one as it was.
    folder.Write("bad.kplc", "<root><DATE><FPERIODFROMDATE>x</FPERIODFROMDATE></DATE></root>");
    // Cleared so that the count of one below speaks of this load alone.
    ClearRecordedMessages();
    EXPECT_FALSE(again.LoadSettingsFile(folder.File("bad.kplc")));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find(folder.File("bad.kplc")), std::string::npos);
    EXPECT_NE(Messages()[0].find("bad date in FPERIODFROMDATE"), std::string::npos);
    EXPECT_EQ(again.MOStringGrid1->Cells(2, 1), "Boiler A");
    // A missing one says so and leaves the recent list.
    ClearRecordedMessages();
    EXPECT_FALSE(again.LoadSettingsFile(folder.File("gone.kplc")));
    EXPECT_EQ(Messages(), std::vector<std::string>{"ファイルが見つかりませんでした\r\n" + folder.File("gone.kplc")});
}

// A document whose chart settings file is not there opens, and says that it is not there; one
// beside its chart settings says nothing.
TEST_F(LineCalcWindows, ADocumentWithoutItsChartSettingsSaysSo) {
    std::vector<std::string> problems;
    SetProblemHandler([&problems](const std::string &text) { problems.push_back(text); });
    TFrmLineCalcMain form(folder.Path());
    ASSERT_TRUE(form.LoadSettingsFile(Samples + "/LineItems.kplc"));
    // Opened beside its chart settings, the document reports no problem, so the single one counted
    // later belongs to the moved copy.
    EXPECT_EQ(problems, std::vector<std::string>{});
    // Saving writes the document alone. The chart settings are looked for beside it, and the
    // temporary folder has no LineChart.xml.
    const std::string moved = folder.File("moved.kplc");
    form.SaveSettingsFile(moved);
    ASSERT_TRUE(form.LoadSettingsFile(moved));
    // The handler refers to the local list, so it is taken off before the checks on that list can
    // end the test.
    SetProblemHandler({});
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(folder.File("LineChart.xml")), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find("not found"), std::string::npos) << problems[0];
    EXPECT_EQ(form.FileName, moved);
}

// The chosen decimals apply to the six line columns XUCL to RSCL only, and only above 0; a text
// that is no number there shows as it stands.
TEST_F(LineCalcWindows, DecimalsShowInTheLineColumnsOnly) {
    TFrmLineCalcMain form(folder.Path());
    ASSERT_TRUE(form.LoadSettingsFile(Samples + "/LineItems.kplc"));
    TMOStringGrid &grid = *form.MOStringGrid1;
    form.Data.DecPlace = 3;
    // Columns 5 and 10 are the first and last line columns, 4 and 11 their neighbours outside, so
    // a range that is off by one on either side shows. With three decimals "1.5" becomes "1.500"
    // inside and stays "1.5" outside.
    const struct {
        int Col;
        const char *Text, *Shown;
    } cases[] = {{4, "1.5", "1.5"}, {5, "1.5", "1.500"}, {10, "1.5", "1.500"}, {11, "1.5", "1.5"},
                 {5, "abc", "abc"}, {6, "", ""}};
    for (const auto &c : cases) {
        grid.SetCells(c.Col, 1, c.Text);
        EXPECT_EQ(grid.CellText(c.Col, 1), c.Shown) << c.Col << " " << c.Text;
    }
    grid.SetCells(5, 1, "1.5");
    // Rounding to no decimals would show "2", so "1.5" proves that 0 switches the formatting off.
    form.Data.DecPlace = 0;
    EXPECT_EQ(grid.CellText(5, 1), "1.5");
    form.Data.DecPlace = 1;
    EXPECT_EQ(grid.CellText(5, 1), "1.5");
}

// Down on the last row adds one only when that row has a name; Up takes away an empty last row
// while more than the header and one row remain.
TEST_F(LineCalcWindows, ArrowKeysGrowAndShrinkTheGrid) {
    TFrmLineCalcMain form(folder.Path());
    form.resize(800, 573);
    form.show();
    ASSERT_TRUE(form.LoadSettingsFile(Samples + "/LineItems.kplc"));
    TMOStringGrid &grid = *form.MOStringGrid1;
    ASSERT_EQ(grid.RowCount(), 4);
    // Puts the focus on the name cell of the row, sends the key and answers the row count
    // afterwards, so each check reads as key, row and resulting size.
    auto press = [&](Qt::Key key, int row) {
        grid.FocusCell(2, row);
        QTest::keyClick(&grid, key);
        return grid.RowCount();
    };
    EXPECT_EQ(press(Qt::Key_Down, 2), 4); // not the last row
    EXPECT_EQ(press(Qt::Key_Down, 3), 5);
    EXPECT_EQ(press(Qt::Key_Down, 4), 5); // the new row has no name
    EXPECT_EQ(press(Qt::Key_Up, 3), 5);   // not the last row
    EXPECT_EQ(press(Qt::Key_Up, 4), 4);
    EXPECT_EQ(press(Qt::Key_Up, 3), 4); // the last row holds a query
    // A name alone (column 2) does not keep a row: columns 3 onwards decide.
    grid.SetRowCount(5);
    grid.SetCells(2, 4, "named");
    EXPECT_EQ(press(Qt::Key_Up, 4), 4);
    grid.SetRowCount(5);
    // Column 20 is the last one looked at, so a value there alone must keep the row.
    grid.SetCells(20, 4, "9");
    EXPECT_EQ(press(Qt::Key_Up, 4), 5);

    form.InitDocument();
    ASSERT_EQ(grid.RowCount(), 5);
    // Each press starts on the row that is last at that moment: 5 rows shrink to 4, 3 and 2, and
    // the fourth press changes nothing because the header and one row must remain.
    for (int expected : {4, 3, 2, 2})
        EXPECT_EQ(press(Qt::Key_Up, grid.RowCount() - 1), expected);
}

// "全解除" clears every enable flag, so a calculation run afterwards changes no row; "全選択"
// sets them all.
TEST_F(LineCalcWindows, SelectAllAndNoneDecideWhatIsCalculated) {
    TFrmLineCalcMain form(folder.Path());
    form.Clock = [] { return EncodeDate(2026, 7, 20) + 0.5; };
    ASSERT_TRUE(form.LoadSettingsFile(Samples + "/LineItems.kplc"));
    TMOStringGrid &grid = *form.MOStringGrid1;
    form.SelectAll(false);
    // Every cell except the header row and the fixed column is kept as text, so a change anywhere
    // in the items shows in the comparison.
    std::vector<std::string> before;
    for (int r = 1; r < grid.RowCount(); ++r)
        for (int c = 1; c < grid.ColCount(); ++c)
            before.push_back(grid.Cells(c, r));
    form.BtnCalcLineClick();
    std::vector<std::string> after;
    for (int r = 1; r < grid.RowCount(); ++r)
        for (int c = 1; c < grid.ColCount(); ++c)
            after.push_back(grid.Cells(c, r));
    EXPECT_EQ(after, before);
    form.SelectAll(true);
    for (int r = 1; r < grid.RowCount(); ++r)
        EXPECT_EQ(grid.Cells(1, r), "1") << r;
    // Boiler B is not enabled in the document, so its '1' can only come from SelectAll, and it
    // must reach the data as well as the grid.
    EXPECT_EQ(form.Data.Rows.Items(2).Enable, '1');
}

TEST_F(LineCalcWindows, WorksheetExchange) {
    TFrmLineCalcMain form(folder.Path());
    ASSERT_TRUE(form.LoadSettingsFile(Samples + "/LineItems.kplc"));
    const std::string book = folder.File("items.xlsx");
    form.ExportToSpreadsheet(book);
    std::string out;
    // The script prints the first four columns for the check below, then sets the flag of Boiler A
    // in A2 to '0' and saves over the same workbook for the imports that follow.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import openpyxl,sys\n"
                          "ws = openpyxl.load_workbook(sys.argv[1])['KorSPCLineCalc']\n"
                          "for r in ws.iter_rows(min_row=1, max_row=4, max_col=4, values_only=True): print(r)\n"
                          "ws['A2'] = '0'\n"
                          "ws.parent.save(sys.argv[1])\n",
                          book},
                         &out),
              0);
    EXPECT_EQ(out, "('有効', '名前', 'SQL', 'CMT')\n"
                   "('1', 'Boiler A', 'select LOT, DATA1, DATA2, DATA3, DATA4, DATA5 From KP_DATA_LOG Where PTIME >= "
                   ":tfrom and PTIME <= :tto order by PTIME', 'all five values')\n"
                   "('0', 'Boiler B', 'select LOT, DATA1, DATA2, DATA3, DATA4, DATA5 From KP_DATA_LOG Where PTIME >= "
                   ":tfrom and PTIME <= :tto order by PTIME', 'not enabled')\n"
                   "('1', 'Boiler C', 'select LOT, DATA1, DATA2, DATA3, DATA4, DATA5 From KP_DATA_LOG Where PTIME >= "
                   ":tfrom and PTIME <= :tto order by PTIME limit 0', 'no data: NAN')\n");
    // With true, rows flagged '0' are left out: Boiler A by the script and Boiler B by the
    // document. Only Boiler C remains, and Count() is 2 because row 0 is counted too.
    ASSERT_TRUE(form.ImportFromSpreadsheet(book, true));
    EXPECT_EQ(form.Data.Rows.Count(), 2);
    EXPECT_EQ(form.Data.Rows.Items(1).NAME, "Boiler C");
    // With false all three rows come back, disabled ones included, and they replace the single row
    // of the import before.
    ASSERT_TRUE(form.ImportFromSpreadsheet(book, false));
    EXPECT_EQ(form.Data.Rows.Count(), 4);
    EXPECT_EQ(form.MOStringGrid1->Cells(2, 2), "Boiler B");
    ClearRecordedMessages();
    EXPECT_FALSE(form.ImportFromSpreadsheet(folder.File("none.xlsx"), false));
    ASSERT_EQ(Messages().size(), 1u);
    // A match searched at position 0 only means that the message begins with this text; more may
    // follow.
    EXPECT_EQ(Messages()[0].rfind("Not Found " + folder.File("none.xlsx"), 0), 0u);
}

// A worksheet written by openpyxl: an empty first cell reads as not enabled, a text longer than
// 255 characters is cut, and a sheet of the header alone leaves one empty row.
TEST_F(LineCalcWindows, ImportFillsFlagsCutsTextsAndKeepsOneRow) {
    TFrmLineCalcMain form(folder.Path());
    const std::string book = folder.File("typed.xlsx"), header = folder.File("header.xlsx");
    std::string out;
    // Writes two workbooks with the sheet name the import expects: one with two items, one with
    // the header alone. The comments of 256 and 255 characters lie on both sides of the limit.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import openpyxl,sys\n"
                          "for path, rows in ((sys.argv[1], 3), (sys.argv[2], 1)):\n"
                          "  wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'KorSPCLineCalc'\n"
                          "  ws.append(['有効', '名前', 'SQL', 'CMT'])\n"
                          "  if rows > 1:\n"
                          "    ws.append([None, 'no flag', 'select 1', 'c' * 256])\n"
                          "    ws.append(['1yes', 'flag', 'select 2', 'c' * 255])\n"
                          "  wb.save(path)\n",
                          book, header},
                         &out),
              0)
        << out;
    ASSERT_TRUE(form.ImportFromSpreadsheet(book, false));
    ASSERT_EQ(form.Data.Rows.Count(), 3);
    EXPECT_EQ(form.Data.Rows.Items(1).Enable, '0');
    EXPECT_EQ(form.Data.Rows.Items(1).NAME, "no flag");
    EXPECT_EQ(form.Data.Rows.Items(1).CMT, std::string(255, 'c'));
    // The cell holds "1yes", so a flag that merely begins with 1 counts as enabled.
    EXPECT_EQ(form.Data.Rows.Items(2).Enable, '1');
    EXPECT_EQ(form.Data.Rows.Items(2).CMT, std::string(255, 'c'));
    // The empty flag is no "0": the filtered import keeps that row too.
    ASSERT_TRUE(form.ImportFromSpreadsheet(book, true));
    EXPECT_EQ(form.Data.Rows.Count(), 3);
    ASSERT_TRUE(form.ImportFromSpreadsheet(header, false));
    // Row 0 and the one empty row, which leaves the grid a line to type in.
    EXPECT_EQ(form.Data.Rows.Count(), 2);
    EXPECT_EQ(form.Data.Rows.Items(1).NAME, "");
}

TEST_F(LineCalcWindows, DamagedWorkbookIsRefusedWithItsName) {
    TFrmLineCalcMain form(folder.Path());
    ASSERT_TRUE(form.LoadSettingsFile(Samples + "/LineItems.kplc"));
    // Taken before the attempts, to show that neither of them changes the open items.
    const int rows = form.Data.Rows.Count();
    // It loads with more sheets than sheet names: the names do not read.
    const std::string damaged = folder.File("damaged.xls");
    std::filesystem::copy_file(KV_TEST_DATA "/more-sheets-than-names.xls", damaged);
    // Export is refused as well as import, since the damaged workbook already stands at its target
    // path. Each pass must give one message that names the file.
    for (bool import : {true, false}) {
        ClearRecordedMessages();
        EXPECT_FALSE(import ? form.ImportFromSpreadsheet(damaged, false) : form.ExportToSpreadsheet(damaged));
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find(damaged), std::string::npos) << Messages()[0];
        EXPECT_EQ(form.Data.Rows.Count(), rows);
    }
}

TEST(LineCalcArgumentsTest, OptionsAndDocuments) {
    TTempFolder folder;
    // A real file named R has a path that ends in "/R", which must be taken as a document and not
    // as the option.
    folder.Write("R", "");
    struct TCase {
        std::vector<std::string> Args;
        bool Run, Tray, Close;
        std::string Document, Workbook;
    };
    // Options combine in one argument, as "/IC" sets both Tray and Close, and "/X" takes the
    // argument after it as the workbook. Case matters: "/r" sets nothing and is no document
    // either. "/data/CR/x.kplc" begins with a slash and holds option letters, yet stays a
    // document.
    const TCase cases[] = {
        {{"/R", "/C", "a.kplc"}, true, false, true, "a.kplc", ""},
        {{"/X", "book.xlsx", "/R"}, true, false, false, "", "book.xlsx"},
        {{"/r"}, false, false, false, "", ""},
        {{"/IC", "/data/CR/x.kplc"}, false, true, true, "/data/CR/x.kplc", ""},
        {{folder.File("R")}, false, false, false, folder.File("R"), ""},
        {{"a.kplc", "/C", "b.kplc"}, false, false, true, "b.kplc", ""}, // the last document wins
    };
    for (const TCase &c : cases) {
        // A new object for each case, so that no flag carries over from the one before.
        TLineCalcArguments a;
        std::string problem;
        ASSERT_TRUE(ParseLineCalcArguments(c.Args, a, problem)) << problem;
        EXPECT_EQ(a.Run, c.Run);
        EXPECT_EQ(a.Tray, c.Tray);
        EXPECT_EQ(a.Close, c.Close);
        EXPECT_EQ(a.Document, c.Document);
        EXPECT_EQ(a.Workbook, c.Workbook);
    }
    TLineCalcArguments a;
    std::string problem;
    // "/X" stands last with nothing to take, so parsing fails and the problem text names the
    // option, even though a document came before it.
    EXPECT_FALSE(ParseLineCalcArguments({"a.kplc", "/X"}, a, problem));
    EXPECT_EQ(problem, "\"/X\" needs the workbook after it");
}

} // namespace
