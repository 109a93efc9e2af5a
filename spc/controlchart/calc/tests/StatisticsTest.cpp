// Subgroup statistics and control lines for each chart kind, checked against values worked
// out here from the subgroups (means, ranges, sample deviations and the textbook factors), and
// the edge cases of the recomputation: missing values, cut values, hidden subgroups, a zero
// mean range, individuals, variable subgroup sizes and subgroups above 25 values.
#include "ChartBuilder.h"

#include "platform/system/MessageBox.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

double Mean(const std::vector<double> &v) {
    // The 0.0 start makes the sum a double; an int 0 would cut off the fraction at each step. The
    // list must not be empty.
    return std::accumulate(v.begin(), v.end(), 0.0) / v.size();
}

double SampleSd(const std::vector<double> &v) {
    const double m = Mean(v);
    double q = 0;
    for (double x : v)
        q += (x - m) * (x - m);
    // Divides by n - 1, so the list needs at least two values: one value would give 0 / 0, a NaN.
    return std::sqrt(q / (v.size() - 1));
}

double Range(const std::vector<double> &v) {
    return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
}

// Subgroups of n values, deterministic and spread.
std::vector<std::vector<double>> Groups(int count, int n) {
    std::vector<std::vector<double>> groups;
    for (int g = 0; g < count; ++g) {
        std::vector<double> v;
        for (int k = 0; k < n; ++k)
            v.push_back(50 + ((g * 7 + k * 13) % 11) - 5 + 0.25 * g);
        groups.push_back(v);
    }
    return groups;
}

// One chart kind and the table factors that its limits must follow. The R factors stay 0 in the
// rows above ten values, where the test does not use them.
struct TKindCase {
    const char *Name;
    int MaxRow;
    int VisibleGrap;
    int Groups;
    double A3, B3, B4; // the s-chart factors of the subgroup size
    double A2, D3, D4; // the R-chart factors, when R limits are computed (MaxRow 2..10)
};

// GoogleTest finds this by the argument's namespace and prints the name in failure messages, where
// it would otherwise dump the bytes of the struct.
void PrintTo(const TKindCase &k, std::ostream *os) {
    *os << k.Name;
}

class SubgroupStatistics : public ::testing::TestWithParam<TKindCase> {};

} // namespace

TEST_P(SubgroupStatistics, MeansDeviationsAndLimitsFollowTheFactors) {
    const TKindCase &k = GetParam();
    TTestChart chart;
    chart.FMaxRow = k.MaxRow;
    chart.FVisibleGrap = k.VisibleGrap;
    const auto groups = Groups(k.Groups, k.MaxRow);
    for (const auto &g : groups)
        AddGroup(chart, g);
    chart.SPCDataCalc();

    std::vector<double> means, ranges, sds, all;
    for (const auto &g : groups) {
        means.push_back(Mean(g));
        ranges.push_back(Range(g));
        sds.push_back(SampleSd(g));
        all.insert(all.end(), g.begin(), g.end());
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        const TDataRec &r = chart.FChartData.Items(static_cast<int>(i));
        EXPECT_EQ(r.nCount, k.MaxRow);
        EXPECT_NEAR(r.xave, means[i], 1e-12);
        EXPECT_NEAR(r.rave, ranges[i], 1e-12);
        EXPECT_NEAR(r.save, sds[i], 1e-12);
        EXPECT_DOUBLE_EQ(r.xmax, *std::max_element(groups[i].begin(), groups[i].end()));
    }
    const double xbar = Mean(means), rbar = Mean(ranges);
    // Equal sizes: the mean of s/c4 times c4 is the mean s; from 26 values on s-bar is the
    // value-weighted mean times c4.
    const double sbar = k.MaxRow >= 26 ? Mean(sds) * (1 - 1.0 / (4 * k.MaxRow)) : Mean(sds);
    EXPECT_NEAR(chart.FXGrpAve, xbar, 1e-12);
    EXPECT_NEAR(chart.FXAvl, xbar, 1e-12);
    EXPECT_NEAR(chart.FRGrpAve, rbar, 1e-12);
    EXPECT_NEAR(chart.FSGrpAve, Mean(sds), 1e-12);
    EXPECT_DOUBLE_EQ(chart.FMaxXVal, *std::max_element(all.begin(), all.end()));
    EXPECT_DOUBLE_EQ(chart.FMinXVal, *std::min_element(all.begin(), all.end()));

    // The X limits follow the second chart: R-bar and A2 with the R chart, s-bar and A3 with s.
    const bool fromR = k.VisibleGrap == KGrapR && k.MaxRow <= 10;
    const double xHalf = fromR ? k.A2 * rbar : k.A3 * sbar;
    EXPECT_NEAR(chart.FXUCL, xbar + xHalf, 1e-9);
    EXPECT_NEAR(chart.FXLCL, xbar - xHalf, 1e-9);
    EXPECT_NEAR(chart.FSAvl, Mean(sds), 1e-12);
    EXPECT_NEAR(chart.FSUCL, k.B4 * sbar, 1e-9);
    EXPECT_NEAR(chart.FSLCL, k.B3 * sbar, 1e-9);
    const TDataRec &first = chart.FChartData.Items(0);
    EXPECT_NEAR(first.scl, sbar, 1e-9);
    EXPECT_NEAR(first.xucl, chart.FXUCL, 1e-12);
    // The R limits are checked up to ten values whichever second chart is shown, and so are the s
    // limits above: both sets are computed in one pass.
    if (k.MaxRow <= 10) {
        EXPECT_NEAR(chart.FRUCL, k.D4 * rbar, 1e-9);
        EXPECT_NEAR(chart.FRLCL, k.D3 * rbar, 1e-9);
        EXPECT_NEAR(first.rcl, rbar, 1e-9);
    } else {
        EXPECT_EQ(chart.FRUCL, 0); // no R limits above 10 values
    }
    // Equal sizes leave f_PCL false; the tests with unequal sizes below expect true. FXglaf tells
    // that a pass has gone through, and that pass asks for one size call.
    EXPECT_FALSE(chart.f_PCL);
    EXPECT_TRUE(chart.FXglaf);
    EXPECT_EQ(chart.FSizeCalls, 1);
    // The chart styles keep the lines in force.
    EXPECT_DOUBLE_EQ(chart.FXVStyle.vUCL, chart.FXUCL);
    EXPECT_DOUBLE_EQ(chart.FSVStyle.vCL, chart.FSAvl);
}

