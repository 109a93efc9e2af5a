/*
 * Checks that a region built from a polygon encloses the points it should up to a height limit,
 * and that a taller outline yields a region without them.
 */
#include "web/viewer/model/shapes/PolygonRegion.h"

#include <gtest/gtest.h>

namespace {

// A slanted five-sided outline, so no rectangle shortcut applies.
QPolygon Pentagon(int top, int bottom) {
    QPolygon outline;
    outline << QPoint(0, top) << QPoint(100, top + 5) << QPoint(120, bottom) << QPoint(0, bottom)
            << QPoint(-10, top / 2 + bottom / 2);
    return outline;
}

TEST(PolygonRegion, OutlinesUpToTheScanLimitCoverWhatTheyEncloseTallerOnesNothing) {
    struct TCase {
        int Top, Bottom;
        bool Covers;
    };
    // The limit is on height: from -50000 to 50000 is 100000 and still covers, one more does not.
    // Point (50, 200) lies inside each outline.
    const TCase cases[] = {
        {0, 400, true},
        {-50000, 50000, true},
        {-50000, 50001, false},
        {-5000000, 5000000, false},
    };
    for (const TCase &c : cases) {
        const QPolygon outline = Pentagon(c.Top, c.Bottom);
        const QRegion region = PolygonRegion(outline);
        EXPECT_EQ(region.contains(QPoint(50, 200)), c.Covers) << c.Top << " " << c.Bottom;
        EXPECT_FALSE(region.contains(QPoint(150, 200))) << c.Top << " " << c.Bottom;
        if (c.Covers) {
            EXPECT_EQ(region, QRegion(outline, Qt::OddEvenFill));
        }
    }
}

} // namespace
