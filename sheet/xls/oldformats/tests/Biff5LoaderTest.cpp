// Hand-made Excel 5.0/95 "Book" streams: the code page of the file, of the cell's font and of the
// caller; page breaks, notes and records of later versions; the streams that are refused.
#include <gtest/gtest.h>

#include "sheet/xls/oldformats/OldFormatOpen.h"
#include "sheet/xls/oldformats/tests/OldFormatFiles.h"
#include "sheet/workbook/records/OldObjectRecords.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/xml/CodePageEncoding.h"

namespace sheet {
namespace {

using B = TStreamBuilder;

TBytes Font(int charSet) {
    TBytes f = B::Words({200, 0, 0x7FFF, 400, 0});
    B::Append(f, {0, 0, static_cast<std::uint8_t>(charSet), 0});
    B::Append(f, B::Text("Arial", 1));
    return f;
}

TBytes Xf(int font, int word4) {
    TBytes xf = B::Words({font, 0, word4});
    xf.resize(16);
    return xf;
}

// A workbook of one sheet: A1 in a font of character set 128 holding "日本" in Shift_JIS, B1 the
// byte 0xE9 in the file's code page, two vertical page breaks, a record of a later version and a
// note at D5. codePage 0: no CODEPAGE record; extra: records put in the globals before the fonts,
// sheetExtra at the end of the sheet.
TBytes Biff5Book(int codePage, const TBytes &extra = {}, const TBytes &sheetExtra = {}) {
    B s;
    s.Record(0x0809, B::Words({0x0500, 5, 0x0DBB, 0x07CC}));
    B::Append(s.Bytes, extra);
    if (codePage)
        s.Record(0x0042, B::Words({codePage}));
    s.Record(0x0031, Font(0));
    s.Record(0x0031, Font(128));
    s.Record(0x00E0, Xf(0, 0xFFF5));
    s.Record(0x00E0, Xf(1, 0x0001));
    s.Record(0x00E0, Xf(0, 0x0001));
    TBytes sheet = B::Words({0, 0, 0});
    B::Append(sheet, B::Text("Sheet", 1));
    s.Record(0x0085, sheet);
    s.Record(0x000A, {});
    s.Record(0x0809, B::Words({0x0500, 0x10, 0x0DBB, 0x07CC}));
    TBytes a1 = B::Words({0, 0, 1});
    B::Append(a1, B::Text("\x93\xFA\x96\x7B", 2));
    s.Record(0x0204, a1);
    TBytes b1 = B::Words({0, 1, 2});
    B::Append(b1, B::Text("\xE9", 2));
    s.Record(0x0204, b1);
    s.Record(0x001A, B::Words({2, 3, 7}));
    s.Record(0x0897, B::Words({1, 2, 3}));
    TBytes note = B::Words({4, 2, 4});
    B::Append(note, {'n', 'o', 't', 'e'});
    s.Record(0x001C, note);
    B::Append(s.Bytes, sheetExtra);
    s.Record(0x000A, {});
    return s.Bytes;
}

std::unique_ptr<TWorkbook> LoadBook(const TBytes &stream, const TEncoding *encoding = nullptr,
                                    TOldFormatContent *content = nullptr) {
    const cfbtest::Built container = cfbtest::Build({{u"Book", 2, -1, stream}});
    TMemoryStream input(container.File);
    TOle2File file(input);
    file.FindStream(u"Book");
    EXPECT_TRUE(IsBiff5BookStream(file));
    auto book = std::make_unique<TWorkbook>();
    LoadBiff5Workbook(file, *book, encoding, content);
    return book;
}

TEST(Biff5Loader, TextsTakeTheCodePageOfTheirFontTheFileOrTheCaller) {
    const std::unique_ptr<TEncoding> cyrillic = EncodingForCodePage(1251);
    const struct {
        int CodePage;
        const TEncoding *Given;
        const char *B1;
    } cases[] = {
        {0, nullptr, "é"},           // Windows-1252 without CODEPAGE
        {0x8000, nullptr, "È"},      // Mac Roman
        {1251, nullptr, "й"},
        {0x8000, cyrillic.get(), "й"}, // the caller's code page wins
    };
    for (const auto &c : cases) {
        auto book = LoadBook(Biff5Book(c.CodePage), c.Given);
        EXPECT_EQ(CellText(*book, 0, 0, 0), "日本") << c.CodePage;
        EXPECT_EQ(CellText(*book, 0, 0, 1), c.B1) << c.CodePage;
    }
}

TEST(Biff5Loader, PageBreaksNotesAndLaterRecords) {
    TOldFormatContent content;
    auto book = LoadBook(Biff5Book(0), nullptr, &content);
    const auto &notes = content.Notes;
    // Breaks at columns 3 and 7 over rows 0..255.
    const TVPageBreakList &breaks = book->Sheets().Item(0).VPageBreaks;
    ASSERT_EQ(breaks.Count(), 2);
    EXPECT_EQ(breaks.BreakAt(0).Id, 3);
    EXPECT_EQ(breaks.BreakAt(1).Id, 7);
    EXPECT_EQ(breaks.BreakAt(1).First, 0);
    EXPECT_EQ(breaks.BreakAt(1).Last, 255);
    ASSERT_EQ(notes.size(), 1u);
    ASSERT_EQ(notes.at(0).size(), 1u);
    EXPECT_EQ(notes.at(0)[0].Row, 5);
    EXPECT_EQ(notes.at(0)[0].Column, 3);
    EXPECT_EQ(notes.at(0)[0].Text, u"note");
}

// An OBJ of the kind from column 1 row 2 to column 3 (half) row 6 (half), moved and sized with its cells.
TBytes Obj(int kind) {
    TBytes obj = B::Words({1, 0, kind, 0, 0x06, 1, 0, 2, 0, 3, 512, 6, 128});
    obj.resize(30);
    return obj;
}

// IMDATA of a 2 x 2 bitmap of 24 bits with a core header.
TBytes ImData() {
    TBytes dib = {12, 0, 0, 0, 2, 0, 2, 0, 1, 0, 24, 0};
    for (int row = 0; row < 2; ++row)
        B::Append(dib, {0, 0, 255, 0, 255, 0, 0, 0});
    TBytes body = B::Words({9, 1, static_cast<int>(dib.size()), 0});
    B::Append(body, dib);
    return body;
}

TEST(Biff5Loader, PicturesComeWithTheAnchorOfTheirObjAndEmbeddedChartsAreSkipped) {
    TBytes chart = B().Record(0x005D, Obj(5)).Record(0x0809, B::Words({0x0500, 0x20, 0, 0})).Record(0x1001, B::Words({0}))
                       .Record(0x0204, TBytes(12)).Record(0x000A, {}).Bytes;
    TBytes records = B().Record(0x005D, Obj(8)).Record(0x007F, ImData()).Record(0x007F, ImData()).Bytes;
    B::Append(records, chart);
    TBytes after = B::Words({3, 0, 2});
    B::Append(after, B::Text("after", 2));
    B::Append(records, B().Record(0x0204, after).Bytes);
    TOldFormatContent content;
    auto book = LoadBook(Biff5Book(0, {}, records), nullptr, &content);
    EXPECT_EQ(CellText(*book, 0, 3, 0), "after");
    // The second IMDATA has no OBJ of its own.
    ASSERT_EQ(content.Pictures.size(), 1u);
    const TOldPicture &picture = content.Pictures[0];
    EXPECT_EQ(picture.Type, TImDataRecord::Bitmap);
    ASSERT_GE(picture.Data.size(), 8u);
    EXPECT_EQ(TBytes(picture.Data.begin(), picture.Data.begin() + 4), (TBytes{0x89, 'P', 'N', 'G'}));
    EXPECT_EQ(picture.Anchor.AnchorType, 0);
    EXPECT_EQ(picture.Anchor.Col1, 1);
    EXPECT_EQ(picture.Anchor.Row1, 2);
    EXPECT_EQ(picture.Anchor.Col2, 3);
    EXPECT_EQ(picture.Anchor.Dx2(), 512);
    EXPECT_EQ(picture.Anchor.Row2, 6);
    EXPECT_EQ(picture.Anchor.Dy2(), 128);
}

TEST(Biff5Loader, AChartObjectWithoutItsChartIsRefused) {
    TBytes records = B().Record(0x005D, Obj(5)).Record(0x0204, TBytes(12)).Bytes;
    try {
        LoadBook(Biff5Book(0, {}, records));
        ADD_FAILURE() << "loaded";
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 4);
        EXPECT_NE(e.Message().find(u"a chart object without its chart substream"), std::u16string::npos);
    }
}

TEST(Biff5Loader, ImDataPictureStreams) {
    TBytes bitmap = B::Words({9, 1, 3000, 0});
    bitmap.resize(8 + 3000);
    const TImDataRecord image(bitmap, {TBytes{1, 2}}, nullptr);
    const TBytes stream = image.PictureStream();
    EXPECT_EQ(ReadUInt32LE(stream, 2), 3014u);
    EXPECT_EQ(stream.size(), 14u + 3000 + 2);
    TBytes metafile = B::Words({2, 1, 4, 0, 0, 0, 0, 0, 7, 8});
    EXPECT_EQ(TImDataRecord(metafile, {TBytes{9}}, nullptr).PictureStream(), (TBytes{7, 0, 8, 0, 9}));
    EXPECT_EQ(TImDataRecord(B::Words({2, 2, 0, 0}), {}, nullptr).PictureType(), TImDataRecord::Unknown);
    EXPECT_EQ(TMsObj95(Obj(10)).ObjectType(), -1);
    EXPECT_EQ(TMsObj95(Obj(20)).ObjectType(), 20);
}

TEST(Biff5Loader, ABookStreamHoldingBiff8IsLeftToTheBiff8Loader) {
    const cfbtest::Built container = cfbtest::Build(
        {{u"Book", 2, -1, B().Record(0x0809, B::Words({0x0600, 5, 0, 0, 0, 0, 0, 0})).Record(0x000A, {}).Bytes}});
    TMemoryStream input(container.File);
    TOle2File file(input);
    file.FindStream(u"Book");
    EXPECT_FALSE(IsBiff5BookStream(file));
}

// A FORMULA at C1 whose only token is 0xFF.
TBytes UnknownTokenFormula() {
    TBytes f = B::Words({0, 2, 2});
    f.resize(f.size() + 8 + 2 + 4);
    B::Append(f, B::Words({1}));
    f.push_back(0xFF);
    return f;
}

TEST(Biff5Loader, EncryptedOrDamagedBooksAreRefused) {
    const struct {
        const char *Name;
        TBytes Stream;
        int Error;
    } cases[] = {
        {"encrypted", Biff5Book(0, B().Record(0x002F, B::Words({0, 0})).Bytes), 54},
        {"a font cut short", Biff5Book(0, B().Record(0x0031, B::Words({200})).Bytes), 4},
        {"a name running past its record",
         Biff5Book(0, B().Record(0x0018, TBytes{0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).Bytes), 4},
        {"a formula with a token of no old format", Biff5Book(0, {}, B().Record(0x0006, UnknownTokenFormula()).Bytes),
         10},
    };
    for (const auto &c : cases) {
        try {
            LoadBook(c.Stream);
            ADD_FAILURE() << c.Name;
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), c.Error) << c.Name << ": " << Utf16ToUtf8(e.Message());
        }
    }
}

} // namespace
} // namespace sheet
