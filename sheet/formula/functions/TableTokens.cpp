// The attribute SUM and the data-table tokens.
#include "sheet/formula/functions/TableTokens.h"

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/FormulaCache.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {

// Calculates a what-if table cell by reading the table's formula cell again with the input cells
// replaced, and answers #N/A where no table is found. The substitutes are read from the table's
// headings under the caller's state; they then go into a private copy of that state, under which
// the formula cell is read. The attribute SUM has no evaluation of its own: one shared token
// stands for it, and its copying methods return that same object.
TAttrSumToken::TAttrSumToken() : TSumToken(tkAttr, {nullptr, &FunctionById(FnSum)}, 1) {}

TAttrSumToken *AttrSumToken() {
    // Built on the first call and kept until the program ends, so callers must not delete it.
    static TAttrSumToken token;
    return &token;
}

bool TTableToken::SameToken(const TBaseParsedToken *other) const {
    if (!TBaseParsedToken::SameToken(other))
        return false;
    auto *o = static_cast<const TTableToken *>(other);
    return o->Row == Row && o->Col == Col;
}

bool TTableObjToken::SameToken(const TBaseParsedToken *other) const {
    if (!TBaseParsedToken::SameToken(other))
        return false;
    auto *o = static_cast<const TTableObjToken *>(other);
    return o->Row == Row && o->Col == Col;
}

void TTableObjToken::EvalValue(TParsedTokenList &, TWorkbookInfo *, TFormulaValue &result, std::uint8_t, TCalcState *,
                               TBaseAggregate *) {
    result = TFormulaValue::FromError(ErrNA);
}

void TTableToken::EvalValue(TParsedTokenList &, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                            TCalcState *calcState, TBaseAggregate *) {
    TExcelFile *file = info ? info->File : nullptr;
    TXlsCellRange range;
    TCellAddress rowInput, colInput;
    // The anchor is 0-based and the lookup 1-based: Row 4 and Col 2 are looked up as row 5, column
    // 3.
    if (!file || !file->DataTableAt(info->Sheet, Row + 1, Col + 1, range, rowInput, colInput) || range.IsNull()) {
        result = TFormulaValue::FromError(ErrNA);
        return;
    }
    std::unique_ptr<TCalcState> state = calcState ? TCalcState::CopyState(*calcState) : std::make_unique<TCalcState>();
    state->TableSheet = info->Sheet;
    state->TableRow = info->Row + 1;
    state->TableCol = info->Col + 1;
    state->RowInputCell =
        rowInput.IsNull() ? ClearOne3DCellRef() : MakeOne3DCellRef(info->Sheet, rowInput.Row, rowInput.Col);
    state->ColInputCell =
        colInput.IsNull() ? ClearOne3DCellRef() : MakeOne3DCellRef(info->Sheet, colInput.Row, colInput.Col);
    int top = range.Top, left = range.Left;
    if (top <= 0) {
        result = TFormulaValue::FromError(ErrRef);
        return;
    }
    // Without an input the coordinate stays the cell's own. For a table body C3:E6 and the cell
    // D5, a row input alone reads the formula in B5, a column input alone the one in D2, and both
    // together the corner B2.
    int formulaCol = info->Col + 1, formulaRow = info->Row + 1;
    state->RowInputValue = TCellValue();
    state->ColInputValue = TCellValue();
    if (!rowInput.IsNull()) {
        formulaCol = left - 1;
        // The heading is read with the caller's calcState, not with the copy, so the replaced
        // inputs do not act on their own substitutes.
        state->RowInputValue = file->ReadCellValueForCalc(info->Sheet, top - 1, info->Col + 1, calcFlag, calcState, -1);
    }
    if (!colInput.IsNull()) {
        formulaRow = top - 1;
        state->ColInputValue =
            file->ReadCellValueForCalc(info->Sheet, info->Row + 1, left - 1, calcFlag, calcState, -1);
    }
    if (formulaRow < 1 || formulaCol < 1) {
        result = TFormulaValue::FromError(ErrRef);
        return;
    }
    // The formulas read under these inputs keep their what-if results only while this cell is
    // calculated: each is calculated once for it, and afterwards reads as itself again.
    std::vector<TFormulaChainRecord *> calculatedApart;
    state->WhatIfFormulas = &calculatedApart;
    // Declared after the vector it refers to, so it is destroyed first; being a destructor, the
    // clean-up also runs when the read below throws.
    struct TDropWhatIf {
        std::vector<TFormulaChainRecord *> &Formulas;
        ~TDropWhatIf() {
            for (TFormulaChainRecord *formula : Formulas)
                formula->DropWhatIf();
        }
    } drop{calculatedApart};
    CellValueToFormulaValue(file->ReadCellValueForCalc(info->Sheet, formulaRow, formulaCol, calcFlag, state.get(), -1),
                            result);
}

} // namespace sheet
