// The chart's spine: subgroup texts into the row cache (merging by key, accessory texts,
// unreadable values), the window that the cache keeps, the switch between the R, Rs and S
// charts, and what an alarm sets off: the sound and the rows of the alarm log.
#include "ChartTestSupport.h"

#include "platform/system/MessageBox.h"
#include "shared/remote/sound/KWavePlayer.h"
#include "shared/remote/sql/SqlText.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using TGroups = std::vector<std::vector<double>>;

class ChartCore : public ::testing::Test {
protected:
    void SetUp() override {
        ClearRecordedMessages();
        Chart.Init();
    }
    void Add(TDateTime dt, const std::string &text) {
        int32_t r1 = -1, r2 = -1;
        Chart.AddData(dt, text, r1, r2);
        Rule1 = r1;
        Rule2 = r2;
    }
    // Every subgroup breaks X rule x and second-chart rule s.
    void Rules(int x, int s) {
        Chart.FbAlarmVisible = true;
        Chart.FTCLRule =
            "proc Func {i} {return " + std::to_string(x) + "}\nproc Func2 {i} {return " + std::to_string(s) + "}";
    }
    TTempFolder Temp;
    TControlChart Chart;
    int32_t Rule1 = 0, Rule2 = 0;
};

} // namespace

// A new chart's free lines are hidden, blue, dashed and one pixel wide.
TEST_F(ChartCore, FreeLinesStartBlueDashedAndThin) {
    for (const TGrapViewStyles *v : {&Chart.FXVStyle, &Chart.FRVStyle, &Chart.FSVStyle})
        for (int i = 1; i <= KFreeLineCount; ++i) {
            EXPECT_FALSE(v->KikakuArrayVisible[i]);
            EXPECT_EQ(v->KikakuArrayLStyle[i], clBlue) << i;
        }
    for (const auto *pens : {&Chart.FXKikakuPen, &Chart.FRKikakuPen, &Chart.FSKikakuPen})
        for (int i = 1; i <= KFreeLineCount; ++i) {
            EXPECT_EQ((*pens)[i].st, psDash) << i;
            EXPECT_EQ((*pens)[i].wi, 1) << i;
        }
}

TEST_F(ChartCore, ValuesAndAccessoryTextsOfOneText) {
    Chart.FaccCnt = 1;
    Add(At2031(10, 0), "10.2,10.4,10.1,A-7");
    ASSERT_EQ(Chart.FChartData.Count(), 1);
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{10.2, 10.4, 10.1}}));
    EXPECT_EQ(Chart.FChartData.Items(0).accDat[1], "A-7");
    EXPECT_EQ(Chart.FMaxRow, 3);
    EXPECT_DOUBLE_EQ(Chart.FChartData.Items(0).pTime, At2031(10, 0));
}

TEST_F(ChartCore, RowsWithOneKeyInARowMakeOneSubgroup) {
    Chart.FLotType = true;
    Add(At2031(10, 0), "L001,5,6");
    Add(At2031(10, 1), "L001,7");
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{5, 6, 7}}));
    EXPECT_EQ(Chart.FChartData.Items(0).mLot, "L001");
    Add(At2031(10, 2), "L002,1");
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{5, 6, 7}, {1}}));

    Chart.Init();
    Add(At2031(10, 0), "5,6");
    Add(At2031(10, 0), "7");
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{5, 6, 7}}));
}

TEST_F(ChartCore, UnreadableValuesAreNoSamples) {
    Add(At2031(10, 0), "1,abc,3");
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{1, 3}}));
    EXPECT_EQ(Chart.FChartData.Items(0).nCount, 2);
    EXPECT_DOUBLE_EQ(Chart.FChartData.Items(0).xave, 2);
    // A text without a single value adds nothing.
    Add(At2031(10, 5), "x,");
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{1, 3}}));
}

