// Room made in the active sheet and filled with copies of a block (of this sheet, another sheet or
// another workbook), blocks deleted with the gap closed, and blocks moved; formulas, rules and
// objects of every sheet follow the cells they point at.
#include "sheet/file/XlsFile.h"

#include <algorithm>
#include <functional>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/SheetKind.h"
#include "sheet/workbook/records/SheetInfo.h"
#include "sheet/workbook/sheetdata/RowColList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Callers pass these as plain integers, so the values are part of the interface. Their order
// matters as well: IsShifting and the mode checks compare against the first and last of a run.
// Modes 0 and 1 write over what is there, while 2 to 5 move cells aside.
enum TInsertMode : int {
    imNoneDown = 0,
    imNoneRight = 1,
    imInsertRowsDown = 2,
    imInsertColumnsRight = 3,
    imInsertCellsDown = 4,
    imInsertCellsRight = 5
};

// Everything not listed counts as rightward, an unknown number included, so callers check the
// range of the mode themselves where it matters.
bool IsDownward(int mode) {
    return mode == imNoneDown || mode == imInsertRowsDown || mode == imInsertCellsDown;
}

bool IsShifting(int mode) {
    return mode >= imInsertRowsDown && mode <= imInsertCellsRight;
}

int CheckedMul(int a, int b) {
    int result;
    // Signed overflow is undefined in C++, so the built-in detects it and an exception replaces a
    // wrapped size.
    if (__builtin_mul_overflow(a, b, &result))
        throw EIntOverflow();
    return result;
}

int CheckedAdd(int a, int b) {
    int result;
    if (__builtin_add_overflow(a, b, &result))
        throw EIntOverflow();
    return result;
}

// The 1-based range widened to whole rows or columns by the mode.
TXlsCellRange Widened(const TXlsCellRange &range, int mode) {
    // MaxColIndex and MaxRowIndex are 0-based, hence the + 1. Rows 2 to 3 of columns B to C become
    // rows 2 to 3 of all columns with imInsertRowsDown.
    TXlsCellRange r = range;
    if (mode == imInsertRowsDown) {
        r.Left = 1;
        r.Right = MaxColIndex + 1;
    } else if (mode == imInsertColumnsRight) {
        r.Top = 1;
        r.Bottom = MaxRowIndex + 1;
    }
    return r;
}

// Both ends are included, so rows 3 to 5 count as 3. The range must be ordered, or the result is
// zero or negative.
int Rows(const TXlsCellRange &r) { return r.Bottom - r.Top + 1; }
int Cols(const TXlsCellRange &r) { return r.Right - r.Left + 1; }

bool Contains(const TXlsCellRange &outer, const TXlsCellRange &inner) {
    return outer.Contains(inner.Top, inner.Left) && outer.Contains(inner.Bottom, inner.Right);
}

bool SpansAllRows(const TXlsCellRange &r) { return r.Top <= 1 && r.Bottom >= MaxRowIndex + 1; }
bool SpansAllCols(const TXlsCellRange &r) { return r.Left <= 1 && r.Right >= MaxColIndex + 1; }

// The pieces a block falls into after room is made at (row, col) by a rightward shift (rows and
// columns exchanged for the downward one), 1-based.
std::vector<TXlsCellRange> SplitForRightShift(const TXlsCellRange &r, int row, int col) {
    // Take a block in rows 3 to 5, columns 2 to 3, with room at column 1. Room at row 2 covers
    // rows 2 to 4: rows 3 to 4 end up in columns 4 to 5 and row 5 stays in 2 to 3. Room at row 4
    // leaves row 3 in place and moves rows 4 to 5 to columns 4 to 5. The upper piece comes first,
    // and RelocateRange relies on that order.
    const int n = Rows(r), m = Cols(r);
    // The block stays whole and in place when it starts left of the room or shares no row with it.
    if (r.Left < col || r.Bottom < row || row + n - 1 < r.Top)
        return {r};
    if (row < r.Top)
        return {TXlsCellRange::Create(r.Top, r.Right + 1, row + n - 1, r.Right + m),
                TXlsCellRange::Create(row + n, r.Left, r.Bottom, r.Right)};
    if (row == r.Top)
        return {TXlsCellRange::Create(r.Top, r.Right + 1, r.Bottom, r.Right + m)};
    return {TXlsCellRange::Create(r.Top, r.Left, row - 1, r.Right),
            TXlsCellRange::Create(row, r.Right + 1, r.Bottom, r.Right + m)};
}

