#include "platform/system/CodePage.h"
#include "platform/system/AnsiText.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

TEST(CodePage, ShiftJisRoundTrip) {
    const std::string utf8 = "温度 ﾃｽﾄ A\\1";
    const std::string sjis = "\x89\xB7\x93\x78 \xC3\xBD\xC4 A\\1";
    EXPECT_EQ(Utf8ToAnsi(utf8), sjis);
    EXPECT_EQ(AnsiToUtf8(sjis), utf8);
}

// 纊 and 黑 (NEC-selected rows ED and EE, IBM rows FA and FC), ⅰ and ￢ (NEC-selected, IBM and row
// 2): every code of the NEC-selected rows comes back as it was read, the others as before.
TEST(CodePage, TheNecSelectedRowsComeBackAsTheyWereRead) {
    const std::string sjis = "\xED\x40\xFA\x5C \xEE\xEC\xFC\x4B \xEE\xEF\xFA\x40 \xEE\xF9\x81\xCA";
    const std::string utf8 = AnsiToUtf8(sjis);
    EXPECT_EQ(Utf8ToAnsi(utf8), sjis);
    EXPECT_EQ(Utf8ToAnsiStrict(utf8), sjis);
    EXPECT_EQ(AnsiToUtf16(sjis).size(), 15u) << "eight characters, three blanks and four markers";
    EXPECT_EQ(Utf16ToAnsi(AnsiToUtf16(sjis)), sjis);
    // The characters are those Python's cp932 reads, each NEC-selected one with the marker.
    std::string python;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys; sys.stdout.buffer.write(bytes.fromhex(sys.argv[1]).decode('cp932').encode())",
                          "ed40fa5c20eeecfc4b20eeeffa4020eef981ca"},
                         &python),
              0);
    std::string unmarked = utf8;
    for (size_t at; (at = unmarked.find("\xEF\xB8\x80")) != std::string::npos;)
        unmarked.erase(at, 3);
    EXPECT_EQ(unmarked, python);
    EXPECT_EQ(utf8.size() - unmarked.size(), 4u * 3);
    // Every code of the two rows.
    for (int lead = 0xED; lead <= 0xEE; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string read = AnsiToUtf8(code);
            if (read != "\xEF\xBF\xBD" && trail != 0x7F) {
                EXPECT_EQ(Utf8ToAnsi(read), code) << lead << " " << trail;
            }
        }
    // Another code page writes the character alone, as it always did.
    std::string jis;
    size_t replaced = 0;
    ASSERT_TRUE(Utf16ToCodePage(932, Utf8ToUtf16(AnsiToUtf8("\xED\x40")), jis, &replaced));
    EXPECT_EQ(jis, "\xFA\x5C");
    EXPECT_EQ(replaced, 0u);
    // The marker after another character is no character of Shift_JIS.
    EXPECT_EQ(Utf8ToAnsi("\xE6\xB8\xA9\xEF\xB8\x80"), "\x89\xB7?");
    EXPECT_THROW(Utf8ToAnsiStrict("\xE6\xB8\xA9\xEF\xB8\x80"), EAnsiTextError);
}

TEST(CodePage, BytesThatDoNotConvertHaveADefinedResult) {
    EXPECT_EQ(AnsiToUtf8("a\x81"), "a\xEF\xBF\xBD");    // lead byte cut off at the end
    EXPECT_EQ(AnsiToUtf8("\x81\x20"), "\xEF\xBF\xBD");  // lead byte with a bad trail
    EXPECT_EQ(Utf8ToAnsi("x\xF0\x9F\x98\x80y"), "x?y"); // emoji has no Shift_JIS form
    EXPECT_EQ(Utf8ToAnsi("\xC0\xAF"), "??");            // overlong form
}

TEST(CodePage, AShiftingCodePageWritesItsDefaultCharacterInAscii) {
    std::string jis;
    size_t replaced = 0;
    ASSERT_TRUE(Utf16ToCodePage(50220, u"漢\u2460字", jis, &replaced));
    EXPECT_EQ(jis, "\x1B$B4A\x1B(B?\x1B$B;z\x1B(B");
    EXPECT_EQ(replaced, 1u);
    std::u16string back;
    CodePageToUtf16(50220, jis, back);
    EXPECT_EQ(back, u"漢?字");
}

