// Rows and columns sized to the text of their cells: a range of rows or columns, every sheet's rows,
// or the rows and columns marked for it; the marks themselves; and the height a text needs. The
// workbook is recalculated first so that formulas show their results, the text is measured with the
// workbook's fonts through the screen font metrics, and the drawing objects follow the new sizes.
#include "sheet/file/XlsFile.h"

#include <algorithm>

#include "sheet/model/values/CellValue.h"
#include "sheet/workbook/sheetdata/RowRecord.h"
#include "sheet/workbook/document/Autofit.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

// Merged ranges of several rows give their missing height to their last row unless told otherwise.
constexpr int DefaultRowMergedMode = 1;

// The cells of one sheet as the file shows them; rows and columns 0-based.
class TShownCells : public IAutofitCells {
public:
    TShownCells(TXlsFile &file, int sheet) : FFile(file), FSheet(sheet) {}
    TRichString CellText(int row, int col) override {
        // A string keeps its runs; other values are shown through their number format.
        const TCellValue value = FFile.ReadCellOnSheet(FSheet, row + 1, col + 1);
        if (value.IsString() && !value.RichText.Runs.empty())
            return value.RichText;
        TUIColor color;
        return FFile.ReadCellAsDisplayText(FSheet, row + 1, col + 1, color, -1);
    }
    bool IsStringCell(int row, int col) override {
        const TCellValue value = FFile.ReadCellOnSheet(FSheet, row + 1, col + 1);
        return value.IsFormula() ? value.FormulaResult.IsString() : value.IsString();
    }
    int VisibleFormat(int row, int col) override { return FFile.VisibleFormatIndex(FSheet, row + 1, col + 1); }

private:
    TXlsFile &FFile;
    int FSheet;
};

} // namespace

int TXlsFile::AutofitSheetIndex(int sheet) const {
    RequireActiveSheet();
    if (sheet == -1)
        return FActiveSheet;
    CheckSheetIndex(sheet);
    return sheet;
}

void TXlsFile::FitRows(int sheet, int firstRow, int lastRow, const TAutofitLimits &limits, bool keepAutomatic,
                       bool includeCustom) {
    TSheet &model = SheetModel(sheet);
    TShownCells cells(*this, sheet);
    TQtAutofitMeasurer measurer(model, FWorkbook->Globals(), GetCellMargin());
    AutofitRows(model, cells, measurer, firstRow, lastRow, 0, -1, limits, keepAutomatic, includeCustom);
    model.ReapplyObjectPlacements();
}

void TXlsFile::FitCols(int sheet, int firstCol, int lastCol, const TAutofitLimits &limits, bool ignoreStrings) {
    TSheet &model = SheetModel(sheet);
    TShownCells cells(*this, sheet);
    TQtAutofitMeasurer measurer(model, FWorkbook->Globals(), GetCellMargin());
    AutofitCols(model, cells, measurer, firstCol, lastCol, 0, 0, limits, ignoreStrings);
    model.ReapplyObjectPlacements();
}

void TXlsFile::AutofitRowHeights(int firstRow, int lastRow, bool autofitNotAutofittingRows, bool keepHeightAutomatic,
                                 double adjustment, int adjustmentFixed, int minHeight, int maxHeight, int sheet,
                                 int mergedMode) {
    sheet = AutofitSheetIndex(sheet);
    CheckRowCol(firstRow, 1);
    CheckRowCol(lastRow, 1);
    Recalc(false);
    TAutofitLimits limits;
    limits.MergedMode = mergedMode;
    limits.Maximum = maxHeight;
    limits.Minimum = minHeight;
    limits.Added = adjustmentFixed;
    limits.Adjustment = adjustment;
    FitRows(sheet, firstRow - 1, lastRow - 1, limits, keepHeightAutomatic, autofitNotAutofittingRows);
}

