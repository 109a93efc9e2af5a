// The line graph's elements, its update from the tag values and the runs of points it lays out:
// array and trend modes, gaps, bars, equal limits, the trend's one-second step and the counts
// that plot nothing.
#include "ShapeFixtures.h"

#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/shapes/CLineGrap.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so tags registered or set in one test do not
// reach another.
class LineGraph : public ::testing::Test {
protected:
    LineGraph() {
        FTags.Init();
        FVariables.Init();
    }

    // Makes a graph on a box of 1600 by 800 units, which is 100 by 50 display pixels at 16 units
    // each. A negative count asks for bars. The settings are filled in before the two
    // BindExpressions calls because the elements and their tags are made from them; a test that
    // changes a text later has to bind again.
    std::unique_ptr<CLineGrap> Make(const std::string &value, int32_t count, bool trend = false) {
        auto g = std::make_unique<CLineGrap>();
        g->FCornerA = {0, 0};
        g->FCornerB = {1600, 800};
        g->SetCornersFromPoints(g->FCornerA, g->FCornerB);
        g->BuildRoundedOutline(true, 0, 0);
        g->FSettings->FEnabled = 1;
        g->FSettings->FValueText = value;
        g->FSettings->FElementCount = count;
        g->FSettings->FTimeTrend = trend;
        g->BindExpressions(FTags, FVariables, 0, 1, 0);
        g->BindExpressions(FTags, FVariables, 0, 0, 0);
        return g;
    }
    // The tag must already have been registered by binding a graph that uses it. If it is missing,
    // the ASSERT leaves this helper only, and the calling test runs on with a recorded failure.
    void Set(const std::string &name, double v) {
        TagValueEntry *e = FTags.Find(name);
        ASSERT_NE(e, nullptr) << name;
        e->FCurrentNumber = v;
    }
    // The tick is in milliseconds and matters to the trend tests; array graphs are updated here
    // with the default of 0.
    bool Update(CLineGrap &g, uint32_t now = 0) { return g.UpdateGraph(FTags, FVariables, FContext, FPath, now); }
    // Only the first FOutlineCount points belong to the current layout; the vector behind them may
    // be longer.
    static std::vector<TPoint> Points(const CLineGrap &g) {
        return {g.FUnitOutline.begin(), g.FUnitOutline.begin() + g.FOutlineCount};
    }

    TagValueTable FTags, FVariables;
    ExprContext FContext;
    std::string FPath;
};

} // namespace

// The index is put behind the tag name as four digits, so "[Tank]" with 3 elements needs Tank:0000
// to Tank:0002 and never the bare Tank. The text in the settings must stay as entered, since
// binding again starts from it.
TEST_F(LineGraph, ArrayModeCompilesOneElementPerIndex) {
    auto g = Make("[Tank]", 3);
    EXPECT_EQ(g->FElementCount, 3);
    ASSERT_EQ(g->FElements.size(), 3u);
    for (const char *name : {"Tank:0000", "Tank:0001", "Tank:0002"})
        EXPECT_NE(FTags.Find(name), nullptr) << name;
    EXPECT_EQ(FTags.Find("Tank"), nullptr);
    EXPECT_EQ(g->FSettings->FValueText, "[Tank]");
}

TEST_F(LineGraph, ValuesMapBetweenTheLimitsOntoTheBox) {
    auto g = Make("[T]", 3);
    Set("T:0000", 0);
    Set("T:0001", 50);
    Set("T:0002", 100);
    EXPECT_TRUE(Update(*g));
    // The limits are the defaults 0 and 100. X is index x 1600 / (3 - 1), and Y counts down from
    // the bottom edge: 50 gives 800 - 50 x 800 / 100 = 400.
    EXPECT_EQ(Points(*g), (std::vector<TPoint>{{0, 800}, {800, 400}, {1600, 0}}));
    EXPECT_EQ(g->FRunCount, 1);
    EXPECT_EQ(g->FDeviceOutline[1], (TPoint{50, 25})) << "display pixels";
    // Unchanged values keep the points; the answer stays true while there is a run.
    g->FUnitOutline[0] = {-1, -1};
    // The point (-1, -1) was planted by hand. It survives only if the update sees the same values
    // and skips the layout.
    EXPECT_TRUE(Update(*g));
    EXPECT_EQ(g->FUnitOutline[0], (TPoint{-1, -1}));
}

TEST_F(LineGraph, GapsCutTheLineIntoRuns) {
    auto g = Make("[T]", 4);
    // 999 is the default gap value, so element 1 splits the four values into a lone 10 and the
    // pair 20, 30.
    for (auto [i, v] : {std::pair{0, 10.0}, {1, 999.0}, {2, 20.0}, {3, 30.0}})
        Set("T:000" + std::to_string(i), v);
    EXPECT_TRUE(Update(*g));
    EXPECT_EQ(g->FRunCount, 1) << "a single value between gaps draws nothing";
    EXPECT_EQ(g->FOutlineCount, 2);
    // Gaps keep their place on the axis: element 2 of 4 lies at 2 x 1600 / 3, cut to 1066, not at
    // the left edge.
    EXPECT_EQ(g->FUnitOutline[0].X, 1066);
    EXPECT_EQ(g->FUnitOutline[1].X, 1600);
}

