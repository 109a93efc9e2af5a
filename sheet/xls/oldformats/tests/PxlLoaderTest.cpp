// Pocket Excel workbooks of both file versions, made from the record list: the values, fonts,
// formats, rows, columns and names they load with, saved as BIFF8 and read back by python3-xlrd;
// then the XF and colour conversions and the streams refused.
#include <algorithm>

#include <gtest/gtest.h>

#include "sheet/xls/oldformats/OldFormatOpen.h"
#include "sheet/xls/oldformats/PxlRecordLoader.h"
#include "sheet/xls/oldformats/tests/OldFormatFiles.h"
#include "sheet/xls/oldformats/tests/OldFormatStreams.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {
namespace {

using namespace oldstreams;
// Streams built byte by byte go through LoadPocketExcelWorkbook into a TWorkbook, which is checked
// in memory or saved with SaveAsBiff8 and read again by xlrd in a Python process, so a loader
// error and a lossy save show up separately. LoadPxl serves the streams that must load; the
// refusal test calls the loader directly, because it expects false or an exception. Record order
// matters in the hand-made streams: the globals (fonts, formats, XFs, sheet names) end with their
// own record 10 before the sheet's BOF starts.
constexpr double PixelToWidth = 256.0 / 7;

// A refused stream is only a non-fatal failure here, so the caller still gets a book, possibly an
// empty one; tests that index into it should assert the counts first.
std::unique_ptr<TWorkbook> LoadPxl(const TBytes &bytes) {
    auto book = std::make_unique<TWorkbook>();
    TMemoryStream input(bytes);
    EXPECT_TRUE(LoadPocketExcelWorkbook(input, *book, PixelToWidth));
    return book;
}

// Gives -1 for a column without column info, so a lost column record cannot pass as a default
// width.
int ColumnWidth(const TWorkbook &book, int col) {
    const TSheet &sheet = book.Sheets().Item(0);
    return sheet.HasColInfo(col) ? sheet.GetColWidth(col, false) : -1;
}

TEST(PxlLoader, BothVersionsLoadAndSaveAsXlrdReadsThem) {
    const struct {
        int Version;
        std::u16string Text;
        std::u16string Name;
        int Width;
        bool WideName;
    } cases[] = {
        {1, u"Hello", u"Seven", 2560, false},
        {2, u"H\u00e9llo \u20ac", u"Seven", 0x0A00, false},
        {2, u"Text", u"\u0421\u0435\u043c\u044c", 0x0A00, true},
    };
    // XF 1 has format 233, the first format record of the file, so A1 must come back as "0.00",
    // while the cells of XF 0 show General.
    for (const auto &c : cases) {
        auto book = LoadPxl(PocketBook(c.Version, c.Text, c.Name));
        ASSERT_EQ(book->Sheets().Count(), 1);
        EXPECT_EQ(book->Globals().SheetName(0), u"Data");
        EXPECT_EQ(CellText(*book, 0, 0, 0), "2.5");
        EXPECT_EQ(CellText(*book, 0, 0, 1), Utf16ToUtf8(c.Text));
        EXPECT_EQ(CellText(*book, 0, 0, 2), "1");
        EXPECT_EQ(CellText(*book, 0, 0, 3), "5");
        // Version 1 stores the height in pixels and version 2 in twips: 20 pixels times 15 and a
        // plain 300 must both give 300.
        EXPECT_EQ(book->Sheets().Item(0).Cells().GetRowHeight(0, false), 300) << c.Version;
        // Version 1 stores 70 pixels, and 70 * 256 / 7 = 2560; version 2 stores 0x0A00 = 2560
        // directly, so PixelToWidth must not be applied to it.
        EXPECT_EQ(ColumnWidth(*book, 1), c.Width) << c.Version;
        const TNameRecordList &names = book->Globals().Names;
        ASSERT_EQ(names.Count(), 1);
        EXPECT_EQ(names[0]->Text, c.Name);
        // One character above 0xFF is enough to need 16-bit storage in BIFF8, so the Cyrillic name
        // takes the wide path through the save below and the Latin one the 8-bit path.
        const bool wide = std::any_of(names[0]->Text.begin(), names[0]->Text.end(), [](char16_t ch) { return ch > 0xFF; });
        EXPECT_EQ(wide, c.WideName);

        TTempFolder folder;
        SaveAsBiff8(*book, folder.File("saved.xls"));
        const std::string view = XlrdView(folder.File("saved.xls"));
        // In xlrd's cell types 1 is text, 2 a number and 4 a Boolean; scope -1 marks a name of the
        // whole workbook, and 7.0 is its evaluated value.
        const std::string expected = "sheet Data merged []\n0 0 2 2.5 0.00\n0 1 1 '" + Utf16ToUtf8(c.Text) +
                                     "' General\n0 2 4 1 General\n0 3 2 5.0 General\nname " + Utf16ToUtf8(c.Name) +
                                     " scope -1 7.0\n";
        EXPECT_EQ(view, expected) << c.Version;
    }
    // The other second-version number reads the same.
    TBytes earlier = PocketBook(2, u"H\u00e9llo", u"Seven");
    // Byte 0 is the record id, so the version word starts at byte 1. The assertion guards the
    // patch below, which would otherwise change some other field if the builder's layout moved.
    ASSERT_EQ(ReadUInt16LE(earlier, 1), 0x010F);
    // 0x010F becomes 0x010E in the globals' BOF only; the sheet's BOF keeps 0x010F.
    earlier[1] = 0x0E;
    auto book = LoadPxl(earlier);
    EXPECT_EQ(CellText(*book, 0, 0, 1), "H\u00e9llo") << "texts of 16-bit characters";
}

TEST(PxlLoader, XFsAndColours) {
    // 0x80 and 0xFF both stand for the automatic colour, 64; palette colours start at 8 in BIFF8,
    // so file colour 0 becomes 8.
    EXPECT_EQ(TPxlRecordLoader::PxlColorToIndex(0x80), 64);
    EXPECT_EQ(TPxlRecordLoader::PxlColorToIndex(0xFF), 64);
    EXPECT_EQ(TPxlRecordLoader::PxlColorToIndex(0), 8);
    EXPECT_EQ(TPxlRecordLoader::PxlColorToIndex(0x7A), 2);
    const TBytes none = TPxlRecordLoader::Biff8XF(Xf(2, 0, 0, 0xFF), 2);
    EXPECT_EQ(none[17], 0);
    // Two 7-bit colours share this word: 64 | 65 << 7 = 0x20C0, the automatic foreground and
    // background of a cell without fill.
    EXPECT_EQ(ReadUInt16LE(none, 18), 0x20C0);
    const TBytes solid = TPxlRecordLoader::Biff8XF(Xf(2, 0, 0x0F, 0x00), 2);
    // The fill pattern sits in the upper six bits of the byte, so solid, pattern 1, reads as 1 <<
    // 2 = 4.
    EXPECT_EQ(solid[17], 0x04);
    EXPECT_EQ(solid[18] & 0x7F, 8);
    // Border bits 0x0F switch on all four sides, and each side has a nibble for its line style:
    // 0x11 is a thin line on two sides.
    EXPECT_EQ(solid[10], 0x11);
    EXPECT_EQ(solid[11], 0x11);
    // Xf writes colour 2 for each side in version 2, which becomes 8 + 2 = 10.
    EXPECT_EQ(ReadUInt16LE(solid, 12), 10 | 10 << 7);
    // Version 1 gets the automatic colour on its borders: 64 | 64 << 7 = 0x2040.
    EXPECT_EQ(ReadUInt16LE(TPxlRecordLoader::Biff8XF(Xf(1, 0, 0x0F, 0), 1), 12), 0x2040);
    // Vertical alignment bottom (2 in the file) is 2 in BIFF8 too, after the shift by one.
    EXPECT_EQ(none[6] >> 4, 1);
}

// The order of the format records gives the index, and XFs refer to it, so the numbers must
// survive the save. The filter on 233 hides the formats below it that xlrd lists as well.
TEST(PxlLoader, FormatsAreNumberedFrom233) {
    auto book = LoadPxl(PocketBook(1, u"x", u"n"));
    TTempFolder folder;
    SaveAsBiff8(*book, folder.File("saved.xls"));
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                          "print(sorted((k, f.format_str) for k, f in b.format_map.items() if k >= 233))",
                          folder.File("saved.xls")},
                         &out),
              0);
    EXPECT_EQ(out, "[(233, '0.00'), (234, '0%'), (235, 'yyyy')]\n");
}

