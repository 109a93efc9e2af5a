// Calculation state copies, the aggregate cache slots and the lookup cache answers.
#include <gtest/gtest.h>

#include "sheet/formula/calc/AggregateCache.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/LookupCache.h"
#include "sheet/model/core/FormulaSymbols.h"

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

// Every step of the nearest-value search over a span holding numbers, texts and booleans, and over
// spans holding only some of those kinds: the kinds are ordered numbers < texts < FALSE < TRUE.
TEST(CachesTest, NearestValuesFollowTheOrderOfASortedColumn) {
    TLookupCache cache;
    auto record = [&](const TLookupCacheKey &key, std::initializer_list<TFormulaValue> values) {
        int row = 1;
        for (const TFormulaValue &v : values) {
            cache.RecordScannedCell(key, true, row, v, row);
            ++row;
        }
    };
    using V = TFormulaValue;
    // Recorded in this order: rows 1..7.
    const TLookupCacheKey all = MakeLookupCacheKey(1, 1, 1, 30, 1, false);
    record(all, {V::FromNumber(5), V::FromString(u"m"), V::FromNumber(1), V::FromString(u"c"), V::FromBoolean(true),
                 V::FromBoolean(false), V::FromError(ErrNA)});
    const TLookupCacheKey numbers = MakeLookupCacheKey(2, 1, 1, 30, 1, false);
    record(numbers, {V::FromNumber(3), V::FromNumber(7)});
    const TLookupCacheKey texts = MakeLookupCacheKey(3, 1, 1, 30, 1, false);
    record(texts, {V::FromString(u"k"), V::FromBoolean(true)});
    const TLookupCacheKey onlyTrue = MakeLookupCacheKey(4, 1, 1, 30, 1, false);
    record(onlyTrue, {V::FromBoolean(true)});
    // Texts equal but for case are one run: the first recorded answers.
    const TLookupCacheKey cased = MakeLookupCacheKey(6, 1, 1, 30, 1, false);
    record(cased, {V::FromString(u"Pear"), V::FromString(u"pear"), V::FromString(u"PEAR")});
    struct TCase {
        const TLookupCacheKey *Key;
        TFormulaValue Value;
        bool NextLarger;
        int Row;
    };
    const TCase cases[] = {
        {&all, V::FromNumber(5), false, 1},      // exact
        {&all, V::FromNumber(3), false, 3},      // the number below
        {&all, V::FromNumber(3), true, 1},       // the number above
        {&all, V::FromNumber(0), false, -1},     // nothing below the smallest number
        {&all, V::FromNumber(9), true, 4},       // past the numbers: the smallest text
        {&all, V::FromString(u"C"), false, 4},   // texts ignore case
        {&all, V::FromString(u"e"), false, 4},
        {&all, V::FromString(u"e"), true, 2},
        {&all, V::FromString(u"a"), false, 1},   // before the texts: the largest number
        {&all, V::FromString(u"z"), true, 6},    // past the texts: FALSE
        {&all, V::FromBoolean(false), true, 6},  // recorded: its own row
        {&all, V::FromBoolean(true), false, 5},
        {&all, V::FromError(ErrNA), false, -1},  // an error key is never near anything
        {&all, V(), true, -1},                   // nor is an empty one
        {&numbers, V::FromNumber(9), true, -1},  // past the numbers with nothing after them
        {&numbers, V::FromString(u"a"), false, 2}, // no texts: the largest number
        {&numbers, V::FromString(u"a"), true, -1},
        {&numbers, V::FromBoolean(true), false, 2}, // no booleans, no texts: the largest number
        {&numbers, V::FromBoolean(false), false, 2},
        {&numbers, V::FromBoolean(false), true, -1},
        {&texts, V::FromNumber(1), false, -1},   // no numbers
        {&texts, V::FromNumber(1), true, 1},     // the smallest text
        {&texts, V::FromString(u"z"), true, 2},  // past the texts, no FALSE: TRUE
        {&texts, V::FromBoolean(false), false, 1}, // FALSE not recorded: the largest text
        {&texts, V::FromBoolean(false), true, 2},  // or TRUE
        {&onlyTrue, V::FromNumber(1), true, 1},  // no numbers nor texts: TRUE
        {&onlyTrue, V::FromString(u"a"), false, -1},
        {&onlyTrue, V::FromBoolean(false), false, -1},
        {&cased, V::FromString(u"q"), false, 1},
        {&cased, V::FromString(u"o"), true, 1},
    };
    for (const TCase &c : cases) {
        TFormulaValue found;
        int row = 0;
        cache.FindCachedNearest(*c.Key, c.Value, c.NextLarger, found, row);
        EXPECT_EQ(row, c.Row) << "case " << (&c - cases);
    }
    // An error enters the first rows; a span of six rows is recorded, one of five is not.
    int row = 0;
    EXPECT_TRUE(cache.TryCachedRow(all, V::FromError(ErrNA), row));
    EXPECT_EQ(row, 7);
    const TLookupCacheKey six = MakeLookupCacheKey(5, 1, 1, 6, 1, false), five = MakeLookupCacheKey(5, 1, 1, 5, 1, false);
    cache.RecordScannedCell(six, false, 1, V::FromNumber(1), 1);
    cache.RecordScannedCell(five, false, 1, V::FromNumber(1), 1);
    EXPECT_TRUE(cache.TryCachedRow(six, V::FromNumber(1), row));
    EXPECT_FALSE(cache.TryCachedRow(five, V::FromNumber(1), row));
    EXPECT_EQ(row, -1);
    // Scans in the other direction keep an entry of their own.
    EXPECT_FALSE(cache.TryCachedRow(MakeLookupCacheKey(5, 1, 1, 6, 1, true), V::FromNumber(1), row));
    EXPECT_EQ(cache.CachedScanEnd(MakeLookupCacheKey(5, 1, 1, 6, 1, true)), 0);
}

} // namespace
