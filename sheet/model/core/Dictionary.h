// The component's hash dictionary: entries live in one array in slot order, so enumeration order
// is fully determined by the additions and removals (a removed slot is the next one reused). Bucket
// counts grow by 1.5 with a load factor of at most 1. Sets, owning dictionaries and the sorted-key
// variant build on it.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/Lists.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

// Bucket count for a capacity: capacity * 1.5 + 1, halves to even, at least 17.
int BucketCountFor(int capacity);

// GetItem relies on the [[noreturn]]: it indexes FEntries with a negative position straight after
// calling RaiseKeyNotFound, so that function must never come back.
[[noreturn]] void RaiseDuplicatedKey();
[[noreturn]] void RaiseKeyNotFound();

// The default equality of a key type: texts hash with StrHash, numbers and pointers with
// MurmurHash3 over their bytes.
template <class K> class TDefaultEqualityComparer : public IEqualityComparer<K> {
public:
    // Must agree with GetHashCode: keys that compare equal here need the same hash, or Find looks
    // in the wrong chain and misses them.
    bool Equals(const K &a, const K &b) const override { return a == b; }
    int GetHashCode(const K &key) const override {
        if constexpr (std::is_same_v<K, std::u16string>)
            return StrHash(key);
        else if constexpr (std::is_arithmetic_v<K> || std::is_pointer_v<K> || std::is_enum_v<K>) {
            // Equal keys must have equal bytes for a byte hash to work. Floating-point keys fail
            // to compile here, since 0.0 == -0.0 although their bytes differ.
            static_assert(std::has_unique_object_representations_v<K>, "hash of a key type with padding bits");
            return static_cast<int>(MurmurHash3(&key, sizeof key, 0));
        } else
            return key.GetHashCode();
    }
    // One stateless comparer per key type, created on first use and shared by the dictionaries
    // that are given none.
    static const std::shared_ptr<const IEqualityComparer<K>> &Instance() {
        static const std::shared_ptr<const IEqualityComparer<K>> instance =
            std::make_shared<TDefaultEqualityComparer<K>>();
        return instance;
    }
};

