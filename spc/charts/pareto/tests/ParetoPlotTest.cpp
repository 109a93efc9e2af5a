// The Pareto arithmetic over a table of cases: sums per code, order, the "その他" bar, the
// cumulative line, axis ranges and the title; then the code table, name wrapping, hints and
// where the line's percentage marks go.
#include "spc/charts/pareto/ParetoPlot.h"
#include "spc/charts/pareto/ParetoPaint.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Rows go in one after another in the written order, so a case can hand over unsorted codes,
// repeated codes and ties exactly as a load would. {"a", 1}, {"A", 2}, {"a", 4} has to come out of
// the plot as "a" = 5 and "A" = 2.
TParetoItems Items(std::initializer_list<std::pair<const char *, double>> rows) {
    TParetoItems items;
    for (const auto &[code, value] : rows)
        AddParetoItem(items, code, value);
    return items;
}

// One row of the table: the items, the three settings that shape bars and line, and the result
// expected for them. The positions of the bars are not listed, because the test demands that bar k
// stands at x = k.
struct TCase {
    const char *Name;
    TParetoItems Items;
    int GraphCnt;
    bool GSection;
    bool LineStPint;
    std::vector<std::pair<std::string, double>> Bars; // name, value
    // A point stands on the right edge of its bar, so bar k has its point at k + 0.5. With
    // LineStPint a further point "0%" comes first at -0.5, which makes the line one longer than
    // the bars.
    std::vector<std::pair<double, std::string>> Line; // x, label
    // The right edge of the last slot: 3 bars end at 2.5. With GSection the bar count decides
    // instead, so one code in three slots still gives 2.5, and no bars at all gives -0.5.
    double BottomMax;
};

// The total is 120, picked so that some shares fall on a half: C0 is 15 / 120 = 12.5 % and must
// read "13%", and the first nine sum to 99 / 120 = 82.5 %, which must read "83%". Rounding halves
// to even would give 12 and 82 and fail the case.
TParetoItems Fifteen() {
    TParetoItems items;
    for (int i = 0; i < 15; ++i)
        AddParetoItem(items, "C" + std::to_string(i), 15 - i); // C0 = 15 ... C14 = 1
    return items;
}

class ParetoCases : public testing::TestWithParam<TCase> {};

// Starts from the default settings and overrides just the three the table varies, so a changed
// default elsewhere can still move these results. The period 0 to 1 is a filler, as nothing here
// looks at the title.
TEST_P(ParetoCases, BarsLineAndBottomAxis) {
    const TCase &c = GetParam();
    TFormat1 s = DefaultParetoSettings();
    s.GraphCnt = c.GraphCnt;
    s.GSection = c.GSection;
    s.LineStPint = c.LineStPint;
    const TParetoPlot plot = BuildParetoPlot(c.Items, s, 0, 1);
    // The sizes are asserted, not merely expected: the loop below indexes both lists by the same k
    // and would read past the end of the shorter one.
    ASSERT_EQ(plot.Bars.size(), c.Bars.size());
    for (size_t k = 0; k < c.Bars.size(); ++k) {
        EXPECT_EQ(plot.Bars[k].X, double(k));
        EXPECT_EQ(plot.Bars[k].Name, c.Bars[k].first) << k;
        EXPECT_DOUBLE_EQ(plot.Bars[k].Value, c.Bars[k].second) << k;
    }
    // Asserted before the loop for the same reason as the bars.
    ASSERT_EQ(plot.Line.size(), c.Line.size());
    for (size_t k = 0; k < c.Line.size(); ++k) {
        EXPECT_DOUBLE_EQ(plot.Line[k].X, c.Line[k].first) << k;
        EXPECT_EQ(plot.Line[k].Label, c.Line[k].second) << k;
    }
    // Half a slot to the left of bar 0, which is centred on x = 0, so that the bar is seen whole.
    // It holds for an empty chart too.
    EXPECT_DOUBLE_EQ(plot.BottomMin, -0.5);
    EXPECT_DOUBLE_EQ(plot.BottomMax, c.BottomMax);
}

