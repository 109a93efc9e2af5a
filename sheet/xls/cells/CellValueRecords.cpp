// Blank, RK, label and rich-label cell records and the RK encoding.
#include "sheet/xls/cells/CellValueRecords.h"

#include <cmath>
#include <cstring>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/values/FontRuns.h"
#include "sheet/model/values/RichString.h"
#include "sheet/xls/records/ExcelRange.h"
#include "sheet/xls/records/ExcelString.h"
#include "sheet/xls/records/SaveData.h"
#include "sheet/xlsx/package/OpenXmlWriter.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Holds the cell values that need no formula: blanks, RK numbers and labels, with the packing of a
// double into 32 bits. Neighbouring blanks or RK cells can be written as one record in three
// steps, first, middle and last, which must be called in column order because only the first
// writes the header and only the last writes the closing column. Each cell in such a run passes
// its XF through the save data's map when there is one. Labels keep their whole body in a shared
// constant buffer and write it back from offset 6.
void WriteMappedXF(IDataStream &stream, TSaveData *saveData, int xf) {
    stream.WriteUInt16(static_cast<std::uint16_t>(saveData ? saveData->MappedXF(xf) : xf));
}

// Columns count from 0 here, but the error reports them from 1: column 256 raises it with 257 and
// the limit 256.
void CheckRunLastColumn(int lastCol) {
    if (lastCol < 0 || lastCol > 255)
        RaiseXlsAdapterError(50, {lastCol + 1, 256});
}

std::uint64_t DoubleBits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return bits;
}

} // namespace

TBlankRecord &TBlankRecord::Shared() {
    static TBlankRecord blank;
    return blank;
}

// The shared blank has static storage, so deleting it would be undefined behaviour; a blank made
// by ShallowCopy is on the heap and is deleted here.
void TBlankRecord::Release() {
    if (this != &Shared())
        delete this;
}

void TBlankRecord::WriteRunFirst(IDataStream &stream, TSaveData *saveData, int totalSize, int xf, int row,
                                 int firstCol) {
    // totalSize includes the 4-byte record header, which the length field leaves out: two blanks
    // take 10 + 4 = 14 bytes, and the field says 10.
    stream.WriteRecordHeader(MulBlankRecordId, static_cast<std::uint16_t>(totalSize - 4));
    stream.WriteRow(row);
    stream.WriteCol(firstCol);
    WriteMappedXF(stream, saveData, xf);
}

void TBlankRecord::WriteRunMiddle(IDataStream &stream, int xf, TSaveData *saveData) {
    WriteMappedXF(stream, saveData, xf);
}

void TBlankRecord::WriteRunLast(IDataStream &stream, int lastCol, TSaveData *saveData, int xf) {
    CheckRunLastColumn(lastCol);
    WriteMappedXF(stream, saveData, xf);
    stream.WriteUInt16(static_cast<std::uint16_t>(lastCol));
}

std::unique_ptr<TRKRecord> TRKRecord::FromData(std::span<const std::uint8_t> body) {
    CheckBodyHolds(body, 6, 4, u"RK");
    return std::make_unique<TRKRecord>(ReadInt32LE(body, 6));
}

std::unique_ptr<TRKRecord> TRKRecord::FromDouble(double value) {
    std::int32_t rk = 0;
    if (!Encode(value, rk))
        RaiseCoreError(1, {value});
    return std::make_unique<TRKRecord>(rk);
}

bool TRKRecord::Encode(double value, std::int32_t &rk) {
    if (!std::isfinite(value) || value > 1E300 || value < -1E300)
        return false;
    // The comparison with Decode's result below can't tell -0 from +0, so the sign has to go
    // before the bits are taken.
    if (value == 0)
        value = 0; // a negative zero is kept as +0
    // The index does two jobs: it picks the factor, 1 or 100, and becomes bit 0 of the result,
    // which tells Decode to divide by 100.
    for (int i = 0; i < 2; ++i) {
        const double y = (i == 0 ? 1.0 : 100.0) * value;
        if (!std::isfinite(y))
            return false;
        const std::uint64_t bits = DoubleBits(y);
        std::int32_t candidate;
        // A double fits when its low 34 bits are zero, which leaves the two flag bits free: 1.5
        // gives 0x3FF80000. 12.34 fails both tests at first, but 1234 passes this one and gives
        // 0x40934801. 1048577 needs one mantissa bit too many, so it takes the integer form:
        // 1048577 * 4 + 2 = 4194310. The multiplication is unsigned because a signed one could
        // overflow.
        if ((bits & 0xFFFFFFFFu) == 0 && ((bits >> 32) & 3) == 0)
            candidate = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32) + static_cast<std::uint32_t>(i));
        else if (y == std::trunc(y) && y >= -536870912.0 && y <= 536870911.0)
            candidate = static_cast<std::int32_t>(
                static_cast<std::uint32_t>(static_cast<std::int32_t>(y)) * 4u + static_cast<std::uint32_t>(i) + 2u);
        else
            continue;
        // 100x may have been rounded on the way; a form that does not give x back loses the value.
        if (Decode(candidate) == value) {
            rk = candidate;
            return true;
        }
    }
    return false;
}