void TXlsFile::AutofitColWidths(int firstCol, int lastCol, bool ignoreStrings, double adjustment, int adjustmentFixed,
                                int minWidth, int maxWidth, int sheet) {
    sheet = AutofitSheetIndex(sheet);
    CheckRowCol(1, firstCol);
    CheckRowCol(1, lastCol);
    Recalc(false);
    // Merged cells keep the widths of their columns, as in the spreadsheet programs.
    TAutofitLimits limits;
    limits.Maximum = maxWidth;
    limits.Minimum = minWidth;
    limits.Added = adjustmentFixed;
    limits.Adjustment = adjustment;
    FitCols(sheet, firstCol - 1, lastCol - 1, limits, ignoreStrings);
}

void TXlsFile::AutofitAllSheets(bool keepSizesAutomatic, double adjustment) {
    RequireActiveSheet();
    Recalc(false);
    TAutofitLimits limits;
    limits.MergedMode = DefaultRowMergedMode;
    limits.Adjustment = adjustment;
    const int active = FActiveSheet;
    try {
        for (int sheet = 1; sheet <= SheetCount(); ++sheet) {
            if (FWorkbook->SheetKindAt(sheet - 1) == skChart)
                continue;
            FActiveSheet = sheet;
            FitRows(sheet, 0, CellsOf(sheet).RowCount() - 1, limits, keepSizesAutomatic, false);
        }
    } catch (...) {
        FActiveSheet = active;
        throw;
    }
    FActiveSheet = active;
}

void TXlsFile::SetRowAutofitMark(int row, bool autofit) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    TCellList &cells = CellsOf(FActiveSheet);
    // A mark asked for a row without a record gives it one, so the mark is kept.
    if (autofit)
        cells.EnsureRowRecord(row - 1);
    cells.SetRowAutofitInfo(row - 1, autofit, false, 0, 0, 0, 0);
}

void TXlsFile::SetColAutofitMark(int col, bool autofit) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    ActiveModel().Columns.SetColAutofit(col - 1, autofit, false, 0, 0, 0, 0);
}

void TXlsFile::MarkRowForAutofit(int row, bool autofit, bool merged, int minimum, int maximum, int added,
                                 double adjustment) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    TCellList &cells = CellsOf(FActiveSheet);
    if (autofit)
        cells.EnsureRowRecord(row - 1);
    cells.SetRowAutofitInfo(row - 1, autofit, merged, maximum, minimum, added, adjustment);
}

void TXlsFile::MarkColForAutofit(int col, bool autofit, bool merged, int minimum, int maximum, int added,
                                 double adjustment) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    ActiveModel().Columns.SetColAutofit(col - 1, autofit, merged, adjustment, maximum, minimum, added);
}

bool TXlsFile::RowHasAutofitMark(int row) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    return CellsOf(FActiveSheet).IsRowAutofitMarked(row - 1);
}

bool TXlsFile::ColAutofitMark(int col) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    return ActiveModel().Columns.ColAutofitFirstMark(col - 1);
}

void TXlsFile::AutofitMarkedRowsAndCols(bool rows, bool cols, bool keepSizesAutomatic, double adjustment,
                                        int adjustmentFixed, int mergedMode) {
    RequireActiveSheet();
    Recalc(false);
    TAutofitLimits limits;
    limits.Adjustment = adjustment;
    limits.Added = adjustmentFixed;
    limits.UseStoredSettings = true;
    if (rows) {
        TAutofitLimits rowLimits = limits;
        rowLimits.MergedMode = mergedMode;
        FitRows(FActiveSheet, 0, CellsOf(FActiveSheet).RowCount() - 1, rowLimits, keepSizesAutomatic, true);
    }
    if (cols) {
        FitCols(FActiveSheet, 0, ColCountOnSheet(FActiveSheet, true) - 1, limits, false);
    }
}

int TXlsFile::MeasureRowHeights(const TRichString &text, int formatIndex, int width) {
    RequireActiveSheet();
    TQtAutofitMeasurer measurer(ActiveModel(), FWorkbook->Globals(), GetCellMargin());
    return measurer.TextHeight(std::max(formatIndex, 0), text, width);
}

} // namespace sheet
