// The buffered write stream. Inner holds every byte before Position - Pending; the buffer holds the
// Pending bytes just before Position; Size counts them too.
#include "sheet/model/core/BufferedWriteStream.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "sheet/model/core/Exceptions.h"

namespace sheet {

namespace {

// Gathers small appends in memory and sends other writes straight to the wrapped stream, while
// tracking position and size itself. Bytes are buffered only at or past the tracked end, and Seek
// flushes before it moves, so overwrites never meet pending bytes. Write picks the route for each
// call, and Flush empties the buffer into the inner stream.
std::int64_t CheckedAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}

} // namespace

TBufferedWriteStream::TBufferedWriteStream(TStream &inner)
    : FInner(inner), FSize(inner.Size()), FPosition(inner.Position()),
      FBuffer(std::make_unique<std::uint8_t[]>(BufferSize)) {}

TBufferedWriteStream::~TBufferedWriteStream() {
    // A failed save must not turn into a second failure while unwinding.
    if (std::uncaught_exceptions() == 0)
        Flush();
}

void TBufferedWriteStream::Flush() {
    if (FPending > 0) {
        std::int64_t pending = FPending;
        // Cleared before the write, so if WriteFully throws, a later Flush does not send the same
        // bytes again.
        FPending = 0;
        WriteFully(FInner, FBuffer.get(), pending);
    }
}

std::int64_t TBufferedWriteStream::Read(void *, std::int64_t) {
    throw Exception(u"Internal error");
}

std::int64_t TBufferedWriteStream::Seek(std::int64_t offset, int origin) {
    if (origin == 1 && offset == 0)
        return FPosition;
    // The inner cursor trails FPosition by FPending, so a relative move would land short without
    // this flush.
    Flush();
    std::int64_t result = FInner.Seek(offset, origin);
    switch (origin) {
    case 0:
        FPosition = offset;
        break;
    case 1:
        FPosition = CheckedAdd(FPosition, offset);
        break;
    default:
        FPosition = CheckedAdd(FSize, offset);
        break;
    }
    return result;
}

std::int64_t TBufferedWriteStream::Write(const void *buffer, std::int64_t count) {
    if (count <= 0)
        return 0;
    auto *source = static_cast<const std::uint8_t *>(buffer);
    // With 32000 bytes pending, a count of 766 stays buffered and 767 flushes first.
    if (FPending + count >= BufferSize - 1)
        Flush();
    if (count > BufferSize / 2) {
        Flush();
        WriteFully(FInner, source, count);
        FPosition = CheckedAdd(FPosition, count);
        // An overwrite after a seek back does not grow the stream.
        FSize = std::max(FSize, FPosition);
        return count;
    }
    std::int64_t remaining = count;
    // With size 100, position 96 and count 10, four bytes overwrite in the inner stream and six
    // are buffered, giving size 106.
    if (FPosition < FSize) {
        std::int64_t over = std::min(remaining, FSize - FPosition);
        WriteFully(FInner, source, over);
        FPosition += over;
        source += over;
        remaining -= over;
    }
    FSize = CheckedAdd(FSize, remaining);
    while (remaining > 0) {
        std::int64_t room = BufferSize - FPending;
        if (room == 0) {
            Flush();
            continue;
        }
        std::int64_t n = std::min(room, remaining);
        std::memcpy(FBuffer.get() + FPending, source, static_cast<std::size_t>(n));
        FPending += n;
        FPosition += n;
        source += n;
        remaining -= n;
    }
    return count;
}

} // namespace sheet
