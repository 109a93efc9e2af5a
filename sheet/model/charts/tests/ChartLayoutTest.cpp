// Relative layout rectangles resolved against a reference rectangle, the nullable rectangle, the
// plot-area position's automatic test and the chart style number.
#include <gtest/gtest.h>

#include "sheet/model/charts/ChartLayout.h"
#include "sheet/model/charts/tests/ValueContract.h"
#include "sheet/model/core/Exceptions.h"

using namespace sheet;

// Checks the layout value types through their factories and operators. Relative coordinates go
// through Resolve to an absolute rectangle, the nullable wrapper keeps an empty record apart from
// a stored one, the plot-area position works out whether it is automatic, and a style number is
// normalised when created. Tables of cases pair inputs with expected results; the last test feeds
// random objects to ExpectHashAgreesWithEquality, each with a key that says which objects must be
// equal.
TEST(ChartLayout, ResolveTakesEachCoordinateByItsMode) {
    const TUIRectangle ref = TUIRectangle::Create(100, 50, 400, 300);
    // Factor-mode offsets start from this point, while edge-mode ones start from the corner of
    // ref. The two differ, so a mix-up of origins changes the result.
    const TChartUIPoint p{120, 60};
    struct Case {
        double x, y, w, h;
        int xMode, yMode, wMode, hMode;
        double sx, sy;
        TUIRectangle expected;
    };
    // In the first row X is 100 + 0.1 * 400 = 140, and an edge width names the right side: 100 +
    // 0.5 * 400 = 300, less 140, gives 160. In the second row X is 120 + 40 = 160 and the width is
    // simply 0.5 * 400 = 200. The scales act on factor offsets alone: the fourth row has X = 120 +
    // 40 * 2 = 200 and Y = 60 + 60 * 0.5 = 90, while the last row ignores both scales. Automatic
    // modes resolve as edge ones do.
    const Case cases[] = {
        {0.1, 0.2, 0.5, 0.5, clmEdge, clmEdge, clmEdge, clmEdge, 1, 1, {140, 110, 160, 90}},
        {0.1, 0.2, 0.5, 0.5, clmFactor, clmFactor, clmFactor, clmFactor, 1, 1, {160, 120, 200, 150}},
        {0.1, 0.2, 0.5, 0.5, clmAuto, clmAuto, clmAuto, clmAuto, 1, 1, {140, 110, 160, 90}},
        {0.1, 0.2, 0.5, 0.5, clmFactor, clmFactor, clmEdge, clmEdge, 2, 0.5, {200, 90, 100, 110}},
        {0.1, 0.2, 0.5, 0.5, clmEdge, clmEdge, clmFactor, clmFactor, 2, 2, {140, 110, 200, 150}},
    };
    for (const Case &c : cases) {
        auto r = TChartRelativeRectangle::Create(c.x, c.y, c.w, c.h, c.xMode, c.yMode, c.wMode, c.hMode);
        TUIRectangle got = TChartRelativeRectangle::Resolve(r, p, ref, c.sx, c.sy);
        EXPECT_DOUBLE_EQ(got.X, c.expected.X) << c.xMode;
        EXPECT_DOUBLE_EQ(got.Y, c.expected.Y) << c.yMode;
        EXPECT_DOUBLE_EQ(got.Width, c.expected.Width) << c.wMode;
        EXPECT_DOUBLE_EQ(got.Height, c.expected.Height) << c.hMode;
    }
    // Factor positions are the ones that react to scale, so this rectangle would show a
    // ResolveUnscaled that applied anything other than 1.
    auto edge = TChartRelativeRectangle::Create(0.1, 0.2, 0.5, 0.5, clmFactor, clmFactor, clmFactor, clmFactor);
    TUIRectangle a = TChartRelativeRectangle::ResolveUnscaled(edge, p, ref);
    TUIRectangle b = TChartRelativeRectangle::Resolve(edge, p, ref, 1, 1);
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Height, b.Height);
}

