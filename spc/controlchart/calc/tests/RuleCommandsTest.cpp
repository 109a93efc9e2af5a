// The chart commands of the rule scripts, called in an interpreter over known series: values and
// their number form, zone lines, window counts, runs, line changes and lot names, the cases the
// rules rely on, and bad calls that must be Tcl errors. Then the Western Electric rules as a
// script over a series whose rule codes are worked out by hand.
#include "ChartBuilder.h"

#include "platform/system/MessageBox.h"
#include "spc/controlchart/calc/RuleCommands.h"

#include <gtest/gtest.h>

namespace {

class RuleCommands : public ::testing::Test {
protected:
    RuleCommands() : Interp(Tcl_CreateInterp()) { RegisterRuleCommands(Interp, Chart); }
    ~RuleCommands() override { Tcl_DeleteInterp(Interp); }

    // The answer of a command, or "ERROR: " and the message.
    std::string Call(const std::string &command) {
        const int rc = Tcl_Eval(Interp, command.c_str());
        return (rc == TCL_OK ? "" : "ERROR: ") + std::string(Tcl_GetStringResult(Interp));
    }
    // Individuals with fixed lines: centre 0, limits +-3.
    void Series(const std::vector<double> &values) {
        Chart.FMaxRow = 1;
        Chart.FXVStyle.At = false;
        Chart.FXVStyle.vUCL = 3;
        Chart.FXVStyle.vLCL = -3;
        Chart.FXAvl = 0;
        AddIndividuals(Chart, values);
        Chart.SPCDataCalc();
    }

    TTestChart Chart;
    Tcl_Interp *Interp;
};

} // namespace

TEST_F(RuleCommands, ValuesAnswerInTheGeneralNumberForm) {
    Chart.FMaxRow = 3;
    AddGroup(Chart, {12, 13, 12.5}, EncodeDate(2026, 1, 2) + EncodeTime(12, 0, 0), "LOT-1");
    AddGroup(Chart, {1, 2}, 0, "LOT-2");
    Chart.SPCDataCalc();
    EXPECT_EQ(Call("KSXi 0"), "12.5");
    EXPECT_EQ(Call("KSNi 1"), "2");
    EXPECT_EQ(Call("KSXij 1 3"), "1E300");
    EXPECT_EQ(Call("KSXij 0 2"), "13");
    EXPECT_EQ(Call("KSTi 0"), "46024.5");
    EXPECT_EQ(Call("KSUi 1"), "1"); // the range of the R chart
    Chart.FVisibleGrap = KGrapS;
    EXPECT_EQ(Call("KSUi 0"), "0.5");
    EXPECT_EQ(Call("KSFindLotName 1 LOT-2"), "1");
    EXPECT_EQ(Call("KSFindLotName 1 lot-2"), "0");
    Chart.FChartData.Items(0).xkikaku[7] = 1e-7;
    EXPECT_EQ(Call("KSFL7 0"), "1E-7");
    Chart.FChartData.Items(1).skikaku[2] = -4.25;
    EXPECT_EQ(Call("KSUFL2 1"), "-4.25");
}

