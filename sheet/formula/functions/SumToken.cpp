// The SUM aggregate and token.
#include "sheet/formula/functions/SumToken.h"

#include "sheet/formula/calc/AggregateCache.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"

#include <algorithm>
#include <cmath>

namespace sheet {

namespace {

TSumAggregate SumAggregateInstance;

// The largest sum of whole numbers' magnitudes whose every partial sum is exact.
constexpr double MaxExactMagnitude = 4503599627370496.0; // 2^52

// SUM of a block of one sheet through the running sums of its first row; false when they are not
// kept (the cache is off or full, or the block is being folded further up the stack).
bool RunningSum(TExcelFile *file, int sheet, int row1, int row2, int col1, int col2, std::uint8_t calcFlag,
                TCalcState *calcState, const TCacheRange &key, TFormulaValue &result) {
    TAggregateCache &cache = file->AggregateCache();
    TRunningSum *running = cache.RunningSum(key);
    if (!running || running->Growing)
        return false;
    const int last = std::min(row2, file->RowCountOnSheet(sheet));
    int reached = row1 + static_cast<int>(running->Sums.size()) - 1;
    if (last > reached && running->ErrorRow == 0) {
        if (!cache.KeptNumbersLeft(static_cast<std::size_t>(last - reached)))
            return false;
        running->Growing = true;
        double sum = running->Sums.empty() ? 0 : running->Sums.back();
        for (int row = reached + 1; row <= last; ++row) {
            int error = WalkNumbers(file, sheet, sheet, row, row, col1, col2, calcFlag, calcState, [&](double x, int kind) {
                if (kind != 1)
                    return;
                sum += x;
                running->Exact = running->Exact && x == std::floor(x);
                running->Magnitude += std::fabs(x);
            });
            if (calcState && calcState->ShouldStop()) {
                running->Growing = false;
                result = TFormulaValue::FromError(ErrNA);
                return true;
            }
            if (error != NoError) {
                running->ErrorRow = row;
                running->Error = error;
                break;
            }
            running->Sums.push_back(sum);
            cache.CountKeptNumbers(1);
            if (running->Exact && running->Magnitude <= MaxExactMagnitude)
                running->ExactSums = static_cast<int>(running->Sums.size());
        }
        running->Growing = false;
        reached = row1 + static_cast<int>(running->Sums.size()) - 1;
    }
    if (running->ErrorRow != 0 && row2 >= running->ErrorRow)
        result = TFormulaValue::FromError(running->Error);
    else
        result = TFormulaValue::FromNumber(last < row1 ? 0 : running->Sums[std::min(last, reached) - row1]);
    return true;
}

// SUM of a block of one sheet as the difference of two running sums of the same columns from a row
// above it (SUM(A$k:An) down a column, k varying), where both sums are exact. The running sums
// grow only over the block's own rows: false where they stop above the block, where they are not
// exact that far, or where none is kept.
bool SumFromTopmost(TExcelFile *file, int sheet, int row1, int row2, int col1, int col2, std::uint8_t calcFlag,
                    TCalcState *calcState, const TCacheRange &key, TFormulaValue &result) {
    TAggregateCache &cache = file->AggregateCache();
    int top = 0;
    TRunningSum *running = cache.TopmostRunningSum(key, top);
    if (!running || top >= row1 || running->Growing)
        return false;
    const int last = std::min(row2, file->RowCountOnSheet(sheet));
    // The sum just above the block must be exact, and the walk stays within the block.
    if (last < row1 || running->ExactSums < row1 - top || top + static_cast<int>(running->Sums.size()) < row1 ||
        (running->ErrorRow != 0 && running->ErrorRow < row1))
        return false;
    TCacheRange own = key;
    own.Row1 = top;
    TFormulaValue through;
    if (!RunningSum(file, sheet, top, row2, col1, col2, calcFlag, calcState, own, through))
        return false;
    if (through.IsError()) {
        result = through;
        return true;
    }
    if (running->ExactSums < last - top + 1)
        return false;
    result = TFormulaValue::FromNumber(through.ToSingle().Number - running->Sums[row1 - 1 - top]);
    return true;
}

} // namespace

TSumAggregate *const SumAggregate = &SumAggregateInstance;

void TSumAggregate::AggRange(TWorkbookInfo *info, int sheet1, TFormulaValue &result, std::uint8_t calcFlag,
                             TCalcState *calcState, int col2, int row2, int col1, int row1, int sheet2) {
    OrderRange(sheet1, sheet2, row1, col2, row2, col1);
    TExcelFile *file = info->File;
    TCacheRange key = MakeBlockCacheRange(sheet1, sheet2, row1, row2, col1, col2, calcState);
    double sum = 0;
    if (file->AggregateCache().TryGetCachedDouble(acSum, key, sum)) {
        result = TFormulaValue::FromNumber(sum);
        return;
    }
    if (sheet1 == sheet2 && (SumFromTopmost(file, sheet1, row1, row2, col1, col2, calcFlag, calcState, key, result) ||
                             RunningSum(file, sheet1, row1, row2, col1, col2, calcFlag, calcState, key, result)))
        return;
    int error = WalkNumbers(file, sheet1, sheet2, row1, row2, col1, col2, calcFlag, calcState, [&](double x, int kind) {
        if (kind == 1)
            sum += x;
    });
    if (error != NoError) {
        result = TFormulaValue::FromError(error);
        return;
    }
    file->AggregateCache().StoreCachedDouble(acSum, key, sum);
    result = TFormulaValue::FromNumber(sum);
}

void TSumAggregate::AggPair(const TFormulaValue &right, const TFormulaValue &left, TFormulaValue &result, bool) {
    if (left.IsError()) {
        result = left;
        return;
    }
    if (right.IsError()) {
        result = right;
        return;
    }
    double a = left.IsNumber() ? left.ToSingle().Number : 0, b = right.IsNumber() ? right.ToSingle().Number : 0;
    result = TFormulaValue::FromNumber(a + b);
}

void TSumAggregate::ReduceArray(const TFormulaValueArray2 &array, TFormulaValue &result) {
    double sum = 0;
    if (array)
        for (const auto &row : *array)
            for (const auto &e : row) {
                if (e.IsError()) {
                    result = TFormulaValue::FromSingle(e);
                    return;
                }
                if (e.IsNumber())
                    sum += e.Number;
            }
    result = TFormulaValue::FromNumber(sum);
}

void TSumToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                          TCalcState *calcState, TBaseAggregate *) {
    FoldArguments(list, info, result, calcFlag, calcState, SumAggregate);
}

void TSumToken::AccumulateNumber(double &accumulator, bool, TBaseAggregate *, double number) {
    accumulator += number;
}

} // namespace sheet
