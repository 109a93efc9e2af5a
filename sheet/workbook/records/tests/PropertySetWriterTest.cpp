// Property sets written from typed values read back with the same values: every type the reader
// knows, vectors of texts and of variants, the user-defined names (padded in UTF-16) and the code
// page, which is always UTF-16.
#include <gtest/gtest.h>

#include "sheet/workbook/records/PropertySetWriter.h"

using namespace sheet;

namespace {

// Builds a value with all its fields given, because the test compares every one of them after
// reading, including those that do not belong to the kind.
TPropertyValue Value(int type, int kind, std::int64_t integer, double number, std::u16string text = {},
                     TBytes bytes = {}) {
    TPropertyValue v;
    v.Type = type;
    v.Kind = kind;
    v.Integer = integer;
    v.Number = number;
    v.Text = std::move(text);
    v.Bytes = std::move(bytes);
    return v;
}

TEST(PropertySetWriter, ValuesReadBackAsWritten) {
    using V = TPropertyValue;
    // Each entry is a property id, the type of the property and its values. In the types, 0x1000
    // marks a vector: 0x101E and 0x101F hold texts of one type, while the elements of 0x100C are
    // variants that each carry their own type, so 12 and 15 can mix text with integers.
    const std::vector<std::pair<std::uint32_t, TPropertyValues>> properties = {
        {2, TextProperty(u"Gr\u00fc\u00dfe \u65e5\u672c")}, // odd and even lengths around the padding
        {3, TextProperty(u"ab")},
        {4, {2, {Value(2, V::pvInteger, -7, 0)}}},
        {5, {3, {Value(3, V::pvInteger, 123456, 0)}}},
        {6, {5, {Value(5, V::pvDouble, 0, 42.5)}}},
        {7, {11, {Value(11, V::pvBoolean, 1, 0)}}},
        {8, FileTimeProperty(45000.25)},
        {9, {7, {Value(7, V::pvDate, 0, 45001.5)}}},
        {10, {65, {Value(65, V::pvBlob, 0, 0, {}, TBytes{1, 2, 3})}}},
        {11, {31, {Value(31, V::pvText, 0, 0, u"wide")}}},
        {12, {0x100C, {Value(30, V::pvText, 0, 0, u"Worksheets"), Value(3, V::pvInteger, 2, 0)}}},
        {13, {0x101E, {Value(30, V::pvText, 0, 0, u"Sheet1"), Value(30, V::pvText, 0, 0, u"Data")}}},
        {14, {0x101F, {Value(31, V::pvText, 0, 0, u"ab"), Value(31, V::pvText, 0, 0, u""), Value(31, V::pvText, 0, 0, u"c")}}},
        {15, {0x100C, {Value(31, V::pvText, 0, 0, u"odd"), Value(3, V::pvInteger, 7, 0)}}},
    };
    TPropertySection section;
    section.FormatId = UserDefinedPropertiesFormatId;
    for (const auto &[id, values] : properties)
        section.Properties[id] = values;
    // Names of eight, two and three characters, so that an odd length, which needs padding in
    // UTF-16, is followed by the properties' own data.
    section.Dictionary = {{2, u"Greeting"}, {3, u"ab"}, {4, u"Odd"}};
    // Two sections in one stream. The summary section comes first and has no dictionary; the one
    // under test is at index 1.
    const TBytes stream = WritePropertySet({TPropertySection{SummaryInformationFormatId, {{2, TextProperty(u"x")}}, {}},
                                            section});

    TOle2Properties first;
    ASSERT_TRUE(first.Load(stream, false, 0));
    EXPECT_EQ(first.GetText(2), u"x");
    TOle2Properties read;
    ASSERT_TRUE(read.Load(stream, false, 1));
    // The section never set a code page. The writer adds it, and 1200 is UTF-16.
    EXPECT_EQ(read.CodePage(), 1200);
    EXPECT_EQ(read.Dictionary(), section.Dictionary);
    for (const auto &[id, values] : properties) {
        SCOPED_TRACE(id);
        const TPropertyValues *back = read.GetValues(static_cast<int>(id));
        ASSERT_NE(back, nullptr);
        // Must stop on a mismatch, as the loop below indexes both lists with one counter.
        ASSERT_EQ(back->Values.size(), values.Values.size());
        for (std::size_t i = 0; i < values.Values.size(); ++i) {
            const TPropertyValue &a = values.Values[i], &b = back->Values[i];
            // The type number of a value is not compared, only its kind and contents.
            EXPECT_EQ(b.Kind, a.Kind);
            EXPECT_EQ(b.Integer, a.Integer);
            EXPECT_DOUBLE_EQ(b.Number, a.Number);
            EXPECT_EQ(b.Text, a.Text);
            EXPECT_EQ(b.Bytes, a.Bytes);
        }
    }
}

TEST(PropertySetWriter, PropertiesWithoutAWritableTypeAreLeftOut) {
    TPropertySection section;
    section.FormatId = SummaryInformationFormatId;
    section.Properties[2] = TextProperty(u"kept");
    // The first of two reasons to leave a property out: 99 is no type the writer can store. The
    // next line has a known type but no value.
    section.Properties[3] = {99, {Value(99, TPropertyValue::pvInteger, 1, 0)}};
    section.Properties[4] = {3, {}};
    TOle2Properties read;
    ASSERT_TRUE(read.Load(WritePropertySet({section}), false, 0));
    // Id 1 is the code page that the writer adds; of the three properties given, only 2 remains.
    EXPECT_EQ(read.PropertyIds(), (std::vector<std::uint32_t>{1, 2}));
}

} // namespace