// The trace goes into SPC.LOG of the user's folder only when the file is there already.
TEST_F(ChartCore, TheTraceAppendsLinesToAnExistingLogOnly) {
    setenv("KORVANE_USER_APPDATA", Temp.Path().c_str(), 1);
    const std::string log = Temp.File("SPC.LOG");
    Chart.AppendLog("first");
    EXPECT_FALSE(std::filesystem::exists(log));
    Temp.Write("SPC.LOG", "kept\r\n");
    Chart.AppendLog("one");
    Chart.AppendLog("two");
    EXPECT_EQ(Temp.Read("SPC.LOG"), "kept\r\none\r\ntwo\r\n");
    unsetenv("KORVANE_USER_APPDATA");
}

TEST_F(ChartCore, TheCacheKeepsTheWindow) {
    // 30 minutes on a time axis: the subgroup of 09:00 has left it by 09:40.
    Add(At2031(9, 0), "1");
    Add(At2031(9, 20), "2");
    Add(At2031(9, 40), "3");
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{2}, {3}}));
    ASSERT_TRUE(Chart.FbDB);
    EXPECT_EQ(Chart.FbDB->Count(), 2);

    Chart.Init();
    Chart.FLotType = true;
    Chart.FLotCnt = 3;
    for (const char *text : {"A,1", "B,2", "C,3", "D,4", "E,5"})
        Add(At2031(9, 0), text);
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{3}, {4}, {5}}));

    // The lot choice puts a lot of the cache at either end, or goes back to the latest lots.
    Chart.ShowLotAt("D", 2);
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{3}, {4}}));
    Chart.ShowLotAt("D", 1);
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{4}, {5}}));
    Chart.ShowLotAt("A", 2); // no longer in the cache
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{4}, {5}}));
    Chart.ShowLotAt("", 0);
    EXPECT_EQ(PlottedValues(Chart), (TGroups{{3}, {4}, {5}}));
}

TEST_F(ChartCore, SubgroupSizeChoosesTheSecondChart) {
    struct {
        int grap, button;
        const char *text;
        int wantGrap, wantButton;
    } cases[] = {
        {KGrapR, KButtonXbarR, "1,2,3,4,5,6,7,8,9,10,11", KGrapS, KButtonXbarS},
        {KGrapR, KButtonR, "1,2,3,4,5,6,7,8,9,10,11", KGrapS, KButtonS},
        {KGrapS, KButtonXbarS, "4", KGrapR, KButtonXbarR},
        {KGrapS, KButtonS, "4", KGrapR, KButtonR},
        {KGrapHisto, KButtonHistogram, "1,2,3,4,5,6,7,8,9,10,11", KGrapHisto, KButtonHistogram},
        {KGrapHisto, KButtonHistogram, "4", KGrapHisto, KButtonHistogram},
        {KGrapR, KButtonXbarR, "1,2,3", KGrapR, KButtonXbarR},
        {KGrapR, KButtonXbarR, "1,2,3,4,5,6,7,8,9,10", KGrapR, KButtonXbarR}, // 10 stays R, 11 is S
        {KGrapS, KButtonXbarS, "4,5", KGrapS, KButtonXbarS},                  // 2 stays S, 1 is Rs
    };
    for (const auto &c : cases) {
        Chart.Init();
        Chart.FVisibleGrap = c.grap;
        Chart.FButtonNo = c.button;
        Add(At2031(10, 0), c.text);
        EXPECT_EQ(Chart.FVisibleGrap, c.wantGrap) << c.text;
        EXPECT_EQ(Chart.FButtonNo, c.wantButton) << c.text;
    }
}

TEST_F(ChartCore, RuleNumbersComeBackFromTheLastSubgroup) {
    Rules(3, 5);
    Add(At2031(10, 0), "1,2");
    EXPECT_EQ(Rule1, 3);
    EXPECT_EQ(Rule2, 5);
    Chart.FVisibleGrap = KGrapHisto;
    int32_t r1 = -1, r2 = -1;
    Chart.AddDataRuleCheck(At2031(10, 1), "1,2", r1, r2);
    EXPECT_EQ(r2, -1); // the histogram view leaves the second rule alone
}

// The histogram page counts its bars from two subgroups on; one alone gives the frame only.
TEST_F(ChartCore, TheHistogramPageNeedsTwoSubgroups) {
    Chart.FVisibleGrap = KGrapHisto;
    Add(At2031(10, 0), "1,2");
    Chart.FhSectionCount = 0;
    Chart.SPCsize();
    EXPECT_EQ(Chart.FhSectionCount, 0);
    Add(At2031(10, 1), "3,4");
    Chart.SPCsize();
    EXPECT_GT(Chart.FhSectionCount, 0);
}

