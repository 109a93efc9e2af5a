// The rectangle shape: its plain and rounded outlines, corner normalising, and the normalising
// and grid snapping of the editor.
#include "ShapeFixtures.h"

#include "web/viewer/model/shapes/CBox.h"

#include <gtest/gtest.h>

namespace {

// A plain box over the pixel rectangle, its outline and corners in sixteenths.
std::unique_ptr<CBox> BoxOverPixels(int left, int top, int right, int bottom) {
    auto box = std::make_unique<CBox>();
    box->FCornerA = {left * 16, top * 16};
    box->FCornerB = {right * 16, bottom * 16};
    box->SetCornersFromPoints(box->FCornerA, box->FCornerB);
    box->BuildRoundedOutline(true, 0, 0);
    box->RecalcGeometry();
    return box;
}

} // namespace

TEST(Box, PlainOutlineRunsRoundTheNormalisedCorners) {
    CBox box;
    box.FCornerA = {50, 40};
    box.FCornerB = {10, 5};
    EXPECT_EQ(box.BuildRoundedOutline(true, 0, 0), 5);
    EXPECT_EQ(box.FCornerA, (TPoint{10, 5}));
    EXPECT_EQ(box.FCornerB, (TPoint{50, 40}));
    const std::vector<TPoint> expected = {{10, 5}, {50, 5}, {50, 40}, {10, 40}, {10, 5}};
    EXPECT_EQ(std::vector<TPoint>(box.FUnitOutline.begin(), box.FUnitOutline.begin() + 5), expected);
    EXPECT_EQ(box.FOutlineCount, 5);
    // Both radii must be nonzero for rounded corners.
    EXPECT_EQ(box.BuildRoundedOutline(true, 2, 0), 5);
    int16_t x = 0, y = 0;
    EXPECT_EQ(box.GetCornerRounding(x, y), 1);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 0);
}

TEST(Box, RoundedOutlineHasFortyOnePointsFromP36) {
    CBox box;
    box.FCornerA = {0, 0};
    box.FCornerB = {60, 200};
    // Rounding 100 on a box 60 wide: the x radius is limited to 30; the y radius is 2 x 8.
    ASSERT_EQ(box.BuildRoundedOutline(true, 100, 2), 41);
    ASSERT_EQ(box.FOutlineCount, 41);
    const auto &p = box.FUnitOutline;
    EXPECT_EQ(p[40], p[0]);
    EXPECT_EQ(p[4], (TPoint{30, 0})) << "P0 follows P36 to P39";
    EXPECT_EQ(p[5], (TPoint{30, 0})) << "P1: both straight ends meet when the radius is half the width";
    EXPECT_EQ(p[14], (TPoint{60, 16})) << "P10";
    EXPECT_EQ(p[15], (TPoint{60, 184})) << "P11";
    EXPECT_EQ(p[24], (TPoint{30, 200})) << "P20";
    EXPECT_EQ(p[34], (TPoint{0, 184})) << "P30";
    EXPECT_EQ(p[35], (TPoint{0, 16})) << "P31";
    // The corner arcs step through 9 degrees: P2 lies just off the top edge.
    EXPECT_EQ(p[6], (TPoint{30 + static_cast<int>(std::sin(0.1570796) * 30 + 0.5),
                            static_cast<int>(16 - std::cos(0.1570796) * 16 + 0.5)}));
    for (int i = 0; i < 41; ++i) {
        EXPECT_GE(p[i].X, 0);
        EXPECT_LE(p[i].X, 60);
        EXPECT_GE(p[i].Y, 0);
        EXPECT_LE(p[i].Y, 200);
    }
    // The same limit holds for the y radius on a box 60 high.
    CBox flat;
    flat.FCornerA = {0, 0};
    flat.FCornerB = {200, 60};
    ASSERT_EQ(flat.BuildRoundedOutline(true, 2, 100), 41);
    EXPECT_EQ(flat.FUnitOutline[14], (TPoint{200, 30})) << "P10";
    EXPECT_EQ(flat.FUnitOutline[15], (TPoint{200, 30})) << "P11";
    // Without applying, the stored rounding is built into the device list only.
    CBox preview;
    preview.FCornerA = {0, 0};
    preview.FCornerB = {60, 200};
    preview.SetCornerRounding(100, 2);
    EXPECT_EQ(preview.BuildRoundedOutline(false, 0, 0), 41);
    EXPECT_EQ(preview.FRoundingX, 100);
    EXPECT_EQ(preview.FOutlineCount, 0);
    EXPECT_EQ(preview.FDeviceOutline[4], (TPoint{30, 0}));
}

