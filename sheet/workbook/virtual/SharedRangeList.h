// The shared formulas of a package sheet read in virtual mode: every cell of a shared range but
// its first takes the range's formula. Kept as ranges, not as one entry a cell, since a file may
// give a range the size of the whole sheet.
#pragma once

#include <vector>

#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/values/CellAddress.h"

namespace sheet {

class TFormulaRecord;

class T2dCellList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"T2dCellList"; }
    // formula (not owned) for the cells of the 0-based range but its first; a later range replaces
    // an earlier one where they overlap.
    void AddRange(const TXlsCellRange &range, TFormulaRecord *formula);
    // The formula of the 0-based cell, none when no range covers it.
    TFormulaRecord *FormulaAt(int row, int col) const;
    void Clear() { FRanges.clear(); }

private:
    struct TEntry {
        TXlsCellRange Range;
        TFormulaRecord *Formula;
    };
    std::vector<TEntry> FRanges;
};

} // namespace sheet
