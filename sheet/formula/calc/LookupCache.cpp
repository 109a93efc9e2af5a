// The lookup cache: recording scanned cells, exact answers and nearest values.
#include "sheet/formula/calc/LookupCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

// Remembers what lookups scanned in a range, so that later lookups on the same range can answer
// without reading the cells again. RecordScannedCell fills an entry per key: the first row of each
// distinct value and, when tracking, lists of numbers and texts plus the first TRUE and FALSE
// rows. TryCachedRow answers exact matches from the first, LookupNearest nearest matches from the
// second. The lists are sorted only when a search needs them, so a search changes the entry and
// threads must not share one.
bool TLookupCacheKey::operator==(const TLookupCacheKey &o) const {
    return std::memcmp(this, &o, sizeof(TLookupCacheKey)) == 0;
}

int TLookupCacheKey::GetHashCode() const {
    return static_cast<int>(MurmurHash3(this, sizeof(TLookupCacheKey), 0));
}

// Keys are compared and hashed as raw bytes, so the whole struct is zeroed first; padding left
// unset could make two equal keys differ.
TLookupCacheKey MakeLookupCacheKey(int sheet, int firstRow, int col1, int lastRow, int col2, bool reverse) {
    TLookupCacheKey k;
    std::memset(&k, 0, sizeof(k));
    k.Sheet = sheet;
    k.FirstRow = firstRow;
    k.Col1 = col1;
    k.LastRow = lastRow;
    k.Col2 = col2;
    k.Reverse = reverse ? 1 : 0;
    return k;
}

// Treats numbers as equal within a relative tolerance of 1e-12, never less than 1e-12 absolute.
// For 1000000 the tolerance is 0.000001, so 1000000.0000005 ties with it; 0.1 + 0.2 ties with 0.3.
int CompareDoubleAndInt(const TDoubleAndInt &a, const TDoubleAndInt &b) {
    double tolerance = std::max(std::min(std::fabs(a.Number), std::fabs(b.Number)) * 1e-12, 1e-12);
    if (std::fabs(a.Number - b.Number) <= tolerance)
        return 0;
    return a.Number < b.Number ? -1 : 1;
}

int CompareStringAndInt(const TStringAndInt &a, const TStringAndInt &b) {
    return StrCompareByMode(a.Text, b.Text, 3);
}

bool TLookupCacheValueComparer::Equals(const TFormulaValue &a, const TFormulaValue &b) const {
    if (a.IsString())
        return b.IsString() && StrEqualsByMode(a.AsString(), b.AsString(), 3);
    return a.Equals(b);
}

// Must agree with Equals: texts are hashed without regard to case because Equals matches them that
// way, and dates hash by their number just as plain numbers do.
int TLookupCacheValueComparer::GetHashCode(const TFormulaValue &value) const {
    switch (value.ValueKind()) {
    case fvEmpty:
        return 0;
    case fvNumber:
    case fvDateTime:
        return HashDouble(value.ToSingle().Number);
    case fvStringValue:
        return StrHashIgnoreCase(value.AsString());
    case fvBoolean:
        return value.ToSingle().Number != 0 ? 1 : 0;
    case fvError:
        return HashInt64(static_cast<std::int64_t>(value.ToSingle().Number));
    default:
        return -(value.ValueKind() - 5);
    }
}

TLookupCacheValue::TLookupCacheValue(bool tracking, int scanEnd) : Tracking(tracking), ScanEnd(scanEnd) {}

// Appends in scan order and leaves sorting for later, so recording a cell stays cheap. For
// booleans only the first row of each is kept. Other kinds, such as errors, are left out and can
// never be a nearest answer.
void TLookupCacheValue::AddSortedValue(const TFormulaValue &value, int row) {
    if (value.IsNumber()) {
        Numbers.push_back({value.ToSingle().Number, row});
        NumbersSorted = false;
    } else if (value.IsString()) {
        Strings.push_back({value.AsString(), row});
        StringsSorted = false;
    } else if (value.IsBoolean()) {
        int &slot = value.ToSingle().Number != 0 ? FirstTrueRow : FirstFalseRow;
        if (slot == -1)
            slot = row;
    }
}

// The sort has to be stable: entries that compare equal keep their scan order, which lets the
// searches answer with the first one scanned.
void TLookupCacheValue::SortNumbers() {
    if (!NumbersSorted)
        std::stable_sort(Numbers.begin(), Numbers.end(),
                         [](const TDoubleAndInt &a, const TDoubleAndInt &b) { return CompareDoubleAndInt(a, b) < 0; });
    NumbersSorted = true;
}

