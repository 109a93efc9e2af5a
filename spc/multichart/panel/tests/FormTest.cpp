// The multi chart's form on a chart list: the bottom bar's window buttons, the auto update
// toggle, the readout balloon over a marker and the event popup, and the page rendered.
#include "EngineFixture.h"
#include "outside/sqliteserver/SqliteServer.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/Balloon.h"
#include "spc/multichart/panel/MCChart.h"
#include "spc/multichart/panel/MControlChart.h"

#include <QApplication>
#include <QAbstractButton>

#include "platform/ui/DialogDriver.h"
#include "spc/controlchart/dialogs/HistoOutData.h"

#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh panel with one CSV item loaded. Temp is declared before Panel, so the
// panel is destroyed first and its files outlast it.
class MultiChartForm : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TApplication::Ensure(); }
    void SetUp() override {
        ClearRecordedMessages();
        std::string csv;
        // One sample a minute from 10:00 to 10:29. The first value cycles through 10.0 to 11.8 in
        // steps of 0.3, the second through 10.4 down to 9.8. Sample 5 is 10:05 with 11.5 and 10.2.
        // The balloon and histogram checks depend on these times and values.
        for (int i = 0; i < 30; ++i)
            csv += "2031/01/05 10:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ":00," +
                   std::to_string(10 + (i % 7) * 0.3) + "," + std::to_string(10.4 - (i % 4) * 0.2) + "\n";
        Temp.Write("a.csv", csv);
        const std::string doc = WriteItemDoc(Temp, "a.xml", [&](TPFormat &pf) {
            CsvItem(pf, Temp.File("a.csv"), 2);
            pf.DateNames[1] = {"1h", 3600};
            pf.DateNames[2] = {"2h", 7200};
            pf.SetInt("RefreshInterval", 30);
            pf.SetBool("HistoDrow", true);
            pf.SetBool("HDataDrow", true);
            pf.SetText("Titol", "Line 3");
            pf.SetInt("BackColor", clWhite);
            pf.SetInt("FormColor", 0xC0C0C0);
            pf.SetInt("XLineColor", clBlue);
            pf.SetInt("XLineWidth", 1);
            pf.SetInt("XMarkSize", 2);
            pf.SetInt("XMarkColor", clBlue);
            pf.SetInt("RLineColor", clBlue);
            pf.SetInt("RLineWidth", 1);
            pf.SetInt("HistoGlaphColor", clRed);
            pf.SetInt("HistoBackColor", clWhite);
            pf.SetInt("HistoDrowP", 4);
            pf.SetBool("HistoAveLine", true);
            pf.SetInt("HistoAveLineColor", clBlue);
            pf.SetInt("HistoAveLineWidth", 2);
        });
        Panel = std::make_unique<TMCChart>();
        Panel->resize(1000, 720);
        Panel->show();
        Panel->LoadPFile(WriteChartList(Temp, "list.kmc", {{doc, "A"}}));
        // Lets pending events run before a test reads the form.
        QApplication::processEvents();
    }
    // Finds a button by its object name anywhere below the form, and gives null when there is
    // none.
    QAbstractButton *Button(const char *name) {
        return Panel->Form().findChild<QAbstractButton *>(name);
    }
    TTempFolder Temp;
    std::unique_ptr<TMCChart> Panel;
};

} // namespace

