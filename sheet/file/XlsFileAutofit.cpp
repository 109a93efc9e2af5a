// Rows and columns sized to the text of their cells: a range of rows or columns, every sheet's rows,
// or the rows and columns marked for it; the marks themselves; and the height a text needs. The
// workbook is recalculated first so that formulas show their results, the text is measured with the
// workbook's fonts through the screen font metrics, and the drawing objects follow the new sizes.
#include "sheet/file/XlsFile.h"

#include <algorithm>
#include <cmath>

#include "sheet/model/shapes/Anchors.h"
#include "sheet/model/shapes/SheetMetrics.h"
#include "sheet/workbook/sheetdata/RowRecord.h"
#include "sheet/workbook/document/Autofit.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

// Merged ranges of several rows give their missing height to their last row unless told otherwise.
constexpr int DefaultRowMergedMode = 1;
// Rounds of growing an anchor to the height its text needs.
constexpr int MeasureRounds = 5;

// The limits of a fit as the file object's calls give them.
TAutofitLimits FitLimits(double adjustment, int added, int minimum, int maximum, int mergedMode) {
    TAutofitLimits limits;
    limits.MergedMode = mergedMode;
    limits.Maximum = maximum;
    limits.Minimum = minimum;
    limits.Added = added;
    limits.Adjustment = adjustment;
    return limits;
}

} // namespace

int TXlsFile::AutofitSheetIndex(int sheet) const {
    RequireActiveSheet();
    if (sheet == -1)
        return FActiveSheet;
    CheckSheetIndex(sheet);
    return sheet;
}

void TXlsFile::FitRows(int sheet, int firstRow, int lastRow, const TAutofitLimits &limits, bool keepAutomatic,
                       bool includeCustom, int firstCol, int lastCol) {
    TSheet &model = SheetModel(sheet);
    TFileAutofitCells cells(*this, sheet);
    TQtAutofitMeasurer measurer(model, FWorkbook->Globals(), GetCellMargin());
    ::sheet::AutofitRows(model, cells, measurer, firstRow, lastRow, firstCol, lastCol, limits, keepAutomatic,
                         includeCustom);
    model.ReapplyObjectPlacements();
}

void TXlsFile::FitCols(int sheet, int firstCol, int lastCol, int firstRow, int lastRow, const TAutofitLimits &limits,
                       bool ignoreStrings) {
    TSheet &model = SheetModel(sheet);
    TFileAutofitCells cells(*this, sheet);
    TQtAutofitMeasurer measurer(model, FWorkbook->Globals(), GetCellMargin());
    AutofitCols(model, cells, measurer, firstCol, lastCol, firstRow, lastRow, limits, ignoreStrings);
    model.ReapplyObjectPlacements();
}

void TXlsFile::AutofitRowHeights(int firstRow, int lastRow, bool autofitNotAutofittingRows, bool keepHeightAutomatic,
                                 double adjustment, int adjustmentFixed, int minHeight, int maxHeight, int sheet,
                                 int mergedMode) {
    sheet = AutofitSheetIndex(sheet);
    CheckRowCol(firstRow, 1);
    CheckRowCol(lastRow, 1);
    Recalc(false);
    const TAutofitLimits limits = FitLimits(adjustment, adjustmentFixed, minHeight, maxHeight, mergedMode);
    FitRows(sheet, firstRow - 1, lastRow - 1, limits, keepHeightAutomatic, autofitNotAutofittingRows);
}

void TXlsFile::AutofitColWidths(int firstCol, int lastCol, bool ignoreStrings, double adjustment, int adjustmentFixed,
                                int minWidth, int maxWidth, int sheet) {
    sheet = AutofitSheetIndex(sheet);
    CheckRowCol(1, firstCol);
    CheckRowCol(1, lastCol);
    Recalc(false);
    // Merged cells keep the widths of their columns, as in the spreadsheet programs.
    const TAutofitLimits limits = FitLimits(adjustment, adjustmentFixed, minWidth, maxWidth, 0);
    FitCols(sheet, firstCol - 1, lastCol - 1, 0, -1, limits, ignoreStrings);
}

