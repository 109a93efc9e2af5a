// zlib framing of metafile pictures over zlib's raw deflate.
#include "sheet/workbook/escher/Compressor.h"

#include <zlib.h>

#include <array>
#include <string>

namespace sheet {

// Writes and reads zlib-format data while handling the frame itself: zlib supplies only the raw
// deflate part, and the two header bytes and the Adler-32 are added or skipped here. When writing,
// WriteChunk opens the deflater on first use and carries the checksum from chunk to chunk, and
// FinishStream must follow to flush the data and write the checksum. InflateFrom keeps no state
// between calls and stops once the output would exceed the caller's limit. Output in both
// directions passes through a small fixed buffer.
std::atomic<int> CompressionLevel{Z_DEFAULT_COMPRESSION};

namespace {

constexpr std::uint32_t AdlerBase = 65521;
// The longest run of bytes for which the 32-bit sums cannot overflow before they are reduced.
constexpr std::size_t AdlerBlock = 5552;
constexpr std::size_t OutputPiece = 4192;
const std::array<std::uint8_t, 2> ZlibHeader = {0x78, 0x9C};

[[noreturn]] void RaiseZlib(int code) {
    const char *text = zError(code);
    std::u16string message;
    // The cast through unsigned char keeps bytes from 0x80 up from being sign-extended.
    for (const char *p = text ? text : "zlib error"; *p; ++p)
        message.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    throw EZDecompressionError(message);
}

void WriteAdler(TStream &stream, std::uint32_t adler) {
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(adler >> 24), static_cast<std::uint8_t>(adler >> 16),
                               static_cast<std::uint8_t>(adler >> 8), static_cast<std::uint8_t>(adler)};
    WriteFully(stream, b, 4);
}

} // namespace

// The low half sums the bytes and the high half sums the running low sums. Starting from 1, the
// single byte 97 makes both 98, giving 0x00620062.
std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t *data, std::size_t count) {
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    while (count > 0) {
        const std::size_t n = std::min(count, AdlerBlock);
        for (std::size_t i = 0; i < n; ++i) {
            a += data[i];
            b += a;
        }
        a %= AdlerBase;
        b %= AdlerBase;
        data += n;
        count -= n;
    }
    return b << 16 | a;
}

struct TCompressor::TState {
    z_stream Z{};
    // Runs over the uncompressed bytes of the chunks so far; 1 is the start value of a new sum.
    std::uint32_t Adler = 1;
    bool Open = false;
};

TCompressor::TCompressor() : FState(std::make_unique<TState>()) {}

TCompressor::~TCompressor() {
    // A stream left unfinished is only freed here; its checksum is not written.
    if (FState->Open)
        deflateEnd(&FState->Z);
}

void TCompressor::Deflate(TStream &stream, const std::uint8_t *data, std::size_t count, bool finish) {
    z_stream &z = FState->Z;
    z.next_in = const_cast<Bytef *>(data);
    z.avail_in = static_cast<uInt>(count);
    std::array<std::uint8_t, OutputPiece> out;
    for (;;) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        const int r = deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
        // Z_BUF_ERROR means only that no progress was possible, for instance when the previous
        // round filled the buffer exactly, and is no failure here.
        if (r < 0 && r != Z_BUF_ERROR)
            RaiseZlib(r);
        WriteFully(stream, out.data(), static_cast<std::int64_t>(out.size() - z.avail_out));
        // When finishing, only Z_STREAM_END ends the loop. Otherwise a full output buffer may mean
        // that more is pending, so the loop goes on until there is room left over.
        if (finish ? r == Z_STREAM_END : z.avail_in == 0 && z.avail_out != 0)
            break;
    }
}

void TCompressor::WriteChunk(const TBytes &data, std::size_t offset, TStream &stream) {
    // An offset past the end passes count 0 and is then refused by the range check; an offset
    // equal to the size is a valid empty chunk.
    WriteChunk(data, offset, stream, offset < data.size() ? data.size() - offset : 0);
}

void TCompressor::WriteChunk(const TBytes &data, std::size_t offset, TStream &stream, std::size_t count) {
    if (offset > data.size() || count > data.size() - offset)
        throw ERangeError();
    if (!FState->Open) {
        // Negative window bits select raw deflate, without zlib's own header and trailer. The
        // level is read at this point, so a later change affects the next stream.
        const int r = deflateInit2(&FState->Z, CompressionLevel.load(), Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        if (r != Z_OK)
            RaiseZlib(r);
        FState->Open = true;
        WriteFully(stream, ZlibHeader.data(), 2);
    }
    FState->Adler = Adler32(FState->Adler, data.data() + offset, count);
    Deflate(stream, data.data() + offset, count, false);
}

void TCompressor::FinishStream(TStream &stream) {
    // With no chunk written, an empty one opens the stream so that the header still comes first.
    if (!FState->Open) {
        const TBytes none;
        WriteChunk(none, 0, stream, 0);
    }
    Deflate(stream, nullptr, 0, true);
    deflateEnd(&FState->Z);
    FState->Open = false;
    WriteAdler(stream, FState->Adler);
    // The object can now start a new stream with a fresh sum.
    FState->Adler = 1;
}

void TCompressor::CompressAll(const TBytes &data, std::size_t offset, TStream &stream) {
    TCompressor c;
    c.WriteChunk(data, offset, stream);
    c.FinishStream(stream);
}

void TCompressor::InflateFrom(const TBytes &data, std::size_t offset, TStream &stream, std::int64_t maxOutput) {
    if (offset > data.size() || data.size() - offset < 2 + 4)
        RaiseZlib(Z_DATA_ERROR);
    z_stream z{};
    int r = inflateInit2(&z, -15);
    if (r != Z_OK)
        RaiseZlib(r);
    z.next_in = const_cast<Bytef *>(data.data() + offset + 2);
    // The frame is cut off both ends: 100 bytes from offset leave 94 bytes of deflate data.
    z.avail_in = static_cast<uInt>(data.size() - offset - 2 - 4);
    std::array<std::uint8_t, OutputPiece> out;
    std::int64_t written = 0;
    try {
        for (;;) {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            r = inflate(&z, Z_NO_FLUSH);
            // Z_NEED_DICT is positive, so the test for negative codes would miss it.
            if (r == Z_NEED_DICT || r < 0)
                RaiseZlib(r == Z_NEED_DICT ? Z_NEED_DICT : r);
            const auto n = static_cast<std::int64_t>(out.size() - z.avail_out);
            written += n;
            // Checked before writing, so the piece that passes the limit is not written; earlier
            // pieces stay in the stream.
            if (written > maxOutput)
                throw EZDecompressionError(u"inflated data longer than the declared size");
            WriteFully(stream, out.data(), n);
            if (r == Z_STREAM_END)
                break;
            // No output and no input left before the end marker means that the data is cut short.
            if (n == 0 && z.avail_in == 0)
                RaiseZlib(Z_BUF_ERROR);
        }
    } catch (...) {
        // Frees the inflater also when writing to the stream throws.
        inflateEnd(&z);
        throw;
    }
    inflateEnd(&z);
}

} // namespace sheet
