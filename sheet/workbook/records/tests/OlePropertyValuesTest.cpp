// Property-set values: strings decoded lazily by code page, trailing NULs dropped, property texts
// by kind, and the byte-array comparer's equality and hash.
#include <gtest/gtest.h>

#include "sheet/workbook/records/OlePropertyValues.h"

namespace sheet {
namespace {

// Code page 932 is Shift-JIS, where bytes below 0x80 read the same as in ASCII, so "Hi" must not
// create the decoder; the pair 0x82 0xA0 must.
TEST(OlePropertyValues, AsciiNeedsNoDecoderUntilAByteAboveIt) {
    LazyEncoding encoding(932);
    EXPECT_EQ(encoding.GetString({0x48, 0x69}, 2), u"Hi");
    EXPECT_FALSE(encoding.HasDecoder());
    EXPECT_EQ(encoding.GetString({0x82, 0xA0}, 2), u"\u3042");
    EXPECT_TRUE(encoding.HasDecoder());
    // The count decides how much is read, not the array: one byte is passed with a count of 0 and
    // the text is empty.
    EXPECT_EQ(encoding.GetString({0x41}, 0), u"");
    EXPECT_TRUE(LazyEncoding(1200).IsUnicode());
    LazyEncoding western(1252);
    EXPECT_EQ(western.GetString({0x80}, 1), u"\u20AC") << "0x80 is the first byte that needs the code page";
    EXPECT_TRUE(western.HasDecoder());
}

TEST(OlePropertyValues, UnconvertedStringsDropTrailingNuls) {
    LazyEncoding encoding(1252);
    // With true the bytes are taken two to a character, so 41 00 is the A and the remaining 00 00
    // is one trailing NUL.
    EXPECT_EQ(TUnconvertedString::Create({0x41, 0x00, 0x00, 0x00}, true).ToText(encoding), u"A");
    EXPECT_EQ(TUnconvertedString::Create({0x41, 0x42, 0x00, 0x00}, false).ToText(encoding), u"AB");
    EXPECT_EQ(TUnconvertedString::Create({0x00}, false).ToText(encoding), u"");
    EXPECT_EQ(TUnconvertedString::Create({0x00, 0x00}, true).ToText(encoding), u"");
    const TOlePropertyName name =
        TUnconvertedOlePropertyName::Create(7, TUnconvertedString::Create({0x58, 0x00}, false)).ToName(encoding);
    EXPECT_EQ(name.Id, 7);
    EXPECT_EQ(name.Name, u"X");
}

TEST(OlePropertyValues, TextOfEachKind) {
    EXPECT_EQ(TOleProperty::FromString(u"x").ToText(), u"x");
    // ToText receives no encoding here, so text that is still undecoded comes back empty instead
    // of being guessed.
    EXPECT_EQ(TOleProperty::FromUnconvertedString(TUnconvertedString::Create({0x41}, false)).ToText(), u"");
    EXPECT_EQ(TOleProperty::FromInt64(-42).ToText(), u"-42");
    EXPECT_EQ(TOleProperty::FromBlob({1, 2}).ToText(), u"");
    EXPECT_EQ(TOleProperty::FromName(u"Line", 3).Kind, opkName);
    EXPECT_TRUE(TOleProperty::FromName(u"Line", 3).IsName);
    TOleProperty p = TOleProperty::FromBoolean(true);
    p.SetEmpty();
    EXPECT_EQ(p.Kind, opkEmpty);
}

TEST(OlePropertyValues, ByteArrayComparer) {
    ByteArrayComparer comparer;
    // The expected value equals multiplying by 31 and XORing in the next byte, from 0: 97, then
    // 3007 ^ 98 = 3037, then 94147 ^ 99 = 94112.
    EXPECT_EQ(comparer.GetHashCode({0x61, 0x62, 0x63}), 94112);
    EXPECT_EQ(comparer.GetHashCode({}), 0);
    EXPECT_TRUE(comparer.Equals({1, 2}, {1, 2}));
    // A common prefix is not equality: the extra trailing zero counts.
    EXPECT_FALSE(comparer.Equals({1, 2}, {1, 2, 0}));
}

} // namespace
} // namespace sheet
