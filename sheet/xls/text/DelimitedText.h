// Delimited text (CSV, tab-separated) into the active sheet and out of it, through the workbook
// API only. Rows and columns are 1-based.
#pragma once

#include <string>
#include <vector>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/xls/text/TextImportTarget.h"
#include "sheet/xls/text/TextStreams.h"

namespace sheet {

// Fields between quote characters keep delimiters and line breaks, a doubled quote stands for one;
// an empty field leaves its cell as it was. dateFormats go to the conversion of general columns.
void ImportDelimitedText(TTextReader &reader, TExcelFile &workbook, char16_t delimiter,
                         const std::vector<std::u16string> *dateFormats, const std::vector<int> &columnKinds,
                         int firstCol, int firstRow, char16_t quote);

// Each row of the range (an empty one: the used range of the active sheet) as one line of
// displayed texts, ended by a carriage return and a line feed; texts holding the delimiter, a line
// break or a double quote are quoted.
void ExportDelimitedText(TTextWriter &writer, TExcelFile &workbook, char16_t delimiter, bool includeHidden,
                         const TXlsCellRange &range);

// The range an export covers.
TXlsCellRange ExportRangeOrUsed(TExcelFile &workbook, const TXlsCellRange &range);

} // namespace sheet
