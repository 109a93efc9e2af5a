// The line-candidate list file, the editor's grid over it, catalog rows from a real SQLite
// database through ODBC and through the remote SQLite server, and the picker's tree.
#include "trend/monitor/LineCandidates.h"
#include "trend/control/dialogs/KvChartUtil.h"
#include "trend/monitor/KvChartE.h"

#include "outside/sqliteserver/SqliteServer.h"
#include "platform/ui/StdCtrls.h"
#include "sheet/file/exchange/tests/WorkbookPeers.h"
#include "testing/FileSizeLimit.h"
#include "testing/TempFolder.h"
#include "trend/control/data/KvChartDB.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Follows a candidate row of eight texts (title, folder, real-time source, database source, unit,
// maximum, minimum, decimals) through a TAB-separated list file, a KvTRENDDEF catalog, the picker,
// the expression builder and a workbook sheet. Some tests call the free functions alone; the
// others drive TKvChartDE, whose grid is the working copy until Save writes it to the list file.
// Answers that a user would give come from environment variables or a workbook chooser, set before
// the call that needs them.
TEST(LineCandidates, FileRoundTripKeepsEmptyRowsAndJapaneseText) {
    TTempFolder temp;
    std::vector<TKvLineRow> rows = {
        {"温度1", "炉", "[Tank1.Level]", "T1!V1!TS", "℃", "100", "0", "1"},
        {},
        {"Flow", "", "", "", "m3/h", "50", "-5", ""},
    };
    WriteLineList(temp.File("list.txt"), rows);
    std::string bytes = temp.Read("list.txt");
    EXPECT_NE(bytes.find("\r\n\t\t\t\t\t\t\t\r\n"), std::string::npos); // the empty row: seven TABs
    EXPECT_EQ(bytes.find("温度"), std::string::npos);                   // stored in the ANSI code page
    std::vector<TKvLineRow> back;
    ASSERT_TRUE(TryReadLineList(temp.File("list.txt"), back));
    EXPECT_EQ(back, rows);
}

// A list that cannot be written whole (a full disk) leaves the one stored before.
TEST(LineCandidates, AWriteThatFailsLeavesTheStoredList) {
    TTempFolder temp;
    const std::string stored = "old\tF\t[T]\t\tu\t1\t0\t0\r\n";
    temp.Write("list.txt", stored);
    std::vector<TKvLineRow> rows(50, TKvLineRow{"新しい行", "F", "[T]", "", "u", "100", "0", "1"});
    {
        // The limit lies only eight bytes above the stored list, far too little for fifty rows, so
        // the write must fail on size. The inner scope lifts the limit again, and the same call
        // then has to succeed.
        TFileSizeLimit full(stored.size() + 8);
        EXPECT_THROW(WriteLineList(temp.File("list.txt"), rows), std::runtime_error);
    }
    EXPECT_EQ(temp.Read("list.txt"), stored);
    WriteLineList(temp.File("list.txt"), rows);
    std::vector<TKvLineRow> back;
    ASSERT_TRUE(TryReadLineList(temp.File("list.txt"), back));
    EXPECT_EQ(back.size(), 50u);
}