// A file numbers its fonts in order, where the workbook has no font 4, and its formats below 233
// are those of the Pocket Excel table: each XF gets the workbook's font and format of the file's.
TEST(PxlLoader, XFsTakeTheFileFontsInOrderAndTheFormatsOfThePocketTable) {
    TPxlBuilder p{2, {}};
    p.Record(9, B::Words({0x010F, 5}));
    // Six fonts are needed to get past the gap: an index copied unchanged would still be right for
    // 0 to 3 and go wrong only from 4 on.
    for (const std::u16string name : {u"F0", u"F1", u"F2", u"F3", u"F4", u"F5"}) {
        TBytes font = B::Words({200, 0});
        B::Append(font, {0x80, 0});
        B::Append(font, B::Words({400, 0}));
        B::Append(font, {0, 0, 0, 0, 2});
        p.Record(49, font, p.Chars(name));
    }
    p.Record(30, {5}, p.Chars(u"0.000"));
    // The order of the cases is the order of the XF records, so case i is read back as XF i.
    // Format 100 has no entry in the table and 0 is General; both give an empty format string.
    const struct {
        int Font, Format;
        std::u16string FontName, FormatString;
    } cases[] = {
        {0, 0, u"F0", u""},        {3, 1, u"F3", u"0.00"}, {4, 50, u"F4", u"yyyy/m/d"},
        {5, 233, u"F5", u"0.000"}, {2, 39, u"F2", u"@"},   {1, 100, u"F1", u""},
    };
    for (const auto &c : cases) {
        TBytes xf = Xf(2, c.Format, 0, 0xFF);
        // In version 2 the font index is the first word of the XF, which Xf leaves at 0.
        xf[0] = static_cast<std::uint8_t>(c.Font);
        p.Record(224, xf);
    }
    p.Record(133, {0, 1}, p.Chars(u"S"));
    p.Record(10, {});
    p.Record(9, B::Words({0x010F, 0x10}));
    p.Record(10, {});
    auto book = LoadPxl(p.Bytes);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        const TZvFormat format = book->Globals().CellXFFormat(i);
        EXPECT_EQ(format.Font.Name, cases[i].FontName);
        EXPECT_EQ(format.Format, cases[i].FormatString);
    }
}

