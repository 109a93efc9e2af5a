// Outline groups of rows and columns through the workbook object: which rows and columns are
// nodes on either summary side, collapsing a sheet to a level, collapsing and expanding one node
// with a collapsed sub-group, and the levels and flags python3-xlrd reads from the saved file.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/xls/file/XlsFile.h"
#include "sheet/xls/file/tests/ErrorCodes.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Summaries below: rows 2..6 at level 1 with their node at row 7, rows 3..4 at level 2 with
// theirs at row 5.
class XlsFileOutlines : public ::testing::Test {
protected:
    void SetUp() override {
        Book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
        for (int row = 1; row <= 8; ++row)
            Book.WriteCellNumber(row, 1, -1, row);
        Book.StoreRowOutlineLevel(2, 6, 1);
        Book.StoreRowOutlineLevel(3, 4, 2);
    }
    std::string Hidden() {
        std::string rows;
        for (int row = 1; row <= 8; ++row)
            rows += Book.RowHidden(row) ? 'h' : '.';
        return rows;
    }
    TXlsFile Book;
};

TEST_F(XlsFileOutlines, NodesLieOnTheSummarySide) {
    EXPECT_TRUE(Book.RowSummaryBelowDetail());
    struct TCase {
        int Row;
        bool Below, Above;
    } cases[] = {{1, false, false}, {2, false, true},  {3, false, false}, {4, false, false},
                 {5, true, false},  {6, false, false}, {7, true, false},  {8, false, false}};
    for (const TCase &c : cases)
        EXPECT_EQ(Book.RowIsOutlineNode(c.Row), c.Below) << "row " << c.Row << " below";
    Book.SetRowSummaryBelowDetail(false);
    EXPECT_FALSE(Book.RowSummaryBelowDetail());
    for (const TCase &c : cases)
        EXPECT_EQ(Book.RowIsOutlineNode(c.Row), c.Above) << "row " << c.Row << " above";
    // Row 1 of a deeper level than row 2 still makes row 2 no node with summaries below.
    Book.SetRowSummaryBelowDetail(true);
    Book.StoreRowOutlineLevel(1, 1, 3);
    EXPECT_FALSE(Book.RowIsOutlineNode(2));
    EXPECT_EQ(Book.RowOutlineLevel(1), 3);
    EXPECT_EQ(CoreErrorOf([&] { Book.StoreRowOutlineLevel(1, 1, 8); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { Book.RowOutlineLevel(0); }), 3);
}

TEST_F(XlsFileOutlines, CollapsingToALevelHidesTheDeeperRows) {
    EXPECT_EQ(Book.CollapseRowOutlineToLevel(2, 0, 1, 8), 2);
    EXPECT_EQ(Hidden(), "..hh....");
    EXPECT_TRUE(Book.RowOutlineNodeCollapsed(5));
    EXPECT_FALSE(Book.RowOutlineNodeCollapsed(7));
    // Level 0 acts as level 1.
    EXPECT_EQ(Book.CollapseRowOutlineToLevel(0, 0, 1, 8), 3);
    EXPECT_EQ(Hidden(), ".hhhhh..");
    EXPECT_TRUE(Book.RowOutlineNodeCollapsed(7));
    EXPECT_EQ(Book.CollapseRowOutlineToLevel(8, 0, 1, 8), 5);
    EXPECT_EQ(Hidden(), "........");
    EXPECT_FALSE(Book.RowOutlineNodeCollapsed(3)) << "no node";
}

TEST_F(XlsFileOutlines, ExpandingANodeLeavesACollapsedSubGroupHidden) {
    Book.CollapseRowOutlineNode(5, true);
    EXPECT_EQ(Hidden(), "..hh....");
    Book.CollapseRowOutlineNode(7, true);
    EXPECT_EQ(Hidden(), ".hhhhh..");
    Book.CollapseRowOutlineNode(7, false);
    EXPECT_EQ(Hidden(), "..hh....");
    EXPECT_TRUE(Book.RowOutlineNodeCollapsed(5));
    Book.CollapseRowOutlineNode(5, false);
    EXPECT_EQ(Hidden(), "........");
    Book.CollapseRowOutlineNode(4, true); // no node
    EXPECT_EQ(Hidden(), "........");
}

TEST_F(XlsFileOutlines, LevelsAndFlagsReachXlrd) {
    Book.CollapseRowOutlineNode(5, true);
    Book.StoreColOutlineLevel(2, 3, 1);
    EXPECT_TRUE(Book.ColIsOutlineNode(4));
    Book.CollapseColOutlineNode(4, true);
    EXPECT_TRUE(Book.ColOutlineNodeCollapsed(4));
    EXPECT_TRUE(Book.ColHidden(2));
    // Column B after a deeper column A is no node.
    Book.StoreColOutlineLevel(1, 1, 2);
    EXPECT_FALSE(Book.ColIsOutlineNode(2));
    TTempFolder folder;
    const std::string path = folder.File("outlines.xls");
    Book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic);
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", R"py(
import sys, xlrd
s = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_index(0)
print("rows", [(r + 1, i.outline_level, i.hidden, i.outline_group_starts_ends) for r, i in sorted(s.rowinfo_map.items())
               if i.outline_level or i.hidden or i.outline_group_starts_ends])
print("cols", [(c + 1, i.outline_level, i.hidden, i.collapsed) for c, i in sorted(s.colinfo_map.items())])
)py",
                          path},
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "rows [(2, 1, 0, 0), (3, 2, 1, 0), (4, 2, 1, 0), (5, 1, 0, 1), (6, 1, 0, 0)]\n"
                   "cols [(1, 2, 0, 0), (2, 1, 1, 0), (3, 1, 1, 0), (4, 0, 0, 1)]\n");
    TXlsFile again(Utf8ToUtf16(path));
    EXPECT_TRUE(again.RowOutlineNodeCollapsed(5));
    EXPECT_EQ(again.RowOutlineLevel(3), 2);
}

} // namespace
} // namespace sheet