TEST(LineCandidates, ReadingSkipsShortLinesAndTrimsAllButTheLastField) {
    TTempFolder temp;
    // The first line has nine fields and the ninth is dropped; the second has two and gives no
    // row; the third shows that a bare LF ends a line as well as CR LF.
    temp.Write("list.txt", "a \tb\tc\td\te\tf\tg\th \tignored\r\nshort\tline\r\n1\t2\t3\t4\t5\t6\t7\t8\n");
    std::vector<TKvLineRow> rows;
    ASSERT_TRUE(TryReadLineList(temp.File("list.txt"), rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "a");
    EXPECT_EQ(rows[0][7], "h"); // the eighth field is followed by another, so trimmed
    EXPECT_EQ(rows[1][7], "8");
    EXPECT_FALSE(TryReadLineList(temp.File("missing.txt"), rows));
    // A lead byte takes the TAB after it as its second byte, so that line has seven fields;
    // bytes that are no Shift_JIS text elsewhere still give a row.
    temp.Write("bad.txt", "a\x81\tb\tc\td\te\tf\tg\th\r\n\xff\xfe\t1\t2\t3\t4\t5\t6\t7\r\n");
    ASSERT_TRUE(TryReadLineList(temp.File("bad.txt"), rows));
    ASSERT_EQ(rows.size(), 1u);
    // The unreadable bytes stay within the first field, so the fields after it keep their places.
    EXPECT_EQ(rows[0][1], "1");
    EXPECT_EQ(rows[0][7], "7");
}

TEST(LineCandidates, ListLocation) {
    // The document's own list lies beside it under the same name, with the extension changed to
    // .txt.
    EXPECT_EQ(LineListPath("/a/x.kdt", true), "/a/x.txt");
    std::string common = LineListPath("/a/x.kdt", false);
    // The test run has to set this variable: a std::string must not be built from a null pointer.
    EXPECT_EQ(common, std::string(std::getenv("KORVANE_COMMON_APPDATA")) + "/Ryx/Korvane/Trend001.txt");
    // Without a document name there is no place for an own list, so the flag has no effect and the
    // common path comes back.
    EXPECT_EQ(LineListPath("", true), common);
}

TEST(LineCandidates, CatalogRowFillsACandidate) {
    // A catalog row holds table, column, unit, time column, maximum, minimum, tag and decimals. In
    // the first case the candidate is empty, so the column name "V1" becomes its title and "kPa"
    // its unit. The tag is put in brackets with only its trailing blank cut: " Tag1 " gives "[
    // Tag1]". Table, column and time column join to "T1!V1!TS".
    struct TCase {
        TKvLineRow before;
        std::vector<std::string> sl;
        TKvLineRow after;
    } cases[] = {
        {{},
         {"T1", "V1", "kPa", "TS", "10", "1", " Tag1 ", "2"},
         {"V1", "", "[ Tag1]", "T1!V1!TS", "kPa", "10", "1", "2"}},
        {{"Mine", "F", "[old]", "x", "u", "", "", ""},
         {"T1", "V1", "kPa", "TS", "10", "1", "", ""},
         {"Mine", "F", "", "T1!V1!TS", "u", "10", "1", ""}},
    };
    for (const TCase &c : cases) {
        TKvLineRow row = c.before;
        // The second case keeps the title "Mine", the folder and the unit "u" that were already
        // filled in. The sources, the scale and the decimals are replaced even by nothing: without
        // a tag, "[old]" becomes empty rather than "[]".
        ApplyCatalogRow(row, c.sl);
        EXPECT_EQ(row, c.after);
    }
}

// Gives each test a catalog in a real SQLite file and a connection to it. The order of the members
// matters: db is destroyed before temp, so the connection is gone when the folder is removed.
class MonitorCatalogTest : public ::testing::Test {
protected:
    // Creates the catalog with or without the optional ZEROP column and connects db to it. The
    // file must not exist yet, or "create table" fails. A failed ASSERT in here leaves only this
    // method, not the test that called it.
    void MakeDb(bool zerop) {
        std::string ddl = std::string("create table KvTRENDDEF(TABNAME text, COLNAME text, STRUNIT text, TABXCOL text, "
                                      "MAXVALUE real, MINVALUE real, TAGNAME text, TABDISPNAME text, COLDISPNAME text, "
                                      "CANSELECT text") +
                          (zerop ? ", ZEROP integer);" : ");");
        // With the ZEROP column each row needs one value more, or the insert would not match the
        // table.
        std::string z = zerop ? ",3" : "";
        // Five rows, of which three may be offered: A3 has CANSELECT '0' and A4 has no time
        // column. TB goes in first but has the display name '2', so it must come out after TA,
        // which has '1'.
        std::string sql = ddl + "insert into KvTRENDDEF values('TB','B1','m','TS',10,0,'Tag.B1','2','1','1'" + z +
                          ");"
                          "insert into KvTRENDDEF values('TA','A1','kPa','TS',100,0,'Tag.A1','1','1','1'" +
                          z +
                          ");"
                          "insert into KvTRENDDEF values('TA','A2','','TS',5,-5,'','1','2','1'" +
                          z +
                          ");"
                          "insert into KvTRENDDEF values('TA','A3','','TS',5,-5,'','1','3','0'" +
                          z +
                          ");"
                          "insert into KvTRENDDEF values('TA','A4','',NULL,5,-5,'','1','4','1'" +
                          z + ");";
        temp.Write("make.sql", sql);
        ASSERT_EQ(std::system(("sqlite3 " + temp.File("cat.db") + " < " + temp.File("make.sql")).c_str()), 0);
        // The driver manager keeps what it read of a data source for the process: a name used once per test.
        static int serial = 0;
        const std::string dsn = "KvCatalog" + std::to_string(++serial);
        temp.Write("odbc.ini", "[" + dsn + "]\nDriver=SQLite3\nDatabase=" + temp.File("cat.db") + "\n");
        // The driver manager finds the data source through this variable, so it is set before
        // DoConnect. The driver named SQLite3 has to be installed.
        setenv("ODBCINI", temp.File("odbc.ini").c_str(), 1);
        db.DoConnect(dsn, "", "");
        ASSERT_TRUE(db.Connected());
    }
    void TearDown() override { unsetenv("ODBCINI"); }
    TTempFolder temp;
    TKvChartDB db;
};

TEST_F(MonitorCatalogTest, SelectableColumnsInDisplayOrderWithDecimals) {
    MakeDb(true);
    std::vector<std::string> rows = LoadCatalogRows(db);
    ASSERT_EQ(rows.size(), 3u);
    // MAXVALUE is a real column, yet 100 comes out as "100" without a decimal point.
    EXPECT_EQ(rows[0], "TA\tA1\tkPa\tTS\t100\t0\tTag.A1\t3");
    EXPECT_EQ(rows[1].substr(0, 6), "TA\tA2\t");
    EXPECT_EQ(rows[2].substr(0, 6), "TB\tB1\t");
}

// The catalog through the remote SQLite server gives the rows the ODBC source gives.
TEST_F(MonitorCatalogTest, TheRemoteServerGivesTheSameRows) {
    for (bool zerop : {true, false}) {
        SCOPED_TRACE(zerop ? "with ZEROP" : "without ZEROP");
        // The second pass needs a fresh file for its "create table"; on the first pass there is
        // nothing to remove, and that is no error.
        std::filesystem::remove(temp.File("cat.db"));
        MakeDb(zerop);
        const std::vector<std::string> odbc = LoadCatalogRows(db);
        ASSERT_EQ(odbc.size(), 3u);
        TSqliteServer server(temp.File("cat.db"));
        // Port 0 lets the system choose a free port, which Port() then reports for the client.
        ASSERT_TRUE(server.Start("127.0.0.1", 0));
        TKvChartDB remote;
        // The port is set before DoConnect, which uses it for a name that starts with "*".
        remote.fRemotePort = server.Port();
        remote.DoConnect("*127.0.0.1", "", "");
        ASSERT_TRUE(remote.Connected());
        EXPECT_EQ(LoadCatalogRows(remote), odbc);
    }
}

TEST_F(MonitorCatalogTest, WithoutZeropTheDecimalsStayEmptyAndPickerSendsTables) {
    MakeDb(false);
    std::vector<std::string> rows = LoadCatalogRows(db);
    ASSERT_EQ(rows.size(), 3u);
    // The row keeps its eighth field, only empty, so the fields have the same places with and
    // without ZEROP.
    EXPECT_EQ(SplitTabs(rows[0]).back(), "");

    TKvChartDE editor;
    TDialogDBCol picker(&editor);
    // The picker does not know the editor's grid: it hands what was chosen to fNotify, and the
    // editor fills its rows from there.
    picker.fNotify = [&](QObject *sender, const std::vector<std::string> &sl) { editor.DBNotify(sender, sl); };
    picker.FillTree(rows);
    ASSERT_EQ(picker.TreeView1->topLevelItemCount(), 2);
    EXPECT_EQ(picker.TreeView1->topLevelItem(0)->childCount(), 2);
    picker.SendSelected(); // nothing chosen
    EXPECT_EQ(editor.NiceGrid1->rowCount(), 1);
    // Choosing a table stands for all its columns: TA alone sends A1 and A2, which fill rows 0 and
    // 1.
    picker.TreeView1->topLevelItem(0)->setSelected(true);
    picker.SendSelected();
    EXPECT_EQ(editor.Row(0)[3], "TA!A1!TS");
    EXPECT_EQ(editor.Row(0)[2], "[Tag.A1]");
    EXPECT_EQ(editor.Row(1)[3], "TA!A2!TS");
    // A2 has no tag, so its real-time source is empty and not a pair of brackets.
    EXPECT_EQ(editor.Row(1)[2], "");
    EXPECT_EQ(editor.Row(1)[7], "");
    // The current row moves below the last one filled, from 0 to 2, so a further choice would go
    // on there instead of over these rows.
    EXPECT_EQ(editor.NiceGrid1->currentRow(), 2);
}

TEST(LineCandidateEditor, SavesOnlyOnSaveAndUsesTheDocumentsOwnList) {
    TTempFolder temp;
    temp.Write("x.kdt", "<doc/>");
    temp.Write("x.txt", "own\tF\t[T]\t\tu\t1\t0\t0\r\n");
    TKvChartDE editor;
    bool separate = true;
    // Without a database the database button is off, and the false turns off the real-time one.
    // The last argument goes both ways: it stays true for a named document and comes back false
    // for an untitled one.
    editor.DoEdit(nullptr, false, temp.File("x.kdt"), separate); // offscreen: closed as cancel
    EXPECT_TRUE(separate);
    EXPECT_EQ(editor.Row(0)[0], "own");
    EXPECT_FALSE(editor.btnDB->isEnabled());
    EXPECT_FALSE(editor.btnRealtime->isEnabled());
    // A row past the end makes the grid grow. The file is compared before and after Save to show
    // that the change lived in the grid alone until then.
    editor.SetRow(1, {"second", "", "", "", "", "", "", ""});
    EXPECT_EQ(temp.Read("x.txt"), "own\tF\t[T]\t\tu\t1\t0\t0\r\n");
    editor.Save();
    EXPECT_EQ(temp.Read("x.txt"), "own\tF\t[T]\t\tu\t1\t0\t0\r\nsecond\t\t\t\t\t\t\t\r\n");

    // Untitled: the box is off and disabled and the common list is used.
    TKvChartDE untitled;
    separate = true;
    untitled.DoEdit(nullptr, true, "", separate);
    EXPECT_FALSE(separate);
    EXPECT_FALSE(untitled.chkSeparateFile->isEnabled());
    EXPECT_FALSE(untitled.btnReload->isEnabled());
    EXPECT_EQ(untitled.ListPath(), DefaultTrendListPath());
}

// "Realtime" hands the row's source to the server's expression builder and takes its answer;
// "Reload" reads the list over the rows from the top and leaves the rows below it.
TEST(LineCandidateEditor, RealtimeTakesTheBuiltSourceAndReloadRereadsFromTheTop) {
    // The 0 keeps a library path that the environment already gives.
    setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 0);
    TTempFolder temp;
    temp.Write("x.kdt", "<doc/>");
    temp.Write("x.txt", "own\tF\t[T]\t\tu\t1\t0\t0\r\n");
    TKvChartDE editor;
    bool separate = true;
    editor.DoEdit(nullptr, true, temp.File("x.kdt"), separate); // offscreen: closed as cancel
    ASSERT_TRUE(editor.btnRealtime->isEnabled());
    editor.NiceGrid1->setCurrentCell(0, 0);
    setenv("KORVANE_EXPBUILDER_ANSWER", "[T]+[タンク2]", 1);
    editor.BuildRealtime();
    EXPECT_EQ(editor.Row(0)[2], "[T]+[タンク2]");
    setenv("KORVANE_EXPBUILDER_ANSWER", "", 1); // the builder cancelled
    editor.BuildRealtime();
    EXPECT_EQ(editor.Row(0)[2], "[T]+[タンク2]");
    unsetenv("KORVANE_EXPBUILDER_ANSWER");

    // Both rows differ from the file, which holds one row. Reload therefore has to replace row 0
    // in full, its source included, and must not touch row 1.
    editor.SetRow(0, {"changed", "", "", "", "", "", "", ""});
    editor.SetRow(1, {"kept", "", "", "", "", "", "", ""});
    editor.Reload();
    EXPECT_EQ(editor.Row(0)[0], "own");
    EXPECT_EQ(editor.Row(0)[2], "[T]");
    EXPECT_EQ(editor.Row(1)[0], "kept");
    EXPECT_EQ(temp.Read("x.txt"), "own\tF\t[T]\t\tu\t1\t0\t0\r\n"); // nothing saved
}