// Room made at (row, col) that starts inside the block's columns and shifts some of its rows would
// tear the block into pieces that are not rectangles; moving those loses cells.
bool RoomTearsBlockForRightShift(const TXlsCellRange &r, int row, int col) {
    // A column equal to Left is left out because there the affected rows move as a whole. With
    // columns 2 to 4 and room at column 3, column 2 would stay while 3 and 4 move away.
    return col > r.Left && col <= r.Right && row <= r.Bottom && row + Rows(r) - 1 >= r.Top;
}

std::vector<TXlsCellRange> SplitForDownShift(const TXlsCellRange &r, int row, int col) {
    // The downward case is the rightward one mirrored: the block is transposed, row and column are
    // exchanged, and the pieces are transposed back. The first piece is then the left one.
    std::vector<TXlsCellRange> pieces = SplitForRightShift(r.Transpose(), col, row);
    for (TXlsCellRange &piece : pieces)
        piece = piece.Transpose();
    return pieces;
}

} // namespace

// Source and destination are the same sheet here, for edits that stay within it. The sheet number
// is 1-based and becomes 0-based in the info.
TSheetInfo TXlsFile::RangeEditInfo(int sheet) const {
    TSheet &model = SheetModel(sheet);
    return TSheetInfo(sheet - 1, sheet - 1, sheet - 1, &FWorkbook->Globals(), &FWorkbook->Globals(), &model, &model,
                      SemiAbsoluteMode());
}

void TXlsFile::InsertCopiesOfRange(const TXlsCellRange &source, int destRow, int destCol, int count, int insertMode,
                                   TExcelFile *sourceFile, int options) {
    // Another workbook is read from its active sheet. The 0 given without one is never looked at.
    InsertRangeCopies(source, destRow, destCol, count, insertMode, options, sourceFile,
                      sourceFile ? sourceFile->ActiveSheet() : 0);
}

void TXlsFile::CopyCellsFromFile(TExcelFile &source, int sourceSheet, const TXlsCellRange &range, int destRow,
                                 int destCol) {
    // Over what stands there: nothing moves aside.
    InsertRangeCopies(range, destRow, destCol, 1, imNoneDown, rcmAll, &source, sourceSheet);
}