TEST(Box, NormalizeToGridSnapsAnAxisAlignedBox) {
    auto box = BoxOverPixels(13, 22, 47, 58);
    EXPECT_EQ(box->NormalizeToGrid(10, 10), 8);
    EXPECT_EQ(box->FHandles[0], (TPoint{10, 20}));
    EXPECT_EQ(box->FHandles[2], (TPoint{40, 50}));
    EXPECT_EQ(box->FCornerA, (TPoint{160, 320}));
    EXPECT_EQ(box->FCornerB, (TPoint{640, 800}));
    EXPECT_EQ(box->FDeviceOutline[2], (TPoint{40, 50}));
}

TEST(Box, NormalizeTakesTheScaleIntoTheOutline) {
    auto box = BoxOverPixels(5, 5, 25, 15);
    box->FLocal.A = 2;
    box->FLocal.D = 3;
    box->RecalcGeometry();
    EXPECT_EQ(box->Normalize(), 0);
    EXPECT_EQ(box->FLocal.A, 1);
    EXPECT_EQ(box->FLocal.D, 1);
    EXPECT_EQ(box->FCornerA, (TPoint{10 * 16, 15 * 16}));
    EXPECT_EQ(box->FCornerB, (TPoint{50 * 16, 45 * 16}));
}

TEST(Box, NormalizeLeavesTurnedAndRoundedBoxesAlone) {
    auto turned = BoxOverPixels(10, 10, 40, 30);
    turned->RotateAbout(0, 0, 0.5);
    const std::string before = StoreBody(*turned, 500);
    EXPECT_EQ(turned->NormalizeToGrid(10, 10), 0);
    EXPECT_EQ(StoreBody(*turned, 500), before);

    auto rounded = BoxOverPixels(10, 10, 40, 30);
    rounded->BuildRoundedOutline(true, 2, 2);
    const std::string roundedBefore = StoreBody(*rounded, 500);
    EXPECT_EQ(rounded->NormalizeToGrid(10, 10), 0);
    EXPECT_EQ(StoreBody(*rounded, 500), roundedBefore);

    // One rounding value alone keeps five points, yet the box counts as rounded.
    for (const auto [x, y] : {std::pair<int16_t, int16_t>{2, 0}, {0, 2}}) {
        auto half = BoxOverPixels(13, 22, 47, 58);
        half->SetCornerRounding(x, y);
        const std::string halfBefore = StoreBody(*half, 500);
        EXPECT_EQ(half->NormalizeToGrid(10, 10), 0) << x << "," << y;
        EXPECT_EQ(StoreBody(*half, 500), halfBefore) << x << "," << y;
    }
}

TEST(Box, MovesInTheRootGroupSnapToTheGrid) {
    CData root;
    auto box = BoxOverPixels(10, 10, 40, 30);
    box->SetParent(0, &root);
    box->RecalcGeometry();
    TRect oldArea, newArea;
    box->MoveBy(3 * 16, 0, oldArea, newArea, 10, 10, false);
    EXPECT_EQ(box->FHandles[0], (TPoint{10, 10})) << "13 snapped down to 10";
    // The moved bounds (left 13 less the margin) widened by the remainder 3 plus 10.
    EXPECT_EQ(newArea.Left, 12 - 3 - 10);
    // With snapping off the box stays where it was moved.
    TRect a, b;
    box->MoveBy(3 * 16, 0, a, b, 10, 10, true);
    EXPECT_EQ(box->FHandles[0], (TPoint{13, 10}));

    // Inside a nested group a move does not snap.
    CData outer, inner;
    inner.SetParent(0, &outer);
    auto nested = BoxOverPixels(10, 10, 40, 30);
    nested->SetParent(0, &inner);
    nested->RecalcGeometry();
    TRect c, d;
    nested->MoveBy(3 * 16, 0, c, d, 10, 10, false);
    EXPECT_EQ(nested->FHandles[0], (TPoint{13, 10}));
}