TEST(LineCandidateEditor, ClearAndDeleteRows) {
    TKvChartDE editor;
    for (int r = 0; r < 3; ++r)
        editor.SetRow(r, {"r" + std::to_string(r), "f", "", "", "", "", "", ""});
    // Two of the eight columns are not a whole row, so DeleteRows does nothing, while
    // ClearSelection still empties the selected cells.
    editor.NiceGrid1->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);
    EXPECT_FALSE(editor.SelectionIsWholeRows());
    editor.DeleteRows(); // refused
    EXPECT_EQ(editor.NiceGrid1->rowCount(), 3);
    editor.ClearSelection();
    EXPECT_EQ(editor.Row(0)[0], "");
    // Moving down from the last row appends one.
    editor.NiceGrid1->setCurrentCell(2, 0);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The event is handled before sendEvent returns, so the new row can be checked at once.
    QApplication::sendEvent(editor.NiceGrid1, &down);
    EXPECT_EQ(editor.NiceGrid1->rowCount(), 4);
    EXPECT_EQ(editor.NiceGrid1->currentRow(), 3);
    // setRangeSelected adds to the selection. A cell left selected in row 3 would make it more
    // than the three whole rows meant here.
    editor.NiceGrid1->clearSelection();
    // Rows 0 to 2 over all columns: three of the four rows go and one stays.
    editor.NiceGrid1->setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, KvLineFields - 1), true);
    editor.DeleteRows();
    EXPECT_EQ(editor.NiceGrid1->rowCount(), 1);
    // Deleting the only row leaves one, emptied.
    editor.SetRow(0, {"last", "f", "", "", "", "", "", ""});
    editor.NiceGrid1->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, KvLineFields - 1), true);
    editor.DeleteRows();
    EXPECT_EQ(editor.NiceGrid1->rowCount(), 1);
    EXPECT_EQ(editor.Row(0)[0], "");
}

