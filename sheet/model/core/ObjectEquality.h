// Null-aware value equality and hashes of model objects held by shared or owning pointers:
// both absent is equal, one absent is not, otherwise the objects' own Equals.
#pragma once

#include <cstddef>
#include <typeinfo>

#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

// other as self's own class, or null when it is of another class (a subclass too) or absent.
template <class T> const T *SameClassAs(const T *self, const TZoduVerObject *other) {
    return other && typeid(*other) == typeid(*self) ? static_cast<const T *>(other) : nullptr;
}

template <class P> bool SharedEqual(const P &a, const P &b) {
    return !a || !b ? !a && !b : a.get() == b.get() || a->Equals(b.get());
}
template <class P> int SharedHash(const P &a) {
    return a ? a->GetHashCode() : 0;
}

template <class T> bool OwnedEqual(const T *a, const T *b) {
    return !a || !b ? !a && !b : a == b || a->Equals(b);
}
template <class T> int OwnedHash(const T *a) {
    return a ? a->GetHashCode() : 0;
}

// Lists of owning pointers: the same count and, index by index, OwnedEqual items.
template <class List> bool OwnedListsEqual(const List &a, const List &b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!OwnedEqual(a[i].get(), b[i].get()))
            return false;
    return true;
}

} // namespace sheet
