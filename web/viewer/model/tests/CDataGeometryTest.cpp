// Geometry, class codes, cursors and hit tests of the screen object base, in sixteenths of a
// pixel and device pixels.
#include "ScreenFixtures.h"

#include "platform/ui/Bitmap.h"
#include "web/viewer/model/ObjectNameRegistry.h"
#include "web/viewer/model/UpdateRegion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A figure of w x h pixels with its origin at (x, y) pixels.
std::unique_ptr<TTestShape> Figure(int x, int y, int w, int h, CData *parent = nullptr) {
    // Corners run from left-top over right-top and right-bottom to left-bottom, relative to the
    // origin. The parent is set before the geometry is computed, because the world block is
    // composed from it; the parent must have been computed by then and has to outlive the figure.
    auto f = std::make_unique<TTestShape>();
    f->SetParent(1, parent);
    f->FLocal.X = x * 16;
    f->FLocal.Y = y * 16;
    f->FLocal.Corners = {TPoint{0, 0}, TPoint{w * 16, 0}, TPoint{w * 16, h * 16}, TPoint{0, h * 16}};
    f->RecalcGeometry();
    return f;
}

} // namespace

TEST(CDataGeometry, ClassCodesTakeTheMostDerivedClass) {
    // CKvCtl gives 0 but CKvCtlTrend 24, so the more specific class decides. Code 0 is shared by
    // several classes and by the plain base, and cannot be used to recognise one of them.
    const std::pair<const char *, int> cases[] = {
        {"CPolyLine", 11}, {"CPolySpline", 13}, {"CFan", 9},         {"CArc", 5},      {"CBow", 7},
        {"CChar", 8},      {"CLineGrap", 23},   {"CBox", 3},         {"CPolygon", 10}, {"CGroup", 1},
        {"CPicture", 0},   {"CKvCtl", 0},       {"CKvCtlTrend", 24},
    };
    for (const auto &[name, code] : cases)
        EXPECT_EQ(MakeStandIn(name)->ClassCode(), code) << name;
    EXPECT_EQ(CData().ClassCode(), 0);
}

TEST(CDataGeometry, ConstructorDefaults) {
    // A new object has its records allocated but disabled, which is why HasMoveX is false below
    // although the record exists. The value -9999 stands for not set, so a first real value
    // differs from it.
    CData o;
    EXPECT_EQ(o.FLocal.Width, 3000);
    EXPECT_EQ(o.FLocal.A, 1.0);
    EXPECT_EQ(o.FSelectedState, -9999);
    EXPECT_EQ(o.FLastScaleX, -9999.0);
    ASSERT_TRUE(o.FStateList && o.FMoveX && o.FScaleY && o.FRotation && o.FMarker && o.FTouchAction.FData);
    EXPECT_EQ(o.FMoveX->FMaximum, 100);
    EXPECT_EQ(o.FMoveX->FCurrentInput, -9999.0);
    EXPECT_EQ(o.FScaleX->FMinimumScale, 1000);
    EXPECT_EQ(o.FIdentity.FLinkPart->FModeFirst, 1);
    EXPECT_FALSE(o.HasMoveX());
    EXPECT_EQ(o.GetMargin(), 1);
    EXPECT_EQ(o.GetActionFlags(), 0);
    // The flags report what is absent: 2 for the extension, 1 for the data, 3 for both.
    o.FTouchAction.FExtension.reset();
    EXPECT_EQ(o.GetActionFlags(), 2);
    o.FTouchAction.FData.reset();
    EXPECT_EQ(o.GetActionFlags(), 3);
}