// The last argument turns Name into the test's name, so a new case needs a unique Name of letters
// and digits, or GoogleTest refuses the suite. ThreeCodes is handed over as C, A, B on purpose: it
// proves the sorting, where the cumulative sums 50, 80 and 100 of a total of 100 can be read
// straight off as percentages.
INSTANTIATE_TEST_SUITE_P(
    Table, ParetoCases,
    testing::Values(
        TCase{"ThreeCodes",
              Items({{"C", 20}, {"A", 50}, {"B", 30}}),
              10,
              false,
              true,
              {{"A", 50}, {"B", 30}, {"C", 20}},
              {{-0.5, "0%"}, {0.5, "50%"}, {1.5, "80%"}, {2.5, "100%"}},
              2.5},
        TCase{"WithoutZeroPoint",
              Items({{"A", 50}, {"B", 30}, {"C", 20}}),
              10,
              false,
              false,
              {{"A", 50}, {"B", 30}, {"C", 20}},
              {{0.5, "50%"}, {1.5, "80%"}, {2.5, "100%"}},
              2.5},
        TCase{"FifteenIntoTen",
              Fifteen(),
              10,
              false,
              false,
              {{"C0", 15},
               {"C1", 14},
               {"C2", 13},
               {"C3", 12},
               {"C4", 11},
               {"C5", 10},
               {"C6", 9},
               {"C7", 8},
               {"C8", 7},
               {"その他", 6 + 5 + 4 + 3 + 2 + 1}},
              {{0.5, "13%"},
               {1.5, "24%"},
               {2.5, "35%"},
               {3.5, "45%"},
               {4.5, "54%"},
               {5.5, "63%"},
               {6.5, "70%"},
               {7.5, "77%"},
               {8.5, "83%"},
               {9.5, "100%"}},
              9.5},
        TCase{"OneBarIsAllOther",
              Items({{"A", 3}, {"B", 1}}),
              1,
              false,
              true,
              {{"その他", 4}},
              {{-0.5, "0%"}, {0.5, "100%"}},
              0.5},
        // Beside the bar count: as many codes as bars need no "その他"; one more needs it.
        TCase{"TenIntoTen",
              Items({{"C0", 10},
                     {"C1", 10},
                     {"C2", 10},
                     {"C3", 10},
                     {"C4", 10},
                     {"C5", 10},
                     {"C6", 10},
                     {"C7", 10},
                     {"C8", 10},
                     {"C9", 10}}),
              10,
              false,
              false,
              {{"C0", 10},
               {"C1", 10},
               {"C2", 10},
               {"C3", 10},
               {"C4", 10},
               {"C5", 10},
               {"C6", 10},
               {"C7", 10},
               {"C8", 10},
               {"C9", 10}},
              {{0.5, "10%"},
               {1.5, "20%"},
               {2.5, "30%"},
               {3.5, "40%"},
               {4.5, "50%"},
               {5.5, "60%"},
               {6.5, "70%"},
               {7.5, "80%"},
               {8.5, "90%"},
               {9.5, "100%"}},
              9.5},
        TCase{"TwoIntoTwo",
              Items({{"A", 3}, {"B", 1}}),
              2,
              false,
              false,
              {{"A", 3}, {"B", 1}},
              {{0.5, "75%"}, {1.5, "100%"}},
              1.5},
        TCase{"ThreeIntoTwo",
              Items({{"A", 2}, {"B", 1}, {"C", 1}}),
              2,
              false,
              false,
              {{"A", 2}, {"その他", 2}},
              {{0.5, "50%"}, {1.5, "100%"}},
              1.5},
        TCase{"OneCodeOneBar", Items({{"A", 3}}), 1, false, false, {{"A", 3}}, {{0.5, "100%"}}, 0.5},
        TCase{"NoBars", Items({{"A", 3}, {"B", 1}}), 0, false, true, {}, {{-0.5, "0%"}}, -0.5},
        TCase{"EmptySlotsKept",
              Items({{"A", 50}, {"B", 30}, {"C", 20}}),
              6,
              true,
              true,
              {{"A", 50}, {"B", 30}, {"C", 20}, {"", 0}, {"", 0}, {"", 0}},
              {{-0.5, "0%"}, {0.5, "50%"}, {1.5, "80%"}, {2.5, "100%"}, {3.5, "100%"}, {4.5, "100%"}, {5.5, "100%"}},
              5.5},
        // A total of 0 keeps the axis to the bar count but draws no empty slots; its line stays at 0 %.
        TCase{"EmptySlotsNeedATotal",
              Items({{"A", 0}}),
              3,
              true,
              true,
              {{"A", 0}},
              {{-0.5, "0%"}, {0.5, "0%"}},
              2.5},
        TCase{"SameCodeSumsAndCaseCounts",
              Items({{"a", 1}, {"A", 2}, {"a", 4}}),
              10,
              false,
              false,
              {{"a", 5}, {"A", 2}},
              {{0.5, "71%"}, {1.5, "100%"}},
              1.5},
        // Ties keep their first-seen order, so the bucket is always the same.
        TCase{"TiesAreStable",
              Items({{"X", 1}, {"Y", 1}, {"Z", 1}}),
              2,
              false,
              false,
              {{"X", 1}, {"その他", 2}},
              {{0.5, "33%"}, {1.5, "100%"}},
              1.5}),
    [](const testing::TestParamInfo<TCase> &info) { return std::string(info.param.Name); });

