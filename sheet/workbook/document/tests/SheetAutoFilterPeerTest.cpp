// Tab colours and AutoFilters of a LibreOffice-written .xls: read, changed, saved, and read back
// by us and by LibreOffice (through openpyxl on its .xlsx).
#include <gtest/gtest.h>

#include "sheet/workbook/formats/PaletteRecord.h"
#include "sheet/workbook/document/tests/SheetObjects.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Loads one LibreOffice-made .xls per test, changes tab colours or filters through TSheet, and
// checks the result in memory, after our own reload and in LibreOffice's reading. The suite makes
// the source file once and the tests save under other names, so each starts from the same content.
// The constants are zero-based sheet indexes: Blue arrives with a filter over A1:C10, Red with a
// merged B1:C1 and no filter, Plain with no tab colour. A filter shows in two places that have to
// agree, its range and its drop-down objects, so the tests check both.
constexpr int Blue = 0, Red = 1, Plain = 2;

class SheetAutoFilterPeer : public ::testing::Test {
protected:
    // The fixture is static because the conversion runs once for the suite. A failed ASSERT_EQ
    // returns before Source is set, and deleting a null pointer in the teardown does nothing.
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/tabs_filter_book.py", Folder->File("tabs.xlsx")}), 0);
        Source = new std::string(ConvertWithLibreOffice(*Folder, Folder->File("tabs.xlsx"), "xls", "lo"));
    }
    static void TearDownTestSuite() {
        delete Source;
        delete Folder;
    }
    // What openpyxl reads of LibreOffice's .xlsx of path.
    static std::string LibreOfficeReads(const std::string &path, const std::string &name) {
        // The script's output is returned even when the run fails, and it is added to the failure
        // text, so a test can show what LibreOffice saw.
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/tabs_filter_read.py",
                              ConvertWithLibreOffice(*Folder, path, "xlsx", name)},
                             &out),
                  0)
            << out;
        return out;
    }
    // Brings both colour kinds to a plain 24-bit RGB for comparison. An indexed colour counts from
    // 1 and the palette from 0, so index 10 reads palette entry 9; the mask drops the alpha byte,
    // turning 0xFF336699 into 0x336699.
    static std::uint32_t Rgb(const TWorkbook &book, const TExcelColor &color) {
        if (color.ColorType == ctIndexed)
            return book.Globals().PaletteColorInfo(static_cast<int>(color.Value) - 1).Argb & 0xFFFFFF;
        return color.Value & 0xFFFFFF;
    }
    // Takes the sheet's whole object count as the number of drop-downs, which holds as long as
    // these sheets carry no other objects.
    static int DropDowns(const TSheet &sheet) { return ObjectCountOf(sheet); }

    static TTempFolder *Folder;
    static std::string *Source;
};

TTempFolder *SheetAutoFilterPeer::Folder = nullptr;
std::string *SheetAutoFilterPeer::Source = nullptr;

