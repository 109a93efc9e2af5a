// The records of a sheet's sort-and-filter block that the sheet tells apart.
#pragma once

#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

constexpr int SortRecordId = 0x0090, SortDataRecordId = 0x0895, FilterModeRecordId = 0x009B,
              DropDownObjIdsRecordId = 0x0874;

// Bits 3 to 5 of the word at 12: 0 for the sheet's own sort, 2 for the AutoFilter's.
inline int SortDataScope(const TxBaseRecord &record) {
    return record.DataLength() >= 14 ? (record.UInt16At(12) >> 3) & 7 : 0;
}

} // namespace sheet