// The count's sign selects bars and its size gives the number of elements. Each bar is a run of
// two points, from its value down to the bottom edge at 800, so 25 starts at 600 and 75 at 200.
// The 1000 lies above the gap value 999 and counts as a gap, just as 999 itself does. Unlike a
// line, a single bar between gaps is drawn.
TEST_F(LineGraph, BarsGoDownToTheBottomEdge) {
    auto g = Make("[B]", -3);
    EXPECT_EQ(g->FBarMode, 1);
    Set("B:0000", 25);
    Set("B:0001", 1000);
    Set("B:0002", 75);
    EXPECT_TRUE(Update(*g));
    EXPECT_EQ(g->FRunCount, 2);
    EXPECT_EQ(Points(*g), (std::vector<TPoint>{{0, 600}, {0, 800}, {1600, 200}, {1600, 800}}));
}

TEST_F(LineGraph, EqualLimitsKeepTheLastPoints) {
    auto g = Make("[T]", 2);
    g->FSettings->FLowText = "[Lo]";
    g->FSettings->FHighText = "[Hi]";
    // The limit texts were changed after Make had bound the graph, so both binding calls are
    // repeated to register Lo and Hi.
    g->BindExpressions(FTags, FVariables, 0, 1, 0);
    g->BindExpressions(FTags, FVariables, 0, 0, 0);
    Set("Lo", 0);
    Set("Hi", 100);
    Set("T:0000", 50);
    Set("T:0001", 50);
    EXPECT_TRUE(Update(*g));
    const auto before = Points(*g);
    // High and low are now both 0, a range that cannot be divided by. The new value 10 must not
    // move the points, and the answer stays true because the earlier run is still there.
    Set("Hi", 0);
    Set("T:0000", 10);
    EXPECT_TRUE(Update(*g));
    EXPECT_EQ(Points(*g), before);
    Set("Hi", 200);
    EXPECT_TRUE(Update(*g));
    // With a range of 0 to 200 the value 10 set during the equal limits takes effect: 800 - 10 x
    // 800 / 200 = 760.
    EXPECT_EQ(g->FUnitOutline[0].Y, 760);
    // A new low limit alone lays the points out again: 800 + 40 x 800 / 150 below the top.
    Set("Lo", 50);
    // The value 10 is now below the low limit. Its point is not clamped to the box but lies under
    // the bottom edge; keeping it inside is left to the clipping when drawing.
    EXPECT_TRUE(Update(*g));
    EXPECT_EQ(g->FUnitOutline[0].Y, 1013);
}

// A trend has one element, and its count is the length of the history. Each step moves the history
// one place to the left and puts the current value last. The step is due when more than 1000 ms
// have passed, so with the last tick at 0 it comes at 1001, not at 1000.
TEST_F(LineGraph, TrendStepsAtMostOncePerSecond) {
    auto g = Make("[Flow]", 3, true);
    ASSERT_EQ(g->FElements.size(), 1u);
    Set("Flow", 40);
    g->FLastShiftTick = 0;
    EXPECT_FALSE(Update(*g, 500)) << "the first values are gaps";
    EXPECT_FALSE(Update(*g, 1001 - 1)) << "not yet a second";
    EXPECT_EQ(g->FValues.back(), 999) << "a second exactly is not more than a second";
    // The step is taken, but the answer is false: one value behind two gaps makes no run.
    EXPECT_FALSE(Update(*g, 1001));
    EXPECT_EQ(g->FValues.back(), 40);
    Set("Flow", 60);
    Update(*g, 1500);
    EXPECT_EQ(g->FValues.back(), 40) << "the next step waits a second";
    EXPECT_TRUE(Update(*g, 2002));
    EXPECT_EQ(g->FValues, (std::vector<double>{999, 40, 60}));
    // The gap keeps the first slot at X 0, so the two values take 800 and 1600, with Y 800 - 40 x
    // 8 = 480 and 800 - 60 x 8 = 320.
    EXPECT_EQ(Points(*g), (std::vector<TPoint>{{800, 480}, {1600, 320}}));
}

TEST_F(LineGraph, AFailedTrendValueLeavesAGap) {
    auto g = Make("\"no number\"", 2, true);
    ASSERT_EQ(g->FElements.size(), 1u);
    g->FLastShiftTick = 0;
    Update(*g, 500);
    // Planted after the first update, which is the one that fills the history with gaps. The step
    // at 1001 must then drop the 5, move the 7 and append 999 for the text that gives no number.
    g->FValues = {5, 7};
    Update(*g, 1001);
    EXPECT_EQ(g->FValues, (std::vector<double>{7, 999}));
}