// Works in one of two ways. While source is null, the workbook's sheet list makes the room and
// copies the block in one operation. Once source is set, only room is made, or the target cleared,
// and CopyBlockFrom fills in the copies.
void TXlsFile::InsertRangeCopies(const TXlsCellRange &range, int destRow, int destCol, int copyCount, int insertMode,
                                 int copyMode, TExcelFile *sourceWorkbook, int sourceSheet,
                                 TExcelObjectList *copiedObjects) {
    RequireActiveSheet();
    // The range may still have its corners in any order. Checking top with right and bottom with
    // left covers all four numbers.
    CheckRowCol(range.Top, range.Right);
    CheckRowCol(range.Bottom, range.Left);
    CheckRowCol(destRow, destCol);
    TXlsFile *source = nullptr;
    if (sourceWorkbook) {
        EnsureInRange(sourceSheet, 1, sourceWorkbook->SheetCount(), zpSourceSheet);
        source = sourceWorkbook->AsXlsFile();
        if (!source)
            RaiseXlsAdapterError(29); // cells of other workbook objects come through their own copy
        // A block from the active sheet itself is an ordinary insertion, which a null source
        // stands for.
        if (source == this && sourceSheet == FActiveSheet)
            source = nullptr;
    }
    Changed();
    const TXlsCellRange ordered = range.Ordered();
    if (insertMode < imNoneDown || insertMode > imInsertCellsRight || copyCount < 1)
        return;
    const bool down = IsDownward(insertMode);
    const int rows = Rows(ordered), cols = Cols(ordered);
    // Cells shifted aside in rows (columns) that the block does not share leave the block where it
    // is, wherever it lies: the insertion only makes room, and the copies are taken from the block
    // as it stands.
    if (!source &&
        ((insertMode == imInsertCellsRight && (ordered.Bottom < destRow || ordered.Top > destRow + rows - 1)) ||
         (insertMode == imInsertCellsDown && (ordered.Right < destCol || ordered.Left > destCol + cols - 1)))) {
        // Naming this sheet as the source sends the copying to CopyBlockFrom, after the room is
        // made. A block in rows 1 to 3 with room at row 5 is such a case: rows 5 to 7 shift and
        // the block does not.
        source = this;
        sourceSheet = FActiveSheet;
    }
    if (!IsShifting(insertMode)) {
        // Two rows copied three times to row 5 end at 5 + 6 - 1 = 10. The checked arithmetic keeps
        // a huge count from wrapping to a small or negative row.
        const int lastRow = down ? CheckedAdd(destRow, CheckedMul(rows, copyCount)) - 1 : destRow + rows - 1;
        const int lastCol = down ? destCol + cols - 1 : CheckedAdd(destCol, CheckedMul(cols, copyCount)) - 1;
        // Copies may run past the edge of the sheet, so the area to clear is cut there before it
        // becomes 0-based.
        const TXlsCellRange dest = TXlsCellRange::Create(destRow - 1, destCol - 1, std::min(lastRow, MaxRowIndex + 1) - 1,
                                                         std::min(lastCol, MaxColIndex + 1) - 1);
        TSheet &sheet = ActiveModel();
        // Copying formats alone must leave the values of the target cells, so only their formats
        // are cleared.
        if (copyMode == rcmFormats) {
            sheet.Cells().ClearFormats(dest);
        } else {
            sheet.ClearRange(dest);
        }
        // No room is inserted in these modes, so the copying has to be done by CopyBlockFrom,
        // which needs a source.
        if (!source)
            source = this, sourceSheet = FActiveSheet;
    } else {
        const TXlsCellRange widened = Widened(ordered, insertMode);
        // The total size is tested before any cell moves, so a refusal leaves the cells in place.
        if (down && CheckedMul(rows, copyCount) > MaxRowIndex + 1)
            RaiseXlsAdapterError(43, {MaxRowIndex + 1});
        if (!down && CheckedMul(cols, copyCount) > MaxColIndex + 1)
            RaiseXlsAdapterError(44, {MaxColIndex + 1});
        const TXlsCellRange model = widened.ToZeroBased();
        // Whole rows or columns start at the sheet's edge, so the given column or row does not
        // count on the widened axis.
        const int modelRow = insertMode == imInsertColumnsRight ? 0 : destRow - 1;
        const int modelCol = insertMode == imInsertRowsDown ? 0 : destCol - 1;
        TSheetInfo info = RangeEditInfo(FActiveSheet);
        if (!source)
            info.CopiedObjects = copiedObjects;
        // With a separate source, rcmNone asks for room without contents. One of the two counts is
        // zero, which selects the direction.
        FWorkbook->Sheets().InsertAndCopyRange(model, modelRow, info, insertMode, source ? rcmNone : copyMode,
                                               down ? 0 : copyCount, down ? copyCount : 0, modelCol);
        // The workbook-wide data follows the same insertion. It is given the block placed at its
        // destination, not where it was copied from.
        FWorkbook->Globals().InsertAndCopyRange(model.OffsetForInsertMode(modelRow, modelCol, insertMode),
                                                down ? copyCount : 0, down ? 0 : copyCount, FActiveSheet - 1);
    }
    // RelocateRange passes rcmNone because it wants only the room and moves the cells itself.
    if (!source || copyMode == rcmNone)
        return;
    // Copies lie end to end: three rows inserted downward at row 10 go to rows 10, 13 and 16.
    for (int k = 0; k < copyCount; ++k)
        CopyBlockFrom(ordered, down ? destRow + k * rows : destRow, down ? destCol : destCol + k * cols, insertMode,
                      copyMode, *source, sourceSheet, false);
}

