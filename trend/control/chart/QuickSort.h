// A quicksort over a caller-owned collection reached only through compare and swap callbacks,
// finishing small ranges with an insertion pass (the chart's CSV export sorts its rows with it).
#pragma once

#include <functional>

using TQuickSortCompare = std::function<int(int, int)>;
using TQuickSortSwap = std::function<void(int, int)>;

// Sorts indices L..R. A negative cutoff raises std::invalid_argument.
void QuickSort(int L, int R, int Cutoff, const TQuickSortSwap &Swap, const TQuickSortCompare &Compare);