TEST(CDataGeometry, DamagedGeometryIsHeldToTheCoordinateRange) {
    // Rounding adds half a pixel, 8, before dividing by 16. At the largest int that sum no longer
    // fits in 32 bits, so it has to be formed in a wider type: 2147483655 / 16 = 134217728.
    EXPECT_EQ(ToPixels(2147483647), 134217728);
    // Converting a NaN or an out-of-range double to int is undefined in C++, so both cases have to
    // be caught before the cast. In-range values lose their fraction towards zero.
    EXPECT_EQ(TruncCoordinate(std::nan("")), 0);
    EXPECT_EQ(TruncCoordinate(-1e300), -MaxCoordinate);
    EXPECT_EQ(TruncCoordinate(-2.9), -2);
    auto f = Figure(10, 20, 30, 40);
    f->FLocal.A = 1e300;
    f->FLocal.C = std::nan("");
    f->FLocal.X = 2147483647;
    f->RecalcGeometry();
    TPoint device;
    const TPoint local{16, 16};
    f->MapToDevice(1, &local, &device, false);
    // X comes from 1e300 * 16 and is held at the limit. Y contains the NaN from C, which turns the
    // whole sum into NaN and so into 0.
    EXPECT_EQ(device.X, MaxCoordinate);
    EXPECT_EQ(device.Y, 0);
    EXPECT_LE(f->FBounds.Right, MaxCoordinate / 16 + 1 + f->GetMargin());
}

TEST(CDataGeometry, BoundingRectangleAndHandlesInPixels) {
    auto f = Figure(10, 20, 30, 40);
    // The corners at 10 and 40 pixels are widened by the margin of 1 on each side, giving 9 and
    // 41; the vertical 20 and 60 become 19 and 61.
    EXPECT_EQ(f->FBounds, (TRect{9, 19, 41, 61}));
    EXPECT_EQ(f->FHandles[0], (TPoint{10, 20}));
    EXPECT_EQ(f->FHandles[2], (TPoint{40, 60}));
    // Handles 0 to 3 are the corners. From 4 on they are the middles of the sides, beginning with
    // the top side and ending with the left one at 7.
    EXPECT_EQ(f->FHandles[4], (TPoint{25, 20}));
    EXPECT_EQ(f->FHandles[7], (TPoint{10, 40}));
    // Coinciding corners still give one pixel before the margin.
    auto dot = Figure(5, 5, 0, 0);
    // The empty span 5 to 5 first becomes 5 to 6 and then, with the margin, 4 to 7. Without the
    // extra pixel a flat object would cover less than a line one pixel wide.
    EXPECT_EQ(dot->FBounds, (TRect{4, 4, 7, 7}));
    auto upright = Figure(5, 5, 0, 10);
    EXPECT_EQ(upright->FBounds, (TRect{4, 4, 7, 16})) << "only the flat side is widened";
    auto flat = Figure(5, 5, 10, 0);
    EXPECT_EQ(flat->FBounds, (TRect{4, 4, 16, 7}));
    // Sixteenths round to the nearest pixel: 7 is pixel 0, 8 is pixel 1.
    auto small = Figure(0, 0, 0, 0);
    small->FLocal.Corners = {TPoint{7, 7}, TPoint{8, 7}, TPoint{8, 8}, TPoint{7, 8}};
    small->RecalcGeometry();
    EXPECT_EQ(small->FHandles[0], (TPoint{0, 0}));
    EXPECT_EQ(small->FHandles[2], (TPoint{1, 1}));
}

TEST(CDataGeometry, WorldComposesWithTheParent) {
    auto group = Figure(100, 50, 10, 10);
    group->FLocal.A = 2;
    group->FLocal.D = 3;
    // The group's world block must be up to date before the child is built, since the child reads
    // it while computing its own.
    group->RecalcGeometry();
    auto child = Figure(10, 10, 5, 5, group.get());
    EXPECT_EQ(child->FWorld.X, (100 + 2 * 10) * 16);
    EXPECT_EQ(child->FWorld.Y, (50 + 3 * 10) * 16);
    EXPECT_EQ(child->FWorld.A, 2);
    EXPECT_EQ(child->FWorld.D, 3);
    // The child's origin lies at (120, 80) pixels. Its size of 5 x 5 is stretched by the group's
    // factors 2 and 3 to 10 x 15.
    EXPECT_EQ(child->FHandles[2], (TPoint{120 + 10, 80 + 15}));

    // The way back divides by the same factors: 4 device pixels are 64 / 2 = 32 local sixteenths,
    // and 6 are 96 / 3 = 32.
    TPoint device{(120 + 4) * 16, (80 + 6) * 16}, local;
    child->MapFromDevice(1, &device, &local);
    EXPECT_EQ(local, (TPoint{32, 32}));
}

