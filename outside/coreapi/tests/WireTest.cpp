// The tag server's frames at their limits: empty and oversized frames, counts beyond the frame,
// texts cut to what the length field holds, and text values the table still takes.
#include "outside/coreapi/Wire.h"
#include "outside/coreapi/StoredTagValue.h"

#include <gtest/gtest.h>

namespace {

// Holds only the four length bytes in the machine's own byte order, so a buffer made from it looks
// like a frame whose kind and payload have not arrived yet.
std::vector<unsigned char> LengthWord(uint32_t length) {
    std::vector<unsigned char> bytes(4);
    std::memcpy(bytes.data(), &length, 4);
    return bytes;
}

} // namespace

TEST(Wire, FrameLengthsFromOneToTheLimit) {
    TWireKind kind;
    std::vector<unsigned char> payload;
    // The length counts the kind byte, so 0 cannot be a frame. Both bad values must throw from the
    // length word alone, before anything else has arrived.
    for (uint32_t bad : {0u, MaxWireFrame + 1}) {
        SCOPED_TRACE(bad);
        std::vector<unsigned char> buffer = LengthWord(bad);
        size_t consumed = 0;
        EXPECT_THROW(TakeWireFrame(buffer, consumed, kind, payload), EWireError);
    }
    // The limit itself is still allowed, so the answer is "not yet" (false) and not an exception.
    std::vector<unsigned char> buffer = LengthWord(MaxWireFrame);
    size_t consumed = 0;
    EXPECT_FALSE(TakeWireFrame(buffer, consumed, kind, payload)) << "the largest frame is awaited";
    buffer = LengthWord(1);
    buffer.push_back(static_cast<unsigned char>(TWireKind::Read));
    EXPECT_TRUE(TakeWireFrame(buffer, consumed, kind, payload));
    EXPECT_EQ(kind, TWireKind::Read);
    EXPECT_TRUE(payload.empty());
    // Four length bytes plus the kind byte that length 1 announces.
    EXPECT_EQ(consumed, 5u);
}

TEST(Wire, CountsAndTextsStayInsideTheFrame) {
    // A count of 2 with 8 bytes after it: items of 4 bytes just fit (2 * 4 = 8), items of 5 would
    // need 10.
    const unsigned char counts[] = {2, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(TWireReader(counts, sizeof counts).GetCount(4), 2u);
    EXPECT_THROW(TWireReader(counts, sizeof counts).GetCount(5), EWireError);
    EXPECT_EQ(TWireReader(counts, 4).GetCount(0), 2u) << "items of no size need no room";

    TWireWriter writer(TWireKind::Write);
    writer.PutText(std::string(70000, 'x'));
    const std::vector<unsigned char> &frame = writer.Frame();
    // Skips the length word and the kind byte, which the reader does not expect.
    TWireReader reader(frame.data() + 5, frame.size() - 5);
    EXPECT_EQ(reader.GetText(), std::string(0xFFFF, 'x'));
    // The 4465 characters cut off must not be left behind the text, or the next field would be
    // read from them.
    EXPECT_TRUE(reader.AtEnd());
}

TEST(Wire, TextValuesUpToTheTextLimit) {
    TStoredTagValue out;
    EXPECT_TRUE(TryConvertTagValue(TTagType::Text, TStoredTagValue::FromText(std::string(MaxTagText, 'a')), out));
    EXPECT_EQ(out.Text.size(), MaxTagText);
    // One character too many is refused here, not cut as PutText does.
    EXPECT_FALSE(TryConvertTagValue(TTagType::Text, TStoredTagValue::FromText(std::string(MaxTagText + 1, 'a')), out));
}
