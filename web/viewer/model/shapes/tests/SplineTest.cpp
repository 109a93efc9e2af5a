// The spline, fan and line details: the flattened curve cut to half its length, the editor's
// software flattening and its segment list, flowing dots, shaded pens, the hit test of the
// curve, the full fan without a centre point and a line of length 0.
#include "ShapeFixtures.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/model/shapes/CFan.h"
#include "web/viewer/model/shapes/CLine.h"
#include "web/viewer/model/shapes/CPixmaps.h"
#include "web/viewer/model/shapes/CPolySpline.h"
#include "web/viewer/model/shapes/CPolygon.h"
#include "web/viewer/model/shapes/StyledLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <numbers>

namespace {

// Builds curves, fans, polygons and lines in memory, draws them on small white bitmaps and probes
// single pixels, point lists or counts. Shape coordinates are in sixteenths of a pixel, and
// RecalcGeometry has to follow a change of the outline before the device points are read or drawn.
// Most spline tests share the curve from Arch, whose top lies at (80, 40), so many probes sit on
// or around that point. Drawn serves the tests that need no picture store; the others fill in the
// draw arguments or call the curve and selection drawing directly.
const TRunFlags Live{1, 1, 0};

// The arch from (20, 100) up to (140, 100), in pixels.
template <class T> std::unique_ptr<T> Arch(TColor line, int style, int width, uint8_t flags = 0) {
    auto s = std::make_unique<T>();
    s->SetCornersFromPoints({20 * 16, 20 * 16}, {140 * 16, 100 * 16});
    // Two anchors with two control points between them. Halfway along, x = (20 + 3 * 20 + 3 * 140
    // + 140) / 8 = 80 and y = (100 + 3 * 20 + 3 * 20 + 100) / 8 = 40, so the top of the curve is
    // at (80, 40), well below the control points at y = 20.
    s->FUnitOutline = {{20 * 16, 100 * 16}, {20 * 16, 20 * 16}, {140 * 16, 20 * 16}, {140 * 16, 100 * 16}};
    // The array is padded to the shape's capacity; the count of 4 below tells which points are
    // real.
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

// Adds up the distances between the first count points; the vector may hold more than that. A
// count of 0 or 1 gives 0, and the sum loses its fraction.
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
    // The caller passes the flags because the flowing dots need a phase other than that of Live.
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
    // Measured before the next FlattenLine, which writes its result into the same FFlatPoints.
    const int whole = Length(s->FFlatPoints, all);
    // The allowed difference is the number of points, about one pixel for each chord.
    EXPECT_NEAR(whole, s->FPathLength, all);
    s->FLevelPercent = 50;
    const int half = s->FlattenLine(points, 4);
    EXPECT_NEAR(Length(s->FFlatPoints, half), whole / 2, 2);
    // The arch is symmetric, so half its length ends at the top, x = 80.
    EXPECT_NEAR(s->FFlatPoints[static_cast<size_t>(half) - 1].X, 80, 2) << "the top of the arch";
    s->FLevelPercent = 0;
    EXPECT_EQ(s->FlattenLine(points, 4), 0);
    // A value below the level's low end hides the line as level 0 does.
    s->FLevelPercent = -10;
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
    // Each entry packs a point with x in the upper 16 bits and y in the lower ones, and two
    // entries make a chord.
    EXPECT_EQ(segments.front(), (20u << 16) | 100u) << "starts at the first anchor";
    EXPECT_EQ(segments.back(), (140u << 16) | 100u) << "ends at the last";
    // Entries 1 and 2, 3 and 4 and so on are the end of one chord and the start of the next, so
    // they must be equal; the first and last entries have no partner.
    for (size_t i = 1; i + 1 < segments.size(); i += 2)
        EXPECT_EQ(segments[i], segments[i + 1]) << "chords join";
    // Each chord keeps within a pixel of the curve: its middle lies that near the curve.
    const auto bezier = [](double t, double p0, double p1, double p2, double p3) {
        const double u = 1 - t;
        return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    };
    double farthest = 0;
    for (size_t i = 0; i < segments.size(); i += 2) {
        const double mx = ((segments[i] >> 16) + (segments[i + 1] >> 16)) / 2.0;
        const double my = ((segments[i] & 0xFFFF) + (segments[i + 1] & 0xFFFF)) / 2.0;
        double nearest = 1e9;
        // The nearest point is searched in 4001 steps. The curve moves at most 3 * 120 / 4000 =
        // 0.09 pixels per step, fine enough for the limit of one pixel.
        for (int k = 0; k <= 4000; ++k) {
            const double t = k / 4000.0;
            nearest = std::min(nearest, std::hypot(bezier(t, 20, 20, 140, 140) - mx, bezier(t, 100, 20, 20, 100) - my));
        }
        farthest = std::max(farthest, nearest);
    }
    EXPECT_LE(farthest, 1.0);
    EXPECT_EQ(PixelAt(b, 80, 40), clBlack) << "the top of the flattened curve";
    // A straight segment is one chord, however long.
    auto straight = Arch<CPolySplinegon>(clBlack, 1, 1);
    // All four points have y = 160 / 16 = 10. The inner ones are not at the thirds of the chord,
    // so the curve is straight but its speed is uneven.
    straight->FUnitOutline = {{0, 160}, {625 * 16, 160}, {19375 * 16, 160}, {20000 * 16, 160}};
    straight->FUnitOutline.resize(static_cast<size_t>(straight->FOutlineCapacity));
    straight->SetCornersFromPoints({0, 0}, {20000 * 16, 320});
    straight->RecalcGeometry();
    std::vector<uint32_t> chord;
    straight->DrawCurveOutline(b.Canvas(), -1, 0, 0, {1, 0, 0, 1}, &chord);
    // The start (0, 10) packs to plain 10, as its x adds nothing to the upper half.
    EXPECT_EQ(chord, (std::vector<uint32_t>{10u, (20000u << 16) | 10u}));
    // Splitting stops 8 levels deep: a curve whose control points stand 100000 pixels off its
    // chord needs more everywhere, and gets 256 chords.
    auto deep = Arch<CPolySplinegon>(clBlack, 1, 1);
    deep->FUnitOutline = {{100 * 16, 50000 * 16}, {100 * 16, -50000 * 16}, {20100 * 16, -50000 * 16},
                          {20100 * 16, 50000 * 16}};
    deep->FUnitOutline.resize(static_cast<size_t>(deep->FOutlineCapacity));
    deep->SetCornersFromPoints({100 * 16, -50000 * 16}, {20100 * 16, 50000 * 16});
    deep->RecalcGeometry();
    std::vector<uint32_t> pieces;
    deep->DrawCurveOutline(b.Canvas(), -1, 0, 0, {1, 0, 0, 1}, &pieces);
    // Eight halvings of one curve give 2 to the power 8 = 256 chords, with two list entries each.
    EXPECT_EQ(pieces.size() / 2, 256u);
    // A chain that is not 3n + 1 points is refused.
    s->FDevicePointCount = 3;
    // The list still holds the chords of the first drawing; only an emptied one can show that
    // nothing was added.
    segments.clear();
    s->DrawCurveOutline(b.Canvas(), -1, 0, 0, {1, 0, 0, 1}, &segments);
    EXPECT_TRUE(segments.empty());
}

TEST(Spline, AClosedSplineFillsBetweenItsCurveAndTheChord) {
    const TColor Yellow = RGB(255, 255, 0);
    auto solid = Arch<CPolySplinegon>(clBlack, 1, 1);
    solid->SetFillKind(FillKindSolid);
    solid->SetFillColor(0, Yellow);
    TBitmap b = Drawn(*solid, &Live);
    SaveForViewing(b, "splinegon-solid.png");
    EXPECT_EQ(PixelAt(b, 80, 60), Yellow) << "under the curve";
    EXPECT_EQ(PixelAt(b, 80, 98), Yellow) << "down to the chord";
    // At x = 25 the curve is at about y = 74, so (25, 30) lies above it though still within the
    // box of the control points.
    EXPECT_EQ(PixelAt(b, 25, 30), clWhite) << "outside the curve, inside its box";
    // A picture fill without a picture: grey over the box, clipped to the curve.
    auto picture = Arch<CPolySplinegon>(clBlack, 1, 1);
    picture->SetFillKind(FillKindPicture);
    picture->SetFillColor(0, 0);
    // An index of -1 names no picture, and the store below is empty as well, so the grey can only
    // be the substitute.
    picture->FFill.FPictureIndex = -1;
    CPixmaps store;
    TBitmap g(160, 120);
    Paper(g);
    TPictureDrawArgs args;
    args.RunFlags = &Live;
    args.Pass = PassNormal;
    args.UpdateRect = {0, 0, 160, 120};
    // Drawn passes no picture store, so this test fills in the arguments itself.
    args.Pictures = &store;
    picture->Draw(g.Canvas(), args);
    SaveForViewing(g, "splinegon-no-picture.png");
    EXPECT_EQ(PixelAt(g, 80, 60), TColor(0x808080));
    EXPECT_EQ(PixelAt(g, 25, 30), clWhite);
}

TEST(Spline, FlowingDotsMoveWithThePhase) {
    auto s = Arch<CPolySpline>(clBlack, 2, 2);
    s->FLineLook.FFlow = 1;
    std::vector<TColor> rows[2];
    for (int phase = 0; phase < 2; ++phase) {
        const TRunFlags run{1, 1, static_cast<uint16_t>(phase)};
        TBitmap b = Drawn(*s, &run);
        // Rows 40 and 41 meet the line only around the flat top of the arch, and there the dots
        // must change places between the phases.
        for (int x = 40; x < 120; ++x)
            rows[phase].push_back(PixelAt(b, x, 40) == clBlack || PixelAt(b, x, 41) == clBlack ? 1 : 0);
    }
    EXPECT_NE(rows[0], rows[1]);
}

TEST(Spline, ShadedPensDarkenTowardsTheMiddle) {
    auto s = Arch<CPolySpline>(RGB(0, 0, 255), 1, 6, LinePipeShading);
    TBitmap b = Drawn(*s, &Live);
    SaveForViewing(b, "spline-shaded.png");
    // The dark pen gets 100 / 256 of the colour: 255 * 100 / 256 = 99. This is the reverse of the
    // pipe shading of straight lines, where the outermost pass is the dark one.
    EXPECT_EQ(PixelAt(b, 80, 40), RGB(0, 0, 255 * 100 / 256)) << "the narrowest pen is the darkest";
    EXPECT_EQ(PixelAt(b, 80, 37), RGB(0, 0, 255)) << "the widest in the full colour";
    // From width 8 six pens shade the line (the two narrowest both one pixel wide: five show),
    // below it three.
    for (const int width : {7, 8}) {
        auto wide = Arch<CPolySpline>(RGB(0, 0, 255), 1, width, LinePipeShading);
        TBitmap w = Drawn(*wide, &Live);
        std::set<TColor> shades;
        // The column x = 80 crosses the line at the top of the arch, where it runs level, so each
        // pen still visible adds its own shade to the set.
        for (int y = 30; y < 50; ++y)
            if (PixelAt(w, 80, y) != clWhite)
                shades.insert(PixelAt(w, 80, y));
        EXPECT_EQ(shades.size(), width == 8 ? 5u : 3u) << width;
    }
}

TEST(Spline, HitTestOnTheCurve) {
    auto closed = Arch<CPolySplinegon>(clBlack, 1, 1);
    closed->SetFillKind(FillKindNone);
    TBitmap b(160, 120);
    CData *owner = nullptr;
    // Each hit test starts on fresh paper, so nothing left in the bitmap by an earlier one can
    // count.
    Paper(b);
    EXPECT_EQ(closed->HitTestByPixel(b.Canvas(), 80, 70, &owner), nullptr) << "no fill: the curve only";
    Paper(b);
    EXPECT_EQ(closed->HitTestByPixel(b.Canvas(), 80, 40, &owner), closed.get());
    closed->SetFillKind(FillKindSolid);
    Paper(b);
    // The same point as in the first test, 30 pixels below the curve's top, is a hit now that the
    // inside is filled.
    EXPECT_EQ(closed->HitTestByPixel(b.Canvas(), 80, 70, &owner), closed.get());
}

TEST(Fan, FullEllipseHasNoCentrePoint) {
    CFan full;
    full.SetCornersFromPoints({-1000, -1000}, {1000, 1000});
    full.PrepareOutline();
    // The angle has to be set before BuildOutline, which makes the points from it.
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
    // A partial fan ends its outline with the centre, (0, 0) in its own coordinates, and then the
    // first arc point again, which closes the shape.
    EXPECT_EQ(quarter.FUnitOutline[static_cast<size_t>(n) - 2], (TPoint{0, 0}));
    EXPECT_EQ(quarter.FUnitOutline[static_cast<size_t>(n) - 1], quarter.FUnitOutline[0]);
}

TEST(Polygon, FilledThroughItsPointsWhileAPolylineNeverIsAndOnlyItCarriesArrows) {
    // Through pixels: a triangle, and a horizontal line for the arrows.
    const auto through = [](CPicture &shape, std::vector<TPoint> pixels, TColor fill, uint8_t flags) {
        std::vector<TPoint> points;
        for (const TPoint &p : pixels)
            points.push_back({p.X * 16, p.Y * 16});
        shape.SetCornersFromPoints(points.front(), points.back());
        shape.FUnitOutline = points;
        // The vector only ever grows here: it reaches the capacity, or stays as long as the points
        // when there are more of them.
        shape.FUnitOutline.resize(std::max<size_t>(points.size(), size_t(shape.FOutlineCapacity)));
        shape.FOutlineCount = static_cast<int32_t>(points.size());
        shape.SetLineColor(clBlack);
        shape.SetLineStyle(1);
        shape.SetLineWidth(2);
        shape.FLineLook.FFlags = flags;
        shape.SetFillKind(FillKindSolid);
        shape.SetFillColor(0, fill);
        shape.FDisplayMode = 1;
        shape.RecalcGeometry();
    };
    const std::vector<TPoint> triangle = {{20, 100}, {80, 20}, {140, 100}, {20, 100}};
    const TColor Yellow = RGB(255, 255, 0);
    CPolygon polygon;
    through(polygon, triangle, Yellow, 0);
    TBitmap b = Drawn(polygon, &Live);
    SaveForViewing(b, "polygon-triangle.png");
    EXPECT_EQ(PixelAt(b, 80, 80), Yellow) << "filled inside";
    EXPECT_EQ(PixelAt(b, 80, 100), clBlack) << "outlined along the base";
    // At y = 40 the left side of the triangle is at x = 65, so (30, 40) is well outside.
    EXPECT_EQ(PixelAt(b, 30, 40), clWhite) << "nothing beyond the sides";
    CPolyLine polyline;
    through(polyline, triangle, Yellow, 0);
    b = Drawn(polyline, &Live);
    EXPECT_EQ(PixelAt(b, 80, 80), clWhite) << "a polyline shows no fill";
    EXPECT_EQ(PixelAt(b, 80, 100), clBlack);

    // Pixels off a horizontal line near its ends: the arrowheads.
    const auto beside = [](TBitmap &bitmap) {
        // Counts coloured pixels more than 2 rows away from y = 60. The line is 2 pixels wide and
        // cannot reach them, so only arrowheads add to the count.
        int n = 0;
        for (int x = 10; x < 150; ++x)
            for (int y = 50; y < 70; ++y)
                n += std::abs(y - 60) > 2 && PixelAt(bitmap, x, y) != clWhite;
        return n;
    };
    const std::vector<TPoint> across = {{20, 60}, {140, 60}};
    CPolyLine arrows;
    through(arrows, across, Yellow, LineStartArrow | LineEndArrow);
    b = Drawn(arrows, &Live);
    SaveForViewing(b, "polyline-arrows.png");
    EXPECT_GT(beside(b), 10);
    CPolygon none;
    // The flags are the same as for the polyline, so the difference comes from the class alone.
    through(none, across, Yellow, LineStartArrow | LineEndArrow);
    b = Drawn(none, &Live);
    EXPECT_EQ(beside(b), 0) << "a polygon draws no arrowheads";
}

TEST(Line, LevelShortensItFromTheStart) {
    CLine line;
    line.Start() = {20 * 16, 60 * 16};
    line.End() = {140 * 16, 60 * 16};
    line.SetCornersFromPoints(line.Start(), line.End());
    line.SetLineColor(clBlack);
    line.SetLineStyle(1);
    line.SetLineWidth(3);
    line.FDisplayMode = 1;
    line.RecalcGeometry();
    // A quarter of the 120 pixels is 30, so the line ends at about x = 50; the probes at 45 and 55
    // stand on either side of that end.
    line.FLevelPercent = 25;
    TBitmap b = Drawn(line, &Live);
    EXPECT_EQ(PixelAt(b, 25, 60), clBlack);
    EXPECT_EQ(PixelAt(b, 45, 60), clBlack) << "a quarter of the way";
    EXPECT_EQ(PixelAt(b, 55, 60), clWhite);
    EXPECT_EQ(PixelAt(b, 130, 60), clWhite);
    line.FLevelPercent = 0;
    b = Drawn(line, &Live);
    EXPECT_EQ(PixelAt(b, 25, 60), clWhite) << "level 0 hides it";
}

TEST(Line, LengthZeroBelowFullLevelDrawsNothing) {
    CLine line;
    // Both ends are at pixel (50, 50), as 800 / 16 = 50, which is the pixel probed below.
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
    // The ends are at pixels (10, 10) and (100, 10). The probes lie 4 pixels to the left of and
    // above them, on the corners of the handles.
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
        // The colour expected 4 pixels left of and above a line end: black where a square handle
        // has its corner, white where a round one leaves the paper bare.
        TColor corner;
    } cases[] = {{0, clBlack}, {1, clWhite}, {2, clBlack}};
    for (const Case &c : cases) {
        TBitmap h(160, 120);
        Paper(h);
        line.DrawSelection(h.Canvas(), c.shape, 1);
        EXPECT_EQ(PixelAt(h, 6, 6), c.corner) << "shape " << c.shape;
        EXPECT_EQ(PixelAt(h, 96, 56), c.corner) << "shape " << c.shape;
        // Directly above the centre a round handle reaches as far as a square one, so this pixel
        // is black for all three shapes.
        EXPECT_EQ(PixelAt(h, 10, 6), clBlack) << "top of the handle, shape " << c.shape;
        EXPECT_EQ(PixelAt(h, 10, 10), clAqua) << "kind 1 fills aqua, shape " << c.shape;
    }
    // The handle points are in pixels, with the start at index 0 and the end at index 2: 1600 / 16
    // = 100 and 960 / 16 = 60.
    EXPECT_EQ(line.FHandles[0], (TPoint{10, 10}));
    EXPECT_EQ(line.FHandles[2], (TPoint{100, 60}));
}
