// Hyperlinks through the file object: every kind of link with its description, frame, location and
// tooltip saved and opened again; indexes in the order the links came, 1-based ranges widened to
// merged areas; the links of a range walked inside or overlapping; links kept on sheet copies.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/file/tests/SavedBookTest.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Builds link values and runs them through adding, changing, deleting, walking, saving and copying
// in a workbook. Links live in a list on the active sheet and are addressed by a 1-based index, so
// a deletion shifts the later ones down, and a test must select the right sheet before it counts
// or reads. A link and its cell range are read and set separately, which lets the tests check that
// changing one leaves the other alone. Equality of whole link values shows that no part was lost
// on a round trip.
THyperLink Link(int kind, std::u16string address, std::u16string mark = u"", std::u16string description = u"",
                std::u16string frame = u"", std::u16string hint = u"") {
    THyperLink link;
    link.LinkType = kind;
    link.Text = std::move(address);
    link.TextMark = std::move(mark);
    link.Description = std::move(description);
    link.TargetFrame = std::move(frame);
    link.Hint = std::move(hint);
    return link;
}

class XlsFileHyperlinks : public TSavedBookTest {
protected:
    // Two sheets are needed: one holds the links, the other shows that it has none and serves as a
    // target.
    XlsFileHyperlinks() : TSavedBookTest(2) {}
};

// Links of every kind, as added and as a saved file gives them back.
const THyperLink EveryKind[] = {
    Link(hlURL, u"https://example.com/plant?line=3", u"status", u"Plant status", u"_blank", u"Open the plant page"),
    Link(hlURL, u"mailto:operator@example.com?subject=Alarm", u"", u"Mail the operator"),
    Link(hlLocalFile, u"..\\..\\reports\\shift report.pdf", u"", u"Shift report"),
    Link(hlLocalFile, u"C:\\Plant\\Läufe\\月報.xls", u"Summary!A1"),
    Link(hlUNC, u"\\\\server\\share\\trend.kdt", u"", u"", u"", u"Trend of the night"),
    Link(hlCurrentWorkbook, u"", u"'Sheet2'!B3", u"Totals"),
};

TEST_F(XlsFileHyperlinks, EveryKindSurvivesASave) {
    // The links go to rows 1, 3, 5 and so on to 11. Since the rows rise with the index, the order
    // by cell in the saved file equals the order of adding, and link i can be compared with entry
    // i - 1.
    int row = 1;
    for (const THyperLink &link : EveryKind)
        Book.AddHyperlink(TXlsCellRange::Create(row, 1, row, 2), link), row += 2;
    // The count must match before the loop reads by index, or it would ask for links that are not
    // there.
    ASSERT_EQ(Book.HyperlinkCount(), 6);
    auto again = SavedAndOpened();
    ASSERT_EQ(again->HyperlinkCount(), 6);
    row = 1;
    for (int i = 1; i <= 6; ++i, row += 2) {
        SCOPED_TRACE(i);
        EXPECT_EQ(again->HyperlinkAt(i), EveryKind[i - 1]);
        EXPECT_EQ(again->HyperlinkRangeAt(i), TXlsCellRange::Create(row, 1, row, 2));
    }
    again->SetActiveSheet(2);
    EXPECT_EQ(again->HyperlinkCount(), 0) << "the links belong to their sheet";
}

TEST_F(XlsFileHyperlinks, IndexesFollowTheOrderOfAddingNotOfCells) {
    // The lower row is added last, so the order of adding and the order of cells differ: row 9 is
    // link 1 in this book, row 2 is link 1 in the reopened one.
    Book.AddHyperlink(TXlsCellRange::Create(9, 1, 9, 1), Link(hlURL, u"https://example.com/late"));
    Book.AddHyperlink(TXlsCellRange::Create(2, 1, 2, 1), Link(hlURL, u"https://example.com/early"));
    auto again = SavedAndOpened();
    // The file holds them by cell; the first loaded is the first.
    EXPECT_EQ(again->HyperlinkAt(1).Text, u"https://example.com/early");
    EXPECT_EQ(Book.HyperlinkAt(1).Text, u"https://example.com/late") << "saving does not reorder the list";

    // Deleting "late" moves "early" from index 2 to index 1.
    Book.DeleteHyperlink(1);
    EXPECT_EQ(Book.HyperlinkCount(), 1);
    EXPECT_EQ(Book.HyperlinkAt(1).Text, u"https://example.com/early");
    // One link is left, so 0 and 2 are both just outside the valid range and give error 5. Once
    // the list is empty, even index 1 gives a different error, 6.
    EXPECT_EQ(CoreErrorOf([&] { Book.HyperlinkAt(0); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { Book.DeleteHyperlink(2); }), 5);
    Book.DeleteHyperlink(1);
    EXPECT_EQ(CoreErrorOf([&] { Book.HyperlinkAt(1); }), 6);
    EXPECT_EQ(CoreErrorOf([&] { Book.HyperlinkRangeAt(1); }), 6);
}

TEST_F(XlsFileHyperlinks, LinksCoverWholeMergedAreas) {
    Book.MergeCells(2, 2, 4, 3); // B2:C4
    Book.MergeCells(6, 5, 6, 7); // E6:G6
    Book.AddHyperlink(TXlsCellRange::Create(3, 3, 3, 3), Link(hlURL, u"https://example.com/a"));
    // A link on C3 alone grows to B2:C4, upwards and to the left as well as down.
    EXPECT_EQ(Book.HyperlinkRangeAt(1), TXlsCellRange::Create(2, 2, 4, 3));
    // Corners in any order; each corner's merged area is taken in.
    Book.AddHyperlink(TXlsCellRange::Create(6, 6, 3, 1), Link(hlURL, u"https://example.com/b"));
    // The corners F6 and A3 are first put in order as A3:F6. F6 belongs to E6:G6, which pushes the
    // right edge to column 7. B2:C4 is crossed but holds no corner, so the top stays at row 3.
    EXPECT_EQ(Book.HyperlinkRangeAt(2), TXlsCellRange::Create(3, 1, 6, 7));
    Book.AddHyperlink(TXlsCellRange::Create(6, 4, 6, 5), Link(hlURL, u"https://example.com/c")); // one row, two cells
    EXPECT_EQ(Book.HyperlinkRangeAt(3), TXlsCellRange::Create(6, 4, 6, 7));
    Book.DeleteHyperlink(3);

    // Moving a link widens the new range by the same rule as adding: E6 becomes E6:G6.
    Book.SetHyperlinkRangeAt(1, TXlsCellRange::Create(6, 5, 6, 5));
    EXPECT_EQ(Book.HyperlinkRangeAt(1), TXlsCellRange::Create(6, 5, 6, 7));
    EXPECT_EQ(Book.HyperlinkAt(1).Text, u"https://example.com/a") << "moving keeps the link";

    Book.SetHyperlinkAt(1, Link(hlCurrentWorkbook, u"", u"Sheet2!A1", u"", u"", u"go"));
    EXPECT_EQ(Book.HyperlinkRangeAt(1), TXlsCellRange::Create(6, 5, 6, 7)) << "changing keeps the cells";
    EXPECT_EQ(Book.HyperlinkAt(1).Hint, u"go");
    Book.SetHyperlinkAt(1, Link(hlCurrentWorkbook, u"", u"Sheet2!A1"));
    EXPECT_TRUE(Book.HyperlinkAt(1).Hint.empty()) << "an empty tooltip removes it";
}

// Each call has one fault only, so its error code can come from nothing else: 3 for a row, 4 for a
// column, 80 for an unknown kind. After each group the count, link or range is read again to show
// that the refused call left no trace.
TEST_F(XlsFileHyperlinks, BadRangesAndKindsAreRefusedBeforeAnythingChanges) {
    EXPECT_EQ(CoreErrorOf([&] { Book.AddHyperlink(TXlsCellRange::Create(0, 1, 1, 1), Link(hlURL, u"x")); }), 3);
    EXPECT_EQ(CoreErrorOf([&] { Book.AddHyperlink(TXlsCellRange::Create(1, 1, 1, 20000), Link(hlURL, u"x")); }), 4);
    EXPECT_EQ(AdapterErrorOf([&] { Book.AddHyperlink(TXlsCellRange::Create(1, 1, 1, 1), Link(7, u"x")); }), 80);
    EXPECT_EQ(Book.HyperlinkCount(), 0);
    Book.AddHyperlink(TXlsCellRange::Create(1, 1, 1, 1), Link(hlURL, u"https://example.com/"));
    EXPECT_EQ(AdapterErrorOf([&] { Book.SetHyperlinkAt(1, Link(-1, u"x")); }), 80);
    EXPECT_EQ(Book.HyperlinkAt(1).Text, u"https://example.com/");
    // Row 2000000 is past the 1048576 rows of an Excel sheet.
    EXPECT_EQ(CoreErrorOf([&] { Book.SetHyperlinkRangeAt(1, TXlsCellRange::Create(1, 1, 2000000, 1)); }), 3);
    EXPECT_EQ(Book.HyperlinkRangeAt(1), TXlsCellRange::Create(1, 1, 1, 1));
}

TEST_F(XlsFileHyperlinks, LoopVisitsLinksInsideOrOverlappingTheRange) {
    Book.AddHyperlink(TXlsCellRange::Create(1, 1, 1, 1), Link(hlURL, u"inside"));
    Book.AddHyperlink(TXlsCellRange::Create(3, 3, 5, 5), Link(hlURL, u"overlapping"));
    Book.AddHyperlink(TXlsCellRange::Create(10, 1, 10, 1), Link(hlURL, u"outside"));
    // Collects the links in the order they are shown, so the comparisons below check order as well
    // as membership. With inside set, a link counts only if its whole range lies in the given one;
    // otherwise one common cell is enough.
    auto visit = [&](const TXlsCellRange &range, bool inside) {
        std::vector<std::pair<std::u16string, TXlsCellRange>> seen;
        Book.LoopHyperLinks(range, inside,
                            [&](const THyperLink &l, const TXlsCellRange &r) { seen.emplace_back(l.Text, r); });
        return seen;
    };
    using Seen = std::vector<std::pair<std::u16string, TXlsCellRange>>;
    // C3:E5 shares cells with A1:D4 but reaches beyond it, so only the first link is seen.
    EXPECT_EQ(visit(TXlsCellRange::Create(1, 1, 4, 4), true), (Seen{{u"inside", TXlsCellRange::Create(1, 1, 1, 1)}}));
    EXPECT_EQ(
        visit(TXlsCellRange::Create(4, 4, 1, 1), false),
        (Seen{{u"inside", TXlsCellRange::Create(1, 1, 1, 1)}, {u"overlapping", TXlsCellRange::Create(3, 3, 5, 5)}}));
    // At the edges: one shared corner cell overlaps, a range the link fills holds it, a neighbour misses it.
    EXPECT_EQ(
        visit(TXlsCellRange::Create(1, 1, 3, 3), false),
        (Seen{{u"inside", TXlsCellRange::Create(1, 1, 1, 1)}, {u"overlapping", TXlsCellRange::Create(3, 3, 5, 5)}}));
    EXPECT_EQ(visit(TXlsCellRange::Create(5, 5, 3, 3), true),
              (Seen{{u"overlapping", TXlsCellRange::Create(3, 3, 5, 5)}}));
    // D3:F4 covers part of the link, but the link's column 3 and row 5 stick out.
    EXPECT_EQ(visit(TXlsCellRange::Create(4, 4, 3, 6), true), Seen{});
    // F6 touches the link's last cell E5 only diagonally, with no cell in common.
    EXPECT_EQ(visit(TXlsCellRange::Create(6, 6, 9, 9), false), Seen{});
    // The callback may change the links it is shown.
    Book.LoopHyperLinks(TXlsCellRange::Create(1, 1, 20, 20), false,
                        [&](const THyperLink &, const TXlsCellRange &) { Book.DeleteHyperlink(1); });
    // Each call deletes one link, so zero left means that all three were visited although the list
    // shrank during the walk.
    EXPECT_EQ(Book.HyperlinkCount(), 0);
}

// The longest web address one link record holds is saved and xlrd reads it whole; one character
// more refuses the .xls save (the .xlsx save keeps it), where before a record no reader took was
// written.
TEST_F(XlsFileHyperlinks, AnAddressPastOneRecordRefusesTheSave) {
    // The leading part is 20 characters long, so the filler brings the whole address to 4085.
    const std::u16string longest = u"https://example.com/" + std::u16string(4085 - 20, u'q');
    Book.AddHyperlink(TXlsCellRange::Create(1, 1, 1, 1), Link(hlURL, longest));
    const std::string saved = Saved();
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, xlrd\n"
                          "ws = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                          "link = ws.hyperlink_list[0]\n"
                          "print(len(link.url_or_path), link.url_or_path[-3:])",
                          saved},
                         &out),
              0)
        << out;
    // The length and the last three characters together show that the address was not cut at the
    // end.
    EXPECT_EQ(out, "4085 qqq\n");
    Book.AddHyperlink(TXlsCellRange::Create(3, 1, 3, 1), Link(hlURL, longest + u"q"));
    // The first link is still the longest allowed, so the refusal comes from the second, at 4086
    // characters.
    EXPECT_EQ(AdapterErrorOf([&] { Saved(); }), 62);
    const std::string xlsx = Folder.File("kept.xlsx");
    // The refused save leaves the book usable: the same object is written as a package, and both
    // links are read back.
    Book.WriteWorkbookFile(Utf8ToUtf16(xlsx), ffXlsx, nullptr, u'\t');
    TXlsFile again(Utf8ToUtf16(xlsx));
    ASSERT_EQ(again.HyperlinkCount(), 2);
    EXPECT_EQ(again.HyperlinkAt(2).Text, longest + u"q");
}