TEST_F(LineGraph, AGraphOnTheFrontLayerIsNotUpdated) {
    auto g = Make("[T]", 2);
    g->FObjectFlag = 1;
    Set("T:0000", 10);
    Set("T:0001", 20);
    EXPECT_FALSE(Update(*g));
    // The front-layer check comes before any value is read, so not even the value list is filled.
    // Clearing the flag is enough to resume, without binding again.
    EXPECT_TRUE(g->FValues.empty());
    g->FObjectFlag = 0;
    EXPECT_TRUE(Update(*g));
}

// The spacing of the points is the width divided by the count less one, which has no value for a
// single element. Such counts compile no elements, and FRunCount stays at -1, meaning no layout,
// rather than 0.
TEST_F(LineGraph, CountsOfOneOrLessPlotNothing) {
    for (int count : {-1, 0, 1}) {
        SCOPED_TRACE(count);
        auto g = Make("[T]", count);
        EXPECT_EQ(g->FElementCount, 0);
        EXPECT_TRUE(g->FElements.empty());
        EXPECT_FALSE(Update(*g));
        EXPECT_EQ(g->FRunCount, -1);
    }
}

TEST_F(LineGraph, DisabledSettingsDrawTheBoxOutline) {
    auto g = Make("[T]", 3);
    g->FSettings->FEnabled = 0;
    // Storing and reading a graph with disabled settings leaves it without a settings object, so
    // the binding, update and drawing below must all cope with a null FSettings.
    auto back = LoadBody<CLineGrap>(StoreBody(*g, 0), 0);
    back->BindExpressions(FTags, FVariables, 0, 0, 0);
    back->SetLineColor(0x0000FF);
    back->SetLineStyle(1);
    back->FLineLook.FWidth = 1;
    back->RecalcGeometry();
    EXPECT_FALSE(Update(*back));
    TBitmap b(120, 80);
    Paper(b);
    back->Draw(b.Canvas(), 0);
    EXPECT_EQ(PixelAt(b, 50, 0), 0x0000FF);
    EXPECT_EQ(PixelAt(b, 0, 25), 0x0000FF);
    EXPECT_EQ(PixelAt(b, 50, 25), clWhite);
}

// The runs are clipped to the box grown by half the line width and one pixel; bars end flat at
// the bottom edge. The box lies at (20, 20)-(120, 70) on the bitmap.
TEST_F(LineGraph, RunsAreClippedToTheGrownBoxAndBarsEndFlat) {
    // Count is negative for bars, and X and Y name the bitmap pixel to probe. Drawn tells whether
    // that pixel has the line's colour.
    struct TCase {
        int32_t Count;
        double Value;
        int16_t Width;
        int X, Y;
        bool Drawn;
    };
    // At 2 units per pixel the value 102 lies one pixel above the top edge at 20 and is drawn at
    // row 19, while 104 would lie at row 18, outside the clip. For the bars of width 5 the clip
    // reaches past row 71, so it is the flat end at the bottom edge 70 that keeps row 71 white.
    for (const TCase &c : std::vector<TCase>{{2, 102, 1, 70, 19, true},
                                             {2, 104, 1, 70, 18, false},
                                             {-2, 50, 5, 120, 69, true},
                                             {-2, 50, 5, 120, 71, false}}) {
        auto g = std::make_unique<CLineGrap>();
        g->FCornerA = {320, 320};
        g->FCornerB = {1920, 1120};
        g->SetCornersFromPoints(g->FCornerA, g->FCornerB);
        g->BuildRoundedOutline(true, 0, 0);
        g->FSettings->FEnabled = 1;
        g->FSettings->FValueText = "[T]";
        g->FSettings->FElementCount = c.Count;
        g->BindExpressions(FTags, FVariables, 0, 1, 0);
        g->BindExpressions(FTags, FVariables, 0, 0, 0);
        g->SetLineColor(0x0000FF);
        g->SetLineStyle(1);
        g->FLineLook.FWidth = c.Width;
        g->RecalcGeometry();
        // Both elements get the same value, so the line is level and can be probed half way
        // between its points.
        Set("T:0000", c.Value);
        Set("T:0001", c.Value);
        ASSERT_TRUE(Update(*g));
        TBitmap b(140, 90);
        Paper(b);
        g->Draw(b.Canvas(), 0);
        SaveForViewing(b, "line-graph-" + std::to_string(c.Count) + "-" + std::to_string(c.Y) + ".png");
        EXPECT_EQ(PixelAt(b, c.X, c.Y) == 0x0000FF, c.Drawn) << c.Value << " at " << c.X << "," << c.Y;
    }
}
