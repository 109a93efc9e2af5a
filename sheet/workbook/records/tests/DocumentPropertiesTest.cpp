// Property-set streams: a LibreOffice-written file's properties read as olefile reads them, its
// custom properties from the user-defined section, the dates patched in place and seen by olefile;
// hand-made streams for code pages, vectors, dictionaries and damage.
#include <gtest/gtest.h>

#include <cmath>

#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/workbook/records/DocumentProperties.h"
#include "sheet/workbook/records/tests/AdapterCode.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// The input for the LibreOffice test: title, subject, keyword and creator go to the summary
// stream, and the two user-defined entries, one text and one number, to the custom section.
const char *const Fods = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:meta><dc:title>Plant report</dc:title><dc:subject>Line 3</dc:subject><meta:keyword>kv</meta:keyword>
<meta:initial-creator>Operator</meta:initial-creator>
<meta:user-defined meta:name="Owner" meta:value-type="string">Shift A</meta:user-defined>
<meta:user-defined meta:name="Batch" meta:value-type="float">42.5</meta:user-defined></office:meta>
<office:body><office:spreadsheet><table:table table:name="S"><table:table-row><table:table-cell/></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)";

// Reads a whole stream out of a compound file. FindStream selects the stream that StreamSize and
// ReadFromStream then work on, so it has to come first.
TBytes ReadStream(const std::string &path, std::u16string_view name) {
    TFileStream input(path, false);
    TOle2File file(input);
    file.FindStream(name);
    TBytes out(static_cast<std::size_t>(file.StreamSize()));
    file.ReadFromStream(out.data(), static_cast<std::int64_t>(out.size()));
    return out;
}