TEST_F(XlsFileHyperlinks, SheetCopiesKeepTheirLinks) {
    Book.AddHyperlink(TXlsCellRange::Create(2, 2, 2, 2), EveryKind[0]);
    // The copy of sheet 1 lands at position 3, behind the two existing sheets, and is selected
    // there next.
    Book.InsertSheetCopies(1, 3, 1);
    Book.SetActiveSheet(3);
    ASSERT_EQ(Book.HyperlinkCount(), 1);
    EXPECT_EQ(Book.HyperlinkAt(1), EveryKind[0]);
    // Deleting on the copy and then counting on sheet 1 shows that the two lists are not shared;
    // the link left on sheet 1 is also the one the second book receives below.
    Book.DeleteHyperlink(1);
    Book.SetActiveSheet(1);
    EXPECT_EQ(Book.HyperlinkCount(), 1) << "the copy's links are its own";

    TXlsFile other;
    other.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    other.RenameActiveSheet(u"Own");
    // The sheet is inserted at position 1, ahead of the book's own sheet, so sheet 1 is the copy
    // from here on. Its link must arrive with both its content and its cell.
    other.InsertSheetsFromWorkbook({1}, 1, &Book);
    other.SetActiveSheet(1);
    ASSERT_EQ(other.HyperlinkCount(), 1);
    EXPECT_EQ(other.HyperlinkAt(1), EveryKind[0]);
    EXPECT_EQ(other.HyperlinkRangeAt(1), TXlsCellRange::Create(2, 2, 2, 2));
}

} // namespace
} // namespace sheet
