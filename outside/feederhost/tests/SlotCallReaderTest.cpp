// The host's reading of calls: frames in any pieces, every value kind, and damaged frames refused
// with their cause.
#include "outside/feederhost/SlotProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using TBytes = std::vector<unsigned char>;

// Puts four length bytes, copied in the machine's own byte order, before a body, so that the cases
// below can be written as bodies alone. The length does not count itself: a body of 6 bytes gives
// a frame of 10.
TBytes Frame(const TBytes &body) {
    const auto length = static_cast<std::uint32_t>(body.size());
    TBytes frame(4 + body.size());
    std::memcpy(frame.data(), &length, 4);
    std::copy(body.begin(), body.end(), frame.begin() + 4);
    return frame;
}

TEST(SlotCallReader, CallsComeWholeFromAnyPieces) {
    TBytes stream;
    const std::vector<TSlotCall> calls = {
        {TSlotCallKind::Put, 16, {TVariant(std::int32_t(43)), TVariant(std::string("KORDEMO$KORDEMO2.硝化槽LV2$VALUE"))}},
        {TSlotCallKind::Get, 15, {TVariant(std::int16_t(7))}},
        {TSlotCallKind::Method, 10, {}},
        {TSlotCallKind::Put, 15, {TVariant(std::int16_t(1)), TVariant(2.5f)}},
        {TSlotCallKind::Put, 15, {TVariant(std::int16_t(2)), TVariant(-1e300)}},
        {TSlotCallKind::Put, 15, {TVariant(std::int16_t(3)), TVariant()}},
        {TSlotCallKind::Put, 4, {TVariant(true)}},
    };
    for (const TSlotCall &call : calls) {
        const TBytes frame = EncodeSlotCall(call.Kind, call.DispId, call.Args);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    // Pieces of one byte split even the length field, pieces of three run across the ends of
    // frames, and the whole stream arrives in a single Feed.
    for (size_t piece : {size_t(1), size_t(3), stream.size()}) {
        TSlotCallReader reader;
        std::vector<TSlotCall> read;
        for (size_t at = 0; at < stream.size(); at += piece) {
            reader.Feed(stream.data() + at, std::min(piece, stream.size() - at));
            TSlotCall call;
            // One piece can complete several calls, with the whole stream all seven, so Next is
            // asked until it returns false.
            while (reader.Next(call))
                read.push_back(call);
        }
        ASSERT_EQ(read.size(), calls.size()) << piece;
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(read[i].Kind, calls[i].Kind);
            EXPECT_EQ(read[i].DispId, calls[i].DispId);
            EXPECT_EQ(read[i].Args, calls[i].Args) << i;
        }
        EXPECT_EQ(reader.Pending(), 0u);
    }
}

TEST(SlotCallReader, DamagedFramesAreRefused) {
    // A body is the kind, four bytes of id, the argument count, then per value a type byte and its
    // data. In the third case the count says 2 but only one value follows (type 2, bytes 1 and 0).
    // The last case has no body: 0x00100001 is 1048577, and the length alone must be enough to
    // refuse it.
    const std::vector<std::pair<TBytes, std::string>> cases = {
        {Frame({9, 10, 0, 0, 0, 0}), "a call of unknown kind 9"},
        {Frame({1, 10, 0}), "a call is cut short inside its length of 3 bytes"},
        {Frame({4, 15, 0, 0, 0, 2, 2, 1, 0}), "a call is cut short inside its length of 9 bytes"},
        {Frame({4, 15, 0, 0, 0, 1, 7, 0}), "a call value of unknown type 7"},
        {Frame({4, 7, 0, 0, 0, 1, 8, 1, 0, 0, 0, 0xff}), "the call text is not UTF-8"},
        {Frame({1, 10, 0, 0, 0, 0, 0}), "stray bytes after the arguments of a call"},
        {{0x01, 0x00, 0x10, 0x00}, "a call of 1048577 bytes is too long"},
    };
    for (const auto &[bytes, message] : cases) {
        TSlotCallReader reader;
        reader.Feed(bytes.data(), bytes.size());
        TSlotCall call;
        try {
            reader.Next(call);
            ADD_FAILURE() << message;
        } catch (const ESlotProtocolError &error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
}

TEST(SlotCallReader, RepliesCarryOneValue) {
    EXPECT_EQ(EncodeSlotReply(TVariant()), (TBytes{1, 0, 0, 0, 0}));
    const TBytes reply = EncodeSlotReply(TVariant(32.0));
    // Four length bytes, one type byte and the eight bytes of the double; decoding starts after
    // the length.
    ASSERT_EQ(reply.size(), 13u);
    EXPECT_EQ(DecodeSlotReply(reply.data() + 4, reply.size() - 4), TVariant(32.0));
}

} // namespace
