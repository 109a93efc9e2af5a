// Counting aggregates and tokens.
#include "sheet/formula/functions/CountTokens.h"

#include "sheet/formula/calc/AggregateCache.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

// Counts cells and array elements with one routine for areas and a small test per function. Each
// token's EvalValue passes its own shared aggregate to EvaluateCountOrAverage; the aggregates
// count an area through CountBlock or an array through ReduceArray, and AggPair joins two partial
// results. Counts travel as average values whose first part is 0. The workbook's aggregate cache
// is shared between evaluations: CountBlock asks it before walking the cells and stores into it
// only after a complete walk.
TCountAggregate CountAggregateInstance;
TCountAAggregate CountAAggregateInstance(false);
TCountAAggregate CountBlankAggregateInstance(true);

TFormulaValue Average(std::int64_t count) {
    return TFormulaValue::FromAverage(TAverageValue::Create(0, count));
}

// Counts the stored cells of a block with the cache; counted decides per cell from its kind and
// whether it is a non-empty text. Returns false when the evaluation was aborted.
template <class Counted>
bool CountBlock(TWorkbookInfo *info, int sheet1, int sheet2, int row1, int row2, int col1, int col2,
                std::uint8_t calcFlag, TCalcState *calcState, int slot, bool blanks, Counted counted,
                TFormulaValue &result) {
    OrderRange(sheet1, sheet2, row1, col2, row2, col1);
    TExcelFile *file = info->File;
    TCacheRange key = MakeBlockCacheRange(sheet1, sheet2, row1, row2, col1, col2, calcState);
    TAverageValue cached;
    // The slot is part of the lookup because the three counts of one area differ; a hit skips the
    // walk altogether.
    if (file->AggregateCache().TryGetCachedAverage(slot, key, cached)) {
        result = TFormulaValue::FromAverage(cached);
        return true;
    }
    bool ignoreErrors = calcState && calcState->IgnoreErrorValues;
    std::int64_t seen = 0, count = 0;
    bool complete = WalkStoredNumbers(file, sheet1, sheet2, row1, row2, col1, col2, calcFlag, calcState,
                                      [&](double x, int err, int kind) {
                                          ++seen;
                                          // The cell is already in seen at this point, so an
                                          // ignored error is left out of the count but is not
                                          // mistaken for a blank by the subtraction below.
                                          if (ignoreErrors && err != NoError)
                                              return true;
                                          if (counted(kind, x))
                                              ++count;
                                          return true;
                                      });
    // An aborted walk has seen only some of the cells, so it gives #N/A and returns before the
    // partial count can reach the cache.
    if (!complete) {
        result = TFormulaValue::FromError(ErrNA);
        return false;
    }
    if (blanks) {
        // Cells that the walk did not visit are blank too. With 10 cells, 6 seen and 1 of those
        // counted as blank, the result is 10 - 6 + 1 = 5. The cast comes first so that the product
        // is 64-bit: 1048576 rows by 16384 columns is 17179869184 cells, too many for an int.
        std::int64_t cells = static_cast<std::int64_t>(col2 - col1 + 1) * (row2 - row1 + 1) * (sheet2 - sheet1 + 1);
        count = cells - seen + count;
    }
    TAverageValue value = TAverageValue::Create(0, count);
    file->AggregateCache().StoreCachedAverage(slot, key, value);
    result = TFormulaValue::FromAverage(value);
    return true;
}

} // namespace

// These stay visible to other files only because the header declares them extern; a const pointer
// at namespace scope otherwise has internal linkage.
TCountAggregate *const CountAggregate = &CountAggregateInstance;
TCountAAggregate *const CountAAggregate = &CountAAggregateInstance;
TCountAAggregate *const CountBlankAggregate = &CountBlankAggregateInstance;

// The bounds arrive as col2, row2, col1, row1, sheet2, while CountBlock takes first and last in
// pairs. All are ints, so the compiler does not notice a swap.
void TCountAggregate::AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag,
                               TCalcState *calcState, int col2, int row2, int col1, int row1, int sheet2) {
    CountBlock(
        info, sheet1, sheet2, row1, row2, col1, col2, calcFlag, calcState, acCount, false,
        [](int kind, double) { return kind == 1; }, result);
}

void TCountAAggregate::AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag,
                                TCalcState *calcState, int col2, int row2, int col1, int row1, int sheet2) {
    // Each mode needs its own cache slot, or one count would be returned for the other. A visited
    // cell of kind 3 with x == 0 passes both tests, so the two counts of an area can add up to
    // more than its cells.
    if (CountBlanks)
        CountBlock(
            info, sheet1, sheet2, row1, row2, col1, col2, calcFlag, calcState, acCountABlanks, true,
            [](int kind, double x) { return kind == 0 || (kind == 3 && x == 0); }, result);
    else
        CountBlock(
            info, sheet1, sheet2, row1, row2, col1, col2, calcFlag, calcState, acCountA, false,
            [](int kind, double) { return kind != 0; }, result);
}

void TCountAggregate::AggPair(const TFormulaValue &first, const TFormulaValue &second, TFormulaValue &result, bool) {
    if (first.IsError()) {
        result = first;
        return;
    }
    if (second.IsError()) {
        result = second;
        return;
    }
    // Two counts are added, so 3 and 4 give 7. An empty side gives way to the other, and an empty
    // first passes second through whatever its type; other mixes give #VALUE!. Errors were
    // returned earlier, the first one winning.
    if (first.IsAverage() && second.IsAverage())
        result = TFormulaValue::FromAverage(TAverageValue::Add(first.AsAverage(), second.AsAverage()));
    else if (first.IsAverage() && second.IsEmpty())
        result = first;
    else if (first.IsEmpty())
        result = second;
    else
        result = TFormulaValue::FromError(ErrValue);
}

void TCountAggregate::ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) {
    std::int64_t count = 0;
    // A null array is not an error here; it counts as 0.
    if (array)
        for (const auto &row : *array)
            for (const auto &e : row)
                if (e.IsNumber())
                    ++count;
    result = Average(count);
}

void TCountAAggregate::ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) {
    std::int64_t count = 0;
    if (array)
        for (const auto &row : *array)
            for (const auto &e : row) {
                // An empty string is blank but not empty, so it counts in both modes, as in
                // AggRange. For the elements 1, an empty string and an empty value, either mode
                // gives 2.
                bool blank = e.IsEmpty() || (e.IsString() && e.Text.empty());
                if (CountBlanks ? blank : !e.IsEmpty())
                    ++count;
            }
    result = Average(count);
}

// The aggregate passed by the caller is ignored, here and in the two tokens below: the token's
// class alone decides what is counted.
void TCountToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *) {
    EvaluateCountOrAverage(list, info, result, true, calcFlag, calcState, CountAggregate);
}

void TCountAToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                             TCalcState *calcState, TBaseAggregate *) {
    EvaluateCountOrAverage(list, info, result, true, calcFlag, calcState, CountAAggregate);
}

void TCountBlankToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                 std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    EvaluateCountOrAverage(list, info, result, true, calcFlag, calcState, CountBlankAggregate);
}

} // namespace sheet