TEST(CDataGeometry, SingularParentStillMapsBack) {
    auto group = Figure(0, 0, 10, 10);
    // The determinant is 0, and dividing by it would fill the inverse with infinities or NaN.
    group->FLocal.A = group->FLocal.B = group->FLocal.C = group->FLocal.D = 0;
    group->RecalcGeometry();
    auto child = Figure(1, 1, 2, 2, group.get());
    TPoint device{160, 320}, local;
    child->MapFromDevice(1, &device, &local);
    EXPECT_EQ(local, (TPoint{0, 0})); // det taken as 1 over a zero matrix
    TRect oldArea{}, newArea{};
    child->MoveBy(32, 16, oldArea, newArea);
    EXPECT_EQ(child->FLocal.X, 16) << "a zero matrix turns every displacement into none";
}

TEST(CDataGeometry, MoveByDividesByTheParentScaleAndReportsBothAreas) {
    auto group = Figure(0, 0, 100, 100);
    group->FLocal.A = 2;
    group->FLocal.D = 2;
    group->RecalcGeometry();
    auto child = Figure(10, 10, 5, 5, group.get());
    const TRect before = child->FBounds;
    TRect oldArea{}, newArea{};
    // The displacement is given in device sixteenths and divided by the parent's scale of 2: 128
    // becomes 64 and -64 becomes -32 in the child's own coordinates.
    child->MoveBy(16 * 8, -16 * 4, oldArea, newArea);
    EXPECT_EQ(child->FLocal.X, 160 + 64);
    EXPECT_EQ(child->FLocal.Y, 160 - 32);
    EXPECT_EQ(oldArea, before);
    EXPECT_EQ(newArea, child->FBounds);
    // On the screen the object still moves by the full 8 pixels, although its local origin moved
    // by 4.
    EXPECT_EQ(newArea.Left, before.Left + 8);
}

TEST(CDataGeometry, RotationsAndFlipsKeepTheCentre) {
    auto f = Figure(50, 50, 20, 10);
    // These factors are exact in binary, and the centre falls on the whole numbers (940, 840).
    // That lets the comparisons with the starting block below demand equality; factors such as 0.1
    // would need a tolerance.
    f->FLocal.A = 0.75;
    f->FLocal.B = 0.25;
    f->FLocal.C = -0.5;
    f->FLocal.D = 1.5;
    const GeometryBlock start = f->FLocal;
    // Maps the midpoint of two opposite corners through the current local block. It captures the
    // figure by reference, so each call sees the latest geometry.
    const auto centre = [&] {
        const GeometryBlock &l = f->FLocal;
        const double cx = (l.Corners[0].X + l.Corners[2].X) / 2.0, cy = (l.Corners[0].Y + l.Corners[2].Y) / 2.0;
        return std::pair{l.X + l.A * cx + l.B * cy, l.Y + l.C * cx + l.D * cy};
    };
    const auto c0 = centre();
    for (int kind : {2, 2}) // a half turn twice is exact
        f->RotateOrFlip(kind);
    EXPECT_EQ(f->FLocal, start);
    // Four quarter turns make a full one and have to restore origin and matrix without drift.
    for (int kind : {1, 1, 1, 1})
        f->RotateOrFlip(kind);
    EXPECT_EQ(f->FLocal, start);
    // The negative kinds are flips, and each one undoes itself when repeated. The centre may be
    // off by up to one sixteenth, as the origin is stored in whole numbers.
    for (int kind : {-1, -2}) {
        f->RotateOrFlip(kind);
        const auto c = centre();
        EXPECT_NEAR(c.first, c0.first, 1.0);
        EXPECT_NEAR(c.second, c0.second, 1.0);
        f->RotateOrFlip(kind);
        EXPECT_EQ(f->FLocal, start);
    }
    f->RotateOrFlip(1);
    // A quarter turn multiplies the matrix from the left: the new A is -C, here 0.5, and the new C
    // is the old A, 0.75.
    EXPECT_EQ(f->FLocal.A, -start.C);
    EXPECT_EQ(f->FLocal.C, start.A);
}

TEST(CDataGeometry, DraggingRotatesAboutTheCentreUnlessLocked) {
    class TLockable : public TTestShape {
    public:
        // The lock is asked of the parent, so the test switches it on the group while the dragged
        // figure itself remains an ordinary one.
        bool IsLocked() override { return FLocked; }
        bool FLocked = false;
    };
    TLockable group;
    group.RecalcGeometry();
    auto f = Figure(10, 10, 10, 10, &group);
    TRect oldArea{}, newArea{};
    // From straight below the centre to straight right of it: a quarter turn.
    const double angle = f->RotateByDrag({160, 160}, {160, 320}, {320, 160}, oldArea, newArea);
    EXPECT_NEAR(angle, M_PI / 2, 1e-9);
    EXPECT_NEAR(f->FLocal.A, 0, 1e-9);
    EXPECT_NEAR(f->FLocal.B, 1, 1e-9);
    EXPECT_EQ(f->FLocal.X, 160) << "the centre was the origin";
    EXPECT_FALSE(newArea.IsEmpty());
    group.FLocked = true;
    TLockable outer;
    group.SetParent(0, &outer);
    // The same points gave a quarter turn a moment ago; under the locked group, now itself a child
    // of another object, the drag reports an angle of 0.
    EXPECT_EQ(f->RotateByDrag({160, 160}, {160, 320}, {320, 160}, oldArea, newArea), 0);
}

TEST(CDataGeometry, MovingKeepsTheMoveRecordsApplied) {
    auto f = Figure(10, 10, 10, 10);
    f->FMoveX->FEnabled = 1;
    f->FMoveX->FStartOffset = 0;
    f->FMoveX->FEndOffset = 100;
    f->FMoveX->FCurrentInput = 50; // half way: 50 pixels
    int oldX, oldY;
    // The drag of 32 sixteenths changes the base position, and the move offset is then applied on
    // top: 160 + 32 + 50 * 16 = 992. The reported old position is the origin before the call.
    f->MoveKeepingDynamics(32, 0, oldX, oldY);
    EXPECT_EQ(oldX, 160);
    EXPECT_EQ(f->FLocal.X, 160 + 32 + 50 * 16);
    // The current offset is kept in pixels, unlike the origin, which is in sixteenths.
    EXPECT_EQ(f->FCurrentMoveX, 50);
    EXPECT_EQ(f->FMoveBase, f->FLocal);
    // Above the maximum the end offset, below the minimum the start offset.
    f->ApplyMove(1000, 0, true, false);
    // The two flags choose the axes, here X alone. An input of 1000 is held to the maximum of 100
    // and yields the end offset.
    EXPECT_EQ(f->FCurrentMoveX, 100);
    f->ApplyMove(-5, 0, true, false);
    EXPECT_EQ(f->FCurrentMoveX, 0);
}

TEST(CDataGeometry, ApplyMatrixRefusesSingularResults) {
    auto f = Figure(0, 0, 10, 10);
    const GeometryBlock start = f->FLocal;
    // The determinant is 1 * 0 - 0 * 0 = 0. Such a matrix would flatten the figure beyond
    // recovery, so the call returns 0 and leaves the block as it was.
    EXPECT_EQ(f->ApplyMatrix({1, 0, 0, 0}, TPoint{0, 0}), 0);
    EXPECT_EQ(f->FLocal, start);
    EXPECT_EQ(f->ApplyMatrix({2, 0, 0, 2}, TPoint{0, 0}), 1);
    EXPECT_EQ(f->FLocal.A, 2);
    EXPECT_EQ(f->FHandles[2], (TPoint{20, 20}));
}

TEST(CDataGeometry, ResizeByHandleKeepsTheAnchor) {
    auto f = Figure(0, 0, 10, 10);
    TRect oldArea{}, newArea{};
    // Dragging the right-bottom handle from (10, 10) to (20, 15) with the left-top corner fixed.
    f->ResizeByHandle({0, 0}, {10, 10}, {20, 15}, oldArea, newArea, 2);
    // Handle points are in pixels here. The factors are the distances from the anchor, 20 / 10 = 2
    // across and 15 / 10 = 1.5 down, so the anchor stays where it is.
    EXPECT_EQ(f->FHandles[0], (TPoint{0, 0}));
    EXPECT_EQ(f->FHandles[2], (TPoint{20, 15}));
    // Kind 5 keeps the height.
    f->ResizeByHandle({0, 0}, {20, 15}, {40, 45}, oldArea, newArea, 5);
    // The width doubles from 20 to 40, while the dragged Y of 45 is ignored.
    EXPECT_EQ(f->FHandles[2], (TPoint{40, 15}));
    EXPECT_EQ(newArea.Right, 41);
}

TEST(CDataGeometry, InvertTransformUndoesTheMap) {
    GeometryBlock b;
    b.X = 100;
    b.Y = 40;
    b.A = 2;
    b.D = 4;
    GeometryBlock inv;
    CData::InvertTransform(inv, b);
    EXPECT_EQ(inv.A, 0.5);
    EXPECT_EQ(inv.D, 0.25);
    // The map is x * 2 + 100, so its inverse is x * 0.5 - 50: the offset has to be scaled as well
    // as negated. For Y this is -40 / 4 = -10.
    EXPECT_EQ(inv.X, -50);
    EXPECT_EQ(inv.Y, -10);
}

TEST(CDataGeometry, SetCornersOrdersThePoints) {
    TTestShape f;
    // The X values are swapped into ascending order. The two Y values are equal, so the lower edge
    // is pushed to 81 and the figure does not end up without height.
    f.SetCornersFromPoints({50, 80}, {10, 80});
    EXPECT_EQ(f.FLocal.Corners[0], (TPoint{10, 80}));
    EXPECT_EQ(f.FLocal.Corners[2], (TPoint{50, 81}));
}

TEST(CDataGeometry, CurrentValuesIgnoreNotSet) {
    CData o;
    o.SetCurrentMove(3, 4);
    // -9999 leaves its axis as it was, so one axis can be set without knowing the other.
    o.SetCurrentMove(-9999, 7);
    o.SetCurrentScale(-9999, -9999);
    double x, y;
    o.GetCurrentMove(x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 7);
    o.GetCurrentScale(x, y);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 1.0);
}

TEST(CDataGeometry, CursorFollowsTheActionKind) {
    struct TCase {
        int Kind;
        int Variant;
        int Cursor;
    };
    // The last number is the expected cursor. The variant, stored in option 3, matters for some
    // kinds: kind 1 gives 5 without it and 8 with it, while kind 0 gives 5 either way. A kind
    // outside the table gives 0.
    const TCase cases[] = {{0, 0, 5}, {0, 1, 5}, {1, 0, 5}, {1, 1, 8}, {2, 1, 7}, {3, 1, 6},  {4, 1, 8}, {5, 1, 7},
                           {5, 0, 6}, {6, 0, 1}, {7, 1, 2}, {8, 0, 3}, {9, 0, 4}, {10, 0, 9}, {99, 0, 0}};
    CData o;
    for (const TCase &c : cases) {
        o.FTouchAction.FData->FKind = static_cast<uint8_t>(c.Kind);
        o.FTouchAction.FData->FOptions[3] = static_cast<uint8_t>(c.Variant);
        EXPECT_EQ(o.DeriveCursorNumber(), c.Cursor) << c.Kind << "/" << c.Variant;
    }
    o.FTouchAction.FData.reset();
    EXPECT_EQ(o.DeriveCursorNumber(), 0);
    o.SetCursorNumber(4);
    EXPECT_EQ(o.GetCursorNumber(), 4);
    // Mode 3 shows the object disabled. The stored number 4 remains but is not reported.
    o.FDisplayMode = 3;
    EXPECT_EQ(o.GetCursorNumber(), 0);
}

TEST(CDataGeometry, TooltipShowsLineBreaksAsBackslashN) {
    CData o;
    // The text handed in holds a backslash and an n, not a line break. It is stored as carriage
    // return and line feed, and reading it back reverses this. A lone line feed, set directly
    // below, reads back the same way.
    o.SetTooltip("上\\n下\\n");
    EXPECT_EQ(o.FTooltip, "上\r\n下\r\n");
    EXPECT_EQ(o.GetTooltip(), "上\\n下\\n");
    o.FTooltip = "a\nb";
    EXPECT_EQ(o.GetTooltip(), "a\\nb");
}

TEST(CDataGeometry, RectangleHitTestsFollowTheDisplayMode) {
    auto f = Figure(10, 10, 10, 10);
    // An arbitrary value that lets the test recognise a hit by its result.
    f->FHitValue = 5;
    struct TCase {
        int Mode;
        int Flags;
        int Hit;
    };
    // With the mode check on, modes 0 and 5 cannot be hit, and mode 2 only while the blink flag
    // says it is visible. Mode 3 is hit although disabled. Without the check even the hidden mode
    // 0 is hit.
    const TCase cases[] = {
        {1, HitCheckMode, 5},
        {0, HitCheckMode, 0},
        {5, HitCheckMode, 0},
        {2, HitCheckMode, 0},
        {2, HitCheckMode | HitBlinkOn, 5},
        {0, 0, 5},
        {3, HitCheckMode, 5},
    };
    for (const TCase &c : cases) {
        f->FDisplayMode = static_cast<uint8_t>(c.Mode);
        EXPECT_EQ(f->HitTestRect({20, 20, 22, 22}, c.Flags), c.Hit) << c.Mode << "/" << c.Flags;
    }
    f->FDisplayMode = 1;
    // The bounding rectangle (9..21) is widened by one more pixel.
    EXPECT_EQ(f->HitTestRect({21, 21, 23, 23}, HitCheckMode), 5);
    // The widened rectangle ends at 22, so one starting at 23 no longer touches it.
    EXPECT_EQ(f->HitTestRect({23, 23, 25, 25}, HitCheckMode), 0);
}

