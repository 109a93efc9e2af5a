// A small screen of every shape and a sheet of all 32 line types drawn offscreen, saved as PNG
// for looking at, and probed at known positions.
#include "ShapeFixtures.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/model/shapes/CChar.h"
#include "web/viewer/model/shapes/EllipseShapes.h"
#include "web/viewer/model/shapes/StyledLine.h"

#include <gtest/gtest.h>

#include <numbers>
#include <type_traits>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr TColor Yellow = RGB(255, 255, 0);
constexpr TColor Blue = RGB(0, 0, 255);
constexpr TColor Green = RGB(0, 255, 0);
constexpr TColor Cyan = RGB(0, 255, 255);
constexpr TColor Red = RGB(255, 0, 0);

// With no fill given, the kind becomes FillKindNone and colour 0 is stored. The display mode is
// set to 1 because a shape at 0 counts as hidden and is left out of the live view, as the second
// sheet below shows.
void Style(CPicture &p, TColor line, int type, int width, std::optional<TColor> fill, uint8_t flags = 0) {
    p.SetLineColor(line);
    p.SetLineStyle(static_cast<int16_t>(type));
    p.SetLineWidth(static_cast<int16_t>(width));
    p.FLineLook.FFlags = flags;
    p.SetFillKind(fill ? FillKindSolid : FillKindNone);
    p.SetFillColor(0, fill.value_or(0));
    p.FDisplayMode = 1;
}

// An ellipse-family shape centred on the pixel with the radius in pixels.
template <class T> std::unique_ptr<T> Round(int cx, int cy, int radius, double start, double end) {
    auto s = std::make_unique<T>();
    s->SetCornersFromPoints({-1000, -1000}, {1000, 1000});
    s->FLocal.X = cx * 16;
    s->FLocal.Y = cy * 16;
    // Shape coordinates are sixteenths of a pixel. The corners lie 1000 units from the centre, so
    // a radius of 30 gives the scale 30 * 16 / 1000 = 0.48, and 1000 * 0.48 = 480 units, which is
    // 30 pixels.
    s->FLocal.A = s->FLocal.D = radius * 16 / 1000.0;
    s->PrepareOutline();
    // The angles are stored after PrepareOutline has run, so a caller that passes them calls
    // BuildOutline itself before drawing. For a type not derived from CBow both angles are
    // ignored.
    if constexpr (std::is_base_of_v<CBow, T>) {
        s->FStartAngle = start;
        s->FEndAngle = end;
    }
    return s;
}

} // namespace