TEST(LineCandidates, SheetRowsAreReadUpToTheFirstEmptyTitleAlsoInsideABlock) {
    TMemoryWorksheet sheet(KvLinesSheetName);
    std::vector<TKvLineRow> rows;
    // Fourteen rows make one full block of ten and a second with only four. The titles take sheet
    // row 1, so candidate k lies in sheet row k + 2.
    for (int k = 0; k < 14; ++k)
        rows.push_back({"t" + std::to_string(k), "", "", "", "", std::to_string(k), "0", ""});
    sheet.SetBlock(1, 1, LinesToSheet(rows));
    EXPECT_EQ(sheet.Cell(1, 8).Text(), "小数点位置");
    EXPECT_EQ(LinesFromSheet(sheet), rows); // the second block ends early
    sheet.Cells.Set(13, 1, TCell());        // the twelfth candidate, inside the second block
    // Only the title column decides where the list ends. The text beside the empty title does not
    // keep the row, and "t12" and "t13" below it are left out too, so "t0" to "t10" make eleven
    // rows.
    sheet.Cells.Set(13, 2, TCell("kept out"));
    std::vector<TKvLineRow> read = LinesFromSheet(sheet);
    ASSERT_EQ(read.size(), 11u);
    EXPECT_EQ(read.back()[0], "t10");
    // Exactly ten rows: the next block's first row is empty.
    rows.resize(10);
    TMemoryWorksheet ten(KvLinesSheetName);
    ten.SetBlock(1, 1, LinesToSheet(rows));
    EXPECT_EQ(LinesFromSheet(ten), rows);
}

