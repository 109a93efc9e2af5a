// The palette and theme colours a colour is matched against: whether a colour is one of the
// palette's entries, the size of the workbook's own palette, the palette fitted to the colours the
// formats use (an .xls save then stores them exactly, as xlrd reads them), and the theme colour
// and tint nearest to a colour.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/workbook/formats/PaletteRecord.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

TUIColor Rgb(std::uint32_t rgb) {
    return TUIColor::FromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

class XlsFilePaletteTheme : public ::testing::Test {
protected:
    void SetUp() override { Book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010); }
    // A cell format whose font, fill and border take the colours.
    int FormatWith(const TExcelColor &font, const TExcelColor &fill, const TExcelColor &border) {
        TZvFormat format = Book.FormatAt(0);
        format.Font.Color = font;
        format.FillPattern.Pattern = psSolid;
        format.FillPattern.FgColor = fill;
        format.Borders.Left.Style = bsThin;
        format.Borders.Left.Color = border;
        return Book.AddFormat(format);
    }
    TXlsFile Book;
};

TEST_F(XlsFilePaletteTheme, AColourIsAPaletteColourWhenItResolvesToAnEntry) {
    const std::uint32_t accent1 = DrawingColorRgb(Book.ThemeColorDefinition(4)) & 0xFFFFFF;
    struct Case {
        const char *What;
        TExcelColor Color;
        bool Expected;
    } cases[] = {
        {"an indexed entry", ExcelColorFromIndex(20), true},
        {"the RGB of entry 3 (red)", ExcelColorFromRgb(0xFF0000), true},
        {"an RGB one off red", ExcelColorFromRgb(0xFE0000), false},
        {"an RGB the palette lacks", ExcelColorFromRgb(0x123456), false},
        {"the accent theme colour", ExcelColorFromTheme(4), Book.PaletteContainsColor(Rgb(accent1))},
        {"the text theme colour (black)", ExcelColorFromTheme(1), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Book.IsPaletteColor(c.Color), c.Expected) << c.What;
    Book.SetPaletteColor(30, Rgb(0x123456));
    EXPECT_TRUE(Book.IsPaletteColor(ExcelColorFromRgb(0x123456)));
    EXPECT_EQ(CoreErrorOf([] { TXlsFile().IsPaletteColor(ExcelColorFromIndex(1)); }), 2);
}

// With a list of used entries, a colour the palette lacks takes the nearest unused entry so that it is
// stored exactly; black and white (entries 1 and 2) are never given away, and a palette colour or a
// palette without free entries changes nothing.
TEST_F(XlsFilePaletteTheme, TheNearestUnusedEntryTakesAColourThePaletteLacks) {
    std::vector<bool> used(57, false);
    EXPECT_EQ(Book.NearestPaletteIndexUsing(Rgb(0xFF0000), &used), 3);
    EXPECT_TRUE(used[3]);
    EXPECT_EQ(Book.OwnPaletteSize(), 0) << "a palette colour changes nothing";

    const int white = Book.NearestPaletteIndex(Rgb(0xFEFEFE));
    ASSERT_EQ(white, 2);
    const int taken = Book.NearestPaletteIndexUsing(Rgb(0xFEFEFE), &used);
    EXPECT_GT(taken, 2);
    EXPECT_EQ(Book.PaletteColor(taken), Rgb(0xFEFEFE));
    EXPECT_EQ(Book.PaletteColor(2), Rgb(0xFFFFFF));
    EXPECT_TRUE(used[1] && used[2] && used[taken]);
    EXPECT_EQ(Book.NearestPaletteIndexUsing(Rgb(0xFEFEFE), &used), taken) << "now exact";

    std::vector<bool> full(57, true);
    full[0] = full[1] = full[2] = false;
    const int nearest = Book.NearestPaletteIndex(Rgb(0x123456));
    const TUIColor before = Book.PaletteColor(nearest);
    EXPECT_EQ(Book.NearestPaletteIndexUsing(Rgb(0x123456), &full), nearest);
    EXPECT_EQ(Book.PaletteColor(nearest), before);
}

// Without a workbook every palette member says so rather than reading a palette that is not there.
TEST(XlsFilePaletteWithoutBook, EveryMemberRaisesNoOpenFile) {
    TXlsFile none;
    std::vector<bool> used(56, false);
    EXPECT_EQ(CoreErrorOf([&] { none.PaletteColor(1); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { none.SetPaletteColor(1, Rgb(0x123456)); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { none.NearestPaletteIndex(Rgb(0x123456)); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { none.NearestPaletteIndexUsing(Rgb(0x123456), &used); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { none.PaletteContainsColor(Rgb(0x123456)); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { none.OwnPaletteSize(); }), 2);
}

TEST_F(XlsFilePaletteTheme, TheOwnPaletteCountsOnlyOnceAnEntryChanged) {
    EXPECT_EQ(Book.OwnPaletteSize(), 0);
    // The default colour of an entry makes no palette of its own.
    Book.SetPaletteColor(3, Book.PaletteColor(3));
    EXPECT_EQ(Book.OwnPaletteSize(), 0);
    Book.SetPaletteColor(56, Rgb(0x010203));
    EXPECT_EQ(Book.OwnPaletteSize(), 56);
    EXPECT_EQ(CoreErrorOf([] { TXlsFile().OwnPaletteSize(); }), 2);
}

TEST_F(XlsFilePaletteTheme, FittingGivesUnusedEntriesFromTheFourthOnTheMissingColours) {
    // Entry 4 is used by index, entry 3 by its RGB; three colours are missing, one of them twice.
    const int xf = FormatWith(ExcelColorFromRgb(0x123456), ExcelColorFromIndex(4), ExcelColorFromRgb(0xFF0000));
    FormatWith(ExcelColorFromRgb(0x654321), ExcelColorFromRgb(0xABCDEF), ExcelColorFromRgb(0x123456));
    std::vector<TUIColor> before;
    for (int i = 1; i <= 56; ++i)
        before.push_back(Book.PaletteColor(i));
    std::vector<bool> usedBefore;
    Book.UsedPaletteEntries(usedBefore);
    Book.FitPaletteToUsedColors();
    std::vector<TUIColor> placed;
    for (int i = 1; i <= 56; ++i) {
        const bool free = i >= 4 && !usedBefore[i];
        if (free && placed.size() < 3)
            placed.push_back(Book.PaletteColor(i));
        else
            EXPECT_EQ(Book.PaletteColor(i), before[i - 1]) << "entry " << i;
    }
    ASSERT_EQ(placed.size(), 3u);
    for (std::uint32_t rgb : {0x123456u, 0x654321u, 0xABCDEFu})
        EXPECT_NE(std::find(placed.begin(), placed.end(), Rgb(rgb)), placed.end()) << std::hex << rgb;
    EXPECT_EQ(Book.OwnPaletteSize(), 56);
    // Fitting again finds nothing missing.
    std::vector<TUIColor> fitted;
    for (int i = 1; i <= 56; ++i)
        fitted.push_back(Book.PaletteColor(i));
    Book.FitPaletteToUsedColors();
    for (int i = 1; i <= 56; ++i)
        EXPECT_EQ(Book.PaletteColor(i), fitted[i - 1]);

    // The .xls save then names the exact colour.
    Book.WriteCellText(1, 1, xf, u"exact");
    TTempFolder folder;
    const std::string path = folder.File("fitted.xls");
    Book.WriteWorkbookFile(Utf8ToUtf16(path), ffXls, nullptr, u'\t');
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, xlrd\n"
                          "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                          "xf = b.xf_list[b.sheet_by_index(0).cell_xf_index(0, 0)]\n"
                          "print(b.colour_map[b.font_list[xf.font_index].colour_index])",
                          path},
                         &out),
              0);
    EXPECT_EQ(out, "(18, 52, 86)\n");
}

TEST_F(XlsFilePaletteTheme, FittingStopsWhenTheFreeEntriesRunOutAndLeavesAnUnchangedPaletteDefault) {
    Book.FitPaletteToUsedColors();
    EXPECT_EQ(Book.OwnPaletteSize(), 0) << "no format uses a missing colour";
    // 60 missing colours for the 53 entries 4..56 that nothing uses.
    for (std::uint32_t i = 0; i < 60; ++i)
        FormatWith(ExcelColorFromRgb(0x100000 + i * 3), ExcelColorFromIndex(1), ExcelColorFromIndex(1));
    Book.FitPaletteToUsedColors();
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(Book.PaletteColor(i), DefaultPalette().PaletteUIColor(i - 1)) << i;
    int placed = 0;
    for (std::uint32_t i = 0; i < 60; ++i)
        placed += Book.PaletteContainsColor(Rgb(0x100000 + i * 3)) ? 1 : 0;
    EXPECT_EQ(placed, 53);
    EXPECT_EQ(CoreErrorOf([] { TXlsFile().FitPaletteToUsedColors(); }), 2);
}

TEST_F(XlsFilePaletteTheme, TheNearestThemeColourWithItsTintGivesTheColourBack) {
    struct Case {
        const char *What;
        TExcelColor Wanted;
        int Theme; // -1: any whose tinted colour is the wanted one
        bool NoTint;
    } cases[] = {
        {"accent 1 itself", ExcelColorFromTheme(4), 4, true},
        {"accent 6 itself", ExcelColorFromTheme(9), 9, true},
        {"the followed hyperlink colour", ExcelColorFromTheme(11), 11, true},
        {"accent 2 lightened by 0.4", ExcelColorFromTheme(5, 0.4), 5, false},
        {"accent 3 darkened by 0.25", ExcelColorFromTheme(6, -0.25), 6, false},
        {"white", ExcelColorFromRgb(0xFFFFFF), -1, true},
        {"a mid grey", ExcelColorFromRgb(0x808080), -1, false},
    };
    for (const Case &c : cases) {
        const TUIColor wanted = ExcelColorToRgb(c.Wanted, &Book);
        double tint = 99;
        const int theme = Book.NearestThemeColor(wanted, tint);
        if (c.Theme >= 0) {
            EXPECT_EQ(theme, c.Theme) << c.What;
        }
        EXPECT_TRUE((theme >= 4 && theme <= 11) || (theme >= 256 && theme <= 259)) << c.What << ": " << theme;
        if (c.NoTint) {
            EXPECT_EQ(tint, 0) << c.What;
        }
        const TUIColor back = ExcelColorToRgb(ExcelColorFromTheme(theme, tint), &Book);
        EXPECT_LE(std::abs(back.R() - wanted.R()) + std::abs(back.G() - wanted.G()) + std::abs(back.B() - wanted.B()),
                  3)
            << c.What << ": theme " << theme << " tint " << tint;
    }
    // Of two equal candidates equally near with the same tint, the first stays.
    Book.SetThemeColorDefinition(8, Book.ThemeColorDefinition(4));
    double tint = 0;
    EXPECT_EQ(Book.NearestThemeColor(ExcelColorToRgb(ExcelColorFromTheme(8, 0.4), &Book), tint), 4);
    EXPECT_NEAR(tint, 0.4, 0.01);
    EXPECT_EQ(CoreErrorOf([&] { TXlsFile().NearestThemeColor(Rgb(0x102030), tint); }), 2);
}

TEST_F(XlsFilePaletteTheme, ThemeColoursAreReadAndSetByTheirNumberOrTheirPrimaryNumber) {
    const TDrawingColor steel = TDrawingColor::FromRgb(0xFF4682B4);
    struct Case {
        int Theme;
        int Slot; // -1: no colour of the scheme
        int PrimarySlot;
    } cases[] = {
        {-1, -1, -1}, {0, 0, 0},     {3, 3, 3},    {4, 4, 4},    {11, 11, 11},
        {12, -1, -1}, {255, -1, -1}, {256, 0, -1}, {259, 3, -1}, {260, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Theme);
        TXlsFile book;
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        if (c.Slot < 0) {
            EXPECT_EQ(CoreErrorOf([&] { book.ThemeColor(c.Theme); }), 166);
            EXPECT_EQ(CoreErrorOf([&] { book.SetThemeColor(c.Theme, steel); }), 166);
        } else {
            EXPECT_EQ(book.ThemeColor(c.Theme), book.PrimaryThemeColor(c.Slot));
            book.SetThemeColor(c.Theme, steel);
            EXPECT_EQ(book.PrimaryThemeColor(c.Slot), steel);
        }
        if (c.PrimarySlot < 0) {
            EXPECT_EQ(CoreErrorOf([&] { book.PrimaryThemeColor(c.Theme); }), 166);
            EXPECT_EQ(CoreErrorOf([&] { book.SetPrimaryThemeColor(c.Theme, steel); }), 166);
        } else {
            const TDrawingColor olive = TDrawingColor::FromRgb(0xFF808000);
            book.SetPrimaryThemeColor(c.Theme, olive);
            EXPECT_EQ(book.PrimaryThemeColor(c.Theme), olive);
            EXPECT_EQ(book.ThemeColor(c.Theme), olive);
        }
    }
    TXlsFile none;
    EXPECT_EQ(CoreErrorOf([&] { none.ThemeColor(4); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { none.PrimaryThemeColor(4); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { none.SetThemeColor(4, steel); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { none.SetPrimaryThemeColor(4, steel); }), 2);
}

// A theme changed through its colours is saved anew: openpyxl reads the new scheme and LibreOffice
// fills a cell of the first accent with the new accent.
TEST_F(XlsFilePaletteTheme, ChangedThemeColoursReachOpenpyxlAndLibreOffice) {
    TTempFolder folder;
    Book.SetPrimaryThemeColor(4, TDrawingColor::FromRgb(0xFF123456));
    Book.SetThemeColor(259, TDrawingColor::FromRgb(0xFF654321));
    Book.WriteCellText(1, 1, FormatWith(ExcelColorFromTheme(1), ExcelColorFromTheme(4), ExcelColorFromTheme(1)),
                       u"Pump");
    const std::string path = folder.File("theme.xlsx");
    Book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic);
    std::string shown;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_theme_colors.py", path,
                          ConvertWithLibreOffice(folder, path, "fods", "lo")},
                         &shown),
              0)
        << shown;
    // Theme colour 259 is the second dark colour, which the scheme lists third.
    EXPECT_EQ(shown.substr(0, shown.find("\naccent2")).substr(shown.find("\ndk2")),
              "\ndk2 654321\nlt2 EEECE1\naccent1 123456")
        << shown;
    EXPECT_NE(shown.find("A1 fill #123456"), std::string::npos) << shown;
}

} // namespace
} // namespace sheet