double TRKRecord::Decode(std::int32_t rk) {
    const std::uint32_t bits = static_cast<std::uint32_t>(rk);
    double value;
    if (bits & 2) {
        // The shift on the signed value drops the two flag bits and keeps the sign: -1 is stored
        // as -2, and -2 >> 2 is -1.
        value = static_cast<double>(rk >> 2);
    } else {
        // The flag bits are cleared first, or they would end up in the double's mantissa.
        const std::uint64_t full = static_cast<std::uint64_t>(bits & ~3u) << 32;
        std::memcpy(&value, &full, 8);
    }
    // Encode tests its candidates through this same division, so changing how it rounds also
    // changes which numbers count as having an RK form.
    if (bits & 1)
        value = static_cast<double>(static_cast<long double>(value) / 100.0L);
    return value;
}

void TRKRecord::WriteRunFirstOf(IDataStream &stream, TSaveData *saveData, int totalSize, int xf, int row,
                                int firstCol, std::int32_t rk) {
    stream.WriteRecordHeader(MulRKRecordId, static_cast<std::uint16_t>(totalSize - 4));
    stream.WriteRow(row);
    stream.WriteCol(firstCol);
    WriteRunMiddleOf(stream, xf, saveData, rk);
}

void TRKRecord::WriteRunMiddleOf(IDataStream &stream, int xf, TSaveData *saveData, std::int32_t rk) {
    WriteMappedXF(stream, saveData, xf);
    stream.WriteInt32(rk);
}

void TRKRecord::WriteRunLastOf(IDataStream &stream, int lastCol, TSaveData *saveData, int xf, std::int32_t rk) {
    // Checked before this cell's bytes go out; the earlier cells of the run are already in the
    // stream by then.
    CheckRunLastColumn(lastCol);
    WriteRunMiddleOf(stream, xf, saveData, rk);
    stream.WriteUInt16(static_cast<std::uint16_t>(lastCol));
}

void TRKRecord::WriteXlsxOf(TOpenXmlWriter &writer, std::int32_t rk, bool dates1904, bool isDateFormat) {
    WriteXlsxNumber(writer, Decode(rk), dates1904, isDateFormat, true);
}

void TRKRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    stream.WriteInt32(RK);
}

void TRKRecord::WritePocket(TPxlStream &stream, int, TPxlSaveData *) {
    const double value = Decode(RK);
    TBytes bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    stream.WriteBytes(bytes, 0, 8);
}

namespace {

std::u16string LabelText(const TBytes &data, std::u16string_view name, std::size_t &end) {
    std::u16string text;
    // The six leading bytes must be there before the string is read at offset 6. On return, end is
    // the offset just past the string, where the rich label looks for its run count.
    CheckBodyHolds(data, 0, 6, name);
    end = 6 + TExcelString::ReadFrom(data, 6, 2, name, text);
    return text;
}

} // namespace

TLabelRecord::TLabelRecord(TBytes data) {
    std::size_t end = 0;
    FText = LabelText(data, u"LABEL", end);
    // The move comes last because LabelText still reads from data.
    FData = std::make_shared<const TBytes>(std::move(data));
}

std::unique_ptr<TBaseRecord> TLabelRecord::ShallowCopy() const {
    return std::unique_ptr<TLabelRecord>(new TLabelRecord(FData, FText));
}

void TLabelRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    stream.WriteBytesRange(*FData, 6, static_cast<int>(FData->size()) - 6);
}

void TLabelRecord::WriteXlsx(TOpenXmlWriter &writer, bool, bool) const {
    writer.WriteAttrText(u"t", u"inlineStr");
    writer.OpenElement(u"is");
    writer.WriteTElement(FText);
    writer.CloseElement();
}

// Starts from an empty base, since the public label constructor would name LABEL in its errors and
// take the data before the runs are checked. The count needs 2 bytes after the string and each run
// 4 more, so 3 runs need 14 bytes past end.
TRStringRecord::TRStringRecord(TBytes data) : TLabelRecord(nullptr, {}) {
    std::size_t end = 0;
    FText = LabelText(data, u"RSTRING", end);
    CheckBodyHolds(data, end, 2, u"RSTRING");
    FRunsAt = end;
    CheckBodyHolds(data, end + 2, std::size_t(ReadUInt16LE(data, end)) * 4, u"RSTRING");
    FData = std::make_shared<const TBytes>(std::move(data));
}

// Without this override a copy would be a plain label and lose its record id and runs.
// CopyForSheet comes through here too.
std::unique_ptr<TBaseRecord> TRStringRecord::ShallowCopy() const {
    return std::unique_ptr<TRStringRecord>(new TRStringRecord(FData, FText, FRunsAt));
}

std::span<const std::uint8_t> TRStringRecord::RunBytes() const {
    // No bounds check is needed: the constructor made it, and the buffer is constant from then on.
    const std::size_t count = ReadUInt16LE(*FData, FRunsAt);
    return std::span<const std::uint8_t>(*FData).subspan(FRunsAt + 2, count * 4);
}

TRichString TRStringRecord::RichText(IWorkbookFonts &fonts) const {
    return TRichString::CreateFromFontIndexes(FText, RunBytes(), fonts);
}

} // namespace sheet