class LineCandidateSheet : public testing::TestWithParam<std::string> {};

// Sends two rows out with ToExcel, checks the workbook cell by cell with a separate reader, then
// takes it into a second editor with FromExcel. It runs once for each file format.
TEST_P(LineCandidateSheet, ExchangesTheListWithTheKvLinesSheet) {
    TTempFolder temp;
    const std::string book = temp.File("lines." + GetParam());
    // The chooser gives the same path whatever its flag says, so ToExcel and FromExcel meet in one
    // file without a dialog. It refers to the local book, so it is taken out again before the test
    // ends.
    SetWorkbookChooser([&book](bool) { return book; });
    TKvChartDE editor;
    editor.SetRow(0, {"液位", "Plant\\Tank", "[Tank1.Level]", "T!LEVEL!TS", "%", "100", "0", "1"});
    editor.SetRow(1, {"Flow", "", "", "", "m3/h", "20", "-5", "2"});
    // Without a sheet "From Excel" changes nothing.
    editor.FromExcel();
    EXPECT_FALSE(std::filesystem::exists(book));
    EXPECT_EQ(editor.Row(1)[0], "Flow");
    editor.ToExcel();
    ASSERT_TRUE(std::filesystem::exists(book));
    // The spreadsheet sees the titles, then the rows, as texts.
    std::vector<TPeerSheet> sheets;
    std::string out;
    ASSERT_TRUE(PeerRead(book, sheets, out)) << out;
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].Name, "KvLINES");
    std::map<std::string, TCell> expected;
    const std::vector<std::vector<std::string>> rows = {
        {"Title", "Folder", "RealTime", "DB1", "Unit", "Max", "Min", "小数点位置"},
        {"液位", "Plant\\Tank", "[Tank1.Level]", "T!LEVEL!TS", "%", "100", "0", "1"},
        {"Flow", "", "", "", "m3/h", "20", "-5", "2"}};
    // Empty fields are left out, so the comparison also shows that no cell is written for them.
    // Rows and columns count from 1: r = 1, c = 0 is the first candidate's title in A2.
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].empty())
                expected[CellName(static_cast<int>(r) + 1, static_cast<int>(c) + 1)] = TCell(rows[r][c]);
    EXPECT_EQ(sheets[0].Cells, expected);
    TKvChartDE other;
    // Row 4 gives the grid five rows. Two are left afterwards, so FromExcel replaces the whole
    // list, where Reload keeps the rows below.
    other.SetRow(4, {"old", "", "", "", "", "", "", ""});
    other.FromExcel();
    ASSERT_EQ(other.NiceGrid1->rowCount(), 2);
    EXPECT_EQ(other.Row(0), editor.Row(0));
    EXPECT_EQ(other.Row(1), editor.Row(1));
    SetWorkbookChooser(nullptr);
}

// The value is both the workbook's extension and the end of the test's name, so it may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, LineCandidateSheet, testing::Values("xls", "xlsx"),
                         [](const testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace
