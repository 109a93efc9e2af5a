// Records of the user-security protocol: request layouts, entry sizes and reply parsing.
#include "web/security/KvSecRecords.h"
#include "web/security/KvSecProcessBlock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::string Int32(int32_t v) {
    std::string s;
    KvSecAppendInt32(s, v);
    return s;
}

std::string Record(const std::string &afterLength) {
    return Int32(static_cast<int32_t>(afterLength.size() + 4)) + afterLength;
}

} // namespace

TEST(KvSecRecords, EmptyLogEntryIs34BytesPlusTheHostName) {
    for (std::string host : {std::string(), std::string("plant-pc"), std::string(255, 'h')}) {
        TKvSecLogEntry entry;
        entry.Kind = 0x141; // only the low byte goes out
        entry.Host = host;
        entry.Number = -7;
        entry.Time = 45000.5;
        std::string r = KvSecLogEntryRequest(entry);
        ASSERT_EQ(r.size(), 34 + host.size());
        EXPECT_EQ(KvSecRecordLength(r), static_cast<int32_t>(r.size()));
        EXPECT_EQ(KvSecReadInt32(r.data() + 4), 1000);
        EXPECT_EQ(r[8], 0x41);
        EXPECT_EQ(r[9], 0);
        EXPECT_EQ(r[10], 0); // text 1
        EXPECT_EQ(KvSecReadInt32(r.data() + 11), -7);
        EXPECT_EQ(r.substr(15, 2), std::string("0\0", 2));
        EXPECT_EQ(r.substr(17, host.size()), host);
        double time;
        std::memcpy(&time, r.data() + 17 + host.size() + 2, 8);
        EXPECT_EQ(time, 45000.5);
    }
}

TEST(KvSecRecords, LongLogTextsAreCutSoTheEntryFitsItsLimit) {
    TKvSecLogEntry entry;
    entry.Text1 = std::string(5000, 'a');
    entry.Text2 = "a" + std::string(300, '\x88'); // double-byte lead bytes: never cut in half
    entry.Host = std::string(400, 'h');
    for (std::string &t : entry.Texts3To9)
        t = std::string(1000, 'z');
    std::string r = KvSecLogEntryRequest(entry);
    EXPECT_LE(r.size(), kKvSecLogEntryMax);
    EXPECT_EQ(KvSecAnsiCut(entry.Text2, 255).size(), 255u);
    EXPECT_EQ(KvSecAnsiCut("a\x88\x88", 2), "a");
    EXPECT_EQ(KvSecAnsiCut("ab\x88\x9f", 3), "ab");
}

// The Shift_JIS lead bytes are 0x81..0x9F and 0xE0..0xFC: a lead byte at the cut goes with its
// trail byte, any other byte stays; a text of exactly the limit is kept whole.
TEST(KvSecRecords, CutsKnowEveryEdgeOfTheLeadBytes) {
    struct {
        unsigned char Byte;
        bool Lead;
    } cases[] = {{0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false},
                 {0xDF, false}, {0xE0, true}, {0xFC, true}, {0xFD, false}};
    for (const auto &c : cases) {
        std::string text = std::string("ab") + static_cast<char>(c.Byte) + "\x40";
        EXPECT_EQ(KvSecAnsiCut(text, 3), c.Lead ? "ab" : text.substr(0, 3)) << int(c.Byte);
        EXPECT_EQ(KvSecAnsiCut(text, 4), text) << int(c.Byte);
    }
}

TEST(KvSecRecords, LoginRequestCarriesTwoCountedTexts) {
    std::string r;
    ASSERT_TRUE(TryKvSecLoginRequest("ab", "xyz", r));
    EXPECT_EQ(r, Int32(19) + Int32(2001) +
                     std::string("\x03\x00"
                                 "ab\0"
                                 "\x04\x00"
                                 "xyz\0",
                                 11));
    EXPECT_FALSE(TryKvSecLoginRequest(std::string(600, 'u'), std::string(600, 'p'), r));
    EXPECT_EQ(KvSecUserListRequest(), Int32(8) + Int32(2000));
    EXPECT_EQ(KvSecCommentListRequest(5), Int32(12) + Int32(3000) + Int32(5));
}

TEST(KvSecRecords, LoginReplyIsAcceptedOnlyWhenFortyBytesWithStatusZero) {
    std::string rights(32, '\0');
    rights[0] = 0x22; // rights 1 and 5
    uint8_t got[32];
    EXPECT_TRUE(KvSecLoginAccepted(Int32(40) + Int32(0) + rights, got));
    EXPECT_EQ(got[0], 0x22);
    EXPECT_FALSE(KvSecLoginAccepted(Int32(40) + Int32(1) + rights, got));
    EXPECT_FALSE(KvSecLoginAccepted(Int32(44) + Int32(0) + rights + "more", got));
    EXPECT_FALSE(KvSecLoginAccepted(Int32(40) + Int32(0) + rights.substr(0, 20), got));
}

TEST(KvSecRecords, ListsAreReadWithinTheirTotalLength) {
    EXPECT_TRUE(KvSecUserNames(Record(Int32(0))).empty());
    std::string two = Record(Int32(2) + std::string("\x03\x00"
                                                    "ab\0"
                                                    "\x02\x00"
                                                    "c\0",
                                                    9));
    EXPECT_EQ(KvSecUserNames(two), (std::vector<std::string>{"ab", "c"}));
    // The count claims more than the record holds: the names that fit.
    std::string overrun = Record(Int32(3) + std::string("\x03\x00"
                                                        "ab\0"
                                                        "\x09\x00"
                                                        "c\0",
                                                        9));
    EXPECT_EQ(KvSecUserNames(overrun), (std::vector<std::string>{"ab"}));
    EXPECT_EQ(KvSecComments(Record(Int32(2) + "first\tsecond\t")), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(KvSecComments(Record(Int32(2) + "first\tsecond")), (std::vector<std::string>{"first"}));
    EXPECT_EQ(KvSecComments(Record(Int32(1) + std::string(300, 'c') + "\t"))[0].size(), kKvSecCommentMax);
    EXPECT_TRUE(KvSecComments("\x02").empty());
    // A comment holds 255 bytes: one of exactly that length is kept whole.
    EXPECT_EQ(KvSecComments(Record(Int32(1) + std::string(255, 'c') + "\t")), std::vector<std::string>{std::string(255, 'c')});
}

TEST(KvSecRights, RightsTestFollowsBothRightNumbers) {
    uint8_t rights[32] = {};
    rights[0] = 0x22;  // 1, 5
    rights[31] = 0x80; // 255
    struct {
        int R1, R2;
        bool Held;
    } cases[] = {{0, 0, true},  {0, 99, true},  {1, 0, true},    {2, 0, false}, {2, 5, true},
                 {2, 3, false}, {255, 0, true}, {256, 0, false}, {-1, 5, true}, {-1, 0, false}};
    for (auto c : cases)
        EXPECT_EQ(KvSecHasRight(rights, c.R1, c.R2), c.Held) << c.R1 << "," << c.R2;
}