TEST(ChartLayout, XlsPositionsAndLayoutCodes) {
    // XLS positions count in 1/4000 of the reference, so 400 becomes 0.1 and 4000 becomes 1. The
    // offsets get edge mode and the sizes factor mode.
    auto r = TChartRelativeRectangle::FromXlsPosition(400, 1000, 2000, 4000);
    EXPECT_EQ(r, TChartRelativeRectangle::Create(0.1, 0.25, 0.5, 1, clmEdge, clmEdge, clmFactor, clmFactor));
    // Codes outside 0 to 2, here 3 and -1, fall back to automatic instead of failing.
    for (auto [code, mode] : {std::pair{0, clmAuto}, {1, clmFactor}, {2, clmEdge}, {3, clmAuto}, {-1, clmAuto}})
        EXPECT_EQ(ChartLayoutModeFromXls(code), mode) << code;
}

TEST(ChartLayout, NullableRectangle) {
    NullableTChartRelativeRectangle n;
    EXPECT_FALSE(n.HasValue());
    EXPECT_TRUE(n.IsNull());
    // ValueOrAutomatic is the reading that works on an empty record: it gives the automatic
    // rectangle, with X at -1 and automatic modes.
    EXPECT_EQ(n.ValueOrAutomatic(), TChartRelativeRectangle::Automatic());
    EXPECT_EQ(n.ValueOrAutomatic().X, -1);
    EXPECT_EQ(n.ValueOrAutomatic().HeightMode, clmAuto);
    // Value, unlike ValueOrAutomatic, throws on an empty record. The failure line is reached only
    // if nothing was thrown.
    try {
        (void)n.Value();
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_STREQ(e.what(), "Invalid operation, NullableTChartRelativeRectangle has no value");
    }
    // An empty record differs from any rectangle, the automatic and the all-zero one included.
    EXPECT_FALSE(n == NullableTChartRelativeRectangle::FromValue(TChartRelativeRectangle::Automatic()));
    EXPECT_FALSE(n == NullableTChartRelativeRectangle::FromValue({}));
    auto set = NullableTChartRelativeRectangle::FromValue(TChartRelativeRectangle::FromXlsPosition(1, 2, 3, 4));
    EXPECT_TRUE(set.HasValue());
    EXPECT_EQ(set.Value().X, 1 / 4000.0);
    // Clear must bring back the same state as a record that was never set, not merely a default
    // rectangle.
    set.Clear();
    EXPECT_TRUE(set == n);
}

