// What the formula engine reads of the cell list while it calculates, and formula texts evaluated,
// rendered or resolved as if they stood in a cell.
#include <memory>
#include <optional>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/functions/RangeToken.h"
#include "sheet/formula/workbook/CellNumberForCalc.h"
#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/document/CellList.h"

namespace sheet {

std::optional<TCell> TCellList::CalcEntry(int row, int col, int hint) const {
    const TCellAndRowRecordList *list = CellRow(row);
    if (!list)
        return std::nullopt;
    if (hint > 0 && hint <= list->Count())
        if (const TCell entry = list->ItemAt(hint - 1); entry.Column() == col)
            return entry;
    int index;
    if (!list->FindCol(col, index))
        return std::nullopt;
    return list->ItemAt(index);
}

TCellValue TCellList::CalcEntryValue(int sheet, int row, const TCell &entry, TExcelFile *file, TCalcState *state) {
    TFormulaRecord *formula = entry.FormulaRecord();
    if (!formula)
        return entry.GetValue();
    // SUBTOTAL and AGGREGATE skip the subtotals inside their ranges, so a grand total counts no run twice.
    if (state && state->IgnoreNestedSubtotals && FormulaCallsSubtotal(formula->TokenList()))
        return TCellValue();
    std::optional<TCalcTraceEntry> traced;
    if (file)
        traced.emplace(*file, sheet, row + 1, entry.Column() + 1);
    if (state && state->TableRow > 0) {
        // Under a what-if table the formula is calculated apart with the substituted inputs, once
        // for the table cell under way; its own result stays.
        const TWhatIfData *before = formula->WhatIf();
        formula->SetWhatIf(state->TableRow, state->TableCol, state->TableSheet);
        if (formula->WhatIf() != before && state->WhatIfFormulas)
            state->WhatIfFormulas->push_back(formula);
    }
    TCalcState local;
    TCalcState *own = state ? state : &local;
    // The options a SUBTOTAL or AGGREGATE sets for its own ranges do not reach the formulas inside
    // them: such a formula is calculated as it stands, since its result is kept and shown.
    std::unique_ptr<TCalcState> copy;
    if (state && formula->CalcStamp() != FFormulaCache.CalcStamp() &&
        (state->IgnoreHiddenRows || state->IgnoreErrorValues || state->IgnoreNestedSubtotals)) {
        copy = TCalcState::CopyState(*state);
        copy->IgnoreHiddenRows = copy->IgnoreErrorValues = copy->IgnoreNestedSubtotals = false;
        own = copy.get();
    }
    formula->Compute(file, FFormulaCache.CalcStamp(), sheet, *own);
    if (copy) {
        state->CircularRefMet = state->CircularRefMet || copy->CircularRefMet;
        state->Aborted = state->Aborted || copy->Aborted;
    }
    return SingleFormulaValueToCellValue(formula->CurrentResult());
}

TCellValue TCellList::GetCalcCellValue(int sheet, int row, int col, TExcelFile *file, TCalcState *state, int hint) {
    CheckPosition(row, col);
    // A data table being calculated puts its values into its input cells.
    if (state && state->TableRow > 0) {
        if (SameCellRef(state->RowInputCell, sheet, row + 1, col + 1))
            return state->RowInputValue;
        if (SameCellRef(state->ColInputCell, sheet, row + 1, col + 1))
            return state->ColInputValue;
    }
    const std::optional<TCell> entry = CalcEntry(row, col, hint);
    return entry ? CalcEntryValue(sheet, row, *entry, file, state) : TCellValue();
}

double TCellList::GetCalcCellNumber(int sheet, int row, int col, TExcelFile *file, TCalcState *state, int hint,
                                    int &errCode, int &kind) {
    return CellNumberForCalc(GetCalcCellValue(sheet, row, col, file, state, hint), errCode, kind);
}

bool TCellList::ArrayFormulaValue(int sheet, int row, int col, TExcelFile *file, TCalcState *state,
                                  TFormulaValue &value) {
    TArrayRecord *array = nullptr;
    if (!TryGetArrayRecord(row, col, array))
        return false;
    TCalcState local;
    value = GetEntry(row, col).FormulaRecord()->ArrayValue(file, FFormulaCache.CalcStamp(), sheet,
                                                           state ? *state : local);
    return true;
}

TCellValue TCellList::EvaluateFormulaText(TExcelFile *file, int sheet, const std::u16string &text, int col,
                                          int row) {
    if (text.empty())
        return {};
    std::unique_ptr<TParsedTokenList> tokens = ParseFormulaText(file, sheet, text, row - 1, col - 1);
    TFormulaRecord formula(row - 1, col - 1, std::move(tokens), TSingleFormulaValue(), 0, false, nullptr);
    TCalcState state;
    // A new record has never been calculated: any stamp but 0 is a new pass for it.
    formula.Compute(file, 1, sheet, state);
    return SingleFormulaValueToCellValue(formula.CurrentResult());
}

std::u16string TCellList::RenderFormulaText(TExcelFile *file, int sheet, const std::u16string &text, int row,
                                            int col) {
    if (text.empty())
        return {};
    std::unique_ptr<TParsedTokenList> tokens = ParseFormulaText(file, sheet, text, row - 1, col - 1);
    TFormulaTextOptions options;
    options.Sheet = sheet;
    options.CellRow = row - 1;
    options.CellCol = col - 1;
    options.Workbook = file;
    options.R1C1 = file && file->R1C1ReferenceMode() == rsR1C1;
    return FormulaToText(*tokens, options);
}

std::vector<TCellAddressRange> TCellList::ResolveRangeText(TExcelFile *file, int sheet, const std::u16string &text,
                                                           int row, int col, int rowOffset, int colOffset,
                                                           bool relativeReferences) {
    std::vector<TCellAddressRange> ranges;
    if (text.empty())
        return ranges;
    TFormulaConvertTextToInternal converter(file, sheet, text, true, relativeReferences);
    converter.SetBaseCell(row - 1, col - 1);
    converter.Parse();
    std::unique_ptr<TParsedTokenList> tokens = converter.DetachResult();
    TWorkbookInfo info(file, sheet, row - 1, col - 1, 1, 1, rowOffset, colOffset, false);
    TCalcState state;
    TFormulaValue value;
    tokens->EvalFormulaRef(&info, &state, value, 0);
    if (!value.IsCellAddress() && !value.IsCellRange())
        return ranges;
    auto corner = [file](const TAddress &a) {
        const std::u16string name = file && a.Sheet >= 1 ? file->SheetNameAt(a.Sheet) : a.SheetName;
        return TCellAddress(name, a.Row, a.Col, false, false);
    };
    const TSingleFormulaValue single = value.ToSingle();
    const std::vector<TAddress> &addresses = single.Addresses;
    if (value.IsCellAddress()) {
        for (const TAddress &a : addresses)
            ranges.push_back({corner(a), corner(a)});
        return ranges;
    }
    for (std::size_t i = 0; i + 1 < addresses.size(); i += 2)
        ranges.push_back({corner(addresses[i]), corner(addresses[i + 1])});
    return ranges;
}

} // namespace sheet
