// What the column scans of the lookup functions learn during one recalculation: for each scanned
// span, the first row of every value, how far the scan got, and (for spans scanned with tracking)
// a lazily sorted index of numbers and texts for nearest-match questions. The workbook creates a
// fresh cache per recalculation and drops it at the end, so no answer outlives the cells.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sheet/model/core/Dictionary.h"
#include "sheet/model/values/FormulaValue.h"

namespace sheet {

// Zero-filled and compared as raw bytes.
struct TLookupCacheKey {
    std::int32_t Sheet, FirstRow, Col1, LastRow, Col2;
    std::uint8_t Reverse;
    std::uint8_t Padding[3];
    bool operator==(const TLookupCacheKey &o) const;
    int GetHashCode() const;
};
static_assert(sizeof(TLookupCacheKey) == 24);

TLookupCacheKey MakeLookupCacheKey(int sheet, int firstRow, int col1, int lastRow, int col2, bool reverse);

struct TDoubleAndInt {
    double Number = 0;
    std::int32_t Row = 0;
};
struct TStringAndInt {
    std::u16string Text;
    std::int32_t Row = 0;
};

// Equal within max(min(|a|,|b|) * 1E-12, 1E-12).
int CompareDoubleAndInt(const TDoubleAndInt &a, const TDoubleAndInt &b);
// Culture-aware, ignoring case.
int CompareStringAndInt(const TStringAndInt &a, const TStringAndInt &b);

// Key comparer of the first-rows dictionary: texts equal ignoring case, other values SameAs.
class TLookupCacheValueComparer : public IEqualityComparer<TFormulaValue> {
public:
    bool Equals(const TFormulaValue &a, const TFormulaValue &b) const override;
    int GetHashCode(const TFormulaValue &value) const override;
};

// A value as a key of the first-rows dictionary, compared and hashed by TLookupCacheValueComparer.
struct TLookupValueKey {
    TFormulaValue Value;
    bool operator==(const TLookupValueKey &o) const { return TLookupCacheValueComparer().Equals(Value, o.Value); }
    int GetHashCode() const { return TLookupCacheValueComparer().GetHashCode(Value); }
};

class TLookupCacheValue {
public:
    explicit TLookupCacheValue(bool tracking, int scanEnd);

    std::vector<TDoubleAndInt> Numbers;
    bool NumbersSorted = true;
    std::vector<TStringAndInt> Strings;
    bool StringsSorted = true;
    int FirstFalseRow = -1, FirstTrueRow = -1;
    bool Tracking;
    int ScanEnd;
    TFDictionary<TLookupValueKey, int> FirstRows;

    void AddSortedValue(const TFormulaValue &value, int row);
    // Largest recorded value not above the key (next smaller) or smallest not below it.
    void LookupNearest(const TFormulaValue &key, bool nextLarger, TFormulaValue &found, int &row);

private:
    void SortNumbers();
    void SortStrings();
    bool SmallestString(TFormulaValue &found, int &row);
    bool LargestString(TFormulaValue &found, int &row);
    bool LargestNumber(TFormulaValue &found, int &row);
    bool Booleans(bool allowFalse, TFormulaValue &found, int &row);
};

class TLookupCache {
public:
    TLookupCache();
    ~TLookupCache();

    bool TryCachedRow(const TLookupCacheKey &key, const TFormulaValue &value, int &row) const;
    int CachedScanEnd(const TLookupCacheKey &key) const;
    void FindCachedNearest(const TLookupCacheKey &key, const TFormulaValue &value, bool nextLarger,
                           TFormulaValue &found, int &row);
    void RecordScannedCell(const TLookupCacheKey &key, bool tracking, int scanPosition, const TFormulaValue &value,
                           int row);
    void DropUntrackedEntry(const TLookupCacheKey &key);
    int Count() const { return FEntries.Count(); }

private:
    TFVDictionary<TLookupCacheKey, TLookupCacheValue> FEntries;
};

} // namespace sheet
