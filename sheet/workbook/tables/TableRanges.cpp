/*
 * Adjusts a rectangle in place when cells are inserted, deleted or moved. ShiftRangeForInsert
 * treats rows and columns as separate axes and leaves the arithmetic to ShiftAxis, while
 * MoveRangeWith moves the whole rectangle or nothing.
 */
#include "sheet/workbook/tables/TableRanges.h"

#include <algorithm>

#include "sheet/model/core/Limits.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int TooManyRows = 49, TooManyCols = 50;

// One axis: first and last coordinate after inserting delta lines at start (negative deletes
// -delta lines from start on).
void ShiftAxis(int &first, int &last, int start, int delta, int minSize, int maxIndex, int error) {
    // Deleting 3 lines from 4 on turns 5..10 into 4..7: the first line would be 2 but is held at
    // the start, and the last is 10 - 3.
    const int oldLast = last;
    if (first >= start) {
        std::int64_t moved = static_cast<std::int64_t>(first) + delta;
        // Only a first line pushed off the sheet is an error; a last line is cut to the sheet's
        // end below.
        if (moved > maxIndex)
            RaiseXlsAdapterError(error, {moved + 1, maxIndex + 1});
        moved = std::max<std::int64_t>(moved, start);
        first = static_cast<int>(std::max<std::int64_t>(moved, 0));
    }
    // A range that reaches the sheet's last line keeps reaching it when lines are deleted.
    if (oldLast >= start && !(oldLast == maxIndex && delta < 0)) {
        std::int64_t moved = static_cast<std::int64_t>(oldLast) + delta;
        // Deleted lines that end the range leave it ending just before them.
        if (delta < 0 && moved < start - 1)
            moved = start - 1;
        last = static_cast<int>(std::min<std::int64_t>(moved, maxIndex));
    }
    // Keeps at least minSize + 1 lines where the sheet has room: with minSize 1, deleting both
    // lines of 5..6 leaves 5..6, not 5..4.
    last = std::max(last, std::min(first + minSize, maxIndex));
}

} // namespace

void ShiftRangeForInsert(TXlsCellRange &range, const TXlsCellRange &inserted, int rowCount, int minRows,
                         int colCount) {
    // Saved because the row shift may change them before the column test, which needs the old
    // rows.
    const int top = range.Top, bottom = range.Bottom;
    if (rowCount != 0 && inserted.Left <= range.Left && inserted.Right >= range.Right)
        ShiftAxis(range.Top, range.Bottom, inserted.Top, rowCount * (inserted.Bottom - inserted.Top + 1), minRows,
                  ActiveMaxRowIndex(), TooManyRows);
    if (colCount != 0 && inserted.Top <= top && inserted.Bottom >= bottom)
        ShiftAxis(range.Left, range.Right, inserted.Left, colCount * (inserted.Right - inserted.Left + 1), 0,
                  ActiveMaxColIndex(), TooManyCols);
}

void MoveRangeWith(TXlsCellRange &range, const TXlsCellRange &moved, int newRow, int newCol) {
    // A range only partly inside the moved block stays where it is.
    if (range.Top < moved.Top || range.Bottom > moved.Bottom || range.Left < moved.Left || range.Right > moved.Right)
        return;
    const int rows = newRow - moved.Top, cols = newCol - moved.Left;
    range.Top += rows;
    range.Bottom += rows;
    range.Left += cols;
    range.Right += cols;
    // The range has already been changed when this raises. Negative coordinates raise nothing, so
    // callers test for them.
    if (range.Bottom > ActiveMaxRowIndex())
        RaiseXlsAdapterError(TooManyRows, {range.Bottom + 1, ActiveMaxRowIndex() + 1});
    if (range.Right > ActiveMaxColIndex())
        RaiseXlsAdapterError(TooManyCols, {range.Right + 1, ActiveMaxColIndex() + 1});
}

} // namespace sheet
