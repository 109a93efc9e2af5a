// NUMBER and BOOLERR records.
#include "sheet/xls/cells/CellRecords.h"

#include <cmath>
#include <cstring>

#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/xls/records/ExcelRange.h"
#include "sheet/xls/records/ExcelString.h"

namespace sheet {

// Reads number and boolean-or-error cell bodies into records and writes them to a BIFF or a pocket
// stream. Reading takes the value from offset 6, and writing emits the value bytes alone. An error
// code that IsFormulaErrorCode rejects becomes ErrNA only when CellValue is asked for; the record
// keeps the raw byte, so both writers give it back unchanged.
int KnownErrorOrNA(int code) {
    return IsFormulaErrorCode(code) ? code : ErrNA;
}

std::unique_ptr<TNumberRecord> TNumberRecord::CreateFromBiff(std::span<const std::uint8_t> body) {
    CheckBodyHolds(body, 6, 8, u"NUMBER");
    return std::make_unique<TNumberRecord>(ReadDoubleAt(body, 6));
}

bool TNumberRecord::IsInvalidNumber() const {
    return !std::isfinite(Value);
}

void TNumberRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    stream.WriteMemory(&Value, 8);
}

void TNumberRecord::WritePocket(TPxlStream &stream, int, TPxlSaveData *) {
    TBytes bytes(8);
    std::memcpy(bytes.data(), &Value, 8);
    stream.WriteBytes(bytes, 0, 8);
}

std::unique_ptr<TBoolErrRecord> TBoolErrRecord::CreateFromBiff(std::span<const std::uint8_t> body) {
    CheckBodyHolds(body, 6, 2, u"BOOLERR");
    return std::make_unique<TBoolErrRecord>(body[6], body[7]);
}

void TBoolErrRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    stream.WriteByte(Value);
    stream.WriteByte(IsError);
}

void TBoolErrRecord::WritePocket(TPxlStream &stream, int, TPxlSaveData *) {
    stream.WriteByte(Value);
    stream.WriteByte(IsError);
}

TCellValue TBoolErrRecord::CellValue() const {
    return IsError ? TCellValue::FromError(KnownErrorOrNA(Value)) : TCellValue::FromBoolean(Value != 0);
}

TNumericCellValue TBoolErrRecord::NumericValue() const {
    // Unlike CellValue, this hands on the raw error code in the third field, with no mapping to
    // ErrNA. A boolean puts 255 there.
    if (IsError)
        return {0, fvError, Value};
    return {Value ? 1.0 : 0.0, fvBoolean, 255};
}

} // namespace sheet
