// The cells a formula can read, found from its tokens without evaluating it, for a recalculation
// that calculates the cells no other pending cell feeds in parallel.
#pragma once

#include <vector>

namespace sheet {

class TExcelFile;
class TParsedTokenList;

// A block of cells on sheets Sheet1..Sheet2, rows and columns 1-based and inclusive.
struct TPrecedentBlock {
    int Sheet1, Sheet2, Row1, Row2, Col1, Col2;
};

// Appends the blocks the formula of the cell (sheet 1-based, row and col 0-based) refers to. False
// when its tokens alone do not bound what it reads or it touches state beyond its own cell:
// names, tables, external books, indirect and volatile functions, user functions, what-if tables,
// parts of array formulas, ranges built by the range operator and functions that record
// unsupported formulas. Such a formula is calculated in the order of a plain recalculation.
bool FindPrecedents(TExcelFile *file, const TParsedTokenList &tokens, int sheet, int row, int col,
                    std::vector<TPrecedentBlock> &blocks);

} // namespace sheet