TEST_F(ChartCore, ASoundWithADelaySoundsFromTheNextRepeatOnAndPlaysItsCount) {
    // 8 samples of 8-bit mono PCM at 8000 Hz.
    std::string wav = "RIFF";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav += static_cast<char>(v >> (8 * i) & 0xFF);
    };
    auto u16 = [&](uint16_t v) { wav += static_cast<char>(v & 0xFF), wav += static_cast<char>(v >> 8); };
    u32(36 + 8);
    wav += "WAVEfmt ";
    u32(16);
    u16(1), u16(1), u32(8000), u32(8000), u16(1), u16(8);
    wav += "data";
    u32(8);
    wav += "ABCDEFGH";
    Temp.Write("alarm.wav", wav);
    auto out = std::make_shared<TSilentWaveOut>();
    Chart.FSoundOut = out;
    Chart.mAlarmOutPut.sound[1] = {1, 2, 1, Temp.File("alarm.wav")};
    Rules(1, 0);
    Add(At2031(10, 0), "1,2");
    EXPECT_FALSE(Chart.FSound);
    Add(At2031(10, 1), "1,2");
    ASSERT_TRUE(Chart.FSound);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (out->Played().size() < 16 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(out->Played(), "ABCDEFGHABCDEFGH");
    // Switched off for the X chart: no new sound.
    Chart.FSound.reset();
    Chart.mAlarmOutPut.xSoundEnable = false;
    Add(At2031(10, 2), "1,2");
    EXPECT_FALSE(Chart.FSound);
    // A sound file that is not there plays nothing.
    Chart.mAlarmOutPut.xSoundEnable = true;
    Chart.mAlarmOutPut.sound[1].path = Temp.File("gone.wav");
    Add(At2031(10, 3), "1,2");
    EXPECT_FALSE(Chart.FSound);
}

