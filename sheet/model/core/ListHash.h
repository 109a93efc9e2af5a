// Hashes of lists of model objects: each present item is folded in together with its position,
// so that the same items in another order hash apart.
#pragma once

#include "sheet/model/core/Hash.h"

namespace sheet {

inline int CombineHash(int running, int value, int index) {
    return HashCombine(HashCombine(running, value), index);
}

// Items are pointer-like (raw, unique or shared pointers to objects with GetHashCode); absent ones
// are skipped but still take their index.
template <class List> int ListHash(int start, const List &items, int firstIndex = 0) {
    int h = start, i = firstIndex;
    for (const auto &item : items) {
        if (item)
            h = CombineHash(h, item->GetHashCode(), i);
        ++i;
    }
    return h;
}

} // namespace sheet
