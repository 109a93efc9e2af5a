// Bound sheets, sheet names and tab ids.
#include <gtest/gtest.h>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/Streams.h"
#include "sheet/workbook/records/BoundSheets.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/model/core/XlsAdapterErrors.h"

using namespace sheet;

namespace {

// Returns the error code of an adapter exception, or -1 when the call ends normally. An exception
// of an unrelated type passes through and fails the test, so a check for a code also checks the
// kind of error.
int AdapterCode(const std::function<void()> &f) {
    try {
        f();
    } catch (const EZoduVerXlsAdapterException &e) {
        return e.ErrorCode();
    }
    return -1;
}

// Appends plain worksheets with zero options in the given order, so a name's place in the list is
// its sheet index.
void Load(TBoundSheetList &book, std::initializer_list<const char16_t *> names) {
    for (const char16_t *n : names)
        book.AddLoadedSheet(TBoundSheetRecord::Create(0, n, 0));
}

} // namespace

// Names are first cleaned on their own, then looked up in a book where spellings that differ only
// in case count as the same name.
TEST(SheetNames, CleaningAndCaseFreeLookup) {
    EXPECT_EQ(MakeValidSheetName(u"a/b\\c?d[e]f*g:h"), u"a_b_c_d_e_f_g.h");
    EXPECT_EQ(MakeValidSheetName(u""), u" ");
    // An apostrophe is replaced at the end of a name but kept at the start, as the next line
    // shows.
    EXPECT_EQ(MakeValidSheetName(u"Data'"), u"Data_");
    EXPECT_EQ(MakeValidSheetName(u"'Quoted"), u"'Quoted");
    EXPECT_EQ(MakeValidSheetName(std::u16string(40, u'x')), std::u16string(31, u'x'));
    // A character outside the basic plane takes two of the 31 units and is never cut in half.
    const std::u16string face = u"\U0001F600";
    EXPECT_EQ(MakeValidSheetName(std::u16string(29, u'x') + face), std::u16string(29, u'x') + face);
    EXPECT_EQ(MakeValidSheetName(std::u16string(30, u'x') + face), std::u16string(30, u'x'));
    // The result is a plain cut: the y behind the dropped pair does not move up into the free 31st
    // unit.
    EXPECT_EQ(MakeValidSheetName(std::u16string(30, u'x') + face + u"y"), std::u16string(30, u'x'));

    TBoundSheetList book;
    Load(book, {u"Sheet", u"Other", u"Third"});
    EXPECT_EQ(AdapterCode([&] { book.AddLoadedSheet(TBoundSheetRecord::Create(0, u"SHEET", 0)); }), 35);
    // The new spelling clashes only with the sheet being renamed, so it is allowed; the name of
    // another sheet below is refused with 35.
    book.RenameSheet(0, u"SHEET");
    EXPECT_EQ(book.Names.FindSheet(u"sheet"), 0);
    EXPECT_EQ(AdapterCode([&] { book.RenameSheet(0, u"other"); }), 35);
    // Removing a sheet has to renumber the names behind it: Third moves from position 2 to 1.
    book.DeleteSheet(1);
    EXPECT_EQ(book.Names.PositionOf(u"Third"), 1);
    EXPECT_EQ(book.Names.FindSheet(u"Other"), -1);
    // For an unknown name FindSheet returns -1 but PositionOf throws. Its exception is caught here
    // by its own core type, and ADD_FAILURE is reached only if nothing was thrown.
    try {
        book.Names.PositionOf(u"Other");
        ADD_FAILURE();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 9);
    }
}

