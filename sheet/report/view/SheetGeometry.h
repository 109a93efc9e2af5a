// Where the rows and columns of a block of the active sheet lie, in points from the block's
// top-left corner, as the workbook's row heights and column widths give them (hidden ones are 0).
#pragma once

#include <vector>

#include "sheet/model/values/CellAddress.h"

namespace sheet {

class TExcelFile;

class TSheetGeometry {
public:
    TSheetGeometry(TExcelFile &file, const TXlsCellRange &range);

    const TXlsCellRange &Range() const { return FRange; }
    double ColLeft(int col) const { return FColEdges[static_cast<size_t>(col - FRange.Left)]; }
    double ColRight(int col) const { return FColEdges[static_cast<size_t>(col - FRange.Left + 1)]; }
    double RowTop(int row) const { return FRowEdges[static_cast<size_t>(row - FRange.Top)]; }
    double RowBottom(int row) const { return FRowEdges[static_cast<size_t>(row - FRange.Top + 1)]; }
    double Width() const { return FColEdges.back(); }
    double Height() const { return FRowEdges.back(); }

    // Points of a column width (1/256 of a character) and a row height (twips) of this workbook.
    static double ColWidthPoints(TExcelFile &file, int col);
    static double RowHeightPoints(TExcelFile &file, int row);

private:
    TXlsCellRange FRange;
    std::vector<double> FColEdges, FRowEdges;
};

} // namespace sheet