// The cache maps source format indices to those of this workbook, with -2 for one not translated
// yet. Negative source indices pass through, since they name no format.
int TXlsFile::TranslateFormatIndex(std::vector<int> &cache, int sourceIndex, TXlsFile &source) {
    if (sourceIndex < 0)
        return sourceIndex;
    if (sourceIndex < static_cast<int>(cache.size()) && cache[sourceIndex] != -2)
        return cache[sourceIndex];
    const TZvFormat format = source.FormatAt(sourceIndex);
    // A format based on a style this workbook lacks would fall back to "Normal" and lose what the
    // style gives it.
    if (!format.ParentStyle.empty() && FWorkbook->Globals().Styles.StyleXFOf(format.ParentStyle) < 0) {
        const TZvFormat style = source.StyleFormatByName(format.ParentStyle, 0);
        if (!style.IsNull())
            StoreNamedStyle(format.ParentStyle, style);
    }
    // Equal formats are shared by the format list, so repeated copies add nothing.
    const int index = AddFormat(format);
    // An index past the end of the cache makes it grow, and the new slots start as not translated.
    if (sourceIndex >= static_cast<int>(cache.size()))
        cache.resize(sourceIndex + 1, -2);
    cache[sourceIndex] = index;
    return index;
}

void TXlsFile::CopyBlockFrom(const TXlsCellRange &range, int destRow, int destCol, int insertMode, int copyMode,
                             TXlsFile &source, int sourceSheet, bool cloned) {
    TSheet &from = source.SheetModel(sourceSheet);
    TSheet &to = ActiveModel();
    // Format indices have a meaning only inside one workbook. Between sheets of the same workbook
    // they are used unchanged.
    const bool otherBook = source.FWorkbook.get() != FWorkbook.get();
    // The defaults for widths and heights belong to the sheet as a whole, so they are taken over
    // only when all of it is copied to the first cell.
    const bool wholeSheet = destRow == 1 && destCol == 1 && SpansAllRows(range) && SpansAllCols(range);
    if (wholeSheet) {
        to.Columns.DefaultColWidth = from.Columns.DefaultColWidth;
        to.Columns.StandardWidth = from.Columns.StandardWidth;
        to.SetDefaultRowHeightValue(from.DefaultRowHeightValue());
        to.SetDefaultRowHeightFlags(from.DefaultRowHeightFlags());
    }
    std::vector<int> formats(static_cast<std::size_t>(source.FormatCount()) + 5, -2);
    auto translate = [&](int xf) { return otherBook ? TranslateFormatIndex(formats, xf, source) : xf; };
    // Offsets are differences of 1-based positions. From row 3 to row 10 the offset is 7, and r =
    // 3 gives the 0-based target 9, which is row 10.
    const int rowOffset = destRow - range.Top, colOffset = destCol - range.Left;

    // Column widths and formats apply to a column's full height, so a block covering only part of
    // it does not carry them along.
    if (insertMode == imInsertColumnsRight || SpansAllRows(range)) {
        // The second value is the number of columns from destCol to the sheet's edge; for the last
        // column it is 1.
        const int count = std::min(Cols(range), MaxColIndex + 2 - destCol);
        std::function<int(int)> mapFormat;
        if (otherBook)
            mapFormat = translate;
        to.Columns.CopyColsFrom(from.Columns, count, destCol - 1, range.Left - 1, mapFormat);
    }

    TSheetInfo info(sourceSheet - 1, sourceSheet - 1, FActiveSheet - 1, &source.FWorkbook->Globals(),
                    &FWorkbook->Globals(), &from, &to, SemiAbsoluteMode());
    const bool rowData = insertMode == imInsertRowsDown || SpansAllCols(range);
    // A whole-column block ends at the last row the sheet stores, which spares a walk over the
    // empty rows below.
    const int lastRow = std::min(range.Bottom, from.Cells().RowCount());
    for (int r = range.Top; r <= lastRow; ++r) {
        const int row = r - 1, target = r + rowOffset - 1;
        if (target > MaxRowIndex)
            break;
        // Height, options and format of a row travel only when the block takes the whole row, and
        // only from a row with options set.
        if (rowData && from.GetRowOptions(row) != 0) {
            to.SetRowHeight(target, from.GetRowHeight(row, false));
            to.SetRowOptions(target, from.GetRowOptions(row));
            const int xf = from.GetRowFormat(row);
            if (xf >= 0)
                to.SetRowFormat(target, translate(xf), false);
            const int level = from.Cells().GetKeepRowsTogether(row);
            to.Cells().KeepRowsTogether(target, target, true, level);
        }
        const TBaseRowColRecordList *cells = row < from.Cells().RowCount() ? from.Cells().RowAt(row) : nullptr;
        if (!cells)
            continue;
        // The columns are listed before anything is copied, because a copy within one row adds
        // records to the very list being read.
        std::vector<int> columns;
        for (int i = 0; i < cells->Count(); ++i) {
            const int col = cells->ItemAt(i).Column();
            // The break relies on the records being in column order. Column() is 0-based and the
            // range 1-based, hence the + 1.
            if (col + 1 > range.Right)
                break;
            if (col + 1 >= range.Left && col + 1 + colOffset <= MaxColIndex + 1)
                columns.push_back(col);
        }
        for (int col : columns) {
            to.Cells().CopyCell(from.Cells(), row, col, target, col + colOffset, copyMode, &info);
            if (otherBook) {
                // The index read back is taken as one of the source workbook, where the same
                // number can mean another format, so it is replaced by its translation.
                const int xf = to.Cells().GetCellXF(target, col + colOffset, -1);
                if (xf >= 0)
                    to.Cells().SetCellFormat(target, col + colOffset, translate(xf));
            }
        }
    }
    // With cloned set, comments, drawing objects, hyperlinks and the autofilter are left out;
    // merged cells and rules do not depend on it.
    if (!cloned) {
        CopyCommentsFrom(source, sourceSheet, range, rowOffset, colOffset);
        CopyDrawingObjectsFrom(source, sourceSheet, range, rowOffset, colOffset, copyMode, info);
        if (from.SheetKind() == skWorksheet && to.SheetKind() == skWorksheet)
            THLinkList::CopyObjectsFrom(to.Hyperlinks, &from.Hyperlinks, range.ToZeroBased(), &info, rowOffset,
                                        colOffset);
    }
    // The target must have no filter yet, so a copy within one sheet never gets past this test.
    // The filter is taken only when it lies wholly inside the block.
    if (!cloned && copyMode != rcmFormulasOnly && from.SheetKind() == skWorksheet && to.SheetKind() == skWorksheet &&
        !to.HasAutoFilter() && from.HasAutoFilter()) {
        const TXlsCellRange filter = from.GetAutoFilterRange(sourceSheet - 1).ToOneBased();
        if (filter.HasValue && Contains(range, filter))
            to.SetAutoFilter(FActiveSheet - 1, filter.Top + rowOffset - 1, filter.Left + colOffset - 1,
                             filter.Right + colOffset - 1);
    }
    // A whole sheet takes over the rules in one step and returns, so the merge and rule steps
    // below do not run for it.
    if (wholeSheet && &from != &to) {
        to.ReplaceRulesWith(from, &info);
        return;
    }
    // Gathered first: within one sheet the copies land in the list being read.
    std::vector<TXlsCellRange> merged;
    for (int i = 0; i < from.MergedCellCount(); ++i)
        if (const TXlsCellRange area = from.GetMergedCell(i); Contains(range, area))
            merged.push_back(area);
    // Merged areas that the block covers only in part were passed over above; those that would
    // reach past the edge of the sheet are dropped here.
    for (const TXlsCellRange &area : merged)
        if (area.Bottom + rowOffset <= MaxRowIndex + 1 && area.Right + colOffset <= MaxColIndex + 1)
            to.MergeCells(area.Top + rowOffset - 1, area.Left + colOffset - 1, area.Bottom + rowOffset - 1,
                          area.Right + colOffset - 1);
    // This step copies rules within one sheet; a partial block from another sheet does not bring
    // its rules through it.
    if (&from == &to)
        to.CopyRulesInRange(range.ToZeroBased(), destRow - 1, destCol - 1, IsDownward(insertMode), copyMode, &info);
}