// A stream of one section holding the given (id, type and value bytes) properties.
TBytes PropertySet(const std::vector<std::pair<std::uint32_t, TBytes>> &properties) {
    // Appends a number in little-endian order whatever the byte order of the machine.
    auto put32 = [](TBytes &b, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // The header starts with the byte order mark 0xFFFE and is filled up to offset 24, where the
    // number of sections follows. The format id takes bytes 28 to 43, and at 44 stands the
    // section's offset, 48, the size of everything before it.
    TBytes s = {0xFE, 0xFF, 0, 0, 6, 2, 2, 0};
    s.resize(24, 0);
    put32(s, 1);
    s.resize(28 + 16, 0x11);
    put32(s, 48);
    TBytes section;
    TBytes table, values;
    // Offsets count from the start of the section: 8 bytes for its size and property count, then 8
    // for each table entry. With two properties the first value lies at 24.
    std::uint32_t offset = 8 + 8 * static_cast<std::uint32_t>(properties.size());
    for (const auto &[id, bytes] : properties) {
        put32(table, id);
        // The offset is noted before the value is appended. Nothing is padded here, so the
        // caller's bytes must already include any padding the format asks for.
        put32(table, offset + static_cast<std::uint32_t>(values.size()));
        values.insert(values.end(), bytes.begin(), bytes.end());
    }
    put32(section, static_cast<std::uint32_t>(8 + table.size() + values.size()));
    put32(section, static_cast<std::uint32_t>(properties.size()));
    section.insert(section.end(), table.begin(), table.end());
    section.insert(section.end(), values.begin(), values.end());
    s.insert(s.end(), section.begin(), section.end());
    return s;
}

// Turns 32-bit words into little-endian bytes, for the types, counts and sizes of hand-made
// properties.
TBytes Le(std::initializer_list<std::uint32_t> words) {
    TBytes b;
    for (std::uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    return b;
}

// Takes its first argument by value, so calls can be nested without changing the pieces they join.
TBytes Cat(TBytes a, const TBytes &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

// Needs soffice and a Python with olefile. The program writes the file, both readers must agree on
// the texts, and the patched dates are then checked from outside as well.
TEST(DocumentProperties, LibreOfficePropertiesReadAsOlefileReadsThemAndDatesPatchInPlace) {
    TTempFolder folder;
    folder.Write("props.fods", Fods);
    // A profile inside the temporary folder keeps the run apart from the user's own settings and
    // from an instance that is already open.
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                          "--convert-to", "xls", "--outdir", folder.Path(), folder.File("props.fods")}),
              0);
    const std::string xls = folder.File("props.xls");
    const TBytes summary = ReadStream(xls, u"\x05SummaryInformation");
    TOle2Properties props;
    ASSERT_TRUE(props.Load(summary, false, 0));
    std::string peer;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/properties.py", xls}, &peer), 0) << peer;
    // The script prints the texts on its first line and the dates on its second; this part
    // compares the first.
    const std::string first = peer.substr(0, peer.find('\n'));
    const std::u16string ours = props.GetText(2) + u"|" + props.GetText(3) + u"|" + props.GetText(4) + u"|" +
                                props.GetText(5);
    // Narrowing each UTF-16 unit to a char works because the texts are plain ASCII.
    EXPECT_EQ(std::string(ours.begin(), ours.end()), first);
    EXPECT_EQ(ours, u"Plant report|Line 3|Operator|kv");

    TOle2Properties custom;
    // User-defined properties live in the second section of this stream, hence index 1. The
    // literal is split because D would be read as a further digit of the escape.
    ASSERT_TRUE(custom.Load(ReadStream(xls, u"\x05" u"DocumentSummaryInformation"), true, 1));
    TCustomFileProps customProps;
    customProps.LoadFromSection(custom);
    EXPECT_EQ(customProps.GetProperty(u"Owner").Value, u"Shift A");
    EXPECT_EQ(customProps.GetProperty(u"Owner").ValueType, dptText);
    EXPECT_EQ(customProps.GetProperty(u"Batch").Value, u"42.5");
    EXPECT_EQ(customProps.GetProperty(u"Batch").ValueType, dptNumber);
    EXPECT_EQ(customProps.GetProperty(u"Owner").FormatId, TCustomFileProps::UserDefinedFmtId);

    // 2024-05-06 07:08:09 and 2025-01-02 03:04:05, UTC.
    const double created = 45418 + (7 * 3600 + 8 * 60 + 9) / 86400.0, saved = 45659 + (3 * 3600 + 4 * 60 + 5) / 86400.0;
    TBytes patched = summary;
    // The dates are overwritten where they stand, so the length and all offsets in the stream stay
    // valid.
    TOle2Properties::UpdateDates(patched, true, true, created, saved);
    ASSERT_EQ(patched.size(), summary.size());
    const std::string out = folder.File("dated.xls");
    {
        // The block closes both files before the script opens the new one, so buffered bytes
        // cannot be missing.
        TFileStream input(xls, false);
        TFileStream output(out, true);
        TOle2File file(input);
        file.PrepareForWrite(output, u"\x05SummaryInformation", {});
        file.WritePlainBytes(patched, static_cast<int>(patched.size()));
    }
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/properties.py", out}, &peer), 0) << peer;
    EXPECT_EQ(peer.substr(peer.find('\n') + 1), "2024-05-06T07:08:09 2025-01-02T03:04:05\n");
    TOle2Properties again;
    ASSERT_TRUE(again.Load(patched, false, 0));
    EXPECT_EQ(again.GetText(2), u"Plant report") << "nothing else changed";
    // Property 12 is the creation time. It passes through a file time and back to a floating-point
    // serial, so it is compared within a tolerance.
    EXPECT_NEAR(again.GetValues(12)->Values[0].Number, created, 1e-9);
}

