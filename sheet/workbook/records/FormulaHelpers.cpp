// Records never kept, one-word bodies and the default column width.
#include "sheet/workbook/records/FormulaHelpers.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/workbook/records/ExcelRange.h"

namespace sheet {

std::unique_ptr<TBaseRecord> TNotStorableRecord::CopyForSheet(const TSheetInfo *) const {
    RaiseCoreError(0);
}

std::unique_ptr<TBaseRecord> TNotStorableRecord::ShallowCopy() const {
    RaiseCoreError(0);
}

void TNotStorableRecord::WriteBiff(IDataStream &, TSaveData *, int) {
    RaiseCoreError(0);
}

std::int64_t TNotStorableRecord::FullSize() const {
    RaiseCoreError(0);
}

std::int64_t TNotStorableRecord::BodySize() const {
    RaiseCoreError(0);
}

int FirstWordOrZero(std::span<const std::uint8_t> body) {
    return body.size() > 1 ? body[0] | (body[1] << 8) : 0;
}

void WriteDefColWidth(IDataStream &stream, int width) {
    stream.WriteRecordHeader(0x0055, 2);
    stream.WriteUInt16(static_cast<std::uint16_t>(std::clamp(width, 0, 255)));
}

void WritePocketDefColWidth(TPxlStream &stream, int width) {
    stream.WriteByte(0x55);
    stream.WriteWord(0);
    stream.WriteWord(static_cast<std::uint16_t>(std::clamp(width, 0, 255) * 256));
    stream.WriteWord(0);
}

void WritePxlString(TPxlStream &stream, std::u16string_view text) {
    stream.WriteLongString(text.substr(0, PocketTextLimit));
}

} // namespace sheet
