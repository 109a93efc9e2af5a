// Calculation state copies, the aggregate cache slots and the lookup cache answers.
#include <gtest/gtest.h>

#include "sheet/formula/calc/AggregateCache.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/LookupCache.h"

using namespace sheet;

namespace {

TEST(CachesTest, StateCopiesDropThePerEvaluationMarkers) {
    TCalcState s;
    s.IgnoreHiddenRows = s.EvaluatingUdfName = s.CircularRefMet = s.AcceptRefArrays = s.RefArrayReturned = true;
    s.TableRow = 3;
    auto copy = TCalcState::CopyState(s);
    EXPECT_TRUE(copy->IgnoreHiddenRows);
    EXPECT_EQ(copy->TableRow, 3);
    EXPECT_FALSE(copy->EvaluatingUdfName || copy->CircularRefMet || copy->AcceptRefArrays || copy->RefArrayReturned);
}

TEST(CachesTest, AggregateSlotsStoreOnlyWhileEnabledAndCacheable) {
    TAggregateCache cache;
    TCalcState state;
    TCacheRange key = MakeBlockCacheRange(1, 1, 1, 10, 1, 1, &state);
    double x = 0;
    cache.StoreCachedDouble(acSum, key, 5);
    EXPECT_FALSE(cache.TryGetCachedDouble(acSum, key, x));
    cache.EnableAggregateCache();
    cache.StoreCachedDouble(acSum, key, 5);
    EXPECT_TRUE(cache.TryGetCachedDouble(acSum, key, x));
    EXPECT_EQ(x, 5);
    state.IgnoreHiddenRows = true;
    EXPECT_FALSE(cache.TryGetCachedDouble(acSum, MakeBlockCacheRange(1, 1, 1, 10, 1, 1, &state), x));
    state.TableRow = 2; // inside a what-if table nothing is cached
    TCacheRange table = MakeBlockCacheRange(1, 1, 1, 20, 1, 1, &state);
    cache.StoreCachedDouble(acSum, table, 1);
    EXPECT_FALSE(cache.TryGetCachedDouble(acSum, table, x));
    TCalcState plain;
    for (int i = 0; i < 2100; ++i)
        cache.StoreCachedDouble(acSum, MakeBlockCacheRange(1, 1, 1, 100 + i, 1, 1, &plain), i);
    // With the first block, block 1998 is the 2000th the slot keeps; 1999 is the first it drops.
    EXPECT_TRUE(cache.TryGetCachedDouble(acSum, MakeBlockCacheRange(1, 1, 1, 100 + 1998, 1, 1, &plain), x));
    EXPECT_FALSE(cache.TryGetCachedDouble(acSum, MakeBlockCacheRange(1, 1, 1, 100 + 1999, 1, 1, &plain), x));
    EXPECT_FALSE(cache.TryGetCachedDouble(acSum, MakeBlockCacheRange(1, 1, 1, 100 + 2050, 1, 1, &plain), x));
    cache.StoreCachedAverage(acCount, key, TAverageValue::Create(0, 7));
    TAverageValue a;
    EXPECT_TRUE(cache.TryGetCachedAverage(acCount, key, a));
    cache.ClearAggregateCache();
    EXPECT_FALSE(cache.Enabled());
    EXPECT_FALSE(cache.TryGetCachedAverage(acCount, key, a));
}

TEST(CachesTest, LookupSpansRecordFirstRowsAndAnswerNearestValues) {
    TLookupCache cache;
    TLookupCacheKey small = MakeLookupCacheKey(1, 1, 1, 5, 1, false);
    cache.RecordScannedCell(small, true, 1, TFormulaValue::FromNumber(1), 1);
    int row = 0;
    EXPECT_FALSE(cache.TryCachedRow(small, TFormulaValue::FromNumber(1), row));
    TLookupCacheKey key = MakeLookupCacheKey(1, 1, 1, 20, 1, false);
    const double numbers[] = {1, 2, 2, 3};
    for (int i = 0; i < 4; ++i)
        cache.RecordScannedCell(key, true, 10 + i, TFormulaValue::FromNumber(numbers[i]), 10 + i);
    cache.RecordScannedCell(key, true, 14, TFormulaValue::FromString(u"apple"), 14);
    cache.RecordScannedCell(key, true, 15, TFormulaValue::FromString(u"Apple"), 15);
    EXPECT_TRUE(cache.TryCachedRow(key, TFormulaValue::FromString(u"APPLE"), row));
    EXPECT_EQ(row, 14);
    EXPECT_EQ(cache.CachedScanEnd(key), 15);
    TFormulaValue found;
    cache.FindCachedNearest(key, TFormulaValue::FromNumber(2.5), false, found, row);
    EXPECT_EQ(row, 11);
    cache.FindCachedNearest(key, TFormulaValue::FromNumber(2.5), true, found, row);
    EXPECT_EQ(row, 13);
    cache.FindCachedNearest(key, TFormulaValue::FromNumber(0.5), false, found, row);
    EXPECT_EQ(row, -1);
    cache.FindCachedNearest(key, TFormulaValue::FromNumber(3.5), true, found, row);
    EXPECT_EQ(row, 14);
    EXPECT_TRUE(found.IsString());
    TLookupCacheKey bools = MakeLookupCacheKey(2, 1, 1, 20, 1, false);
    cache.RecordScannedCell(bools, true, 3, TFormulaValue::FromBoolean(false), 3);
    cache.FindCachedNearest(bools, TFormulaValue::FromBoolean(true), false, found, row);
    EXPECT_EQ(row, 3);
    cache.FindCachedNearest(bools, TFormulaValue::FromBoolean(true), true, found, row);
    EXPECT_EQ(row, -1);
    TLookupCacheKey untracked = MakeLookupCacheKey(3, 1, 1, 20, 1, false);
    cache.RecordScannedCell(untracked, false, 2, TFormulaValue::FromNumber(4), 2);
    cache.DropUntrackedEntry(untracked);
    EXPECT_EQ(cache.CachedScanEnd(untracked), 0);
}

} // namespace
