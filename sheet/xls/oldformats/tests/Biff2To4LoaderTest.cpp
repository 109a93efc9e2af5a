// Hand-made BIFF2, BIFF3 and BIFF4 worksheets: LibreOffice sees the values we load from the same
// bytes, and saved as BIFF8 python3-xlrd reads the cells and formats it reads from the old file;
// then the record conversions the old layouts need, one case each.
#include <functional>

#include <gtest/gtest.h>

#include "sheet/xls/oldformats/OldFormatOpen.h"
#include "sheet/xls/oldformats/Xls2_4RecordLoader.h"
#include "sheet/xls/oldformats/tests/OldFormatFiles.h"
#include "sheet/xls/oldformats/tests/OldFormatStreams.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/xml/CodePageEncoding.h"

namespace sheet {
namespace {

using namespace oldstreams;

// Builds small worksheets byte by byte, loads them through LoadBiff2To4Worksheet and checks the
// cells, columns, names and errors that come out. Biff2 wraps the records a callback writes
// between a BOF and an EOF, and LoadOld turns the bytes into a workbook, failing the running test
// if the stream is not recognised. The order of records in a callback matters, because a record
// such as IXFE acts on a cell after it. The parameterised test at the end writes a worksheet of
// each old version to disk and compares our result with what LibreOffice and xlrd make of it.
std::unique_ptr<TWorkbook> LoadOld(const TBytes &bytes, const TEncoding *encoding = nullptr,
                                   const std::u16string &name = u"old.xls") {
    auto book = std::make_unique<TWorkbook>();
    TMemoryStream input(bytes);
    // A non-fatal check, since the fatal ASSERT macros cannot be used in a function that returns a
    // value; the workbook is returned even when the check fails.
    EXPECT_TRUE(LoadBiff2To4Worksheet(input, *book, name, encoding));
    return book;
}

// A BIFF2 worksheet of the given records between its BOF and EOF.
TBytes Biff2(const std::function<void(B &)> &records) {
    B s;
    // The two words are the version, 2, and the substream type, 0x10 for a worksheet.
    s.Record(0x0009, B::Words({2, 0x10}));
    records(s);
    s.Record(0x000A, {});
    return s.Bytes;
}

// The xf argument is the raw value of the cell's attribute field, so 63 does not name XF 63 but
// sends the loader to the preceding IXFE record. The text gets a one-byte length, which limits it
// to 255 bytes.
TBytes Biff2Label(int row, int col, int xf, const std::string &text) {
    TBytes b = Head(2, row, col, xf);
    B::Append(b, B::Text(text, 1));
    return b;
}

// The converted record is read in the BIFF5 layout of an XF. The word at offset 10 has the fill
// pattern in bits 0 to 5, the bottom line from bit 6 and its colour from bit 9; the word at 12 has
// the top, left and right lines and the top colour; the word at 14 has the left and right colours.
// Line style 1 is thin and colour 64 is automatic. Flag 0x40, the bottom border, must therefore
// set both 0x0040 and 0x8000 in the word at 10.
TEST(Biff2To4Conversions, Biff2BordersAreThinAndAutomaticOnEverySide) {
    const struct {
        int Flag;
        std::size_t Word;
        int Bits;
        std::size_t ColorWord;
        int ColorBits;
    } sides[] = {{0x40, 10, 1 << 6, 10, 64 << 9}, {0x20, 12, 1, 12, 64 << 9},
                 {0x08, 12, 1 << 3, 14, 64}, {0x10, 12, 1 << 6, 14, 64 << 7}};
    for (const auto &side : sides) {
        // The flags are in the last of the four bytes of a BIFF2 XF.
        const TBytes xf = TXls2_4RecordLoader::ConvertBiff2XF(Bytes({0, 0, 0, side.Flag}), false, false);
        EXPECT_EQ(ReadUInt16LE(xf, side.Word) & side.Bits, side.Bits) << side.Flag;
        EXPECT_EQ(ReadUInt16LE(xf, side.ColorWord) & side.ColorBits, side.ColorBits) << side.Flag;
    }
    // Flag 0x80 is the shading. The whole byte is compared, so 17 shows both the fill pattern in
    // the low six bits and that no bottom line was added above them.
    EXPECT_EQ(TXls2_4RecordLoader::ConvertBiff2XF(Bytes({0, 0, 0, 0x80}), false, false)[10], 17);
    // 0xF8 is the shading and all four borders together (0x80 + 0x40 + 0x20 + 0x10 + 0x08), yet
    // with the last argument true neither the pattern nor the bottom line reaches byte 10.
    EXPECT_EQ(TXls2_4RecordLoader::ConvertBiff2XF(Bytes({0, 0, 0, 0xF8}), false, true)[10], 0);
    // 24 and 25 become 64 and 65, the automatic foreground and background colours of the later
    // formats; an ordinary palette index such as 10 stays as it is.
    EXPECT_EQ(TXls2_4RecordLoader::MapSystemColor(24), 64);
    EXPECT_EQ(TXls2_4RecordLoader::MapSystemColor(25), 65);
    EXPECT_EQ(TXls2_4RecordLoader::MapSystemColor(10), 10);
}

TEST(Biff2To4Conversions, Biff2CellsFindTheirXFThroughTheThreeFirstEntriesAndIxfe) {
    // XF record 20 of the file has format 1; a cell of attribute XF 63 after IXFE 20 takes it.
    const TBytes stream = Biff2([](B &s) {
        s.Record(0x001E, B::Text("General", 1));
        s.Record(0x001E, B::Text("0.00", 1));
        for (int i = 0; i < 22; ++i)
            s.Record(0x0043, Bytes({0, 0, i == 20 ? 1 : 0, 0}));
        // The attribute field of a BIFF2 cell has only six bits for the XF, so larger indexes need
        // this record. It has to come before the cell whose field is 63.
        s.Record(0x0044, B::Words({20}));
        s.Record(0x0004, Biff2Label(0, 0, 63, "ixfe"));
        s.Record(0x0004, Biff2Label(0, 1, 20, "twenty"));
        s.Record(0x0004, Biff2Label(0, 2, 0, "zero"));
    });
    auto book = LoadOld(stream);
    const TCellList &cells = book->Sheets().Item(0).Cells();
    int ixfe, twenty, zero;
    cells.GetCellValue(0, 0, -1, ixfe);
    cells.GetCellValue(0, 1, -1, twenty);
    cells.GetCellValue(0, 2, -1, zero);
    // The loaded format indexes are compared with each other and not with 20, so the test does not
    // depend on how the loader numbers them. The inequality below rules out that every cell simply
    // got the same format.
    EXPECT_EQ(ixfe, twenty);
    EXPECT_NE(ixfe, zero);
}

TEST(Biff2To4Conversions, Biff2ColumnDefaultsFormatTheColumnsAndLeaveTheCells) {
    // Columns 2, 3 and 4 default to XF 20, XF 0 and XF 63 (IXFE 20); the cell in column 2 keeps
    // its own XF 0.
    const TBytes stream = Biff2([](B &s) {
        s.Record(0x001E, B::Text("General", 1));
        s.Record(0x001E, B::Text("0.00", 1));
        for (int i = 0; i < 22; ++i)
            s.Record(0x0043, Bytes({0, 0, i == 20 ? 1 : 0, 0}));
        s.Record(0x0044, B::Words({20}));
        s.Record(0x0004, Biff2Label(0, 2, 0, "zero"));
        s.Record(0x0004, Biff2Label(1, 0, 20, "twenty"));
        // The second word is one past the last column: {2, 5} covers columns 2, 3 and 4, and three
        // bytes of attributes follow for each, nine in all. Only the first byte of each triple,
        // the XF field, is set.
        TBytes defaults = B::Words({2, 5});
        B::Append(defaults, Bytes({20, 0, 0, 0, 0, 0, 63, 0, 0}));
        s.Record(0x0020, defaults);
    });
    auto book = LoadOld(stream);
    TSheet &sheet = book->Sheets().Item(0);
    int zero, twenty;
    sheet.Cells().GetCellValue(0, 2, -1, zero);
    sheet.Cells().GetCellValue(1, 0, -1, twenty);
    // The cell in column 2 has kept its own format only if this differs from the format its column
    // is given, which is checked next.
    ASSERT_NE(zero, twenty);
    EXPECT_EQ(sheet.Columns.ColFormat(2), twenty);
    // A default of XF 0 adds nothing, so column 3 gets no column record.
    EXPECT_FALSE(sheet.Columns.HasColInfo(3));
    EXPECT_EQ(sheet.Columns.ColFormat(4), twenty);
    int cell;
    sheet.Cells().GetCellValue(0, 2, -1, cell);
    EXPECT_EQ(cell, zero);
}

TEST(Biff2To4Conversions, StandardWidthFlagsClearTheCustomWidthOfTheColumnsTheyFlag) {
    // GCW before the COLINFO records still applies to them: columns 1 and 5..6 have custom widths,
    // the flags name columns 1 and 6; an entry is flagged by its first column.
    TBytes flags(34, 0);
    // The first word counts the 32 bytes of flags that follow, one bit for each of 256 columns.
    // Column c is bit c % 8 of byte 2 + c / 8, so columns 1 and 6 both fall in byte 2, which
    // becomes 0x42.
    flags[0] = 32;
    flags[2] = 1 << 1;
    flags[2] |= 1 << 6;
    const struct {
        TBytes Gcw;
        // Whether column 1 still has a custom width after loading. A record one byte short of its
        // 34 is ignored as a whole, which gives the same result as having no GCW at all.
        bool OneCustom;
    } cases[] = {{flags, false}, {TBytes(flags.begin(), flags.end() - 1), true}, {TBytes(), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Gcw.size());
        B s;
        s.Record(0x0409, B::Words({0, 0x10, 0}));
        if (!c.Gcw.empty())
            s.Record(0x00AB, c.Gcw);
        // The fifth word, the options, is 0, so a custom width bit found after loading was set by
        // the loader and not by the file.
        s.Record(0x007D, B::Words({1, 1, 3000, 15, 0, 0}));
        s.Record(0x007D, B::Words({5, 6, 4000, 15, 0, 0}));
        s.Record(0x000A, {});
        auto book = LoadOld(s.Bytes);
        const TSheet &sheet = book->Sheets().Item(0);
        EXPECT_EQ((sheet.Columns.ColOptions(1) & TColInfoList::CustomWidthBit) != 0, c.OneCustom);
        // Column 6 is flagged but column 5 is not. The entry 5..6 goes by column 5 and keeps its
        // custom width in all three cases.
        EXPECT_NE(sheet.Columns.ColOptions(5) & TColInfoList::CustomWidthBit, 0);
    }
}

TEST(Biff2To4Conversions, CodePagesOfTheFileAndOfTheCaller) {
    const std::unique_ptr<TEncoding> western = EncodingForCodePage(1252);
    // The UTF-8 form of the same bytes read as Windows-1252: 0xCF is "П" in code page 1251 but
    // U+00CF in 1252, which is C3 8F in UTF-8.
    const char *const westernHello = "\xC3\x8F\xC3\xB0\xC3\xA8\xC3\xA2\xC3\xA5\xC3\xB2";
    const struct {
        int CodePage; // 0: no CODEPAGE record
        const TEncoding *Given;
        std::string Bytes;
        const char *Text;
    } cases[] = {
        {0, nullptr, HelloCp1251, westernHello}, // Windows-1252 by default
        {1251, nullptr, HelloCp1251, "Привет"},
        {0x8001, nullptr, HelloCp1251, westernHello},
        {0x8000, nullptr, "caf\x8E", "café"}, // Mac Roman
        {367, nullptr, "plain", "plain"},
        {1251, western.get(), HelloCp1251, westernHello},
    };
    // The last case gives both a CODEPAGE record and an encoding from the caller, and the caller's
    // is the one that must be used.
    for (const auto &c : cases) {
        const TBytes stream = Biff2([&](B &s) {
            if (c.CodePage)
                s.Record(0x0042, B::Words({c.CodePage}));
            s.Record(0x0004, Biff2Label(0, 0, 0, c.Bytes));
        });
        EXPECT_EQ(CellText(*LoadOld(stream, c.Given), 0, 0, 0), c.Text) << c.CodePage;
    }
}

TEST(Biff2To4Conversions, Biff2BuiltInNamesAreMatchedOnTheirExactText) {
    const struct {
        const char *Name;
        bool BuiltIn;
    } cases[] = {{"Print_Area", true}, {"print_area", false}, {"Auto_Open", true}, {"Other", false}};
    for (const auto &c : cases) {
        const std::string name = c.Name;
        const TBytes stream = Biff2([&](B &s) {
            // The fourth byte is the length of the name and the fifth that of the formula, 3
            // bytes: the integer token 0x1E and the 16-bit value 1.
            TBytes body = Bytes({0, 0, 0, static_cast<int>(name.size()), 3});
            body.insert(body.end(), name.begin(), name.end());
            B::Append(body, Bytes({0x1E, 1, 0}));
            s.Record(0x0018, body);
        });
        auto book = LoadOld(stream);
        const TNameRecordList &names = book->Globals().Names;
        ASSERT_EQ(names.Count(), 1) << c.Name;
        EXPECT_EQ((names[0]->Options & TNameRecord::BuiltInOption) != 0, c.BuiltIn) << c.Name;
        // A recognised name becomes local to the sheet, index 0, and its text shrinks to the
        // one-character code of the built-in name. Another name stays global, -1, with its text
        // unchanged.
        EXPECT_EQ(names[0]->Sheet, c.BuiltIn ? 0 : -1) << c.Name;
        EXPECT_EQ(names[0]->Text.size(), c.BuiltIn ? 1 : name.size()) << c.Name;
    }
}

TEST(Biff2To4Conversions, ABareBiff8WorksheetReadsItsStringsAsBiff8Strings) {
    B s;
    s.Record(0x0809, B::Words({0x0600, 0x10, 0, 0, 0, 0, 0, 0}));
    s.Record(0x0042, B::Words({1251}));
    // The 2 counts characters, not bytes. The option byte 0x01 that follows marks them as 16-bit,
    // so the code page 1251 given above must have no effect on them.
    TBytes label = B::Words({0, 0, 0, 2});
    B::Append(label, {0x01});
    B::Append(label, B::Words({0x65E5, 0x672C}));
    s.Record(0x0204, label);
    s.Record(0x000A, {});
    EXPECT_EQ(CellText(*LoadOld(s.Bytes), 0, 0, 0), "日本");
}

TEST(Biff2To4Conversions, StreamsThatAreNoWorksheetAreNotRecognised) {
    const TBytes streams[] = {
        B().Record(0x0409, B::Words({0, 0x0100, 0})).Bytes, // BIFF4 workbook
        B().Record(0x0209, B::Words({0, 0x0020, 0})).Bytes, // chart
        B().Record(0x0109, B::Words({0, 0x0010, 0})).Bytes, // no BIFF version
        Bytes({0x09, 0x00}),
        Bytes({0x09, 0x00, 0x04, 0x00, 0x02, 0x00, 0x10}), // a BOF one byte short
    };
    for (const TBytes &bytes : streams) {
        TWorkbook book;
        TMemoryStream input(bytes);
        EXPECT_FALSE(LoadBiff2To4Worksheet(input, book, u"x.xls"));
        // A refused stream is left at its start, so the caller can try another format on it.
        EXPECT_EQ(input.Position(), 0);
    }
}

TEST(Biff2To4Conversions, ABofAloneIsAnEmptyWorksheet) {
    const std::unique_ptr<TWorkbook> book = LoadOld(B().Record(0x0009, B::Words({2, 0x10})).Bytes);
    ASSERT_EQ(book->Sheets().Count(), 1);
    EXPECT_EQ(book->Sheets().Item(0).Cells().RowCount(), 0);
}

TEST(Biff2To4Conversions, AStreamEndingTwoBytesAfterItsLastRecordEndsWithAnEof) {
    B s;
    s.Record(0x0009, B::Words({2, 0x10}));
    s.Record(0x0004, Biff2Label(0, 0, 0, "last"));
    // These are the two bytes of the EOF opcode without the length that should follow, so the
    // stream ends inside a record header. This is accepted, unlike a stream that ends inside the
    // data of a record.
    s.Bytes.insert(s.Bytes.end(), {0x0A, 0x00});
    EXPECT_EQ(CellText(*LoadOld(s.Bytes), 0, 0, 0), "last");
}

TEST(Biff2To4Conversions, DamagedOrEncryptedStreamsAreRefusedNamingTheCause) {
    const struct {
        const char *Name;
        TBytes Stream;
        int Error;
    } cases[] = {
        {"encrypted", Biff2([](B &s) { s.Record(0x002F, B::Words({0, 0})); }), 54},
        {"record too long", Biff2([](B &s) { s.Record(0x0004, TBytes(8234)); }), 4},
        {"cut inside a record", B().Record(0x0009, B::Words({2, 0x10})).Record(0x0004, TBytes(40)).Bytes, 4},
        {"label shorter than its text", Biff2([](B &s) { s.Record(0x0004, Bytes({0, 0, 0, 0, 0, 0, 0, 9, 'a'})); }), 4},
        {"formula with an unknown token", Biff2([](B &s) {
             // The cell header is followed by the eight-byte cached result, a flag byte, the
             // formula length of 1 and the single token 0xFF.
             TBytes f = Head(2, 0, 0, 0);
             B::Double(f, 0);
             B::Append(f, Bytes({0, 1, 0xFF}));
             s.Record(0x0006, f);
         }), 10},
    };
    for (const auto &c : cases) {
        TBytes stream = c.Stream;
        // Half of the 40 data bytes go, while the record header still announces 40.
        if (std::string(c.Name) == "cut inside a record")
            stream.erase(stream.end() - 20, stream.end());
        try {
            LoadOld(stream);
            // Reached only when the load did not throw, so a stream that is accepted by mistake
            // fails the test.
            ADD_FAILURE() << c.Name;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), c.Error) << c.Name << ": " << Utf16ToUtf8(e.Message());
        }
    }
    // The other side of the "record too long" case: 8233 bytes of data are allowed, 8234 are not.
    // The record type is unknown to the loader and is passed over.
    EXPECT_NO_THROW(LoadOld(Biff2([](B &s) { s.Record(0x7777, TBytes(8233)); }))) << "the longest record";
}

