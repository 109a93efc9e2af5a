// zlib-format data as metafile pictures store it: the two header bytes 78 9C, raw deflate data and
// the Adler-32 of the uncompressed bytes, big-endian.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Streams.h"

namespace sheet {

// A zlib failure, with zlib's message for its code.
class EZDecompressionError : public Exception {
public:
    using Exception::Exception;
};

// The level zlib output is written with (zlib's default unless set).
extern std::atomic<int> CompressionLevel;

// Adler-32 as zlib defines it, continued from adler (1 for a new sum).
std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t *data, std::size_t count);

class TCompressor {
public:
    TCompressor();
    ~TCompressor();
    TCompressor(const TCompressor &) = delete;
    TCompressor &operator=(const TCompressor &) = delete;

    // Header, the deflated bytes from offset to the end, Adler-32.
    static void CompressAll(const TBytes &data, std::size_t offset, TStream &stream);
    // Skips the 2 header bytes and inflates up to 4 bytes before the end; at most maxOutput bytes are
    // written (a stream that inflates to more is refused). zlib's message for any failure.
    static void InflateFrom(const TBytes &data, std::size_t offset, TStream &stream, std::int64_t maxOutput);
    // Incremental writing: the first chunk writes the header and opens the deflater.
    void WriteChunk(const TBytes &data, std::size_t offset, TStream &stream);
    void WriteChunk(const TBytes &data, std::size_t offset, TStream &stream, std::size_t count);
    void FinishStream(TStream &stream);
    static void NoOperation() {}

private:
    struct TState;
    void Deflate(TStream &stream, const std::uint8_t *data, std::size_t count, bool finish);
    std::unique_ptr<TState> FState;
};

} // namespace sheet
