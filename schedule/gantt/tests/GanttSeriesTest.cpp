// Building state intervals, line segments and bar samples from fetched rows.
#include "schedule/gantt/GanttChart.h"
#include "schedule/gantt/GanttPainter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Made on first use: a date made during static initialisation may run before the calendar tables.
TDateTime Day() {
    return EncodeDate(2024, 5, 1);
}

// Hours may be negative to reach before the period: -0.5 is 23:30 of the day before.
TDateTime H(double hours) {
    return Day() + hours * OneHour;
}

class Series : public testing::Test {
protected:
    // The chart owns the new item. Table 0 is the table Build feeds, and column 1 picks the single
    // value of its rows.
    TItemInfo &Item(TChartType type, double low, double high) {
        auto item = std::make_unique<TItemInfo>();
        item->fChartType = type;
        item->fLow = low;
        item->fHigh = high;
        TItemInfo &it = Chart.AddItem(std::move(item));
        it.fTableIdx = 0;
        it.fColumnIdx = 1;
        return it;
    }
    // The default for now lies far ahead, so that nothing is cut at the present unless a test asks
    // for it.
    void Build(std::vector<std::pair<double, std::string>> rows, TDateTime now = EncodeDate(2100, 1, 1)) {
        std::vector<TGanttChart::TRow> r;
        for (auto &[hour, value] : rows)
            r.push_back({H(hour), {value}});
        Chart.BuildItemSeries(0, r, H(0), H(24), now);
    }
    // Rounding to whole minutes removes the error of day fractions, so the hours can be compared
    // exactly: 11:00 gives 660 minutes and then 11.
    std::vector<std::pair<double, double>> Intervals() const {
        std::vector<std::pair<double, double>> out;
        for (const TGantt1 &g : Chart.fGanttList)
            out.emplace_back(std::round((g.st - Day()) * 24 * 60) / 60, std::round((g.ed - Day()) * 24 * 60) / 60);
        return out;
    }
    TGanttChart Chart;
};

using TIntervals = std::vector<std::pair<double, double>>;

} // namespace

TEST_F(Series, StateIntervals) {
    // A high limit below the low one, as in 1 and -1, means there is no upper limit, so 1 or more
    // is on. A state still on at the last row runs to the period's end at 24.
    struct {
        double low, high;
        std::vector<std::pair<double, std::string>> rows;
        TIntervals expected;
    } cases[] = {
        {1, -1, {{10, "0"}, {11, "1"}, {12, "1"}, {13, "0"}}, {{11, 13}}},
        {1, -1, {{10, "0"}, {11, "1"}}, {{11, 24}}},
        {1, -1, {{-0.5, "1"}, {5, "0"}}, {{0, 5}}},                 // on in the hour before the period
        {2, 5, {{1, "1"}, {2, "3"}, {3, "6"}}, {{2, 3}}},           // range mode
        {2, 5, {{1, "1.99"}, {2, "2"}, {3, "5"}, {4, "5.01"}}, {{2, 4}}}, // both limits are on
        {3, 3, {{1, "3"}, {2, "3.01"}, {3, "3"}, {4, "2.99"}}, {{1, 2}, {3, 4}}}, // equal limits: the one value
        {1, -1, {{1, "1"}, {2, "x"}, {3, "1"}}, {{1, 2}, {3, 24}}}, // no number is off
        {1, -1, {{1, "0"}, {2, "0"}}, {}},
        {1, -1, {}, {}},
    };
    for (const auto &c : cases) {
        // The cases share one chart, and an item left from the case before would add its own
        // intervals from the same rows.
        Chart.fItemList.clear();
        Chart.fGroupList.clear();
        Chart.ClearSeries();
        Item(ctGantt, c.low, c.high);
        Build(c.rows);
        EXPECT_EQ(Intervals(), c.expected) << c.rows.size();
    }
}

TEST_F(Series, IntervalsStopAtThePresent) {
    Item(ctOverlay, 1, -1);
    Build({{10, "0"}, {11, "1"}, {15, "0"}, {16, "1"}}, H(12));
    // The second interval lay wholly in the future: it shrinks to the instant now.
    EXPECT_EQ(Intervals(), (TIntervals{{11, 12}, {12, 12}}));
}

TEST_F(Series, LinesStartAtThePeriodStartAndBarsTakeEveryRecord) {
    TItemInfo &line = Item(ctLine, 0, 100);
    Item(ctBar, 0, 100).fColumnIdx = 1;
    Build({{1, "10"}, {2, "20.5"}, {3, ""}});
    // Three rows give two segments, as the empty value adds none. Each starts at the record before
    // it; the first has none, so it starts at the period's start with 0.
    ASSERT_EQ(Chart.fLineList.size(), 2u);
    EXPECT_EQ(Chart.fLineList[0].ptm, H(0));
    EXPECT_EQ(Chart.fLineList[0].pre, 0);
    EXPECT_EQ(Chart.fLineList[0].val, 10);
    EXPECT_EQ(Chart.fLineList[1].ptm, H(1));
    EXPECT_EQ(Chart.fLineList[1].val, 20.5);
    EXPECT_EQ(Chart.fLineList[1].fID, line.fSubIdx);
    ASSERT_EQ(Chart.fBarList.size(), 2u);
    EXPECT_EQ(Chart.fBarList[1].vtm, H(2));
    // The bar item was added second to the same group, so its index is 1.
    EXPECT_EQ(Chart.fBarList[1].fID, 1);
}

TEST(GanttTotals, HoursAndTruncatedMinutes) {
    EXPECT_EQ(FormatOnTime(6.0 / 24 + 90.0 / 1440), "07:30");
    // Subtracting two large day numbers leaves a rounding error, which must not turn two hours
    // into 01:59.
    EXPECT_EQ(FormatOnTime((Day() + 13.0 / 24) - (Day() + 11.0 / 24)), "02:00");
    // 119 seconds are cut to one minute, not rounded to two.
    EXPECT_EQ(FormatOnTime(2.0 / 1440 - 1.0 / 86400), "00:01");
    // Hours do not wrap at a day: 31 times 24 is 744.
    EXPECT_EQ(FormatOnTime(31.0), "744:00");
    EXPECT_EQ(FormatOnTime(0), "00:00");
}
