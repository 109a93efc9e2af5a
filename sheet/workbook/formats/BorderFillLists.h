// The workbook's shared border sets and fills: each distinct value stored once with the number of
// cell formats that use it, so that formats refer to them by index as XLSX styles do. Also the
// record of which colours the formats use and whether as palette colours.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/records/CellBorders.h"

namespace sheet {

template <class T, class Cmp> class TUseCountedList : public TZoduVerObject {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    T ItemAt(int index) const {
        CheckIndex(index);
        return FItems[index];
    }
    std::uint32_t UseCount(int index) const {
        CheckIndex(index);
        return FUseCounts[index];
    }
    int AddOrFind(const T &value) {
        auto it = FIndex.find(value);
        if (it != FIndex.end()) {
            ++FUseCounts[it->second];
            return it->second;
        }
        return Append(value);
    }
    int AppendLoaded(const T &value) {
        const int index = Append(value);
        FIndex[value] = index;
        return index;
    }

protected:
    int Append(const T &value) {
        FItems.push_back(Copy(value));
        FUseCounts.push_back(1);
        const int index = Count() - 1;
        FIndex.try_emplace(FItems.back(), index);
        return index;
    }
    int ReplaceAt(int index, const T &value, bool shared) {
        CheckIndex(index);
        if (shared || FUseCounts[index] > 1) {
            const int r = AddOrFind(value);
            if (r != index && FUseCounts[index] > 0)
                --FUseCounts[index];
            return r;
        }
        auto old = FIndex.find(FItems[index]);
        if (old != FIndex.end() && old->second == index)
            FIndex.erase(old);
        FItems[index] = Copy(value);
        FIndex[FItems[index]] = index;
        FUseCounts[index] = 1;
        return index;
    }
    int CanonicalAt(int index, int firstMovable) {
        if (index < firstMovable || index >= Count())
            return index;
        auto it = FIndex.find(FItems[index]);
        if (it == FIndex.end() || it->second == index)
            return index;
        if (FUseCounts[index] > 0) {
            --FUseCounts[index];
            ++FUseCounts[it->second];
        }
        return it->second;
    }
    void CheckIndex(int index) const {
        if (index < 0 || index >= Count())
            RaiseIndexOutOfBounds();
    }
    virtual T Copy(const T &value) const { return value; }

private:
    struct THash {
        std::size_t operator()(const T &v) const { return static_cast<std::size_t>(Cmp().GetHashCode(v)); }
    };
    struct TEqual {
        bool operator()(const T &a, const T &b) const { return Cmp().Equals(a, b); }
    };
    std::vector<std::uint32_t> FUseCounts;
    std::vector<T> FItems;
    std::unordered_map<T, int, THash, TEqual> FIndex;
};

class TBorderList : public TUseCountedList<TZvBorders, TBorderEqualityComparer> {
public:
    std::u16string ClassName() const override { return u"TBorderList"; }
    TZvBorders BorderAt(int index) const { return ItemAt(index); }
    // The index the format that used entry index takes for the new value.
    int Replace(int index, const TZvBorders &borders) { return ReplaceAt(index, borders, false); }
    int Canonical(int index) { return CanonicalAt(index, 1); }
};

class TPatternList : public TUseCountedList<TZvFillPattern, TPatternEqualityComparer> {
public:
    std::u16string ClassName() const override { return u"TPatternList"; }
    TZvFillPattern PatternAt(int index) const { return ItemAt(index); }
    // No fill, then the 12.5% grey that XLSX styles reserve as their second fill.
    void EnsureDefaults();
    // Adapter error 86 for a gradient style without a gradient.
    int AddOrFind(const TZvFillPattern &fill);
    // Fills 0 and 1 are never changed in place.
    int Replace(int index, const TZvFillPattern &fill);
    int Canonical(int index) { return CanonicalAt(index, 2); }

protected:
    TZvFillPattern Copy(const TZvFillPattern &value) const override;
};

class TUsedColorDictionary {
public:
    // A colour once marked as a palette colour stays one.
    void MarkColor(std::uint32_t rgb, bool indexed);
    std::vector<std::uint32_t> Colors() const;
    bool IsIndexed(std::uint32_t rgb) const;

private:
    std::unordered_map<std::uint32_t, bool> FColors;
    std::vector<std::uint32_t> FOrder;
};

} // namespace sheet
