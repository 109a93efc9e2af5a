// The conditional formats bound to the active sheet, 1-based at this interface.
#include "sheet/xls/file/XlsFile.h"

#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/xls/workbook/Workbook.h"

namespace sheet {

int TXlsFile::ConditionalFormatCount() {
    RequireActiveSheet();
    return ActiveModel().ConditionalFormats.Count();
}

void TXlsFile::DeleteConditionalFormat(int index) {
    RequireActiveSheet();
    TConditionalFormatDXFList &formats = ActiveModel().ConditionalFormats;
    EnsureInRange(index, 1, formats.Count(), zpConditionalFormatIndex);
    formats.Delete(index - 1);
}

} // namespace sheet
