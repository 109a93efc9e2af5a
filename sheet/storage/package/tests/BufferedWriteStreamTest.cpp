// The buffered write stream: overwrites after a seek back, large writes straight through, and the
// block sizes that reach the wrapped stream.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/BufferedReadStream.h"
#include "sheet/model/core/BufferedWriteStream.h"

using namespace sheet;

namespace {

// Records the size of each write and the number of seeks that get through to the wrapped stream,
// so the tests can tell gathered data from data passed on.
class TCountingStream : public TMemoryStream {
public:
    std::vector<std::int64_t> Writes;
    std::int64_t Write(const void *buffer, std::int64_t count) override {
        Writes.push_back(count);
        return TMemoryStream::Write(buffer, count);
    }
    int Seeks = 0;
    std::int64_t Seek(std::int64_t offset, int origin) override {
        ++Seeks;
        return TMemoryStream::Seek(offset, origin);
    }
};

} // namespace

TEST(BufferedWriteStream, OverwritesAfterASeekBackWithoutGrowing) {
    TCountingStream inner;
    {
        // The inner scope matters: there is no Flush, so the bytes checked afterwards arrive only
        // because the stream writes them out when it is destroyed.
        TBufferedWriteStream stream(inner);
        TBytes ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        stream.Write(ten.data(), 10);
        // Origin 2 counts from the end: 10 - 4 = 6, so the two bytes replace those at offsets 6
        // and 7, and the size stays 10.
        stream.Seek(-4, 2);
        TBytes two{0xAA, 0xBB};
        stream.Write(two.data(), 2);
        EXPECT_EQ(stream.TrackedSize(), 10);
        EXPECT_THROW(stream.Read(ten.data(), 1), Exception);
    }
    EXPECT_EQ(inner.Data(), (TBytes{0, 1, 2, 3, 4, 5, 0xAA, 0xBB, 8, 9}));
}

TEST(BufferedWriteStream, BlockSizesReachingTheWrappedStream) {
    TCountingStream big;
    {
        TBufferedWriteStream stream(big);
        TBytes block(20000, 7);
        stream.Write(block.data(), 20000);
        // Checked while the stream is still alive, so the block was passed on by Write itself and
        // in one piece, not by the destructor.
        EXPECT_EQ(big.Writes, (std::vector<std::int64_t>{20000}));
    }
    TCountingStream small;
    {
        TBufferedWriteStream stream(small);
        std::uint8_t b = 1;
        for (int i = 0; i < 20000 * 4; ++i)
            stream.Write(&b, 1);
        // The position includes bytes that are still waiting in the buffer.
        EXPECT_EQ(stream.Position(), 80000);
    }
    // Single bytes are gathered into blocks of at most 32766, so 80000 of them need at least three
    // writes.
    for (std::int64_t n : small.Writes)
        EXPECT_LE(n, 32766);
    EXPECT_EQ(small.Data().size(), 80000u);
}

TEST(BufferedWriteStream, BlocksAboveHalfTheBufferGoStraightThrough) {
    // 16384 is the last size that is gathered; one more byte goes to the wrapped stream at once.
    struct TCase {
        std::int64_t Count;
        std::vector<std::int64_t> WritesBeforeFlush;
    };
    for (const TCase &c : {TCase{16384, {}}, TCase{16385, {16385}}}) {
        TCountingStream inner;
        TBufferedWriteStream stream(inner);
        TBytes block(static_cast<std::size_t>(c.Count), 3);
        EXPECT_EQ(stream.Write(block.data(), c.Count), c.Count);
        // Must be checked before Flush, which would send out the 16384 bytes that are still
        // gathered.
        EXPECT_EQ(inner.Writes, c.WritesBeforeFlush) << c.Count;
        EXPECT_EQ(stream.TrackedSize(), c.Count);
        stream.Flush();
        EXPECT_EQ(inner.Data(), block) << c.Count;
    }
}

TEST(BufferedWriteStream, FlushesBeforeTheBufferWouldReach32767Bytes) {
    // Pending bytes and a 16384-byte write that bring the buffer to 32766 stay gathered; to 32767
    // the pending bytes are flushed first.
    struct TCase {
        std::int64_t First;
        std::vector<std::int64_t> WritesBeforeFlush;
    };
    // 16382 + 16384 = 32766 still fits, so nothing is written. 16383 + 16384 = 32767 does not: the
    // 16383 pending bytes go out and the second block is gathered in their place, which leaves a
    // single write until Flush.
    for (const TCase &c : {TCase{16382, {}}, TCase{16383, {16383}}}) {
        TCountingStream inner;
        TBufferedWriteStream stream(inner);
        TBytes first(static_cast<std::size_t>(c.First), 1), second(16384, 2);
        stream.Write(first.data(), c.First);
        stream.Write(second.data(), 16384);
        EXPECT_EQ(inner.Writes, c.WritesBeforeFlush) << c.First;
        EXPECT_EQ(stream.Position(), c.First + 16384);
        stream.Flush();
        EXPECT_EQ(inner.Data().size(), static_cast<std::size_t>(c.First + 16384));
    }
}

TEST(BufferedReadStream, PositionAndSizeNeverAskTheWrappedStream) {
    TCountingStream inner;
    TBytes data{1, 2, 3, 4, 5};
    inner.Write(data.data(), 5);
    // The wrapped stream is left at offset 1 on purpose: the buffered stream has to take over that
    // position instead of starting at 0.
    inner.Seek(1, 0);
    TBufferedReadStream stream(inner);
    // Taken after construction, so seeks made while the stream is set up do not count.
    int seeksAtStart = inner.Seeks;
    for (int i = 0; i < 1000000; ++i)
        ASSERT_EQ(stream.Position(), 1);
    EXPECT_EQ(stream.Size(), 5);
    EXPECT_EQ(inner.Seeks, seeksAtStart);
    std::uint8_t got[8];
    // Eight bytes are asked for, but only the four from offset 1 to the end are left; a short read
    // is no error.
    EXPECT_EQ(stream.Read(got, 8), 4);
    EXPECT_EQ(stream.Position(), 5);
    EXPECT_EQ(got[0], 2);
    stream.Seek(0, 0);
    EXPECT_EQ(stream.Read(got, 1), 1);
    EXPECT_EQ(stream.Position(), 1);
}