TEST_F(ChartCore, AContinuingAlarmKeepsOneLogRowAndClosesItWhenItEnds) {
    TSqliteDataSource source(Temp);
    source.Shell(KAlarmTableDDL);
    Chart.mAlEvDB.DSN = source.Dsn();
    Chart.FScale.Titol = "Boiler";
    Rules(1, 0);
    for (int m = 0; m < 3; ++m)
        Add(At2031(10, m), "1,2");
    EXPECT_EQ(source.Shell("select count(*), min(e_type), c_type, ERROR_CODE from KP_Alarm_Log;"), "1|1|x|1\n");
    const double id = Chart.m_id1;
    EXPECT_GT(id, 0);
    Rules(0, 0);
    Add(At2031(10, 3), "1,2");
    EXPECT_EQ(source.Shell("select count(*), e_type, R_DATE is not null, ERROR_CMT from KP_Alarm_Log;"),
              "1|2|1|１点が領域Ａを超えている\n");
    EXPECT_EQ(Chart.m_id1, 0);
    // A second chart's rule opens its own row as 'r' (R chart shown).
    Rules(0, 4);
    Add(At2031(10, 4), "1,2");
    EXPECT_EQ(source.Shell("select c_type, ERROR_CODE, e_type from KP_Alarm_Log where ID <> " +
                           std::to_string(static_cast<long long>(id)) + ";"),
              "r|4|1\n");
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST(ChartLayout, FramesOfTheTwoChartsAndTheSmallHistogram) {
    TControlChart chart;
    chart.Init();
    chart.FScale.LotItemHeight = 20;
    TControlChart::TChartFrames f = chart.ChartFrames(800, 600);
    EXPECT_EQ(f.X.Top, 43);
    EXPECT_EQ(f.X.Bottom, 241); // 198 pixels high
    EXPECT_EQ(f.Second.Top, 324);
    EXPECT_EQ(f.Second.Bottom, 522);
    EXPECT_EQ(f.X.Left, 60);
    EXPECT_EQ(f.X.Right, 710);
    EXPECT_EQ(chart.ChartFrames(150, 600).X.Right, 70); // plot width 10
    EXPECT_EQ(chart.ChartFrames(151, 600).X.Right, 61); // plot width W - 150 from 151 on

    chart.FScale.Titol = "T";
    chart.FScale.bXValueVisible = 1;
    chart.FScale.XValueHeight = 10;
    f = chart.ChartFrames(800, 600);
    EXPECT_EQ(f.X.Top, 63);
    EXPECT_EQ(f.X.Bottom, 63 + (600 - 40 - 163 - 30 - 20) / 2);

    chart.FScale = {};
    chart.FScale.LotItemHeight = 20;
    chart.FHistob = true;
    f = chart.ChartFrames(800, 600);
    EXPECT_EQ(f.X.Right, 710 - 227);
    EXPECT_EQ(f.Histogram.Left, 710 - 227 + 90);
    EXPECT_EQ(f.Histogram.Right - f.Histogram.Left, static_cast<int>(0.35 * 650 * 150 / 200));
    EXPECT_EQ(f.Histogram.Top, f.X.Top);

    chart.FHistob = false;
    chart.FRSGrapDrow = false;
    f = chart.ChartFrames(800, 600);
    EXPECT_EQ(f.X.Top, 60);
    EXPECT_EQ(f.X.Bottom, 520);
    // The value row is under the X chart only: the second chart alone keeps H - 80.
    chart.FScale.bXValueVisible = 1;
    chart.FScale.XValueHeight = 10;
    EXPECT_EQ(chart.ChartFrames(800, 600).X.Bottom, 600 - 80 - 30);
    chart.FXGrapDrow = false;
    chart.FRSGrapDrow = true;
    f = chart.ChartFrames(800, 600);
    EXPECT_EQ(f.Second.Top, 60);
    EXPECT_EQ(f.Second.Bottom, 520);
    chart.FXGrapDrow = true;
    chart.FScale.bXValueVisible = 0;

    chart.FRSGrapDrow = true;
    chart.FScale.bGraphFrameSize = false;
    chart.FScale.GraphFrameTop = 30;
    chart.FScale.GraphFrameBottom = 10;
    chart.FScale.GraphFrameLeft = 70;
    chart.FScale.GraphFrameRight = 40;
    f = chart.ChartFrames(800, 600);
    EXPECT_EQ(f.X, (TRect{70, 42, 760, 300 - 30 - 10 - 12 - 20}));
    EXPECT_EQ(f.Second, (TRect{70, 228 + 20 + 75, 760, 600 - 10 - 20 + 3}));
    chart.FHistob = true;
    f = chart.ChartFrames(800, 600);
    EXPECT_EQ(f.X.Right, 760 - 227);
    EXPECT_EQ(f.Histogram, (TRect{760 - 227 + 40, f.X.Top, 800 - 90, f.X.Bottom}));
}

TEST_F(ChartCore, ThePurgeKeepsTheRetentionDaysOfEachLog) {
    TSqliteDataSource source(Temp);
    source.Shell(std::string(KAlarmTableDDL) + "create table KP_Event_Log (ID integer, ETIME timestamp);");
    const std::string old = FormatIsoDateTime(Now() - 40) + ".000", recent = FormatIsoDateTime(Now() - 5) + ".000";
    source.Shell("insert into KP_Alarm_Log (ID, E_DATE) values (1, '" + old + "'), (2, '" + recent + "');" +
                 "insert into KP_Event_Log values (1, '" + old + "'), (2, '" + recent + "');");
    Chart.mAlEvDB.DSN = source.Dsn();
    Chart.mAlEvDB.aTime = 30;
    Chart.DBSavePeriodTimerTimer();
    EXPECT_EQ(source.Shell("select ID from KP_Alarm_Log;"), "2\n");
    EXPECT_EQ(source.Shell("select ID from KP_Event_Log order by ID;"), "1\n2\n"); // no event retention
    Chart.mAlEvDB.eTime = 10;
    Chart.DBSavePeriodTimerTimer();
    EXPECT_EQ(source.Shell("select ID from KP_Event_Log;"), "2\n");
}