TEST(CDataGeometry, PixelHitTestsReadTheDrawnFigure) {
    auto f = Figure(10, 10, 10, 10);
    f->FDisplayMode = 1;
    TBitmap test(40, 40);
    TCanvas &dc = test.Canvas();
    // The bitmap is filled with one known colour first, so that the pixels of the figure stand out
    // from it.
    dc.Brush.Color = clWhite;
    dc.FillRect({0, 0, 40, 40});
    CData *out = nullptr;
    EXPECT_EQ(f->HitTestByPixel(dc, 15, 15, &out), f.get());
    EXPECT_EQ(out, f.get());
    EXPECT_EQ(f->HitTestByPixel(dc, 30, 30, &out), nullptr);
    // Next to the figure the 3x3 neighbourhood still reaches it.
    EXPECT_EQ(f->HitTestByPixel(dc, 20, 15, nullptr), f.get());
    // The neighbourhood of row 21 covers rows 20 to 22 and still finds the figure, while that of
    // row 22 starts at 21 and misses it.
    EXPECT_EQ(f->HitTestByPixel(dc, 15, 21, nullptr), f.get()) << "the row above the point counts too";
    EXPECT_EQ(f->HitTestByPixel(dc, 15, 22, nullptr), nullptr);
    // A hidden object is hit but offers nothing to act on.
    for (uint8_t hidden : {0, 5}) {
        f->FDisplayMode = hidden;
        // Preset to the figure, so that the null expected below proves the call clears it.
        out = f.get();
        EXPECT_EQ(f->HitTestByPixel(dc, 15, 15, &out), f.get());
        EXPECT_EQ(out, nullptr) << int(hidden);
    }
    f->FDisplayMode = 1;
    f->FTouchAction.FData.reset();
    f->FTouchAction.FExtension.reset();
    out = nullptr;
    EXPECT_EQ(f->HitTestByPixel(dc, 15, 15, &out), f.get());
    EXPECT_EQ(out, nullptr) << "nothing to act on";
    CData other;
    // The last argument is what the call returns on a miss, so a search can pass along the hit it
    // already has.
    EXPECT_EQ(f->HitTestPixelAt(dc, 15, 15, &other), f.get());
    EXPECT_EQ(f->HitTestPixelAt(dc, 35, 35, &other), &other);
}

TEST(CDataGeometry, ParentsHideAndDisable) {
    auto outer = Figure(0, 0, 10, 10);
    auto inner = Figure(0, 0, 10, 10, outer.get());
    auto leaf = Figure(0, 0, 10, 10, inner.get());
    inner->FDisplayMode = 1;
    struct TCase {
        int OuterMode;
        bool Shown, Enabled;
    };
    // Modes 0 and 5 of an ancestor hide the leaf and mode 3 disables it; blinking, mode 2, does
    // neither. The mode is set two levels up, so the walk has to go past the direct parent.
    for (const TCase &c : {TCase{1, true, true}, TCase{0, false, true}, TCase{5, false, true}, TCase{3, true, false},
                           TCase{2, true, true}}) {
        outer->FDisplayMode = static_cast<uint8_t>(c.OuterMode);
        EXPECT_EQ(leaf->IsShownThroughParents(), c.Shown) << c.OuterMode;
        EXPECT_EQ(leaf->IsEnabledThroughParents(), c.Enabled) << c.OuterMode;
    }
    leaf->FDisplayMode = 0;
    outer->FDisplayMode = 1;
    EXPECT_TRUE(leaf->IsShownThroughParents()) << "only the ancestors count";
}

TEST(CDataGeometry, BlinkingObjectsJoinTheUpdateRegion) {
    auto f = Figure(10, 10, 10, 10);
    UpdateRegion region(2);
    f->FDisplayMode = 1;
    f->InvalidateIfBlinking(region);
    EXPECT_EQ(region.Count(), 0);
    f->FDisplayMode = 2;
    f->InvalidateIfBlinking(region);
    EXPECT_EQ(region.Count(), 1);
    EXPECT_EQ(region.Union(), f->FBounds);
    // The region holds two rectangles at most. With the figure's own already in it, the second one
    // added here exceeds that and is merged, while the union still spans everything from 9 to 210.
    region.AddRect({100, 100, 110, 110});
    region.AddRect({200, 200, 210, 210});
    EXPECT_EQ(region.Count(), 2) << "beyond its capacity the region merges";
    EXPECT_EQ(region.Union(), (TRect{9, 9, 210, 210}));
}

TEST(CDataGeometry, SaveAndRestoreGeometry) {
    auto f = Figure(1, 2, 3, 4);
    f->SaveGeometry();
    const GeometryBlock saved = f->FLocal;
    f->FLocal.X = 999;
    f->RestoreGeometry();
    EXPECT_EQ(f->FLocal, saved);
}