// Chained hashing over two arrays: FBuckets holds the slot of the first entry of each chain, and
// entries link on through next, with -1 as the end. Both arrays have the same size, which keeps
// the load factor at 1 or below. Links are indexes, so they survive a reallocation of FEntries;
// references to keys and values do not.
template <class K, class V> class TuDictionary {
public:
    using TComparer = std::shared_ptr<const IEqualityComparer<K>>;

    struct TEntry {
        int hashCode = -1; // -1: free
        // Does double duty: the next slot of the bucket chain while the entry is live, the next
        // free slot once it has been removed.
        int next = -1;
        K key{};
        V value{};
    };

    TuDictionary() : TuDictionary(0, nullptr) {}
    explicit TuDictionary(TComparer comparer) : TuDictionary(0, std::move(comparer)) {}
    TuDictionary(int capacity, TComparer comparer)
        : FComparer(comparer ? std::move(comparer) : TDefaultEqualityComparer<K>::Instance()) {
        SetCapacity(capacity);
    }
    // A copy of an owning dictionary would hold the same pointers and free them a second time.
    TuDictionary(const TuDictionary &) = delete;
    TuDictionary &operator=(const TuDictionary &) = delete;
    virtual ~TuDictionary() = default;

    int Count() const { return FCount; }
    int BucketCount() const { return static_cast<int>(FBuckets.size()); }
    int EntryCapacity() const { return static_cast<int>(FEntries.size()); }
    // Slots ever handed out since the last Clear, holes included. Three additions and one removal
    // give 2 + 1 = 3, so loops up to this bound still reach the last live entry.
    int UsedSlots() const { return FCount + FFreeCount; }

    int IndexOfKey(const K &key) const {
        int hash, previous, bucket;
        return Find(key, hash, previous, bucket);
    }
    bool ContainsKey(const K &key) const { return IndexOfKey(key) >= 0; }

    // On a miss the output is overwritten with V(), so a default the caller placed there
    // beforehand is lost.
    bool TryGetValue(const K &key, V &value) const {
        int i = IndexOfKey(key);
        if (i < 0) {
            value = V();
            return false;
        }
        value = FEntries[i].value;
        return true;
    }

    // The reference points into FEntries: an addition that grows the array, a Remove of this key
    // or a Clear ends its validity.
    const V &GetItem(const K &key) const {
        int i = IndexOfKey(key);
        if (i < 0)
            RaiseKeyNotFound();
        return FEntries[i].value;
    }

    void Add(const K &key, V value) { AddOrSetValue(key, std::move(value), true); }
    void SetItem(const K &key, V value) { AddOrSetValue(key, std::move(value), false); }

    void Remove(const K &key) {
        int hash, previous, bucket;
        int i = Find(key, hash, previous, bucket);
        if (i < 0)
            return;
        TEntry &e = FEntries[i];
        // A negative previous means the entry heads its chain, so the bucket itself has to be
        // redirected. This must happen before e.next is reused for the free list.
        if (previous < 0)
            FBuckets[bucket] = e.next;
        else
            FEntries[previous].next = e.next;
        e.hashCode = -1;
        e.next = FFreeList;
        e.key = K();
        // FreeValue runs before the slot is reset, while the pointer is still there to be freed.
        if (OwnsObjects())
            FreeValue(e.value);
        e.value = V();
        FFreeList = i;
        ++FFreeCount;
        --FCount;
    }

    void Clear() {
        // Has to come before the counters are zeroed, because UsedSlots is computed from them.
        if (OwnsObjects())
            for (int i = 0; i < UsedSlots(); ++i)
                if (FEntries[i].hashCode >= 0)
                    FreeValue(FEntries[i].value);
        FCount = 0;
        FFreeList = -1;
        FFreeCount = 0;
        FBuckets.clear();
        // Emptying the array first makes SetCapacity build fresh free entries; a plain resize
        // would keep the old contents.
        FEntries.clear();
        SetCapacity(0);
    }

    // Live entries in slot order.
    class const_iterator {
    public:
        const_iterator(const TuDictionary *owner, int slot) : FOwner(owner), FSlot(slot) { Skip(); }
        const TEntry &operator*() const { return FOwner->FEntries[FSlot]; }
        const TEntry *operator->() const { return &FOwner->FEntries[FSlot]; }
        const_iterator &operator++() {
            ++FSlot;
            Skip();
            return *this;
        }
        bool operator==(const const_iterator &o) const { return FSlot == o.FSlot; }

    private:
        void Skip() {
            while (FSlot < FOwner->UsedSlots() && FOwner->FEntries[FSlot].hashCode < 0)
                ++FSlot;
        }
        const TuDictionary *FOwner;
        int FSlot;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, UsedSlots()); }

    // The pair enumerator (starts before the first slot).
    class TuKVEnumerator {
    public:
        explicit TuKVEnumerator(const TuDictionary &owner) : FOwner(owner) {}
        // Current, CurrentKey and CurrentValue may be used only after this has returned true:
        // before the first call the slot is -1, and after the last it is parked at UsedSlots.
        bool MoveNext() {
            while (FSlot + 1 < FOwner.UsedSlots()) {
                ++FSlot;
                if (FOwner.FEntries[FSlot].hashCode >= 0)
                    return true;
            }
            FSlot = FOwner.UsedSlots();
            return false;
        }
        TPair<K, V> Current() const { return {FOwner.FEntries[FSlot].key, FOwner.FEntries[FSlot].value}; }
        const K &CurrentKey() const { return FOwner.FEntries[FSlot].key; }
        const V &CurrentValue() const { return FOwner.FEntries[FSlot].value; }

    private:
        const TuDictionary &FOwner;
        int FSlot = -1;
    };
    TuKVEnumerator GetEnumerator() const { return TuKVEnumerator(*this); }

    // Keys and values of the live entries in slot order.
    std::vector<K> KeysToArray() const {
        std::vector<K> keys;
        keys.reserve(FCount);
        for (const TEntry &e : *this)
            keys.push_back(e.key);
        return keys;
    }
    std::vector<V> ValuesToArray() const {
        std::vector<V> values;
        values.reserve(FCount);
        for (const TEntry &e : *this)
            values.push_back(e.value);
        return values;
    }

protected:
    virtual bool OwnsObjects() const { return false; }
    virtual void FreeValue(V &) {}

