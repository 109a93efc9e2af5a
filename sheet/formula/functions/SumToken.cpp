// The SUM aggregate and token.
#include "sheet/formula/functions/SumToken.h"

#include "sheet/formula/calc/AggregateCache.h"
#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

namespace {

TSumAggregate SumAggregateInstance;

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