TEST_F(SheetAutoFilterPeer, TabColoursReadChangeAndReachLibreOffice) {
    auto book = LoadWorkbookFile(*Source);
    EXPECT_EQ(Rgb(*book, book->Sheets().Item(Blue).GetTabColor()), 0x336699u);
    EXPECT_EQ(Rgb(*book, book->Sheets().Item(Red).GetTabColor()), 0xFF0000u);
    EXPECT_TRUE(book->Sheets().Item(Plain).GetTabColor().IsAutomatic());

    // The workbook's own palette is used when it has one, otherwise the default one.
    const TPaletteColors colors(book->Globals().Palette() ? *book->Globals().Palette() : DefaultPalette());
    // The three calls cover a full colour set where there was none, a colour taken away, and a
    // full colour replaced by a palette index.
    book->Sheets().Item(Plain).SetTabColor(ExcelColorFromRgb(0x123456), colors);
    book->Sheets().Item(Red).SetTabColor(TExcelColor::Automatic(), colors);
    book->Sheets().Item(Blue).SetTabColor(ExcelColorFromIndex(10), colors);
    // Going back to automatic has to leave no sheet extension record behind, not one that holds an
    // automatic colour.
    EXPECT_EQ(book->Sheets().Item(Red).Slot(ssSheetExt).Count(), 0);
    const std::string saved = Folder->File("tabs_saved.xls");
    SaveWorkbookFile(*book, *Source, saved);

    auto again = LoadWorkbookFile(saved);
    const TExcelColor plain = again->Sheets().Item(Plain).GetTabColor();
    EXPECT_EQ(plain.ColorType, ctRGB);
    // The colour has to come back as full RGB, not as the nearest palette entry; only its low 24
    // bits are compared.
    EXPECT_EQ(plain.Value & 0xFFFFFF, 0x123456u);
    EXPECT_TRUE(again->Sheets().Item(Red).GetTabColor().IsAutomatic());
    EXPECT_EQ(again->Sheets().Item(Blue).GetTabColor(), ExcelColorFromIndex(10));

    const std::string theirs = LibreOfficeReads(saved, "tabs");
    EXPECT_NE(theirs.find("Red tab none"), std::string::npos) << theirs;
    char blue[64];
    // The expected text is built from the palette of the reloaded book, because an index has no
    // colour of its own. The FF in front is the alpha byte that openpyxl reports.
    std::snprintf(blue, sizeof blue, "Blue tab FF%06X", Rgb(*again, ExcelColorFromIndex(10)));
    EXPECT_NE(theirs.find(blue), std::string::npos) << theirs;
    // LibreOffice takes the palette colour nearest to the full one.
    EXPECT_EQ(theirs.find("Plain tab none"), std::string::npos) << theirs;
}

TEST_F(SheetAutoFilterPeer, AutoFiltersReadSetRemovedAndReachLibreOffice) {
    auto book = LoadWorkbookFile(*Source);
    TSheet &blue = book->Sheets().Item(Blue);
    TSheet &red = book->Sheets().Item(Red);
    ASSERT_TRUE(blue.HasAutoFilter());
    EXPECT_FALSE(red.HasAutoFilter());
    // Rows and columns count from 0, so this is A1:C10. The probes below test one cell inside it,
    // then row 10 just under the last row and column 3 just right of the last column.
    EXPECT_EQ(blue.GetAutoFilterRange(Blue), TXlsCellRange::Create(0, 0, 9, 2));
    EXPECT_FALSE(red.GetAutoFilterRange(Red).HasValue);
    EXPECT_TRUE(blue.HasAutoFilterAt(Blue, 5, 1));
    EXPECT_FALSE(blue.HasAutoFilterAt(Blue, 10, 1));
    EXPECT_FALSE(blue.HasAutoFilterAt(Blue, 5, 3));
    EXPECT_EQ(DropDowns(blue), 3);

    // B1:C1 is merged: one drop-down for it.
    EXPECT_EQ(red.AutoFilterColumnGroups(0, 0, 3), (std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {3, 3}}));
    red.SetAutoFilter(Red, 0, 0, 3);
    EXPECT_TRUE(red.HasAutoFilter());
    // SetAutoFilter is given a header row and its first and last column, and the range it stores
    // is that single row, A1:D1.
    EXPECT_EQ(red.GetAutoFilterRange(Red), TXlsCellRange::Create(0, 0, 0, 3));
    EXPECT_EQ(DropDowns(red), 3);
    // A button spans its header up to the column after it, the merged one too.
    EXPECT_EQ(ObjectColumnsOf(red, 0), std::make_pair(0, 1));
    EXPECT_EQ(ObjectColumnsOf(red, 1), std::make_pair(1, 3));
    EXPECT_EQ(ObjectColumnsOf(red, 2), std::make_pair(3, 4));
    // Setting it again replaces the drop-downs and the name.
    red.SetAutoFilter(Red, 0, 0, 3);
    // Still three and not six: the earlier drop-downs are gone before the new ones are added.
    EXPECT_EQ(DropDowns(red), 3);
    blue.RemoveAutoFilter();
    EXPECT_FALSE(blue.HasAutoFilter());
    EXPECT_FALSE(blue.GetAutoFilterRange(Blue).HasValue);
    EXPECT_EQ(DropDowns(blue), 0);

    const std::string saved = Folder->File("filters_saved.xls");
    SaveWorkbookFile(*book, *Source, saved);
    auto again = LoadWorkbookFile(saved);
    EXPECT_FALSE(again->Sheets().Item(Blue).HasAutoFilter());
    EXPECT_EQ(again->Sheets().Item(Red).GetAutoFilterRange(Red), TXlsCellRange::Create(0, 0, 0, 3));
    EXPECT_EQ(DropDowns(again->Sheets().Item(Red)), 3);
    const std::string theirs = LibreOfficeReads(saved, "filters");
    EXPECT_NE(theirs.find("Blue tab FF336699 filter none"), std::string::npos) << theirs;
    // The text stops at the column, so whatever last row LibreOffice gives the filter is accepted.
    EXPECT_NE(theirs.find("Red tab FFFF0000 filter A1:D"), std::string::npos) << theirs;
}