// Turns a count into a last sheet: first 2 with count 3 ends at 4. A count of 0 ends before the
// first sheet, so no sheet is changed.
void TXlsFile::RemoveRangeShifting(int firstSheet, int sheetCount, const TXlsCellRange &range, int shiftMode) {
    RemoveRangeOnSheets(firstSheet, firstSheet + sheetCount - 1, range, shiftMode, true);
}

void TXlsFile::RemoveRangeOnSheets(int firstSheet, int lastSheet, const TXlsCellRange &range, int shiftMode) {
    RemoveRangeOnSheets(firstSheet, lastSheet, range, shiftMode, true);
}

void TXlsFile::RemoveRangeOnSheets(int firstSheet, int lastSheet, const TXlsCellRange &range, int insertMode,
                                   bool clearAll) {
    RequireActiveSheet();
    CheckRowCol(range.Top, range.Right);
    CheckRowCol(range.Bottom, range.Left);
    // Every sheet before any: a bad last sheet must not leave the first ones changed.
    if (firstSheet <= lastSheet) {
        CheckSheetIndex(firstSheet);
        CheckSheetIndex(lastSheet);
    }
    Changed();
    const TXlsCellRange ordered = range.Ordered();
    if (insertMode < imNoneDown || insertMode > imInsertCellsRight)
        return;
    // Widening comes first, so that the whole-row and whole-column modes delete up to the edges
    // whatever columns or rows the caller named.
    const TXlsCellRange model = Widened(ordered, insertMode).ToZeroBased();
    for (int s = firstSheet; s <= lastSheet; ++s) {
        TSheet &sheet = SheetModel(s);
        if (!IsShifting(insertMode)) {
            // clearAll matters only here, in the modes that close no gap. With false,
            // ClearRangeValues is used in place of the full clearing.
            if (clearAll) {
                sheet.ClearRange(model);
            } else {
                sheet.Cells().ClearRangeValues(model);
            }
            continue;
        }
        const bool down = insertMode == imInsertRowsDown || insertMode == imInsertCellsDown;
        // The sheet list closes the gap first, then the workbook-wide data follows. One of the two
        // counts is 1 and the other 0, which gives the direction.
        FWorkbook->Sheets().DeleteRange(model, down ? 1 : 0, RangeEditInfo(s), down ? 0 : 1);
        FWorkbook->Globals().DeleteRange(model, down ? 1 : 0, down ? 0 : 1, s - 1);
    }
}

