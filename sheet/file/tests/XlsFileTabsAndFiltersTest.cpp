// Tab colours and AutoFilters through the file object: set, saved, opened again and kept when
// sheets are copied; the AutoFilter's range in the sheet's filter-database name.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/file/tests/SavedBookTest.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Checks that tab colours and AutoFilters set on a workbook survive what is done to it afterwards.
// The fixture hands every test a Book with three sheets, and SavedAndOpened returns a second book
// read back from a save of it, so what is read there has been through a file. The colour and
// filter calls work on the active sheet, so the SetActiveSheet before them decides which sheet is
// changed or read. Refused calls are told by their number through CoreErrorOf.
class XlsFileTabsAndFilters : public TSavedBookTest {
protected:
    XlsFileTabsAndFilters() : TSavedBookTest(3) {}
};

TEST_F(XlsFileTabsAndFilters, TabColoursByKind) {
    TExcelColor indexed;
    indexed.ColorType = ctIndexed;
    indexed.Value = 10; // palette entry 10
    const TExcelColor colours[] = {TExcelColor::FromArgb(0xFF00B050), indexed, TExcelColor::Automatic()};
    for (int sheet = 1; sheet <= 3; ++sheet) {
        Book.SetActiveSheet(sheet);
        EXPECT_TRUE(Book.ActiveSheetTabColor().IsAutomatic());
        Book.SetActiveSheetTabColor(colours[sheet - 1]);
    }
    auto again = SavedAndOpened();
    for (int sheet = 1; sheet <= 3; ++sheet) {
        SCOPED_TRACE(sheet);
        again->SetActiveSheet(sheet);
        const TExcelColor read = again->ActiveSheetTabColor();
        EXPECT_EQ(read.ColorType, colours[sheet - 1].ColorType);
        // Only the low 24 bits are compared: FromArgb(0xFF00B050) carries FF in its top byte, and
        // the check is of the 00B050 below it.
        EXPECT_EQ(read.Value & 0xFFFFFF, colours[sheet - 1].Value & 0xFFFFFF);
    }
    Book.SetActiveSheet(1);
    Book.SetActiveSheetTabColor(TExcelColor::Automatic());
    EXPECT_TRUE(Book.ActiveSheetTabColor().IsAutomatic()) << "the automatic colour removes the record";
}

TEST_F(XlsFileTabsAndFilters, TabColourKeptOnSheetCopies) {
    Book.SetActiveSheetTabColor(TExcelColor::FromArgb(0xFFC00000));
    Book.InsertSheetCopies(1, 4, 1);
    Book.SetActiveSheet(4);
    EXPECT_EQ(Book.ActiveSheetTabColor().Value & 0xFFFFFF, 0xC00000u);
    TXlsFile other;
    other.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    other.RenameActiveSheet(u"Own");
    // The other book has a single sheet, so position 2 puts the copy behind it.
    other.InsertSheetsFromWorkbook({1}, 2, &Book);
    other.SetActiveSheet(2);
    EXPECT_EQ(other.ActiveSheetTabColor().Value & 0xFFFFFF, 0xC00000u);
}

TEST_F(XlsFileTabsAndFilters, AutoFilterOnAHeaderRow) {
    EXPECT_FALSE(Book.HasAutoFilter());
    EXPECT_TRUE(Book.AutoFilterRange().IsNull());
    // Columns 2 and 3 are merged inside the coming header row; the filter's range must still run
    // from column 1 to 4.
    Book.MergeCells(2, 2, 2, 3);
    Book.SetAutoFilter(2, 1, 4);
    EXPECT_TRUE(Book.HasAutoFilter());
    EXPECT_EQ(Book.AutoFilterRange(), TXlsCellRange::Create(2, 1, 2, 4));
    EXPECT_TRUE(Book.CellHasAutoFilter(2, 4));
    EXPECT_FALSE(Book.CellHasAutoFilter(2, 5));
    EXPECT_FALSE(Book.CellHasAutoFilter(3, 1)) << "only the header row";
    // Row 0 gives error 3; column 20000, past the last one at 16384, and column 0 give error 4.
    EXPECT_EQ(CoreErrorOf([&] { Book.SetAutoFilter(0, 1, 2); }), 3);
    EXPECT_EQ(CoreErrorOf([&] { Book.SetAutoFilter(1, 1, 20000); }), 4);
    EXPECT_EQ(CoreErrorOf([&] { Book.CellHasAutoFilter(1, 0); }), 4);
    EXPECT_EQ(Book.AutoFilterRange(), TXlsCellRange::Create(2, 1, 2, 4)) << "a refused call changes nothing";

    auto again = SavedAndOpened();
    EXPECT_TRUE(again->HasAutoFilter());
    EXPECT_EQ(again->AutoFilterRange(), TXlsCellRange::Create(2, 1, 2, 4));
    again->SetActiveSheet(2);
    EXPECT_FALSE(again->HasAutoFilter()) << "the filter belongs to its sheet";

    // A filter still stands on row 2 here, and the call with columns 3 to 1 clears it without
    // setting one on row 5.
    Book.SetAutoFilter(5, 3, 1);
    EXPECT_FALSE(Book.HasAutoFilter()) << "a last column before the first removes it";
    Book.SetAutoFilter(5, 1, 3);
    Book.RemoveAutoFilter();
    EXPECT_FALSE(Book.HasAutoFilter());
    EXPECT_TRUE(Book.AutoFilterRange().IsNull());
    EXPECT_FALSE(SavedAndOpened()->HasAutoFilter());
}

TEST_F(XlsFileTabsAndFilters, AutoFilterKeptOnSheetCopies) {
    Book.SetAutoFilter(3, 2, 5);
    Book.InsertSheetCopies(1, 2, 1);
    Book.SetActiveSheet(2);
    EXPECT_EQ(Book.AutoFilterRange(), TXlsCellRange::Create(3, 2, 3, 5));
    Book.SetAutoFilter(1, 1, 2);
    Book.SetActiveSheet(1);
    EXPECT_EQ(Book.AutoFilterRange(), TXlsCellRange::Create(3, 2, 3, 5)) << "each sheet has its own range";

    TXlsFile other;
    other.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    other.RenameActiveSheet(u"Own");
    // Both sheets go in before the only one: the copies land at 1 and 2 and Own is pushed to 3,
    // where no filter may turn up.
    other.InsertSheetsFromWorkbook({1, 2}, 1, &Book);
    other.SetActiveSheet(1);
    EXPECT_EQ(other.AutoFilterRange(), TXlsCellRange::Create(3, 2, 3, 5));
    other.SetActiveSheet(2);
    EXPECT_EQ(other.AutoFilterRange(), TXlsCellRange::Create(1, 1, 1, 2));
    other.SetActiveSheet(3);
    EXPECT_FALSE(other.HasAutoFilter());
}

} // namespace
} // namespace sheet
