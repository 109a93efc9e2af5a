// The in-memory workbook's own walk over stored cells against the workbook interface's walk over
// single-cell reads: same cells, same order, same values, same stops.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {
namespace {

// Fills two workbooks with the same cells, walks the same blocks of both through VisitStoredCells
// and compares what was visited and whether the walk completed. Fill stores the cells, and Walk
// turns the visited views into tuples that can be compared after the walk has ended. The visitor's
// return value steers the walk: false ends it early. The comparison holds only while both books
// get the same Fill calls. A second test covers a stop that comes from the calculation state and
// not from the visitor.
void Fill(TMemoryWorkbook &book) {
    book.SetNumber(1, 1, 1, 1.5);
    book.SetText(1, 2, 1, u"abc");
    book.SetCell(1, 3, 1, TCellValue::FromBoolean(true));
    book.SetCell(1, 4, 1, TCellValue::FromError(ErrNA));
    book.SetCell(1, 5, 1, TCellValue::FromDateTime(45000.25));
    // A cell stored as empty and, further down, a text of no characters are kept in the data so
    // that both walks must treat these two borderline cells alike.
    book.SetCell(1, 6, 1, TCellValue::Empty());
    book.SetFormula(1, 7, 1, u"=A1*2");
    book.SetFormula(1, 8, 1, u"=\"x\"&A2");
    book.SetNumber(1, 9, 1, -4);
    book.SetNumber(1, 1, 3, 10);
    book.SetFormula(1, 2, 3, u"=1/0");
    book.SetNumber(1, 4, 2, 7);
    book.SetText(1, 9, 3, u"");
    book.SetNumber(1, 12, 2, 3);
    // Row 4 holds an error and a number, row 8 a formula, so skipping hidden rows really changes
    // the result of the blocks that cover them.
    book.SetRowHidden(1, 4, true);
    book.SetRowHidden(1, 8, true);
}

using TSeen = std::vector<std::tuple<int, int, int, double, std::u16string>>;

TSeen Walk(TMemoryWorkbook &book, int row1, int row2, int col1, int col2, bool skipHidden, std::size_t stopAfter,
           bool &complete) {
    TSeen seen;
    TCalcState state;
    complete = VisitStoredCells(book, 1, row1, row2, col1, col2, 0, &state, skipHidden, true, [&](const TCellView &c) {
        // A string cell gets the number 0 and any other kind an empty text, so two tuples differ
        // only in the field that counts for their kind. Text is dereferenced for strings alone.
        seen.emplace_back(c.Row, c.Col, c.Kind, c.Kind == cvString ? 0 : c.Number,
                          c.Kind == cvString ? *c.Text : std::u16string());
        // The cell is recorded before the test, so stopAfter 2 gives two tuples and ends the walk
        // at the second.
        return seen.size() < stopAfter;
    });
    return seen;
}

TEST(CellWalkTest, OwnWalkMatchesPerCellReads) {
    TMemoryWorkbook own;
    TPerCellWorkbook perCell;
    Fill(own);
    Fill(perCell);
    struct TBlock {
        int Row1, Row2, Col1, Col2;
    };
    // The blocks {3, 3, 2, 3} and {13, 100, 1, 3} hold no stored cell: row 3 has only column 1
    // filled, and the last filled row is 12.
    const std::vector<TBlock> blocks = {{1, 1048576, 1, 1}, {1, 1048576, 1, 3}, {2, 8, 1, 2},
                                        {3, 3, 2, 3},       {1, 20, 2, 16384},  {13, 100, 1, 3}};
    for (const TBlock &b : blocks)
        for (bool skipHidden : {false, true})
            for (std::size_t stopAfter : {std::size_t(1000), std::size_t(2)}) {
                bool ownComplete = false, perCellComplete = false;
                TSeen a = Walk(own, b.Row1, b.Row2, b.Col1, b.Col2, skipHidden, stopAfter, ownComplete);
                TSeen e = Walk(perCell, b.Row1, b.Row2, b.Col1, b.Col2, skipHidden, stopAfter, perCellComplete);
                SCOPED_TRACE(testing::Message()
                             << "rows " << b.Row1 << ".." << b.Row2 << " cols " << b.Col1 << ".." << b.Col2
                             << (skipHidden ? " skipping hidden" : "") << " stop after " << stopAfter);
                EXPECT_EQ(a, e);
                EXPECT_EQ(ownComplete, perCellComplete);
            }
    // Rows top to bottom, right to left within a row; formula cells show their results.
    bool complete = false;
    TSeen seen = Walk(own, 1, 2, 1, 3, false, 1000, complete);
    // The indexes below reach 3, so a wrong size has to end the test here.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(std::get<1>(seen[0]), 3);
    EXPECT_EQ(std::get<1>(seen[1]), 1);
    EXPECT_EQ(std::get<2>(seen[2]), cvError);
    EXPECT_EQ(std::get<3>(seen[2]), ErrDiv0);
    EXPECT_EQ(std::get<4>(seen[3]), u"abc");
}

TEST(CellWalkTest, StopRequestEndsTheWalk) {
    TMemoryWorkbook book;
    for (int r = 1; r <= 1000; ++r)
        book.SetNumber(1, r, 1, r);
    TCalcState state;
    // The flag is set before the walk starts, so not even the first of the 1000 cells may reach
    // the visitor.
    state.Aborted = true;
    int visits = 0;
    EXPECT_FALSE(VisitStoredCells(book, 1, 1, 1000, 1, 1, 0, &state, false, true, [&](const TCellView &) {
        ++visits;
        return true;
    }));
    EXPECT_EQ(visits, 0);
    // Without checkStop the walk reads on.
    EXPECT_TRUE(VisitStoredCells(book, 1, 1, 1000, 1, 1, 0, &state, false, false, [&](const TCellView &) {
        ++visits;
        return true;
    }));
    EXPECT_EQ(visits, 1000);
}

} // namespace
} // namespace sheet
