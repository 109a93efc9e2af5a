// Room made in the active sheet and filled with copies of a block, blocks deleted with the gap
// closed, and blocks moved; formulas of every sheet follow the cells they point at.
#include "sheet/xls/file/XlsFile.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/xls/records/SheetInfo.h"
#include "sheet/xls/sheetdata/RowColList.h"
#include "sheet/xls/workbook/Workbook.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

namespace {

enum TInsertMode : int {
    imNoneDown = 0,
    imNoneRight = 1,
    imInsertRowsDown = 2,
    imInsertColumnsRight = 3,
    imInsertCellsDown = 4,
    imInsertCellsRight = 5
};

bool IsDownward(int mode) {
    return mode == imNoneDown || mode == imInsertRowsDown || mode == imInsertCellsDown;
}

// Rows and columns in order, top-left first.
TXlsCellRange Ordered(const TXlsCellRange &range) {
    TXlsCellRange r = range;
    if (r.Top > r.Bottom)
        std::swap(r.Top, r.Bottom);
    if (r.Left > r.Right)
        std::swap(r.Left, r.Right);
    return r;
}

// The range in the model's coordinates, widened to whole rows or columns by the mode.
TXlsCellRange ModelRange(const TXlsCellRange &range, int mode) {
    TXlsCellRange r = range.ToZeroBased();
    if (mode == imInsertRowsDown) {
        r.Left = 0;
        r.Right = MaxColIndex;
    } else if (mode == imInsertColumnsRight) {
        r.Top = 0;
        r.Bottom = MaxRowIndex;
    }
    return r;
}

} // namespace

void TXlsFile::InsertCopiesOfRange(const TXlsCellRange &source, int destRow, int destCol, int count, int insertMode,
                                   TExcelFile *sourceFile, int options) {
    RequireActiveSheet();
    CheckRowCol(source.Top, source.Right);
    CheckRowCol(source.Bottom, source.Left);
    CheckRowCol(destRow, destCol);
    if (sourceFile && sourceFile != this)
        RaiseXlsAdapterError(29); // blocks of another workbook come through the sheet copy
    if (insertMode < imNoneDown || insertMode > imInsertCellsRight || count < 1)
        return;
    Changed();
    const TXlsCellRange range = Ordered(source);
    const int copyMode = options;
    TSheet &sheet = ActiveModel();
    TSheetInfo info(FActiveSheet - 1, FActiveSheet - 1, FActiveSheet - 1, &FWorkbook->Globals(), &FWorkbook->Globals(),
                    &sheet, &sheet, false);
    const TXlsCellRange model = ModelRange(range, insertMode);
    const bool down = IsDownward(insertMode);
    const int rowCopies = down ? count : 0, colCopies = down ? 0 : count;
    if (insertMode == imNoneDown || insertMode == imNoneRight) {
        // The copies overwrite what stands below or beside the destination.
        for (int k = 0; k < count; ++k) {
            const int toRow = destRow - 1 + (down ? k * (range.Bottom - range.Top + 1) : 0);
            const int toCol = destCol - 1 + (down ? 0 : k * (range.Right - range.Left + 1));
            for (int r = model.Top; r <= model.Bottom; ++r)
                for (int c = model.Left; c <= model.Right; ++c)
                    sheet.Cells().CopyCell(sheet.Cells(), r, c, toRow + r - model.Top, toCol + c - model.Left, copyMode,
                                           &info);
        }
        return;
    }
    const TXlsCellRange modelDest = ModelRange(TXlsCellRange::Create(destRow, destCol, destRow, destCol), insertMode);
    sheet.Cells().InsertAndCopyCells(model, insertMode, &info, copyMode, colCopies, rowCopies,
                                     insertMode == imInsertRowsDown ? 0 : modelDest.Left,
                                     insertMode == imInsertColumnsRight ? 0 : modelDest.Top);
    FWorkbook->Globals().InsertAndCopyRange(model.OffsetForInsertMode(modelDest.Top, modelDest.Left, insertMode), rowCopies, colCopies, FActiveSheet - 1);
    // Formulas of the other sheets that point into the shifted cells follow them.
    for (int i = 0; i < FWorkbook->Sheets().Count(); ++i) {
        if (i == FActiveSheet - 1)
            continue;
        TSheet &other = FWorkbook->Sheets().Item(i);
        TSheetInfo otherInfo(FActiveSheet - 1, i, FActiveSheet - 1, &FWorkbook->Globals(), &FWorkbook->Globals(),
                             &sheet, &other, false);
        const TXlsCellRange dest = model.OffsetForInsertMode(modelDest.Top, modelDest.Left, insertMode);
        other.Cells().AdjustForInsert(dest, rowCopies, &otherInfo, colCopies);
    }
}

void TXlsFile::RemoveRangeOnSheets(int firstSheet, int lastSheet, const TXlsCellRange &range, int shiftMode) {
    RequireActiveSheet();
    CheckRowCol(range.Top, range.Right);
    CheckRowCol(range.Bottom, range.Left);
    Changed();
    const TXlsCellRange ordered = Ordered(range);
    for (int s = firstSheet; s <= lastSheet; ++s) {
        TSheet &sheet = SheetModel(s);
        if (shiftMode < imNoneDown || shiftMode > imInsertCellsRight)
            continue;
        const TXlsCellRange model = ModelRange(ordered, shiftMode);
        if (shiftMode == imNoneDown || shiftMode == imNoneRight) {
            sheet.Cells().ClearRange(model);
            continue;
        }
        const bool down = IsDownward(shiftMode);
        // One copy of the range's height (or width) goes.
        const int rows = down ? 1 : 0;
        const int cols = down ? 0 : 1;
        TSheetInfo info(s - 1, s - 1, s - 1, &FWorkbook->Globals(), &FWorkbook->Globals(), &sheet, &sheet, false);
        sheet.Cells().RemoveRange(model, rows, &info, cols);
        FWorkbook->Globals().DeleteRange(model, rows, cols, s - 1);
        for (int i = 0; i < FWorkbook->Sheets().Count(); ++i) {
            if (i == s - 1)
                continue;
            TSheet &other = FWorkbook->Sheets().Item(i);
            TSheetInfo otherInfo(s - 1, i, s - 1, &FWorkbook->Globals(), &FWorkbook->Globals(), &sheet, &other, false);
            other.Cells().AdjustForInsert(model, -rows, &otherInfo, -cols);
        }
    }
}

void TXlsFile::RemoveRangeShifting(int firstSheet, int sheetCount, const TXlsCellRange &range, int shiftMode) {
    RemoveRangeOnSheets(firstSheet, firstSheet + sheetCount - 1, range, shiftMode);
}

} // namespace sheet
