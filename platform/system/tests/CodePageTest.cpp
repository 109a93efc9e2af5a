/*
 * Pins the conversions between UTF-8, UTF-16, Shift_JIS and code page 50220, mostly by their exact
 * bytes. The tests share no state; each passes text through one or more converters and compares
 * the result. They also fix what unusable input turns into: U+FFFD when decoding, "?" when
 * encoding, or an EAnsiTextError where Utf8ToAnsiStrict meets a character that Shift_JIS lacks.
 */
#include "platform/system/CodePage.h"
#include "platform/system/AnsiText.h"

#include <gtest/gtest.h>

TEST(CodePage, ShiftJisRoundTrip) {
    // The half-width katakana take one byte each (C3 BD C4), and the backslash stays 5C both ways.
    const std::string utf8 = "温度 ﾃｽﾄ A\\1";
    const std::string sjis = "\x89\xB7\x93\x78 \xC3\xBD\xC4 A\\1";
    EXPECT_EQ(Utf8ToAnsi(utf8), sjis);
    EXPECT_EQ(AnsiToUtf8(sjis), utf8);
}

TEST(CodePage, BytesThatDoNotConvertHaveADefinedResult) {
    EXPECT_EQ(AnsiToUtf8("a\x81"), "a\xEF\xBF\xBD");    // lead byte cut off at the end
    // The blank is used up with the lead byte, so the two bytes give a single U+FFFD.
    EXPECT_EQ(AnsiToUtf8("\x81\x20"), "\xEF\xBF\xBD");  // lead byte with a bad trail
    EXPECT_EQ(Utf8ToAnsi("x\xF0\x9F\x98\x80y"), "x?y"); // emoji has no Shift_JIS form
    EXPECT_EQ(Utf8ToAnsi("\xC0\xAF"), "??");            // overlong form
}

TEST(CodePage, AShiftingCodePageWritesItsDefaultCharacterInAscii) {
    std::string jis;
    size_t replaced = 0;
    ASSERT_TRUE(Utf16ToCodePage(50220, u"漢\u2460字", jis, &replaced));
    // ESC $ B opens two-byte text and ESC ( B returns to ASCII. 漢 is "4A" and 字 is ";z"; the "?"
    // for U+2460 has to follow a return to ASCII, or it would be read as half of a two-byte
    // character.
    EXPECT_EQ(jis, "\x1B$B4A\x1B(B?\x1B$B;z\x1B(B");
    EXPECT_EQ(replaced, 1u);
    std::u16string back;
    CodePageToUtf16(50220, jis, back);
    EXPECT_EQ(back, u"漢?字");
}

TEST(CodePage, Utf16HandlesSurrogatePairs) {
    const std::string utf8 = "a\xF0\x9F\x98\x80\xE6\xB8\xA9";
    std::u16string utf16 = Utf8ToUtf16(utf8);
    // One unit for "a", two for the emoji's surrogate pair and one for 温.
    ASSERT_EQ(utf16.size(), 4u);
    EXPECT_EQ(utf16[1], 0xD83D);
    EXPECT_EQ(utf16[2], 0xDE00);
    EXPECT_EQ(Utf16ToUtf8(utf16), utf8);
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToAnsi(u"温度"), "\x89\xB7\x93\x78");
}

TEST(CodePage, Utf8Validity) {
    // The refused rows are a cut sequence, a lone continuation byte, a surrogate (ED A0 80 is
    // U+D800), a value past U+10FFFF (F4 90 80 80 is U+110000), an overlong form and Shift_JIS
    // bytes.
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
    // A limit of 5 falls between 95 and 5C, so 表 goes as a whole and four bytes remain.
    const struct {
        size_t Bytes;
        std::string Kept;
    } ansiCases[] = {{0, ""}, {1, "a"}, {2, "a"}, {3, "a温"}, {4, "a温ｱ"}, {5, "a温ｱ"}, {6, "a温ｱ表"}, {9, "a温ｱ表"}};
    // Decoding the cut bytes would show half a character as U+FFFD.
    for (const auto &c : ansiCases)
        EXPECT_EQ(AnsiToUtf8(AnsiCutBytes(sjis, c.Bytes)), c.Kept) << c.Bytes;

    const std::u16string utf16 = u"a\U0001F600b";
    EXPECT_EQ(Utf16CutUnits(utf16, 1), u"a");
    // The second unit is the first half of the surrogate pair, so a limit of 2 keeps "a" alone.
    EXPECT_EQ(Utf16CutUnits(utf16, 2), u"a");
    EXPECT_EQ(Utf16CutUnits(utf16, 3), u"a\U0001F600");
    EXPECT_EQ(Utf16CutUnits(utf16, 4), utf16);
}

TEST(CodePage, StrictAnsiNamesWhatShiftJisLacks) {
    // Best-fit and undecodable input convert as Utf8ToAnsi does.
    EXPECT_EQ(Utf8ToAnsiStrict("表〜①\xFF"), "\x95\x5C\x81\x60\x87\x40?");
    // Only the line holding the character is quoted: the second text has three lines and its
    // message shows the middle one.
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
