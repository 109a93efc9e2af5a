// COLINFO records read from files.
#include "sheet/workbook/formats/ColInfoRecord.h"

#include "sheet/workbook/formats/XFRecordList.h"
#include "sheet/biff/ExcelString.h"

namespace sheet {

// Checks that the body holds 12 bytes before a field is read; the XF at offset 6 is returned as it
// stands when there is no map.
TColInfoRecord::TColInfoRecord(int id, TBytes data, const TBiff8XFMap *map) : TxBaseRecord(id, std::move(data)), FMap(map) {
    CheckBodyHolds(Data, 0, ColInfoBodySize, u"COLINFO");
}

int TColInfoRecord::ColumnXF() const {
    const int position = UInt16At(6);
    return FMap ? FMap->CellXFIndexOf(position) : position;
}

} // namespace sheet
