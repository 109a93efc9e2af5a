// The AutoFilter of the active sheet: its drop-downs on one header row, and its range in the
// sheet's built-in filter-database name, 1-based here and 0-based in the model.
#include "sheet/file/XlsFile.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

void TXlsFile::SetAutoFilter(int row, int firstCol, int lastCol) {
    RequireActiveSheet();
    CheckRowCol(row, firstCol);
    CheckRowCol(row, lastCol);
    ActiveModel().SetAutoFilter(FActiveSheet - 1, row - 1, firstCol - 1, lastCol - 1);
}

void TXlsFile::RemoveAutoFilter() {
    RequireActiveSheet();
    ActiveModel().RemoveAutoFilter();
}

bool TXlsFile::HasAutoFilter() {
    RequireActiveSheet();
    return ActiveModel().HasAutoFilter();
}

bool TXlsFile::CellHasAutoFilter(int row, int col) {
    RequireActiveSheet();
    CheckRowCol(row, col);
    return ActiveModel().HasAutoFilterAt(FActiveSheet - 1, row - 1, col - 1);
}

TXlsCellRange TXlsFile::AutoFilterRange() {
    RequireActiveSheet();
    const TXlsCellRange range = ActiveModel().GetAutoFilterRange(FActiveSheet - 1);
    return range.HasValue ? range.ToOneBased() : range;
}

} // namespace sheet
