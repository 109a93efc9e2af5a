// Base of the worksheet functions whose arguments (scalars, ranges or arrays) fold into one result:
// a fold into one number (FoldArguments, with arrays of references from INDIRECT spread element by
// element) and a scan into a sum and count (ScanSumAndCount). Ranges reach the token already
// reduced by the aggregate the subclass chooses; the shared walk over the stored cells of a block
// is here too.
#pragma once

#include <algorithm>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

class TExcelFile;

class TRangeParsedToken : public TBaseFunctionToken {
public:
    TRangeParsedToken(int argCount, bool skipMissingArgs, bool countTextAndLogicals, int fixedArgCount,
                      const TFunctionTokenSource &source, int id);

    int FixedArgCount;
    bool CountTextAndLogicals;
    bool SkipMissingArgs;

    // FoldArguments is the evaluation of folding subclasses.
    void FoldArguments(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                       TCalcState *calcState, TBaseAggregate *aggregate);
    virtual void AccumulateNumber(double &accumulator, bool firstValue, TBaseAggregate *aggregate, double number);
    int AccumulateScalar(const TFormulaValue &value, TWorkbookInfo *info, bool &firstValue, double &accumulator,
                         TBaseAggregate *aggregate);
    void EvaluateCountOrAverage(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, bool countOnly,
                                std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *aggregate);
    void ScanSumAndCount(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, bool multiply,
                         bool errorTolerant, std::uint8_t calcFlag, TCalcState *calcState, TBaseAggregate *aggregate);

private:
    void SkipRemaining(TParsedTokenList &list, int remaining);
};

// Visits the stored cells of a block (1-based, ordered), row by row and right to left, stopping at
// each sheet's last used row and skipping hidden rows under IgnoreHiddenRows. The visitor gets the
// sheet, row and column and returns false to stop; the walk returns false when stopped or aborted.
template <class Visit>
bool WalkStoredCells(TExcelFile *file, int sheet1, int sheet2, int row1, int row2, int col1, int col2,
                     TCalcState *calcState, Visit visit);

// WalkStoredCells with each cell read as ReadCellNumberForCalc reads it, in one bulk walk per sheet:
// visit(x, errCode, kind) returns false to stop.
template <class Visit>
bool WalkStoredNumbers(TExcelFile *file, int sheet1, int sheet2, int row1, int row2, int col1, int col2,
                       std::uint8_t calcFlag, TCalcState *calcState, Visit visit);

// Whether a formula calls SUBTOTAL or AGGREGATE: such cells read as empty under IgnoreNestedSubtotals.
bool FormulaCallsSubtotal(const TParsedTokenList &tokens);

template <class Visit>
bool WalkStoredCells(TExcelFile *file, int sheet1, int sheet2, int row1, int row2, int col1, int col2,
                     TCalcState *calcState, Visit visit) {
    bool ignoreHidden = calcState && calcState->IgnoreHiddenRows;
    for (int sheet = sheet1; sheet <= sheet2; ++sheet) {
        int last = std::min(row2, file->RowCountOnSheet(sheet));
        for (int row = row1; row <= last; ++row) {
            if (calcState && calcState->ShouldStop())
                return false;
            if (ignoreHidden && file->RowHiddenOnSheet(sheet, row))
                continue;
            for (int index = file->PositionInRowFromColOnSheet(sheet, row, col2); index > 0; --index) {
                int c = file->ColFromPositionInRowOnSheet(sheet, row, index);
                if (c <= 0 || c > col2)
                    continue;
                if (c < col1)
                    break;
                if (!visit(sheet, row, c))
                    return false;
            }
        }
    }
    return true;
}

template <class Visit>
bool WalkStoredNumbers(TExcelFile *file, int sheet1, int sheet2, int row1, int row2, int col1, int col2,
                       std::uint8_t calcFlag, TCalcState *calcState, Visit visit) {
    bool ignoreHidden = calcState && calcState->IgnoreHiddenRows;
    for (int sheet = sheet1; sheet <= sheet2; ++sheet) {
        bool complete = VisitStoredCells(
            *file, sheet, row1, row2, col1, col2, calcFlag, calcState, ignoreHidden, true, [&](const TCellView &cell) {
                int err = NoError, kind = 0;
                double x = cell.Kind == cvFormula ? file->ReadCellNumberForCalc(sheet, cell.Row, cell.Col, calcFlag,
                                                                                calcState, -1, err, kind)
                                                  : CellViewNumber(cell, err, kind);
                return visit(x, err, kind);
            });
        if (!complete)
            return false;
    }
    return true;
}

// Walks the numbers of a block: visit(x, kind) per stored cell; errors end the walk unless ignored.
// Returns NoError, the cell's error code, or ErrNA when the walk was aborted.
template <class Visit>
int WalkNumbers(TExcelFile *file, int sheet1, int sheet2, int row1, int row2, int col1, int col2, std::uint8_t calcFlag,
                TCalcState *calcState, Visit visit) {
    bool ignoreErrors = calcState && calcState->IgnoreErrorValues;
    int error = NoError;
    bool complete = WalkStoredNumbers(file, sheet1, sheet2, row1, row2, col1, col2, calcFlag, calcState,
                                      [&](double x, int err, int kind) {
                                          if (err != NoError) {
                                              if (ignoreErrors)
                                                  return true;
                                              error = err;
                                              return false;
                                          }
                                          visit(x, kind);
                                          return true;
                                      });
    if (error != NoError)
        return error;
    return complete ? NoError : ErrNA;
}

} // namespace sheet
