// The main window: the command-line document and time range, interactive opens clearing the
// range, saving without a byte-order mark, captions and recent files, and a rendered picture.
#include "trend/monitor/Sdimain.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "testing/FileSizeLimit.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvDataSeries.h"
#include "trend/control/chart/KvGrid.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvCsvExchange.h"
#include "trend/control/data/KvLiveBinding.h"
#include "trend/monitor/KvChart9.h"
#include "trend/monitor/OpenFileHistories.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <set>

namespace {

// A definition document as the monitor saves it.
std::string SaveDocument(const TTempFolder &temp, const std::string &name) {
    // With the name set beforehand, FileSave writes there without opening a dialog. An untitled
    // form would ask for a file.
    TSDIAppForm form({});
    form.FFileName = temp.File(name);
    form.FileSave();
    return form.FFileName;
}

// The form opens its command-line document from a posted message, not in its constructor. Several
// rounds are run so that messages posted while handling earlier ones get their turn too.
void RunPosted() {
    for (int i = 0; i < 5; ++i)
        TApplication::ProcessMessages();
}

// Times are days with a fraction, rounded to whole seconds before they become milliseconds: 1 day
// and 0.5 s is 86400.5 s, which gives 86401000, while 0.4 s is dropped.
TEST(Sdimain, MillisecondsRoundWholeSecondsHalfUp) {
    EXPECT_EQ(DateTimeToMs(0), 0);
    EXPECT_EQ(DateTimeToMs(1.0), 86400000);
    EXPECT_EQ(DateTimeToMs(1.0 + 0.5 / 86400), 86401000);
    EXPECT_EQ(DateTimeToMs(1.0 + 0.4 / 86400), 86400000);
    const double inf = std::numeric_limits<double>::infinity();
    // Values that are not finite or lie outside the accepted range give 0 instead of an
    // overflowing conversion. 2958466.0 is one day past the last value accepted below.
    for (double outside : {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1.6e190, -1e300, 2958466.0})
        EXPECT_EQ(DateTimeToMs(outside), 0) << outside;
    // The product is far beyond 32 bits, so the literal has to be a 64-bit one.
    EXPECT_EQ(DateTimeToMs(2958465.0), 2958465LL * 86400000);
}

TEST(Sdimain, CommandLineRange) {
    TTempFolder temp;
    std::string doc = SaveDocument(temp, "plant.kdt");
    // extra holds the arguments after the document, span the expected end minus start in
    // milliseconds, and fixed whether the range is locked. The mere presence of a third extra
    // argument locks it: an empty string counts just as "x" does. With a start alone the end stays
    // 0, so the span is the negated start.
    struct TCase {
        std::vector<std::string> extra;
        std::int64_t span;
        bool fixed;
    } cases[] = {
        {{"2021/06/01 00:00:00", "2021/06/02 00:00:00"}, 86400000, false},
        {{"2021/06/01 00:00:00", "2021/06/02 00:00:00", "x"}, 86400000, true},
        {{"2021/06/01 00:00:00", "2021/06/02 00:00:00", ""}, 86400000, true},
        {{}, 0, false},
        {{"2021/06/01 00:00:00"}, -DateTimeToMs(StrToDateTimeYMD("2021/06/01 00:00:00")), false},
    };
    for (const TCase &c : cases) {
        std::vector<std::string> args{doc};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        TSDIAppForm form(args);
        // Nothing is open yet right after construction; the document arrives with the posted
        // messages.
        EXPECT_EQ(form.FFileName, "");
        RunPosted();
        EXPECT_EQ(form.FFileName, doc);
        EXPECT_EQ(form.KvChart1->FXValueMax640 - form.KvChart1->FXValueMin640, c.span);
        if (c.extra.size() < 2) {
            // A start without an end sets no range; the document opens as it is.
            EXPECT_EQ(form.KvChart1->FXValueMax640, 0);
            // The start is still stored when no end follows, although it selects no range.
            EXPECT_EQ(form.KvChart1->FXValueMin640, c.extra.empty() ? 0 : DateTimeToMs(StrToDateTimeYMD(c.extra[0])));
            EXPECT_FALSE(form.KvChart1->fbSelectRange0);
            continue;
        }
        // The chart shows that window.
        EXPECT_EQ(form.KvChart1->FXValueMAX64D, DateTimeToMs(StrToDateTimeYMD(c.extra[1])));
        EXPECT_EQ(form.KvChart1->FXValueRange64, c.span);
        EXPECT_EQ(form.KvChart1->fbSelectRange0, c.fixed);
        EXPECT_EQ(form.fbRangeOnly, c.fixed);
        EXPECT_EQ(form.windowTitle().toStdString(), doc + "-ZuVaruzEzovevo");
    }
}

TEST(Sdimain, BadArgumentsAndMissingFiles) {
    TTempFolder temp;
    std::string doc = SaveDocument(temp, "plant.kdt");
    {
        // The start reads and is kept, the end does not and stays 0, so no range reaches the
        // chart.
        TSDIAppForm form({doc, "2021/06/01 00:00:00", "not a date", "x"});
        RunPosted();
        EXPECT_NE(form.fStartDt, 0);
        EXPECT_EQ(form.fEndDt, 0);
        EXPECT_EQ(form.KvChart1->FXValueMax640, 0);
        EXPECT_FALSE(form.fbRangeOnly); // the failed parse stops before the fourth argument
    }
    // The recorded messages outlive a form, so they are cleared first; otherwise the count of
    // exactly one below could include earlier ones.
    ClearRecordedMessages();
    TSDIAppForm missing({temp.File("none.kdt"), "2021/06/01 00:00:00"});
    RunPosted();
    // The name is taken over only when the document opens, so the window stays untitled.
    EXPECT_EQ(missing.FFileName, "");
    EXPECT_EQ(missing.windowTitle().toStdString(), "無題-ZuVaruzEzovevo");
    // Said once, in a message box and in the status line.
    const std::string said = "File \"" + temp.File("none.kdt") + "\" not found.";
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Text, said);
    EXPECT_EQ(missing.statusBar()->currentMessage().toStdString(), said);
    EXPECT_EQ(missing.LastOpenError, said);
}