TEST(ChartLayout, PlotAreaPositionIsAutomatic) {
    // This baseline is not automatic: its modes are all factor and its sizes are above zero. Each
    // row below changes one thing, so the result can be put down to that change.
    const auto manual = TChartRelativeRectangle::Create(0.1, 0.1, 0.5, 0.5, clmFactor, clmFactor, clmFactor, clmFactor);
    struct Case {
        bool automatic;
        TChartRelativeRectangle rect;
        bool expected;
    };
    // Works on a copy of the baseline, so a change made for one row does not reach the next.
    auto with = [&](auto change) {
        TChartRelativeRectangle r = manual;
        change(r);
        return r;
    };
    // The flag alone makes the position automatic, even with a complete rectangle. Without it, a
    // zero width or height or an automatic size mode is enough, but an automatic XMode is not.
    const Case cases[] = {
        {false, manual, false},
        {true, manual, true},
        {false, with([](auto &r) { r.Width = 0; }), true},
        {false, with([](auto &r) { r.Height = 0; }), true},
        {false, with([](auto &r) { r.WidthMode = clmAuto; }), true},
        {false, with([](auto &r) { r.HeightMode = clmAuto; }), true},
        {false, with([](auto &r) { r.XMode = clmAuto; }), false},
        {false, with([](auto &r) { r.WidthMode = clmEdge; }), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TChartPlotAreaPosition::Create(c.automatic, c.rect, cltInner, 1).IsAutomaticLayout(), c.expected);
    // Clear returns to the default-constructed state, which counts as automatic too.
    TChartPlotAreaPosition cleared = TChartPlotAreaPosition::Create(true, manual, cltInner, 1);
    cleared.Clear();
    EXPECT_EQ(cleared, TChartPlotAreaPosition{});
    EXPECT_TRUE(cleared.IsAutomaticLayout());
}

TEST(ChartLayout, ChartStyleNumbers) {
    struct Case {
        int given, stored, index;
        bool newStyle;
    };
    // Numbers 1 to 48 and 101 to 148 are kept; all others tried become 2. The upper range is the
    // new style, and its index drops 100, so 148 gives 48. The rows sit on both sides of each
    // limit.
    for (Case c : {Case{0, 2, 2, false}, Case{1, 1, 1, false}, Case{48, 48, 48, false}, Case{49, 2, 2, false},
                   Case{100, 2, 2, false}, Case{101, 101, 1, true}, Case{148, 148, 48, true}, Case{149, 2, 2, false},
                   Case{-5, 2, 2, false}}) {
        ChartStyle s = ChartStyle::FromNumber(c.given);
        EXPECT_EQ(s.Number, c.stored) << c.given;
        EXPECT_EQ(s.StyleIndex(), c.index) << c.given;
        EXPECT_EQ(s.IsNewStyle(), c.newStyle) << c.given;
    }
    // A default or cleared style holds 0, which FromNumber would never store, and StyleIndex still
    // answers 2 for it.
    EXPECT_EQ(ChartStyle{}.Number, 0);
    EXPECT_EQ(ChartStyle{}.StyleIndex(), 2);
    EXPECT_EQ(ChartStyle{148}.StyleIndex(), 48);
    ChartStyle s = ChartStyle::FromNumber(7);
    s.Clear();
    EXPECT_EQ(s.Number, 0);
}

TEST(ChartLayout, EqualityAgreesWithHashes) {
    using Key = std::tuple<int, int, int, int, bool>;
    ExpectHashAgreesWithEquality<NullableTChartRelativeRectangle, Key>(
        [](std::mt19937 &rng) {
            // There are at most 36 filled keys plus the empty one, so 60 draws must repeat some.
            // The shared check needs that: it wants more equal pairs than the 60 each object makes
            // with itself.
            int x = Pick(rng, 2), w = Pick(rng, 2), xm = Pick(rng, 3), hm = Pick(rng, 3);
            // About a quarter of the records stay empty. Their key is all zeros whatever was drawn
            // above, because empty records must equal each other.
            bool has = Pick(rng, 4) != 0;
            NullableTChartRelativeRectangle n;
            if (has)
                n = NullableTChartRelativeRectangle::FromValue(
                    TChartRelativeRectangle::Create(x * 0.25, 0, w * 0.5, 1, xm, 0, 0, hm));
            return std::pair{n, has ? Key{x, w, xm, hm, true} : Key{0, 0, 0, 0, false}};
        },
        [](const auto &a, const auto &b) { return a == b; }, [](const auto &a) { return a.HashCode(); });
    ExpectHashAgreesWithEquality<TChartPlotAreaPosition, Key>(
        [](std::mt19937 &rng) {
            // Four two-way choices give 16 keys. The unused fourth slot of the key stays 0.
            int x = Pick(rng, 2), target = Pick(rng, 2), style = Pick(rng, 2);
            bool automatic = Pick(rng, 2);
            auto r = TChartRelativeRectangle::Create(x * 0.1, 0, 1, 1, 0, 0, 0, 0);
            return std::pair{TChartPlotAreaPosition::Create(automatic, r, target, style),
                             Key{x, target, style, 0, automatic}};
        },
        [](const auto &a, const auto &b) { return a == b; }, [](const auto &a) { return a.HashCode(); });
}
