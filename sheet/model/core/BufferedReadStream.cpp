// The pass-through read stream of the package reader.
#include "sheet/model/core/BufferedReadStream.h"

#include <algorithm>

namespace sheet {

// Read and Write forward to the wrapped stream, while Seek changes only FPosition; the real seek
// waits for the next read or write and is skipped when FInnerPosition already matches.
TBufferedReadStream::TBufferedReadStream(TStream &stream)
    : FStream(stream), FSize(stream.Size()), FPosition(stream.Position()), FInnerPosition(FPosition) {}

std::int64_t TBufferedReadStream::Read(void *buffer, std::int64_t count) {
    if (FInnerPosition != FPosition)
        FInnerPosition = FStream.Seek(FPosition, 0);
    std::int64_t n = FStream.Read(buffer, count);
    // At the end or on failure both positions stay as they were.
    if (n > 0) {
        FPosition += n;
        FInnerPosition = FPosition;
    }
    return n;
}

std::int64_t TBufferedReadStream::Write(const void *buffer, std::int64_t count) {
    if (FInnerPosition != FPosition)
        FInnerPosition = FStream.Seek(FPosition, 0);
    std::int64_t n = FStream.Write(buffer, count);
    if (n > 0) {
        FPosition += n;
        FInnerPosition = FPosition;
        // Writing past the end grows the kept size, which seeks from the end rely on.
        FSize = std::max(FSize, FPosition);
    }
    return n;
}

std::int64_t TBufferedReadStream::Seek(std::int64_t offset, int origin) {
    switch (origin) {
    case 0:
        FPosition = offset;
        break;
    case 1:
        FPosition += offset;
        break;
    default:
        FPosition = FSize + offset;
        break;
    }
    // Seeking before the start stops at 0 instead of failing.
    if (FPosition < 0)
        FPosition = 0;
    return FPosition;
}

} // namespace sheet
