// The styled line drawing, probed pixel by pixel on an offscreen bitmap: widths, dash patterns
// and their phase, dashes around corners, marks of the decorated types, arrowheads and pipe
// shading; and the user dash patterns of the curves.
#include "ShapeFixtures.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/model/shapes/StyledLine.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

constexpr TColor Red = RGB(255, 0, 0);

class StyledLine : public ::testing::Test {
protected:
    StyledLine() : FBitmap(160, 160) { Clear(); }
    void Clear() {
        TCanvas &c = FBitmap.Canvas();
        c.Brush.Color = clWhite;
        c.Brush.Style = bsSolid;
        c.FillRect({0, 0, 160, 160});
    }
    void Draw(std::vector<TPoint> points, int type, int width, uint8_t flags = 0, int phase = 0, TColor colour = Red) {
        DrawStyledPolyline(&FBitmap.Canvas(), points.data(), static_cast<int>(points.size()), colour, type, width,
                           flags, phase, 0);
    }
    TColor At(int x, int y) { return PixelAt(FBitmap, x, y); }
    // The pixels of row y from x0 to x1 as 'x' (not white) and '.' (white).
    std::string Row(int y, int x0, int x1) {
        std::string s;
        for (int x = x0; x < x1; ++x)
            s += At(x, y) == clWhite ? '.' : 'x';
        return s;
    }
    TBitmap FBitmap;
};

} // namespace

TEST_F(StyledLine, WidthsBelowOneDrawAsOne) {
    for (int type : {3, 1}) { // dashed, then solid
        Clear();
        Draw({{10, 10}, {50, 10}}, type, 1);
        const QImage one = FBitmap.Image().copy();
        for (int width : {0, -3}) {
            Clear();
            Draw({{10, 10}, {50, 10}}, type, width);
            EXPECT_EQ(FBitmap.Image(), one) << type << " " << width;
        }
    }
    EXPECT_EQ(At(30, 10), Red);
    EXPECT_EQ(At(30, 11), clWhite);
    EXPECT_EQ(At(30, 9), clWhite);
}

TEST_F(StyledLine, TypeZeroIsInvisible) {
    Draw({{10, 10}, {50, 10}, {50, 50}}, 0, 3, LineStartArrow);
    for (int x = 0; x < 60; ++x)
        ASSERT_EQ(At(x, 10), clWhite) << x;
}

TEST_F(StyledLine, DashPatternsOfWidthOne) {
    struct TCase {
        int Type;
        const char *Row;
    };
    const TCase cases[] = {
        {2, "x.x.x.x.x.x.x.x."}, {3, "xxx.xxx.xxx.xxx."}, {4, "xxx.x.xxx.x.xxx."},
        {5, "xxx.x.x.xxx.x.x."}, {6, "xxxx.xxxx.xxxx.x"}, {7, "xxxx....xxxx...."},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Type);
        Clear();
        Draw({{0, 20}, {100, 20}}, c.Type, 1);
        EXPECT_EQ(Row(20, 0, 16), c.Row);
    }
}

TEST_F(StyledLine, WideDashesStepByTheWidthAndShiftWithThePhase) {
    // Dashes of three steps of 2 pixels with gaps of one step.
    Draw({{0, 30}, {40, 30}}, 3, 2);
    EXPECT_EQ(Row(30, 0, 16), "xxxxxx..xxxxxx..");
    Clear();
    Draw({{0, 30}, {40, 30}}, 3, 2, 0, 1);
    EXPECT_EQ(Row(30, 0, 16), "..xxxxxx..xxxxxx");
    // A phase of a whole pattern is no shift.
    Clear();
    Draw({{0, 30}, {40, 30}}, 3, 2, 0, 4);
    EXPECT_EQ(Row(30, 0, 16), "xxxxxx..xxxxxx..");
    // Type 7, the last plain dash type, still steps by the whole width: four steps on, four off.
    Clear();
    Draw({{0, 30}, {40, 30}}, 7, 2);
    EXPECT_EQ(Row(30, 0, 32), "xxxxxxxx........xxxxxxxx........");
}

