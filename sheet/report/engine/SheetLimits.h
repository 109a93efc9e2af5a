// The last row and column of the output: those of the file format the template came in.
#pragma once

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/values/FormatLimits.h"

namespace sheet {

inline bool IsXlsMode(TExcelFile *workbook) {
    return workbook && workbook->LoadedFileFormat() == ffXls;
}
inline int ReportMaxRow(TExcelFile *workbook) {
    return IsXlsMode(workbook) ? 65536 : MaxRowIndex + 1;
}
inline int ReportMaxCol(TExcelFile *workbook) {
    return IsXlsMode(workbook) ? 256 : MaxColIndex + 1;
}

} // namespace sheet
