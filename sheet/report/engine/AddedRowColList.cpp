/*
 * Keeps a step function as sorted breakpoints, each value holding from its key up to the next, so
 * that adding over a span splits it at both ends and shifts the steps between.
 */
#include "sheet/report/engine/AddedRowColList.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "sheet/model/core/Exceptions.h"

namespace sheet {

int TAddedRowColList::ValueBefore(int position) const {
    auto it = FSteps.lower_bound(position);
    if (it == FSteps.begin())
        return 0;
    return std::prev(it)->second;
}

void TAddedRowColList::Add(int position, int lastPosition, int count) {
    if (count == 0)
        return;
    if (lastPosition == INT_MAX)
        throw EIntOverflow();
    // Both ends get their old values before the loop adds anything. From {1:0}, Add(3, 5, 2) gives
    // {1:0, 3:2, 6:0}, so position 6 onwards stays unchanged.
    if (!FSteps.count(lastPosition + 1))
        FSteps.emplace(lastPosition + 1, ValueBefore(lastPosition + 1));
    if (!FSteps.count(position))
        FSteps.emplace(position, ValueBefore(position));
    for (auto it = FSteps.find(position); it != FSteps.end() && it->first <= lastPosition; ++it) {
        int sum;
        if (__builtin_add_overflow(it->second, count, &sum))
            throw EIntOverflow();
        it->second = sum;
    }
}

int TAddedRowColList::MaxAddedUpTo(int position) const {
    int best = 0;
    bool any = false;
    for (const auto &[key, value] : FSteps) {
        if (key > position)
            break;
        // The first breakpoint seeds the maximum, because a negative count can leave values below
        // 0.
        best = any ? std::max(best, value) : value;
        any = true;
    }
    return any ? best : 0;
}

int TAddedRowColList::Key(int index) const {
    if (index < 0 || index >= Count())
        throw ERangeError();
    return std::next(FSteps.begin(), index)->first;
}

int TAddedRowColList::Value(int index) const {
    if (index < 0 || index >= Count())
        throw ERangeError();
    return std::next(FSteps.begin(), index)->second;
}

} // namespace sheet
