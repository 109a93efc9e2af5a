/*
 * Splits ranges around a pivot until each holds at most Cutoff + 1 elements, then finishes the
 * whole with one insertion pass.
 */
#include "trend/control/chart/QuickSort.h"

#include <stdexcept>

namespace {

void Partition(int L, int R, int Cutoff, const TQuickSortSwap &Swap, const TQuickSortCompare &Compare) {
    while (R - L > Cutoff) {
        // The middle element is parked at L as pivot, since elements can only be compared by
        // index.
        Swap((L + R) >> 1, L);
        int i = L, j = R + 1;
        for (;;) {
            do
                ++i;
            while (i <= R && Compare(i, L) < 0);
            // Needs no bound: at L the pivot meets itself and compares equal.
            do
                --j;
            while (Compare(j, L) > 0);
            if (j < i)
                break;
            Swap(i, j);
        }
        Swap(L, j);
        Partition(L, j - 1, Cutoff, Swap, Compare);
        L = j + 1;
    }
}

} // namespace

void QuickSort(int L, int R, int Cutoff, const TQuickSortSwap &Swap, const TQuickSortCompare &Compare) {
    if (Cutoff < 0)
        throw std::invalid_argument("QuickSort cutoff may not be less than zero");
    Partition(L, R, Cutoff, Swap, Compare);
    // The insertion pass stays inside L..R: below L lies data the caller did not give us.
    for (int i = L + 1; i <= R; ++i)
        for (int j = i; j > L && Compare(j, j - 1) < 0; --j)
            Swap(j, j - 1);
}
