// Hyperlinks and manual page breaks of a LibreOffice file after rows, columns and cells are
// inserted, deleted, copied, moved and cleared through the workbook object, as python3-xlrd and
// LibreOffice read the saved file.
#include <gtest/gtest.h>

#include <functional>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/records/Hyperlinks.h"
#include "sheet/workbook/sheetdata/RowColList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::u16string U(const std::string &text) {
    return Utf8ToUtf16(text);
}

// These are the edit modes that the workbook methods take as plain integers; an unscoped enum
// converts to them without a cast. Down and right give the way cells are pushed on an insert, and
// the same value on a removal closes the gap from the opposite side.
enum TEditMode : int { emNoneDown = 0, emRowsDown = 2, emColumnsRight = 3, emCellsDown = 4 };

// Every hyperlink as "first row, last row, first column, last column (0-based): target tip", then
// the row and the column breaks.
const char *const XlrdLinks = R"py(
import sys, xlrd
s = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_index(0)
for h in sorted(s.hyperlink_list, key=lambda h: (h.frowx, h.fcolx)):
    print("link %d %d %d %d %s %s" % (h.frowx, h.lrowx, h.fcolx, h.lcolx, h.url_or_path or h.textmark, h.quicktip))
print("rows", [b[0] for b in s.horizontal_page_breaks])
print("cols", [b[0] for b in s.vertical_page_breaks])
)py";

std::string Xlrd(const std::string &path) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c", XlrdLinks, path}, &out), 0) << out;
    return out;
}

class RangeRecords : public ::testing::Test {
protected:
    // The book is built and converted once and then shared by the suite, so tests may only read
    // links.xls and must save under other names in the folder.
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/hyperlinks_book.py", Folder->File("links.xlsx")}), 0);
        // A profile inside the temporary folder keeps the conversion apart from the user's own
        // LibreOffice profile, where a running instance could otherwise take over the command.
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                              "--convert-to", "xls", "--outdir", Folder->Path(), Folder->File("links.xlsx")}),
                  0);
    }
    static void TearDownTestSuite() {
        delete Folder;
        Folder = nullptr;
    }
    // LibreOffice's file with one more link of our own over F3:G4 with a tooltip.
    static std::unique_ptr<TXlsFile> Open() {
        auto book = std::make_unique<TXlsFile>(U(Folder->File("links.xls")), true);
        THyperLink link;
        link.Text = u"https://example.org/fan";
        link.Hint = u"tip";
        // Link ranges count from 0 here, so rows 2 to 3 and columns 5 to 6 are F3:G4, while the
        // ranges given to the edit methods below count from 1.
        book->Workbook().Sheets().Item(0).Hyperlinks.AppendLink(
            THLinkRecord::FromRange(TXlsCellRange::Create(2, 5, 3, 6), link));
        return book;
    }
    static TTempFolder *Folder;
};

TTempFolder *RangeRecords::Folder = nullptr;

TEST_F(RangeRecords, LibreOfficeLinksAndBreaksAreReadAndWrittenBack) {
    auto book = Open();
    const THLinkList &links = book->Workbook().Sheets().Item(0).Hyperlinks;
    // Three links come from LibreOffice's file and the fourth is the one Open appended.
    ASSERT_EQ(links.Count(), 4);
    EXPECT_EQ(links.LinkAt(0).GetProperties().Text, u"https://example.org/pump");
    EXPECT_EQ(links.LinkAt(1).GetProperties().LinkType, hlCurrentWorkbook);
    EXPECT_EQ(links.LinkAt(1).GetProperties().TextMark, u"Links!A1");
    const std::string path = Folder->File("unchanged.xls");
    book->WriteWorkbookFile(U(path), ffAutomatic);
    // Saved without an edit, this is the baseline for the cases below: pump on B2, fan on F3:G4,
    // the link within the workbook on D5 and valve on B8, with breaks at rows 4 and 10 and at
    // column 2.
    EXPECT_EQ(Xlrd(path), "link 1 1 1 1 https://example.org/pump None\n"
                          "link 2 3 5 6 https://example.org/fan tip\n"
                          "link 4 4 3 3 Links!A1 None\n"
                          "link 7 7 1 1 https://example.org/valve None\n"
                          "rows [4, 10]\ncols [2]\n");
}

