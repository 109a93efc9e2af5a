// The spline, fan and line details: the flattened curve cut to half its length, the editor's
// software flattening and its segment list, flowing dots, shaded pens, the hit test of the
// curve, the full fan without a centre point and a line of length 0.
#include "ShapeFixtures.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/model/shapes/CFan.h"
#include "web/viewer/model/shapes/CLine.h"
#include "web/viewer/model/shapes/CPolySpline.h"
#include "web/viewer/model/shapes/StyledLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

const TRunFlags Live{1, 1, 0};

// The arch from (20, 100) up to (140, 100), in pixels.
template <class T> std::unique_ptr<T> Arch(TColor line, int style, int width, uint8_t flags = 0) {
    auto s = std::make_unique<T>();
    s->SetCornersFromPoints({20 * 16, 20 * 16}, {140 * 16, 100 * 16});
    s->FUnitOutline = {{20 * 16, 100 * 16}, {20 * 16, 20 * 16}, {140 * 16, 20 * 16}, {140 * 16, 100 * 16}};
    s->FUnitOutline.resize(static_cast<size_t>(s->FOutlineCapacity));
    s->FOutlineCount = 4;
    s->SetLineColor(line);
    s->SetLineStyle(static_cast<int16_t>(style));
    s->SetLineWidth(static_cast<int16_t>(width));
    s->FLineLook.FFlags = flags;
    s->FDisplayMode = 1;
    s->RecalcGeometry();
    return s;
}

int Length(const std::vector<TPoint> &points, int count) {
    double sum = 0;
    for (int i = 0; i + 1 < count; ++i)
        sum += std::hypot(double(points[i + 1].X - points[i].X), double(points[i + 1].Y - points[i].Y));
    return static_cast<int>(sum);
}

TBitmap Drawn(CPicture &shape, const TRunFlags *run) {
    TBitmap b(160, 120);
    Paper(b);
    TPictureDrawArgs args;
    args.RunFlags = run;
    args.Pass = PassNormal;
    args.UpdateRect = {0, 0, 160, 120};
    shape.Draw(b.Canvas(), args);
    return b;
}

} // namespace

TEST(Spline, FlattenedCurveCutToTheLevel) {
    auto s = Arch<CPolySpline>(clBlack, 1, 1);
    const TPoint *points = s->FDeviceOutline.data();
    const int all = s->FlattenLine(points, 4);
    ASSERT_GT(all, 8);
    const int whole = Length(s->FFlatPoints, all);
    EXPECT_NEAR(whole, s->FPathLength, all);
    s->FLevelPercent = 50;
    const int half = s->FlattenLine(points, 4);
    EXPECT_NEAR(Length(s->FFlatPoints, half), whole / 2, 2);
    EXPECT_NEAR(s->FFlatPoints[static_cast<size_t>(half) - 1].X, 80, 2) << "the top of the arch";
    s->FLevelPercent = 0;
    EXPECT_EQ(s->FlattenLine(points, 4), 0);
}

TEST(Spline, SoftwareFlatteningListsTheChords) {
    auto s = Arch<CPolySplinegon>(clBlack, 1, 1);
    TBitmap b(160, 120);
    Paper(b);
    std::vector<uint32_t> segments;
    s->DrawCurveOutline(b.Canvas(), -1, 0, 0, {1, 0, 0, 1}, &segments);
    ASSERT_GE(segments.size(), 8u);
    ASSERT_EQ(segments.size() % 2, 0u);
    EXPECT_EQ(segments.front(), (20u << 16) | 100u) << "starts at the first anchor";
    EXPECT_EQ(segments.back(), (140u << 16) | 100u) << "ends at the last";
    for (size_t i = 1; i + 1 < segments.size(); i += 2)
        EXPECT_EQ(segments[i], segments[i + 1]) << "chords join";
    EXPECT_EQ(PixelAt(b, 80, 40), clBlack) << "the top of the flattened curve";
    // A chain that is not 3n + 1 points is refused.
    s->FDevicePointCount = 3;
    segments.clear();
    s->DrawCurveOutline(b.Canvas(), -1, 0, 0, {1, 0, 0, 1}, &segments);
    EXPECT_TRUE(segments.empty());
}

TEST(Spline, FlowingDotsMoveWithThePhase) {
    auto s = Arch<CPolySpline>(clBlack, 2, 2);
    s->FLineLook.FFlow = 1;
    std::vector<TColor> rows[2];
    for (int phase = 0; phase < 2; ++phase) {
        const TRunFlags run{1, 1, static_cast<uint16_t>(phase)};
        TBitmap b = Drawn(*s, &run);
        for (int x = 40; x < 120; ++x)
            rows[phase].push_back(PixelAt(b, x, 40) == clBlack || PixelAt(b, x, 41) == clBlack ? 1 : 0);
    }
    EXPECT_NE(rows[0], rows[1]);
}

