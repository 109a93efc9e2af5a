// The shared blank record.
#include "sheet/workbook/sheetdata/BlankRecord.h"

namespace sheet {

TBlankRecord *SharedBlankRecord() {
    static TBlankRecord *const Shared = new TBlankRecord(); // lives as long as the process
    return Shared;
}

void TBlankRecord::Release() {
    if (this != SharedBlankRecord())
        delete this;
}

} // namespace sheet
