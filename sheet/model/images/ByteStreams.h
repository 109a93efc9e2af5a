// Exact-count reads and writes of byte arrays on streams, and the small writers around them.
#pragma once

#include <cstdint>

#include "sheet/model/core/Streams.h"

namespace sheet {

// Exact: reads until count bytes are there ("Stream read error" when a read gives nothing first).
// Not exact: one read, a short one accepted; EReadError with core message 101 when it gives no
// byte at all.
void ReadBytes(TStream &stream, TBytes &bytes, std::size_t start, bool exact, std::size_t count);
inline void ReadBytesExact(TStream &stream, TBytes &bytes, std::size_t start, std::size_t count) {
    ReadBytes(stream, bytes, start, true, count);
}
void WriteBytes(TStream &stream, const TBytes &bytes, std::size_t start, std::size_t count);
// In blocks of 4,095 bytes until a read gives nothing.
void CopyStreamData(TStream &source, TStream &target);
void WriteInt32(TStream &stream, std::int32_t value);
void WriteByte(TStream &stream, std::uint8_t value);

} // namespace sheet
