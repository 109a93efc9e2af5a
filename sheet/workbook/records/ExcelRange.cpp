// Ranges, change stamps and the Pocket Excel byte writer.
#include "sheet/workbook/records/ExcelRange.h"

#include "sheet/model/core/Limits.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/biff/RangeGuards.h"

namespace sheet {

void TExcelRange::LoadFromBiff8(std::span<const std::uint8_t> bytes, bool widen) {
    if (bytes.size() < 8)
        throw ERangeError();
    R1 = ReadUInt16LE(bytes, 0);
    R2 = ReadUInt16LE(bytes, 2);
    C1 = ReadUInt16LE(bytes, 4);
    C2 = ReadUInt16LE(bytes, 6);
    if (widen) {
        if (R1 < 65535 && R2 == 65535)
            R2 = ActiveMaxRowIndex();
        if (C1 < 255 && C2 == 255)
            C2 = ActiveMaxColIndex();
    }
}

void TExcelRange::SaveToBiff8(bool clamp, std::span<std::uint8_t> bytes, std::size_t offset) const {
    if (offset > bytes.size() || bytes.size() - offset < 8)
        throw ERangeError();
    // A range starting past the grid, cut onto its last row or column, would cover other cells.
    auto row = [clamp](int v, bool last) {
        if (clamp && last && v > 65535)
            v = 65535;
        CheckRange0To65535(v);
        return v;
    };
    auto col = [clamp](int v, bool last) {
        if (clamp && last && v > 255)
            v = 255;
        CheckRange0To255(v);
        return v;
    };
    const int values[4] = {row(R1, false), row(R2, true), col(C1, false), col(C2, true)};
    for (int i = 0; i < 4; ++i) {
        bytes[offset + 2 * i] = static_cast<std::uint8_t>(values[i]);
        bytes[offset + 2 * i + 1] = static_cast<std::uint8_t>(values[i] >> 8);
    }
}

TBytes TExcelRange::ToBiff8Bytes(bool clamp) const {
    TBytes bytes(8);
    SaveToBiff8(clamp, bytes, 0);
    return bytes;
}

TXlsCellRange TExcelRange::ToCellRange(bool oneBased) const {
    int d = oneBased ? 1 : 0;
    return TXlsCellRange::Create(R1 + d, C1 + d, R2 + d, C2 + d);
}

TExcelRange TExcelRange::FromCellRange(const TXlsCellRange &range, bool oneBased) {
    int d = oneBased ? 1 : 0;
    return TExcelRange(range.Top - d, range.Left - d, range.Bottom - d, range.Right - d);
}

void TChangeStamp::Advance() {
    if (__builtin_add_overflow(Counter, 1, &Counter))
        throw EIntOverflow();
}

void TPxlStream::WriteByte(std::uint8_t value) {
    WriteFully(FStream, &value, 1);
}

void TPxlStream::WriteBytes(const TBytes &bytes, int offset, int count) {
    if (count <= 0)
        return;
    if (offset < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > bytes.size())
        throw ERangeError();
    WriteFully(FStream, bytes.data() + offset, count);
}

void TPxlStream::WriteWord(std::uint16_t value) {
    std::uint8_t b[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    WriteFully(FStream, b, 2);
}

namespace {

void WriteUtf16(TStream &stream, std::u16string_view text) {
    TBytes bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    if (!bytes.empty())
        WriteFully(stream, bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

} // namespace

void TPxlStream::WriteShortString(std::u16string_view text) {
    WriteByte(static_cast<std::uint8_t>(text.size()));
    WriteUtf16(FStream, text);
}

void TPxlStream::WriteLongString(std::u16string_view text) {
    WriteWord(static_cast<std::uint16_t>(text.size()));
    WriteUtf16(FStream, text);
}

} // namespace sheet