TEST(PxlLoader, RowsAndDefaultRowsKeepTheirHiddenFlag) {
    for (const int version : {1, 2}) {
        SCOPED_TRACE(version);
        TPxlBuilder p{version, {}};
        p.Record(9, B::Words({version == 1 ? 9 : 0x010F, 5}));
        p.Record(133, {0, 1}, p.Chars(u"S"));
        p.Record(10, {});
        p.Record(9, B::Words({version == 1 ? 9 : 0x010F, 0x10}));
        // The flag value doubles as the row number, so row 1 is the hidden one and row 2 carries
        // only bit 1; the rows also arrive out of order, as 1, 0, 2.
        for (const int flags : {0x01, 0x00, 0x02}) {
            TBytes row = B::Words({static_cast<int>(flags), 20});
            B::Append(row, {static_cast<std::uint8_t>(flags), 0, 0, 0});
            p.Record(8, row);
        }
        // A flags word, then the height. Bit 0 here turns into flag 2 in the workbook, and the
        // height stays 30 in both versions, unlike the row heights.
        p.Record(37, {0x01, 0, 30, 0});
        p.Record(10, {});
        auto book = LoadPxl(p.Bytes);
        const TSheet &sheet = book->Sheets().Item(0);
        EXPECT_TRUE(sheet.GetRowHidden(1));
        EXPECT_FALSE(sheet.GetRowHidden(0));
        EXPECT_FALSE(sheet.GetRowHidden(2)) << "only bit 0 hides";
        EXPECT_EQ(sheet.Cells().GetRowHeight(0, false), version == 1 ? 300 : 20);
        EXPECT_EQ(sheet.DefaultRowHeightFlags(), 2) << "rows without a record are hidden";
        EXPECT_EQ(sheet.DefaultRowHeightValue(), 30);
    }
}

