// Taking the cells out of MULBLANK and MULRK records.
#include "sheet/workbook/sheetdata/MultipleValueRecords.h"

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/formats/XFRecordList.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/workbook/sheetdata/BlankRecord.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

TMultipleValueRecord::TMultipleValueRecord(int id, TBytes data, std::unique_ptr<TContinueRecord> &continueRecord,
                                           const TBiff8XFMap *xfMap)
    : TxBaseRecord(id, std::move(data), continueRecord), FXFMap(xfMap) {}

// Besides its cells a body holds six bytes: row, first column and, at the end, last column. Five
// RK cells make 6 + 5 * 6 = 36 bytes; 35 would be refused.
void TMultipleValueRecord::CheckShape(int cellBytes, std::u16string_view name) const {
    CheckBodyHolds(Data, 0, static_cast<std::size_t>(6 + cellBytes), name);
    if ((Data.size() - 6) % static_cast<std::size_t>(cellBytes) != 0)
        RaiseInvalidFile(std::u16string(name) + u" record of " + IntToString(static_cast<std::int64_t>(Data.size())) + u" bytes: not a whole number of cells");
}

// Tests the column of the cell about to be taken, so a run that starts inside the grid fails only
// on reaching the edge. The message counts rows and columns from 1.
void TMultipleValueRecord::CheckColumn(std::u16string_view name) const {
    if (FirstCol() + FCursor > MaxColIndex)
        RaiseInvalidFile(std::u16string(name) + u" record at row " + IntToString(Row() + 1) + u": column " +
                         IntToString(FirstCol() + FCursor + 1) + u" is past the last column");
}

int TMultipleValueRecord::TranslatedXF(int position) const {
    return FXFMap ? FXFMap->CellXFIndexOf(position) : position;
}

// Call it only while AtEnd is false: after the last cell the cursor points at the closing
// last-column word, which would be read as an XF.
TCell TMulBlankRecord::TakeNextCell() {
    CheckColumn(u"MULBLANK");
    const TCell cell = TCell::MakeBlank(FirstCol() + FCursor, TranslatedXF(UInt16At(4 + 2 * FCursor)));
    ++FCursor;
    return cell;
}

TCell TMulRKRecord::TakeNextCell() {
    CheckColumn(u"MULRK");
    // Each entry is a two-byte XF and a four-byte RK, so the third cell starts at 4 + 6 * 2 = 16.
    const std::size_t at = 4 + CellSize * static_cast<std::size_t>(FCursor);
    const TCell cell = TCell::MakeInlineRk(FirstCol() + FCursor, TranslatedXF(UInt16At(at)), UInt32At(at + 2));
    ++FCursor;
    return cell;
}

} // namespace sheet
