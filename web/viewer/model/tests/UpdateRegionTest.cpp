/*
 * Feeds rectangles to an UpdateRegion one by one and checks what it lists afterwards. The tables
 * with few rectangles compare the exact list, so both the choice of merge partner and the order of
 * the list count. The scattered run checks only properties: the count stays within the capacity,
 * each added rectangle lies inside a listed one, and the union is their common box. Covers and
 * Listed serve that run.
 */
#include "web/viewer/model/UpdateRegion.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Edges may coincide, so a rectangle covers itself.
bool Covers(const TRect &outer, const TRect &inner) {
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

// One stored rectangle must cover r alone; r lying across two neighbours that cover it only
// together does not count.
bool Listed(const UpdateRegion &region, const TRect &r) {
    for (const TRect &stored : region.Rects())
        if (Covers(stored, r))
            return true;
    return false;
}

} // namespace

TEST(UpdateRegion, MergesBeyondItsCapacityIntoTheRectangleThatGrowsLeast) {
    struct TCase {
        const char *Name;
        std::vector<TRect> Added;
        std::vector<TRect> Expected;
    };
    const TCase cases[] = {
        {"within capacity, listed as added", {{0, 0, 10, 10}, {100, 0, 110, 10}}, {{0, 0, 10, 10}, {100, 0, 110, 10}}},
        {"nested ones kept once",
         {{0, 0, 10, 10}, {2, 2, 8, 8}, {100, 0, 110, 10}, {-5, -5, 20, 20}},
         {{-5, -5, 20, 20}, {100, 0, 110, 10}}},
        {"the nearer neighbour takes the third",
         {{0, 0, 10, 10}, {100, 100, 110, 110}, {12, 0, 20, 10}},
         {{0, 0, 20, 10}, {100, 100, 110, 110}}},
        {"an overlapping one before a nearer disjoint one",
         {{0, 0, 10, 10}, {1000, 1000, 1010, 1010}, {25, 0, 35, 10}, {30, 0, 60, 10}},
         {{0, 0, 10, 10}, {1000, 1000, 1010, 1010}, {25, 0, 60, 10}}},
        {"a merged box takes in what it covers",
         {{0, 0, 10, 10}, {1000, 1000, 1010, 1010}, {12, 2, 18, 8}, {20, 0, 30, 10}, {14, 0, 40, 10}},
         {{0, 0, 10, 10}, {1000, 1000, 1010, 1010}, {12, 0, 40, 10}}},
    };
    for (const TCase &c : cases) {
        // Rows with four or five rectangles get capacity 3, shorter ones 2. In the third row the
        // capacity is 2, so {12, 0, 20, 10} has to join one of the two listed and gives {0, 0, 20,
        // 10}.
        UpdateRegion region(c.Added.size() > 3 ? 3 : 2);
        for (const TRect &r : c.Added)
            region.AddRect(r);
        EXPECT_EQ(region.Rects(), c.Expected) << c.Name;
    }
}

TEST(UpdateRegion, StaysARegionCoveringEveryRectangleAdded) {
    // Small scattered rectangles, far more than the capacity: never more than it listed, each
    // added one inside a listed one, the union their box.
    std::mt19937 random(3);
    std::uniform_int_distribution<int> at(0, 2000);
    UpdateRegion region(16);
    std::vector<TRect> added;
    for (int i = 0; i < 300; ++i) {
        const int x = at(random), y = at(random);
        added.push_back({x, y, x + 5, y + 5});
        region.AddRect(added.back());
        // Checked after each addition, as a later merge could hide a count that was too high for a
        // moment.
        ASSERT_LE(region.Count(), 16) << i;
    }
    TRect box = added.front();
    for (const TRect &r : added) {
        EXPECT_TRUE(Listed(region, r)) << r.Left << "," << r.Top;
        box = {std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
               std::max(box.Bottom, r.Bottom)};
    }
    EXPECT_EQ(region.Union(), box);
    EXPECT_GT(region.Count(), 1) << "scattered rectangles cover little of their box";
}

TEST(UpdateRegion, RectanglesCoveringHalfTheirBoxGiveWayToTheBox) {
    struct TCase {
        const char *Name;
        int Cells; // in a row, every other one left out when spread
        bool Spread;
        std::vector<TRect> Expected;
    };
    // The row of six touching cells fills its 60 by 10 box. Spread out, the six cover 600 of 1100,
    // still over half. Three cells fit the capacity and stay apart although they fill their box
    // too.
    const TCase cases[] = {
        {"touching cells: their box", 6, false, {{0, 0, 60, 10}}},
        {"every other cell: half the box, the box", 6, true, {{0, 0, 110, 10}}},
        {"within capacity: listed as they are", 3, false, {{0, 0, 10, 10}, {10, 0, 20, 10}, {20, 0, 30, 10}}},
    };
    for (const TCase &c : cases) {
        UpdateRegion region(3);
        for (int i = 0; i < c.Cells; ++i) {
            const int x = i * (c.Spread ? 20 : 10);
            region.AddRect({x, 0, x + 10, 10});
        }
        EXPECT_EQ(region.Rects(), c.Expected) << c.Name;
    }
    // A third of the box covered: merged, not the box.
    UpdateRegion sparse(3);
    // Steps of 30 make a box 160 wide: 600 of 1600 covered, below half, so three rectangles
    // remain.
    for (int i = 0; i < 6; ++i)
        sparse.AddRect({i * 30, 0, i * 30 + 10, 10});
    EXPECT_EQ(sparse.Count(), 3);
    EXPECT_EQ(sparse.Union(), (TRect{0, 0, 160, 10}));
}
