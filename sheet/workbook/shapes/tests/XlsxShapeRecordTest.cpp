// Tertiary property tables: the screen tip read, set, replaced and removed among other
// properties, and tables whose entries overrun the record refused.
#include <gtest/gtest.h>

#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/workbook/shapes/XlsxShapeRecord.h"
#include "sheet/workbook/shapes/tests/AdapterError.h"

namespace sheet {
namespace {

// Builds property tables as raw little-endian bytes, reads them into a TEscherXlsxShapeRecord and
// checks what its tooltip calls return or leave behind. TableBody lays out six-byte entries, a
// 16-bit word and a 32-bit data length, followed by the data blocks in the same order. Table puts
// a header carrying the entry count in front of such a body. Expected tables come from the same
// helpers, so an edited table is compared byte for byte with one built afresh.
void Put16(TBytes &b, int v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(TBytes &b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

// The two-byte terminator counts towards the data length, so "x" takes 4 bytes and an empty string
// 2.
TBytes Utf16z(const std::u16string &s) {
    TBytes b;
    for (char16_t c : s)
        Put16(b, c);
    Put16(b, 0);
    return b;
}

struct TProp {
    int Word;
    TBytes Data;
};

// A table of complex properties in the given order, their data after the array.
TBytes TableBody(const std::vector<TProp> &props) {
    TBytes body, data;
    for (const TProp &p : props) {
        Put16(body, p.Word);
        Put32(body, static_cast<std::uint32_t>(p.Data.size()));
        data.insert(data.end(), p.Data.begin(), p.Data.end());
    }
    body.insert(body.end(), data.begin(), data.end());
    return body;
}

std::unique_ptr<TEscherXlsxShapeRecord> Table(const TBytes &body, int count) {
    TEscherRecordHeader h;
    // The low four bits hold the version 3 and the bits above them the entry count, so two entries
    // give 0x23.
    h.Pre = static_cast<std::uint16_t>(3 | count << 4);
    h.Id = EscherXlsxShapeId;
    h.Size = static_cast<std::uint32_t>(body.size());
    auto table = std::make_unique<TEscherXlsxShapeRecord>(h, nullptr, nullptr, nullptr);
    table->ReadBody(body.data(), static_cast<int>(body.size()));
    return table;
}

TEST(XlsxShapeRecord, ScreenTipIsReadSetAndRemovedAmongOtherProperties) {
    const TBytes alt = Utf16z(u"alt"), package = {'P', 'K', 3, 4};
    struct TCase {
        const char *Name;
        std::vector<TProp> Before;
        std::u16string Tip;
        std::vector<TProp> After;
    };
    const std::vector<TCase> cases = {
        {"inserted between smaller and larger ids", {{0xC381, alt}, {0xC3A9, package}}, u"Tip",
         {{0xC381, alt}, {0xC38D, Utf16z(u"Tip")}, {0xC3A9, package}}},
        {"replaced with a longer text", {{0xC38D, Utf16z(u"A")}, {0xC3A9, package}}, u"Longer",
         {{0xC38D, Utf16z(u"Longer")}, {0xC3A9, package}}},
        {"appended after smaller ids", {{0xC381, alt}}, u"End", {{0xC381, alt}, {0xC38D, Utf16z(u"End")}}},
        {"removed by an empty text", {{0xC381, alt}, {0xC38D, Utf16z(u"Gone")}, {0xC3A9, package}}, u"",
         {{0xC381, alt}, {0xC3A9, package}}},
        {"the only property removed", {{0xC38D, Utf16z(u"Only")}}, u"", {}},
        {"a bare terminator removed", {{0xC38D, {0, 0}}}, u"", {}},
        {"a property shorter than a terminator stays", {{0xC38D, {0}}}, u"", {{0xC38D, {0}}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto table = Table(TableBody(c.Before), static_cast<int>(c.Before.size()));
        table->SetTooltip(c.Tip);
        // Comparing whole bodies also pins down the order: an inserted entry must sit between its
        // neighbours, and its data must sit at the matching place in the data area.
        EXPECT_EQ(table->Body, TableBody(c.After));
        // The entry count lives in the header, so inserting or removing a property has to update
        // it along with the body.
        EXPECT_EQ(table->Instance(), static_cast<int>(c.After.size()));
        EXPECT_EQ(table->Size, static_cast<std::int64_t>(table->Body.size()));
        EXPECT_TRUE(table->IsComplete());
        EXPECT_EQ(table->Tooltip(), c.Tip);
        const bool hasPackage = std::any_of(c.After.begin(), c.After.end(), [](const TProp &p) { return p.Word == 0xC3A9; });
        // The package data lies after the tip's data, so finding it intact shows that the lengths
        // still add up after the tip grew, shrank or went away.
        EXPECT_EQ(table->ShapePackage(), hasPackage ? package : TBytes());
    }
}

TEST(XlsxShapeRecord, ATableMadeForATipHoldsOnlyIt) {
    auto table = TEscherXlsxShapeRecord::CreateWithTooltip(u"Hi", nullptr, nullptr, nullptr);
    EXPECT_EQ(table->Pre, 0x13);
    EXPECT_EQ(table->Body, TableBody({{0xC38D, Utf16z(u"Hi")}}));
    // Six bytes of entry, then two characters and the terminator at two bytes each.
    EXPECT_EQ(table->Size, 6 + 6);
    EXPECT_EQ(table->Tooltip(), u"Hi");
}

TEST(XlsxShapeRecord, EntriesOrDataPastTheRecordAreRefused) {
    TBytes shortEntry = TableBody({{0xC38D, Utf16z(u"x")}});
    // Four bytes cannot hold a six-byte entry, though the header still announces one.
    shortEntry.resize(4);
    TBytes longData = TableBody({{0xC38D, Utf16z(u"x")}});
    // This is the low byte of the data length: the entry now claims 64 bytes where only 4 follow.
    longData[2] = 0x40;
    for (const TBytes &body : {shortEntry, longData}) {
        auto table = Table(body, 1);
        EXPECT_EQ(AdapterError([&] { table->Tooltip(); }), 20);
        EXPECT_EQ(AdapterError([&] { table->SetTooltip(u"y"); }), 20);
    }
}

// One byte past the record, for an entry and for its data.
TEST(XlsxShapeRecord, AnEntryOrItsDataOneBytePastTheRecordIsRefused) {
    TBytes entryCut = TableBody({{0xC38D, {}}});
    entryCut.resize(5);
    TBytes dataCut = TableBody({{0xC38D, Utf16z(u"x")}});
    // The data is 4 bytes long, so a length of 5 is the smallest one that overruns.
    dataCut[2] = 5;
    for (const TBytes &body : {entryCut, dataCut}) {
        auto table = Table(body, 1);
        EXPECT_EQ(AdapterError([&] { table->Tooltip(); }), 20) << body.size();
    }
    // The uncut table ends exactly at the record's end and must still be read, which guards the
    // bounds check from the other side.
    TBytes exact = TableBody({{0xC38D, Utf16z(u"x")}});
    EXPECT_EQ(Table(exact, 1)->Tooltip(), u"x");
}

} // namespace
} // namespace sheet
