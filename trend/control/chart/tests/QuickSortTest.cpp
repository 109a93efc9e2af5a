/*
 * Checks a quick sort that knows its elements only by index, through a swap and a compare
 * callback. Results are compared with std::sort over several sizes and cutoffs, then the range
 * limits and the refused cutoff are tested.
 */
#include "trend/control/chart/QuickSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

TEST(QuickSort, SortsEveryRangeAndCutoff) {
    // The fixed seed repeats the same data on every run, and values below 50 force many duplicates
    // in the larger sizes.
    std::mt19937 random(7);
    for (int size : {0, 1, 2, 3, 11, 12, 100, 1000}) {
        for (int cutoff : {0, 1, 10, 2000}) {
            std::vector<int> v(size);
            for (int &x : v)
                x = static_cast<int>(random() % 50);
            std::vector<int> expected = v;
            std::sort(expected.begin(), expected.end());
            QuickSort(
                0, size - 1, cutoff, [&](int i, int j) { std::swap(v[i], v[j]); },
                [&](int i, int j) { return v[i] < v[j]   ? -1
                                           : v[i] > v[j] ? 1
                                                         : 0; });
            EXPECT_EQ(v, expected) << size << " " << cutoff;
        }
    }
}

TEST(QuickSort, LeavesElementsBelowTheRangeAlone) {
    std::vector<int> v = {9, 8, 7, 3, 1, 2};
    // The first three values are larger than the rest, so any reach below index 3 would move them.
    QuickSort(
        3, 5, 10, [&](int i, int j) { std::swap(v[i], v[j]); }, [&](int i, int j) { return v[i] - v[j]; });
    EXPECT_EQ(v, (std::vector<int>{9, 8, 7, 1, 2, 3}));
}

TEST(QuickSort, NegativeCutoffIsRefused) {
    try {
        QuickSort(
            0, 1, -1, [](int, int) {}, [](int, int) { return 0; });
        FAIL();
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "QuickSort cutoff may not be less than zero");
    }
}