private:
    // Resets the buckets (all empty) and sizes the entry array to the bucket count.
    void SetCapacity(int n) {
        // Never below 17, so the modulo in Find cannot divide by zero.
        int buckets = BucketCountFor(n);
        FBuckets.assign(buckets, -1);
        FEntries.resize(buckets);
    }

    // Gives the slot or -1, and leaves its working values for the callers: previous is the
    // predecessor in the chain (-1 at the head), which Remove needs for unlinking, while hash and
    // bucket let AddOrSetValue insert without hashing again.
    int Find(const K &key, int &hash, int &previous, int &bucket) const {
        // Clearing the sign bit keeps stored hashes at 0 or above, so none can be mistaken for the
        // -1 of a free slot. A hash of -1 becomes 2147483647.
        hash = FComparer->GetHashCode(key) & 0x7FFFFFFF;
        bucket = static_cast<int>(static_cast<unsigned>(hash) % FBuckets.size());
        previous = -1;
        for (int i = FBuckets[bucket]; i >= 0; i = FEntries[i].next) {
            if (FEntries[i].hashCode == hash && FComparer->Equals(FEntries[i].key, key))
                return i;
            previous = i;
        }
        return -1;
    }

    // The value is taken by copy, so one read from this same dictionary stays good when Grow
    // reallocates the entries.
    void AddOrSetValue(const K &key, V value, bool refuseDuplicates) {
        int hash, previous, bucket;
        int i = Find(key, hash, previous, bucket);
        if (i >= 0) {
            // Thrown before anything changes; the refused value is not freed here, even by an
            // owning dictionary.
            if (refuseDuplicates)
                RaiseDuplicatedKey();
            TEntry &e = FEntries[i];
            // Storing the very object again must not free it.
            if (OwnsObjects() && !SameValue(e.value, value))
                FreeValue(e.value);
            // Under a custom comparer equal keys may still differ, and the latest one is kept. The
            // slot stays the same, so replacing does not alter the enumeration order.
            e.key = key;
            e.value = std::move(value);
            return;
        }
        int slot;
        if (FFreeCount < 1) {
            if (static_cast<int>(FEntries.size()) == FCount) {
                Grow();
                // Growing changed the bucket count, so the bucket that Find computed no longer
                // applies.
                bucket = static_cast<int>(static_cast<unsigned>(hash) % FBuckets.size());
            }
            // Without holes the used slots are exactly 0 to FCount - 1, which makes FCount the
            // next unused one.
            slot = FCount;
        } else {
            // Last removed, first reused: after removing slot 2 and then slot 5, the next
            // additions land in 5 and then 2.
            slot = FFreeList;
            FFreeList = FEntries[slot].next;
            --FFreeCount;
        }
        if (FCount == std::numeric_limits<int>::max())
            throw EIntOverflow();
        ++FCount;
        TEntry &e = FEntries[slot];
        e.hashCode = hash;
        e.next = FBuckets[bucket];
        e.key = key;
        e.value = std::move(value);
        FBuckets[bucket] = slot;
    }

    // Starting from 17 the sizes run 17, 26 (26.5 rounded to even), 40, 61. Entries keep their
    // slots and only the chains are rebuilt from the stored hashes, so keys are not hashed again
    // and enumeration order holds.
    void Grow() {
        SetCapacity(static_cast<int>(FBuckets.size()));
        const int buckets = static_cast<int>(FBuckets.size());
        for (int i = 0; i < FCount; ++i) {
            TEntry &e = FEntries[i];
            if (e.hashCode < 0)
                continue;
            int b = static_cast<int>(static_cast<unsigned>(e.hashCode) % buckets);
            e.next = FBuckets[b];
            FBuckets[b] = i;
        }
    }

    // Only pointers can be recognised as the same object; for other value types the old value
    // always counts as different.
    static bool SameValue(const V &a, const V &b) {
        if constexpr (std::is_pointer_v<V>)
            return a == b;
        else
            return false;
    }

    int FCount = 0;
    std::vector<int> FBuckets;
    int FFreeList = -1;
    int FFreeCount = 0;
    std::vector<TEntry> FEntries;
    TComparer FComparer;
};

template <class K, class V> using TFDictionary = TuDictionary<K, V>;

// Owns its values (pointers): a replaced, removed or cleared value is freed, and all on destroy.
template <class K, class V> class TFVDictionary : public TuDictionary<K, V *> {
    using Base = TuDictionary<K, V *>;

public:
    using Base::Base;
    // The clearing has to happen in this destructor: by the time the base destructor runs,
    // OwnsObjects and FreeValue would resolve to the base versions, which free nothing.
    ~TFVDictionary() override { this->Clear(); }

    // Read at each removal, replacement and clearing, so setting it later also releases values
    // already stored from ownership.
    bool doNotOwnValues = false;

protected:
    bool OwnsObjects() const override { return !doNotOwnValues; }
    void FreeValue(V *&value) override { delete value; }
};

// A dictionary that can also hand out its keys sorted.
template <class K, class V> class TSortedList : public TuDictionary<K, V> {
public:
    using TuDictionary<K, V>::TuDictionary;
    // Sorts a copy of the keys on every call; the dictionary itself still enumerates in slot
    // order.
    std::vector<K> SortedKeys() const {
        TuList<K> keys;
        for (const auto &e : *this)
            keys.Add(e.key);
        keys.Sort();
        auto span = keys.ToArray();
        return std::vector<K>(span.begin(), span.end());
    }
};

template <class T> class HashSet {
public:
    HashSet() = default;
    explicit HashSet(typename TuDictionary<T, bool>::TComparer comparer) : FItems(0, std::move(comparer)) {}
    // Goes through SetItem, so adding an item twice is no error and leaves Count unchanged.
    void Add(const T &item) { FItems.SetItem(item, true); }
    bool Contains(const T &item) const { return FItems.ContainsKey(item); }
    int Count() const { return FItems.Count(); }

private:
    TuDictionary<T, bool> FItems;
};

} // namespace sheet
