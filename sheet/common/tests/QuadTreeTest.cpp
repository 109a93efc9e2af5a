/*
 * Checks the range index by its answers: trees are filled with ranges, asked for single cells or
 * areas, and compared with a plain walk over the same ranges. Query is treated as giving
 * candidates, so its lists are filtered by Contains or searched for the expected pointers, except
 * where the tree's shape fixes the exact list. Trees made without an argument leave their ranges
 * to the vectors of unique_ptr beside them, which are declared first and so outlive them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "sheet/common/QuadTree.h"
#include "sheet/workbook/records/ExcelRange.h"

namespace sheet {
namespace {

using Tree = TQuadTree<TExcelRange>;

// Each range has its own heap address, which stays the same when the vector grows or is returned,
// so the tests can compare by pointer.
std::vector<std::unique_ptr<TExcelRange>> Ranges(std::initializer_list<TQuadRect> rects) {
    std::vector<std::unique_ptr<TExcelRange>> out;
    for (const TQuadRect &r : rects)
        out.push_back(std::make_unique<TExcelRange>(r.R1, r.C1, r.R2, r.C2));
    return out;
}

std::set<TExcelRange *> Holding(const std::vector<std::unique_ptr<TExcelRange>> &ranges, int row, int col) {
    std::set<TExcelRange *> out;
    for (const auto &r : ranges)
        if (r->Contains(row, col))
            out.insert(r.get());
    return out;
}

TEST(QuadTree, TenthRangeSplitsTheRootIntoAnAlignedSquare) {
    auto ranges = Ranges({{0, 0, 0, 0}, {2, 3, 2, 3}, {5, 1, 6, 1}, {1, 9, 1, 9}, {7, 7, 7, 7},
                          {3, 3, 4, 4}, {9, 0, 9, 0}, {4, 8, 4, 8}, {8, 2, 8, 5}, {6, 6, 6, 6}});
    Tree tree;
    // With nine ranges the root is still a leaf and its rectangle is just their bounds. The tenth
    // splits it, and the root becomes 0 to 15, the smallest power-of-two square from 0 that holds
    // 0 to 9.
    for (int i = 0; i < 9; ++i)
        tree.Add(ranges[i].get());
    EXPECT_TRUE(tree.RootIsLeaf());
    EXPECT_EQ(*tree.RootRect(), (TQuadRect{0, 0, 9, 9}));
    tree.Add(ranges[9].get());
    EXPECT_FALSE(tree.RootIsLeaf());
    EXPECT_EQ(*tree.RootRect(), (TQuadRect{0, 0, 15, 15}));
    std::vector<TExcelRange *> found;
    TQuadRect region;
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col) {
            ASSERT_TRUE(tree.Query(row, col, found, region));
            for (TExcelRange *r : Holding(ranges, row, col))
                EXPECT_NE(std::find(found.begin(), found.end(), r), found.end()) << row << "," << col;
        }
}

TEST(QuadTree, RangeOutsideAnInnerRootMakesANewRootAboveIt) {
    auto ranges = Ranges({{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4},
                          {5, 5, 5, 5}, {6, 6, 6, 6}, {7, 7, 7, 7}, {0, 7, 0, 7}, {7, 0, 7, 0}, {20, 20, 21, 22}});
    Tree tree;
    for (auto &r : ranges)
        tree.Add(r.get());
    // The first ten ranges fill rows and columns 0 to 7 and split the root. Row 21 and column 22
    // lie beyond the next square, 0 to 15, so it takes 0 to 31 to hold both.
    EXPECT_EQ(*tree.RootRect(), (TQuadRect{0, 0, 31, 31}));
    std::vector<TExcelRange *> found;
    TQuadRect region;
    ASSERT_TRUE(tree.Query(3, 3, found, region));
    // The new range sits at the root; the old root answers for its own cells below it.
    ASSERT_FALSE(found.empty());
    // The root's own ranges come before those of the nodes below it, even for a cell they do not
    // hold.
    EXPECT_EQ(found.front(), ranges[10].get());
    EXPECT_NE(std::find(found.begin(), found.end(), ranges[3].get()), found.end());
}

TEST(QuadTree, QueryInAnEmptyQuadrantGivesTheAncestorsStraddlersAndTheQuadrant) {
    std::vector<std::unique_ptr<TExcelRange>> ranges;
    ranges.push_back(std::make_unique<TExcelRange>(6, 6, 9, 9)); // crosses the root's midpoints
    for (int i = 0; i < 9; ++i)
        ranges.push_back(std::make_unique<TExcelRange>(i % 3, i / 3, i % 3, i / 3));
    // Puts a range in the lower right quadrant, so rows 8 to 15 with columns 0 to 7 hold nothing
    // but a part of the straddling range.
    ranges.push_back(std::make_unique<TExcelRange>(15, 15, 15, 15));
    Tree tree;
    for (auto &r : ranges)
        tree.Add(r.get());
    ASSERT_EQ(*tree.RootRect(), (TQuadRect{0, 0, 15, 15}));
    std::vector<TExcelRange *> found;
    TQuadRect region;
    ASSERT_TRUE(tree.Query(12, 2, found, region));
    EXPECT_EQ(found, std::vector<TExcelRange *>{ranges[0].get()});
    EXPECT_EQ(region, (TQuadRect{8, 0, 15, 7}));
}

TEST(QuadTree, QueryOutsideTheRootGivesNothing) {
    auto ranges = Ranges({{4, 4, 6, 6}});
    Tree tree;
    // A stale entry, so that the emptiness checks below show that a failed query clears the list.
    std::vector<TExcelRange *> found{ranges[0].get()};
    TQuadRect region;
    EXPECT_FALSE(tree.Query(0, 0, found, region));
    tree.Add(ranges[0].get());
    // One cell just past each edge: above, below, left and right. The corner (4, 6) asked
    // afterwards shows that the edges themselves belong to the range.
    for (auto [row, col] : {std::pair{3, 5}, {7, 5}, {5, 3}, {5, 7}}) {
        EXPECT_FALSE(tree.Query(row, col, found, region)) << row << "," << col;
        EXPECT_TRUE(found.empty());
    }
    EXPECT_TRUE(tree.Query(4, 6, found, region));
    EXPECT_EQ(found.size(), 1u);
}

TEST(QuadTree, AnswersMatchALinearScanOverRandomRanges) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pos(0, 2000), size(0, 40), wide(0, 3);
    std::vector<std::unique_ptr<TExcelRange>> ranges;
    for (int i = 0; i < 3000; ++i) {
        const int r = pos(random), c = pos(random) / 8;
        const int extra = wide(random) == 0 ? 600 : 0; // some long ranges cross many midpoints
        ranges.push_back(std::make_unique<TExcelRange>(r, c, r + size(random) + extra, c + size(random) / 4));
    }
    Tree tree;
    for (auto &r : ranges)
        tree.Add(r.get());
    std::vector<TExcelRange *> found, again;
    TQuadRect region, regionAgain;
    for (int i = 0; i < 2000; ++i) {
        const int row = pos(random), col = pos(random) / 8;
        const auto expected = Holding(ranges, row, col);
        if (!tree.Query(row, col, found, region)) {
            EXPECT_TRUE(expected.empty());
            continue;
        }
        ASSERT_TRUE(region.HoldsCell(row, col));
        std::set<TExcelRange *> got;
        for (TExcelRange *r : found)
            if (r->Contains(row, col))
                got.insert(r);
        EXPECT_EQ(got, expected) << row << "," << col;
        // Every corner of the region gets the same list.
        for (auto [r2, c2] : {std::pair{region.R1, region.C1}, {region.R2, region.C2}}) {
            // The vectors are compared element by element, so the order of the list must repeat as
            // well.
            ASSERT_TRUE(tree.Query(r2, c2, again, regionAgain));
            EXPECT_EQ(again, found);
            EXPECT_EQ(regionAgain, region);
        }
    }
    for (auto inside : {false, true}) {
        const TQuadRect area{500, 20, 900, 120};
        std::set<TExcelRange *> got, expected;
        // Search is held to exact answers: nothing is filtered here, and the insert check fails if
        // a range is reported twice.
        tree.Search(area, inside, [&](TExcelRange *r) { EXPECT_TRUE(got.insert(r).second); });
        for (const auto &r : ranges)
            if (r->MatchesArea(area.R1, area.C1, area.R2, area.C2, inside))
                expected.insert(r.get());
        EXPECT_EQ(got, expected) << inside;
    }
}

TEST(QuadTree, OwningTreeFreesItsItemsWhenCleared) {
    static int alive = 0;
    struct Counted : TExcelRange {
        Counted(int r, int c) : TExcelRange(r, c, r, c) { ++alive; }
        ~Counted() override { --alive; }
    };
    // With true the tree owns its items, so the objects made by new below are not deleted here.
    TQuadTree<Counted> tree(true);
    for (int i = 0; i < 50; ++i)
        tree.Add(new Counted(i * 3, i % 7));
    EXPECT_EQ(alive, 50);
    tree.Clear();
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(tree.IsEmpty());
}

// Eleven equal cells are more than the nine a leaf root held in the first test, yet halving the
// area can never separate them. They must all stay in the answer, each counted by its address
// although their contents are equal.
TEST(QuadTree, IdenticalSingleCellsStayFindable) {
    auto ranges = Ranges({{5, 5, 5, 5}, {5, 5, 5, 5}, {5, 5, 5, 5}, {5, 5, 5, 5}, {5, 5, 5, 5}, {5, 5, 5, 5},
                          {5, 5, 5, 5}, {5, 5, 5, 5}, {5, 5, 5, 5}, {5, 5, 5, 5}, {5, 5, 5, 5}, {9, 9, 9, 9}});
    Tree tree;
    for (auto &r : ranges)
        tree.Add(r.get());
    std::vector<TExcelRange *> found;
    TQuadRect region;
    ASSERT_TRUE(tree.Query(5, 5, found, region));
    EXPECT_EQ(Holding(ranges, 5, 5).size(), 11u);
    EXPECT_EQ(std::count_if(found.begin(), found.end(), [](auto *r) { return r->Contains(5, 5); }), 11);
    ASSERT_TRUE(tree.Query(9, 9, found, region));
    EXPECT_EQ(std::count_if(found.begin(), found.end(), [](auto *r) { return r->Contains(9, 9); }), 1);
}

} // namespace
} // namespace sheet