TEST(CodePage, Utf16HandlesSurrogatePairs) {
    const std::string utf8 = "a\xF0\x9F\x98\x80\xE6\xB8\xA9";
    std::u16string utf16 = Utf8ToUtf16(utf8);
    ASSERT_EQ(utf16.size(), 4u);
    EXPECT_EQ(utf16[1], 0xD83D);
    EXPECT_EQ(utf16[2], 0xDE00);
    EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToAnsi(u"温度"), "\x89\xB7\x93\x78");
}

TEST(CodePage, Utf8Validity) {
    struct Case {
        const char *bytes;
        bool valid;
    } cases[] = {
        {"plain", true},
        {"\xE6\xB8\xA9", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xEF\xBF\xBD", true},
        {"\xE6\xB8", false},
        {"\x80", false},
        {"\xED\xA0\x80", false},
        {"\xF4\x90\x80\x80", false},
        {"\xC1\xBF", false},
        {"\x89\xB7\x93\x78", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

// A cut to a field's size ends before the character that would not fit, in each encoding.
TEST(CodePage, CutsToAFieldSizeNeverSplitACharacter) {
    const std::string utf8 = "ab温度"; // 2 + 3 + 3 bytes
    const struct {
        size_t Bytes;
        std::string Kept;
    } utf8Cases[] = {{0, ""}, {2, "ab"}, {3, "ab"}, {4, "ab"}, {5, "ab温"}, {7, "ab温"}, {8, utf8}, {99, utf8}};
    for (const auto &c : utf8Cases)
        EXPECT_EQ(Utf8CutBytes(utf8, c.Bytes), c.Kept) << c.Bytes;

    // Shift_JIS: "a", then 温 (89 B7) and ｱ (B1, one byte), then 表 (95 5C: its trail byte is "\").
    const std::string sjis = Utf8ToAnsi("a温ｱ表");
    ASSERT_EQ(sjis.size(), 6u);
    const struct {
        size_t Bytes;
        std::string Kept;
    } ansiCases[] = {{0, ""}, {1, "a"}, {2, "a"}, {3, "a温"}, {4, "a温ｱ"}, {5, "a温ｱ"}, {6, "a温ｱ表"}, {9, "a温ｱ表"}};
    for (const auto &c : ansiCases)
        EXPECT_EQ(AnsiToUtf8(AnsiCutBytes(sjis, c.Bytes)), c.Kept) << c.Bytes;

    const std::u16string utf16 = u"a\U0001F600b";
    EXPECT_EQ(Utf16CutUnits(utf16, 1), u"a");
    EXPECT_EQ(Utf16CutUnits(utf16, 2), u"a");
    EXPECT_EQ(Utf16CutUnits(utf16, 3), u"a\U0001F600");
    EXPECT_EQ(Utf16CutUnits(utf16, 4), utf16);
}

TEST(CodePage, StrictAnsiNamesWhatShiftJisLacks) {
    // Best-fit and undecodable input convert as Utf8ToAnsi does.
    EXPECT_EQ(Utf8ToAnsiStrict("表〜①\xFF"), "\x95\x5C\x81\x60\x87\x40?");
    const struct {
        const char *Text, *Message;
    } refused[] = {
        {"Hallé", "the character U+00E9 cannot be written in Shift_JIS: \"Hallé\""},
        {"G|A\r\nT|5;棟\xF0\x9F\x8F\xA2|06:05\r\nG|B",
         "U+1F3E2 cannot be written in Shift_JIS: \"T|5;棟\xF0\x9F\x8F\xA2|06:05\""},
    };
    for (const auto &c : refused) {
        try {
            Utf8ToAnsiStrict(c.Text);
            ADD_FAILURE() << c.Text;
        } catch (const EAnsiTextError &e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
}