TEST(Render, SmallScreenOfEveryShape) {
    TBitmap bitmap(320, 160);
    Paper(bitmap);

    CBox box;
    Style(box, Red, 1, 3, Yellow);
    box.FCornerA = {10 * 16, 10 * 16};
    box.FCornerB = {90 * 16, 60 * 16};
    box.SetCornersFromPoints(box.FCornerA, box.FCornerB);
    box.BuildRoundedOutline(true, 16, 16);

    auto circle = Round<CCircle>(150, 40, 30, 0, 0);
    Style(*circle, clBlack, 3, 2, Blue);
    auto bow = Round<CBow>(240, 40, 30, 0, Pi / 2);
    bow->BuildOutline();
    Style(*bow, clBlack, 1, 1, Green);
    // Y grows downwards, so Pi to 2 * Pi is the upper half. The arc is given a green fill that
    // must not show: the probe at (60, 125) lies inside the curve, five pixels above the centre,
    // and expects paper white.
    auto arc = Round<CArc>(60, 130, 25, Pi, 2 * Pi);
    arc->BuildOutline();
    Style(*arc, RGB(255, 0, 255), 17, 6, Green);
    auto arch = Round<CArch>(150, 120, 30, 0, Pi);
    arch->FThicknessRatio = 0.5;
    arch->BuildOutline();
    Style(*arch, clBlack, 1, 1, Cyan, LineStartArrow);

    CChar text;
    Style(text, clBlack, 1, 1, clWhite);
    text.FCornerA = {200 * 16, 95 * 16};
    text.FCornerB = {310 * 16, 145 * 16};
    text.SetCornersFromPoints(text.FCornerA, text.FCornerB);
    text.BuildRoundedOutline(true, 0, 0);
    text.FCurrentText = "+0003.14\\nkPa";
    text.FCurrentColor = Red;
    text.FFontFace = "IPAGothic";
    text.FFontHeight = 18;
    text.FAlignment = 4;
    text.FBorderStyle = 1;

    std::vector<CPicture *> screen = {&box, circle.get(), bow.get(), arc.get(), arch.get(), &text};
    for (CPicture *shape : screen) {
        shape->RecalcGeometry();
        shape->Draw(bitmap.Canvas(), 0);
    }
    SaveForViewing(bitmap, "screen.png");

    EXPECT_EQ(PixelAt(bitmap, 50, 35), Yellow) << "box fill";
    EXPECT_EQ(PixelAt(bitmap, 50, 10), Red) << "box outline";
    EXPECT_EQ(PixelAt(bitmap, 10, 10), clWhite) << "rounded corner";
    EXPECT_EQ(PixelAt(bitmap, 150, 40), Blue) << "ellipse fill";
    // The chord joins (270, 40) and (240, 70), where the offsets from the centre add up to 30.
    // Here they are 18 + 18 = 36, past the chord and still within the radius; at (250, 45) they
    // are 10 + 5 = 15, on the centre's side.
    EXPECT_EQ(PixelAt(bitmap, 258, 58), Green) << "inside the quarter segment";
    EXPECT_EQ(PixelAt(bitmap, 250, 45), clWhite) << "behind the chord";
    EXPECT_EQ(PixelAt(bitmap, 60, 125), clWhite) << "an arc is not filled";
    // With a ratio of 0.5 the ring runs from 15 to 30 pixels from the centre (150, 120). This
    // probe is 22 below it, the next 5 below, in the hole, and the last 20 above, where only a
    // full ring would have colour.
    EXPECT_EQ(PixelAt(bitmap, 150, 142), Cyan) << "the ring";
    EXPECT_EQ(PixelAt(bitmap, 150, 125), clWhite) << "the ring's hole";
    EXPECT_EQ(PixelAt(bitmap, 150, 100), clWhite) << "the ring covers the lower half only";
    // The count keeps two pixels inside the frame and takes exact red only, so blended glyph edges
    // do not add to it.
    int textPixels = 0;
    for (int y = 97; y < 143; ++y)
        for (int x = 202; x < 308; ++x)
            textPixels += PixelAt(bitmap, x, y) == Red;
    EXPECT_GT(textPixels, 40) << "two lines of text";
    EXPECT_EQ(PixelAt(bitmap, 202, 97), clWhite) << "text frame fill";
    // A raised bevel of depth 1: a black outline one pixel out, then the fill colour on the
    // light sides and the darkest grey on the dark ones.
    EXPECT_EQ(PixelAt(bitmap, 199, 94), clBlack) << "bevel outline";
    EXPECT_EQ(PixelAt(bitmap, 200, 95), clWhite) << "raised border, light edge";
    EXPECT_EQ(PixelAt(bitmap, 309, 144), RGB(40, 40, 40)) << "raised border, dark edge";

    // Hidden and marked shapes.
    TBitmap second(320, 160);
    Paper(second);
    // Hidden objects are left out in the live view only.
    circle->FDisplayMode = 0;
    const TRunFlags live{1, 1, 0};
    TPictureDrawArgs args;
    // The arguments hold only the address of the flags, so the flags must outlive the call to
    // Draw.
    args.RunFlags = &live;
    circle->Draw(second.Canvas(), args);
    EXPECT_EQ(PixelAt(second, 150, 40), clWhite);
    box.FMarkerState = 1;
    box.Draw(second.Canvas(), 0);
    EXPECT_EQ(PixelAt(second, 6, 6), clBlack) << "a selection handle's frame";
    EXPECT_EQ(PixelAt(second, 8, 8), clWhite) << "and its white inside";
}

