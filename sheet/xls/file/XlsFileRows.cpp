// Rows of the active sheet (heights, formats, options, hidden rows), column widths and hidden
// columns, the used area, and the keep-together levels of rows.
#include "sheet/xls/file/XlsFile.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/xls/sheetdata/RowRecord.h"
#include "sheet/xls/workbook/Workbook.h"

namespace sheet {

int TXlsFile::RowCountOnSheet(int sheet) {
    return CellsOf(sheet).RowCount();
}

int TXlsFile::RowCount() {
    RequireActiveSheet();
    return RowCountOnSheet(FActiveSheet);
}

int TXlsFile::ColCountCells() {
    RequireActiveSheet();
    const TCellList &cells = CellsOf(FActiveSheet);
    int last = 0;
    for (int row = 0; row < cells.RowCount(); ++row)
        if (const TCellAndRowRecordList *list = cells.CellRow(row); list && list->Count() > 0)
            last = std::max(last, list->ItemAt(list->Count() - 1).Column() + 1);
    return last;
}

int TXlsFile::ColCountOnSheet(int sheet, bool) {
    const TCellList &cells = CellsOf(sheet);
    int last = 0;
    for (int row = 0; row < cells.RowCount(); ++row)
        if (const TCellAndRowRecordList *list = cells.CellRow(row); list && list->Count() > 0)
            last = std::max(last, list->ItemAt(list->Count() - 1).Column() + 1);
    return last;
}

int TXlsFile::ColCount() {
    RequireActiveSheet();
    return ColCountOnSheet(FActiveSheet, true);
}

int TXlsFile::ColCountWithFormats() {
    return ColCount();
}

bool TXlsFile::RowIsEmpty(int row) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    return !CellsOf(FActiveSheet).HasRowRecord(row - 1);
}

int TXlsFile::RowHeightOnSheet(int sheet, int row) {
    TCellList &cells = CellsOf(sheet);
    CheckRowCol(row, 1);
    const int height = cells.GetRowHeight(row - 1, false);
    return height < 0 ? cells.DefaultRowHeight() : height;
}

int TXlsFile::RowHeight(int row) {
    RequireActiveSheet();
    return RowHeightOnSheet(FActiveSheet, row);
}

void TXlsFile::StoreRowHeight(int row, int height) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    CellsOf(FActiveSheet).SetRowHeight(row - 1, height);
}

bool TXlsFile::RowHiddenOnSheet(int sheet, int row) {
    TCellList &cells = CellsOf(sheet);
    CheckRowCol(row, 1);
    return (cells.GetRowOptions(row - 1) & TRowRecord::Hidden) != 0;
}

bool TXlsFile::RowHidden(int row) {
    RequireActiveSheet();
    return RowHiddenOnSheet(FActiveSheet, row);
}

void TXlsFile::StoreRowHidden(int row, bool hidden) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    TCellList &cells = CellsOf(FActiveSheet);
    const int options = cells.GetRowOptions(row - 1) & 0xFF;
    cells.SetRowOptions(row - 1, hidden ? options | TRowRecord::Hidden : options & ~TRowRecord::Hidden);
}

int TXlsFile::RowOptions(int row) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    const int options = CellsOf(FActiveSheet).GetRowOptions(row - 1);
    return options ? options - 256 : 0;
}

void TXlsFile::StoreRowOptions(int row, int options) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    CellsOf(FActiveSheet).SetRowOptions(row - 1, options);
}

int TXlsFile::RowFormatOnSheet(int sheet, int row) {
    TCellList &cells = CellsOf(sheet);
    CheckRowCol(row, 1);
    const TRowRecord *record = cells.RowRecordOf(row - 1);
    return record && (record->Options() & TRowRecord::CustomFormat) ? record->XF() : -1;
}

int TXlsFile::RowFormat(int row) {
    RequireActiveSheet();
    return RowFormatOnSheet(FActiveSheet, row);
}

void TXlsFile::ApplyRowFormat(int row, int formatIndex, bool resetCells) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    TCellList &cells = CellsOf(FActiveSheet);
    cells.EnsureRowRecord(row - 1);
    TRowRecord *record = cells.RowRecordOf(row - 1);
    record->SetXF(formatIndex);
    record->SetOptions(record->Options() | TRowRecord::CustomFormat);
    if (!resetCells)
        return;
    if (const TCellAndRowRecordList *list = cells.CellRow(row - 1))
        for (int i = list->Count() - 1; i >= 0; --i)
            cells.SetCellFormat(row - 1, list->ItemAt(i).Column(), formatIndex);
}

int TXlsFile::DefaultRowHeight() {
    RequireActiveSheet();
    return ActiveModel().DefaultRowHeight();
}

int TXlsFile::EffectiveDefaultRowHeight(bool) {
    return DefaultRowHeight();
}

// --- Keep-together levels.

void TXlsFile::KeepRowsTogether(int firstRow, int lastRow, bool force, int level) {
    RequireActiveSheet();
    CheckRowCol(firstRow, 1);
    CheckRowCol(lastRow, 1);
    EnsureInRange(level, 0, 2147483647, zpLevel);
    // The second bound is excluded: (r, r + 1) sets row r alone.
    CellsOf(FActiveSheet).KeepRowsTogether(firstRow - 1, lastRow - 1, force, level);
}

int TXlsFile::RowKeepTogetherLevel(int row) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    return CellsOf(FActiveSheet).GetKeepRowsTogether(row - 1);
}

bool TXlsFile::HasRowsKeptTogether() {
    RequireActiveSheet();
    return CellsOf(FActiveSheet).HasKeepRowsTogether();
}

void TXlsFile::WriteRowKeepLevelsToColumn(int col, int formatIndex) {
    RequireActiveSheet();
    const int rows = RowCount();
    for (int row = 1; row <= rows; ++row)
        WriteCellInteger(row, col, formatIndex, RowKeepTogetherLevel(row));
}

// Columns: widths in 1/256 of a character, from the sheet's column list.

int TXlsFile::ColWidthOnSheet(int sheet, int col) {
    const TSheet &model = SheetModel(sheet);
    CheckRowCol(1, col);
    return model.GetColWidth(col - 1, false);
}

int TXlsFile::ColWidth(int col) {
    RequireActiveSheet();
    return ColWidthOnSheet(FActiveSheet, col);
}

int TXlsFile::ColWidthWithHidden(int col, bool hiddenIsZero) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    return ActiveModel().GetColWidth(col - 1, hiddenIsZero);
}

void TXlsFile::StoreColWidth(int col, int width) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    ActiveModel().SetColWidth(col - 1, width);
}

void TXlsFile::StoreColWidthRange(int firstCol, int lastCol, int width) {
    RequireActiveSheet();
    CheckRowCol(1, firstCol);
    CheckRowCol(1, lastCol);
    ActiveModel().SetColWidthRange(firstCol - 1, lastCol - 1, width);
}

bool TXlsFile::ColHidden(int col) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    return ActiveModel().GetColHidden(col - 1);
}

void TXlsFile::StoreColHidden(int col, bool hidden) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    ActiveModel().SetColHidden(col - 1, hidden);
}

void TXlsFile::StoreColHiddenRange(int firstCol, int lastCol, bool hidden) {
    RequireActiveSheet();
    CheckRowCol(1, firstCol);
    CheckRowCol(1, lastCol);
    ActiveModel().SetColHiddenRange(firstCol - 1, lastCol - 1, hidden);
}

} // namespace sheet