// Guards the end of the line against the rounding errors of adding up doubles. The last point must
// be 100 itself, not a sum that merely comes close.
TEST(ParetoPlot, CumulativeLineEndsAtExactly100) {
    // Summed in list order the total of 0.1, 0.2 and 0.7 is 1, the line's sum 0.9999999999999999.
    const TParetoItems cases[] = {Items({{"A", 0.1}, {"B", 0.2}, {"C", 0.7}}),
                                  Items({{"A", 0.1}, {"B", 0.7}, {"C", 0.2}, {"D", 0.3}, {"E", 0.6}})};
    // With 10 bars each code has its own and the last point belongs to the smallest code. With 2
    // bars both lists overflow, so the last point belongs to "その他" and its sum is reached another
    // way.
    for (int graphCnt : {10, 2}) {
        for (const TParetoItems &items : cases) {
            TFormat1 s = DefaultParetoSettings();
            s.GraphCnt = graphCnt;
            const TParetoPlot plot = BuildParetoPlot(items, s, 0, 1);
            // back() on an empty vector is undefined, so the test has to stop here if there is no
            // line.
            ASSERT_FALSE(plot.Line.empty());
            // EXPECT_EQ compares bit for bit. EXPECT_DOUBLE_EQ tolerates four units in the last
            // place and would let 99.99999999999999 through.
            EXPECT_EQ(plot.Line.back().Y, 100) << graphCnt;
            EXPECT_EQ(plot.Line.back().Label, "100%");
        }
    }
}

TEST(ParetoPlot, ABarCountBeyondAnyScreenKeepsTheMostBars) {
    TFormat1 s = DefaultParetoSettings();
    // With GSection on, this count asks for an empty slot for each of some two thousand million
    // bars. The plot has to cut the count down before it builds any of them.
    s.GraphCnt = INT_MAX;
    s.GSection = true;
    TParetoPlot plot = BuildParetoPlot(Items({{"A", 1}}), s, 0, 1);
    EXPECT_EQ(plot.Bars.size(), size_t(ParetoMaxBars));
    EXPECT_DOUBLE_EQ(plot.BottomMax, ParetoMaxBars - 0.5);
    TParetoItems many;
    // The loop runs to ParetoMaxBars inclusive and so adds one code more than there may be bars.
    for (int i = 0; i <= ParetoMaxBars; ++i)
        AddParetoItem(many, "C" + std::to_string(i), 1);
    // GraphCnt is still INT_MAX, so it is the cap alone that forces the bucket now.
    s.GSection = false;
    plot = BuildParetoPlot(many, s, 0, 1);
    ASSERT_EQ(plot.Bars.size(), size_t(ParetoMaxBars));
    EXPECT_EQ(plot.Bars.back().Name, ParetoOtherName);
    // ParetoMaxBars - 1 codes keep their own bar, and the two left over, each worth 1, share the
    // last one.
    EXPECT_DOUBLE_EQ(plot.Bars.back().Value, 2);
}

TEST(ParetoPlot, AxisRanges) {
    TFormat1 s = DefaultParetoSettings();
    TParetoPlot plot = BuildParetoPlot(Items({{"A", 50}, {"B", 30}, {"C", 20}}), s, 0, 1);
    // Without MaxSet the left axis ends at the total, 50 + 30 + 20, which puts the 100 % of the
    // right axis at the same height.
    EXPECT_DOUBLE_EQ(plot.LeftMax, 100);
    EXPECT_DOUBLE_EQ(plot.RightMax, 100);
    // MaxSet stays on for the rest of this test, the case without a total included.
    s.MaxSet = true;
    s.MaxVal = 80;
    plot = BuildParetoPlot(Items({{"A", 120}, {"B", 80}}), s, 0, 1);
    EXPECT_DOUBLE_EQ(plot.LeftMax, 80);
    // The right axis is cut at the share the left one ends at, 80 of 200 = 40 %, so that bars and
    // line keep a common scale.
    EXPECT_DOUBLE_EQ(plot.RightMax, 40);
    // The right maximum is rounded: 80 of 300 is 26.67 % -> 27; 80 of 320 is 25 % exactly.
    plot = BuildParetoPlot(Items({{"A", 200}, {"B", 100}}), s, 0, 1);
    EXPECT_DOUBLE_EQ(plot.RightMax, 27);
    plot = BuildParetoPlot(Items({{"A", 170}, {"B", 150}}), s, 0, 1);
    EXPECT_DOUBLE_EQ(plot.RightMax, 25);
    // No total: the right axis stays 0 .. 100 and the percentages stay defined.
    plot = BuildParetoPlot(Items({{"A", 0}}), s, 0, 1);
    // MaxVal is still 80 here, so the share would be 80 / 0. The axis must fall back to 100
    // instead of becoming infinite.
    EXPECT_DOUBLE_EQ(plot.RightMax, 100);
    // The label would come from 0 / 0, which is not a number, if a total of 0 were divided by.
    EXPECT_EQ(plot.Line.back().Label, "0%");
}