void TLookupCacheValue::SortStrings() {
    if (!StringsSorted)
        std::stable_sort(Strings.begin(), Strings.end(),
                         [](const TStringAndInt &a, const TStringAndInt &b) { return CompareStringAndInt(a, b) < 0; });
    StringsSorted = true;
}

bool TLookupCacheValue::SmallestString(TFormulaValue &found, int &row) {
    if (Strings.empty())
        return false;
    SortStrings();
    found = TFormulaValue::FromString(Strings.front().Text);
    row = Strings.front().Row;
    return true;
}

namespace {

// The first, in scan order, of the largest entries: the last run of entries that compare equal.
template <class T, class C> const T &FirstOfLastRun(const std::vector<T> &items, C compare) {
    // The list must not be empty, or the subtraction would wrap around; the callers test for that.
    // For 2, 7, 7 the walk goes from index 2 back to index 1, the 7 scanned first.
    std::size_t p = items.size() - 1;
    while (p > 0 && compare(items[p - 1], items[p]) == 0)
        --p;
    return items[p];
}

} // namespace

bool TLookupCacheValue::LargestString(TFormulaValue &found, int &row) {
    if (Strings.empty())
        return false;
    SortStrings();
    const TStringAndInt &largest = FirstOfLastRun(Strings, CompareStringAndInt);
    found = TFormulaValue::FromString(largest.Text);
    row = largest.Row;
    return true;
}

bool TLookupCacheValue::LargestNumber(TFormulaValue &found, int &row) {
    if (Numbers.empty())
        return false;
    SortNumbers();
    const TDoubleAndInt &largest = FirstOfLastRun(Numbers, CompareDoubleAndInt);
    found = TFormulaValue::FromNumber(largest.Number);
    row = largest.Row;
    return true;
}

// FALSE ranks below TRUE, so with allowFalse it answers first; without it only TRUE can be found.
bool TLookupCacheValue::Booleans(bool allowFalse, TFormulaValue &found, int &row) {
    if (allowFalse && FirstFalseRow >= 0) {
        found = TFormulaValue::FromBoolean(false);
        row = FirstFalseRow;
        return true;
    }
    if (FirstTrueRow >= 0) {
        found = TFormulaValue::FromBoolean(true);
        row = FirstTrueRow;
        return true;
    }
    return false;
}

