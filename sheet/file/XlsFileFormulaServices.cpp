// Formula services beside the recalculation: a reference text resolved to its ranges, formula
// texts and tokens written back as text for a cell, sums and statistics over the stored cells of
// ranges, and formulas made plain values (the formula cells of the active sheet that read other
// sheets or workbooks, or all of them, keep only their results; the defined names that point into
// other workbooks go), so that a workbook can be handed on without its links.
#include "sheet/file/XlsFile.h"

#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/workbook/document/CellList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/misc/FormulaTokenConversion.h"

namespace sheet {

namespace {

// NameX, Ref3d and Area3d in any class: references to other sheets and workbooks.
bool UsesSheetReferences(const TParsedTokenList &tokens) {
    for (int i = 0; i < tokens.Count(); ++i) {
        const int base = tokens.GetItem(i)->GetBaseId();
        if (base >= tkNameX && base <= tkArea3d)
            return true;
    }
    return false;
}

} // namespace

std::vector<TCellAddressRange> TXlsFile::EvaluateRangeFormula(int sheet, int row, int col, int rowOffset,
                                                             int colOffset, const std::u16string &formula, bool forced,
                                                             bool relativeReferences) {
    if (forced || NeedsRecalcNow())
        PrepareSheetsForRecalc();
    CheckSheetIndex(sheet);
    return TCellList::ResolveRangeText(this, sheet, formula, row, col, rowOffset, colOffset, relativeReferences);
}

std::u16string TXlsFile::RenderFormulaTextAt(int sheet, int row, int col, const std::u16string &formula) {
    CheckSheetIndex(sheet);
    return TCellList::RenderFormulaText(this, sheet, formula, row, col);
}

std::u16string TXlsFile::FormulaDefinitionToText(int row, int col, const ITokenList &definition) {
    return FormulaDefinitionToText(row, col, *ConvertTokensToParsed(*this, definition));
}

void TXlsFile::SetCellFormulaTokens(int sheet, int row, int col, const ITokenList &definition) {
    SetCellFormulaTokens(sheet, row, col, ConvertTokensToParsed(*this, definition));
}

std::u16string TXlsFile::FormulaDefinitionToText(int row, int col, const TParsedTokenList &definition) {
    RequireActiveSheet();
    TFormulaTextOptions options;
    options.Sheet = FActiveSheet;
    options.CellRow = row - 1;
    options.CellCol = col - 1;
    options.Workbook = this;
    return FormulaToText(definition, options);
}

void TXlsFile::SumNumericCells(int sheet, const std::vector<TXlsCellRange> &ranges, std::vector<double> *values,
                               std::vector<TCellAddress> *duplicates, double &sum) {
    std::vector<TCellRowAndCol> repeated;
    sum = CellsOf(sheet).SumRanges(ranges, values, duplicates ? &repeated : nullptr);
    if (duplicates)
        for (const TCellRowAndCol &cell : repeated)
            duplicates->emplace_back(cell.Row + 1, cell.Col + 1);
}

void TXlsFile::NumericCellStatistics(int sheet, const std::vector<TXlsCellRange> &ranges, double &min, double &max,
                                     std::int64_t &count, double &sum) {
    CellsOf(sheet).MinMaxCountSum(ranges, min, max, count, sum);
}

void TXlsFile::ConvertFormulasToValues(bool onlyWithExternalRefs, bool recalcFirst) {
    RequireActiveSheet();
    if (recalcFirst)
        Recalc(false);
    for (int row = RowCount(); row >= 1; --row)
        for (int position = CellCountInRow(row); position >= 1; --position) {
            const int col = ColFromPositionInRow(row, position);
            int format = 0;
            const TCellValue cell = ReadCell(row, col, format);
            if (cell.Kind != cvFormula)
                continue;
            const TParsedTokenList *tokens = CellFormulaTokens(FActiveSheet, row, col);
            if (onlyWithExternalRefs && (!tokens || !UsesSheetReferences(*tokens)))
                continue;
            WriteCellValue(row, col, format, SingleFormulaValueToCellValue(cell.AsFormula().Value));
        }
}

void TXlsFile::RemoveExternalNames(bool recalcFirst) {
    RequireActiveSheet();
    if (recalcFirst)
        Recalc(false);
    Changed();
    FWorkbook->DeleteExternalNames();
}

} // namespace sheet