// The sizes stand on both sides of the two changes: 10 and 11 for the R limits, 25 and 26 for the
// way s-bar is weighted. The numbers in a row follow the struct: A3, B3, B4, then A2, D3, D4.
INSTANTIATE_TEST_SUITE_P(ChartKinds, SubgroupStatistics,
                         ::testing::Values(TKindCase{"XbarR_n5", 5, KGrapR, 6, 1.427, 0, 2.089, 0.577, 0, 2.114},
                                           TKindCase{"XbarS_n5", 5, KGrapS, 6, 1.427, 0, 2.089, 0.577, 0, 2.114},
                                           TKindCase{"XbarR_n8", 8, KGrapR, 4, 1.099, 0.185, 1.815, 0.373, 0.136,
                                                     1.864},
                                           TKindCase{"XbarR_n10", 10, KGrapR, 4, 0.975, 0.284, 1.716, 0.308, 0.223,
                                                     1.777},
                                           TKindCase{"XbarS_n11", 11, KGrapS, 4, 0.927, 0.321, 1.679, 0, 0, 0},
                                           TKindCase{"XbarS_n12", 12, KGrapS, 5, 0.886, 0.354, 1.646, 0, 0, 0},
                                           TKindCase{"XbarS_n25", 25, KGrapS, 3, 0.606, 0.576, 1.424, 0, 0, 0},
                                           TKindCase{"XbarS_n26", 26, KGrapS, 3, 0.594, 0.584, 1.416, 0, 0, 0},
                                           TKindCase{"XbarS_n30", 30, KGrapS, 3, 0.552, 0.613, 1.387, 0, 0, 0}),
                         [](const auto &info) { return std::string(info.param.Name); });

namespace {

// Lines worked out by hand from the subgroups with the factors of the tables.
struct THandCase {
    const char *Name;
    int MaxRow;
    int VisibleGrap;
    std::vector<std::vector<double>> Groups;
    double XCL, XUCL, XLCL;
    // A lower line of 0 is expected in the rows for two and three values and for individuals.
    double SecondCL, SecondUCL, SecondLCL; // R (or Rs) chart, or s chart when VisibleGrap is s
};

void PrintTo(const THandCase &k, std::ostream *os) {
    *os << k.Name;
}

class HandComputedLimits : public ::testing::TestWithParam<THandCase> {};

} // namespace

