// Hand-made Excel 5.0/95 "Book" streams: the code page of the file, of the cell's font and of the
// caller; page breaks, notes and records of later versions; the streams that are refused.
#include <gtest/gtest.h>

#include "sheet/xls/oldformats/OldFormatOpen.h"
#include "sheet/xls/oldformats/tests/OldFormatFiles.h"
#include "sheet/xls/workbook/Sheet.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"
#include "sheet/xlsx/xml/CodePageEncoding.h"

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
// note at D5. codePage 0: no CODEPAGE record; extra: records put in the globals before the fonts.
TBytes Biff5Book(int codePage, const TBytes &extra = {}) {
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
    s.Record(0x000A, {});
    return s.Bytes;
}

std::unique_ptr<TWorkbook> LoadBook(const TBytes &stream, const TEncoding *encoding = nullptr,
                                    TOldFormatNotes *notes = nullptr) {
    const cfbtest::Built container = cfbtest::Build({{u"Book", 2, -1, stream}});
    TMemoryStream input(container.File);
    TOle2File file(input);
    file.FindStream(u"Book");
    EXPECT_TRUE(IsBiff5BookStream(file));
    auto book = std::make_unique<TWorkbook>();
    LoadBiff5Workbook(file, *book, encoding, notes);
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
    TOldFormatNotes notes;
    auto book = LoadBook(Biff5Book(0), nullptr, &notes);
    const TMiscRecordList &breaks = book->Sheets().Item(0).Slot(ssVPageBreaks);
    ASSERT_EQ(breaks.Count(), 1);
    EXPECT_EQ(dynamic_cast<const TxBaseRecord &>(*breaks[0]).Data, B::Words({2, 3, 0, 255, 7, 0, 255}));
    ASSERT_EQ(notes.size(), 1u);
    ASSERT_EQ(notes[0].size(), 1u);
    EXPECT_EQ(notes[0][0].Row, 5);
    EXPECT_EQ(notes[0][0].Column, 3);
    EXPECT_EQ(notes[0][0].Text, u"note");
}

TEST(Biff5Loader, ABookStreamHoldingBiff8IsLeftToTheBiff8Loader) {
    const cfbtest::Built container = cfbtest::Build(
        {{u"Book", 2, -1, B().Record(0x0809, B::Words({0x0600, 5, 0, 0, 0, 0, 0, 0})).Record(0x000A, {}).Bytes}});
    TMemoryStream input(container.File);
    TOle2File file(input);
    file.FindStream(u"Book");
    EXPECT_FALSE(IsBiff5BookStream(file));
}

TEST(Biff5Loader, EncryptedOrDamagedBooksAreRefused) {
    const struct {
        const char *Name;
        TBytes Stream;
        int Error;
    } cases[] = {
        {"encrypted", Biff5Book(0, B().Record(0x002F, B::Words({0, 0})).Bytes), 54},
        {"a font cut short", Biff5Book(0, B().Record(0x0031, B::Words({200})).Bytes), 4},
        {"a name running past its record", Biff5Book(0, B().Record(0x0018, TBytes{0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}).Bytes), 4},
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
