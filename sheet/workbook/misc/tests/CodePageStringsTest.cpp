// Strings of the files before BIFF8: read in their code page, and rewritten as BIFF8 values.
#include <gtest/gtest.h>

#include "sheet/workbook/misc/CodePageStrings.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/xml/CodePageEncoding.h"

namespace sheet {
namespace {

// Shared by all the tests; the case tables hold plain pointers to them. A null pointer in place of
// an encoding selects the BIFF8 layout.
const std::unique_ptr<TEncoding> Latin = EncodingForCodePage(1252), Japanese = EncodingForCodePage(932);

TEST(CodePageStrings, ValuesReadInTheirCodePage) {
    struct {
        const char *What;
        TBytes Data;
        bool CountIs2;
        const TEncoding *Encoding;
        std::u16string Text;
        std::size_t Taken;
    } const cases[] = {
        {"1-byte count", {0xFF, 4, 'c', 'a', 'f', 0xE9, 'x'}, false, Latin.get(), u"caf\u00E9", 5},
        {"2-byte count", {0xFF, 4, 0, 'c', 'a', 'f', 0xE9}, true, Latin.get(), u"caf\u00E9", 6},
        {"double-byte code page", {0xFF, 4, 0x93, 0xFA, 0x96, 0x7B}, false, Japanese.get(), u"\u65E5\u672C", 5},
        {"empty", {0xFF, 0}, false, Latin.get(), u"", 1},
        {"BIFF8 without an encoding", {0xFF, 3, 0, 0, 'a', 'b', 'c'}, true, nullptr, u"abc", 6},
    };
    for (const auto &c : cases) {
        std::u16string text;
        // Reading starts at offset 1, after the 0xFF filler, and the result counts the bytes used
        // from there, the length field included. For the double-byte case that is 1 + 4 = 5: the
        // stored count of 4 is bytes, which decode to two characters.
        EXPECT_EQ(ReadBiffStringWithEncoding(c.Data, 1, c.CountIs2, c.Encoding, u"LABEL", text), c.Taken) << c.What;
        EXPECT_EQ(text, c.Text) << c.What;
    }
}

TEST(CodePageStrings, CountedValues) {
    const TBytes latin = {'a', 'b', 0xE9};
    std::u16string text;
    EXPECT_EQ(ReadBiffStringCountedWithEncoding(latin, 0, Latin.get(), 3, u"NAME", text), 3u);
    EXPECT_EQ(text, u"ab\u00E9");
    // Here the caller supplies the count, so the data starts with the flags byte. Flag 1 means two
    // bytes a character: 1 + 2 * 2 = 5 bytes are used and the final 0xFF is left alone.
    const TBytes biff8 = {0x01, 'a', 0, 'b', 0, 0xFF};
    EXPECT_EQ(ReadBiffStringCountedWithEncoding(biff8, 0, nullptr, 2, u"NAME", text), 5u);
    EXPECT_EQ(text, u"ab");
}

TEST(CodePageStrings, ValuesPastTheDataAreRefused) {
    std::u16string text;
    const TBytes data = {5, 'a', 'b'};
    // In turn: a count of 5 with two bytes left, a start at the very end of the data, a two-byte
    // count larger than the data, three characters where two remain, 70000 characters, and four
    // bytes to keep out of three.
    for (const auto &read : std::vector<std::function<void()>>{
             [&] { ReadBiffStringWithEncoding(data, 0, false, Latin.get(), u"LABEL", text); },
             [&] { ReadBiffStringWithEncoding(data, 3, false, Latin.get(), u"LABEL", text); },
             [&] { ReadBiffStringWithEncoding(data, 0, true, nullptr, u"LABEL", text); },
             [&] { ReadBiffStringCountedWithEncoding(data, 1, Latin.get(), 3, u"LABEL", text); },
             [&] { ReadBiffStringCountedWithEncoding(data, 1, nullptr, 70000, u"LABEL", text); },
             [&] { ConvertStringToBiff8At(data, 4, 0, false, Latin.get(), u"LABEL"); }}) {
        try {
            read();
            ADD_FAILURE() << "no error";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 4);
        }
    }
}

TEST(CodePageStrings, RecordDataGetsABiff8Value) {
    struct {
        const char *What;
        TBytes Data;
        std::size_t Length;
        const TEncoding *Encoding;
        TBytes Expected;
    } const cases[] = {
        {"8-bit characters", {0xAA, 0xBB, 3, 'a', 'b', 0xE9}, 2, Latin.get(), {0xAA, 0xBB, 3, 0, 0, 'a', 'b', 0xE9}},
        {"wide characters",
         {0xAA, 4, 0x93, 0xFA, 0x96, 0x7B},
         1,
         Japanese.get(),
         {0xAA, 2, 0, 1, 0xE5, 0x65, 0x2C, 0x67}},
        {"empty data", {}, 0, Latin.get(), {}},
    };
    // Length is the number of leading bytes kept unchanged. The string after them gets a two-byte
    // character count and a flags byte: 0 for 8-bit characters, 1 for wide ones. The Japanese
    // count of 4 bytes therefore turns into 2 characters, and empty data stays empty.
    for (const auto &c : cases)
        EXPECT_EQ(ConvertTrailingStringToBiff8(c.Data, c.Length, false, c.Encoding, u"LABEL"), c.Expected) << c.What;
    // The string may lie elsewhere than after the kept bytes.
    const TBytes data = {2, 'h', 'i', 0xCC};
    // One byte is kept and the string is read from offset 0, so the leading 2 serves twice: as the
    // kept byte and as the string's length. The trailing 0xCC belongs to neither and is dropped.
    EXPECT_EQ(ConvertStringToBiff8At(data, 1, 0, false, Latin.get(), u"LABEL"), (TBytes{2, 2, 0, 0, 'h', 'i'}));
}

} // namespace
} // namespace sheet