// Sheets, names and tab ids are parallel lists, and an insert or delete must shift all three
// together.
TEST(BoundSheets, InsertingNamesAndTabIds) {
    TBoundSheetList book;
    Load(book, {u"Sheet1", u"Sheet2", u"Sheet3"});
    // Ids are little-endian words in sheet order, here 1, 2 and 3.
    book.LoadTabIds(TBytes{1, 0, 2, 0, 3, 0});
    book.InsertSheet(1, 0, u"Sheet");
    EXPECT_EQ(book.Sheets.SheetName(1), u"Sheet4");
    EXPECT_EQ(book.Names.PositionOf(u"Sheet2"), 2);
    // A new sheet gets the highest id plus one, so 3 gives 4, and the ids behind it move along.
    EXPECT_EQ(book.TabIdAt(1), 4u);
    EXPECT_EQ(book.TabIdAt(3), 3u);
    book.DeleteSheet(0);
    EXPECT_EQ(book.TabIdAt(0), 4u);
    EXPECT_EQ(book.TabIdAt(1), 2u);
    // Three sheets are left, which suggests Sheet4, but that name is taken by the sheet inserted
    // earlier, so the number goes on to 5.
    book.InsertSheet(3, 0, u"Sheet");
    EXPECT_EQ(book.Sheets.SheetName(3), u"Sheet5");
    // The number counts on from the sheets there are, even where a lower one is free.
    TBoundSheetList letters;
    Load(letters, {u"A", u"B"});
    letters.InsertSheet(2, 0, u"Sheet");
    EXPECT_EQ(letters.Sheets.SheetName(2), u"Sheet3");

    // Collects what the records write. Several overrides are empty, so data sent through them
    // would be missing from Bytes and the comparisons with the computed sizes would fail.
    struct TWriter : IDataStream {
        TBytes Bytes;
        void WriteRecordHeader(std::uint16_t id, std::uint16_t size) override {
            WriteUInt16(id);
            WriteUInt16(size);
        }
        void WriteRow(int) override {}
        void WriteCol(int) override {}
        void WriteColByte(int) override {}
        void WriteByte(std::uint8_t v) override { Bytes.push_back(v); }
        void WriteUInt16(std::uint16_t v) override {
            WriteByte(std::uint8_t(v));
            WriteByte(std::uint8_t(v >> 8));
        }
        void WriteUInt32(std::uint32_t) override {}
        void WriteInt32(std::int32_t) override {}
        void WriteMemory(const void *, int) override {}
        void WriteBytes(const TBytes &b, int n) override { Bytes.insert(Bytes.end(), b.begin(), b.begin() + n); }
        void WriteBytesRange(const TBytes &b, int o, int n) override {
            Bytes.insert(Bytes.end(), b.begin() + o, b.begin() + o + n);
        }
        void WritePlainBytes(const TBytes &b, int n) override { WriteBytes(b, n); }
        void WritePlainBytesRange(const TBytes &b, int o, int n) override { WriteBytesRange(b, o, n); }
        std::int64_t CurrentPosition() override { return static_cast<std::int64_t>(Bytes.size()); }
        std::u16string SourceFileName() override { return {}; }
        TEncryptionData &EncryptionData() override { throw Exception(u"none"); }
    } out;
    book.WriteTabIds(out);
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size()), book.TabIdsSize());
    // Record id 0x013D, a body of 8 bytes and the ids 4, 2, 3 and 5. TabIdsSize counts the 4-byte
    // header too, so it is 12.
    EXPECT_EQ(out.Bytes, (TBytes{0x3D, 0x01, 8, 0, 4, 0, 2, 0, 3, 0, 5, 0}));

    out.Bytes.clear();
    book.Sheets.ItemAt(0)->SetStreamPosition(0x01020304);
    book.WriteSheetRecord(out, nullptr, 0);
    EXPECT_EQ(static_cast<std::int64_t>(out.Bytes.size()), book.SheetRecordSize(0));
    // Reading back starts behind the 4-byte record header, because CreateFromBiff takes the body
    // alone.
    auto back = TBoundSheetRecord::CreateFromBiff(TBytes(out.Bytes.begin() + 4, out.Bytes.end()));
    EXPECT_EQ(back->Name, u"Sheet4");
    EXPECT_EQ(back->StreamPosition, 0x01020304);
    EXPECT_EQ(AdapterCode([&] { book.SheetRecordSize(9); }), 34);
    // The name claims 9 characters where one byte is left.
    EXPECT_EQ(AdapterCode([] { TBoundSheetRecord::CreateFromBiff(TBytes{0, 0, 0, 0, 0, 0, 9, 0, 'a'}); }), 4);

    // A zero id drops them all.
    book.LoadTabIds(TBytes{1, 0, 0, 0, 3, 0});
    EXPECT_EQ(book.TabIdsSize(), 0);
    // Without stored ids the answer is the position plus one, so position 2 gives 3.
    EXPECT_EQ(book.TabIdAt(2), 3u);
}

