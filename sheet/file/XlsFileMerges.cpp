// Merged cells of the active sheet: 1-based and checked here, corners put in order by the sheet,
// kept 0-based in its merged-cell list. Merging marks no recalculation.
#include "sheet/file/XlsFile.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

// The answer for "no merged range", which callers recognise with IsNull.
TXlsCellRange NullRange() {
    TXlsCellRange none;
    none.Clear();
    return none;
}

} // namespace

int TXlsFile::MergedCellCount() {
    RequireActiveSheet();
    return ActiveModel().MergedCellCount();
}

// A cell outside any merged area gives its own one-cell range, so the result can be used without a
// test.
TXlsCellRange TXlsFile::CellMergedBoundsOnSheet(int sheet, int row, int col) {
    const TSheet &model = SheetModel(sheet);
    CheckRowCol(row, col);
    return model.GetMergedBounds(row - 1, col - 1).ToOneBased();
}

TXlsCellRange TXlsFile::CellMergedBounds(int row, int col) {
    RequireActiveSheet();
    return CellMergedBoundsOnSheet(FActiveSheet, row, col);
}

TXlsCellRange TXlsFile::MergedRangeOfCell(int row, int col) {
    const TXlsCellRange bounds = CellMergedBounds(row, col);
    // A one-cell result means the cell is not merged. It becomes the null range here, which is how
    // this method differs from CellMergedBounds.
    return bounds.IsOneCell() ? NullRange() : bounds;
}

void TXlsFile::MergeCells(int firstRow, int firstCol, int lastRow, int lastCol) {
    RequireActiveSheet();
    CheckRowCol(firstRow, firstCol);
    CheckRowCol(lastRow, lastCol);
    ActiveModel().MergeCells(firstRow - 1, firstCol - 1, lastRow - 1, lastCol - 1);
}

void TXlsFile::UnmergeCells(int firstRow, int firstCol, int lastRow, int lastCol) {
    RequireActiveSheet();
    CheckRowCol(firstRow, firstCol);
    CheckRowCol(lastRow, lastCol);
    ActiveModel().UnmergeCells(firstRow - 1, firstCol - 1, lastRow - 1, lastCol - 1);
}

// Takes the range as an area to search, where UnmergeCells takes the bounds of a merge.
// whollyInside decides whether areas that only partly lie in it are affected.
void TXlsFile::UnmergeAllInRange(int firstRow, int firstCol, int lastRow, int lastCol, bool whollyInside) {
    RequireActiveSheet();
    CheckRowCol(firstRow, firstCol);
    CheckRowCol(lastRow, lastCol);
    ActiveModel().UnmergeInRange(firstRow - 1, firstCol - 1, lastRow - 1, lastCol - 1, whollyInside);
}

TXlsCellRange TXlsFile::MergedRangeAt(int index) {
    RequireActiveSheet();
    const TSheet &model = ActiveModel();
    EnsureInRange(index, 1, model.MergedCellCount(), zpCellMergedIndex);
    return model.GetMergedCell(index - 1);
}

// No sheet means nothing to walk, so no error: callers loop until the null range.
TXlsCellRange TXlsFile::NextMergedRange(int &position) {
    // A negative position also counts as the end of the walk.
    if (FActiveSheet < 1 || position < 0)
        return NullRange();
    return ActiveModel().NextMergedCell(position);
}

std::vector<TXlsCellRange> TXlsFile::MergedRangesInRange(const TXlsCellRange &range) {
    RequireActiveSheet();
    CheckRowCol(range.Top, range.Left);
    CheckRowCol(range.Bottom, range.Right);
    // The corners may come in any order, and the overlap test below needs them sorted.
    const int top = std::min(range.Top, range.Bottom), bottom = std::max(range.Top, range.Bottom);
    const int left = std::min(range.Left, range.Right), right = std::max(range.Left, range.Right);
    const TSheet &model = ActiveModel();
    std::vector<TXlsCellRange> found;
    int position = 0;
    // NextMergedCell moves position on by itself, and the null range ends the loop. Two areas
    // overlap when each starts no later than the other ends: for rows 2 to 4, a merge over rows 4
    // to 6 is taken, as 4 <= 4 and 6 >= 2, and one over rows 5 to 6 is not. The columns must
    // overlap as well.
    for (TXlsCellRange m = model.NextMergedCell(position); !m.IsNull(); m = model.NextMergedCell(position))
        if (m.Top <= bottom && m.Bottom >= top && m.Left <= right && m.Right >= left)
            found.push_back(m);
    return found;
}

} // namespace sheet