TEST_P(HandComputedLimits, EachChartKindUsesItsOwnFactors) {
    const THandCase &k = GetParam();
    TTestChart chart;
    chart.FMaxRow = k.MaxRow;
    chart.FVisibleGrap = k.VisibleGrap;
    for (const auto &g : k.Groups)
        AddGroup(chart, g);
    chart.SPCDataCalc();

    EXPECT_NEAR(chart.FXAvl, k.XCL, 1e-9);
    EXPECT_NEAR(chart.FXUCL, k.XUCL, 1e-9);
    EXPECT_NEAR(chart.FXLCL, k.XLCL, 1e-9);
    // Only the s chart reads the s lines. The histogram row takes the R branch, so it must give
    // the same lines as the X-bar/R row with the same subgroups.
    const bool s = k.VisibleGrap == KGrapS;
    EXPECT_NEAR(s ? chart.FSAvl : chart.FRAvl, k.SecondCL, 1e-9);
    EXPECT_NEAR(s ? chart.FSUCL : chart.FRUCL, k.SecondUCL, 1e-9);
    EXPECT_NEAR(s ? chart.FSLCL : chart.FRLCL, k.SecondLCL, 1e-9);
    // Every subgroup carries the same lines (equal sizes).
    const TDataRec &last = chart.FChartData.Items(chart.FChartData.Count() - 1);
    EXPECT_NEAR(last.xucl, k.XUCL, 1e-9);
    EXPECT_NEAR(last.xlcl, k.XLCL, 1e-9);
    EXPECT_NEAR(s ? last.scl : last.rcl, k.SecondCL, 1e-9);
}