TEST(Sdimain, ADamagedDocumentKeepsTheWindowAsItWas) {
    TTempFolder temp;
    std::string doc = SaveDocument(temp, "plant.kdt");
    // The length is given because the text starts with a zero byte, at which a plain C string
    // would end. 5 bytes and the 17 characters of the tag make 22.
    temp.Write("damaged.kdt", std::string("\x00\x01\x02\xff\xfe<KorvaneTrendDef>", 22));
    TSDIAppForm form({doc});
    RunPosted();
    ASSERT_EQ(form.FFileName, doc);
    const std::string title = form.windowTitle().toStdString();
    // A copy, not a reference, so that a change to the list would show in the comparison
    // afterwards.
    const auto recent = form.OpenFileHistories1->List();
    // A mark that exists only in memory. Had the failed open reset the chart or loaded the old
    // document again, this caption would be gone.
    form.KvChart1->FstrCaption = "shown";
    ClearRecordedMessages();
    // The answer is queued before the trigger, because the file dialog runs inside the trigger
    // call and nothing after it could reply in time.
    TDialogDriver::ChooseFile(temp.File("damaged.kdt"));
    form.Action("FileOpen1")->trigger();
    ASSERT_EQ(RecordedMessages().size(), 1u);
    // rfind with position 0 matches only at the start, so this checks the beginning of the message
    // and leaves the reason after the colon open.
    EXPECT_EQ(
        RecordedMessages()[0].Text.rfind("File \"" + temp.File("damaged.kdt") + "\" is not a trend definition: ", 0),
        0u)
        << RecordedMessages()[0].Text;
    EXPECT_EQ(form.FFileName, doc);
    EXPECT_EQ(form.windowTitle().toStdString(), title);
    EXPECT_EQ(form.OpenFileHistories1->List(), recent);
    EXPECT_EQ(form.KvChart1->FstrCaption, "shown");
}

TEST(Sdimain, OpeningFromTheMenuClearsTheRangeAndFillsRecentFiles) {
    TTempFolder temp;
    std::string doc = SaveDocument(temp, "a.kdt");
    std::string other = SaveDocument(temp, "b.kdt");
    TSDIAppForm form({doc, "2021/06/01 00:00:00", "2021/06/02 00:00:00", "x"});
    RunPosted();
    // Makes sure the range was really set, since the check that it is cleared would otherwise pass
    // without proving anything.
    ASSERT_TRUE(form.KvChart1->fbSelectRange0);
    TDialogDriver::ChooseFile(other);
    form.Action("FileOpen1")->trigger();
    EXPECT_EQ(form.FFileName, other);
    EXPECT_FALSE(form.KvChart1->fbSelectRange0);
    EXPECT_EQ(form.KvChart1->FXValueMin640, 0);
    // At least two, because the list may hold further paths; only the newest two matter here.
    ASSERT_GE(form.RecentMenu->actions().size(), 2);
    EXPECT_EQ(form.RecentMenu->actions()[0]->text().toStdString(), "&0 " + other);
    // The recent entry opens its file the same way.
    form.RecentMenu->actions()[1]->trigger();
    // Entry 1 is the document opened before, as the file just chosen took entry 0.
    EXPECT_EQ(form.FFileName, doc);
}