TEST_F(RuleCommands, ZoneLinesOfBothCharts) {
    Series({1, -1, 2, 0});
    EXPECT_EQ(Call("KSAV 0"), "0");
    EXPECT_EQ(Call("KSUAi 0"), "3");
    EXPECT_EQ(Call("KSUBi 0"), "2");
    EXPECT_EQ(Call("KSUCi 0"), "1");
    EXPECT_EQ(Call("KSUDi 0"), "4");
    EXPECT_EQ(Call("KSLAi 0"), "-3");
    EXPECT_EQ(Call("KSLBi 0"), "-2");
    EXPECT_EQ(Call("KSLCi 0"), "-1");
    EXPECT_EQ(Call("KSLDi 0"), "-4");
    // Second chart: moving ranges 2, 3, 2 of individuals, centre 7/3, upper 3.27 times that.
    const double c = Chart.FRAvl, u = Chart.FRUCL;
    EXPECT_DOUBLE_EQ(c, 7.0 / 3);
    EXPECT_DOUBLE_EQ(u, 3.27 * 7.0 / 3);
    EXPECT_NEAR(std::stod(Call("KSUAV 0")), c, 1e-12);
    EXPECT_NEAR(std::stod(Call("KSUUAi 0")), u, 1e-12);
    EXPECT_NEAR(std::stod(Call("KSUUBi 0")), c + 2 * (u - c) / 3, 1e-12);
    EXPECT_NEAR(std::stod(Call("KSUUDi 0")), c + 4 * (u - c) / 3, 1e-12);
    EXPECT_NEAR(std::stod(Call("KSULCi 0")), c + (0 - c) / 3, 1e-12);

    // With per-subgroup lines in force the subgroup's own lines count.
    Chart.f_PCL = true;
    Chart.FXVStyle.At = true;
    Chart.FChartData.Items(2).xcl = 1;
    Chart.FChartData.Items(2).xucl = 7;
    EXPECT_EQ(Call("KSUBi 2"), "5");
    EXPECT_EQ(Call("KSAV 2"), "1");
    Chart.FChartData.Items(2).rucl = 10;
    EXPECT_EQ(Call("KSUUAi 2"), "10");
    // The second chart's zones stay on the chart's centre line; its centre command takes the subgroup's.
    Chart.FChartData.Items(2).rcl = 4;
    EXPECT_EQ(Call("KSUAV 2"), "4");
    EXPECT_NEAR(std::stod(Call("KSUUBi 2")), c + 2 * (10 - c) / 3, 1e-12);
}

TEST_F(RuleCommands, WindowCountsLookAtCompleteVisibleWindowsHoldingTheSubgroup) {
    Series({12, 5, 11, 4, 3, 9, 20, 1});
    // Windows of three holding 5: [3..5], [4..6], [5..7]; below 10: 3, 2, 2.
    EXPECT_EQ(Call("KSBetweenOver 5 3 NAN 10"), "3");
    EXPECT_EQ(Call("KSBetweenOver 5 3 10 NAN"), "1");
    EXPECT_EQ(Call("KSBetweenOver 0 3 11.5 4.5"), "1");
    EXPECT_EQ(Call("KSBetweenOver 5 3 100 -100"), "-1"); // nothing counted
    EXPECT_EQ(Call("KSBetweenOver 5 3 x y"), "-1");      // texts that are no numbers are open
    EXPECT_EQ(Call("KSBetweenOver 0 9 NAN 10"), "-1");   // no complete window
    EXPECT_EQ(Call("KSBetweenOver 5 0 NAN 10"), "-1");
    EXPECT_EQ(Call("KSBetweenInside 1 3 12 4"), "2");
    EXPECT_EQ(Call("KSBetweenInside 1 3 11 5"), "-1"); // bounds are strict
    // A hidden subgroup spoils every window it lies in.
    Chart.FChartData.Items(4).Visible = false;
    EXPECT_EQ(Call("KSBetweenOver 5 3 NAN 10"), "2");
    EXPECT_EQ(Call("KSBetweenOver 4 3 NAN 10"), "-1");
    EXPECT_EQ(Call("KSBetweenOver 5 2 NAN 10"), "1");
    EXPECT_EQ(Call("KSBetweenOver 5 2 nan 10"), "1");
    EXPECT_EQ(Call("KSUBetweenOver 2 2 NAN 0"), "ERROR: 'NAN' is not a valid floating point value");
    EXPECT_EQ(Call("KSUBetweenOver 2 2 6.5 -1"), "1"); // moving ranges 7 and 6 around subgroup 2
}