// X-bar 3, R-bar 2 and s-bar 1 for the three subgroups of three; X-bar 11.5 and R-bar 2 for the
// pairs; individuals 1, 3, 2, 6 have the moving ranges 2, 1, 4 (mean 7/3).
INSTANTIATE_TEST_SUITE_P(
    ChartKinds, HandComputedLimits,
    ::testing::Values(
        THandCase{
            "XbarR_n3", 3, KGrapR, {{1, 2, 3}, {2, 4, 6}, {3, 3, 3}}, 3, 3 + 1.023 * 2, 3 - 1.023 * 2, 2, 2.574 * 2, 0},
        THandCase{"XbarS_n3", 3, KGrapS, {{1, 2, 3}, {2, 4, 6}, {3, 3, 3}}, 3, 3 + 1.954, 3 - 1.954, 1, 2.568, 0},
        THandCase{"Histogram_n3", 3, KGrapHisto, {{1, 2, 3}, {2, 4, 6}, {3, 3, 3}}, 3, 5.046, 0.954, 2, 5.148, 0},
        THandCase{"XbarR_n2",
                  2,
                  KGrapR,
                  {{10, 12}, {11, 15}, {9, 9}, {12, 14}},
                  11.5,
                  11.5 + 1.88 * 2,
                  11.5 - 1.88 * 2,
                  2,
                  3.267 * 2,
                  0},
        THandCase{
            "XRs", 1, KGrapR, {{1}, {3}, {2}, {6}}, 3, 3 + 2.66 * 7 / 3, 3 - 2.66 * 7 / 3, 7.0 / 3, 3.27 * 7 / 3, 0}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(IndividualsChart, MovingRangesAndLimitsFromTheMeanMovingRange) {
    TTestChart chart;
    chart.FMaxRow = 1;
    AddIndividuals(chart, {10, 12, 11, 15, 13});
    chart.SPCDataCalc();
    // Each range is the distance to the value before: 10 to 12 is 2, 12 to 11 is 1. The first has
    // no predecessor and shows 0.
    const double mr[] = {0, 2, 1, 4, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(chart.FChartData.Items(i).rave, mr[i]) << i;
    // The leading 0 does not count in the mean: 9 / 4 = 2.25, not 9 / 5. With the mean 12.2 the X
    // limits become 12.2 +- 5.985, that is 18.185 and 6.215.
    const double rbar = 9.0 / 4, xbar = 61.0 / 5;
    EXPECT_NEAR(chart.FRGrpAve, rbar, 1e-12);
    EXPECT_NEAR(chart.FXUCL, xbar + 2.66 * rbar, 1e-9);
    EXPECT_NEAR(chart.FXLCL, xbar - 2.66 * rbar, 1e-9);
    EXPECT_NEAR(chart.FRUCL, 3.27 * rbar, 1e-9);
    EXPECT_DOUBLE_EQ(chart.FRLCL, 0);
    EXPECT_NEAR(chart.FChartData.Items(3).rcl, rbar, 1e-9);
}

TEST(IndividualsChart, MovingRangeFollowsTheLastVisibleSubgroup) {
    TTestChart chart;
    chart.FMaxRow = 1;
    AddIndividuals(chart, {10, 20, 12});
    // With 20 hidden, the range of 12 is measured from 10 and becomes 2; from the hidden neighbour
    // it would be 8.
    chart.FChartData.Items(1).Visible = false;
    chart.SPCDataCalc();
    EXPECT_DOUBLE_EQ(chart.FChartData.Items(2).rave, 2);
    // A hidden first subgroup leaves the first shown one without a predecessor.
    TTestChart second;
    second.FMaxRow = 1;
    AddIndividuals(second, {10, 20, 12});
    second.FChartData.Items(0).Visible = false;
    second.SPCDataCalc();
    EXPECT_DOUBLE_EQ(second.FChartData.Items(1).rave, 0);
    EXPECT_DOUBLE_EQ(second.FChartData.Items(2).rave, 8);
}

TEST(IndividualsChart, ASingleSubgroupGetsNoLines) {
    TTestChart chart;
    chart.FMaxRow = 1;
    AddIndividuals(chart, {7});
    // A marker value: if it is still 99 after the pass, the pass wrote no line into the subgroup.
    // One individual has no moving range to take limits from.
    chart.FChartData.Items(0).xucl = 99;
    chart.SPCDataCalc();
    EXPECT_DOUBLE_EQ(chart.FChartData.Items(0).rave, 0);
    EXPECT_DOUBLE_EQ(chart.FChartData.Items(0).xucl, 99);
    EXPECT_DOUBLE_EQ(chart.FXUCL, 0);
    EXPECT_DOUBLE_EQ(chart.FXLCL, 0);
    EXPECT_DOUBLE_EQ(chart.FRGrpAve, 0);
}

TEST(IndividualsChart, AZeroMeanRangePutsTheXLimitsAThousandAway) {
    TTestChart chart;
    chart.FMaxRow = 1;
    AddIndividuals(chart, {4, 4, 4});
    chart.SPCDataCalc();
    // Equal values give R-bar 0, and the X limits are then put at 4 + 1000 and 4 - 1000 so that
    // they do not fall together with the centre line. The R limit stays 0.
    EXPECT_DOUBLE_EQ(chart.FXUCL, 1004);
    EXPECT_DOUBLE_EQ(chart.FXLCL, -996);
    EXPECT_DOUBLE_EQ(chart.FRUCL, 0);
    double xu, xl, ru, rl;
    // The arguments are the centre, the two X limits to fill, R-bar, the two R limits to fill and
    // the subgroup size. Size 4 and R-bar 2 give 10 + 1.458 and 4.564, without a chart object.
    TControlChartCalc::TruncControl(10, xu, xl, 2, ru, rl, 4);
    EXPECT_DOUBLE_EQ(xu, 10 + 0.729 * 2);
    EXPECT_DOUBLE_EQ(ru, 2.282 * 2);
}

TEST(ChartRecompute, AnEmptyListChangesNothing) {
    TTestChart chart;
    // Lines set beforehand show that the pass leaves them as they were when there are no
    // subgroups, and that it makes no size call.
    chart.FXAvl = 5;
    chart.FXUCL = 6;
    chart.SPCDataCalc();
    EXPECT_DOUBLE_EQ(chart.FXAvl, 5);
    EXPECT_DOUBLE_EQ(chart.FXUCL, 6);
    EXPECT_EQ(chart.FSizeCalls, 0);
    EXPECT_FALSE(chart.FXglaf);
}

TEST(ChartRecompute, AnAllMissingSubgroupTakesNoPart) {
    TTestChart chart;
    chart.FMaxRow = 3;
    AddGroup(chart, {1, 2, 3});
    AddGroup(chart, {});
    AddGroup(chart, {3, 4, 5});
    chart.SPCDataCalc();
    const TDataRec &empty = chart.FChartData.Items(1);
    EXPECT_EQ(empty.nCount, 0);
    EXPECT_EQ(empty.xave, KMissingValue);
    EXPECT_EQ(empty.rave, KMissingValue);
    // The grand values average the two subgroups with values: means 2 and 4 give 3, ranges 2 and 2
    // give 2. If the empty one counted in the divisor, R-bar would be 4 / 3.
    EXPECT_DOUBLE_EQ(chart.FXGrpAve, 3);
    EXPECT_DOUBLE_EQ(chart.FRGrpAve, 2);
    // The sizes 3, 0 and 3 are unequal, which sets the flag for limits per subgroup.
    EXPECT_TRUE(chart.f_PCL);
    EXPECT_NEAR(chart.FXUCL, 3 + 1.023 * 2.0, 1e-12); // R-bar of the two is 2
}

TEST(ChartRecompute, SubgroupsExcludedByCutValuesLeaveZerosAndNoRuleRun) {
    TTestChart chart;
    chart.FMaxRow = 2;
    AddGroup(chart, {1, 9});
    AddGroup(chart, {2, 8});
    chart.FCutVal.bUper = true;
    // Above 7 lie 9 and 8, one value in either subgroup. That is enough to drop the whole subgroup
    // from the grand values, although 1 and 2 lie within the cut.
    chart.FCutVal.vMax = 7;
    chart.FbAlarmVisible = true;
    chart.FTCLRule = "proc Func {i} {return 4}\nproc Func2 {i} {return 4}";
    // The script would return 4 for any subgroup, so an Xrule that is still 9 afterwards proves
    // that the rules did not run.
    chart.FChartData.Items(0).Xrule = 9;
    chart.SPCDataCalc();
    EXPECT_DOUBLE_EQ(chart.FXGrpAve, 0);
    EXPECT_DOUBLE_EQ(chart.FRGrpAve, 0);
    EXPECT_DOUBLE_EQ(chart.FSGrpAve, 0);
    EXPECT_EQ(chart.FChartData.Items(0).Xrule, 9);
    // The extremes still see every value.
    EXPECT_DOUBLE_EQ(chart.FMaxXVal, 9);

    // One subgroup inside the cut values: only it makes the grand values.
    chart.FCutVal.vMax = 8.5;
    chart.SPCDataCalc();
    EXPECT_DOUBLE_EQ(chart.FXGrpAve, 5);
    EXPECT_DOUBLE_EQ(chart.FRGrpAve, 6);
    EXPECT_EQ(chart.FChartData.Items(0).Xrule, 4);
}

TEST(ChartRecompute, HiddenSubgroupsLeaveTheMeanRangeAlone) {
    TTestChart chart;
    chart.FMaxRow = 4;
    AddGroup(chart, {1, 2, 3, 4});
    AddGroup(chart, {1, 5, 3, 4});
    AddGroup(chart, {2, 2, 3, 4});
    chart.SPCDataCalc();
    // The first pass ran with all three shown, so the second must take the hidden subgroup out of
    // the means again.
    chart.FChartData.Items(1).Visible = false;
    chart.SPCDataCalc();
    // R-bar and s-bar are the means over the two shown subgroups, not shrunk by the hidden one.
    const double rbar = (3 + 2) / 2.0;
    const double sbar = (SampleSd({1, 2, 3, 4}) + SampleSd({2, 2, 3, 4})) / 2;
    EXPECT_NEAR(chart.FRUCL, 2.282 * rbar, 1e-9);
    EXPECT_NEAR(chart.FSUCL, 2.266 * sbar, 1e-9);
    // The hidden subgroup keeps its statistics and still gets lines.
    const TDataRec &hidden = chart.FChartData.Items(1);
    // Hiding takes a subgroup out of the means only. Its range is still 4 and its upper X line is
    // 2.625 + 0.729 * 2.5 = 4.4475.
    EXPECT_EQ(hidden.nCount, 4);
    EXPECT_DOUBLE_EQ(hidden.rave, 4);
    EXPECT_NEAR(hidden.xucl, chart.FXAvl + 0.729 * rbar, 1e-9);
    EXPECT_NEAR(chart.FXAvl, (2.5 + 2.75) / 2, 1e-12);
}

TEST(ChartRecompute, VariableSubgroupSizesGiveEachSubgroupItsOwnLimits) {
    TTestChart chart;
    chart.FMaxRow = 5;
    const std::vector<double> a = {10, 12, 11, 13, 9}, b = {11, 14, 12};
    AddGroup(chart, a);
    AddGroup(chart, b);
    chart.SPCDataCalc();
    EXPECT_TRUE(chart.f_PCL);
    // Ranges of different sizes cannot be averaged directly, so each is first divided by the
    // factor of its size: 4 / 2.326 + 3 / 1.693 = 3.492. Half of that, 1.746, is the common
    // estimate of the spread.
    const double dsum = Range(a) / 2.326 + Range(b) / 1.693;
    const double sigmaS = (SampleSd(a) / 0.94 + SampleSd(b) / 0.8862) / 2;
    const TDataRec &ra = chart.FChartData.Items(0), &rb = chart.FChartData.Items(1);
    // The common estimate is multiplied back by the factor of the subgroup's own size: 1.746 *
    // 2.326 = 4.061 for five values and 1.746 * 1.693 = 2.956 for three.
    EXPECT_NEAR(ra.rcl, dsum / 2 * 2.326, 1e-9);
    EXPECT_NEAR(rb.rcl, dsum / 2 * 1.693, 1e-9);
    EXPECT_NEAR(rb.rucl, 2.574 * dsum / 2 * 1.693, 1e-9);
    EXPECT_NEAR(ra.scl, sigmaS * 0.94, 1e-9);
    EXPECT_NEAR(rb.sucl, 2.568 * sigmaS * 0.8862, 1e-9);
    EXPECT_NEAR(rb.xucl, chart.FXAvl + 1.023 * dsum / 2 * 1.693, 1e-9);
    EXPECT_NEAR(ra.xucl, chart.FXAvl + 0.577 * dsum / 2 * 2.326, 1e-9);
    // The chart lines are those of the last subgroup.
    EXPECT_DOUBLE_EQ(chart.FXUCL, rb.xucl);
}

TEST(ChartRecompute, ManualLinesReplaceTheComputedOnes) {
    TTestChart chart;
    chart.FMaxRow = 2;
    AddGroup(chart, {1, 3});
    AddGroup(chart, {2, 6});
    // With At off the X lines come from the style. The automatic upper limit would be 3 + 1.88 * 3
    // = 8.64, so the 7 expected below can only be the manual one.
    chart.FXVStyle.At = false;
    chart.FXAvl = 3;
    chart.FXVStyle.vCL = 3;
    chart.FXVStyle.vUCL = 7;
    chart.FXVStyle.vLCL = -1;
    chart.SPCDataCalc();
    EXPECT_DOUBLE_EQ(chart.FXAvl, 3);
    EXPECT_DOUBLE_EQ(chart.FXUCL, 7);
    EXPECT_DOUBLE_EQ(chart.FChartData.Items(0).xlcl, -1);
    EXPECT_DOUBLE_EQ(chart.FXGrapCenter, 3);
    EXPECT_DOUBLE_EQ(chart.FRAvl, 3); // R stays automatic
}

TEST(ChartRecompute, ThreeSigmaLinesUseTheSpreadOfAllValues) {
    TTestChart chart;
    chart.FMaxRow = 3;
    chart.FCalcType = 1;
    AddGroup(chart, {1, 2, 3});
    AddGroup(chart, {4, 6, 8});
    chart.SPCDataCalc();
    // Sigma is taken over the six values together, not within the subgroups: the squares about the
    // mean 4 add up to 34, and the root of 34 / 5 is 2.608. The X, R and s lines all use three
    // times this value.
    const double sigma = SampleSd({1, 2, 3, 4, 6, 8});
    double calc = 0;
    chart.GetCalcSigma(calc);
    EXPECT_NEAR(calc, sigma, 1e-12);
    EXPECT_NEAR(chart.FXUCL, 4 + 3 * sigma, 1e-12);
    EXPECT_NEAR(chart.FXLCL, 4 - 3 * sigma, 1e-12);
    EXPECT_NEAR(chart.FRUCL, 3 + 3 * sigma, 1e-12);
    // The lower line is not held at 0 with this type: 1.5 - 7.823 gives about -6.32.
    EXPECT_NEAR(chart.FSLCL, chart.FSAvl - 3 * sigma, 1e-12);

    // Another type gives no lines at all.
    chart.FCalcType = 2;
    chart.SPCDataCalc();
    EXPECT_DOUBLE_EQ(chart.FXUCL, 0);
    EXPECT_DOUBLE_EQ(chart.FSLCL, 0);
}

TEST(ChartStatistics, CalcSigmaLeavesOutCutValuesAndHiddenSubgroups) {
    TTestChart chart;
    chart.FMaxRow = 2;
    AddGroup(chart, {1, 2});
    AddGroup(chart, {3, 100});
    AddGroup(chart, {50, 60});
    chart.FChartData.Items(2).Visible = false;
    chart.FCutVal.bUper = true;
    chart.FCutVal.vMax = 10;
    chart.SPCDataCalc();
    double s = 0;
    chart.GetCalcSigma(s);
    // The cut works on single values here: 100 drops out but 3 from the same subgroup stays, so
    // sigma is that of 1, 2, 3, which is 1.
    EXPECT_NEAR(s, SampleSd({1, 2, 3}), 1e-12);
    TTestChart one;
    AddIndividuals(one, {5});
    one.SPCDataCalc();
    one.GetCalcSigma(s);
    // One value gives 0 and not a NaN. The variable still held 1 from the call before, so the 0
    // was really written.
    EXPECT_EQ(s, 0);
}

TEST(ChartStatistics, WindowStatisticsTakeDeviationsFromTheCentreLine) {
    TTestChart chart;
    chart.FMaxRow = 2;
    const TDateTime t0 = EncodeDate(2026, 1, 1);
    AddGroup(chart, {1, 3}, t0);
    AddGroup(chart, {5, 7}, t0 + 1.0 / 24);
    AddGroup(chart, {9, 11}, t0 + 2.0 / 24);
    chart.SPCDataCalc();
    chart.FMaxTime = t0 + 2.0 / 24;
    // The width is in seconds and reaches back from FMaxTime. The second subgroup is 3600 s older
    // and lies inside, the first is 7200 s older and lies outside.
    chart.FTimeWidth = 3700;
    double ave, mx, mn, sig;
    chart.StatisticVal(ave, mx, mn, sig);
    // Mean, maximum and minimum cover the three subgroups and not just the window; only the
    // deviation is limited to it.
    EXPECT_DOUBLE_EQ(ave, 6);
    EXPECT_DOUBLE_EQ(mx, 11);
    EXPECT_DOUBLE_EQ(mn, 1);
    EXPECT_NEAR(sig, std::sqrt((1 + 1 + 9 + 25) / 3.0), 1e-12);

    chart.FLotType = true;
    chart.FLotCnt = 1;
    // A window of one lot moved back by two reaches {1, 3}: (25 + 9) / 1 = 34. The shift of 5
    // below leaves no lot in the window, and the deviation is 0.
    chart.FXShift = -2; // the third lot from the newest
    chart.StatisticVal(ave, mx, mn, sig);
    EXPECT_NEAR(sig, std::sqrt(34.0), 1e-12);
    chart.FXShift = 5;
    chart.StatisticVal(ave, mx, mn, sig);
    EXPECT_EQ(sig, 0);
}

// The largest gaps are those of the visible subgroups as they stand after the pass: hidden ones
// never count, one without values counts with its missing mean and range, an infinite mean is
// the farthest, and a centre line set by hand measures the mean's gap.
TEST(ChartStatistics, LargestGapsOverTheVisibleSubgroups) {
    const double inf = std::numeric_limits<double>::infinity();
    struct {
        const char *Name;
        std::vector<std::vector<double>> Groups;
        int Hidden; // index of a subgroup hidden before the pass, -1 for none
        bool ManualCentre;
    } cases[] = {
        {"hidden far mean", {{1, 3}, {100, 200}, {10, 20}}, 1, false},
        {"no values", {{1, 3}, {1e300, 1e300}, {10, 20}}, -1, false},
        {"infinite value", {{1, 3}, {-inf, 2}, {10, 20}}, -1, false},
        {"centre by hand", {{1, 3}, {4, 6}, {10, 20}}, -1, true},
        {"all hidden but one", {{5, 7}, {1, 2}}, 1, false},
    };
    for (const auto &c : cases) {
        TTestChart chart;
        chart.FMaxRow = 2;
        for (const std::vector<double> &g : c.Groups)
            AddGroup(chart, g);
        if (c.Hidden >= 0)
            chart.FChartData.Items(c.Hidden).Visible = false;
        // The centre must be set before the pass, which measures the gaps from it. From 30 the
        // mean 2 is farthest, with a gap of 28; from the computed centre 7.33 it would be 15, with
        // 7.67.
        if (c.ManualCentre) {
            chart.FXVStyle.At = false;
            chart.FXAvl = 30;
        }
        chart.SPCDataCalc();
        double x = 0, r = 0, sd = 0;
        for (int i = 0; i < chart.FChartData.Count(); ++i) {
            const TDataRec &g = chart.FChartData.Items(i);
            if (!g.Visible)
                continue;
            // The running value has to be the first argument: std::max returns it when the
            // comparison with a NaN gap is false, so a NaN does not replace the largest gap found
            // so far.
            x = std::max(x, std::fabs(chart.FXAvl - g.xave));
            r = std::max(r, g.rave);
            sd = std::max(sd, g.save);
        }
        EXPECT_EQ(chart.FXMaxgap, x) << c.Name;
        EXPECT_EQ(chart.FRMaxgap, r) << c.Name;
        EXPECT_EQ(chart.FSMaxgap, sd) << c.Name;
    }
}

TEST(ChartStatistics, CapabilityScaleAndLargestGaps) {
    double cp, cpk;
    TControlChartCalc::CpCpkFunc(10, 4, 1, 6, 7, cp, cpk);
    EXPECT_DOUBLE_EQ(cp, 1);
    EXPECT_DOUBLE_EQ(cpk, 1);
    // Cp is (10 - 4) / (6 * 0.5) = 2. The mean 8 lies 1 away from the middle 7 of a half width of
    // 3, which takes a third off: Cpk = 2 * (1 - 1/3).
    TControlChartCalc::CpCpkFunc(10, 4, 0.5, 6, 8, cp, cpk);
    EXPECT_DOUBLE_EQ(cp, 2);
    EXPECT_NEAR(cpk, 2 * (1 - 1.0 / 3), 1e-12);
    // A mean of 11 lies beyond the upper limit: 1 - 4/3 would be negative, and Cpk is held at 0.
    TControlChartCalc::CpCpkFunc(10, 4, 1, 6, 11, cp, cpk);
    EXPECT_DOUBLE_EQ(cpk, 0);

    TTestChart chart;
    chart.FMaxRow = 2;
    AddGroup(chart, {1, 3});
    AddGroup(chart, {10, 20});
    chart.SPCDataCalc();
    EXPECT_DOUBLE_EQ(chart.FXMaxgap, 15 - 8.5);
    EXPECT_DOUBLE_EQ(chart.FRMaxgap, 10);
    EXPECT_NEAR(chart.FSMaxgap, SampleSd({10, 20}), 1e-12);
    // This is the full height of the scale, so half of it goes to either side of the centre 8.5:
    // from -11.5 to 28.5.
    chart.FXGrapValHight = 40;
    double lo, hi;
    chart.GetYScaleMinMax(lo, hi);
    EXPECT_DOUBLE_EQ(lo, 8.5 - 20);
    EXPECT_DOUBLE_EQ(hi, 8.5 + 20);
    // With the fixed scale the two given bounds replace the ones around the centre line.
    chart.FCStyle.bXYScaleFixed = true;
    chart.FXYScaleMaxValue = 30;
    chart.FXYScaleMinValue = 10;
    chart.SPCDataCalc();
    chart.GetYScaleMinMax(lo, hi);
    EXPECT_DOUBLE_EQ(lo, 10);
    EXPECT_DOUBLE_EQ(hi, 30);
}

TEST(ChartStatistics, PointsNearTheMouseAreHiddenOrRecoloured) {
    TTestChart chart;
    chart.FMaxRow = 1;
    AddIndividuals(chart, {1, 2, 3});
    // Points less than 4 pixels from the mouse are taken; one 4 pixels away is not.
    for (int i = 0; i < 3; ++i)
        chart.FChartData.Items(i).xx = std::array{100, 110, 116}[i];
    chart.mMouseX = 112;
    chart.PointColorClick(); // cancelled
    EXPECT_EQ(chart.FChartData.Items(1).MarkColor, -1);
    EXPECT_EQ(chart.FSizeCalls, 0);
    chart.FPickColor = true;
    chart.FPickedColor = 0x00FF00;
    chart.PointColorClick();
    EXPECT_EQ(chart.FChartData.Items(1).MarkColor, 0x00FF00);
    EXPECT_EQ(chart.FChartData.Items(2).MarkColor, -1);
    chart.PointVisibleClick();
    EXPECT_FALSE(chart.FChartData.Items(1).Visible);
    EXPECT_TRUE(chart.FChartData.Items(0).Visible);
    EXPECT_TRUE(chart.FChartData.Items(2).Visible);
    EXPECT_DOUBLE_EQ(chart.FXGrpAve, 2);
    // Choosing a colour and hiding the point account for the two size calls together; the
    // cancelled choice added none.
    EXPECT_EQ(chart.FSizeCalls, 2);
}

TEST(ChartStatistics, NewestRuleHitColoursTheBackground) {
    TTestChart chart;
    chart.FMaxRow = 2;
    chart.FVisibleGrap = KGrapS;
    AddGroup(chart, {1, 2});
    AddGroup(chart, {2, 3});
    chart.FFormColor = 0x123456;
    // The third field is the background colour as hexadecimal text. "zz" in the next rule cannot
    // be read as such and leads to the fallback 255.
    chart.FRule[2] = {2, "1", "FF00", "", ""};
    chart.FRule[3] = {3, "1", "zz", "", ""};
    chart.FbAlarmVisible = true;
    chart.FRuleParam.bRuleBkChange = true;
    // The script reports rule 2 for subgroup 1, the newest of the two, and the background takes
    // that rule's colour.
    chart.FTCLRule = "proc Func {i} {return [expr {$i == 1 ? 2 : 0}]}\nproc Func2 {i} {return 0}";
    chart.SPCDataCalc();
    EXPECT_EQ(chart.FormColor, 0xFF00);
    chart.FTCLRule = "proc Func {i} {return 0}\nproc Func2 {i} {return 3}";
    chart.SPCDataCalc();
    EXPECT_EQ(chart.FormColor, 255); // no hexadecimal colour: red
    chart.FTCLRule = "proc Func {i} {return 0}\nproc Func2 {i} {return 0}";
    chart.SPCDataCalc();
    // Without a hit the background goes back to the form's own colour in FFormColor.
    EXPECT_EQ(chart.FormColor, 0x123456);
    chart.FbAlarmVisible = false;
    // Another colour is set first, so that the return to FFormColor with the alarm off can be
    // seen.
    chart.FormColor = 7;
    chart.SPCDataCalc();
    EXPECT_EQ(chart.FormColor, 0x123456);
    // A number for which the test set up no rule gets the same fallback red.
    EXPECT_EQ(GetRuleColor(chart.FRule, 42), 255);
    EXPECT_EQ(FindRule(chart.FRule, 3), 3);
}
