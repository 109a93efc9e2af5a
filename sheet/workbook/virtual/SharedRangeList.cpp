/*
 * Answers shared formula lookups by a linear search from the newest range back.
 */
#include "sheet/workbook/virtual/SharedRangeList.h"

namespace sheet {

void T2dCellList::AddRange(const TXlsCellRange &range, TFormulaRecord *formula) {
    // A one-cell range has nothing but its first cell, so FormulaAt could not answer from it;
    // inverted ranges are dropped too.
    if (range.Top > range.Bottom || range.Left > range.Right || range.IsOneCell())
        return;
    FRanges.push_back({range, formula});
}

TFormulaRecord *T2dCellList::FormulaAt(int row, int col) const {
    for (auto it = FRanges.rbegin(); it != FRanges.rend(); ++it) {
        const TXlsCellRange &r = it->Range;
        if (r.HasRow(row) && r.HasCol(col) && (row != r.Top || col != r.Left))
            return it->Formula;
    }
    return nullptr;
}

} // namespace sheet
