// The trend list pen dialog: reading a Shift_JIS trend list, the folder tree and its source
// filter, taking entries and folders into pen rows, clearing, the write-back on confirmation,
// the button layout, and the chart's Edit-pens command over the definition's companion list.
#include "DialogsTestEnvironment.h"
#include "GateTestSupport.h"

#include "platform/system/CodePage.h"
#include "platform/system/Process.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/Grids.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/dialogs/KvChartDA.h"
#include "trend/control/dialogs/KvTrendDialogs.h"
#include "trend/control/document/KvTrendDef.h"
#include "trend/control/document/KvWebSave.h"

#include <QApplication>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Returns the sample list as raw bytes. Binary mode asks for no line-end translation, because the
// loader tests need the CRLF line ends and the Shift_JIS text exactly as stored. A file that
// cannot be opened gives an empty string, so the first count of entries fails.
std::string TrendListFile() {
    std::ifstream file(KV_TEST_DATA "/Trend001.txt", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string Text(const QTreeWidgetItem *item) {
    return item->text(0).toStdString();
}

// The node at a path of node texts from the top ("Plant/Line1").
QTreeWidgetItem *Node(QTreeWidget *tree, const std::vector<std::string> &path) {
    // A null node means the search is still at the top level, so counts and children come from the
    // tree at first and from the node found so far afterwards. An empty path returns null as well.
    QTreeWidgetItem *node = nullptr;
    for (const std::string &name : path) {
        int count = node ? node->childCount() : tree->topLevelItemCount();
        QTreeWidgetItem *next = nullptr;
        // Stops at the first match: of two siblings with the same text only the earlier one can be
        // reached.
        for (int k = 0; k < count && !next; ++k) {
            QTreeWidgetItem *child = node ? node->child(k) : tree->topLevelItem(k);
            if (Text(child) == name)
                next = child;
        }
        // One missing step makes the whole path null. Tests use that to check that a node exists;
        // those that use the result directly need a path that is really there.
        if (!next)
            return nullptr;
        node = next;
    }
    return node;
}

// Direct children only, in the order of the tree, so a comparison with a list checks order and
// completeness together. The node must not be null.
std::vector<std::string> Children(const QTreeWidgetItem *node) {
    std::vector<std::string> names;
    for (int k = 0; k < node->childCount(); ++k)
        names.push_back(Text(node->child(k)));
    return names;
}

std::vector<std::string> TopLevel(QTreeWidget *tree) {
    std::vector<std::string> names;
    for (int k = 0; k < tree->topLevelItemCount(); ++k)
        names.push_back(Text(tree->topLevelItem(k)));
    return names;
}

// Cells 1 to 7 of a grid row: caption, tag or expression, database source, unit, maximum, minimum
// and the cell written to Zerop. Column 0 is left out.
std::vector<std::string> Row(TKvChartDA &d, int row) {
    std::vector<std::string> cells;
    for (int c = 1; c < 8; ++c)
        cells.push_back(d.SGrid->Cells(c, row));
    return cells;
}

// One connection try on the loopback address, closed at once without sending anything. It tells
// whether a server has begun to listen.
bool Accepts(int port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // Port and address go into the structure in network byte order, hence htons here and htonl
    // below.
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// The dialog driver is reached through static calls, so its state is not tied to one test. It is
// cleared before each test and its failures are checked after it, which reports a script that went
// wrong at the test it belongs to.
class TrendListDialog : public testing::Test {
protected:
    void SetUp() override { TDialogDriver::Clear(); }
    void TearDown() override { EXPECT_TRUE(TDialogDriver::Failures().empty()); }
    // Indexed from 1, like the grid rows. googletest builds a new fixture object for each test, so
    // no pen value carries over.
    TSerAttrs Pens;
};

TEST(TrendList, KeepsEntriesOfEightFieldsWithATitle) {
    std::string bytes = TrendListFile();
    // A sample saved with plain LF would leave the CRLF handling untried, so the test stops here
    // if the line ends have changed.
    ASSERT_NE(bytes.find("\r\n"), std::string::npos);
    // Lines come back converted to UTF-8 but otherwise whole, with their tabs. Splitting them is
    // left to TrendListFields.
    std::vector<std::string> lines = LoadTrendList(&bytes);
    ASSERT_EQ(lines.size(), 6u); // the 7-field line and the one without a title are left out
    EXPECT_EQ(lines[0], "炉温1\tPlant\\Line1\t[TEMP1]\tBOILER!TEMP!TS\t℃\t1200\t0\t1");
    EXPECT_EQ(lines[1].substr(0, 7), "炉温2");
    EXPECT_EQ(lines[5], "末尾\tOther\t\tT2!V!TS\t%\t100\t0\t0"); // the last line has no line end
    // Field reading is checked on its own here: the fifth kept line must give the bare texts
    // Quoted and [Q1], with nothing around them.
    std::vector<std::string> quoted = TrendListFields(lines[4]);
    EXPECT_EQ(quoted[0], "Quoted");
    EXPECT_EQ(quoted[2], "[Q1]");

    std::string empty;
    EXPECT_TRUE(LoadTrendList(&empty).empty());
    // Plain LF ends a line too. The first line has exactly eight fields and is kept; "x" has one
    // and is dropped.
    std::string lfOnly = "a\tb\tc\td\te\tf\tg\th\nx\n";
    EXPECT_EQ(LoadTrendList(&lfOnly), std::vector<std::string>{"a\tb\tc\td\te\tf\tg\th"});
}

// A null stream makes the loader look for the file itself, below the folder named by
// KORVANE_COMMON_APPDATA. The test points that variable at a temporary folder and asks twice,
// first without the file and then with it.
TEST(TrendList, WithoutAStreamReadsTheDefaultFile) {
    TTempFolder temp;
    const char *old = std::getenv("KORVANE_COMMON_APPDATA");
    // The value is copied because setenv may invalidate the pointer that getenv returned. After
    // this, old only tells whether the variable was set at all.
    std::string saved = old ? old : "";
    setenv("KORVANE_COMMON_APPDATA", temp.Path().c_str(), 1);
    EXPECT_TRUE(LoadTrendList(nullptr).empty()); // missing: an empty list
    std::filesystem::create_directories(temp.File("Ryx/Korvane"));
    temp.Write("Ryx/Korvane/Trend001.txt", TrendListFile());
    EXPECT_EQ(LoadTrendList(nullptr).size(), 6u);
    // A variable that was unset is removed again instead of being set to an empty text, which is a
    // different state. Without the restore, later tests in the process would look in this test's
    // folder.
    if (old)
        setenv("KORVANE_COMMON_APPDATA", saved.c_str(), 1);
    else
        unsetenv("KORVANE_COMMON_APPDATA");
}

TEST_F(TrendListDialog, TreeSharesFoldersAndShowsOnlyAvailableSources) {
    std::string list = TrendListFile();
    TKvChartDA dialog;
    // The script is registered before DoEDit, which opens the dialog and blocks until it closes.
    // Each script therefore has to end with a press that closes it; Button2 cancels and makes
    // DoEDit return false.
    TDialogDriver::Expect<TKvChartDA>([](TKvChartDA &d) {
        QTreeWidget *tree = d.VirtualStringTree1;
        EXPECT_FALSE(d.fbSet);
        EXPECT_EQ(TopLevel(tree), (std::vector<std::string>{"Plant", "圧力", "Other"}));
        QTreeWidgetItem *plant = Node(tree, {"Plant"});
        ASSERT_NE(plant, nullptr);
        // Line1 appears once although two entries name it: entries with the same folder path share
        // its nodes. Quoted is an entry that lies directly in Plant, next to the folders.
        EXPECT_EQ(Children(plant), (std::vector<std::string>{"Line1", "Line2", "Quoted"}));
        EXPECT_EQ(Children(Node(tree, {"Plant", "Line1"})), (std::vector<std::string>{"炉温1", "炉温2"}));
        // UserRole tells folders from entries. A folder holds -1, an entry its index in the loaded
        // list: 流量 is the third kept line, after 炉温1 at 0 and 炉温2 at 1, so it holds 2.
        EXPECT_EQ(plant->data(0, Qt::UserRole).toInt(), -1);
        EXPECT_EQ(Node(tree, {"Plant", "Line2", "流量"})->data(0, Qt::UserRole).toInt(), 2);
        EXPECT_FALSE(Node(tree, {"圧力"})->flags() & Qt::ItemIsEditable);
        tree->expandAll();
        SaveDialogPicture(d, "KvChartDA");
        d.Press("Button2");
    });
    EXPECT_FALSE(dialog.DoEDit(&list, Pens, true, true));
    // The dialog object outlives the call, which lets the test see that the loaded list is gone
    // once DoEDit has returned.
    EXPECT_TRUE(dialog.fMaster.empty());

    // Without real-time sources the entries that only have one are not shown.
    TKvChartDA dbOnly;
    // 炉温1 has both kinds of source and stays, while 炉温2, 圧力 and Quoted have only a tag and go.
    // Line1 remains because one entry is left in it.
    TDialogDriver::Expect<TKvChartDA>([](TKvChartDA &d) {
        QTreeWidget *tree = d.VirtualStringTree1;
        EXPECT_EQ(TopLevel(tree), (std::vector<std::string>{"Plant", "Other"}));
        EXPECT_EQ(Children(Node(tree, {"Plant"})), (std::vector<std::string>{"Line1", "Line2"}));
        EXPECT_EQ(Children(Node(tree, {"Plant", "Line1"})), std::vector<std::string>{"炉温1"});
        d.Press("Button2");
    });
    EXPECT_FALSE(dbOnly.DoEDit(&list, Pens, true, false));
}

TEST_F(TrendListDialog, TakesEntriesAndFoldersIntoRowsAndConfirms) {
    std::string list = TrendListFile();
    // The two pens cover both ways a pen is shown. Pen 1 has a plain tag, which appears in
    // brackets as [OLD]. Pen 2 has an expression, shown as it is, and three database parts joined
    // to T!C!TS; having no caption, it appears as 系列02.
    Pens[1].Caption = "old";
    Pens[1].KvTagName = "OLD";
    Pens[2].KvExp = "[X]*2";
    Pens[2].tabName = "T";
    Pens[2].colName = "C";
    Pens[2].XCol = "TS";
    Pens[2].maxValue0 = 0.25;
    Pens[2].Zerop = 3;
    TKvChartDA dialog;
    TDialogDriver::Expect<TKvChartDA>([](TKvChartDA &d) {
        EXPECT_EQ(Row(d, 1), (std::vector<std::string>{"old", "[OLD]", "", "", "100", "0", "0"}));
        EXPECT_EQ(Row(d, 2), (std::vector<std::string>{"系列02", "[X]*2", "T!C!TS", "", "0.25", "0", "3"}));
        QTreeWidget *tree = d.VirtualStringTree1;
        // A double click takes entries only: the selected folder gives nothing.
        Node(tree, {"Plant", "Line1"})->setSelected(true);
        d.DoSelect(true);
        // Taking entries moves the current row on, so a row still at 1 shows that nothing was
        // written.
        EXPECT_EQ(d.SGrid->Row(), 1);
        d.Press("Button3"); // "4": the folder's entries, rows 1 and 2
        // The entry replaces the row as a whole. In row 2 the former T!C!TS is gone, because 炉温2
        // has no database source.
        EXPECT_EQ(Row(d, 1), (std::vector<std::string>{"炉温1", "[TEMP1]", "BOILER!TEMP!TS", "℃", "1200", "0", "1"}));
        EXPECT_EQ(Row(d, 2), (std::vector<std::string>{"炉温2", "[TEMP2]+[TEMP3]", "", "℃", "1200", "0", "1"}));
        // The current row ends one below the last row filled, so the next selection goes on at row
        // 3 without overwriting anything.
        EXPECT_EQ(d.SGrid->Row(), 3);
        tree->clearSelection();
        // Both entries are taken in one call. 圧力 is selected first and lands in row 3, although 流量
        // stands earlier in the tree.
        Node(tree, {"圧力"})->setSelected(true);
        Node(tree, {"Plant", "Line2", "流量"})->setSelected(true);
        d.DoSelect(true);
        EXPECT_EQ(d.SGrid->Cells(1, 3), "圧力");
        EXPECT_EQ(d.SGrid->Cells(1, 4), "流量");
        EXPECT_EQ(d.SGrid->Row(), 5);
        SaveDialogPicture(d, "KvChartDA_taken");
        // By hand: a DB1 cell with two parts, blanks, texts that are not numbers.
        d.SGrid->SetCells(1, 5, "Hand  ");
        d.SGrid->SetCells(2, 5, "[A]+[B] ");
        d.SGrid->SetCells(3, 5, "T!C");
        d.SGrid->SetCells(5, 5, "");
        d.SGrid->SetCells(6, 5, "low");
        d.SGrid->SetCells(7, 5, "x");
        d.SGrid->SetCells(2, 6, "[A][B]");
        d.Press("Button4"); // "3" clears the current row 5
        // Clearing one row gives it the name Line5 and empties its other six cells. Row 6, typed
        // just before, stays as it is and is checked after confirmation.
        EXPECT_EQ(Row(d, 5), (std::vector<std::string>{"Line5", "", "", "", "", "", ""}));
        // Typed again, since the clear has just removed it. Column 5 is not set this time: the
        // clear left it empty, and an empty maximum is one of the cases to check.
        d.SGrid->SetCells(1, 5, "Hand  ");
        d.SGrid->SetCells(2, 5, "[A]+[B] ");
        d.SGrid->SetCells(3, 5, "T!C");
        d.SGrid->SetCells(6, 5, "low");
        d.SGrid->SetCells(7, 5, "x");
        d.Press("Button1");
    });
    // Button1 confirms, so DoEDit returns true and the rows have been written to the pens. From
    // here on the pens are checked, not the grid.
    ASSERT_TRUE(dialog.DoEDit(&list, Pens, true, true));
    EXPECT_EQ(Pens[1].Caption, "炉温1");
    // A single name in brackets is a plain tag: [TEMP1] is stored as TEMP1 in KvTagName, and the
    // old expression member stays empty.
    EXPECT_EQ(Pens[1].KvTagName, "TEMP1");
    EXPECT_EQ(Pens[1].KvExp, "");
    EXPECT_EQ(Pens[1].tabName, "BOILER");
    EXPECT_EQ(Pens[1].colName, "TEMP");
    EXPECT_EQ(Pens[1].XCol, "TS");
    // The maximum cell is written to two members, maxValue0 and MaxValueC; the minimum cell
    // likewise fills minValue0 and MinValueC.
    EXPECT_EQ(Pens[1].maxValue0, 1200);
    EXPECT_EQ(Pens[1].MaxValueC, 1200);
    EXPECT_EQ(Pens[1].Zerop, 1);
    EXPECT_EQ(Pens[2].KvExp, "[TEMP2]+[TEMP3]"); // two tags joined: an expression
    EXPECT_EQ(Pens[2].KvTagName, "");
    EXPECT_EQ(Pens[2].tabName, "");
    EXPECT_EQ(Pens[3].KvTagName, "PRES");
    EXPECT_EQ(Pens[3].minValue0, -1);
    EXPECT_EQ(Pens[3].MinValueC, -1);
    // 流量 has only a database source, so both tag members stay empty.
    EXPECT_EQ(Pens[4].KvTagName, "");
    EXPECT_EQ(Pens[4].KvExp, "");
    EXPECT_EQ(Pens[4].tabName, "FLOW");
    // Trailing blanks are dropped on the way back: "Hand  " becomes "Hand" and "[A]+[B] " loses
    // its last blank.
    EXPECT_EQ(Pens[5].Caption, "Hand");
    EXPECT_EQ(Pens[5].KvExp, "[A]+[B]");
    EXPECT_EQ(Pens[5].tabName, ""); // two parts: no database source
    EXPECT_EQ(Pens[5].colName, "");
    EXPECT_EQ(Pens[5].maxValue0, 100); // empty
    EXPECT_EQ(Pens[5].minValue0, 0);   // not a number
    EXPECT_EQ(Pens[5].Zerop, 0);
    // "[A][B]" begins and ends with a bracket like a single tag does, but it holds two of them, so
    // it has to be stored as an expression.
    EXPECT_EQ(Pens[6].KvExp, "[A][B]");
    EXPECT_EQ(Pens[6].KvTagName, "");
}

TEST_F(TrendListDialog, CancelLeavesThePensAlone) {
    std::string list = TrendListFile();
    Pens[1].Caption = "kept";
    TKvChartDA dialog;
    TDialogDriver::Expect<TKvChartDA>([](TKvChartDA &d) {
        // Button5 empties every row before the cancel. The pen still keeps its caption, because
        // the rows are a working copy that reaches the pens on confirmation only.
        d.Press("Button5");
        d.Press("Button2");
    });
    EXPECT_FALSE(dialog.DoEDit(&list, Pens, true, true));
    EXPECT_EQ(Pens[1].Caption, "kept");
}

TEST_F(TrendListDialog, ClearAllGivesLineOneToSixteen) {
    // Every pen gets values that differ from the cleared state, 7 and 3 against 100 and 0, so a
    // pen missed by the clear would show.
    for (int n = 1; n <= KvPenCount; ++n) {
        Pens[n].KvTagName = "T" + std::to_string(n);
        Pens[n].tabName = "TAB";
        Pens[n].maxValue0 = 7;
        Pens[n].minValue0 = 3;
    }
    std::string empty;
    TKvChartDA dialog;
    TDialogDriver::Expect<TKvChartDA>([](TKvChartDA &d) {
        // An empty list is no reason to refuse: the dialog opens with an empty tree and the rows
        // can still be edited.
        EXPECT_EQ(d.VirtualStringTree1->topLevelItemCount(), 0);
        // Moved away from row 1 first, otherwise the return to row 1 after the clear could not be
        // seen.
        d.SGrid->SetRow(9);
        d.Press("Button5");
        EXPECT_EQ(d.SGrid->Row(), 1);
        d.Press("Button1");
    });
    ASSERT_TRUE(dialog.DoEDit(&empty, Pens, true, true));
    for (int n = 1; n <= KvPenCount; ++n) {
        EXPECT_EQ(Pens[n].Caption, "Line" + std::to_string(n));
        EXPECT_EQ(Pens[n].KvTagName, "");
        EXPECT_EQ(Pens[n].KvExp, "");
        EXPECT_EQ(Pens[n].tabName, "");
        EXPECT_EQ(Pens[n].maxValue0, 100);
        EXPECT_EQ(Pens[n].minValue0, 0);
        EXPECT_EQ(Pens[n].MaxValueC, 100);
        EXPECT_EQ(Pens[n].MinValueC, 0);
        EXPECT_EQ(Pens[n].Zerop, 0);
    }
}

TEST_F(TrendListDialog, AFolderOfTwentyFillsSixteenRowsAndStops) {
    std::string list;
    // Each line has the eight fields the loader asks for: title, folder 大, tag, empty database
    // source, empty unit, 100, 0 and 0. Utf8ToAnsi turns it into the code page bytes the loader
    // reads.
    for (int i = 1; i <= 20; ++i)
        list += Utf8ToAnsi("項目" + std::to_string(i) + "\t大\t[T" + std::to_string(i) + "]\t\t\t100\t0\t0\r\n");
    TKvChartDA dialog;
    TDialogDriver::Expect<TKvChartDA>([](TKvChartDA &d) {
        ASSERT_EQ(Children(Node(d.VirtualStringTree1, {"大"})).size(), 20u);
        Node(d.VirtualStringTree1, {"大"})->setSelected(true);
        d.Press("Button3");
        for (int r = 1; r <= 16; ++r)
            EXPECT_EQ(d.SGrid->Cells(1, r), "項目" + std::to_string(r));
        // Entries 17 to 20 are dropped. The current row returns to 1, but filling does not go on
        // there, so row 1 still holds 項目1.
        EXPECT_EQ(d.SGrid->Row(), 1);
        d.Press("Button1");
    });
    // The third argument says whether database sources count and the fourth whether real-time ones
    // do. These entries have tags only, so the fourth is enough to show them.
    ASSERT_TRUE(dialog.DoEDit(&list, Pens, false, true));
    EXPECT_EQ(Pens[16].KvTagName, "T16");
    EXPECT_EQ(Pens[1].KvTagName, "T1");
}

TEST_F(TrendListDialog, ABackslashByteInsideAKanjiIsNoFolderBreak) {
    // "表" is 0x95 0x5C in Shift_JIS: its second byte is the folder separator's.
    std::string list = Utf8ToAnsi("値\t計器表\\温度\t[V]\t\t\t1\t0\t0\r\n");
    // Makes sure the converted text really contains the byte pair. Splitting byte by byte would
    // cut 表 in half and give a damaged first folder followed by an empty one, instead of 計器表 and
    // 温度.
    ASSERT_NE(list.find("\x95\x5C"), std::string::npos);
    TKvChartDA dialog;
    TDialogDriver::Expect<TKvChartDA>([](TKvChartDA &d) {
        EXPECT_EQ(TopLevel(d.VirtualStringTree1), std::vector<std::string>{"計器表"});
        EXPECT_NE(Node(d.VirtualStringTree1, {"計器表", "温度", "値"}), nullptr);
        d.Press("Button2");
    });
    dialog.DoEDit(&list, Pens, false, true);
}

TEST_F(TrendListDialog, ButtonsKeepToTheRightEdge) {
    std::string empty;
    TKvChartDA dialog;
    TDialogDriver::Expect<TKvChartDA>([](TKvChartDA &d) {
        d.resize(700, 400);
        // The buttons are moved while the resize is handled, so pending events have to run before
        // positions are read.
        QApplication::processEvents();
        EXPECT_EQ(d.Button2->x() + d.Button2->width(), d.Panel2->width() - 10);
        EXPECT_EQ(d.Button1->x() + d.Button1->width(), d.Button2->x() - 5);
        d.resize(1000, 500);
        QApplication::processEvents();
        EXPECT_EQ(d.Panel2->width(), 1000);
        // The panel is as wide as the dialog, so the right edge of Button2 lies at 1000 - 10 =
        // 990. Button1 ends 5 pixels to the left of Button2.
        EXPECT_EQ(d.Button2->x() + d.Button2->width(), 990);
        d.Press("Button2");
    });
    dialog.DoEDit(&empty, Pens, true, true);
}

TEST_F(TrendListDialog, ChartEditPensReadsTheCompanionListAndRebinds) {
    TTempFolder temp;
    temp.Write("plant.txt", TrendListFile());
    TKvChart chart;
    TKvChartData data(chart);
    InstallTrendDialogs(chart, &data);
    int rebinds = 0;
    // Counts the calls: a confirmed edit has to rebind once and a cancelled one not at all.
    chart.FHooks.RebindLive = [&](TKvChart &) { ++rebinds; };
    chart.fbSepMasterFile = true;
    // plant.kdt is never written. Only its name matters: with fbSepMasterFile set, the list is
    // read from plant.txt beside it.
    chart.fFilename = temp.File("plant.kdt");
    // This makes real-time sources count as available. No database is opened, which is why the
    // script below finds fbDB false.
    chart.FbConnectKv = true;
    TDialogDriver::Expect<TKvChartDA>([](TKvChartDA &d) {
        EXPECT_TRUE(d.fbReal);
        EXPECT_FALSE(d.fbDB);
        // No database: only entries with a real-time source.
        EXPECT_EQ(TopLevel(d.VirtualStringTree1), (std::vector<std::string>{"Plant", "圧力"}));
        Node(d.VirtualStringTree1, {"圧力"})->setSelected(true);
        d.DoSelect(true);
        d.SGrid->SetCells(1, 2, "state");
        d.SGrid->SetCells(2, 2, "[RUN]");
        d.SGrid->SetCells(5, 2, "0");
        d.SGrid->SetCells(6, 2, "0");
        d.Press("Button1");
    });
    // Checked before the call because the hook can be empty, as it is again after
    // RemoveTrendDialogs at the end.
    ASSERT_TRUE(chart.FHooks.EditPens);
    chart.FHooks.EditPens(chart);
    EXPECT_EQ(rebinds, 1);
    EXPECT_EQ(chart.SeriesAttribute[1].KvTagName, "PRES");
    EXPECT_EQ(chart.SeriesAttribute[1].fDataType, dtFloat);
    EXPECT_EQ(chart.SeriesAttribute[2].fDataType, dtString); // maximum = minimum: a text pen
    EXPECT_EQ(chart.SeriesAttribute[2].FGrapMode, 1);

    // A missing companion gives an empty list, even with a default list on the machine.
    chart.fFilename = temp.File("other.kdt");
    TDialogDriver::Expect<TKvChartDA>([](TKvChartDA &d) {
        EXPECT_EQ(d.VirtualStringTree1->topLevelItemCount(), 0);
        d.Press("Button2");
    });
    // Called directly this time, without the hook. A cancel returns false and leaves the count of
    // rebinds at 1.
    EXPECT_FALSE(TrendEditPens(chart, data));
    EXPECT_EQ(rebinds, 1);

    // The chart's Edit-pens button opens the dialog.
    chart.FbSelLine = true;
    chart.BuildControls();
    chart.SetFRight2();
    ASSERT_NE(chart.FEditBtn, nullptr);
    // A click on a disabled button does nothing, and the script would then wait for a dialog that
    // never comes; the assertion names that cause at once.
    ASSERT_TRUE(chart.FEditBtn->isEnabled());
    TDialogDriver::Expect<TKvChartDA>([](TKvChartDA &d) { d.Press("Button2"); });
    chart.FEditBtn->click();
    // Nothing pending means that the click really opened the dialog and the script ran.
    EXPECT_EQ(TDialogDriver::Pending(), 0);
    RemoveTrendDialogs(chart);
    EXPECT_FALSE(chart.FHooks.EditPens);
}

TEST_F(TrendListDialog, InABrowserPageTheListComesFromTheWebServer) {
    TTempFolder folder;
    std::filesystem::create_directories(folder.File("screens"));
    // The two lists differ in content, so the tree shows which one was fetched: @@@TREND001
    // without a separate master file, line1.txt with one.
    folder.Write("screens/@@@TREND001", TrendListFile());
    folder.Write("screens/line1.txt", Utf8ToAnsi("別表\t\t[OTHER]\t\t\t1\t0\t0\r\n"));
    int port = FreeLoopbackPort();
    TProcess server;
    ASSERT_TRUE(server.Start({"/usr/bin/python3", "-m", "http.server", std::to_string(port), "--bind", "127.0.0.1",
                              "--directory", folder.Path()}))
        << server.LastError();
    // The server process needs time before it listens. Up to 200 tries with 25 ms between them
    // allow about 5 seconds, and the assertion below ends the test if that was not enough.
    for (int i = 0; i < 200 && !Accepts(port); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_TRUE(Accepts(port));

    TKvChart chart;
    TKvChartData data(chart);
    std::string page = "http://127.0.0.1:" + std::to_string(port) + "/screens/page.html";
    // Gives the address of the page. The relative name line1.kdt is looked up beside it, so
    // requests go to /screens/.
    data.FSite = [page] { return page; };
    chart.FbInWeb = true;
    chart.fWebFilePath = "line1.kdt";
    // In a page both kinds of source count as available.
    TDialogDriver::Expect<TKvChartDA>([](TKvChartDA &d) {
        EXPECT_TRUE(d.fbDB);
        EXPECT_TRUE(d.fbReal);
        EXPECT_EQ(TopLevel(d.VirtualStringTree1), (std::vector<std::string>{"Plant", "圧力", "Other"}));
        d.Press("Button2");
    });
    EXPECT_FALSE(TrendEditPens(chart, data));

    // With a separate master file the list is the definition's companion beside it.
    chart.fbSepMasterFile = true;
    TDialogDriver::Expect<TKvChartDA>([](TKvChartDA &d) {
        EXPECT_EQ(TopLevel(d.VirtualStringTree1), std::vector<std::string>{"別表"});
        d.Press("Button2");
    });
    EXPECT_FALSE(TrendEditPens(chart, data));
    // The server is asked to end and is waited for, so that it does not go on serving a folder
    // this test is about to give up.
    server.Kill(SIGTERM);
    server.Wait(5000);
}

// The suite's running web server serves the machine's trend list and the companion list of a
// definition, and keeps a definition the page saves under its document root.
TEST_F(TrendListDialog, InABrowserPageTheRunningWebServerServesAndKeepsTheDefinitions) {
    TGateFixture gate;
    // Two places are served: common holds the machine's own list and root is the document root
    // with the companion list. Both are filled before the server starts.
    std::filesystem::create_directories(gate.Folder.File("common/Ryx/Korvane"));
    gate.Folder.Write("common/Ryx/Korvane/Trend001.txt", TrendListFile());
    std::filesystem::create_directories(gate.Root() + "/screens");
    gate.Folder.Write("root/screens/line1.txt", Utf8ToAnsi("別表\t\t[OTHER]\t\t\t1\t0\t0\r\n"));
    ASSERT_TRUE(gate.Start());
    const std::string base = "http://127.0.0.1:" + std::to_string(gate.Port());

    TKvChart chart;
    TKvChartData data(chart);
    data.FSite = [base] { return base + "/screens/page.html"; };
    chart.FbInWeb = true;
    // The address the SRC setter leaves: the definition's full address.
    chart.fWebFilePath = base + "/screens/line1.kdt";
    TDialogDriver::Expect<TKvChartDA>([](TKvChartDA &d) {
        EXPECT_EQ(TopLevel(d.VirtualStringTree1), (std::vector<std::string>{"Plant", "圧力", "Other"}));
        d.Press("Button2");
    });
    EXPECT_FALSE(TrendEditPens(chart, data));
    chart.fbSepMasterFile = true;
    TDialogDriver::Expect<TKvChartDA>([](TKvChartDA &d) {
        EXPECT_EQ(TopLevel(d.VirtualStringTree1), std::vector<std::string>{"別表"});
        d.Press("Button2");
    });
    EXPECT_FALSE(TrendEditPens(chart, data));
    // Both scripts have been used, so each of the two calls did open a dialog.
    EXPECT_EQ(TDialogDriver::Pending(), 0);

    TKvDefLinks links;
    links.Data = &data;
    chart.FstrCaption = "kept";
    SaveToWeb(chart, links, data.FSite, chart.fWebFilePath);
    // The file is written by the server, not by this call, so the test waits until it appears
    // under the document root.
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(gate.Root() + "/screens/line1.kdt"); }));
    EXPECT_NE(gate.Folder.Read("root/screens/line1.kdt").find("<GrapTitle>kept</GrapTitle>"), std::string::npos);
}

} // namespace
