// Rectangles following inserted, deleted and moved cells.
#include <gtest/gtest.h>

#include "sheet/model/core/Limits.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/workbook/tables/TableRanges.h"

namespace sheet {
namespace {

// Checks the two functions that adjust a cell rectangle in place: one shifts, stretches or shrinks
// it for inserted and deleted cells, the other carries it along when a block is moved. Rectangles
// are zero-based with both ends included. Ordinary shifts run from a table of cases, while the
// sheet's limits are tested apart because they raise errors.
TXlsCellRange R(int top, int left, int bottom, int right) { return TXlsCellRange::Create(top, left, bottom, right); }

// The counts multiply the size of Inserted, and a negative count deletes. Rows 6 to 7 with a count
// of 1 insert two rows, so a range of rows 4 to 9 then ends at 11; rows 0 to 1 with -1 move it up
// to 2 to 7.
struct TShiftCase {
    const char *What;
    TXlsCellRange Range, Inserted;
    int RowCount, MinRows, ColCount;
    TXlsCellRange Expected;
};

TEST(TableRanges, ShiftForInsertedAndDeletedCells) {
    // A shift applies only if the inserted cells span the range's full width, or its full height
    // for columns: columns 0 to 2 miss column 3 of a range from 1 to 3, so nothing moves. Deleting
    // rows 7 to 11 from a range of 4 to 9 removes just 7 to 9 and leaves 4 to 6.
    const TShiftCase cases[] = {
        {"two rows above move it down", R(4, 1, 9, 3), R(2, 0, 2, 255), 2, 0, 0, R(6, 1, 11, 3)},
        {"rows inside make it taller", R(4, 1, 9, 3), R(6, 0, 7, 255), 1, 0, 0, R(4, 1, 11, 3)},
        {"rows below leave it", R(4, 1, 9, 3), R(10, 0, 10, 255), 3, 0, 0, R(4, 1, 9, 3)},
        {"rows through some of its columns leave it", R(4, 1, 9, 3), R(2, 2, 2, 5), 2, 0, 0, R(4, 1, 9, 3)},
        {"rows through exactly its columns move it", R(4, 1, 9, 3), R(2, 1, 2, 3), 2, 0, 0, R(6, 1, 11, 3)},
        {"rows one column short on the right leave it", R(4, 1, 9, 3), R(2, 0, 2, 2), 2, 0, 0, R(4, 1, 9, 3)},
        {"a row at its first row moves it down", R(4, 1, 9, 3), R(4, 0, 4, 255), 1, 0, 0, R(5, 1, 10, 3)},
        {"a row at its last row makes it taller", R(4, 1, 9, 3), R(9, 0, 9, 255), 1, 0, 0, R(4, 1, 10, 3)},
        {"deleting rows above moves it up", R(4, 1, 9, 3), R(0, 0, 1, 255), -1, 0, 0, R(2, 1, 7, 3)},
        {"deleting its last rows makes it shorter", R(4, 1, 9, 3), R(8, 0, 9, 255), -1, 0, 0, R(4, 1, 7, 3)},
        {"deleting rows past its end keeps the rows before", R(4, 1, 9, 3), R(7, 0, 11, 255), -1, 0, 0, R(4, 1, 6, 3)},
        {"deleting all of it leaves no row above the first", R(4, 1, 9, 3), R(3, 0, 12, 255), -1, 0, 0, R(3, 1, 3, 3)},
        {"minimum rows keep one row", R(4, 1, 4, 1), R(4, 0, 4, 255), -1, 1, 0, R(4, 1, 5, 1)},
        {"columns inserted left move it right", R(4, 2, 9, 4), R(0, 1, 1048575, 1), 0, 0, 2, R(4, 4, 9, 6)},
        {"columns inside make it wider", R(4, 2, 9, 4), R(0, 3, 1048575, 3), 0, 0, 1, R(4, 2, 9, 5)},
        {"columns deleted inside make it narrower", R(4, 2, 9, 4), R(0, 3, 1048575, 3), 0, 0, -1, R(4, 2, 9, 3)},
        {"columns through some rows leave it", R(4, 2, 9, 4), R(5, 0, 6, 0), 0, 0, 3, R(4, 2, 9, 4)},
        {"columns through exactly its rows move it", R(4, 2, 9, 4), R(4, 0, 9, 0), 0, 0, 3, R(4, 5, 9, 7)},
        {"columns one row short at the top leave it", R(4, 2, 9, 4), R(5, 0, 9, 0), 0, 0, 3, R(4, 2, 9, 4)},
    };
    for (const TShiftCase &c : cases) {
        // The function changes its argument, so it works on a copy of the constant case.
        TXlsCellRange range = c.Range;
        ShiftRangeForInsert(range, c.Inserted, c.RowCount, c.MinRows, c.ColCount);
        EXPECT_EQ(range, c.Expected) << c.What;
    }
}

TEST(TableRanges, RowsAndColumnsPastTheSheetEndRaise) {
    const int last = ActiveMaxRowIndex();
    TXlsCellRange range = R(last - 1, 0, last, 0);
    try {
        // Two rows go in above a range that already touches the last row, so its end would pass
        // the sheet.
        ShiftRangeForInsert(range, R(0, 0, 1, ActiveMaxColIndex()), 1, 0, 0);
        FAIL() << "no error";
    } catch (const EZoduVerXlsAdapterException &e) {
        // Rows past the end give code 49, columns past the end give 50.
        EXPECT_EQ(e.ErrorCode(), 49);
    }
    const int lastCol = ActiveMaxColIndex();
    range = R(0, lastCol, 0, lastCol);
    try {
        ShiftRangeForInsert(range, R(0, 0, ActiveMaxRowIndex(), 0), 0, 0, 1);
        FAIL() << "no error";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 50);
    }
    // A range reaching the last row keeps it there when rows are deleted.
    range = R(10, 0, last, 0);
    // Only the top moves, from 10 to 8. A range ending earlier would have its bottom move up by
    // two as well.
    ShiftRangeForInsert(range, R(0, 0, 1, ActiveMaxColIndex()), -1, 0, 0);
    EXPECT_EQ(range, R(8, 0, last, 0));
}

TEST(TableRanges, MoveOnlyWhatLiesInside) {
    TXlsCellRange inside = R(2, 2, 3, 3), outside = R(2, 2, 8, 3);
    // The last two arguments are the block's new top left corner, not an offset: (1, 1) goes to
    // (11, 21), so all inside moves by 10 rows and 20 columns.
    MoveRangeWith(inside, R(1, 1, 5, 5), 11, 21);
    // Row 8 lies below the block's last row 5, and a range that only overlaps the block stays
    // where it is.
    MoveRangeWith(outside, R(1, 1, 5, 5), 11, 21);
    EXPECT_EQ(inside, R(12, 22, 13, 23));
    EXPECT_EQ(outside, R(2, 2, 8, 3));
    TXlsCellRange edge = R(0, 0, 0, 0);
    // The target column is one past the last, which raises even for a single cell.
    EXPECT_THROW(MoveRangeWith(edge, R(0, 0, 0, 0), 0, ActiveMaxColIndex() + 1), EZoduVerXlsAdapterException);
}

} // namespace
} // namespace sheet