TEST_F(RuleCommands, RunsThroughASubgroup) {
    struct {
        std::vector<double> values;
        const char *command;
        const char *answer;
    } cases[] = {
        {{2, 2, 2}, "KSDirction 1", "-1"},
        {{1, 2, 3}, "KSDirction 1", "3"},
        {{1, 2, 1}, "KSDirction 1", "2"},
        {{5, 1, 2, 3, 4, 0}, "KSDirction 2", "4"},
        {{1, 3, 2}, "KSRepetition 1", "3"},
        {{1, 3, 2, 4, 3, 3}, "KSRepetition 2", "5"},
        {{1, 2, 3}, "KSRepetition 1", "2"},
        {{3, 2, 1}, "KSContinuousUp 1", "0"},
        {{1, 3, 2}, "KSContinuousUp 1", "2"},
        {{1, 1, 2}, "KSContinuousUp 1", "3"},
        {{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, "KSContinuousDown 5", "12"},
        {{1, 2, 2, 3, 1}, "KSContinuousDown 4", "2"},
    };
    for (const auto &c : cases) {
        Chart.FChartData.Clear();
        Series(c.values);
        EXPECT_EQ(Call(c.command), c.answer) << c.command;
    }
    // Hidden subgroups are stepped over.
    Chart.FChartData.Clear();
    Series({1, 2, 9, 3, 4});
    Chart.FChartData.Items(2).Visible = false;
    EXPECT_EQ(Call("KSDirction 1"), "4");
    EXPECT_EQ(Call("KSContinuousUp 4"), "4");
    // The second-chart forms run on the moving ranges 0, 1, (7), 6, 1.
    EXPECT_EQ(Call("KSUContinuousUp 1"), "3");
    EXPECT_EQ(Call("KSUContinuousDown 4"), "2");
}

TEST_F(RuleCommands, LineChangesFollowTheShownPage) {
    Chart.FMaxRow = 1;
    AddIndividuals(Chart, {1, 2, 3, 4, 5});
    for (int i = 0; i < 5; ++i)
        Chart.FChartData.Items(i).xucl = i < 3 ? 10 : 11; // the X limit changes at 3
    Chart.FChartData.Items(1).rcl = 5;                    // an R line changes at 1 and 2
    Chart.FButtonNo = KButtonXbar;
    EXPECT_EQ(Call("KSCheckChangeLine 3 1"), "1");
    EXPECT_EQ(Call("KSCheckChangeLine 2 1"), "0"); // count 1: only 2 against 1
    EXPECT_EQ(Call("KSCheckChangeLine 2 2"), "1");
    EXPECT_EQ(Call("KSCheckChangeLine 1 2"), "0"); // 1 and 2 against the one before each
    EXPECT_EQ(Call("KSCheckChangeLine 4 2"), "1"); // 3 and 4
    EXPECT_EQ(Call("KSCheckChangeLine 0 2"), "0");
    EXPECT_EQ(Call("KSCheckChangeLine 3 0"), "0");
    Chart.FButtonNo = KButtonR;
    EXPECT_EQ(Call("KSCheckChangeLine 3 1"), "0");
    EXPECT_EQ(Call("KSCheckChangeLine 2 1"), "1");
    Chart.FButtonNo = KButtonHistogram;
    EXPECT_EQ(Call("KSCheckChangeLine 2 3"), "0");
    // A hidden subgroup does not count as a change.
    Chart.FButtonNo = KButtonXbarR;
    Chart.FChartData.Items(3).Visible = false;
    EXPECT_EQ(Call("KSCheckChangeLine 3 1"), "0");
}

TEST_F(RuleCommands, BadCallsAreTclErrors) {
    Series({1, 2, 3});
    EXPECT_EQ(Call("KSXi 3"), "ERROR: subgroup index 3 out of range 0..2");
    EXPECT_EQ(Call("KSXi -1"), "ERROR: subgroup index -1 out of range 0..2");
    EXPECT_EQ(Call("KSXi"), "ERROR: wrong # args: should be \"KSXi i\"");
    EXPECT_EQ(Call("KSXi 1 2"), "ERROR: wrong # args: should be \"KSXi i\"");
    EXPECT_EQ(Call("KSXi one"), "ERROR: expected integer but got \"one\"");
    EXPECT_EQ(Call("KSXij 0 101"), "ERROR: value index 101 out of range 1..100");
    EXPECT_EQ(Call("KSXij 0 0"), "ERROR: value index 0 out of range 1..100");
    EXPECT_EQ(Call("KSBetweenInside 0 3 a 1"), "ERROR: 'a' is not a valid floating point value");
    EXPECT_EQ(Call("KSCheckChangeLine 9 1"), "ERROR: subgroup index 9 out of range 0..2");
    EXPECT_EQ(Call("KSBetweenOver 1 2147483647 NAN 1"), "-1");
    EXPECT_EQ(Call("KSCheckChangeLine 1 2147483647"), "0");
    Chart.FChartData.Clear();
    EXPECT_EQ(Call("KSNi 0"), "ERROR: subgroup index 0 out of range 0..-1");
}

TEST_F(RuleCommands, DebugPrintShowsTheText) {
    ClearRecordedMessages();
    EXPECT_EQ(Call("KSDebugPrint {x = 5}"), "");
    const auto messages = RecordedMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "x = 5");
    EXPECT_EQ(messages[0].Caption, "");
}

