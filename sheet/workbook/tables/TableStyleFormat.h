// How a table's style shows on one of its cells: the style's elements (whole table, stripes,
// first and last column, header and totals rows, corner cells) lay their differential formats over
// the cell's own format, each only where the cell's own format leaves room.
#pragma once

#include "sheet/model/formats/records/ZvFormat.h"

namespace sheet {

class TDXFRecordList;
class TXlsxTable;
class TXlsxTableStyleRecordList;

// What the workbook gives the table style formatting.
class ITableStyleWorkbook {
public:
    virtual ~ITableStyleWorkbook() = default;
    // The workbook's own table styles and the DXF list their elements refer to.
    virtual const TXlsxTableStyleRecordList &TableStyles() const = 0;
    virtual const TDXFRecordList &DifferentialFormats() const = 0;
    // The colour of the workbook's default font (the font of the first cell format).
    virtual TExcelColor DefaultFontColor() const = 0;
};

// The style is the workbook's of the table's style name, else the built-in one. result comes back
// null when the style changes nothing on the cell (or there is no style), else the cell's own
// format with the style laid over it. Rows and columns are 0-based.
void ApplyTableStyleToCell(const TXlsxTable &table, const ITableStyleWorkbook &workbook, int row, TZvFormat &result,
                           const TZvFormat &cellFormat, int col);

} // namespace sheet