TEST_F(RangeRecords, LinksAndBreaksFollowRangeEdits) {
    struct TCase {
        const char *Name;
        std::function<void(TXlsFile &)> Edit;
        const char *Expected;
    };
    // Edits use 1-based ranges, Expected 0-based ones. Deleting rows 4 and 5 removes 0-based rows
    // 3 and 4: fan shrinks from rows 2-3 to row 2, the link on D5 goes with its cell, valve moves
    // from 7 to 5, and of the breaks 4 disappears while 10 becomes 8. Deleting column C likewise
    // drops the break at column 2. Moving B2:D5 to H10 adds 8 rows and 6 columns, so the link of
    // D5 lands on 12, 9.
    const TCase cases[] = {
        {"two rows inserted at row 3",
         [](TXlsFile &b) {
             // With rcmNone nothing is copied into the two new rows, so no link is doubled.
             // Whatever starts at 0-based row 2 or later moves by 2: fan from 2-3 to 4-5, the
             // break at 10 to 12.
             b.InsertRangeCopies(TXlsCellRange::Create(3, 1, 4, 1), 3, 1, 1, emRowsDown, rcmNone, nullptr, 0);
         },
         "link 1 1 1 1 https://example.org/pump None\n"
         "link 4 5 5 6 https://example.org/fan tip\n"
         "link 6 6 3 3 Links!A1 None\n"
         "link 9 9 1 1 https://example.org/valve None\n"
         "rows [6, 12]\ncols [2]\n"},
        {"rows 4 and 5 deleted",
         [](TXlsFile &b) { b.RemoveRangeOnSheets(1, 1, TXlsCellRange::Create(4, 1, 5, 1), emRowsDown, true); },
         "link 1 1 1 1 https://example.org/pump None\n"
         "link 2 2 5 6 https://example.org/fan tip\n"
         "link 5 5 1 1 https://example.org/valve None\n"
         "rows [8]\ncols [2]\n"},
        {"a column inserted at B",
         [](TXlsFile &b) {
             b.InsertRangeCopies(TXlsCellRange::Create(1, 2, 1, 2), 1, 2, 1, emColumnsRight, rcmNone, nullptr, 0);
         },
         "link 1 1 2 2 https://example.org/pump None\n"
         "link 2 3 6 7 https://example.org/fan tip\n"
         "link 4 4 4 4 Links!A1 None\n"
         "link 7 7 2 2 https://example.org/valve None\n"
         "rows [4, 10]\ncols [3]\n"},
        {"column C deleted",
         [](TXlsFile &b) { b.RemoveRangeOnSheets(1, 1, TXlsCellRange::Create(1, 3, 1, 3), emColumnsRight, true); },
         "link 1 1 1 1 https://example.org/pump None\n"
         "link 2 3 4 5 https://example.org/fan tip\n"
         "link 4 4 2 2 Links!A1 None\n"
         "link 7 7 1 1 https://example.org/valve None\n"
         "rows [4, 10]\ncols []\n"},
        {"B2:D5 moved to H10",
         [](TXlsFile &b) { b.RelocateRange(TXlsCellRange::Create(2, 2, 5, 4), 10, 8, emNoneDown, true); },
         "link 2 3 5 6 https://example.org/fan tip\n"
         "link 7 7 1 1 https://example.org/valve None\n"
         "link 9 9 7 7 https://example.org/pump None\n"
         "link 12 12 9 9 Links!A1 None\n"
         "rows [4, 10]\ncols [2]\n"},
        {"two cells inserted at B1, shifting column B down",
         [](TXlsFile &b) {
             // Only column B shifts, so its two links go from rows 1 and 7 to 3 and 9, while links
             // in other columns stay, and so do the page breaks, which belong to whole rows.
             b.InsertRangeCopies(TXlsCellRange::Create(1, 2, 2, 2), 1, 2, 1, emCellsDown, rcmNone, nullptr, 0);
         },
         "link 2 3 5 6 https://example.org/fan tip\n"
         "link 3 3 1 1 https://example.org/pump None\n"
         "link 4 4 3 3 Links!A1 None\n"
         "link 9 9 1 1 https://example.org/valve None\n"
         "rows [4, 10]\ncols [2]\n"},
        {"row 2 copied into two rows inserted at row 3",
         [](TXlsFile &b) {
             // Both copies bring the link of row 2 along, so pump appears on 0-based rows 1, 2 and
             // 3, and what stood below moves by 2.
             b.InsertRangeCopies(TXlsCellRange::Create(2, 1, 2, 1), 3, 1, 2, emRowsDown, rcmAll, nullptr, 0);
         },
         "link 1 1 1 1 https://example.org/pump None\n"
         "link 2 2 1 1 https://example.org/pump None\n"
         "link 3 3 1 1 https://example.org/pump None\n"
         "link 4 5 5 6 https://example.org/fan tip\n"
         "link 6 6 3 3 Links!A1 None\n"
         "link 9 9 1 1 https://example.org/valve None\n"
         "rows [6, 12]\ncols [2]\n"},
        {"B2 copied over D10",
         [](TXlsFile &b) {
             b.InsertRangeCopies(TXlsCellRange::Create(2, 2, 2, 2), 10, 4, 1, emNoneDown, rcmAll, nullptr, 0);
         },
         "link 1 1 1 1 https://example.org/pump None\n"
         "link 2 3 5 6 https://example.org/fan tip\n"
         "link 4 4 3 3 Links!A1 None\n"
         "link 7 7 1 1 https://example.org/valve None\n"
         "link 9 9 3 3 https://example.org/pump None\n"
         "rows [4, 10]\ncols [2]\n"},
        {"B2:D5 of another workbook copied over A20",
         [](TXlsFile &b) {
             // The source is destroyed when the lambda returns, before the book is saved, so the
             // copied links must not depend on it. B2 lands on A20 and D5 on C23; the source's
             // page breaks do not come along.
             TXlsFile source(U(Folder->File("links.xls")));
             b.InsertRangeCopies(TXlsCellRange::Create(2, 2, 5, 4), 20, 1, 1, emNoneDown, rcmAll, &source, 1);
         },
         "link 1 1 1 1 https://example.org/pump None\n"
         "link 2 3 5 6 https://example.org/fan tip\n"
         "link 4 4 3 3 Links!A1 None\n"
         "link 7 7 1 1 https://example.org/valve None\n"
         "link 19 19 0 0 https://example.org/pump None\n"
         "link 22 22 2 2 Links!A1 None\n"
         "rows [4, 10]\ncols [2]\n"},
        {"B2:D5 cleared",
         [](TXlsFile &b) { b.RemoveRangeOnSheets(1, 1, TXlsCellRange::Create(2, 2, 5, 4), emNoneDown, true); },
         "link 2 3 5 6 https://example.org/fan tip\n"
         "link 7 7 1 1 https://example.org/valve None\n"
         "rows [4, 10]\ncols [2]\n"},
    };
    int n = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case starts from a fresh workbook, so the edits do not add up and each Expected
        // can be read against the unedited positions.
        auto book = Open();
        c.Edit(*book);
        const std::string path = Folder->File("edit" + std::to_string(++n) + ".xls");
        book->WriteWorkbookFile(U(path), ffAutomatic);
        EXPECT_EQ(Xlrd(path), c.Expected);
    }
}

