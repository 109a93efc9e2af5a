// A write stream in front of the caller's output that gathers small writes into a 32 KiB buffer
// and answers position and size from values it tracks, for the compound-file writer's many
// two- and four-byte writes. The wrapped stream stays the caller's.
#pragma once

#include <memory>

#include "sheet/model/core/Streams.h"

namespace sheet {

class TBufferedWriteStream : public TStream {
public:
    static constexpr std::int64_t BufferSize = 32768;
    explicit TBufferedWriteStream(TStream &inner);
    ~TBufferedWriteStream() override;

    std::int64_t Read(void *buffer, std::int64_t count) override; // "Internal error"
    std::int64_t Write(const void *buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, int origin) override;
    void Flush();
    std::int64_t TrackedSize() const { return FSize; }

private:
    TStream &FInner;
    std::int64_t FSize;
    std::int64_t FPosition;
    std::unique_ptr<std::uint8_t[]> FBuffer;
    std::int64_t FPending = 0;
};

} // namespace sheet
