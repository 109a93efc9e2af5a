// Byte-array reads and writes on streams.
#include "sheet/model/images/ByteStreams.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"

namespace sheet {

namespace {

// Moves byte arrays and small values to and from streams. ReadBytes and WriteBytes first check the
// requested slice against the array with CheckStart, then hand the transfer to the stream helpers,
// while the other writers pass their own buffers straight to WriteFully.
void CheckStart(const TBytes &bytes, std::size_t start, std::size_t count) {
    // The start is tested first so that the subtraction cannot wrap, and start + count is never
    // formed, since it could overflow.
    if (start > bytes.size() || count > bytes.size() - start)
        throw ERangeError();
}

} // namespace

void ReadBytes(TStream &stream, TBytes &bytes, std::size_t start, bool exact, std::size_t count) {
    // A zero count returns before the range check, so even a start past the end is accepted then.
    if (count == 0)
        return;
    CheckStart(bytes, start, count);
    if (exact) {
        ReadFully(stream, bytes.data() + start, static_cast<std::int64_t>(count));
        return;
    }
    if (stream.Read(bytes.data() + start, static_cast<std::int64_t>(count)) <= 0)
        throw EReadError(FormatCoreMessage(101, {static_cast<std::int64_t>(count)}));
}

void WriteBytes(TStream &stream, const TBytes &bytes, std::size_t start, std::size_t count) {
    if (count == 0)
        return;
    CheckStart(bytes, start, count);
    WriteFully(stream, bytes.data() + start, static_cast<std::int64_t>(count));
}

void CopyStreamData(TStream &source, TStream &target) {
    std::uint8_t block[4095];
    // Only the bytes just read are written. A short read leaves older data in the rest of the
    // block.
    for (std::int64_t got; (got = source.Read(block, sizeof block)) > 0;)
        WriteFully(target, block, got);
}

void WriteInt32(TStream &stream, std::int32_t value) {
    const TBytes bytes = Int32ToBytes(value);
    WriteFully(stream, bytes.data(), 4);
}

void WriteByte(TStream &stream, std::uint8_t value) {
    WriteFully(stream, &value, 1);
}

} // namespace sheet