TEST(ParetoPlot, Title) {
    TFormat1 s = DefaultParetoSettings();
    const TDateTime start = EncodeDateTime({2024, 5, 1, 8, 0, 0}), end = EncodeDateTime({2024, 5, 2, 8, 0, 0});
    TParetoPlot plot = BuildParetoPlot(Items({{"A", 50}, {"B", 30}, {"C", 20}}), s, start, end);
    ASSERT_EQ(plot.Title.size(), 1u);
    // The default title text is empty, yet its separator of four blanks stays, which is why the
    // line starts with blanks.
    EXPECT_EQ(plot.Title[0], "    期間 2024/05/01 08:00:00 - 2024/05/02 08:00:00    サンプル累計 100");
    s.Title = "不良";
    // TitleLineFd puts name, period and total on lines of their own, each led by the four blanks.
    // The total shows its decimals only where it has some: 2.5, but 100 above.
    s.TitleLineFd = true;
    plot = BuildParetoPlot(Items({{"A", 2.5}}), s, start, end);
    EXPECT_EQ(plot.Title, (std::vector<std::string>{"    不良", "    期間 2024/05/01 08:00:00 - 2024/05/02 08:00:00",
                                                    "    サンプル累計 2.5"}));
    s.TitleLineFd = false;
    // With the other separator the parts are divided by two wide blanks, and nothing stands in
    // front of the name.
    EXPECT_EQ(ParetoTitle(s, start, end, 100, ParetoNameSeparator)[0],
              "不良\u3000\u3000期間 2024/05/01 08:00:00 - 2024/05/02 08:00:00\u3000\u3000サンプル累計 100");
}

TEST(ParetoPlot, CodeTableNamesBars) {
    TFormat1 s = DefaultParetoSettings();
    // The entries leave gaps between them, so the search has to go on past unused slots. "A" is
    // there twice, and the lower slot must win.
    s.Codes[2] = {"A", "Alpha"};
    s.Codes[6] = {"A", "Beta"};
    // An entry with an empty name still counts as found: the bar of "B" then has no name, instead
    // of falling back to its code. "C" has no entry and keeps its code.
    s.Codes[7] = {"B", ""};
    TParetoPlot plot = BuildParetoPlot(Items({{"A", 2}, {"B", 1}, {"C", 1}}), s, 0, 1);
    EXPECT_EQ(plot.Bars[0].Name, "A"); // the table is off
    s.CmtUsed = true;
    plot = BuildParetoPlot(Items({{"A", 2}, {"B", 1}, {"C", 1}}), s, 0, 1);
    EXPECT_EQ(plot.Bars[0].Name, "Alpha");
    EXPECT_EQ(plot.Bars[1].Name, "");
    EXPECT_EQ(plot.Bars[2].Name, "C");
}

TEST(ParetoPlot, CodeConvertTakesWholePairs) {
    TParetoCodeTable table;
    table[1] = {"keep", "me"};
    // "A,Alpha" is a whole pair and fills slot 0. The "B" left over has no partner and is dropped,
    // so slot 1 keeps what it held.
    ApplyCodeConvert(table, "A,Alpha,B");
    EXPECT_EQ(table[0].Code, "A");
    EXPECT_EQ(table[0].DisplayName, "Alpha");
    EXPECT_EQ(table[1].Code, "keep");
    std::string many;
    // More pairs than the slots checked here. Pair i goes to slot i and replaces what the first
    // call left, so slot 99 has to hold c99.
    for (int i = 0; i < 105; ++i)
        many += "c" + std::to_string(i) + ",n" + std::to_string(i) + ",";
    ApplyCodeConvert(table, many);
    EXPECT_EQ(table[99].Code, "c99");
}