namespace {

const char *KWesternElectric = R"(
array set Ena {1 1 2 1 4 1 5 1}
proc Func {i} {
    global Ena
    set x [KSXi $i]
    # 1: a point beyond a control limit
    if {$Ena(1) && ($x > [KSUAi $i] || $x < [KSLAi $i])} { return 1 }
    # 2: two of three beyond two sigma on the side of the point
    if {$Ena(2) && $x > [KSUBi $i] && [KSBetweenOver $i 3 [KSUBi $i] NAN] >= 2} { return 2 }
    if {$Ena(2) && $x < [KSLBi $i] && [KSBetweenOver $i 3 NAN [KSLBi $i]] >= 2} { return 2 }
    # 4: eight in a row on one side of the centre line
    if {$Ena(4) && $x > [KSAV $i] && [KSBetweenOver $i 8 [KSAV $i] NAN] >= 8} { return 4 }
    if {$Ena(4) && $x < [KSAV $i] && [KSBetweenOver $i 8 NAN [KSAV $i]] >= 8} { return 4 }
    # 5: six in a row steadily rising or falling
    if {$Ena(5) && [KSDirction $i] >= 6} { return 5 }
    return 0
}
proc Func2 {i} {
    if {[KSUi $i] > [KSUUAi $i]} { return 11 }
    return 0
}
)";

const std::vector<double> KSeries = {0.5, -0.5, 3.5, -0.2, -2.4, -2.1, -0.4, 0.3,  0.6, 0.2, 1.1,
                                     0.4, 0.9,  0.7, 1.5,  -1.0, -0.9, -0.5, -0.1, 0.4, 0.8};

} // namespace

TEST(WesternElectric, RulesGiveTheExpectedCodes) {
    TTestChart chart;
    chart.FMaxRow = 1;
    chart.FXVStyle.At = false;
    chart.FXVStyle.vUCL = 3;
    chart.FXVStyle.vLCL = -3;
    chart.FbAlarmVisible = true;
    chart.FTCLRule = KWesternElectric;
    AddIndividuals(chart, KSeries);
    ClearRecordedMessages();
    chart.SPCDataCalc();
    const std::vector<int> x = {0, 0, 1, 0, 2, 2, 0, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5};
    std::vector<int> gotX, gotR;
    for (int i = 0; i < chart.FChartData.Count(); ++i) {
        gotX.push_back(chart.FChartData.Items(i).Xrule);
        gotR.push_back(chart.FChartData.Items(i).Rrule);
        EXPECT_EQ(chart.FChartData.Items(i).Srule, 0);
    }
    EXPECT_EQ(gotX, x);
    // Moving ranges 4 and 3.7 lie above 3.27 times the mean moving range 1.085.
    std::vector<int> r(KSeries.size(), 0);
    r[2] = r[3] = 11;
    EXPECT_EQ(gotR, r);
    EXPECT_TRUE(RecordedMessages().empty());

    // A disabled rule gives way to the next one that holds.
    chart.FRule[4].Ena = "0";
    chart.SPCDataCalc();
    EXPECT_EQ(chart.FChartData.Items(7).Xrule, 0);
    EXPECT_EQ(chart.FChartData.Items(14).Xrule, 0);
    EXPECT_EQ(chart.FChartData.Items(2).Xrule, 1);
    EXPECT_EQ(chart.FChartData.Items(16).Xrule, 5);
    EXPECT_EQ(chart.FRuleEnable, "set Ena(4) 0");

    // The s chart takes the second results when it is shown.
    chart.FVisibleGrap = KGrapS;
    chart.SPCDataCalc();
    EXPECT_EQ(chart.FChartData.Items(2).Rrule, 0);
    EXPECT_EQ(chart.FChartData.Items(5).Srule, 0);
}
