// The slot arrays of a subgroup record that most subgroups leave unused: 100 value slots of which
// a chart fills its subgroup size, the accessory texts and the free lines. They read and write
// like the record's arrays (indexed from 1, slot 0 unused) but take memory only once written, so
// that a list of many small subgroups stays small.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <type_traits>

// Value slots 0..N: slots up to Inline in the record, the rest in one block allocated on the
// first non-const access past them. Until then they read as the last fill() value (0 for a new
// record): the loaders fill every slot behind a subgroup's values with the missing marker.
template <int N, int Inline> class TSampleSlots {
public:
    TSampleSlots() = default;
    TSampleSlots(const TSampleSlots &other) { *this = other; }
    TSampleSlots &operator=(const TSampleSlots &other) {
        if (this != &other) {
            FInline = other.FInline;
            FTail = other.FTail;
            FMore.reset();
            if (other.FMore) {
                FMore = std::make_unique_for_overwrite<double[]>(N - Inline);
                std::copy_n(other.FMore.get(), N - Inline, FMore.get());
            }
        }
        return *this;
    }
    TSampleSlots(TSampleSlots &&) noexcept = default;
    TSampleSlots &operator=(TSampleSlots &&) noexcept = default;

    double operator[](int j) const { return j <= Inline ? FInline[j] : FMore ? FMore[j - Inline - 1] : FTail; }
    double &operator[](int j) {
        if (j <= Inline)
            return FInline[j];
        if (!FMore) {
            FMore = std::make_unique_for_overwrite<double[]>(N - Inline);
            std::fill_n(FMore.get(), N - Inline, FTail);
        }
        return FMore[j - Inline - 1];
    }
    // Every slot v; the slots past Inline then need no block.
    void fill(double v) {
        FInline.fill(v);
        FTail = v;
        FMore.reset();
    }

private:
    std::array<double, Inline + 1> FInline{};
    double FTail = 0;
    std::unique_ptr<double[]> FMore;
};

// Slots 0..N allocated together on the first non-const access; until then each reads as T{}.
// Many records can share one array of values (Share): each then takes its own copy only when
// written, so lines that stand alike over every subgroup are set once.
template <typename T, int N> class TLazyOneBased {
public:
    using TArray = std::array<T, N + 1>;

    TLazyOneBased() = default;
    TLazyOneBased(const TLazyOneBased &other) { *this = other; }
    TLazyOneBased &operator=(const TLazyOneBased &other) {
        if (this == &other)
            return *this;
        FShared = other.FShared;
        if (other.FShared)
            FSlots = other.FSlots;
        else
            FSlots = other.FSlots ? std::make_shared<TArray>(*other.FSlots) : nullptr;
        return *this;
    }
    TLazyOneBased(TLazyOneBased &&) noexcept = default;
    TLazyOneBased &operator=(TLazyOneBased &&) noexcept = default;

    const T &operator[](int k) const { return FSlots ? (*FSlots)[k] : Unwritten()[k]; }
    T &operator[](int k) {
        Own();
        return (*FSlots)[k];
    }
    // Slots 1..N from values (slot 0 stays); values that are all T{} to the bit need no memory
    // when none was taken yet (a chart whose free lines are all 0 sets them on every subgroup).
    void Assign(const TArray &values) requires std::is_trivially_copyable_v<T> {
        if (!FSlots || FShared) {
            if (std::memcmp(values.data() + 1, Unwritten().data() + 1, N * sizeof(T)) == 0) {
                FSlots.reset();
                FShared = false;
                return;
            }
        }
        Own();
        std::copy(values.begin() + 1, values.end(), FSlots->begin() + 1);
    }
    // Reads as values until written; values must not change while records share them.
    void Share(std::shared_ptr<const TArray> values) {
        FSlots = std::const_pointer_cast<TArray>(std::move(values));
        FShared = FSlots != nullptr;
    }

private:
    void Own() {
        if (!FSlots)
            FSlots = std::make_shared<TArray>();
        else if (FShared)
            FSlots = std::make_shared<TArray>(*FSlots);
        FShared = false;
    }
    static const TArray &Unwritten() {
        static const TArray none{};
        return none;
    }
    std::shared_ptr<TArray> FSlots;
    bool FShared = false;
};
