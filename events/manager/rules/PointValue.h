// Helpers both event manager windows use: the display text of a point value and the in-place
// sort of their item lists with a window's comparison.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

// Empty above 1e200 or for not-a-number; decimals -1 gives "ON" (not 0) or "OFF"; otherwise the
// value with that many decimals, always with a "." (a negative count gives none).
std::string FormatPointValue(int decimals, double value);

// Sorts the list with compare(a, b) < 0 meaning a before b; an absent or empty list stays as it is.
// Not stable: every comparison of the windows ends on the point number.
template <class T, class Compare> void SortListWith(std::vector<T> *list, Compare compare) {
    if (!list || list->empty())
        return;
    std::sort(list->begin(), list->end(), [&](const T &a, const T &b) { return compare(a, b) < 0; });
}
