// Live binding against the core API stand-in: the name table of tag and expression pens,
// initial values, deliveries from the library's thread, stale generations, and one appended
// point per sampling boundary.
#include "trend/control/data/KvLiveBinding.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvChartLog.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvChartPoints.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

// Fixture with one chart, its data and a binding that is made but not yet connected, so a test can
// change pens or the environment before it calls ConnectKorvane. Tests that need no core API set
// fRtData by hand and call AppendLivePoints, Tick or InsertDummy directly.
class LiveBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // T has 20 letters, so the places where texts are cut show: 16 characters end in p, 14 end
        // in n.
        Temp.Write("tags.csv", "name,type,value\nA,double,1.5\nB,double,2\nC,double,50\n"
                               "T,text,abcdefghijklmnopqrst\n");
        // The environment has to be in place before ConnectKorvane. A tag server address left in
        // it would matter as well, hence the unsetenv beside it.
        setenv("KORVANE_TAGFILE", Temp.File("tags.csv").c_str(), 1);
        unsetenv("KORVANE_TAGSERVER");
        chart.BuildControls();
        // Pens count from 1 to KvPenCount. fRtData, fbRtStr and fRtStr use the same pen numbers,
        // while frtVarN, frtVarS and KvTagPos go by position in the name table, which starts at 0.
        for (int n = 1; n <= KvPenCount; ++n) {
            chart.SeriesAttribute[n].KvTagName.clear();
            chart.SeriesAttribute[n].KvExp.clear();
        }
        // These pens give the table A, B, C, Nope, T at positions 0 to 4. A is named by pens 1 and
        // 2 but entered once, and C comes in through pen 2's control line alone.
        chart.SeriesAttribute[1].KvExp = "[A]+[B]";
        chart.SeriesAttribute[2].KvTagName = "A";
        chart.SeriesAttribute[2].FstrControlLine[0] = "[C]";
        chart.SeriesAttribute[3].KvTagName = "Nope";
        chart.SeriesAttribute[4].KvTagName = "T";
        chart.SeriesAttribute[5].FstrControlLine[0] = "[C]"; // no tag: a constant
    }
    // The binding goes first, while the chart and data it works on still exist and the environment
    // is still the one it connected with.
    void TearDown() override {
        live.reset();
        unsetenv("KORVANE_TAGFILE");
    }

    // The order of the members matters: data refers to chart and live refers to data, so each is
    // built after what it uses and destroyed before it.
    TTempFolder Temp;
    TKvChart chart;
    TKvChartData data{chart};
    std::unique_ptr<TKvLiveBinding> live = std::make_unique<TKvLiveBinding>(data);
};

} // namespace

