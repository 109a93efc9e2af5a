// Aggregate cache keys and slots.
#include "sheet/formula/calc/AggregateCache.h"

#include <cstring>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"

namespace sheet {

// All 48 bytes count, Reserved, Padding and NotCacheable included, so a key must be zeroed before
// it is filled. The qualifier is compared by its bits: 0.0 and -0.0 make different keys, while a
// NaN equals one with the same bits.
bool TCacheRange::operator==(const TCacheRange &o) const {
    return std::memcmp(this, &o, sizeof(TCacheRange)) == 0;
}

// Hashes the same bytes that operator== compares, so equal keys have equal hashes.
int TCacheRange::GetHashCode() const {
    return static_cast<int>(MurmurHash3(this, sizeof(TCacheRange), 0));
}

int TCacheRangeComparer::GetHashCode(const TCacheRange &key) const {
    return key.GetHashCode();
}

TCacheRange MakeCacheRange(int sheet1, int sheet2, int row1, int row2, int col1, int col2, double qualifier,
                           const TCalcState *state) {
    TCacheRange r;
    // Reserved and Padding are set nowhere else; without this, leftover stack bytes would make
    // keys of the same block differ.
    std::memset(&r, 0, sizeof(r));
    r.Sheet1 = sheet1;
    r.Sheet2 = sheet2;
    r.Row1 = row1;
    r.Row2 = row2;
    r.Col1 = col1;
    r.Col2 = col2;
    std::memcpy(r.Qualifier, &qualifier, sizeof(double));
    if (state) {
        // Each option has its own bit, so results under different options stay apart: ignoring
        // errors and nested subtotals gives 1 + 4 = 5.
        r.OptionBits = (state->IgnoreErrorValues ? 1 : 0) | (state->IgnoreHiddenRows ? 2 : 0) |
                       (state->IgnoreNestedSubtotals ? 4 : 0);
        // Under such a state the cache methods neither look up nor store anything for the key.
        // Without a state the key stays cacheable with no option bits.
        r.NotCacheable = state->TableRow != 0 || state->TableCol != 0 || state->TableSheet != 0 ||
                         state->CircularRefMet || state->EvaluatingUdfName || state->RowInputCell.Row != 0 ||
                         state->RowInputCell.Col != 0 || state->ColInputCell.Row != 0 || state->ColInputCell.Col != 0;
    }
    return r;
}

TCacheRange MakeBlockCacheRange(int sheet1, int sheet2, int row1, int row2, int col1, int col2,
                                const TCalcState *state) {
    return MakeCacheRange(sheet1, sheet2, row1, row2, col1, col2, 0.0, state);
}

// Also turns the cache off, so storing needs EnableAggregateCache again. Pointers obtained from
// RunningSum, TopmostRunningSum, SortedNumbers and BlockValues must not be used afterwards. The
// topmost entries share ownership of the running sums, so both dictionaries have to go to release
// them.
void TAggregateCache::ClearAggregateCache() {
    FRunning.reset();
    FTopmost.reset();
    FSorted.reset();
    FBlockValues.reset();
    FKeptNumbers = 0;
    FResults.clear();
    for (int i = acAverageSlots - 1; i >= 0; --i)
        FAverages[i].reset();
    for (int i = acDoubleSlots - 1; i >= 0; --i)
        FDoubles[i].reset();
    FEnabled = false;
}

bool TAggregateCache::TryGetCachedDouble(int slot, const TCacheRange &key, double &value) const {
    value = 0;
    // The slot is checked by at() before anything else, so a slot out of range throws even while
    // the cache is off.
    const auto &dict = FDoubles.at(slot);
    return FEnabled && !key.NotCacheable && dict && dict->TryGetValue(key, value);
}

bool TAggregateCache::TryGetCachedAverage(int slot, const TCacheRange &key, TAverageValue &value) const {
    value = TAverageValue();
    const auto &dict = FAverages.at(slot);
    return FEnabled && !key.NotCacheable && dict && dict->TryGetValue(key, value);
}

void TAggregateCache::StoreCachedDouble(int slot, const TCacheRange &key, double value) {
    auto &dict = FDoubles.at(slot);
    if (!FEnabled || key.NotCacheable)
        return;
    if (!dict)
        dict = std::make_unique<TDoubleSlot>(std::make_shared<TCacheRangeComparer>());
    // A full slot evicts nothing: new keys are dropped, while a key already held can still get a
    // new value.
    if (dict->Count() >= MaxEntriesPerSlot && !dict->ContainsKey(key))
        return;
    dict->SetItem(key, value);
}

void TAggregateCache::StoreCachedAverage(int slot, const TCacheRange &key, const TAverageValue &value) {
    auto &dict = FAverages.at(slot);
    if (!FEnabled || key.NotCacheable)
        return;
    if (!dict)
        dict = std::make_unique<TAverageSlot>(std::make_shared<TCacheRangeComparer>());
    if (dict->Count() >= MaxEntriesPerSlot && !dict->ContainsKey(key))
        return;
    dict->SetItem(key, value);
}

bool TAggregateCache::TryGetCachedResult(const std::string &key, TFormulaValue &value) const {
    // Unlike the slot lookups, a miss leaves value as the caller set it.
    if (!FEnabled)
        return false;
    auto found = FResults.find(key);
    if (found == FResults.end())
        return false;
    value = found->second;
    return true;
}

void TAggregateCache::StoreCachedResult(const std::string &key, const TFormulaValue &value) {
    // emplace keeps the first value stored under a key; a later store with the same key changes
    // nothing.
    if (FEnabled && FResults.size() < MaxEntriesPerSlot)
        FResults.emplace(key, value);
}

TRunningSum *TAggregateCache::RunningSum(TCacheRange key) {
    if (!FEnabled || key.NotCacheable)
        return nullptr;
    // Blocks that differ only in their last row share one entry: A1:A5 and A1:A9 both find the
    // sums that start at row 1. The key is a copy, so the caller's stays whole.
    key.Row2 = 0;
    if (!FRunning)
        FRunning = std::make_unique<TFDictionary<TCacheRange, std::shared_ptr<TRunningSum>>>(
            std::make_shared<TCacheRangeComparer>());
    std::shared_ptr<TRunningSum> running;
    if (FRunning->TryGetValue(key, running))
        return running.get();
    // An entry made earlier was returned above even when the limits are reached; they only stop
    // new ones. KeptNumbersLeft reserves nothing: whoever fills the sums has to report them
    // through CountKeptNumbers.
    if (FRunning->Count() >= MaxEntriesPerSlot || !KeptNumbersLeft(1))
        return nullptr;
    running = std::make_shared<TRunningSum>();
    FRunning->SetItem(key, running);
    if (!FTopmost)
        FTopmost = std::make_unique<TFDictionary<TCacheRange, TTopmost>>(std::make_shared<TCacheRangeComparer>());
    // With both rows zero, this key stands for the columns, sheets, options and qualifier alone.
    // The smallest first row wins: blocks starting at rows 5, 3 and 8, in that order, leave the
    // sums of row 3 here.
    TCacheRange columns = key;
    columns.Row1 = 0;
    TTopmost topmost;
    if (!FTopmost->TryGetValue(columns, topmost) || key.Row1 < topmost.Top)
        FTopmost->SetItem(columns, {key.Row1, running});
    return running.get();
}

TRunningSum *TAggregateCache::TopmostRunningSum(const TCacheRange &key, int &top) const {
    TCacheRange columns = key;
    columns.Row1 = 0;
    columns.Row2 = 0;
    TTopmost topmost;
    // top is left unset when null is returned.
    if (!FEnabled || key.NotCacheable || !FTopmost || !FTopmost->TryGetValue(columns, topmost))
        return nullptr;
    top = topmost.Top;
    return topmost.Sums.get();
}

namespace {

// The entry of key in a slot made on first use; null when the slot is full or no numbers are left.
template <class T>
T *SlotEntry(std::unique_ptr<TFDictionary<TCacheRange, std::shared_ptr<T>>> &slot, const TCacheRange &key,
             bool numbersLeft) {
    if (!slot)
        slot = std::make_unique<TFDictionary<TCacheRange, std::shared_ptr<T>>>(std::make_shared<TCacheRangeComparer>());
    std::shared_ptr<T> entry;
    if (slot->TryGetValue(key, entry))
        return entry.get();
    // The limits apply to new entries only, so a block that is already held keeps its pointer.
    if (slot->Count() >= TAggregateCache::MaxEntriesPerSlot || !numbersLeft)
        return nullptr;
    entry = std::make_shared<T>();
    slot->SetItem(key, entry);
    return entry.get();
}

} // namespace

TSortedNumbers *TAggregateCache::SortedNumbers(const TCacheRange &key) {
    if (!FEnabled || key.NotCacheable)
        return nullptr;
    // The key is used as it comes, Row2 included, unlike in RunningSum; blocks of different
    // lengths share an entry only if the caller gives them the same Row2.
    return SlotEntry(FSorted, key, KeptNumbersLeft(1));
}

TBlockValues *TAggregateCache::BlockValues(const TCacheRange &key) {
    if (!FEnabled || key.NotCacheable)
        return nullptr;
    return SlotEntry(FBlockValues, key, KeptNumbersLeft(1));
}

} // namespace sheet
