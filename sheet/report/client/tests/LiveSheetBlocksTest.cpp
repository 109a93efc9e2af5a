#include <gtest/gtest.h>

#include <cstring>

#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"
#include "sheet/report/client/LiveSheetBlocks.h"
#include "sheet/report/client/Registration.h"
#include "testing/TempFolder.h"

namespace {

template <typename T> std::string Bytes(T value) {
    return std::string(reinterpret_cast<const char *>(&value), sizeof(T));
}

} // namespace

TEST(RegistrationRequest, OneChangedNumberForColumnT1OfTableLog) {
    TRegistrationRequest request("LOG", 46000.5);
    request.AddNumber("T1", 3.25);
    const std::string expected = "0000" + Bytes<int32_t>(43) + Bytes<int32_t>(2000) + Bytes<int32_t>(1) +
                                 Bytes<uint16_t>(3) + "LOG" + Bytes<double>(46000.5) + Bytes<uint16_t>(2) + "T1" +
                                 "\xFF\xFF" + Bytes<double>(3.25);
    EXPECT_EQ(request.Bytes(), expected);
}

TEST(RegistrationRequest, ValueMarkersByKind) {
    TRegistrationRequest request("T", 0);
    request.AddText("A", "温度");
    request.AddCheck("B", true);
    request.AddDateTime("C", 45000);
    const std::string bytes = request.Bytes();
    const size_t records = 4 + 4 + 4 + 4 + 2 + 1 + 8;
    EXPECT_EQ(bytes.substr(records), Bytes<uint16_t>(1) + "A" + Bytes<uint16_t>(6) + "温度" + Bytes<uint16_t>(1) +
                                         "B" + "\xFE\xFF" + "\x01" + Bytes<uint16_t>(1) + "C" + "\xFD\xFF" +
                                         Bytes<double>(45000));
    int32_t count = 0;
    std::memcpy(&count, bytes.data() + 12, 4);
    EXPECT_EQ(count, 3);
}

TEST(TagValueBlock, TextsCarryTheirNul) {
    TTagValueBlock block;
    block.AddNumber(1.5);
    block.AddText("");
    block.AddText("ab");
    EXPECT_EQ(block.Bytes(), Bytes<double>(1.5) + Bytes<int16_t>(1) + std::string(1, '\0') + Bytes<int16_t>(3) + "ab" +
                                 std::string(1, '\0'));
}

// Texts past their field end before the character that would not fit: the UTF-8 text of a
// registration record at 65532 bytes, the ANSI text of a tag value at 32766 bytes and its NUL.
TEST(LiveSheetBlocks, LongTextsAreCutBetweenCharacters) {
    for (size_t ascii : {65529u, 65530u, 65531u}) {
        TRegistrationRequest request("T", 0);
        const std::string text = std::string(ascii, 'a') + "温度";
        request.AddText("A", text);
        const std::string bytes = request.Bytes();
        const size_t at = 4 + 4 + 4 + 4 + 2 + 1 + 8 + 2 + 1;
        uint16_t length = 0;
        std::memcpy(&length, bytes.data() + at, 2);
        EXPECT_LE(length, TRegistrationRequest::MaxText);
        EXPECT_EQ(bytes.substr(at + 2), text.substr(0, length)) << ascii;
        EXPECT_EQ((length - ascii) % 3, 0u) << ascii; // whole characters only
    }
    const std::string sjis = Utf8ToAnsi("温");
    for (size_t ascii : {32764u, 32765u}) {
        TTagValueBlock block;
        block.AddText(std::string(ascii, 'a') + sjis + sjis);
        const size_t kept = ascii + (ascii == 32764u ? 2 : 0);
        EXPECT_EQ(block.Bytes(), Bytes<int16_t>(static_cast<int16_t>(kept + 1)) + std::string(ascii, 'a') +
                                     (ascii == 32764u ? sjis : std::string()) + std::string(1, '\0'))
            << ascii;
    }
}

TEST(ChangeBlock, BothFormsAndTheirEnds) {
    // Local form: tag 1 is text by its type whatever bit 31 says.
    const std::string local = Bytes<int32_t>(0) + Bytes<double>(2.5) + Bytes<uint32_t>(1) + Bytes<int16_t>(3) +
                              std::string("hi\0", 3) + Bytes<int32_t>(7) + Bytes<double>(9);
    const auto isText = [](int32_t i) { return i == 1; };
    EXPECT_EQ(MeasureLocalChangeBlock(reinterpret_cast<const uint8_t *>(local.data()), 2, isText, 2), 12u + 9u);
    const auto changes = ReadLocalChangeBlock(local, 3, isText, 2);
    ASSERT_EQ(changes.size(), 2u); // index 7 lies outside the cache: the walk ends there
    EXPECT_EQ(changes[0].Number, 2.5);
    EXPECT_TRUE(changes[1].IsText);
    EXPECT_EQ(changes[1].Text, "hi");

    // Web form: bit 31 decides; n of 1 is an empty text.
    const std::string web = Bytes<uint32_t>(0x80000000u | 1) + Bytes<int16_t>(1) + std::string(1, '\0') +
                            Bytes<int32_t>(0) + Bytes<double>(4);
    EXPECT_EQ(MeasureWebChangeBlock(reinterpret_cast<const uint8_t *>(web.data()), 2), web.size());
    const auto webChanges = ReadWebChangeBlock(web, 2, 2);
    ASSERT_EQ(webChanges.size(), 2u);
    EXPECT_TRUE(webChanges[0].IsText);
    EXPECT_EQ(webChanges[0].Text, "");
    EXPECT_EQ(webChanges[1].Number, 4);
    // A block cut short ends the walk.
    EXPECT_EQ(ReadWebChangeBlock(web.substr(0, 10), 2, 2).size(), 1u);
}

TEST(ServerHost, HostListLines) {
    TTempFolder temp;
    // The host is read from at most 999 characters after the comma.
    temp.Write("KorNet.cnf", "plant , 10.0.0.5\n Local ,  192.168.1.9 \nlong, " + std::string(998, 'h') + "ij\n");
    {
        TRegistry registry(THive::HKLM);
        ASSERT_TRUE(registry.OpenKey("SOFTWARE\\Ryx\\Korvane\\Net", true));
        registry.WriteString("path", temp.Path());
    }
    const std::pair<const char *, const char *> cases[] = {
        {"", "localhost"},         {"local ", "192.168.1.9"}, {"PLANT", "10.0.0.5"},
        {"db.example", "db.example"}, {"plant2", "plant2"},
    };
    for (const auto &[name, host] : cases) {
        std::string got;
        ResolveServerHost(name, got);
        EXPECT_EQ(got, host) << name;
    }
    std::string longHost;
    ResolveServerHost("long", longHost);
    EXPECT_EQ(longHost, std::string(998, 'h')); // the blank after the comma counts
    // LOCAL with an empty list is this machine; with a list that lacks it, it stays LOCAL.
    temp.Write("KorNet.cnf", "");
    std::string got;
    ResolveServerHost("LOCAL", got);
    EXPECT_EQ(got, "localhost");
    temp.Write("KorNet.cnf", "other,1.2.3.4\n");
    ResolveServerHost("LOCAL", got);
    EXPECT_EQ(got, "LOCAL");
    TRegistry registry(THive::HKLM);
    registry.DeleteKey("SOFTWARE\\Ryx\\Korvane\\Net");
}