TEST_F(StyledLine, DashesFollowTheCorners) {
    // The first dash runs over the corner at (12, 40): drawn as two pieces meeting there.
    Draw({{10, 40}, {12, 40}, {12, 50}}, 3, 1);
    EXPECT_EQ(At(10, 40), Red);
    EXPECT_EQ(At(11, 40), Red);
    EXPECT_EQ(At(12, 40), Red);
    EXPECT_EQ(At(12, 41), clWhite) << "the gap after three pixels";
    EXPECT_EQ(At(12, 42), Red);
}

TEST_F(StyledLine, LinesFromFarOutsideKeepTheirPatternOnTheCanvas) {
    // A start a billion pixels out (a whole number of pattern periods beyond a near start) must
    // give the near line's pixels: the steps out of sight are counted, not walked.
    struct TCase {
        int Type, Width;
        int Period; // pixels of one pattern turn-around
    };
    for (const TCase c : {TCase{3, 1, 4}, TCase{5, 2, 16}, TCase{11, 3, 6}}) {
        SCOPED_TRACE(c.Type);
        const int far = 1'000'000'000 / c.Period * c.Period;
        for (int y : {60, 61}) {
            Clear();
            Draw({{-c.Period, y}, {200, y}}, c.Type, c.Width);
            const QImage near = FBitmap.Image().copy();
            Clear();
            Draw({{-far, y}, {far, y}}, c.Type, c.Width);
            EXPECT_EQ(FBitmap.Image(), near) << y;
        }
        // Along a diagonal, then round a corner on the canvas.
        Clear();
        Draw({{-c.Period, -c.Period}, {40, 40}, {40, 150}}, c.Type, c.Width);
        const QImage nearCorner = FBitmap.Image().copy();
        Clear();
        Draw({{-far, -far}, {40, 40}, {40, 150}}, c.Type, c.Width);
        EXPECT_EQ(FBitmap.Image(), nearCorner);
    }
}

TEST_F(StyledLine, FilledCirclesOfTypeElevenEveryNinePixels) {
    Draw({{0, 80}, {100, 80}}, 11, 5);
    for (int x : {3, 12, 21, 30}) {
        EXPECT_EQ(At(x, 80), Red) << x;
        EXPECT_EQ(At(x, 82), Red) << "filled, radius 3: " << x;
        EXPECT_EQ(At(x, 84), clWhite) << x;
    }
    EXPECT_EQ(At(7, 80), clWhite);
    EXPECT_EQ(At(16, 80), clWhite);
    // The outlined variant leaves the centre empty.
    Clear();
    Draw({{0, 80}, {100, 80}}, 8, 5);
    EXPECT_EQ(At(12, 80), clWhite);
    EXPECT_EQ(At(12, 77), Red);
}

TEST_F(StyledLine, TrianglesLieLeftOrRightOfTheDirection) {
    // Drawn rightwards: the left of the direction is above on the screen.
    // Steps of 4 pixels, a mark every third step: triangles over x 12 to 16.
    Draw({{0, 100}, {100, 100}}, 23, 8);
    EXPECT_EQ(At(13, 99), Red);
    EXPECT_EQ(At(13, 102), clWhite);
    EXPECT_EQ(At(20, 99), clWhite);
    Clear();
    Draw({{0, 100}, {100, 100}}, 29, 8);
    EXPECT_EQ(At(13, 101), Red);
    EXPECT_EQ(At(13, 98), clWhite);
}

