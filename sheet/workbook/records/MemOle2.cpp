// The record writer into memory.
#include "sheet/workbook/records/MemOle2.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/biff/RangeGuards.h"

namespace sheet {

// Serialises record fields into a byte stream held in memory, lowest byte first. The numeric
// writers split a value into bytes and pass them to Put, which drops empty writes and hands the
// rest to the stream; the array writers reach it through WriteBytesRange, which checks bounds.
// FStream refers either to the stream owned by FOwned or to the caller's stream, so FOwned must
// stay declared before FStream, or the reference would bind before the stream exists. Once the
// writes are done, GetBytes or ReadInto takes the content out.
MemOle2::MemOle2()
    : FOwned(std::make_unique<TMemoryStream>()), FStream(*FOwned), FEncryption(std::make_unique<TEncryptionData>()) {}

MemOle2::MemOle2(TStream &stream) : FStream(stream), FEncryption(std::make_unique<TEncryptionData>()) {}

MemOle2::~MemOle2() = default;

void MemOle2::Put(const void *data, std::int64_t count) {
    if (count > 0)
        WriteFully(FStream, data, count);
}

void MemOle2::WriteRecordHeader(std::uint16_t id, std::uint16_t size) {
    WriteUInt16(id);
    WriteUInt16(size);
}

// The check comes before the cast, as 65536 would otherwise wrap to row 0 without notice.
void MemOle2::WriteRow(int value) {
    CheckRange0To65535(value);
    WriteUInt16(static_cast<std::uint16_t>(value));
}

void MemOle2::WriteCol(int value) {
    CheckRange0To255(value);
    WriteUInt16(static_cast<std::uint16_t>(value));
}

void MemOle2::WriteColByte(int value) {
    CheckRange0To255(value);
    WriteByte(static_cast<std::uint8_t>(value));
}

void MemOle2::WriteByte(std::uint8_t value) {
    Put(&value, 1);
}

void MemOle2::WriteUInt16(std::uint16_t value) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    Put(bytes, 2);
}

void MemOle2::WriteUInt32(std::uint32_t value) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    Put(bytes, 4);
}

void MemOle2::WriteInt32(std::int32_t value) {
    WriteUInt32(static_cast<std::uint32_t>(value));
}

void MemOle2::WriteMemory(const void *data, int count) {
    Put(data, count);
}

void MemOle2::WriteBytes(const TBytes &bytes, int count) {
    WriteBytesRange(bytes, 0, count);
}

// A count of zero or less returns before the offset is looked at. The sum is taken in size_t, so a
// large offset plus count cannot overflow int.
void MemOle2::WriteBytesRange(const TBytes &bytes, int offset, int count) {
    if (count <= 0)
        return;
    if (offset < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > bytes.size())
        throw ERangeError();
    Put(bytes.data() + offset, count);
}

void MemOle2::WritePlainBytes(const TBytes &bytes, int count) {
    WriteBytesRange(bytes, 0, count);
}

void MemOle2::WritePlainBytesRange(const TBytes &bytes, int offset, int count) {
    WriteBytesRange(bytes, offset, count);
}

std::int64_t MemOle2::CurrentPosition() {
    return FStream.Position();
}

TBytes MemOle2::GetBytes() const {
    const auto *memory = dynamic_cast<const TMemoryStream *>(&FStream);
    if (!memory)
        RaiseCoreError(0);
    return memory->Data();
}

// The target is not grown: it must already hold offset plus Size() bytes. An empty stream leaves
// it untouched.
void MemOle2::ReadInto(TBytes &bytes, std::size_t offset) {
    const std::int64_t size = Size();
    if (size <= 0)
        return;
    if (offset + static_cast<std::size_t>(size) > bytes.size())
        throw ERangeError();
    FStream.Seek(0, 0);
    ReadFully(FStream, bytes.data() + offset, size);
}

std::int64_t MemOle2::Size() const {
    return FStream.Size();
}

} // namespace sheet
