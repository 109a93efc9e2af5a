// Evaluation of the number-argument bases.
#include "sheet/functions/NumberArgTokens.h"

#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

// Turns the arguments on the token list into plain doubles and runs a calculation on them, once
// for scalars or once per cell when an argument is an array. Arguments come off the list last
// first, and a failing one becomes the result. Each cell is computed on its own, so an error in
// one cell leaves the others standing.
void TOneDoubleArgToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                   std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    TFormulaValue err;
    TFormulaValueArray2 array;
    double x = 0;
    FetchDouble(list, info, calcState, err, array, x, calcFlag);
    if (!err.IsEmpty()) {
        result = err;
        return;
    }
    bool date1904 = Date1904(info);
    if (!array) {
        CalcFromNumber(date1904, result, x);
        return;
    }
    int rows = RowsOf(array), cols = ColsOf(array);
    TFormulaValueArray2 out = NewValueArray(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            double e = 0;
            // The output array is passed in along with the source; when the call returns false,
            // the cell stays as that call left it.
            if (!ElementAsDoubleOrBool(out, array, i, j, date1904, e))
                continue;
            (*out)[i][j] = ComputeElement([&] {
                TFormulaValue r;
                CalcFromNumber(date1904, r, e);
                return r;
            });
        }
    result = ArrayOrScalar(out);
}

void TNDoubleArgToken::EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result,
                                 std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *) {
    std::vector<double> values(ArgCount, 0.0);
    // Must run before the fetch loop, because the defaults would otherwise overwrite arguments
    // already read.
    SetDefaultArgs(values);
    std::vector<TFormulaValueArray2> arrays(ArgCount);
    bool anyArray = false;
    for (int n = 0; n < ArgCount; ++n) {
        TFormulaValue err;
        FetchDouble(list, info, calcState, err, arrays[n], values[n], calcFlag);
        if (!err.IsEmpty()) {
            // The remaining arguments still have to be passed so that the list ends up in front of
            // this call. With three arguments and a failure at n = 1, one is left.
            StepOverArgs(list, ArgCount - n - 1);
            result = err;
            return;
        }
        anyArray = anyArray || arrays[n];
    }
    bool date1904 = Date1904(info);
    if (!anyArray) {
        CalcFromNumbers(values, date1904, result);
        return;
    }
    // Scalars do not affect the shape; the result grows to cover the array arguments.
    int rows = 1, cols = 1;
    for (auto &a : arrays)
        GrowToShape(a, rows, cols);
    TFormulaValueArray2 out = NewValueArray(rows, cols);
    std::vector<double> element = values;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            bool ok = true;
            for (int n = 0; n < ArgCount && ok; ++n) {
                // A scalar is repeated for every cell, while an array contributes its own element.
                // The first element that fails ends the loop, and the calculation is skipped for
                // that cell.
                if (!arrays[n]) {
                    element[n] = values[n];
                    continue;
                }
                ok = ElementAsDoubleOrBool(out, arrays[n], i, j, date1904, element[n]);
            }
            if (!ok)
                continue;
            (*out)[i][j] = ComputeElement([&] {
                TFormulaValue r;
                CalcFromNumbers(element, date1904, r);
                return r;
            });
        }
    result = ArrayOrScalar(out);
}

} // namespace sheet