TEST(Render, HitTestByPixels) {
    CBox box;
    Style(box, Red, 1, 1, Yellow);
    box.FCornerA = {10 * 16, 10 * 16};
    box.FCornerB = {40 * 16, 30 * 16};
    box.SetCornersFromPoints(box.FCornerA, box.FCornerB);
    box.BuildRoundedOutline(true, 0, 0);
    box.RecalcGeometry();
    TBitmap test(64, 64);
    Paper(test);
    CData *out = nullptr;
    EXPECT_EQ(box.HitTestByPixel(test.Canvas(), 20, 20, &out), &box);
    EXPECT_EQ(box.HitTestByPixel(test.Canvas(), 50, 50, &out), nullptr);
    // An unfilled box is hit on its outline only.
    Style(box, Red, 1, 1, std::nullopt);
    // A blank sheet again, so that nothing left on the canvas by the filled box's tests can sway
    // these two.
    Paper(test);
    EXPECT_EQ(box.HitTestByPixel(test.Canvas(), 20, 20, &out), nullptr);
    // The top edge is at y 10, so a point one pixel below it still counts as on the outline.
    EXPECT_EQ(box.HitTestByPixel(test.Canvas(), 25, 11, &out), &box);
}

TEST(Render, SheetOfAllLineTypes) {
    constexpr int Rows = LineTypeCount + 3;
    TBitmap bitmap(240, 12 * Rows + 8);
    Paper(bitmap);
    const TColor colour = RGB(0, 0, 160);
    for (int type = 0; type < LineTypeCount; ++type) {
        const int y = 10 + 12 * type;
        // The long level run up to x 150 is the part probed below; the step up to y - 4 is there
        // to show how a pattern goes round corners.
        const TPoint points[] = {{20, y}, {150, y}, {170, y - 4}, {230, y - 4}};
        DrawStyledPolyline(&bitmap.Canvas(), points, 4, colour, type, 3, 0, 0, 0);
    }
    // Arrows at both ends, pipes narrow and wide.
    const int y0 = 10 + 12 * LineTypeCount;
    const TPoint arrows[] = {{20, y0}, {220, y0}};
    DrawStyledPolyline(&bitmap.Canvas(), arrows, 2, colour, 1, 2, LineStartArrow | LineEndArrow, 0, 0);
    const TPoint pipe[] = {{20, y0 + 12}, {120, y0 + 12}, {120, y0 + 20}, {220, y0 + 20}};
    DrawStyledPolyline(&bitmap.Canvas(), pipe, 4, RGB(40, 160, 255), 1, 9, LinePipeShading, 0, 0);
    SaveForViewing(bitmap, "line-types.png");

    for (int type = 0; type < LineTypeCount; ++type) {
        SCOPED_TRACE(type);
        const int y = 10 + 12 * type;
        int on = 0, off = 0;
        // Only the level run is scanned, 126 columns. A column counts as painted if one of nine
        // rows around the line has colour; rows are 12 pixels apart, so the neighbouring types
        // stay out of reach.
        for (int x = 22; x < 148; ++x) {
            bool any = false;
            for (int dy = -4; dy <= 4; ++dy)
                any = any || PixelAt(bitmap, x, y + dy) != clWhite;
            (any ? on : off) += 1;
        }
        // Type 0 draws nothing, type 1 is unbroken, and the others must show both marks and gaps.
        if (type == 0) {
            EXPECT_EQ(on, 0);
        } else if (type == 1) {
            EXPECT_EQ(off, 0);
        } else {
            EXPECT_GT(on, 10);
            EXPECT_GT(off, 10);
        }
    }
}