// Each set puts the awkward cases side by side, and the same object loads them one after another,
// so a load must also replace what the previous one left.
TEST(DocumentProperties, ReadsCodePagesVectorsAndDictionaries) {
    // Code page 1200: dictionary names in UTF-16; the dictionary lies before the values.
    const TBytes dictionary = Cat(Le({1, 5, 3}), TBytes{'O', 0, 'w', 0, 0, 0});
    // Each text of a vector is padded to a whole 4-byte word.
    const TBytes vector =
        Cat(Le({0x101F, 2, 3}), Cat(TBytes{'a', 0, 'b', 0, 0, 0, 0, 0}, Cat(Le({2}), TBytes{'c', 0, 0, 0})));
    // The dictionary comes before the code page, 0x04B0 or 1200, yet its name has to be decoded
    // with it, so the code page must be found first.
    const TBytes set = PropertySet({{0, dictionary},
                                    {1, Cat(Le({2}), TBytes{0xB0, 0x04, 0, 0})},
                                    {5, Cat(Le({31, 3}), TBytes{'x', 0, 'y', 0, 0, 0})},
                                    {7, vector},
                                    {9, Cat(Le({7}), TBytes{0, 0, 0, 0, 0, 0, 0x2A, 0x40})},
                                    {10, Cat(Le({99}), Le({1}))},
                                    {11, Cat(Le({64}), TBytes(8, 0))}});
    TOle2Properties props;
    ASSERT_TRUE(props.Load(set, false, 0));
    EXPECT_EQ(props.CodePage(), 1200);
    EXPECT_EQ(props.Dictionary().at(5), u"Ow");
    EXPECT_EQ(props.GetText(5), u"xy");
    // Type 0x101F is a vector of UTF-16 texts. The first has 3 characters with its terminator, 6
    // bytes padded to 8; without skipping the padding the size of the second would be misread.
    // GetText joins the values with semicolons.
    EXPECT_EQ(props.GetText(7), u"ab;c");
    EXPECT_EQ(props.GetText(9), u"1900-01-14") << "serials before the missing day move on";
    EXPECT_TRUE(props.GetValues(10)->Values.empty()) << "an unknown type has no value";
    EXPECT_EQ(props.GetText(11), u"") << "a zero file time was never set";
    // A missing section is reported by the return value, not by an exception.
    EXPECT_FALSE(props.Load(set, false, 1)) << "no second section";

    // As a spreadsheet program writes the sheet names: 8-bit texts whose sizes leave out the padding.
    const TBytes names = PropertySet(
        {{1, Cat(Le({2}), TBytes{0xE4, 0x04, 0, 0})},
         {12, Cat(Le({0x100C, 2, 30, 11}), Cat(TBytes{'W', 'o', 'r', 'k', 's', 'h', 'e', 'e', 't', 's', 0, 0},
                                                Le({3, 3})))},
         {13, Cat(Le({0x101E, 4, 7}), Cat(TBytes{'S', 'h', 'e', 'e', 't', '1', 0, 0},
                                          Cat(Le({1, 0, 5}), Cat(TBytes{'D', 'a', 't', 'a', 0, 0, 0, 0},
                                                           Cat(Le({4}), TBytes{'A', 'b', 'c', 0})))))},
         {14, Cat(Le({0x1002, 3}), TBytes{1, 0, 2, 0, 3, 0, 0, 0})},
         {0, Cat(Le({2, 2, 1}), Cat(TBytes{0}, Cat(Le({3, 4}), TBytes{'O', 'w', 'n', 0})))}});
    ASSERT_TRUE(props.Load(names, false, 0));
    // Sheet1 has size 7 but takes 8 bytes. The second text has size 1, just its terminator in a
    // padded word, and must stay as an empty entry between the semicolons.
    EXPECT_EQ(props.GetText(13), u"Sheet1;;Data;Abc");
    // 0x100C is a vector whose elements name their own types: here a text of type 30, then an
    // integer of type 3.
    ASSERT_EQ(props.GetValues(12)->Values.size(), 2u);
    EXPECT_EQ(props.GetValues(12)->Values[0].Text, u"Worksheets");
    EXPECT_EQ(props.GetValues(12)->Values[1].Integer, 3);
    // The words 1, 2 and 3 follow each other directly; the two zero bytes after them pad the
    // vector as a whole.
    ASSERT_EQ(props.GetValues(14)->Values.size(), 3u) << "16-bit numbers of a vector are not padded";
    EXPECT_EQ(props.GetValues(14)->Values[2].Integer, 3);
    // Names in an 8-bit dictionary are not padded: the entry for id 3 begins right after the
    // single terminator byte of id 2.
    EXPECT_EQ(props.Dictionary().at(2), u"") << "an empty name keeps its terminator";
    EXPECT_EQ(props.Dictionary().at(3), u"Own");

    const TBytes utf8 = PropertySet({{1, Cat(Le({2}), TBytes{0xE9, 0xFD, 0, 0})}});
    ASSERT_TRUE(props.Load(utf8, false, 0));
    // The code page is stored as a 16-bit value, and 0xFDE9 read with a sign would be -535.
    EXPECT_EQ(props.CodePage(), 65001) << "not a negative number";
}

