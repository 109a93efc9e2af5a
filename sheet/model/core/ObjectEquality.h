// Null-aware value equality and hashes of model objects held by shared or owning pointers:
// both absent is equal, one absent is not, otherwise the objects' own Equals.
#pragma once

namespace sheet {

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

} // namespace sheet
