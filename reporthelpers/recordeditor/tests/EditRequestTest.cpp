// The LOAD and SAVE requests round-tripped, damaged requests refused, rows texts with quoting.
#include "reporthelpers/editrequest/EditRequest.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace recordeditor;

// The reader and writer are checked against each other, and the byte layout is pinned separately,
// because a round trip alone would still pass if both sides changed the format together.
TEST(EditRequest, RequestsRoundTrip) {
    TEditRequest save;
    save.Command = "SAVE";
    save.Setting = "<KorvaneReportAssistant/>";
    save.Table = 3;
    save.Date = 41844.5;
    save.Rows = RowsText({{"2014/07/24 10:00:00", "1,5", "say \"hi\""}, {"2014/07/24 11:00:00", "", "日本"}});
    save.Client = "pc1";
    save.User = "加藤";
    save.Reason = "";
    const std::string bytes = WriteEditRequest(save);
    // "SAVE" as 4 UTF-16 units after its count.
    std::int32_t count;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 4);
    // The explicit length 8 keeps the embedded zero bytes; without it the string would end after
    // "S".
    EXPECT_EQ(bytes.substr(4, 8), std::string("S\0A\0V\0E\0", 8));
    TEditRequest back;
    std::string error;
    ASSERT_TRUE(ReadEditRequest(bytes, back, error)) << error;
    EXPECT_EQ(back.Setting, save.Setting);
    EXPECT_EQ(back.Table, 3);
    EXPECT_EQ(back.Date, 41844.5);
    EXPECT_EQ(back.User, "加藤");
    EXPECT_EQ(SplitRowsText(back.Rows),
              (std::vector<std::vector<std::string>>{{"2014/07/24 10:00:00", "1,5", "say \"hi\""},
                                                     {"2014/07/24 11:00:00", "", "日本"}}));
    TEditRequest load = save;
    load.Command = "LOAD";
    const std::string loadBytes = WriteEditRequest(load);
    ASSERT_TRUE(ReadEditRequest(loadBytes, back, error));
    // back still holds the rows of the SAVE read above, so this also proves that reading a LOAD
    // clears them.
    EXPECT_TRUE(back.Rows.empty());
    // A LOAD ends after the date: command count 4, four UTF-16 units 8, setting count 4, the
    // setting, table 4, date 8. Rows, client, user and reason are not written.
    EXPECT_EQ(loadBytes.size(), 4 + 8 + 4 + save.Setting.size() + 4 + 8);
    EXPECT_EQ(RowsText({{"a b", "x"}}), "\"a b\",x");
}

TEST(EditRequest, DamagedRequestsAreRefused) {
    TEditRequest save;
    save.Command = "SAVE";
    save.Setting = "<x/>";
    save.Rows = "r";
    const std::string bytes = WriteEditRequest(save);
    TEditRequest r;
    std::string error;
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(ReadEditRequest(bytes.substr(0, cut), r, error)) << cut;
    // Offset 12 is the setting's count, after 4 bytes of command count and 8 of "SAVE". The
    // largest 32-bit count must be refused against the bytes that remain, without an overflowing
    // sum.
    std::string huge = bytes;
    const std::int32_t big = 0x7FFFFFFF;
    std::memcpy(&huge[12], &big, 4);
    EXPECT_FALSE(ReadEditRequest(huge, r, error));
    EXPECT_NE(error.find("setting"), std::string::npos);
    TEditRequest other = save;
    // A lower-case command is still treated as a SAVE by the writer and the reader, since the rows
    // come back too.
    other.Command = "save";
    ASSERT_TRUE(ReadEditRequest(WriteEditRequest(other), r, error));
    EXPECT_TRUE(IsCommand(r, "SAVE"));
    EXPECT_EQ(r.Rows, "r");
}

// Here client, user and reason are filled, so a cut can also fall inside their values.
TEST(EditRequest, ASaveCutAnywhereIsRefused) {
    TEditRequest save;
    save.Command = "SAVE";
    save.Setting = "<x/>";
    save.Rows = "r1";
    save.Client = "端末";
    save.User = "op";
    save.Reason = "理由";
    const std::string bytes = WriteEditRequest(save);
    TEditRequest r;
    std::string error;
    ASSERT_TRUE(ReadEditRequest(bytes, r, error)) << error;
    EXPECT_EQ(r.Reason, "理由");
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_FALSE(ReadEditRequest(bytes.substr(0, cut), r, error)) << cut;
    }
}