TEST(BoundSheets, VisibilityPocketAndManySheets) {
    TBoundSheetList book;
    Load(book, {u"A"});
    // Visibility sits in the two lowest option bits. Setting 0 stores 1 there and setting 2 stores
    // 0, so the numbers differ from those in the file; the higher bits 0xFC must survive each
    // change.
    book.Sheets.ItemAt(0)->Options = 0x00FC;
    book.Sheets.SetSheetVisibility(0, 0);
    EXPECT_EQ(book.Sheets.ItemAt(0)->Options, 0x00FD);
    EXPECT_EQ(book.Sheets.SheetVisibility(0), 0);
    book.Sheets.SetSheetVisibility(0, 1);
    EXPECT_EQ(book.Sheets.SheetVisibility(0), 1);
    book.Sheets.SetSheetVisibility(0, 2);
    EXPECT_EQ(book.Sheets.ItemAt(0)->Options, 0x00FC);

    TMemoryStream memory;
    TPxlStream pocket(memory);
    auto chart = TBoundSheetRecord::Create(0x0200, u"Chart", 0);
    // A chart sheet writes nothing to a Pocket Excel file, so the stream is still empty when the
    // worksheet's record follows.
    chart->WritePocket(pocket, 0, nullptr);
    EXPECT_TRUE(StreamToBytes(memory).empty());
    book.Sheets.ItemAt(0)->WritePocket(pocket, 0, nullptr);
    EXPECT_EQ(StreamToBytes(memory), (TBytes{0x85, 0, 1, 'A', 0}));

    TBoundSheetList many;
    // Goes one past the limit: at MaxTabIds the record is at its largest, 4112 ids of 2 bytes, and
    // the next id drops the whole list.
    for (int i = 0; i < MaxTabIds + 1; ++i) {
        many.AddLoadedSheet(TBoundSheetRecord::Create(0, u"S" + IntToString(i), 0));
        many.AddTabId(static_cast<std::uint32_t>(i + 1));
        if (i + 1 == MaxTabIds)
            EXPECT_EQ(many.TabIdsSize(), 4 + 8224) << "the largest TABID";
    }
    EXPECT_EQ(many.TabIdsSize(), 0);

    // An inserted sheet keeps the tab ids up to 4112 ids and a highest id of 65534; past either, none are kept.
    struct Case {
        int Sheets;
        std::uint32_t HighestId;
        bool Kept;
    } inserts[] = {{MaxTabIds - 1, MaxTabIds - 1, true},
                   {MaxTabIds, MaxTabIds, false},
                   {2, 65533, true},
                   {2, 65534, false}};
    for (const Case &c : inserts) {
        TBoundSheetList book;
        for (int i = 0; i < c.Sheets; ++i) {
            book.AddLoadedSheet(TBoundSheetRecord::Create(0, u"S" + IntToString(i), 0));
            // The last sheet carries the highest id, which lets two sheets reach the upper end of
            // the range. Inserting after 65533 gives 65534 and is kept; after 65534 the list is
            // dropped.
            book.AddTabId(i + 1 == c.Sheets ? c.HighestId : static_cast<std::uint32_t>(i + 1));
        }
        book.InsertSheet(0, 0, u"New");
        EXPECT_EQ(book.TabIdsSize() > 0, c.Kept) << c.Sheets << " " << c.HighestId;
        // The inserted sheet is at position 0, so its id is the highest plus one, or 1 by position
        // once the ids are gone.
        EXPECT_EQ(book.TabIdAt(0), c.Kept ? c.HighestId + 1 : 1u) << c.Sheets << " " << c.HighestId;
    }
}