// LibreOffice names the sheet of a BIFF2 file after the file, of the later versions "Sheet1".
struct TOldCase {
    int Version;
    const char *LibreOfficeSheet;
};

class Biff2To4Peer : public ::testing::TestWithParam<TOldCase> {};

TEST_P(Biff2To4Peer, LibreOfficeAndXlrdSeeWhatWeLoad) {
    const int version = GetParam().Version;
    TTempFolder folder;
    const std::string path = folder.File("biff" + std::to_string(version) + ".xls");
    WriteFile(path, OldWorksheet(version));
    auto book = LoadOld(OldWorksheet(version), nullptr, Utf8ToUtf16(path));
    ASSERT_EQ(book->Sheets().Count(), 1);
    // We name the sheet after the file without its folder and extension in each version, so this
    // name can differ from the LibreOffice one in the test parameter.
    const std::u16string sheet = u"biff" + Utf8ToUtf16(std::to_string(version));
    EXPECT_EQ(book->Globals().SheetName(0), sheet);
    EXPECT_EQ(CellText(*book, 0, 0, 2), "Привет");
    EXPECT_EQ(CellText(*book, 0, 0, 4), "1002.5");

    const auto csv = LibreOfficeCsv(folder, path, "csv", GetParam().LibreOfficeSheet);
    ASSERT_EQ(csv.size(), 2u);
    ExpectCellsMatchCsv(*book, 0, csv);

    const std::string saved = folder.File("saved.xls");
    SaveAsBiff8(*book, saved);
    std::string before = XlrdView(path), after = XlrdView(saved);
    // Makes sure xlrd really read a number with its format from the old file; otherwise two
    // equally poor views could compare as equal.
    ASSERT_NE(before.find("0 1 2 2.5 0.00"), std::string::npos) << before;
    // The old file has no sheet name of its own (xlrd calls it "Sheet 1"), and xlrd reads no
    // names of the old versions.
    before.replace(before.find("Sheet 1"), 7, Utf16ToUtf8(sheet));
    // The name Two is added to the expected text because our loader reads it from the old file and
    // xlrd then finds it in the saved one.
    EXPECT_EQ(after, before + "name Two scope -1 2.0\n");
}

INSTANTIATE_TEST_SUITE_P(Versions, Biff2To4Peer,
                         ::testing::Values(TOldCase{2, "biff2"}, TOldCase{3, "Sheet1"}, TOldCase{4, "Sheet1"}),
                         [](const auto &info) { return "Biff" + std::to_string(info.param.Version); });

} // namespace
} // namespace sheet