// LibreOffice keeps links on cells with text only, so our link over the empty F3:G4 is not among them.
TEST_F(RangeRecords, LibreOfficeReadsTheLinksWhereTheyMoved) {
    auto book = Open();
    book->InsertRangeCopies(TXlsCellRange::Create(3, 1, 4, 1), 3, 1, 1, emRowsDown, rcmNone, nullptr, 0);
    const std::string path = Folder->File("moved.xls");
    book->WriteWorkbookFile(U(path), ffAutomatic);
    std::string out;
    // LibreOffice reads our .xls and writes it out again as .xlsx, so what openpyxl prints is
    // LibreOffice's understanding of the moved links and breaks, not our own reader's.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", R"py(
import sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for row in ws.iter_rows():
    for c in row:
        if c.hyperlink:
            print(c.coordinate, c.hyperlink.target or c.hyperlink.location)
print("rows", sorted(b.id for b in ws.row_breaks.brk))
)py",
                          ConvertWithLibreOffice(*Folder, path, "xlsx", "lo")},
                         &out),
              0)
        << out;
    EXPECT_NE(out.find("B2 https://example.org/pump\n"), std::string::npos) << out;
    EXPECT_NE(out.find("D7 Links!A1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("B10 https://example.org/valve\n"), std::string::npos) << out;
    EXPECT_NE(out.find("rows [6, 12]\n"), std::string::npos) << out;
}

// The suite needs a name of its own because GoogleTest does not let TEST and TEST_F share one; no
// file is used here.
TEST(RangeRecordsMerges, MergedCellsMoveWithTheBlockAndAMergeInTheTargetGoes) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    book.MergeCells(2, 2, 3, 3);
    book.MergeCells(10, 8, 10, 9);
    // The block fills H10:J13. The merge B2:C3 keeps its offset from the block's corner and
    // becomes H10:I11; the old merge H10:I10 would overlap it, so one merge remains.
    book.RelocateRange(TXlsCellRange::Create(2, 2, 5, 4), 10, 8, emNoneDown, true);
    EXPECT_EQ(book.MergedCellCount(), 1);
    EXPECT_EQ(book.CellMergedBounds(10, 8), TXlsCellRange::Create(10, 8, 11, 9));
    EXPECT_TRUE(book.MergedRangeOfCell(2, 2).IsNull());
}

} // namespace
} // namespace sheet