TEST(PxlLoader, StreamsThatAreNoPocketWorkbookOrAreDamaged) {
    // In turn: an unsupported version, a first substream that is a sheet (0x10) instead of the
    // globals (5), a BOF that ends early, and the start of a BIFF8 BOF.
    const TBytes notPocket[] = {TBytes{9, 0x00, 0x01, 5, 0}, TBytes{9, 9, 0, 0x10, 0}, TBytes{9, 9, 0},
                                TBytes{0x09, 0x08, 8, 0, 0, 6}};
    for (const TBytes &bytes : notPocket) {
        TWorkbook book;
        TMemoryStream input(bytes);
        EXPECT_FALSE(LoadPocketExcelWorkbook(input, book, PixelToWidth));
        // The stream must be back at its start, so that a caller can offer it to another loader.
        EXPECT_EQ(input.Position(), 0);
    }
    TBytes unknown = PocketBook(1, u"x", u"n");
    // The first BOF takes 5 bytes, an id and two words, so offset 5 is where the next record id is
    // expected.
    unknown.insert(unknown.begin() + 5, 0x77);
    TBytes encrypted = PocketBook(1, u"x", u"n");
    // Inserts fifteen zeros, not the two values 15 and 0; the first of them then becomes record id
    // 47.
    encrypted.insert(encrypted.begin() + 5, 15, 0);
    encrypted[5] = 47;
    TBytes cut = PocketBook(2, u"x", u"n");
    // The last 12 bytes are the closing record (1), the record 62 (6) and half of the 10-byte
    // column record, so the stream ends inside a record.
    cut.resize(cut.size() - 12);
    // A name handed over among the sheet's records, local to a fifth sheet of a one-sheet workbook.
    TBytes localName = PocketBook(2, u"x", u"n");
    // Goes before the last byte, the sheet's closing record 10, so the loader meets it while still
    // reading the sheet.
    localName.insert(localName.end() - 1, {24, 0, 0, 1, 3, 0, 5, 0, 'm', 0, 0x1E, 7, 0});
    const struct {
        const char *Name;
        TBytes Stream;
        int Error;
    } cases[] = {{"unknown id", unknown, 61},
                 {"encrypted", encrypted, 5},
                 {"cut", cut, 4},
                 {"a name local to a sheet the workbook lacks", localName, 4},
                 // The BOF's version sizes the record after it: a second-version column record of 6 bytes is cut.
                 {"short column record", TBytes{0x09, 0x0f, 0x01, 0x05, 0x00, 0x7d, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00}, 4}};
    // A formula whose tokens ask for more operands than they give would throw when the cell is read.
    // The globals list the one sheet ("Data"), which holds the formula.
    const TBytes unreadableFormula{0x09, 0x09, 0x00, 0x05, 0x00, 0x85, 0x00, 0x04, 'D',  'a',  't',
                                   'a',  0x0a, 0x09, 0x09, 0x20, 0x10, 0x00, 0x06, 0x00, 0x09, 0x09,
                                   0x00, 0x05, 0x08, 0x00, 0x00, 0x14, 0xbe, 0x00, 0x14, 0x40, 0x00,
                                   0x02, 0x00, 0x05, 0x05};
    // One of no tokens has no text: an .xls save of it would read back as its value.
    TBytes emptyFormula(unreadableFormula.begin(), unreadableFormula.end() - 2);
    // Byte 33 is the low byte of the token length, and the two multiplication tokens at the end
    // were dropped above, so the record stays well formed with a length of 0.
    emptyFormula[33] = 0;
    for (const TBytes &formula : {unreadableFormula, emptyFormula}) {
        TWorkbook book;
        TMemoryStream input(formula);
        try {
            LoadPocketExcelWorkbook(input, book, PixelToWidth);
            ADD_FAILURE() << "unreadable formula of " << formula.size() << " bytes";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), 4);
            // A cut stream gives error 4 too, so the message is what proves that the formula was
            // the reason.
            EXPECT_NE(Utf16ToUtf8(e.Message()).find("cannot be read"), std::string::npos)
                << Utf16ToUtf8(e.Message());
        }
    }
    for (const auto &c : cases) {
        TWorkbook book;
        TMemoryStream input(c.Stream);
        try {
            LoadPocketExcelWorkbook(input, book, PixelToWidth);
            // Without this a stream that loads would pass silently; an exception of another type
            // leaves the handler and fails the test as well.
            ADD_FAILURE() << c.Name;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), c.Error) << c.Name << ": " << Utf16ToUtf8(e.Message());
        }
    }
}

} // namespace
} // namespace sheet