void TXlsFile::AutofitColumns(int firstCol, int lastCol, int firstRow, int lastRow, bool ignoreStrings,
                              double adjustment, int added, int minWidth, int maxWidth, int mergedMode) {
    RequireActiveSheet();
    CheckRowCol(firstRow, firstCol);
    CheckRowCol(lastRow, lastCol);
    Recalc(false);
    const TAutofitLimits limits = FitLimits(adjustment, added, minWidth, maxWidth, mergedMode);
    FitCols(FActiveSheet, firstCol - 1, lastCol - 1, firstRow - 1, lastRow - 1, limits, ignoreStrings);
}

void TXlsFile::AutofitRows(int firstRow, int lastRow, int firstCol, int lastCol, bool includeCustom, bool keepAutomatic,
                           double adjustment, int added, int minHeight, int maxHeight, int mergedMode) {
    RequireActiveSheet();
    CheckRowCol(firstRow, firstCol);
    CheckRowCol(lastRow, std::max(lastCol, 1));
    Recalc(false);
    const TAutofitLimits limits = FitLimits(adjustment, added, minHeight, maxHeight, mergedMode);
    FitRows(FActiveSheet, firstRow - 1, lastRow - 1, limits, keepAutomatic, includeCustom, firstCol - 1,
            lastCol < 1 ? -1 : lastCol - 1);
}

void TXlsFile::AutofitAllSheets(bool keepSizesAutomatic, double adjustment) {
    AutofitWorkbookRows(false, keepSizesAutomatic, adjustment, 0, 0, 0, DefaultRowMergedMode);
}

void TXlsFile::AutofitWorkbookRows(bool includeCustom, bool keepAutomatic, double adjustment, int added,
                                   int minHeight, int maxHeight, int mergedMode) {
    RequireActiveSheet();
    Recalc(false);
    const TAutofitLimits limits = FitLimits(adjustment, added, minHeight, maxHeight, mergedMode);
    FWorkbook->AutofitAllRows(*this, GetCellMargin(), limits, keepAutomatic, includeCustom);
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
    // Settings belong to a row record; a row without one keeps none.
    CellsOf(FActiveSheet).SetRowAutofitInfo(row - 1, autofit, merged, maximum, minimum, added, adjustment);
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
        FitCols(FActiveSheet, 0, ColCountOnSheet(FActiveSheet, true) - 1, 0, -1, limits, false);
    }
}

int TXlsFile::MeasureRowHeights(const TRichString &text, int formatIndex, int width) {
    RequireActiveSheet();
    TQtAutofitMeasurer measurer(ActiveModel(), FWorkbook->Globals(), GetCellMargin());
    return measurer.TextHeight(std::max(formatIndex, 0), text, width);
}

TClientAnchor TXlsFile::MeasureRichText(const TRichString &text, const TClientAnchor &anchor, int formatIndex) {
    RequireActiveSheet();
    if (anchor.IsNull())
        return anchor;
    double heightPx = 0, widthPx = 0;
    anchor.PixelSize(*this, heightPx, widthPx);
    TQtAutofitMeasurer measurer(ActiveModel(), FWorkbook->Globals(), GetCellMargin());
    const int width = static_cast<int>(std::lround(widthPx * 256 / CharWidth(*this, false)));
    const int need = measurer.TextHeight(std::max(formatIndex, 0), text, width);
    // The lower corner falls on whole offsets of its row, so an anchor made for the height can come
    // out a little short: what is missing is added again, a few times at most.
    heightPx = need / 15.0;
    TClientAnchor result = anchor;
    for (int round = 0; round < MeasureRounds; ++round) {
        const TClientAnchor sized = TClientAnchor::CreateFromSize(anchor.AnchorType, anchor.Row1, anchor.Dy1Px(*this),
                                                                  anchor.Col1, anchor.Dx1Px(*this), heightPx, widthPx,
                                                                  this);
        // The corners the text was laid out in stay exactly the anchor's.
        result.Row2 = sized.Row2;
        result.SetDy2(sized.Dy2());
        const double missing = need - result.HeightTwips(*this);
        if (missing <= 0)
            break;
        heightPx += missing / 15.0;
    }
    return result;
}

} // namespace sheet
