// The component's own list containers: TuList<T> (growable array with checked indexes and a stable
// merge sort), owning object lists, a stack and a sorted key/value list. Hundreds of record, token
// and style lists of the workbook model and the file layers are instances of these.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <utility>

#include "sheet/model/core/Exceptions.h"

namespace sheet {

// Three-way comparison (<0, 0, >0); an empty function means the natural order of T.
template <class T> using TComparison = std::function<int(const T &, const T &)>;

// Orders two values using only operator<, so 3 against 5 gives -1, and values where neither is
// less give 0. A type without that operator still compiles and throws only when a comparison is
// made, so lists of such types can exist as long as a comparer is supplied for sorting and
// searching.
template <class T> int DefaultCompare(const T &a, const T &b) {
    if constexpr (requires { a < b; }) {
        if (a < b)
            return -1;
        if (b < a)
            return 1;
        return 0;
    } else {
        throw Exception(u"The element type has no natural order; a comparer is required");
    }
}

// Growth of every appending container: 0 -> 4, doubling below 1000, then half the size again
// (at least 1000 more) so that appends stay amortised constant time on very large lists.
int GrowCapacity(int n);

// Keeps its items in one heap array of FCapacity slots, the first FCount of them in use. Slots
// past the count hold T(), which deletions restore and SetCountRaw relies on when it exposes new
// slots. Growing, trimming, sorting or clearing can replace the array, so pointers, references and
// iterators into the list may not survive those calls.
template <class T> class TuList {
public:
    TuList() = default;
    explicit TuList(int capacity) { SetCapacity(capacity); }
    static TuList CreateWithCapacity(int capacity) { return TuList(capacity); }
    TuList(const TuList &other) { *this = other; }
    TuList &operator=(const TuList &other) {
        if (this != &other) {
            TuList::Clear(); // slots past the count must hold the default value
            Reallocate(other.FCapacity);
            for (int i = 0; i < other.FCount; ++i)
                FItems[i] = other.FItems[i];
            FCount = other.FCount;
        }
        return *this;
    }
    TuList(TuList &&other) noexcept { Swap(other); }
    // Exchanges contents, so the source ends up holding this list's former items, which live until
    // it is cleared, reassigned or destroyed.
    TuList &operator=(TuList &&other) noexcept {
        Swap(other);
        return *this;
    }
    virtual ~TuList() = default;

    int Count() const { return FCount; }
    int Capacity() const { return FCapacity; }

    // Does not go below the count: with 10 items, a request for 4 gives a capacity of 10 and drops
    // nothing.
    void SetCapacity(int n) { Reallocate(std::max(FCount, n)); }

    const T &GetItem(int index) const {
        CheckIndex(index);
        return FItems[index];
    }
    T &GetItem(int index) {
        CheckIndex(index);
        return FItems[index];
    }
    const T &operator[](int index) const { return GetItem(index); }
    T &operator[](int index) { return GetItem(index); }
    void SetItem(int index, T value) {
        CheckIndex(index);
        FItems[index] = std::move(value);
    }

    int Add(T value) {
        if (FCount == FCapacity)
            Reallocate(GrowCapacity(FCount));
        FItems[FCount] = std::move(value);
        return FCount++;
    }

    void AddFilled(const T &value, int n) {
        if (n <= 0)
            return;
        EnsureRoomFor(n);
        for (int i = 0; i < n; ++i)
            FItems[FCount + i] = value;
        FCount += n;
    }

    void AddArray(std::span<const T> source, int n) {
        if (n <= 0)
            return;
        // Checked before any growth, so a source shorter than n leaves the list untouched.
        if (static_cast<std::size_t>(n) > source.size())
            throw ERangeError();
        EnsureRoomFor(n);
        for (int i = 0; i < n; ++i)
            FItems[FCount + i] = source[i];
        FCount += n;
    }

    void Insert(int index, T value) {
        if (index < 0 || index > FCount)
            RaiseIndexOutOfBounds();
        if (FCount == FCapacity)
            Reallocate(GrowCapacity(FCount));
        // Works from the back so that no item is overwritten before it has been moved up:
        // inserting at 1 in A, B, C moves C first, then B.
        std::move_backward(FItems.get() + index, FItems.get() + FCount, FItems.get() + FCount + 1);
        FItems[index] = std::move(value);
        ++FCount;
    }

    void Delete(int index) {
        CheckIndex(index);
        std::move(FItems.get() + index + 1, FItems.get() + FCount, FItems.get() + index);
        --FCount;
        // The shift leaves a moved-from item in the last slot; resetting it releases what it may
        // hold and restores the default.
        FItems[FCount] = T();
    }

    void DeleteRange(int index, int n) {
        if (n == 0)
            return;
        CheckRange(index, n);
        // Deleting 2 at index 1 from A, B, C, D, E moves D and E to 1 and 2, and the loop then
        // resets slots 3 and 4.
        std::move(FItems.get() + index + n, FItems.get() + FCount, FItems.get() + index);
        for (int i = FCount - n; i < FCount; ++i)
            FItems[i] = T();
        FCount -= n;
    }

    // Only the first equal item goes; without a match nothing changes.
    void Remove(const T &value, const TComparison<T> &comparer = {}) {
        for (int i = 0; i < FCount; ++i)
            if ((comparer ? comparer(FItems[i], value) : DefaultCompare(FItems[i], value)) == 0) {
                Delete(i);
                return;
            }
    }

    // Stable: of items that compare equal, the earlier one stays first.
    void Sort(const TComparison<T> &comparer = {}) {
        TrimExcess();
        if (FCount < 2)
            return;
        auto cmp = [&](const T &a, const T &b) { return comparer ? comparer(a, b) : DefaultCompare(a, b); };
        std::unique_ptr<T[]> scratch(new T[FCount]);
        MergeSort(FItems.get(), scratch.get(), 0, FCount, cmp);
    }

    void TrimExcess() { Reallocate(FCount); }

    // The span views the list's own array, without a copy, so it is valid only until that array is
    // replaced or freed.
    std::span<T> ToArray() {
        TrimExcess();
        return {FItems.get(), static_cast<std::size_t>(FCount)};
    }

    // Frees the array as well, so the capacity returns to 0. Virtual so that owning lists can free
    // their objects when cleared through the base type.
    virtual void Clear() {
        FItems.reset();
        FCount = 0;
        FCapacity = 0;
    }

    T *begin() { return FItems.get(); }
    T *end() { return FItems.get() + FCount; }
    const T *begin() const { return FItems.get(); }
    const T *end() const { return FItems.get() + FCount; }

protected:
    void CheckIndex(int index) const {
        if (index < 0 || index >= FCount)
            RaiseIndexOutOfBounds();
    }
    void CheckRange(int index, int n) const {
        // The sum is taken in 64 bits, as index + n could exceed int. index may equal the count if
        // n is 0.
        if (index < 0 || index > FCount || n < 0 || static_cast<std::int64_t>(index) + n > FCount)
            RaiseIndexOutOfBounds();
    }
    // The capacity becomes exactly n. Growing exposes slots that already hold T(); shrinking drops
    // the items from n on.
    void SetCountRaw(int n) {
        Reallocate(n);
        FCount = n;
    }

private:
    void EnsureRoomFor(int n) {
        std::int64_t needed = static_cast<std::int64_t>(FCount) + n;
        if (needed > std::numeric_limits<int>::max())
            throw EIntOverflow();
        // Growth starts from the needed size, not the current capacity: 6 items in 8 slots plus 5
        // more asks for GrowCapacity(11), which is 22.
        if (needed > FCapacity)
            Reallocate(GrowCapacity(static_cast<int>(needed)));
    }

    // Moves the items into a fresh array of exactly the given capacity. The count is cut to fit,
    // so callers that must keep every item pass at least FCount.
    void Reallocate(int capacity) {
        if (capacity == FCapacity)
            return;
        // The trailing parentheses value-initialise the slots, so numbers start as 0 and pointers
        // as null.
        std::unique_ptr<T[]> items(capacity > 0 ? new T[capacity]() : nullptr);
        int keep = std::min(FCount, capacity);
        for (int i = 0; i < keep; ++i)
            items[i] = std::move(FItems[i]);
        FItems = std::move(items);
        FCapacity = capacity;
        FCount = keep;
    }

    void Swap(TuList &other) noexcept {
        std::swap(FItems, other.FItems);
        std::swap(FCount, other.FCount);
        std::swap(FCapacity, other.FCapacity);
    }

    // Sorts the half-open range from lo to hi: each half is sorted in place, then both are merged
    // through scratch and moved back.
    template <class C> static void MergeSort(T *a, T *scratch, int lo, int hi, const C &cmp) {
        if (hi - lo < 2)
            return;
        int mid = (lo + hi) / 2;
        MergeSort(a, scratch, lo, mid, cmp);
        MergeSort(a, scratch, mid, hi, cmp);
        int i = lo, j = mid, k = lo;
        // The right item goes first only if the left one is strictly greater; on a tie the left is
        // taken, which keeps the sort stable.
        while (i < mid && j < hi)
            scratch[k++] = cmp(a[i], a[j]) > 0 ? std::move(a[j++]) : std::move(a[i++]);
        while (i < mid)
            scratch[k++] = std::move(a[i++]);
        while (j < hi)
            scratch[k++] = std::move(a[j++]);
        for (k = lo; k < hi; ++k)
            a[k] = std::move(scratch[k]);
    }

    std::unique_ptr<T[]> FItems;
    int FCount = 0;
    int FCapacity = 0;
};

template <class T> using TFList = TuList<T>;

// A list of objects that frees them when it owns them (doesNotOwn false). Items may be null.
template <class T> class TuObjectList : public TuList<T *> {
    using Base = TuList<T *>;

public:
    explicit TuObjectList(int capacity = 0, bool ownsObjects = true) : Base(capacity), doesNotOwn(!ownsObjects) {}
    TuObjectList(const TuObjectList &) = delete;
    TuObjectList &operator=(const TuObjectList &) = delete;
    ~TuObjectList() override {
        // Must happen here, as the base destructor frees only the array of pointers, not the
        // objects.
        if (!doesNotOwn)
            Clear();
    }

    bool doesNotOwn;

    void Delete(int index) {
        this->CheckIndex(index);
        if (!doesNotOwn)
            delete this->GetItem(index);
        Base::Delete(index);
    }

    // The range is checked before anything is freed, so a bad range leaves every item in place.
    void DeleteRange(int index, int n) {
        if (n == 0)
            return;
        this->CheckRange(index, n);
        if (!doesNotOwn)
            for (int i = index; i < index + n; ++i)
                delete this->GetItem(i);
        Base::DeleteRange(index, n);
    }

    // Removes the item without deleting it, even from an owning list, so the caller becomes
    // responsible for the object.
    T *ExtractAt(int index) {
        T *item = this->GetItem(index);
        Base::Delete(index);
        return item;
    }

    // Compares addresses, not values, so an equal but distinct object is not found.
    int IndexOf(const T *object) const {
        for (int i = 0; i < this->Count(); ++i)
            if (this->GetItem(i) == object)
                return i;
        return -1;
    }

    void Remove(const T *object) {
        int i = IndexOf(object);
        if (i >= 0)
            Delete(i);
    }

    // Objects beyond n are dropped without being freed; new slots hold null.
    void SetCount(int n) { this->SetCountRaw(n); }

    void Clear() override {
        if (!doesNotOwn)
            for (int i = 0; i < this->Count(); ++i)
                delete this->GetItem(i);
        Base::Clear();
    }
};

// A typed owning object list with a stored comparer.
template <class T> class TuVList : public TuObjectList<T> {
public:
    explicit TuVList(TComparison<T *> comparer = {}) : TuObjectList<T>(4, true), FComparer(std::move(comparer)) {}

    void Sort() { Sort(FComparer); }
    void Sort(const TComparison<T *> &comparer) {
        // Without a comparer the objects themselves are compared, not their addresses, so null
        // items are allowed only with a comparer that handles them.
        auto cmp = comparer ? comparer : TComparison<T *>(DefaultObjectCompare);
        // std::sort may reorder items that compare equal, unlike the merge sort of the base list.
        std::sort(this->begin(), this->end(), [&](T *a, T *b) { return cmp(a, b) < 0; });
    }

    // Leftmost equal item, or the complement of the insertion point.
    int BinarySearch(T *item) const { return BinarySearch(item, FComparer); }
    // The list must already be sorted by the same comparer.
    int BinarySearch(T *item, const TComparison<T *> &comparer) const {
        auto cmp = comparer ? comparer : TComparison<T *>(DefaultObjectCompare);
        int lo = 0, hi = this->Count() - 1;
        bool found = false;
        while (lo <= hi) {
            int mid = lo + (hi - lo) / 2;
            int c = cmp(this->GetItem(mid), item);
            if (c < 0) {
                lo = mid + 1;
            } else {
                // The search goes on to the left after a match, so lo ends on the first of several
                // equal items.
                hi = mid - 1;
                found = found || c == 0;
            }
        }
        // In 10, 20, 20, 30 a search for 20 gives 1 and one for 25 gives ~3, which is -4. The
        // complement keeps a miss at position 0, returned as -1, apart from a hit there.
        return found ? lo : ~lo;
    }

private:
    static int DefaultObjectCompare(T *const &a, T *const &b) { return DefaultCompare(*a, *b); }
    TComparison<T *> FComparer;
};

template <class T> using TFVList = TuVList<T>;

// Like TuVList but not owning unless told so.
template <class T> class TFOList : public TuVList<T> {
public:
    TFOList() { this->doesNotOwn = true; }
    explicit TFOList(int capacity, bool ownsObjects = false) {
        // The base constructor has already reserved 4 slots, but the list is still empty, so this
        // can also lower the capacity.
        this->SetCapacity(capacity);
        this->doesNotOwn = !ownsObjects;
    }
};

// A shared holder of one non-owning TFOList.
template <class T> using TFOIList = std::shared_ptr<TFOList<T>>;

template <class T> class TuStack {
public:
    int Count() const { return FItems.Count(); }
    void Push(T value) { FItems.Add(std::move(value)); }
    T Pop() {
        if (FItems.Count() < 1)
            RaiseIndexOutOfBounds();
        T top = std::move(FItems[FItems.Count() - 1]);
        FItems.Delete(FItems.Count() - 1);
        return top;
    }
    const T &Peek() const {
        if (FItems.Count() < 1)
            RaiseIndexOutOfBounds();
        return FItems[FItems.Count() - 1];
    }

private:
    TuList<T> FItems;
};

template <class T> using TFStack = TuStack<T>;

template <class K, class V> struct TPair {
    K Key{};
    V Value{};
};

// Key/value pairs kept in ascending key order; lookups by binary search.
template <class K, class V> class TuSortedList {
public:
    // An empty comparer is replaced here, so lookups can call FComparer without testing it.
    explicit TuSortedList(TComparison<K> comparer = {})
        : FComparer(comparer ? std::move(comparer) : TComparison<K>(DefaultCompare<K>)) {}

    int Count() const { return FPairs.Count(); }

    int IndexOfKey(const K &key) const {
        int lo = 0, hi = FPairs.Count() - 1;
        bool found = false;
        while (lo <= hi) {
            int mid = lo + (hi - lo) / 2;
            int c = FComparer(FPairs[mid].Key, key);
            if (c < 0) {
                lo = mid + 1;
            } else {
                hi = mid - 1;
                found = found || c == 0;
            }
        }
        return found ? lo : ~lo;
    }

    // Keys are unique: an existing key raises the index error and its stored value is kept.
    void Add(const K &key, V value) {
        int i = IndexOfKey(key);
        if (i >= 0)
            RaiseIndexOutOfBounds();
        FPairs.Insert(~i, TPair<K, V>{key, std::move(value)});
    }

    // A missing key gives a negative index, which the list's own check rejects with the index
    // error.
    const V &GetItem(const K &key) const { return FPairs[IndexOfKey(key)].Value; }

    void SetItem(const K &key, V value) {
        int i = IndexOfKey(key);
        if (i < 0)
            FPairs.Insert(~i, TPair<K, V>{key, std::move(value)});
        else
            FPairs.SetItem(i, TPair<K, V>{key, std::move(value)});
    }

    bool ContainsKey(const K &key) const { return IndexOfKey(key) >= 0; }

    bool TryGetValue(const K &key, V &value) const {
        int i = IndexOfKey(key);
        if (i < 0) {
            // A miss overwrites the caller's value with the default.
            value = V();
            return false;
        }
        value = FPairs[i].Value;
        return true;
    }

    const V &ValueAt(int position) const { return FPairs[position].Value; }

private:
    TuList<TPair<K, V>> FPairs;
    TComparison<K> FComparer;
};

template <class K, class V> using TSortedList2 = TuSortedList<K, V>;

// Enumerates a list from before its first item.
template <class T> class TListEnumerator {
public:
    // Holds a reference, so the list must outlive the enumerator.
    explicit TListEnumerator(const TuList<T> &list) : FList(list) {}
    bool MoveNext() {
        if (FPosition + 1 >= FList.Count())
            return false;
        ++FPosition;
        return true;
    }
    // Before the first MoveNext, or once the list has shrunk below the position, this gives T()
    // instead of an index error.
    T Current() const { return FPosition >= 0 && FPosition < FList.Count() ? FList[FPosition] : T(); }

private:
    const TuList<T> &FList;
    int FPosition = -1;
};

// A sequence given by a move-next function and a current-element function of the position.
template <class T> class TYieldEnumerator {
public:
    TYieldEnumerator(std::function<bool()> moveNext, std::function<T(int)> current)
        : FMoveNext(std::move(moveNext)), FCurrent(std::move(current)) {}
    bool MoveNext() {
        if (!FMoveNext()) {
            FFinished = true;
            return false;
        }
        ++FPosition;
        return true;
    }
    // Before the first MoveNext the function is called with -1; after the sequence has ended it is
    // no longer called.
    T Current() const { return FFinished ? T() : FCurrent(FPosition); }

private:
    std::function<bool()> FMoveNext;
    std::function<T(int)> FCurrent;
    int FPosition = -1;
    bool FFinished = false;
};

} // namespace sheet
