// Live tags: the subgroup text a sampling step builds from the value slots, and a chart fed by
// the core API stand-in: values written by another client arrive on the library's thread and
// become subgroups on the form's, the trigger tag is reset, rule numbers reach the alarm tags
// and control lines follow their tags.
#include "ChartTestSupport.h"

#include "shared/services/coreapi/KorCoreApiD.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

namespace {

using TGroups = std::vector<std::vector<double>>;

int32_t TagId(const char *name) {
    char slot[256] = {};
    std::strncpy(slot, name, 255);
    int32_t id = -1;
    KorCoreApiD::KvGetTagIDS2(1, slot, 256, 0, &id, 4, 0, -1, -1);
    return id;
}

void Write(const char *name, double v) {
    int32_t id = TagId(name);
    ASSERT_EQ(KorCoreApiD::KvWrite(0, "", 1, 1, 8, &id, &v), 0) << name;
}

double Read(const char *name) {
    KorCoreApiD::TCoreTagValue record{};
    record.Id = TagId(name);
    EXPECT_EQ(KorCoreApiD::KvRead(0, "", 1, &record), 1) << name;
    double v = 0;
    std::memcpy(&v, record.Value, 8);
    return v;
}

// Runs the form's queue until done holds, at most limit.
bool WaitFor(const std::function<bool()> &done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

bool HasGroup(const TControlChart &chart, const std::vector<double> &values) {
    for (const auto &g : PlottedValues(chart))
        if (g == values)
            return true;
    return false;
}

} // namespace

TEST(LiveSampling, NumbersFirstThenTextsAndMissingValues) {
    TControlChart chart;
    chart.Init();
    chart.FbConnectKv = true;
    chart.FaccCnt = 1;
    chart.Ftagtyp = "1,1,2";
    chart.FRData[1] = 4.5;
    chart.FRData[2] = KMissingFill; // not delivered yet
    chart.FRData[3] = TControlChart::KTextSlot;
    chart.FTextData[3] = "LOT-7";
    chart.FOnTimer();
    ASSERT_EQ(chart.FChartData.Count(), 1);
    EXPECT_EQ(PlottedValues(chart), (TGroups{{4.5}}));
    EXPECT_EQ(chart.FChartData.Items(0).accDat[1], "LOT-7");

    // Read type 4 samples when the trigger changed since the last step.
    chart.FReadtype = 4;
    chart.Fsdtagidx = 1;
    chart.FOnTimer(); // the trigger's first value counts as a change
    EXPECT_EQ(chart.FChartData.Count(), 2);
    chart.FOnTimer();
    EXPECT_EQ(chart.FChartData.Count(), 2);
    chart.FRData[1] = 5.5;
    chart.FOnTimer();
    EXPECT_EQ(chart.FChartData.Count(), 3);

    // Read type 2 samples while the trigger is above 0; a trigger that has not delivered yet is not.
    chart.FReadtype = 2;
    chart.Fsdtagidx = 2;
    chart.FRData[2] = KMissingFill;
    chart.FOnTimer();
    EXPECT_EQ(chart.FChartData.Count(), 3);
    chart.FRData[2] = 0;
    chart.FOnTimer();
    EXPECT_EQ(chart.FChartData.Count(), 3);
    chart.FRData[2] = 0.5;
    chart.FOnTimer();
    EXPECT_EQ(chart.FChartData.Count(), 4);
}

TEST(LiveSampling, ControlValuesOfStatiType2FollowTheirTagsWhileThePointIs0) {
    TControlChart chart;
    chart.Init();
    chart.FKvStati.XParam.bKvStati = true;
    chart.FKvStati.XParam.StaiType = 2;
    chart.FRData[101] = 0;
    chart.FRData[102] = 20;
    chart.FRData[103] = 30;
    chart.FRData[104] = 10;
    chart.FOnTimer();
    EXPECT_FALSE(chart.FXVStyle.At);
    EXPECT_EQ(chart.FXVStyle.vCL, 20);
    EXPECT_EQ(chart.FXVStyle.vUCL, 30);
    EXPECT_EQ(chart.FXVStyle.vLCL, 10);
    chart.FRData[101] = 1;
    chart.FRData[102] = 21;
    chart.FOnTimer();
    EXPECT_EQ(chart.FXVStyle.vCL, 20);
}

// What the point tag must read for each kind of live control value, on both sides of each limit;
// kind 3 takes the values once and sets its point back to 0, kind 4 keeps the fixed values.
TEST(LiveSampling, ThePointTagSelectsByTheKindOfControlValue) {
    const struct {
        int Type;
        double Point;
        bool Applied;
    } cases[] = {
        {0, 9, true},  {1, 0, false}, {1, 1, true},  {1, 2, false}, {2, -1, false},
        {2, 0, true},  {2, 1, false}, {3, 0, false}, {3, 1, true},  {3, 2, false},
        {4, 0, false}, {4, 1, true},  {4, 4, true},  {4, 5, false}, {5, 1, false},
    };
    for (const auto &c : cases) {
        TControlChart chart;
        chart.Init();
        chart.FKvStati.XParam.bKvStati = true;
        chart.FKvStati.XParam.StaiType = c.Type;
        chart.FXVStyle.vCL = 5;
        chart.FRData[101] = c.Point;
        chart.FRData[102] = 20;
        chart.FRData[103] = 30;
        chart.FRData[104] = 10;
        chart.FOnTimer();
        EXPECT_EQ(!chart.FXVStyle.At, c.Applied) << c.Type << " " << c.Point;
        EXPECT_EQ(chart.FXVStyle.vCL, c.Applied && c.Type != 4 ? 20 : 5) << c.Type << " " << c.Point;
        EXPECT_EQ(chart.FRData[101], c.Type == 3 && c.Applied ? 0 : c.Point) << c.Type << " " << c.Point;
    }
}

class LiveTags : public ::testing::Test {
protected:
    void SetUp() override {
        Temp.Write("tags.csv", "name,type,value\nD1,double,1\nD2,double,2\nTRG,double,0\n"
                               "XA,double,-1\nP,double,0\nCL,double,50\nUCL,double,60\nLCL,double,40\n");
        setenv("KORVANE_TAGFILE", Temp.File("tags.csv").c_str(), 1);
        unsetenv("KORVANE_TAGSERVER");
        Chart.Init();
        Chart.FKvTags[1] = "D1";
        Chart.FKvTags[2] = "D2";
        Chart.FKvTags[3] = "TRG";
        Chart.FKvTags[4] = "Nope";
        Chart.Ftagtyp = "1,1,0,1";
        Chart.mAlarmOutPut.xAlarmTag = "XA";
        Chart.FbAlarmVisible = true;
        Chart.FTCLRule = "proc Func {i} {return 3}\nproc Func2 {i} {return 0}";
    }
    void TearDown() override {
        Chart.ConnectKorvane(false);
        unsetenv("KORVANE_TAGFILE");
    }
    TTempFolder Temp;
    TControlChart Chart;
};

TEST_F(LiveTags, ChangesBecomeSubgroupsAndRulesReachTheAlarmTag) {
    Chart.FReadtype = 1;
    ASSERT_TRUE(Chart.ConnectKorvane(true));
    EXPECT_TRUE(Chart.CheckKv());
    EXPECT_GE(Chart.FSyncID, 0);
    EXPECT_EQ(Chart.FKvTagIDs[4], -1);
    Write("D1", 7.25);
    // The unknown tag never delivers: its place is no sample.
    ASSERT_TRUE(WaitFor([&] { return HasGroup(Chart, {7.25, 2}); })) << PlottedValues(Chart).size();
    EXPECT_TRUE(WaitFor([&] { return Read("XA") == 3; }));
    Chart.ConnectKorvane(false);
    EXPECT_FALSE(Chart.CheckKv());
    EXPECT_EQ(Chart.FSyncID, -1);
}

// A container waits for the first subgroup of a live chart (a snapshot does): it is told once.
TEST_F(LiveTags, TheFirstSubgroupIsAnnouncedOnce) {
    int told = 0;
    Chart.OnFirstSample = [&told] { ++told; };
    Chart.FReadtype = 1;
    ASSERT_TRUE(Chart.ConnectKorvane(true));
    EXPECT_TRUE(Chart.WaitingForFirstSample());
    EXPECT_EQ(told, 0);
    Write("D1", 3.5);
    ASSERT_TRUE(WaitFor([&] { return HasGroup(Chart, {3.5, 2}); }));
    EXPECT_FALSE(Chart.WaitingForFirstSample());
    EXPECT_EQ(told, 1);
    Write("D1", 4.5);
    ASSERT_TRUE(WaitFor([&] { return HasGroup(Chart, {4.5, 2}); }));
    EXPECT_EQ(told, 1);
}

// A subscription that ends before its first subgroup lets the container go on.
TEST_F(LiveTags, AnEndedSubscriptionEndsTheWait) {
    int told = 0;
    Chart.OnFirstSample = [&told] { ++told; };
    Chart.FReadtype = 1;
    ASSERT_TRUE(Chart.ConnectKorvane(true));
    ASSERT_TRUE(Chart.WaitingForFirstSample());
    Chart.ConnectKorvane(false);
    EXPECT_FALSE(Chart.WaitingForFirstSample());
    EXPECT_EQ(told, 1);
}

TEST_F(LiveTags, ATriggerOfReadType3SamplesAndIsResetTo0) {
    Chart.FReadtype = 3;
    Chart.Fsdtagidx = 3;
    ASSERT_TRUE(Chart.ConnectKorvane(true));
    Write("D2", 4);
    WaitFor([] { return false; },
            std::chrono::milliseconds(300)); // let the deliveries of D2 pass: no trigger, no subgroup
    EXPECT_EQ(Chart.FChartData.Count(), 0);
    Write("TRG", 1);
    ASSERT_TRUE(WaitFor([&] { return Chart.FChartData.Count() == 1; }));
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{1, 4}}));
    EXPECT_TRUE(WaitFor([&] { return Read("TRG") == 0; }));
}

TEST(LiveSampling, APointTagNoNumberOfARuleSetsNoControlValues) {
    // Type 2 takes the control values while the point tag reads 0; NaN, infinities, a text slot
    // and values far past an int are no 0.
    const double odd[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, TControlChart::KTextSlot, 4.3e9, -4.3e9, 1e99};
    for (double point : odd) {
        TControlChart chart;
        chart.Init();
        chart.FKvStati.XParam.bKvStati = true;
        chart.FKvStati.XParam.StaiType = 2;
        const double cl = chart.FXVStyle.vCL;
        chart.FRData[101] = point;
        chart.FRData[102] = 20;
        chart.FRData[103] = 30;
        chart.FRData[104] = 10;
        chart.FOnTimer();
        EXPECT_EQ(chart.FXVStyle.vCL, cl) << point;
    }
    TControlChart chart;
    chart.Init();
    chart.FKvStati.XParam.bKvStati = true;
    chart.FKvStati.XParam.StaiType = 2;
    chart.FRData[101] = -0.5;
    chart.FRData[102] = 20;
    chart.FRData[103] = 30;
    chart.FRData[104] = 10;
    chart.FOnTimer();
    EXPECT_EQ(chart.FXVStyle.vCL, 20);
}