void TXlsFile::MoveCellRange(const TXlsCellRange &source, int destRow, int destCol, int mode) {
    RelocateRange(source, destRow, destCol, mode, true);
}

// A shifting move has three stages: open room at the target, move the block into it, and delete
// the place it left. The insertion may itself push the block aside or split it, so the later
// stages work with the pieces where they stand after it. The other modes move the block straight
// to the target and delete nothing.
void TXlsFile::RelocateRange(const TXlsCellRange &range, int newRow, int newCol, int insertMode,
                             bool updateReferences) {
    RequireActiveSheet();
    CheckRowCol(range.Top, range.Right);
    CheckRowCol(range.Bottom, range.Left);
    CheckRowCol(newRow, newCol);
    TXlsCellRange ordered = range.Ordered();
    if (newRow == ordered.Top && newCol == ordered.Left)
        return;
    // The sums are made in 64 bits, so they cannot overflow before they are compared with the
    // sheet's limits.
    if (static_cast<long long>(newRow) + Rows(ordered) - 1 > MaxRowIndex + 1 ||
        static_cast<long long>(newCol) + Cols(ordered) - 1 > MaxColIndex + 1)
        RaiseXlsAdapterError(72);
    Changed();
    ordered = Widened(ordered, insertMode);
    std::vector<TXlsCellRange> pieces{ordered};
    const bool down = IsDownward(insertMode);
    if (IsShifting(insertMode)) {
        // A target inside the block, or one that would tear it, is refused before any cell has
        // moved.
        if ((ordered.HasRow(newRow) && ordered.HasCol(newCol)) ||
            (down ? RoomTearsBlockForRightShift(ordered.Transpose(), newCol, newRow)
                  : RoomTearsBlockForRightShift(ordered, newRow, newCol)))
            RaiseXlsAdapterError(69);
        // The pieces are worked out from the block's place before the insertion, but describe
        // where its cells are once the insertion on the next line is done.
        pieces = down ? SplitForDownShift(ordered, newRow, newCol) : SplitForRightShift(ordered, newRow, newCol);
        InsertRangeCopies(ordered, newRow, newCol, 1, insertMode, rcmNone, nullptr, 0);
    }
    const TXlsCellRange &first = pieces.front();
    // The second piece goes directly after the first, which restores the block. For rows 3 to 5
    // moved to row 2, column 1 by a right shift, rows 3 to 4 go to row 2 and row 5 goes to row 2 +
    // 2 = 4.
    std::vector<std::pair<TXlsCellRange, TCellAddress>> moves{{first, TCellAddress(newRow, newCol)}};
    if (pieces.size() > 1)
        moves.push_back({pieces[1], down ? TCellAddress(newRow, newCol + Cols(first))
                                         : TCellAddress(newRow + Rows(first), newCol)});
    const TSheetInfo info = RangeEditInfo(FActiveSheet);
    for (const auto &[piece, to] : moves) {
        if (to.Row + Rows(piece) - 1 > MaxRowIndex + 1 || to.Col + Cols(piece) - 1 > MaxColIndex + 1 ||
            piece.Top < 1 || piece.Left < 1)
            RaiseXlsAdapterError(45);
        if (to.Row == piece.Top && to.Col == piece.Left)
            continue;
        FWorkbook->Sheets().MoveRange(piece.ToZeroBased(), to.Row - 1, updateReferences, info, to.Col - 1);
        // The sheet list is told whether references follow the move; the workbook-wide data is
        // moved only when they do.
        if (updateReferences)
            FWorkbook->Globals().MoveRange(piece.ToZeroBased(), to.Row - 1, to.Col - 1, FActiveSheet - 1);
    }
    // The old places are removed only after the moves, or their cells would be lost. Two pieces
    // share no rows in a right shift and no columns in a downward one, so closing one gap does not
    // displace the other.
    if (IsShifting(insertMode))
        for (const TXlsCellRange &piece : pieces)
            RemoveRangeOnSheets(FActiveSheet, FActiveSheet, piece, insertMode, true);
    // Objects are placed again last, when the cells they are tied to have reached their final
    // positions.
    ActiveModel().ReapplyObjectPlacements();
}

} // namespace sheet