TEST_F(MultiChartForm, BarButtonsMoveTheWindowAndFollowThePresent) {
    TMChartEngine &c = Panel->Chart();
    ASSERT_EQ(c.FParams.Count(), 1);
    for (const char *name : {"Button10", "Button11", "Button12", "Button13", "Button7", "Button4", "Button16",
                             "Button19", "Button22", "Button23", "SpeedButton9", "SpeedButton8"})
        EXPECT_NE(Button(name), nullptr) << name;
    // The item has a refresh interval: the auto update is a toggle, down from the start.
    EXPECT_TRUE(c.FAutoUpdateToggle);
    EXPECT_TRUE(c.FAutoUpdateDown);
    EXPECT_TRUE(c.RefTimerRunning());
    EXPECT_TRUE(c.PurgeTimerRunning());
    // Switching the toggle off must also stop the refresh timer, not only change the flag.
    Button("SpeedButton9")->click();
    EXPECT_FALSE(c.FAutoUpdateDown);
    EXPECT_FALSE(c.RefTimerRunning());
    // Times count in days, so this puts the end of the window one day back.
    c.FMaxTime = Now() - 1;
    const TDateTime before = c.FMaxTime;
    Button("Button11")->click();
    // The button steps back 600 seconds, which is 600 / 86400 or about 0.0069 of a day. The
    // tolerance of 1e-7 day is about 9 ms.
    EXPECT_NEAR(c.FMaxTime, before - 600 / 86400.0, 1e-7);
    Button("Button4")->click();
    // The present is about before + 1, so passing before + 0.9 shows that the window jumped
    // forward and did not merely undo the ten-minute step.
    EXPECT_GT(c.FMaxTime, before + 0.9);
    // The corner button hides the bar and shows it again.
    Button("SpeedButton8")->click();
    // The engine's flag and the widget are checked separately, because the form has to carry the
    // engine's state over to the panel.
    EXPECT_TRUE(c.FButtonBarHidden);
    EXPECT_FALSE(Panel->Form().findChild<QWidget *>("Panel2")->isVisible());
    Button("SpeedButton8")->click();
    EXPECT_FALSE(c.FButtonBarHidden);
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(MultiChartForm, BalloonOverAMarkerAndThePageRendered) {
    TMChartEngine &c = Panel->Chart();
    // 10.5 / 24 is 0.4375 of a day, one minute after the last sample at 10:29.
    c.DateTimeSet(true, 47853 + 10.5 / 24); // 2031/01/05 10:30
    ASSERT_GT(c.FChartDataArray.Count(), 0);
    const TDataManager &list = c.FChartDataArray.Items(0);
    ASSERT_GT(list.Count(), 10);
    const TDataRec &r = list.Items(5);
    // The pointer is aimed with this sample's coordinates, so the test stops here if it has no
    // place on the page.
    ASSERT_GT(r.xx, 0);
    // One pixel right of the marker's position, so the hit need not be exact.
    c.PaintBox1MouseMove(false, r.xx + 1, r.xy);
    // The move went straight to the engine and not through the paint box, so the form is told to
    // copy the balloon before its control is compared.
    Panel->Form().ShowBalloon();
    ASSERT_TRUE(c.FBalloon.Visible);
    EXPECT_EQ(c.FBalloon.Text.front(), "2031/01/05 10:05:00");
    EXPECT_EQ(Panel->Form().BalloonControl1->Text, c.FBalloon.Text);
    RenderWidgetToPng(&Panel->Form(), Temp.File("form.png"));
    // A point near the page's corner, away from the marker, must take the balloon away.
    c.PaintBox1MouseMove(false, 2, 2);
    EXPECT_FALSE(c.FBalloon.Visible);
    // The histogram page.
    c.FButtonNo = KTypeHistogram;
    // The chart type is set first and the data loaded after it, so that the load fills the
    // histogram sections checked below.
    c.GraphNum(KTypeHistogram);
    c.LoadData();
    QApplication::processEvents();
    EXPECT_GT(c.FhSectionCount, 0);
    RenderWidgetToPng(&Panel->Form(), Temp.File("form-histogram.png"));
    // "一覧" lists the samples the upper bound left out.
    PParamRec &p = *c.FParams.Items(c.ShownItem());
    p.Histo.bOut = p.Histo.bHi = true;
    // The first values 11.2, 11.5 and 11.8 of the cycle lie above this bound. It takes effect with
    // the next LoadData, which must run before FOutCnt is read.
    p.Histo.oHi = 11;
    c.LoadData();
    QApplication::processEvents();
    ASSERT_GT(c.FOutCnt, 0);
    // Starts at -1, so the check below also fails if the dialog never opens.
    int rows = -1;
    // Registered before the click, because the modal dialog holds up the click until it is closed.
    TDialogDriver::Expect<THOutDataDlg>([&](THOutDataDlg &d) { rows = d.Grid(0)->rowCount(); });
    Button("Button1")->click();
    EXPECT_GT(rows, 0);
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

// The sample chart list: both items are in the item box beside the data list, and choosing the
// second one makes it the shown item with its own title, unit and lines.
TEST(MultiChartSample, BothItemsAreReachedThroughTheItemBox) {
    TApplication::Ensure();
    ClearRecordedMessages();
    TMCChart panel;
    panel.resize(1100, 800);
    panel.show();
    panel.LoadPFile(KV_SAMPLES_DIR "/multichart/PlantLines.kmc");
    QApplication::processEvents();
    EXPECT_TRUE(RecordedMessages().empty());
    TMChartEngine &c = panel.Chart();
    ASSERT_EQ(c.FParams.Count(), 2);
    auto *box = panel.Form().findChild<QWidget *>("ComboBox1");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(c.FComboItems, (std::vector<std::string>{"ボイラ圧力", "熱交換器出口"}));
    EXPECT_EQ(c.ComboText(), "ボイラ圧力");
    // Chosen through the engine, not the box, so this covers the engine's side of the selection.
    c.SelectParam(1);
    EXPECT_EQ(c.ComboText(), "熱交換器出口");
    const PParamRec &shown = *c.FParams.Items(1);
    EXPECT_EQ(shown.Titol, "熱交換器出口温度");
    EXPECT_EQ(shown.Uni, "℃");
    // The center line is a computed value, so this shows that the second item's own data was read
    // and not just its settings.
    EXPECT_GT(shown.CalcXCL, 40);
    EXPECT_TRUE(shown.XVStyle.bCL && shown.XVStyle.bUCL && shown.XVStyle.bLCL);
}

// An item over the remote SQLite server whose server has gone: the chart-type buttons and the
// item box say the server's error in a box, and the program goes on.
TEST(MultiChartRemote, AServerThatWentAwayIsSaidFromTheTypeButtonsAndTheItemBox) {
    TApplication::Ensure();
    TTempFolder temp;
    std::string out;
    // Needs the sqlite3 command line program. The table stays empty, as the test is only about the
    // connection.
    ASSERT_EQ(RunProgram({"sqlite3", temp.File("m.db"), "create table MN (PTIME real, A real, B real);"}, &out), 0)
        << out;
    auto server = std::make_unique<TSqliteServer>(temp.File("m.db"));
    // Port 0 lets the system pick a free port, so parallel runs do not collide. The item's data
    // source holds no port, so the engine gets the chosen one through FRemotePort before the list
    // is loaded.
    ASSERT_TRUE(server->Start("127.0.0.1", 0));
    const std::string doc = WriteItemDoc(temp, "r.xml", [](TPFormat &pf) {
        pf.SetBool("DBConnect", true);
        pf.SetText("DBDataSource", "*127.0.0.1");
        pf.SetText("DBSQL", "select PTIME, A, B from MN where PTIME >= :tfrom and PTIME <= :tto\r\n---\r\n");
    });
    TMCChart panel;
    panel.Chart().FRemotePort = server->Port();
    panel.LoadPFile(WriteChartList(temp, "list.kmc", {{doc, "R"}}));
    // The server goes only after the list has loaded, and the messages are cleared after that, so
    // what is recorded next comes from the clicks.
    server.reset();
    ClearRecordedMessages();
    for (const char *name : {"SpeedButton2", "SpeedButton3", "SpeedButton5"}) {
        SCOPED_TRACE(name);
        panel.Form().findChild<QAbstractButton *>(name)->click();
        // Must come before back(), which may not be called on an empty list.
        ASSERT_FALSE(RecordedMessages().empty());
        EXPECT_NE(RecordedMessages().back().Text.find("does not answer"), std::string::npos)
            << RecordedMessages().back().Text;
        // Cleared for each button, so one button's message cannot satisfy the check of the next.
        ClearRecordedMessages();
    }
    auto *items = panel.Form().findChild<TComboBox *>("ComboBox1");
    ASSERT_NE(items, nullptr);
    // The list has one item and so no other entry to pick; the handler is called directly in place
    // of a choice.
    items->OnChange();
    ASSERT_FALSE(RecordedMessages().empty());
    EXPECT_NE(RecordedMessages().back().Text.find("does not answer"), std::string::npos);
}
