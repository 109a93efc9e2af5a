// Fixed-width text into the active sheet and out of it, through the workbook API only. Rows and
// columns are 1-based; widths count characters.
#pragma once

#include <string>
#include <vector>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/xls/text/TextImportTarget.h"
#include "sheet/xls/text/TextStreams.h"

namespace sheet {

// One row per line, each cut into fields of the widths given (text past the last width is
// ignored); a skipped field takes no column. Fields are not trimmed.
void ImportFixedWidthText(TTextReader &reader, TExcelFile &workbook, const std::vector<int> &columnWidths,
                          const std::vector<std::u16string> *dateFormats, const std::vector<int> &columnKinds,
                          int firstCol, int firstRow);

// Each row of the range (an empty one: the used range) as one line of displayed texts padded or
// cut to the column widths: the widths given (the row ends with them), else firstColumnChars
// scaled by each column's width against the first's, else each text's own length. With formats
// the cells align as they show and left-aligned text overflows into empty cells on its right.
void ExportFixedWidthText(TTextWriter &writer, TExcelFile &workbook, const TXlsCellRange &range, bool useFormats,
                          bool includeHidden, int firstColumnChars, const std::vector<int> &columnWidths);

} // namespace sheet