// Code 67 means that the stream is no property set at all, and code 4 that its sizes or offsets
// lead past the data.
TEST(DocumentProperties, RefusesStreamsThatAreNoPropertySetsOrRunShort) {
    std::u16string message;
    // 28 zero bytes lack the byte order mark at the start.
    EXPECT_EQ(AdapterCode([] { TOle2Properties().Load(TBytes(28, 0), false, 0); }, &message), 67);
    EXPECT_EQ(message, u"ZoduVer can't read the properties of this file.\" ");
    // Byte 24 is the low byte of the section count, so this stream claims to have no section.
    TBytes none = PropertySet({});
    none[24] = 0;
    EXPECT_EQ(AdapterCode([&] { TOle2Properties().Load(none, false, 0); }), 67);
    // The text claims 40 bytes and has 2.
    TBytes cut = PropertySet({{2, Cat(Le({30, 40}), TBytes{'a', 'b'})}});
    EXPECT_EQ(AdapterCode([&] { TOle2Properties().Load(cut, false, 0); }), 4);
    // The vector announces 0x7FFFFFFF integers with no byte behind them, so the count has to be
    // checked against the data.
    TBytes hugeVector = PropertySet({{2, Le({0x1003, 0x7FFFFFFF})}});
    EXPECT_EQ(AdapterCode([&] { TOle2Properties().Load(hugeVector, false, 0); }), 4);
    // Byte 44 is the low byte of the section offset; it changes from 48 to 255, beyond the 56
    // bytes of the stream.
    TBytes badSection = PropertySet({});
    badSection[44] = 0xFF;
    EXPECT_EQ(AdapterCode([&] { TOle2Properties().Load(badSection, false, 0); }), 4);
}

TEST(CustomFileProps, KeepsTwoDictionariesAndSortsById) {
    TCustomFileProps props;
    // The ids are added out of order as 5, 3 and 4, so the lists below can come out as 3, 4, 5
    // only by sorting.
    props.AddProperty(u"e", u"", u"5", dptInteger, u"", 5);
    props.AddProperty(u"owner", u"", u"me", dptText, u"", 3);
    props.AddProperty(u"d", u"", u"4", dptInteger, u"", 4);
    std::vector<int> ids;
    for (const auto &p : props.SortedProperties())
        ids.push_back(p.PropertyId);
    EXPECT_EQ(ids, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(props.PropertyNames(), (std::vector<std::u16string>{u"owner", u"d", u"e"}));
    // An empty value removes the property, but the two dictionaries compare names differently:
    // Owner does not match the stored owner in one and does in the other. The property is
    // therefore still found by name while the sorted list drops to two.
    props.SetProperty(u"Owner", dptText, 3, u"");
    EXPECT_EQ(props.GetProperty(u"owner").Value, u"me") << "the names keep the other spelling";
    EXPECT_EQ(props.SortedProperties().size(), 2u) << "the keys lose it ignoring case";
    // An unknown name gives a default property of type dptOther instead of an error.
    EXPECT_EQ(props.GetProperty(u"none").ValueType, dptOther);
    // Setting a name that does not exist yet adds it, under the format id of user-defined
    // properties.
    props.SetProperty(u"f", dptBoolean, 6, u"true");
    EXPECT_EQ(props.GetProperty(u"f").FormatId, TCustomFileProps::UserDefinedFmtId);
}
