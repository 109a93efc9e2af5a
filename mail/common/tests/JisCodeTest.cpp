// The width tables checked against python's cp932 codec and NFKC (where Unicode agrees with
// the Shift_JIS chart), and the conversions' own rules.
#include "mail/common/JisCode.h"

#include "platform/system/CodePage.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

std::string Sjis(const std::string &utf8) {
    return Utf8ToAnsi(utf8);
}
std::string Utf8(const std::string &sjis) {
    return AnsiToUtf8(sjis);
}

std::string Hex(const std::string &bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(JisCodeTest, WideningAgreesWithPythonsCodecAndNfkc) {
    TTempFolder temp;
    std::ostringstream pairs;
    std::vector<std::string> halves;
    for (unsigned b = 0x20; b < 0xE0; ++b) {
        if (b > 0x7E && b < 0xA1)
            continue;
        halves.push_back(std::string(1, static_cast<char>(b)));
        if ((b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE))
            halves.push_back(std::string{static_cast<char>(b), '\xDE'});
        if (b >= 0xCA && b <= 0xCE)
            halves.push_back(std::string{static_cast<char>(b), '\xDF'});
    }
    for (const std::string &half : halves) {
        std::string full = ToFullWidthText(half, 0);
        ASSERT_EQ(full.size(), 2u) << Hex(half);
        EXPECT_EQ(FullToHalfWidth(full, 8, 0), half) << "the inverse of " << Hex(half);
        pairs << Hex(half) << ' ' << Hex(full) << '\n';
    }
    temp.Write("pairs.txt", pairs.str());
    temp.Write("check.py", "import sys, unicodedata\n"
                           "for line in open(sys.argv[1]):\n"
                           "    half, full = (bytes.fromhex(x).decode('cp932') for x in line.split())\n"
                           "    n = lambda t: unicodedata.normalize('NFKC', t)\n"
                           "    if n(half) != n(full): print(line.split()[0])\n");
    std::string output;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", temp.File("check.py"), temp.File("pairs.txt")}, &output), 0) << output;
    std::set<std::string> differs;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        differs.insert(line);
    // Unicode maps these to other characters than the Shift_JIS chart does (curly quotes, yen,
    // overline, the spacing sound marks, ｳﾞ which Unicode joins and the chart does not).
    const std::set<std::string> charted{"22", "27", "5c", "60", "7e", "de", "df"};
    EXPECT_EQ(differs, charted);
}

TEST(JisCodeTest, Conversions) {
    struct {
        int Kind, Mode;
        std::string In, Out;
    } cases[] = {
        {1, 0, "ｶﾞｷﾞ", "ガギ"},  {1, 0, "ﾊﾟ", "パ"},         {1, 0, "ｳﾞ", "ウ゛"},       {1, 1, "ｱA1!", "ｱＡ１！"},
        {1, 2, "A1!ｱ", "A1!ア"}, {1, 0, "漢ｱ", "漢ア"},      {2, 0, "ガ", "ｶﾞ"},         {2, 0, "￥", "\\"},
        {2, 0, "漢", "漢"},      {2, 1, "ＡガＢ", "AガB"},   {2, 2, "ＡガＢ", "ＡｶﾞＢ"}, {2, 0, "ヴヰ", "ヴヰ"},
        {3, 0, "ア", "あ"},      {4, 0, "ん", "ン"},         {3, 0, "ヴヵヶ", "ヴヵヶ"}, {5, 0, "Ａ", "ａ"},
        {6, 0, "ｚ", "Ｚ"},      {5, 0, "ａＺ漢", "ａｚ漢"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Utf8(ConvertJapaneseText(Sjis(c.In), 64, c.Mode, c.Kind)), c.Out)
            << "kind " << c.Kind << " mode " << c.Mode << " " << c.In;
    // The ends of each shift range, and the codes just outside them.
    const struct {
        int Kind;
        unsigned In, Out;
    } codes[] = {
        {3, 0x8340, 0x829F}, {3, 0x837E, 0x82DD}, {3, 0x8380, 0x82DE}, {3, 0x8393, 0x82F1}, {3, 0x8397, 0x8397},
        {4, 0x829E, 0x833F}, {4, 0x82DD, 0x837E}, {4, 0x82DE, 0x8380}, {4, 0x82F1, 0x8393}, {4, 0x829D, 0x829D},
        {5, 0x825F, 0x8280}, {5, 0x8279, 0x829A}, {5, 0x825E, 0x825E}, {5, 0x827A, 0x827A}, {6, 0x8280, 0x825F},
        {6, 0x829A, 0x8279}, {6, 0x827E, 0x827E}, {6, 0x829B, 0x829B},
    };
    for (const auto &c : codes) {
        const std::string in{static_cast<char>(c.In >> 8), static_cast<char>(c.In & 0xFF)};
        const std::string out{static_cast<char>(c.Out >> 8), static_cast<char>(c.Out & 0xFF)};
        EXPECT_EQ(Hex(ConvertJapaneseText(in, 8, 0, c.Kind)), Hex(out)) << "kind " << c.Kind << " " << Hex(in);
    }
    // Kind 4 leaves the codes kind 3 would once have made for ヴ, ヵ and ヶ.
    EXPECT_EQ(HiraganaToKatakana("\x82\xF2\x82\xF4", 8), "\x82\xF2\x82\xF4");
}

TEST(JisCodeTest, BudgetAndEmptyResults) {
    EXPECT_EQ(ConvertJapaneseText("", 10, 0, 1), "");
    EXPECT_EQ(ConvertJapaneseText("abc", 0, 0, 1), "");
    EXPECT_EQ(ConvertJapaneseText("abc", 10, 0, 7), "");
    EXPECT_EQ(ConvertJapaneseText("abc", 10, 0, 0), "");
    // A two-byte result never goes half into the last free byte.
    EXPECT_EQ(ConvertJapaneseText("abc", 5, 0, 1), Sjis("ａｂ"));
    EXPECT_EQ(ConvertJapaneseText(Sjis("ガ"), 1, 0, 2), "");
    // Both ends of each lead-byte run keep their two-byte character whole, trail byte and all.
    for (const char *whole : {"\x81\x40", "\x9F\x40", "\xE0\x40", "\xFC\x40", "\x81\xFC", "\x88\x7E", "\x88\x80"})
        EXPECT_EQ(Hex(ToFullWidthText(whole, 0)), Hex(whole));
    // 0xA0 and 0xFD lead nothing: the byte after them is a character of its own.
    EXPECT_EQ(Hex(ToFullWidthText("\xFD\x41", 0)), "fd8260");
    EXPECT_EQ(Hex(ToFullWidthText("\xA0\x41", 0)), "a08260");
    // A lead byte at the end is a one-byte character of its own.
    EXPECT_EQ(ToFullWidthText("a\x82", 0), Sjis("ａ") + "\x82");
}

TEST(JisCodeTest, ToFullKanaWidensKanaAndKeepsEveryOtherCharacter) {
    EXPECT_EQ(ToFullKana("ｶﾞｷﾞ ﾊﾟ ｳﾞ A1!"), "ガギ パ ウ゛ A1!");
    // Characters Shift_JIS does not hold come through as they are, not as "?".
    EXPECT_EQ(ToFullKana("ﾀﾝｸ\xF0\x9F\x98\x80 ①髙 ﾟ"), "タンク\xF0\x9F\x98\x80 ①髙 ゜");
}

} // namespace
