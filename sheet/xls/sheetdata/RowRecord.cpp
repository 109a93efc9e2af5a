// ROW records.
#include "sheet/xls/sheetdata/RowRecord.h"

#include <algorithm>

#include "sheet/model/values/FormatLimits.h"
#include "sheet/xls/records/ExcelString.h"
#include "sheet/xls/sheetdata/PackedCell.h"

namespace sheet {

namespace {

// Converts ROW records between their 16-byte body and height, format and flags. CreateFromBiff
// checks the body length once, and the unchecked little-endian reads here rely on that. WriteRow
// puts the fields back at the same offsets, and SetHeight keeps heights within the limit on both
// the constructor's path and later changes.
int UInt16(std::span<const std::uint8_t> body, std::size_t offset) {
    return body[offset] | body[offset + 1] << 8;
}

} // namespace

TRowRecord::TRowRecord(int height, bool autoHeight) : FOptions(autoHeight ? 0 : CustomHeight) {
    SetHeight(height);
}

// UnknownXml is cloned, so the two rows do not share it.
TRowRecord::TRowRecord(const TRowRecord &other)
    : TBaseRecord(other), AutofitAdjustment(other.AutofitAdjustment), AutofitAddedHeight(other.AutofitAddedHeight),
      AutofitMinimum(other.AutofitMinimum), AutofitMaximum(other.AutofitMaximum),
      KeepTogetherLevel(other.KeepTogetherLevel), UnknownXml(other.UnknownXml ? other.UnknownXml->Clone() : nullptr),
      FHeight(other.FHeight), FXF(other.FXF), FOptions(other.FOptions), FFlags(other.FFlags) {}

std::unique_ptr<TRowRecord> TRowRecord::CreateFromBiff(std::span<const std::uint8_t> body) {
    CheckBodyHolds(body, 0, BodyBytes, u"ROW");
    // The automatic height passed here is provisional: the next line overwrites the options with
    // the stored byte.
    auto row = std::make_unique<TRowRecord>(UInt16(body, 6) & 0x7FFF, true);
    row->FOptions = body[12];
    int word = UInt16(body, 14);
    // The low 12 bits are the format and the next three are flags: 0x2041 gives format 65 and
    // ThickBottom.
    row->FXF = word & 0x0FFF;
    row->FFlags = ((word & 0x1000) ? ThickTop : 0) | ((word & 0x2000) ? ThickBottom : 0) |
                  ((word & 0x4000) ? Phonetic : 0);
    return row;
}

void TRowRecord::SetHeight(int twips) {
    FHeight = std::clamp(twips, 0, MaxRowHeightTwips);
}

void TRowRecord::WriteBiff(IDataStream &stream, TSaveData *saveData, int row) {
    WriteRow(stream, TCellSaveState{saveData, nullptr, nullptr}, row, 0, 0);
}

void TRowRecord::WriteRow(IDataStream &stream, const TCellSaveState &state, int row, int firstCol,
                          int lastCol) const {
    stream.WriteRecordHeader(Id, BodyBytes);
    stream.WriteRow(row);
    stream.WriteUInt16(static_cast<std::uint16_t>(std::clamp(firstCol, 0, 255)));
    // May reach 256, one past the last column index, 255.
    stream.WriteUInt16(static_cast<std::uint16_t>(std::clamp(lastCol, 0, 256)));
    stream.WriteUInt16(static_cast<std::uint16_t>(FHeight));
    stream.WriteUInt32(0);
    stream.WriteByte(FOptions);
    stream.WriteByte(1);
    // A row without a custom format gets XF 15, whatever FXF holds.
    int xf = HasCustomFormat() ? state.FileCellXF(FXF) : 15;
    std::uint16_t word = static_cast<std::uint16_t>(xf & 0x0FFF);
    if (HasFlag(ThickTop))
        word |= 0x1000;
    if (HasFlag(ThickBottom))
        word |= 0x2000;
    if (HasFlag(Phonetic))
        word |= 0x4000;
    stream.WriteUInt16(word);
}

} // namespace sheet