TEST(ParetoPlot, WrapsAtTheLastCharacterThatFits) {
    // Each character measures 10, so a width simply counts characters: 35 takes three of them, as
    // a fourth would need 40. The leading blank in the last example still uses up its 10, so the
    // first line has room for just one more character, and the blank goes afterwards.
    auto ten = [](const std::string &) { return 10; };
    EXPECT_EQ(WrapParetoName("ABCDEFG", 35, ten), "ABC\rDEF\rG");
    // A character that fills the width exactly goes to the next line.
    EXPECT_EQ(WrapParetoName("ABCDEFG", 30, ten), "AB\rCD\rEF\rG");
    // Double-byte characters stay whole; outer blanks go.
    EXPECT_EQ(WrapParetoName(" 不良品種 ", 25, ten), "不\r良品\r種");
}

TEST(ParetoPlot, PercentMarksKeepClearOfLabelsAndBarFaces) {
    const TRect room{0, 0, 640, 400};
    // The first point at the bottom-left corner, beside the axis label "0"; the point on the
    // first bar's top corner under that bar's value mark ("0%" and "45%" of a sample).
    const TRect axisZero{50, 392, 60, 406}, valueMark{105, 218, 121, 232};
    // The two bars overlap between x = 155 and 167, so a mark beside the first bar's corner has
    // both to avoid.
    const TRect firstBar{70, 232, 167, 401}, secondBar{155, 302, 252, 401};
    const std::vector<TRect> bars{firstBar, secondBar};
    // BarFree tells whether the mark must also keep off the bars. The first point lies on the
    // lower left corner of the first bar, and there only the labels and the room are checked.
    struct TMark {
        TPoint At;
        std::vector<TRect> Labels;
        bool BarFree;
    } marks[] = {
        {{70, 399}, {axisZero, valueMark}, false},
        {{155, 243}, {axisZero, valueMark}, true},
        {{400, 100}, {}, true},
    };
    for (const TMark &m : marks) {
        // The usual place would collide for the first two marks. At (70, 399) a mark of 24 by 14
        // would cover 58 to 82 by 380 to 394 and cut into axisZero; at (155, 243) it would reach y
        // = 238, below the first bar's top at 232. Both therefore have to be moved.
        const TRect r = ParetoMarkPlace(m.At, 24, 14, 12, room, m.Labels, bars);
        for (const TRect &label : m.Labels)
            EXPECT_TRUE(IntersectRect(r, label).IsEmpty()) << m.At.X << "," << m.At.Y;
        if (m.BarFree) {
            for (const TRect &bar : bars)
                EXPECT_TRUE(IntersectRect(r, bar).IsEmpty()) << m.At.X << "," << m.At.Y;
        }
        EXPECT_TRUE(r.Left >= room.Left && r.Right <= room.Right && r.Top >= room.Top && r.Bottom <= room.Bottom);
    }
    // In the open a mark stands centred above its point.
    EXPECT_EQ(ParetoMarkPlace({400, 100}, 24, 14, 12, room, {}, bars), Bounds(388, 81, 24, 14));
}

TEST(ParetoPlot, HintOfTheBarUnderThePointer) {
    TFormat1 s = DefaultParetoSettings();
    s.UnitName = "個";
    TParetoPlot plot = BuildParetoPlot(Items({{"A", 50}, {"B", 30}}), s, 0, 1);
    // The percentage is the cumulative one: 50 of 80 is 62.5 %, shown as 63, and "B" below reads
    // 100 % although its own share is smaller.
    EXPECT_EQ(ParetoHint(plot, s, 0.2, 40, 0), "A\r50個\r63%");
    // x = 1.4 lies within bar 1, but 31 is above its value of 30, so the pointer is over empty
    // ground.
    EXPECT_EQ(ParetoHint(plot, s, 1.4, 31, 0), "");
    EXPECT_EQ(ParetoHint(plot, s, 0.2, 0, 0), "") << "the axis minimum itself is below every bar";
    EXPECT_EQ(ParetoHint(plot, s, 0.2, 0.001, 0), "A\r50個\r63%");
    // x = 0.5 is the edge shared by both bars, and it belongs to the right one.
    EXPECT_EQ(ParetoHint(plot, s, 0.5, 10, 0), "B\r30個\r100%");
}

TEST(ParetoPlot, CornerToggleArea) {
    // The area starts 37 pixels in from the right and bottom edges. One pixel further left is
    // outside, even with the height still right.
    EXPECT_TRUE(ParetoCornerToggle(true, 600 - 37, 400 - 37, 600, 400));
    EXPECT_FALSE(ParetoCornerToggle(true, 600 - 38, 400 - 37, 600, 400));
    // The pointer is deep in the corner here, so it is the false flag alone that gives the answer.
    EXPECT_FALSE(ParetoCornerToggle(false, 599, 399, 600, 400));
}

} // namespace
