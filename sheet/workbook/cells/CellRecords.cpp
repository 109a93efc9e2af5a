// NUMBER and BOOLERR records.
#include "sheet/workbook/cells/CellRecords.h"

#include <cmath>
#include <cstring>

#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/storage/package/OpenXmlWriter.h"

namespace sheet {

// Lets later text and value conversions work with a known code even when a file holds an
// unexpected byte.
int KnownErrorOrNA(int code) {
    return IsFormulaErrorCode(code) ? code : ErrNA;
}

void WriteXlsxNumber(TOpenXmlWriter &writer, double value, bool dates1904, bool isDateFormat, bool typed) {
    // Both conditions must hold. A date-formatted number without an ISO form in the workbook's
    // calendar is written as a plain number.
    if (isDateFormat && HasIsoDateText(dates1904, value)) {
        // The attribute belongs to the element the caller has open, so it must be written before
        // the value element. With typed false the ISO text goes out without it.
        if (typed)
            writer.WriteAttrText(u"t", u"d");
        writer.WriteElementText(u"v", DateToIsoText(dates1904, value));
        return;
    }
    writer.WriteElementDouble(u"v", value);
}

std::unique_ptr<TNumberRecord> TNumberRecord::CreateFromBiff(std::span<const std::uint8_t> body) {
    // Six bytes of row, column and XF precede the double, so the body needs 6 + 8 = 14 bytes, the
    // same as BodySize.
    CheckBodyHolds(body, 6, 8, u"NUMBER");
    return std::make_unique<TNumberRecord>(ReadDoubleAt(body, 6));
}

bool TNumberRecord::IsInvalid(double value) {
    return !std::isfinite(value);
}

bool TNumberRecord::IsInvalidNumber() const {
    return IsInvalid(Value);
}

TCellValue TNumberRecord::ValueOf(double value) {
    // The stored double stays untouched; only the value handed out becomes #NUM!.
    return IsInvalid(value) ? TCellValue::FromError(ErrNum) : TCellValue::FromNumber(value);
}

TNumericCellValue TNumberRecord::NumericOf(double value) {
    if (IsInvalid(value))
        return {0, fvError, ErrNum};
    return {value, fvNumber, 255};
}

void TNumberRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    // Writes only the record's own part, as the cell list has already written the first 6 bytes.
    stream.WriteMemory(&Value, 8);
}

void TNumberRecord::WritePocket(TPxlStream &stream, int, TPxlSaveData *) {
    WritePocketValue(stream, Value);
}

// Static, so a number kept inline in a row list can be written without creating a record.
void TNumberRecord::WritePocketValue(TPxlStream &stream, double value) {
    TBytes bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    stream.WriteBytes(bytes, 0, 8);
}

void TNumberRecord::WriteXlsxValue(TOpenXmlWriter &writer, double value, const TXlsxCellContext &context) {
    // NaN and infinities are caught first, so the number writer below receives finite values only.
    if (IsInvalid(value)) {
        writer.WriteAttrText(u"t", u"e");
        writer.WriteElementText(u"v", FormulaErrorToText(ErrNum));
        return;
    }
    WriteXlsxNumber(writer, value, context.Dates1904, context.IsDateFormat, true);
}

std::unique_ptr<TBoolErrRecord> TBoolErrRecord::CreateFromBiff(std::span<const std::uint8_t> body) {
    // Byte 6 is the value and byte 7 tells whether it is an error code or a Boolean.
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
    // With IsError set, Value is read as an error code; otherwise a byte of 7 counts as TRUE just
    // like 1.
    return IsError ? TCellValue::FromError(KnownErrorOrNA(Value)) : TCellValue::FromBoolean(Value != 0);
}

void TBoolErrRecord::WriteXlsx(TOpenXmlWriter &writer, const TXlsxCellContext &) const {
    if (IsError) {
        writer.WriteAttrText(u"t", u"e");
        writer.WriteElementText(u"v", FormulaErrorToText(KnownErrorOrNA(Value)));
    } else {
        // The type attribute comes before the value element, while the cell element can still take
        // attributes.
        writer.WriteAttrText(u"t", u"b");
        writer.WriteElementText(u"v", Value != 0 ? u"1" : u"0");
    }
}

TNumericCellValue TBoolErrRecord::NumericValue() const {
    if (IsError)
        return {0, fvError, Value};
    // Any nonzero byte gives exactly 1.0, so a stored 7 does not enter calculations as 7.
    return {Value ? 1.0 : 0.0, fvBoolean, 255};
}

} // namespace sheet