TEST_F(SheetAutoFilterPeer, AHeaderInsideAnEarlierMergedRangeRemovesTheFilter) {
    auto book = LoadWorkbookFile(*Source);
    TSheet &red = book->Sheets().Item(Red);
    // A working filter is set first, so that the check at the end shows a removal and not merely a
    // filter that was never made.
    red.SetAutoFilter(Red, 0, 0, 3);
    ASSERT_TRUE(red.HasAutoFilter());
    // C1 belongs to B1:C1, which starts before it.
    EXPECT_TRUE(red.AutoFilterColumnGroups(0, 2, 2).empty());
    // Column 2 alone yields no column group, so there is nowhere to put a drop-down and the
    // existing filter goes as well.
    red.SetAutoFilter(Red, 0, 2, 2);
    EXPECT_FALSE(red.HasAutoFilter());
    EXPECT_EQ(DropDowns(red), 0);
}

TEST_F(SheetAutoFilterPeer, RefreshingAfterColumnsChangedSetsTheFilterAgain) {
    // One of the three drop-downs is deleted before each refresh, so 3 afterwards means they were
    // rebuilt and 2 means the refresh left them alone.
    const struct {
        bool columnsChanged;
        TXlsCellRange changed;
        int dropDowns;
    } cases[] = {
        // Columns inserted through the header: the drop-downs are made again.
        {true, TXlsCellRange::Create(0, 1, 65535, 1), 3},
        // Below the header, or only rows: nothing changes.
        {true, TXlsCellRange::Create(4, 1, 8, 1), 2},
        {false, TXlsCellRange::Create(0, 1, 65535, 1), 2},
    };
    for (const auto &c : cases) {
        // Loading again for each case brings back all three drop-downs before one is deleted.
        auto book = LoadWorkbookFile(*Source);
        TSheet &blue = book->Sheets().Item(Blue);
        // Two drop-downs left over the three header cells.
        DeleteFirstObject(blue);
        blue.RefreshAutoFilter(Blue, c.columnsChanged, c.changed);
        EXPECT_TRUE(blue.HasAutoFilter());
        EXPECT_EQ(DropDowns(blue), c.dropDowns);
    }
    auto book = LoadWorkbookFile(*Source);
    // A sheet whose filter lost its range loses the filter.
    TSheet &red = book->Sheets().Item(Red);
    red.SetAutoFilter(Red, 0, 0, 3);
    // The filter's range is kept in a defined name, so clearing the names leaves drop-downs
    // without a range. The changed range then touches the header with columnsChanged set, which
    // makes the refresh act.
    book->Globals().Names.ClearRecords();
    red.RefreshAutoFilter(Red, true, TXlsCellRange::Create(0, 0, 0, 0));
    EXPECT_FALSE(red.HasAutoFilter());
}

} // namespace
} // namespace sheet