TEST_F(LiveBindingTest, BindsReadsAndAppendsOncePerBoundary) {
    live->ConnectKorvane(true);
    // Without the core API the connection flag stays false and the test is skipped rather than
    // failed. GTEST_SKIP returns from the body, and TearDown still runs.
    if (!chart.FbConnectKv)
        GTEST_SKIP() << "core API stand-in not found";
    EXPECT_EQ(live->Names(), (std::vector<std::string>{"A", "B", "C", "Nope", "T"}));
    // An unknown name keeps its place in the table, so the positions of the names after it do not
    // depend on which tags exist.
    EXPECT_EQ(live->MissingTags(), std::vector<std::string>{"Nope"});
    EXPECT_EQ(chart.SeriesAttribute[2].KvTagPos, 0);
    // In KvExp2 the bracketed names are replaced by table positions: [B] becomes Tag( 1).
    EXPECT_NE(chart.SeriesAttribute[1].KvExp2.find("Tag( 1)"), std::string::npos);
    // Position -1 means that no tag feeds the line. Pen 5 has a control line but no tag, so its
    // [C] is not looked up and the line's value below is 0, where pen 2's same text gives 50.
    EXPECT_EQ(chart.SeriesAttribute[5].FControlLineTagPos[0], -1);
    EXPECT_GE(live->SyncID(), 0);
    {
        // Deliveries come on the library's thread, so live values are read under the chart's
        // mutex.
        std::lock_guard<std::recursive_mutex> lock(chart.FMutex);
        // Pen 1 is computed from both tags: 1.5 + 2 = 3.5.
        EXPECT_DOUBLE_EQ(live->fRtData[1], 3.5);
        EXPECT_DOUBLE_EQ(live->fRtData[2], 1.5);
        EXPECT_GE(live->fRtData[3], 1e300); // the missing tag never gets a value
        EXPECT_TRUE(live->fbRtStr[4]);
        // The initial read gives 16 characters; the subscription's first delivery, which may
        // come before or after it, 14.
        EXPECT_EQ(live->fRtStr[4].substr(0, 14), "abcdefghijklmn");
        EXPECT_EQ(chart.SeriesAttribute[2].FControlLine[0], 50);
        EXPECT_EQ(chart.SeriesAttribute[5].FControlLine[0], 0);
    }

    // A change written by another client arrives on the library's thread.
    chart.FXValueRange64 = 60000;
    // The window is 60 s long and ends now, so the points sampled during the wait belong to the
    // present.
    chart.FXValueMAX64D = DtToMs(Now());
    std::int32_t idA = -1;
    char name[256] = "A";
    // Writing goes by tag id, not by name, so the id of A is looked up first; the 8 in the write
    // is the size of the double.
    KorCoreApiD::KvGetTagIDS2(1, name, 256, 0, &idA, 4, 0, -1, -1);
    double ten = 10;
    ASSERT_EQ(KorCoreApiD::KvWrite(0, "", 0, 1, 8, &idA, &ten), 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(6);
    // Copies the pen's points under the lock, so the checks afterwards work on a list that no
    // longer changes. It reads DataXY alone, up to fUsedRec.
    auto penPoints = [&](int pen) {
        std::vector<TKDataXY> p;
        std::lock_guard<std::recursive_mutex> lock(chart.FMutex);
        const TKvDataSeries &d = *chart.SeriesAttribute[pen].Data;
        for (int i = 0; i < d.fUsedRec; ++i)
            p.push_back(d.DataXY[static_cast<size_t>(i)]);
        return p;
    };
    auto start = std::chrono::steady_clock::now();
    // Sampling needs the Qt event loop, so events are processed by hand between short sleeps. The
    // loop ends early once pen 2 has three points, the last one shows the new value and more than
    // 2 s have passed, which leaves time for several boundaries. After 6 s it ends anyway and the
    // checks below decide.
    while (std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        auto p = penPoints(2);
        if (p.size() >= 3 && p.back().y == 10 && std::chrono::steady_clock::now() - start > std::chrono::seconds(2))
            break;
    }
    auto p2 = penPoints(2);
    ASSERT_GE(p2.size(), 2u);
    for (size_t i = 0; i < p2.size(); ++i) {
        // Times are in milliseconds, and a sample carries the time of its whole second, not the
        // moment the tick ran.
        EXPECT_EQ(p2[i].x % 1000, 0);
        if (i) {
            EXPECT_GT(p2[i].x, p2[i - 1].x); // one point per boundary
        }
    }
    EXPECT_EQ(p2.back().y, 10);
    // The change of A reaches the computed pen too: 10 + 2 = 12.
    EXPECT_EQ(penPoints(1).back().y, 12);
    EXPECT_TRUE(penPoints(3).empty());
    // A text pen appends the index of its text; the subscription's first delivery carries the
    // text cut to 14 characters.
    ASSERT_FALSE(penPoints(4).empty());
    // The y of a text pen's point is a position in fStrList, where the text itself is kept.
    EXPECT_EQ(chart.fStrList.at(static_cast<size_t>(penPoints(4).back().y)), "abcdefghijklmn");

    // A delivery of a replaced binding changes nothing; a 20-character text keeps 14.
    unsigned char item[20];
    std::uint32_t index = 0;
    double v = 99;
    std::memcpy(item, &index, 4);
    std::memcpy(item + 4, &v, 8);
    // The generation tells which binding a delivery belongs to. One less than the present number
    // is a late delivery of the binding before, so the 99 for A must not replace the 10.
    TKvLiveBinding::OnCoreValues(live.get(), live->Generation() - 1, 1, item);
    EXPECT_EQ(chart.frtVarN[0], 10);
    // The ChangeEntryText bit in the index marks the payload as text; 4 is the position of T.
    index = 4 | KorCoreApiD::ChangeEntryText;
    std::memcpy(item, &index, 4);
    // The payload is filled to its last byte, with no terminating zero. Of A to P the first 14 are
    // kept, up to N.
    std::memcpy(item + 4, "ABCDEFGHIJKLMNOP", 16);
    TKvLiveBinding::OnCoreValues(live.get(), live->Generation(), 1, item);
    {
        std::lock_guard<std::recursive_mutex> lock(chart.FMutex);
        EXPECT_EQ(live->fRtStr[4], "ABCDEFGHIJKLMN");
    }
    // The last name of the table takes its text; an index past the table is passed over.
    for (std::uint32_t i : {191u, 192u, 0x7FFFFFFFu}) {
        index = i | KorCoreApiD::ChangeEntryText;
        std::memcpy(item, &index, 4);
        TKvLiveBinding::OnCoreValues(live.get(), live->Generation(), 1, item);
    }
    {
        std::lock_guard<std::recursive_mutex> lock(chart.FMutex);
        EXPECT_TRUE(live->fbrtVarS[191]);
        EXPECT_EQ(live->frtVarS[191], "ABCDEFGHIJKLMN");
        // Entry 0 belongs to A, a number. It must stay without text, which shows that an index
        // past the table is not turned into a valid one.
        EXPECT_EQ(live->frtVarS[0].size(), 0u);
        EXPECT_FALSE(live->fbrtVarS[0]);
    }

    // Disconnecting also takes the pens back to no value, so an old reading is not sampled on as
    // if it were live.
    live->ConnectKorvane(false);
    EXPECT_FALSE(chart.FbConnectKv);
    EXPECT_GE(live->fRtData[2], 1e300);
}

// Runs without a connection: the values are put straight into fRtData. From 1e300 upwards a number
// counts as no value, and the largest double below it is still a value.
TEST_F(LiveBindingTest, SampleEvery500msAndNoValueIsNotAppended) {
    chart.fb500msec = true;
    chart.FXValueRange64 = 60000;
    chart.FXValueMAX64D = DtToMs(Now());
    live->fRtData[1] = 5;
    live->fRtData[2] = 1.2e300;
    live->fRtData[3] = 1e300;                      // no value either
    live->fRtData[6] = std::nextafter(1e300, 0.0); // still a value
    live->AppendLivePoints();
    live->AppendLivePoints(); // same half second (almost always): nothing more
    // Normally one point. If a half-second boundary passes between the two calls there are two, so
    // both counts are accepted, and pen 6 must have the same count as pen 1.
    int n1 = chart.SeriesAttribute[1].Data->fUsedRec;
    EXPECT_GE(n1, 1);
    EXPECT_LE(n1, 2);
    EXPECT_EQ(chart.SeriesAttribute[1].Data->DataXY[0].x % 500, 0);
    EXPECT_EQ(chart.SeriesAttribute[2].Data->fUsedRec, 0);
    EXPECT_EQ(chart.SeriesAttribute[3].Data->fUsedRec, 0);
    EXPECT_EQ(chart.SeriesAttribute[6].Data->fUsedRec, n1);
    chart.fb500msec = false;
    // With fb500msec off the period comes from FDInterval in seconds. fLastAdd goes back to 0 so
    // that an already sampled boundary cannot be the reason that nothing is added.
    chart.FDInterval = 0; // no division by zero: the tick fails and nothing is appended
    live->fLastAdd = 0;
    EXPECT_THROW(live->AppendLivePoints(), std::domain_error);
    EXPECT_EQ(chart.SeriesAttribute[1].Data->fUsedRec, n1);
}

TEST_F(LiveBindingTest, TheNameTableHoldsAHundredAndNinetyTwoNames) {
    // Pen 1 names 193: the last one finds no room, nor does pen 3's; pen 2's A is already there.
    std::string exp = "[A]";
    // A takes position 0 and N1 to N191 take 1 to 191, which fills the table; N192 is the 193rd
    // name and becomes Tag( -1) in the expression. Names already entered are still found in a full
    // table, as pen 2's A is.
    for (int k = 1; k < 193; ++k)
        exp += "+[N" + std::to_string(k) + "]";
    chart.SeriesAttribute[1].KvExp = exp;
    live->BuildTagList();
    EXPECT_EQ(chart.fnTag, 192);
    EXPECT_EQ(chart.SeriesAttribute[2].KvTagPos, 0);
    EXPECT_EQ(chart.SeriesAttribute[3].KvTagPos, -1);
    EXPECT_NE(chart.SeriesAttribute[1].KvExp2.find("Tag( 191)"), std::string::npos);
    EXPECT_NE(chart.SeriesAttribute[1].KvExp2.find("Tag( -1)"), std::string::npos);
}

// Being connected and having a subscription are separate states: with no known tag SyncID stays
// -1, but the connection is kept because the picker needs it.
TEST_F(LiveBindingTest, AChartWithoutKnownTagsStaysConnectedForThePicker) {
    for (int n = 1; n <= KvPenCount; ++n) {
        chart.SeriesAttribute[n].KvTagName.clear();
        chart.SeriesAttribute[n].KvExp.clear();
        chart.SeriesAttribute[n].FstrControlLine.fill("");
    }
    chart.SeriesAttribute[1].KvTagName = "Nope";
    live->ConnectKorvane(true);
    if (!chart.FbConnectKv)
        GTEST_SKIP() << "core API stand-in not found";
    EXPECT_TRUE(live->IsConnectKorvane());
    EXPECT_EQ(live->SyncID(), -1);
    EXPECT_EQ(live->MissingTags(), std::vector<std::string>{"Nope"});

    // The picker fills the chart and the binding follows.
    setenv("KORVANE_TAGSEL_ANSWER", "A", 1);
    live->SelectRTCol();
    unsetenv("KORVANE_TAGSEL_ANSWER");
    EXPECT_EQ(chart.SeriesAttribute[1].KvTagName, "A");
    EXPECT_TRUE(live->MissingTags().empty());
    EXPECT_GE(live->SyncID(), 0);
}

TEST_F(LiveBindingTest, TagPickerRebindsThePensAndAnswersFalse) {
    chart.SeriesAttribute[2].KvTagName = "A";
    EXPECT_FALSE(live->SelectRTCol()); // not connected: nothing happens
    EXPECT_EQ(chart.SeriesAttribute[2].KvTagName, "A");

    live->ConnectKorvane(true);
    if (!chart.FbConnectKv)
        GTEST_SKIP() << "core API stand-in not found";
    chart.FDInterval = 5;
    int before = live->Generation();
    // One name per pen, separated by bars and given out from pen 1 on. The variable is removed
    // before the checks so that it does not reach later tests.
    setenv("KORVANE_TAGSEL_ANSWER", "B|C|A", 1);
    bool answer = live->SelectRTCol();
    unsetenv("KORVANE_TAGSEL_ANSWER");
    // SelectRTCol answers false even when it has rebound the pens, so a caller cannot tell from
    // the answer whether anything changed; the higher generation shows it.
    EXPECT_FALSE(answer);
    // The picker also sets the sampling period back to 1 s, here from 5.
    EXPECT_EQ(chart.FDInterval, 1);
    EXPECT_GT(live->Generation(), before);
    EXPECT_EQ(chart.SeriesAttribute[1].KvTagName, "B");
    EXPECT_EQ(chart.SeriesAttribute[2].KvTagName, "C");
    EXPECT_EQ(chart.SeriesAttribute[3].KvTagName, "A");
    for (int n = 4; n <= KvPenCount; ++n)
        EXPECT_EQ(chart.SeriesAttribute[n].KvTagName, "") << n; // missing lines give empty names
    // Pen 1 keeps its expression; the others follow their new tags.
    EXPECT_EQ(live->Names(), (std::vector<std::string>{"A", "B", "C"}));
    // Pen 1's expression still enters A and B first, so C comes to position 2 although pen 2 now
    // names it.
    EXPECT_EQ(chart.SeriesAttribute[2].KvTagPos, 2);
    EXPECT_EQ(chart.SeriesAttribute[3].KvTagPos, 0);
    EXPECT_EQ(chart.SeriesAttribute[4].KvTagPos, -1);
    std::lock_guard<std::recursive_mutex> lock(chart.FMutex);
    EXPECT_DOUBLE_EQ(live->fRtData[2], 50);
    EXPECT_DOUBLE_EQ(live->fRtData[3], 1.5);
}

// The pen dialogs rebind through the chart's hook, which the binding itself plugs in, so that
// every host (the trend control as well as the monitor) follows pens given new tags.
TEST_F(LiveBindingTest, PensGivenNewTagsAreBoundAgainThroughTheChartsHook) {
    // The hook is there as soon as the binding is constructed, before any connection.
    ASSERT_TRUE(chart.FHooks.RebindLive);
    chart.FHooks.RebindLive(chart); // not connected: nothing to bind
    EXPECT_TRUE(live->Names().empty());
    live->ConnectKorvane(true);
    if (!chart.FbConnectKv)
        GTEST_SKIP() << "core API stand-in not found";
    chart.SeriesAttribute[2].KvTagName = "C";
    chart.SeriesAttribute[3].KvTagName = "B";
    const int before = live->Generation();
    chart.FHooks.RebindLive(chart);
    EXPECT_GT(live->Generation(), before);
    // Nope has left the table because pen 3, the one pen that named it, now has B. The table is
    // built anew, not added to.
    EXPECT_EQ(live->Names(), (std::vector<std::string>{"A", "B", "C", "T"}));
    EXPECT_TRUE(live->MissingTags().empty());
    EXPECT_EQ(chart.SeriesAttribute[2].KvTagPos, 2);
    EXPECT_EQ(chart.SeriesAttribute[3].KvTagPos, 1);
    {
        std::lock_guard<std::recursive_mutex> lock(chart.FMutex);
        EXPECT_DOUBLE_EQ(live->fRtData[2], 50);
        EXPECT_DOUBLE_EQ(live->fRtData[3], 2);
    }
    // The binding takes its hook out of the chart when it is destroyed. The chart lives longer,
    // and a hook left behind would call into a deleted object.
    live.reset();
    EXPECT_FALSE(chart.FHooks.RebindLive);
}

TEST_F(LiveBindingTest, DummyDataEndsAtTheWindowEndWithItsSpike) {
    // The dummy data is 50,000 points one second apart, so a window of 100,000 s holds all of it.
    chart.FXValueRange64 = 100000LL * 1000; // nothing drops out of the window
    live->fRtData[1] = 5;
    live->fbRtStr[2] = true;
    live->fRtStr[2] = "RUN";
    live->fRtData[3] = KvLiveNoValue;
    live->InsertDummy();
    const TKvDataSeries &d1 = *chart.SeriesAttribute[1].Data;
    ASSERT_GT(d1.fUsedRec, 0);
    std::int64_t last = d1.DataXY[static_cast<size_t>(d1.fUsedRec - 1)].x;
    EXPECT_EQ(last, chart.FXValueMAX64D);
    EXPECT_EQ(live->fLastAdd, last);
    // From the first point to the last there are 49,999 steps of 1,000 ms.
    std::int64_t first = last - 49999LL * 1000;
    EXPECT_EQ(first % 1000, 0);
    bool spike = false;
    for (int i = 0; i < d1.fUsedRec; ++i) {
        const TKDataXY &p = d1.DataXY[static_cast<size_t>(i)];
        EXPECT_GE(p.x, first);
        if (p.y == 300) {
            // The 1500th point lies 100 seconds before the window end it moved to.
            EXPECT_EQ(p.x, first + 1499 * 1000 - 100000);
            spike = true;
        } else {
            // Around the pen's value of 5 the dummy data swings by a sine of amplitude 10, so
            // apart from the spike the points lie between -5 and 15; the rest is tolerance.
            EXPECT_NEAR(p.y, 5, 10.0001);
        }
    }
    EXPECT_TRUE(spike);
    // The sine advances 0.0001 radians per point, which is 5 radians at point 50,000: 5 + 10 *
    // sin(5) is about -4.59.
    EXPECT_NEAR(d1.DataXY[static_cast<size_t>(d1.fUsedRec - 1)].y, 5 + 10 * std::sin(50000 * 0.0001), 1e-9);
    const TKvSeriresAttibutes &text = chart.SeriesAttribute[2];
    ASSERT_GT(text.Data->fUsedRec, 0);
    EXPECT_EQ(chart.fStrList.at(static_cast<size_t>(text.Data->DataXY[0].y)), "RUN");
    // A text pen has no scale of its own, so both limits are set to 0.
    EXPECT_EQ(text.MinValueC, 0);
    EXPECT_EQ(text.MaxValueC, 0);
    const TKvDataSeries &d3 = *chart.SeriesAttribute[3].Data;
    for (int i = 0; i < d3.fUsedRec; ++i)
        EXPECT_GE(d3.DataXY[static_cast<size_t>(i)].y, KvGapLimit); // a no-value stays one

    // A first time stamp that was already sampled: nothing at all.
    chart.FDInterval = 3600;
    std::int64_t now = DtToMsExact(Now());
    // The last full hour in milliseconds, which is the first stamp a period of 3,600 s would give:
    // at 14:25:10 it is 14:00:00. With fLastAdd already there, InsertDummy adds nothing.
    live->fLastAdd = now - now % 3600000;
    ClearSeries(chart, 0);
    live->InsertDummy();
    EXPECT_EQ(chart.SeriesAttribute[1].Data->fUsedRec, 0);
}

TEST_F(LiveBindingTest, AFailedTickIsLoggedAndDoesNotEscapeTheTimer) {
    TTempFolder folder;
    // Sends the chart's log into a temporary folder. The assertion on KvChartLogFile confirms the
    // path before anything is logged.
    setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
    std::filesystem::create_directories(folder.File("korvane"));
    folder.Write("korvane/tovrani.log", "");
    ASSERT_EQ(KvChartLogFile(), folder.File("korvane/tovrani.log"));
    // The host's handler of the line cursor runs inside the tick.
    chart.FOnLineCursorChange = [](TKvChart *, double, TDateTime, TDateTime) {
        throw std::runtime_error("the host's handler failed");
    };
    chart.FDInterval = 1;
    live->fRtData[1] = 5;
    // A last sample at 0 makes a boundary due, so the tick really appends and reaches the handler
    // that throws.
    live->fLastAdd = 0;
    EXPECT_NO_THROW(live->Tick());
    EXPECT_NE(folder.Read("korvane/tovrani.log").find("ee: the host's handler failed"), std::string::npos)
        << folder.Read("korvane/tovrani.log");
    // The next boundary is tried again.
    live->fLastAdd = 0;
    EXPECT_NO_THROW(live->Tick());
    // Without the throwing handler the next failure can come from the period alone.
    chart.FOnLineCursorChange = nullptr;
    // A sampling period of 0 samples nothing, and says so.
    chart.FDInterval = 0;
    // The ticks before may have left points, so the count is compared with this one and not with
    // 0.
    const int before = chart.SeriesAttribute[1].Data->fUsedRec;
    EXPECT_NO_THROW(live->Tick());
    EXPECT_EQ(chart.SeriesAttribute[1].Data->fUsedRec, before);
    EXPECT_NE(folder.Read("korvane/tovrani.log").find("ee: sampling period (RTScantime) of 0 s"), std::string::npos)
        << folder.Read("korvane/tovrani.log");
    unsetenv("XDG_DATA_HOME");
}

// The limit counts characters, not bytes: pen 6's 12,000 bytes are 4,000 characters and stay
// whole. Pen 7 has 10,001 characters after its tag and keeps 9,999 blanks, losing the last blank
// and the x.
TEST_F(LiveBindingTest, AnExpressionKeeps9999CharactersAfterEachTag) {
    std::string tail;
    for (int i = 0; i < 4000; ++i)
        tail += "温"; // 4,000 characters, 12,000 bytes
    chart.SeriesAttribute[6].KvExp = "[A]" + tail;
    chart.SeriesAttribute[7].KvExp = "[B]" + std::string(10000, ' ') + "x";
    live->ConnectKorvane(true);
    if (!chart.FbConnectKv)
        GTEST_SKIP() << "core API stand-in not found";
    EXPECT_EQ(chart.SeriesAttribute[6].KvExp2, " Tag( 0)" + tail);
    EXPECT_EQ(chart.SeriesAttribute[7].KvExp2, " Tag( 1)" + std::string(9999, ' '));
}

// The script prints a tag file, a line of two dashes, then for each pen its expression, a tab and
// the expected value, or none where there is no value. Both sides compute from the same random
// tags, and the seed makes a failing round repeatable.
TEST_F(LiveBindingTest, ComputedPensGiveWhatPythonComputesOverRandomValues) {
    for (int seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::string out;
        ASSERT_EQ(
            RunProgram({"/usr/bin/python3", std::string(KV_TEST_DATA) + "/computed_pens.py", std::to_string(seed)},
                       &out),
            0)
            << out;
        const size_t cut = out.find("--\n");
        ASSERT_NE(cut, std::string::npos) << out;
        Temp.Write("tags.csv", out.substr(0, cut));
        std::istringstream lines(out.substr(cut + 3));
        std::vector<std::string> want;
        for (int n = 1; n <= KvPenCount; ++n) {
            std::string line;
            ASSERT_TRUE(std::getline(lines, line));
            const size_t tab = line.find('\t');
            // The tag name is cleared so that the pen's value comes from its expression alone.
            chart.SeriesAttribute[n].KvTagName.clear();
            chart.SeriesAttribute[n].KvExp = line.substr(0, tab);
            want.push_back(line.substr(tab + 1));
        }
        // Each round starts with a fresh binding, which reads the rewritten tag file when it
        // connects.
        live = std::make_unique<TKvLiveBinding>(data);
        live->ConnectKorvane(true);
        if (!chart.FbConnectKv)
            GTEST_SKIP() << "core API stand-in not found";
        std::lock_guard<std::recursive_mutex> lock(chart.FMutex);
        for (int n = 1; n <= KvPenCount; ++n) {
            SCOPED_TRACE(chart.SeriesAttribute[n].KvExp);
            const double got = live->fRtData[static_cast<size_t>(n)];
            if (want[static_cast<size_t>(n - 1)] == "none")
                EXPECT_GE(got, 1e300);
            else
                EXPECT_DOUBLE_EQ(got, std::stod(want[static_cast<size_t>(n - 1)]));
        }
        live->ConnectKorvane(false);
    }
}

TEST_F(LiveBindingTest, ARuntimeThatDoesNotAnswerIsSaid) {
    // A socket path where nothing listens. The tag file is still set, so the address of a server
    // goes before it.
    setenv("KORVANE_TAGSERVER", Temp.File("no-server.sock").c_str(), 1);
    std::vector<std::string> heard;
    data.OnNotice = [&](const std::string &note) { heard.push_back(note); };
    live->ConnectKorvane(true);
    unsetenv("KORVANE_TAGSERVER");
    // The other tests skip on FbConnectKv, but here false is the expected result, so the library
    // itself is asked whether it was loaded.
    if (!KorCoreApiD::KorCoreApiLoaded())
        GTEST_SKIP() << "core API stand-in not found";
    EXPECT_FALSE(chart.FbConnectKv);
    EXPECT_EQ(heard, std::vector<std::string>{"the runtime does not answer: no live values"});
    EXPECT_EQ(chart.FErrMsg, u"the runtime does not answer: no live values"); // over the plot too

    // A runtime that answers says nothing, and the plot's text goes.
    heard.clear();
    // The server address is gone from the environment by now, so this connection falls back to the
    // tag file and succeeds.
    live->ConnectKorvane(true);
    EXPECT_TRUE(chart.FbConnectKv);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(chart.FErrMsg.empty());
}
