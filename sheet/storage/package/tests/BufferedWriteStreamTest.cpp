// The buffered write stream: overwrites after a seek back, large writes straight through, and the
// block sizes that reach the wrapped stream.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/BufferedWriteStream.h"

using namespace sheet;

namespace {

class TCountingStream : public TMemoryStream {
public:
    std::vector<std::int64_t> Writes;
    std::int64_t Write(const void *buffer, std::int64_t count) override {
        Writes.push_back(count);
        return TMemoryStream::Write(buffer, count);
    }
};

} // namespace

TEST(BufferedWriteStream, OverwritesAfterASeekBackWithoutGrowing) {
    TCountingStream inner;
    {
        TBufferedWriteStream stream(inner);
        TBytes ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        stream.Write(ten.data(), 10);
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
        EXPECT_EQ(big.Writes, (std::vector<std::int64_t>{20000}));
    }
    TCountingStream small;
    {
        TBufferedWriteStream stream(small);
        std::uint8_t b = 1;
        for (int i = 0; i < 20000 * 4; ++i)
            stream.Write(&b, 1);
        EXPECT_EQ(stream.Position(), 80000);
    }
    for (std::int64_t n : small.Writes)
        EXPECT_LE(n, 32766);
    EXPECT_EQ(small.Data().size(), 80000u);
}
