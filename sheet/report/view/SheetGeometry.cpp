/*
 * Adds up column widths and row heights into running edge positions, one more edge than there are
 * columns or rows, so that one cell's right edge is the next cell's left and lookups need no
 * summing.
 */
#include "sheet/report/view/SheetGeometry.h"

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/shapes/SheetMetrics.h"

namespace sheet {

double TSheetGeometry::ColWidthPoints(TExcelFile &file, int col) {
    if (file.ColHidden(col))
        return 0;
    return ColWidthPx(file, col) * 0.75; // the sheet's pixels are those of a 96 dpi screen
}

double TSheetGeometry::RowHeightPoints(TExcelFile &file, int row) {
    if (file.RowHidden(row))
        return 0;
    // A twip is a twentieth of a point, so a height of 300 gives 15 points.
    return file.RowHeight(row) / 20.0;
}

TSheetGeometry::TSheetGeometry(TExcelFile &file, const TXlsCellRange &range) : FRange(range) {
    FColEdges.reserve(static_cast<size_t>(range.ColCount() + 1));
    FRowEdges.reserve(static_cast<size_t>(range.RowCount() + 1));
    double x = 0;
    FColEdges.push_back(x);
    for (int col = range.Left; col <= range.Right; ++col)
        FColEdges.push_back(x += ColWidthPoints(file, col));
    double y = 0;
    FRowEdges.push_back(y);
    for (int row = range.Top; row <= range.Bottom; ++row)
        FRowEdges.push_back(y += RowHeightPoints(file, row));
}

} // namespace sheet