TEST(Sdimain, SavingWritesNoByteOrderMarkAndCancelKeepsUntitled) {
    TTempFolder temp;
    TSDIAppForm form({});
    // Rejecting the dialog makes FileSave return false and leaves the form without a name, so a
    // caller can tell a cancelled save from a finished one.
    TDialogDriver::OnNextModal([](QDialog &dialog) { dialog.reject(); });
    EXPECT_FALSE(form.FileSave());
    EXPECT_EQ(form.FFileName, "");
    TDialogDriver::ChooseFile(temp.File("saved.kdt"));
    EXPECT_TRUE(form.FileSave());
    EXPECT_EQ(form.FFileName, temp.File("saved.kdt"));
    // Kept for two checks: the first bytes here, and the comparison after the failed save below.
    std::string bytes = temp.Read("saved.kdt");
    ASSERT_GT(bytes.size(), 3u);
    EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(bytes.substr(0, 5), "<?xml");
    {
        // A save that fails says so and leaves the saved document whole.
        TFileSizeLimit full(16);
        EXPECT_THROW(form.FileSave(), std::runtime_error);
    }
    // Byte for byte the earlier document: a write that broke off must not have cut the existing
    // file short.
    EXPECT_EQ(temp.Read("saved.kdt"), bytes);
    form.FileNew();
    EXPECT_EQ(form.windowTitle().toStdString(), "無題-ZuVaruzEzovevo");
}

TEST(Sdimain, RendersTheMainWindow) {
    TTempFolder temp;
    TSDIAppForm form({});
    form.resize(1000, 640);
    // The window is shown and its messages are run before the picture is taken, so that layout and
    // first painting have happened.
    form.show();
    RunPosted();
    QImage image = RenderWidget(&form);
    ASSERT_EQ(image.width(), 1000);
    // The chart's white plot area is there.
    int white = 0;
    // Samples each tenth pixel of the middle row, 100 in all for a width of 1000. More than 20
    // must be white, which leaves room for axes, grid lines and neighbouring controls.
    for (int x = 0; x < image.width(); x += 10)
        white += image.pixelColor(x, image.height() / 2) == QColor(Qt::white);
    EXPECT_GT(white, 20);
    // With the variable set, the picture is also written to that path for viewing; the test result
    // does not depend on it.
    if (const char *out = std::getenv("KV_MONITOR_SNAPSHOT"))
        RenderWidgetToPng(&form, out);
    // The actions follow the chart: nothing connected, so the data commands are off.
    form.UpdateActions();
    EXPECT_FALSE(form.Action("SelectCOL")->isEnabled());
    EXPECT_FALSE(form.Action("SelectRTCol")->isEnabled());
    EXPECT_FALSE(form.Action("ConnectKv")->isChecked());
    EXPECT_FALSE(form.Action("HelpContents1")->isEnabled());
}

// The tool bar's buttons are the menus' own actions, in the order of their groups: a button and
// its menu command are one command.
TEST(Sdimain, ToolButtonsAreTheMenuCommands) {
    TSDIAppForm form({});
    // Separators are recorded as "|", so the comparison covers the grouping as well as the order.
    std::vector<std::string> buttons;
    for (QAction *a : form.ToolBar1->actions())
        buttons.push_back(a->isSeparator() ? "|" : a->objectName().toStdString());
    EXPECT_EQ(buttons, (std::vector<std::string>{"FileNew1", "FileOpen1", "FileSave1", "|", "ConnectDB1", "SelectCOL",
                                                 "|", "SetItem1", "|", "ConnectKv", "SelectRTCol", "|", "ConnectCSV2",
                                                 "|", "SetTimeB", "|", "Print1", "|", "ReadCSV", "SaveCSV", "CopyBMP",
                                                 "|", "actEditLine", "|", "Action1", "OpenFTP"}));
    // Holds pointers, not names: a second action with the same name made just for the tool bar
    // would not be found.
    std::set<QAction *> inMenus;
    // findChildren searches recursively, so actions in submenus are collected too.
    for (QMenu *menu : form.menuBar()->findChildren<QMenu *>())
        for (QAction *a : menu->actions())
            inMenus.insert(a);
    // Only some of the buttons are looked up here; ConnectCSV2, ReadCSV, SaveCSV, CopyBMP, Action1
    // and OpenFTP are not among them.
    for (const char *name : {"FileNew1", "FileOpen1", "FileSave1", "ConnectDB1", "SelectCOL", "SetItem1", "ConnectKv",
                             "SelectRTCol", "SetTimeB", "Print1", "actEditLine"})
        EXPECT_TRUE(inMenus.count(form.Action(name))) << name;
}

} // namespace