TEST_F(StyledLine, StartArrowIsFourWidthsLongAndWide) {
    Draw({{10, 120}, {100, 120}}, 1, 3, LineStartArrow);
    EXPECT_EQ(At(10, 120), Red) << "the tip";
    EXPECT_EQ(At(20, 117), Red) << "near the base, 3 off the axis";
    EXPECT_EQ(At(12, 116), clWhite) << "near the tip the arrow is narrow";
    EXPECT_EQ(At(24, 115), clWhite) << "behind the base only the line";
    EXPECT_EQ(At(60, 120), Red);
    EXPECT_EQ(At(60, 123), clWhite);
    // The end arrow points the other way.
    Clear();
    Draw({{10, 120}, {100, 120}}, 1, 3, LineEndArrow);
    EXPECT_EQ(At(90, 117), Red);
    EXPECT_EQ(At(20, 117), clWhite);
    // A one-pixel line still gets an arrow of two widths' measure: 8 long, 8 wide at its base.
    Clear();
    Draw({{10, 120}, {100, 120}}, 1, 1, LineStartArrow);
    EXPECT_EQ(At(17, 117), Red) << "near the base, 3 off the axis";
    EXPECT_EQ(At(12, 116), clWhite);
    EXPECT_EQ(At(20, 117), clWhite);
}

TEST_F(StyledLine, PipeShadingBrightensTowardsTheMiddle) {
    const TColor base = RGB(200, 100, 52);
    Draw({{10, 140}, {150, 140}}, 1, 10, LinePipeShading, 0, base);
    // The outermost pass has k = 100, the innermost a one-pixel line in the full colour.
    EXPECT_EQ(At(80, 135), RGB(200 * 100 / 256, 100 * 100 / 256, 52 * 100 / 256));
    EXPECT_EQ(At(80, 140), base);
    EXPECT_EQ(At(80, 146), clWhite);
    // Narrow pipes take three passes: 100, 200, 256.
    Clear();
    Draw({{10, 140}, {150, 140}}, 1, 6, LinePipeShading, 0, base);
    EXPECT_EQ(At(80, 137), RGB(200 * 100 / 256, 100 * 100 / 256, 52 * 100 / 256));
    EXPECT_EQ(At(80, 140), base);
    // Seven pixels are still narrow, eight take the six passes: the shades across the line tell.
    auto shadesAcross = [&](int width) {
        Clear();
        Draw({{10, 140}, {150, 140}}, 1, width, LinePipeShading, 0, base);
        std::set<int> shades;
        for (int y = 125; y < 156; ++y)
            for (int k : {100, 150, 200, 220, 240, 256})
                if (At(80, y) == RGB(200 * k / 256, 100 * k / 256, 52 * k / 256))
                    shades.insert(k);
        return shades;
    };
    EXPECT_EQ(shadesAcross(7), (std::set<int>{100, 200, 256}));
    // (The one-pixel pass of 240 lies under the last one.)
    EXPECT_EQ(shadesAcross(8), (std::set<int>{100, 150, 200, 220, 256}));
}

TEST(UserDashStyle, PatternsAndPhases) {
    struct TCase {
        int Type, Phase;
        std::vector<int> Lengths;
    };
    const TCase cases[] = {
        {1, 0, {1, 0}},
        {2, 0, {3, 3}},
        {2, 1, {0, 3, 3, 0}},
        {2, 3, {0, 3, 3, 0}},
        {3, 0, {9, 3}},
        {3, 1, {0, 3, 9, 0}},
        {3, 2, {3, 3, 6, 0}},
        {3, 3, {6, 3, 3, 0}},
        {4, 0, {9, 3, 3, 3}},
        {4, 6, {9, 3, 3, 3}},
        {4, 1, {0, 3, 9, 3, 3, 0}},
        {5, 1, {0, 3, 9, 3, 3, 3, 3, 0}},
        {5, -1, {6, 3, 3, 3, 3, 3, 3, 0}},
        {0, 0, {}},
        {6, 0, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Type << " phase " << c.Phase);
        int count = -1;
        std::array<int, 8> lengths;
        UserDashStyle(c.Type, 3, count, lengths, c.Phase);
        ASSERT_EQ(count, static_cast<int>(c.Lengths.size()));
        EXPECT_EQ(std::vector<int>(lengths.begin(), lengths.begin() + count), c.Lengths);
    }
}
