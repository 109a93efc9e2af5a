// The 176-digit font text: byte layout, the ANSI face name, either letter case on reading,
// size over height, sizes beyond any height, full name slots, and texts of another length, with
// other characters or with a face name that is no text refused.
#include "events/list/grid/FontText.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

std::string Bytes(const std::string &text, size_t from, size_t count) {
    return text.substr(2 * from, 2 * count);
}

} // namespace

TEST(FontText, WritesTheRecordFieldsAsUpperCaseHex) {
    TFont font;
    font.Name = "ＭＳ ゴシック";
    font.Charset = SHIFTJIS_CHARSET;
    font.Pitch = 2;
    font.SetSize(9); // 96 pixels per inch: height -12
    font.Color = 0x00112233;
    font.Style = fsBold | fsStrikeOut;
    const std::string text = EncodeFontText(font);
    ASSERT_EQ(text.size(), FontTextLength);
    EXPECT_EQ(Bytes(text, 0, 4), "80000000");
    EXPECT_EQ(Bytes(text, 4, 4), "02000000");
    EXPECT_EQ(Bytes(text, 8, 4), "09000000");
    EXPECT_EQ(Bytes(text, 12, 4), "33221100");
    EXPECT_EQ(Bytes(text, 16, 4), "F4FFFFFF");
    // The face name in Shift_JIS, NUL-terminated, the rest of its 64 bytes zero.
    EXPECT_EQ(Bytes(text, 20, 13), "826C827220835383568362834E");
    EXPECT_EQ(Bytes(text, 33, 51), std::string(102, '0'));
    EXPECT_EQ(Bytes(text, 84, 4), "09000000");
}

TEST(FontText, ReadsBackInEitherCaseWithTheSizeDecidingTheHeight) {
    TFont font;
    font.Name = "IPAGothic";
    font.SetSize(14);
    font.Style = fsItalic | fsUnderline;
    font.Color = 0x0000FF;
    font.Charset = ANSI_CHARSET;
    font.Pitch = 1;
    std::string text = EncodeFontText(font);
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A stored height that disagrees with the size: the size wins.
    text.replace(32, 8, "ecffffff");
    TFont read;
    ASSERT_TRUE(DecodeFontText(text, read));
    EXPECT_EQ(read, font);
}

TEST(FontText, IgnoresTextsOfAnotherLengthOrWithOtherCharacters) {
    TFont font;
    font.Name = "Kept";
    const TFont before = font;
    const std::string good = EncodeFontText(TFont());
    for (const std::string &bad : {good.substr(1), good + "0", std::string(), good.substr(0, 175) + "G"}) {
        EXPECT_FALSE(DecodeFontText(bad, font)) << bad.size();
        EXPECT_EQ(font, before);
    }
}

TEST(FontText, LongFaceNamesAreCutToFitTheirTerminator) {
    TFont font;
    font.Name = std::string(40, 'A') + "ゴシックゴシックゴシックゴシック";
    TFont read;
    ASSERT_TRUE(DecodeFontText(EncodeFontText(font), read));
    // 40 one-byte and 11 two-byte characters fill 62 of the 63 bytes; the next would not fit.
    EXPECT_EQ(read.Name, std::string(40, 'A') + "ゴシックゴシックゴシッ");
}

namespace {

// The record with a size field and face name slot as given, the rest of a plain font.
std::string RecordText(std::int32_t size, const std::string &nameBytes) {
    std::string text = EncodeFontText(TFont());
    static constexpr char Hex[] = "0123456789ABCDEF";
    auto put = [&](size_t at, unsigned char b) {
        text[2 * at] = Hex[b >> 4];
        text[2 * at + 1] = Hex[b & 0x0F];
    };
    for (size_t i = 0; i < 4; ++i)
        put(8 + i, static_cast<unsigned char>(static_cast<std::uint32_t>(size) >> (8 * i)));
    for (size_t i = 0; i < 64; ++i)
        put(20 + i, i < nameBytes.size() ? static_cast<unsigned char>(nameBytes[i]) : 0);
    return text;
}

} // namespace

TEST(FontText, SizesWhoseHeightDoesNotFitReadAsTheSmallestHeight) {
    // -1610612736 points at 96 pixels per inch is a height of exactly 2^31.
    for (std::int32_t size : {-1610612736, INT32_MIN, INT32_MAX, 1610612736}) {
        TFont font;
        ASSERT_TRUE(DecodeFontText(RecordText(size, "Arial"), font)) << size;
        EXPECT_EQ(font.Height, 1) << size;
        TFont again;
        ASSERT_TRUE(DecodeFontText(EncodeFontText(font), again));
        EXPECT_EQ(again, font) << size;
    }
}

TEST(FontText, AFullNameSlotReadsAsItIsWritten) {
    TFont font;
    ASSERT_TRUE(DecodeFontText(RecordText(9, std::string(64, 'N')), font));
    EXPECT_EQ(font.Name, std::string(63, 'N'));
    TFont again;
    ASSERT_TRUE(DecodeFontText(EncodeFontText(font), again));
    EXPECT_EQ(again, font);
}

TEST(FontText, AFaceNameThatIsNoShiftJisTextIsRefused) {
    TFont font;
    font.Name = "Kept";
    const TFont before = font;
    // A lead byte without its second byte, alone and at the end of the slot.
    for (const std::string &name : {std::string("\xF0"), std::string(62, 'N') + "\x83"}) {
        EXPECT_FALSE(DecodeFontText(RecordText(9, name), font));
        EXPECT_EQ(font, before);
    }
}
