// A pass-through stream in front of the caller's stream that keeps the size (taken at creation) and
// its own position, so that the many position queries of the zip and compound-file readers never
// reach the stream underneath. Writes (in-place patches of an opened file) go through at Position.
#pragma once

#include "sheet/model/core/Streams.h"

namespace sheet {

class TBufferedReadStream : public TStream {
public:
    // The stream stays the caller's and must outlive this one.
    explicit TBufferedReadStream(TStream &stream);

    std::int64_t Read(void *buffer, std::int64_t count) override;
    std::int64_t Write(const void *buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, int origin) override;
    bool KeepsDataInMemory() const override { return FStream.KeepsDataInMemory(); }

private:
    TStream &FStream;
    std::int64_t FSize;
    std::int64_t FPosition;
    // Where the wrapped stream stands; it is moved only before a read from elsewhere.
    std::int64_t FInnerPosition;
};

} // namespace sheet
