// The session packets byte for byte, the request buffer's growth and the connection log.
#include "web/viewer/control/LinkPackets.h"
#include "web/viewer/control/ByteBuffer.h"
#include "web/viewer/control/ConnectionLog.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Expected bytes are assembled here from small little-endian pieces, so a changed field order,
// width or length rule in the packet code shows up as a differing string. LE writes an integer low
// byte first in the chosen width: LE(4, 2) is 04 00. Double and Frame build on the same idea for
// numbers and for a frame with its head. Encoders are compared with such strings; decoders are fed
// well-formed ones first and then broken ones that must be refused. The buffer and the log are
// checked at the sizes where their behaviour changes.
std::string LE(uint32_t v, int width = 4) {
    std::string out;
    for (int i = 0; i < width; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
    return out;
}

// The eight bytes are taken as they lie in memory, in the byte order of the machine running the
// test, while LE shifts its bytes out and gives the same string everywhere.
std::string Double(double v) {
    return std::string(reinterpret_cast<const char *>(&v), 8);
}

// The length field counts the twelve bytes of the head as well: a frame without entries says 12,
// and one number entry of 4 + 8 bytes makes it 24.
std::string Frame(uint32_t count, const std::string &entries) {
    return LE(static_cast<uint32_t>(12 + entries.size())) + LE(0) + LE(count) + entries;
}

TEST(LinkPackets, RegistrationBodyForms) {
    std::vector<TLinkTag> tags{{"AB", -1, 0}, {"C", -1, 0}};
    // The explicit length 3 keeps the NUL inside the string literal, and the length word before
    // the name counts that NUL too. The last word is the number of tags.
    std::string common = LE(0x0100007f) + LE(3) + std::string("s1\0", 3) + LE(2);
    std::string longBody = BuildRegistrationBody(true, 0x0100007f, "s1", tags);
    std::string longExpected = "Kv" + LE(0, 2) + LE(0) + common + LE(2, 2) + "AB" + LE(1, 2) + "C";
    // In the long form the length counts everything after the first four bytes, itself included:
    // here 30 bytes in all give 26.
    std::memcpy(longExpected.data() + 4, LE(static_cast<uint32_t>(longExpected.size() - 4)).data(), 4);
    EXPECT_EQ(longBody, longExpected);

    std::string fixedBody = BuildRegistrationBody(false, 0x0100007f, "s1", tags);
    // Names of the fixed form carry a NUL that their length counts, so "AB" is written with 3. The
    // long form above writes the bare name with 2.
    std::string fixedExpected =
        "Kv" + LE(0, 2) + LE(0) + common + LE(3, 2) + std::string("AB\0", 3) + LE(2, 2) + std::string("C\0", 2);
    // The fixed form counts only what follows the length field: 32 bytes in all give 24.
    std::memcpy(fixedExpected.data() + 4, LE(static_cast<uint32_t>(fixedExpected.size() - 8)).data(), 4);
    EXPECT_EQ(fixedBody, fixedExpected);

    // Names travel in the ANSI code page, cut at 255 bytes.
    std::vector<TLinkTag> japanese{{"\xe6\xb8\xa9", -1, 0}, {std::string(300, 'x'), -1, 0}};
    std::string body = BuildRegistrationBody(true, 0, "", japanese);
    // The three UTF-8 bytes become two in the code page, and the length in front counts the
    // converted bytes.
    EXPECT_NE(body.find(LE(2, 2) + "\x89\xb7"), std::string::npos);
    EXPECT_NE(body.find(LE(255, 2) + std::string(255, 'x')), std::string::npos);
}

TEST(LinkPackets, RegistrationReplyStoresIdsAndDigests) {
    std::vector<TLinkTag> tags{{"A"}, {"B"}};
    // The length 32 is its own four bytes, three head words and two entries of eight bytes.
    std::string reply =
        "Kv" + LE(0, 2) + LE(8 * 2 + 16) + LE(7) + LE(1234) + LE(5678) + LE(3) + LE(0x105) + LE(0xffffffffu) + LE(0);
    TRegistrationReply head;
    ASSERT_TRUE(ApplyRegistrationReply(reply, tags, head));
    EXPECT_EQ(head.Flags, 7);
    EXPECT_EQ(head.ReadDigest, 1234);
    EXPECT_EQ(head.WriteDigest, 5678);
    EXPECT_EQ(tags[0].Id, 3);
    // The type word 0x105 is stored as 5, so its bit 0x100 does not reach Type.
    EXPECT_EQ(tags[0].Type, 5);
    EXPECT_EQ(tags[1].Id, UnknownTagId);

    std::vector<TLinkTag> three{{"A"}, {"B"}, {"C"}};
    EXPECT_FALSE(ApplyRegistrationReply(reply, three, head)); // fewer entries than names
    EXPECT_FALSE(ApplyRegistrationReply(reply.substr(0, reply.size() - 1), tags, head));
    EXPECT_FALSE(ApplyRegistrationReply("Xv" + reply.substr(2), tags, head));
}

TEST(LinkPackets, TagFrames) {
    std::vector<TFrameEntry> entries;
    EXPECT_TRUE(DecodeTagFrame(Frame(0, ""), false, entries)); // keep-alive
    EXPECT_TRUE(entries.empty());

    // The top bit of the index word marks a text, so 0x80000000 is a text for index 0. In the
    // fixed form a number takes 8 bytes after the index and a text takes 16.
    std::string fixed = LE(1) + Double(42.5) + LE(0x80000000u) + std::string("ABCDEFGHIJKLMNOP", 16);
    ASSERT_TRUE(DecodeTagFrame(Frame(2, fixed), true, entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Index, 1u);
    EXPECT_EQ(entries[0].Number, 42.5);
    EXPECT_TRUE(entries[1].IsText);
    EXPECT_EQ(entries[1].Text, "ABCDEFGHIJKLMN"); // at most 14 characters

    // In the long form a text carries its own length, which counts the closing NUL. The code page
    // bytes come out as UTF-8.
    std::string longText = LE(0x80000002u) + LE(4, 2) + std::string("\x89\xb7x\0", 4);
    ASSERT_TRUE(DecodeTagFrame(Frame(1, longText), false, entries));
    EXPECT_EQ(entries[0].Index, 2u);
    EXPECT_EQ(entries[0].Text, "\xe6\xb8\xa9x");

    for (const std::string &bad : {Frame(2, LE(0) + Double(1)),                   // count too large
                                   Frame(1, LE(0x80000000u) + LE(40, 2) + "abc"), // text overruns
                                   Frame(1, LE(0) + Double(1)).substr(0, 20),     // length lies
                                   LE(8) + LE(0),                                 // shorter than a head
                                   Frame(1, LE(0) + Double(1) + "xyz")}) {        // bytes past the entries
        EXPECT_FALSE(DecodeTagFrame(bad, false, entries));
    }
}

TEST(LinkPackets, WriteValues) {
    std::string data;
    AppendWriteText(data, true, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(data, "ABCDEFGHIJKLMN");
    data.clear();
    AppendWriteText(data, true, "ab");
    EXPECT_EQ(data, std::string("ab") + std::string(12, '\0'));
    data.clear();
    // 13 ASCII bytes and a double-byte character: the character is not split.
    AppendWriteText(data, true, std::string(13, 'a') + "\xe6\xb8\xa9");
    EXPECT_EQ(data, std::string(13, 'a') + std::string(1, '\0'));
    data.clear();
    // The long form writes a length that includes the NUL, so three letters give 4.
    AppendWriteText(data, false, "abc");
    EXPECT_EQ(data, LE(4, 2) + std::string("abc\0", 4));
    data.clear();
    // The fixed field at its size and past it: 14 bytes without NUL, 20 characters cut to 14.
    for (size_t length : {13u, 14u, 20u}) {
        AppendWriteText(data, true, std::string(length, 'x'));
        EXPECT_EQ(data, std::string(std::min<size_t>(length, 14), 'x') + std::string(length < 14 ? 14 - length : 0, '\0'))
            << length;
        data.clear();
    }
    // A long string holds 1023 bytes and its NUL; a longer one is cut there.
    for (size_t length : {1023u, 1024u}) {
        AppendWriteText(data, false, std::string(length, 'y'));
        EXPECT_EQ(data, LE(1024, 2) + std::string(1023, 'y') + std::string(1, '\0')) << length;
        data.clear();
    }
    AppendWriteNumber(data, 2.5);
    EXPECT_EQ(data, Double(2.5));
}

TEST(ByteBuffer, GrowsInWholeSteps) {
    TByteBuffer buffer;
    EXPECT_EQ(buffer.Capacity(), 4096u);
    buffer.Append(std::string(4096, 'a'));
    EXPECT_EQ(buffer.Capacity(), 4096u);
    buffer.Append(std::string(10, 'b'));
    EXPECT_EQ(buffer.Capacity(), 8192u); // 4106 + 4096 rounded down
    // Two bytes are asked for, so the low half of the number is written, low byte first.
    buffer.AppendInt(0x01020304, 2);
    EXPECT_EQ(buffer.Data().substr(4106), "\x04\x03");
}

TEST(ConnectionLog, RotatesAtTheSizeLimit) {
    TTempFolder folder;
    std::string path = folder.File("link.log");
    // The file starts exactly at the limit, which is already enough for the next write to move it
    // to the .bak file.
    folder.Write("link.log", std::string(1000, 'x'));
    TConnectionLog log(path, 1000);
    log.Write("Try to connect %d\r\n", 0);
    EXPECT_EQ(std::filesystem::file_size(path + ".bak"), 1000u);
    std::string line = folder.Read("link.log");
    // A stamp of 23 characters and a space stand before the message, so the line is 24 + 18 = 42
    // bytes, far below the limit for the write that follows.
    EXPECT_EQ(line.size(), 24 + std::string("Try to connect 0\r\n").size());
    EXPECT_EQ(line.substr(23), " Try to connect 0\r\n");
    log.Write("next\r\n");
    EXPECT_EQ(std::filesystem::file_size(path + ".bak"), 1000u); // below the limit: no new rotation
}

} // namespace