namespace {

// Lower bound over a sorted list; exact tells whether that entry compares equal.
template <class T, class C> int LowerBound(const std::vector<T> &items, const T &key, C compare, bool &exact) {
    // Returns the size of the list when every entry is smaller than the key.
    int lo = 0, hi = static_cast<int>(items.size());
    while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (compare(items[mid], key) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    exact = lo < static_cast<int>(items.size()) && compare(items[lo], key) == 0;
    return lo;
}

// The position to answer with: the first of an equal run, else the insertion position (next
// larger) or the one before it moved back to the first of its run. Entries that compare equal
// (texts but for case, numbers within the tolerance) are one run, so the first of them in scan
// order answers, as the scan of the cells does.
template <class T, class C> int NearestPosition(const std::vector<T> &items, const T &key, bool nextLarger, C compare) {
    // In 10, 20, 20, 30 the key 25 has insertion position 3: the next larger answer is 30 there,
    // the next smaller starts at index 2 and moves back to 1, the first 20. The result is -1 when
    // nothing is smaller and the list size when nothing is larger, so callers must check both
    // ends.
    bool exact = false;
    int p = LowerBound(items, key, compare, exact);
    if (exact || nextLarger)
        return p;
    --p;
    while (p > 0 && compare(items[p - 1], items[p]) == 0)
        --p;
    return p;
}

} // namespace

// Kinds rank as numbers, then texts, then FALSE, then TRUE. A key is searched among its own kind
// first; when that has no answer in the wanted direction, the search goes on to the nearest end of
// the next kind that has entries. On failure found is empty and row is -1, which is also the
// result for an empty key or a kind not handled here.
void TLookupCacheValue::LookupNearest(const TFormulaValue &key, bool nextLarger, TFormulaValue &found, int &row) {
    found = TFormulaValue();
    row = -1;
    if (key.IsEmpty())
        return;
    auto notFound = [&] {
        found = TFormulaValue();
        row = -1;
    };
    if (key.IsNumber()) {
        if (Numbers.empty()) {
            // No kind ranks below numbers, so only a next larger search can go on, to the smallest
            // text and then the booleans.
            if (!nextLarger || (!SmallestString(found, row) && !Booleans(true, found, row)))
                notFound();
            return;
        }
        SortNumbers();
        TDoubleAndInt probe{key.ToSingle().Number, 0};
        int p = NearestPosition(Numbers, probe, nextLarger, CompareDoubleAndInt);
        if (p < 0)
            notFound();
        else if (p < static_cast<int>(Numbers.size())) {
            found = TFormulaValue::FromNumber(Numbers[p].Number);
            // Only a next larger search gets here: the key is above all numbers.
            row = Numbers[p].Row;
        } else if (!SmallestString(found, row) && !Booleans(true, found, row))
            notFound();
        return;
    }
    if (key.IsString()) {
        if (Strings.empty()) {
            // Next smaller falls back to the largest number, next larger to FALSE and then TRUE.
            if (!nextLarger ? !LargestNumber(found, row) : !Booleans(true, found, row))
                notFound();
            return;
        }
        SortStrings();
        TStringAndInt probe{key.AsString(), 0};
        int p = NearestPosition(Strings, probe, nextLarger, CompareStringAndInt);
        // The key is below all texts, which only a next smaller search reports, so the largest
        // number is the candidate.
        if (p < 0) {
            if (!LargestNumber(found, row))
                notFound();
        } else if (p < static_cast<int>(Strings.size())) {
            found = TFormulaValue::FromString(Strings[p].Text);
            row = Strings[p].Row;
        } else if (!Booleans(true, found, row))
            notFound();
        return;
    }
    if (key.IsBoolean()) {
        bool isTrue = key.ToSingle().Number != 0;
        if (isTrue) {
            if (FirstTrueRow >= 0) {
                found = TFormulaValue::FromBoolean(true);
                row = FirstTrueRow;
            } else if (nextLarger ||
                       (!Booleans(true, found, row) && !LargestString(found, row) && !LargestNumber(found, row)))
                notFound();
            return;
        }
        if (FirstFalseRow >= 0) {
            found = TFormulaValue::FromBoolean(false);
            row = FirstFalseRow;
        } else if (nextLarger ? !Booleans(false, found, row)
                              : (!LargestString(found, row) && !LargestNumber(found, row)))
            notFound();
    }
}

TLookupCache::TLookupCache() = default;
TLookupCache::~TLookupCache() = default;

// A false result means only that the value is not among the cells recorded so far, which need not
// be the whole range; CachedScanEnd tells how far recording got.
bool TLookupCache::TryCachedRow(const TLookupCacheKey &key, const TFormulaValue &value, int &row) const {
    row = -1;
    TLookupCacheValue *entry = nullptr;
    if (!FEntries.TryGetValue(key, entry))
        return false;
    if (entry->FirstRows.TryGetValue({value}, row))
        return true;
    row = -1;
    return false;
}

int TLookupCache::CachedScanEnd(const TLookupCacheKey &key) const {
    TLookupCacheValue *entry = nullptr;
    if (FEntries.TryGetValue(key, entry))
        return entry->ScanEnd;
    // The same position a new entry starts with, one before the range: 4 for a range that starts
    // at row 5.
    return key.FirstRow - 1;
}

// An entry recorded without tracking has empty lists, so it yields no nearest value.
void TLookupCache::FindCachedNearest(const TLookupCacheKey &key, const TFormulaValue &value, bool nextLarger,
                                     TFormulaValue &found, int &row) {
    found = TFormulaValue();
    row = -1;
    TLookupCacheValue *entry = nullptr;
    if (FEntries.TryGetValue(key, entry))
        entry->LookupNearest(value, nextLarger, found, row);
}

void TLookupCache::RecordScannedCell(const TLookupCacheKey &key, bool tracking, int scanPosition,
                                     const TFormulaValue &value, int row) {
    // Ranges of fewer than six rows are not cached: rows 1 to 5 differ by 4 and are skipped, rows
    // 1 to 6 are recorded. Empty cells are skipped too and do not move ScanEnd.
    if (value.IsEmpty() || key.LastRow - key.FirstRow < 5)
        return;
    TLookupCacheValue *entry = nullptr;
    if (!FEntries.TryGetValue(key, entry)) {
        entry = new TLookupCacheValue(tracking, key.FirstRow - 1);
        FEntries.Add(key, entry);
    }
    // The first row recorded for a value stays; later duplicates must not replace it, since an
    // exact lookup answers with the first match in scan order.
    if (!entry->FirstRows.ContainsKey({value}))
        entry->FirstRows.Add({value}, row);
    entry->ScanEnd = scanPosition;
    if (tracking)
        entry->AddSortedValue(value, row);
}

// Removes an entry created without tracking, so that a following scan can build one with the
// sorted lists; a tracked entry is kept.
void TLookupCache::DropUntrackedEntry(const TLookupCacheKey &key) {
    TLookupCacheValue *entry = nullptr;
    if (FEntries.TryGetValue(key, entry) && !entry->Tracking)
        FEntries.Remove(key);
}

} // namespace sheet