namespace {

// The demo document over the demo history database and the demo plant: history and live.
TEST(Sdimain, DemoDocumentShowsHistoryAndLivePens) {
    TTempFolder temp;
    // The folder's own demo, and the demo plant of the core API stand-in.
    std::filesystem::path monitor = std::filesystem::path(KV_TEST_DATA).parent_path().parent_path();
    std::string demo = (monitor / "demo").string();
    // The history is generated anew in the temporary folder, so the test does not rely on a
    // database already being there.
    ASSERT_EQ(RunProgram({demo + "/make-history-db", temp.File("history.db")}), 0);
    temp.Write("odbc.ini", "[KvHistDemo]\nDriver=SQLite3\nDatabase=" + temp.File("history.db") + "\n");
    // ODBCINI points the driver manager to the file just written. It must be set before the form
    // opens the document, because that is when the connection is made.
    setenv("ODBCINI", temp.File("odbc.ini").c_str(), 1);
    std::string plant = (monitor.parent_path().parent_path() / "outside/coreapi/demo/DemoPlant.csv").string();
    setenv("KORVANE_TAGFILE", plant.c_str(), 1);
    // Removed so that a setting inherited from the environment cannot influence where the tags
    // come from.
    unsetenv("KORVANE_TAGSERVER");
    {
        // The form lives in an inner block, so it is gone before the variables it was opened with
        // are removed.
        TSDIAppForm form({demo + "/DemoPlant.kdt"});
        RunPosted();
        EXPECT_TRUE(form.FData->IsConnectDB());
        EXPECT_TRUE(form.FLive->IsConnectKorvane());
        form.UpdateActions();
        EXPECT_TRUE(form.Action("ConnectDB1")->isChecked());
        EXPECT_TRUE(form.Action("SelectRTCol")->isEnabled());
        const TKvDataSeries &history = *form.KvChart1->SeriesAttribute[1].Data;
        EXPECT_GE(history.fUsedRec, 10); // a row a minute over the window
        // The pen's tag before the dialog; the steps below replace it.
        EXPECT_EQ(form.KvChart1->SeriesAttribute[3].KvTagName, "Boiler.Pressure");

        // A confirmed real-time pen dialog registers the changed tags with the runtime again.
        TKvChartD9 penDialog(&form);
        form.KvChartD9 = &penDialog;
        // The script is registered first and runs when the action opens the dialog. Row 3 belongs
        // to pen 3, the one checked before and after.
        TDialogDriver::Expect<TKvChartD9>([](TKvChartD9 &d) {
            d.SetCell(1, 3, "Tank2.Temperature");
            d.Press("btnOK");
        });
        form.Action("SelectRTCol")->trigger();
        // Nothing pending means the dialog really opened and used up its script. Without this, a
        // command that did nothing would only show up as an unchanged tag.
        EXPECT_EQ(TDialogDriver::Pending(), 0);
        EXPECT_EQ(form.KvChart1->SeriesAttribute[3].KvTagName, "Tank2.Temperature");
        const std::vector<std::string> &names = form.FLive->Names();
        EXPECT_NE(std::find(names.begin(), names.end(), "Tank2.Temperature"), names.end());
        // The replaced tag must disappear from the registered names, not stay on beside the new
        // one.
        EXPECT_EQ(std::find(names.begin(), names.end(), "Boiler.Pressure"), names.end());
    }
    unsetenv("ODBCINI");
    unsetenv("KORVANE_TAGFILE");
}

// A document whose data source does not open: the plot says so, and the legend lists the
// document's one pen, not the sixteen a chart without a source offers.
TEST(Sdimain, ASourceThatDoesNotOpenIsSaidInThePlotAndInventsNoPens) {
    TTempFolder temp;
    // An empty file defines no data source, so the name in the document below cannot be found in
    // it.
    temp.Write("odbc.ini", "");
    setenv("ODBCINI", temp.File("odbc.ini").c_str(), 1);
    // connected is TRUE, so opening the document tries the source at once. The single Line block
    // describes pen 1 and is the only pen in the document.
    temp.Write("unknown.kdt", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<KorvaneTrendDef>\r\n"
                              "<ODBCDSN>KvNoSuchSource</ODBCDSN>\r\n<connected>TRUE</connected>\r\n<Line>1\r\n"
                              "<Caption>Level</Caption>\r\n<ColName>Level</ColName>\r\n<tabName>plant</tabName>\r\n"
                              "<XCol>ts</XCol>\r\n</Line>\r\n</KorvaneTrendDef>\r\n");
    {
        TSDIAppForm form({temp.File("unknown.kdt")});
        form.show();
        RunPosted();
        EXPECT_FALSE(form.FData->IsConnectDB());
        TKvChart &chart = *form.KvChart1;
        EXPECT_EQ(chart.FErrMsg, u"data source \"KvNoSuchSource\" cannot be opened");
        EXPECT_TRUE(chart.FbSourceFailed);
        // Pen numbers start at 1, and only the described pen may be visible although the source
        // failed.
        for (int n = 1; n <= KvPenCount; ++n)
            EXPECT_EQ(chart.SeriesAttribute[n].Visible, n == 1) << n;
        ASSERT_TRUE(chart.FGrid);
        EXPECT_EQ(chart.FGrid->RowCount(), 3); // the heading, Level and "全軸選択"
        EXPECT_EQ(chart.FGrid->Cells(2, 1), "Level");
        // A new document is a chart without a source again.
        form.Action("FileNew1")->trigger();
        RunPosted();
        EXPECT_TRUE(chart.FErrMsg.empty());
        // The last pen is visible again, so the restriction to the document's own pens went away
        // together with the error text.
        EXPECT_TRUE(chart.SeriesAttribute[16].Visible);
    }
    unsetenv("ODBCINI");
}

} // namespace