TEST(CDataGeometry, NamesAreRegisteredOnceAndFoundByNameOrNumber) {
    ObjectNameRegistry registry;
    CData a, b, c;
    // The third object repeats the first one's name. The first registration stays and the
    // duplicate is dropped, leaving two entries.
    for (auto [o, name, number] : {std::tuple{&a, "Pump", 1}, std::tuple{&b, "Alpha", 2}, std::tuple{&c, "Pump", 3}}) {
        o->FIdentity.FNamePart->FEnabled = 1;
        o->FIdentity.FNamePart->FName = name;
        o->FIdentity.FNamePart->FNumber = number;
        o->RegisterName(registry);
    }
    ASSERT_EQ(registry.Entries().size(), 2u);
    // Entries are ordered by name and not by registration, so Alpha comes before the Pump
    // registered ahead of it.
    EXPECT_EQ(registry.Entries()[0].Name, "Alpha");
    EXPECT_EQ(registry.Find("Pump", 0)->Object, &a);
    // Names are compared with case. With an empty name, as in the next line, the number decides.
    EXPECT_EQ(registry.Find("pump", 0), nullptr);
    EXPECT_EQ(registry.Find("", 2)->Object, &b);
}

TEST(CDataGeometry, ExpressionsAreEnumeratedAndReset) {
    CData o;
    o.FMoveY->FExpression = "[Y]";
    o.FStateList->FEntries.resize(2);
    // The condition of entry 0 is neither enumerated nor reset, as that entry is the fallback and
    // is not selected by a condition.
    o.FStateList->FEntries[0].FCondition = "kept";
    o.FStateList->FEntries[1].FCondition = "[S]";
    o.FMarker->FExpression = "[M]";
    o.FTouchAction.FData->FKind = 1;
    o.FTouchAction.FData->FTarget = "[T]";
    o.FTouchAction.FData->FMaximumText = "[MAX]";
    o.FTouchAction.FData->FEnableCondition = "[E]";
    std::vector<std::string> seen;
    o.EnumerateExpressions([&](std::string text) {
        if (!text.empty())
            seen.push_back(text);
    });
    // The five maximum and minimum pairs belong to the two moves, the two scales and the rotation,
    // with the maximum first. Texts without content are left out by the callback above, not by the
    // object.
    EXPECT_EQ(seen, (std::vector<std::string>{"[Y]", "100.000000", "0.000000", "100.000000", "0.000000", "100.000000",
                                              "0.000000", "100.000000", "0.000000", "100.000000", "0.000000", "[S]",
                                              "[M]", "[T]", "[MAX]", "[E]"}));
    o.ResetExpressions();
    EXPECT_EQ(o.FMoveY->FExpression, "");
    EXPECT_EQ(o.FMoveY->FMinimumText, "0.0");
    EXPECT_EQ(o.FRotation->FMaximumText, "100.0");
    EXPECT_EQ(o.FStateList->FEntries[0].FCondition, "kept");
    EXPECT_EQ(o.FStateList->FEntries[1].FCondition, "");
    EXPECT_EQ(o.FTouchAction.FData->FTarget, "");
    // The enabling condition is enumerated but survives the reset, unlike the target.
    EXPECT_EQ(o.FTouchAction.FData->FEnableCondition, "[E]");
}

TEST(CDataGeometry, ActionTextsAreExternalized) {
    CData o;
    o.FTouchAction.FData->FExtra2 = "値";
    std::map<std::string, int> keys;
    o.CollectTextKeys(keys);
    EXPECT_EQ(keys.size(), 2u);
    // One text is already collected, so the new ones take positions 2 and 3. Their keys are these
    // positions, counted from 1 and padded to six digits, and each key replaces the text in the
    // object, as the label shows.
    std::vector<std::string> collected{"earlier"}, replacements;
    o.ExternalizeTexts(collected, replacements);
    EXPECT_EQ(collected, (std::vector<std::string>{"earlier", DefaultActionLabel, "値"}));
    EXPECT_EQ(replacements, (std::vector<std::string>{"000002", "000003"}));
    EXPECT_EQ(o.FTouchAction.FData->FLabel, "000002");
}