TEST(Spline, ShadedPensDarkenTowardsTheMiddle) {
    auto s = Arch<CPolySpline>(RGB(0, 0, 255), 1, 6, LinePipeShading);
    TBitmap b = Drawn(*s, &Live);
    SaveForViewing(b, "spline-shaded.png");
    EXPECT_EQ(PixelAt(b, 80, 40), RGB(0, 0, 255 * 100 / 256)) << "the narrowest pen is the darkest";
    EXPECT_EQ(PixelAt(b, 80, 37), RGB(0, 0, 255)) << "the widest in the full colour";
}

TEST(Spline, HitTestOnTheCurve) {
    auto closed = Arch<CPolySplinegon>(clBlack, 1, 1);
    closed->SetFillKind(FillKindNone);
    TBitmap b(160, 120);
    CData *owner = nullptr;
    Paper(b);
    EXPECT_EQ(closed->HitTestByPixel(b.Canvas(), 80, 70, &owner), nullptr) << "no fill: the curve only";
    Paper(b);
    EXPECT_EQ(closed->HitTestByPixel(b.Canvas(), 80, 40, &owner), closed.get());
    closed->SetFillKind(FillKindSolid);
    Paper(b);
    EXPECT_EQ(closed->HitTestByPixel(b.Canvas(), 80, 70, &owner), closed.get());
}

TEST(Fan, FullEllipseHasNoCentrePoint) {
    CFan full;
    full.SetCornersFromPoints({-1000, -1000}, {1000, 1000});
    full.PrepareOutline();
    full.FEndAngle = 2 * std::numbers::pi;
    full.BuildOutline();
    CBow bow;
    bow.SetCornersFromPoints({-1000, -1000}, {1000, 1000});
    bow.PrepareOutline();
    bow.FEndAngle = 2 * std::numbers::pi;
    bow.BuildOutline();
    EXPECT_EQ(full.FOutlineCount, bow.FOutlineCount - 1) << "the bow closes along its chord, the full fan not at all";
    CFan quarter;
    quarter.SetCornersFromPoints({-1000, -1000}, {1000, 1000});
    quarter.PrepareOutline();
    quarter.FEndAngle = std::numbers::pi / 2;
    quarter.BuildOutline();
    const int n = quarter.FOutlineCount;
    EXPECT_EQ(quarter.FUnitOutline[static_cast<size_t>(n) - 2], (TPoint{0, 0}));
    EXPECT_EQ(quarter.FUnitOutline[static_cast<size_t>(n) - 1], quarter.FUnitOutline[0]);
}

TEST(Line, LengthZeroBelowFullLevelDrawsNothing) {
    CLine line;
    line.Start() = line.End() = {800, 800};
    line.SetCornersFromPoints({800, 800}, {800, 800});
    line.SetLineColor(clBlack);
    line.SetLineStyle(1);
    line.SetLineWidth(3);
    line.FDisplayMode = 1;
    line.RecalcGeometry();
    line.FLevelPercent = 50;
    TBitmap b = Drawn(line, &Live);
    EXPECT_EQ(PixelAt(b, 50, 50), clWhite);
    // Selected, it shows a handle around each end.
    line.Start() = {160, 160};
    line.End() = {1600, 160};
    line.RecalcGeometry();
    TBitmap h(160, 120);
    Paper(h);
    line.DrawSelection(h.Canvas(), 0, 0);
    EXPECT_EQ(PixelAt(h, 6, 6), clBlack);
    EXPECT_EQ(PixelAt(h, 96, 6), clBlack);
    EXPECT_EQ(PixelAt(h, 55, 6), clWhite) << "no handle halfway";
}

TEST(Line, HandlesRoundForShapeOneAndOnTheFramePoints) {
    CLine line;
    line.Start() = {160, 160};
    line.End() = {1600, 960};
    line.RecalcGeometry();
    struct Case {
        int shape;
        TColor corner;
    } cases[] = {{0, clBlack}, {1, clWhite}, {2, clBlack}};
    for (const Case &c : cases) {
        TBitmap h(160, 120);
        Paper(h);
        line.DrawSelection(h.Canvas(), c.shape, 1);
        EXPECT_EQ(PixelAt(h, 6, 6), c.corner) << "shape " << c.shape;
        EXPECT_EQ(PixelAt(h, 96, 56), c.corner) << "shape " << c.shape;
        EXPECT_EQ(PixelAt(h, 10, 6), clBlack) << "top of the handle, shape " << c.shape;
        EXPECT_EQ(PixelAt(h, 10, 10), clAqua) << "kind 1 fills aqua, shape " << c.shape;
    }
    EXPECT_EQ(line.FHandles[0], (TPoint{10, 10}));
    EXPECT_EQ(line.FHandles[2], (TPoint{100, 60}));
}