// A new document after one that reads a CSV folder: the folder is no longer read.
TEST(Sdimain, ANewDocumentEndsTheCsvFolderOfTheOneBefore) {
    TTempFolder temp;
    // The folder is the temporary one and holds no matching CSV file. The test looks only at
    // whether the folder connection is on, not at data.
    temp.Write("folder.kdt", "<?xml1 version=\"1.0\" encoding=\"UTF-8\"?>\r\n<KorvaneTrendDef>\r\n"
                             "<ConnectCSV>TRUE</ConnectCSV>\r\n<CSVFile>%Y%M%D%H.csv</CSVFile>\r\n<CSVDir>" +
                                 temp.Path() + "/</CSVDir>\r\n<CSVSpan>3600</CSVSpan>\r\n</KorvaneTrendDef>\r\n");
    TSDIAppForm form({temp.File("folder.kdt")});
    form.show();
    RunPosted();
    // Confirms that the document switched the folder on, so that the check after FileNew1 shows a
    // real change.
    EXPECT_TRUE(form.KvChart1->FbConnectCSV);
    form.Action("FileNew1")->trigger();
    RunPosted();
    EXPECT_FALSE(form.KvChart1->FbConnectCSV);
    EXPECT_TRUE(form.FFileName.empty());
}

TEST(Sdimain, ACsvFileWithDamagedRowsSaysSoOnTheStatusLineEachTimeItIsRead) {
    TTempFolder temp;
    temp.Write("plant.csv", "TIME,Flow\n2026/12/19 11:58:00,1\n2026/12/19 24:00:00,2\n2026/12/19 11:59:00,3\n");
    TSDIAppForm form({});
    RunPosted();
    // Two rounds show that the report is not limited to the first reading of a file.
    for (int k = 0; k < 2; ++k) {
        // Loads into the form's data object without going through a menu command, yet the message
        // still has to reach the form's status line.
        LoadCSV(*form.FData, temp.File("plant.csv"));
        EXPECT_EQ(form.statusBar()->currentMessage().toStdString(),
                  "CSV file \"" + temp.File("plant.csv") + "\" line 3: the time \"2026/12/19 24:00:00\" does not read")
            << "reading " << k + 1;
    }
}
