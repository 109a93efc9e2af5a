// Outline groups of rows and columns: which lines are nodes on either summary side, collapsing a
// sheet to a level and one node, expanding a node over a collapsed sub-group, and the saved
// levels and flags as python3-xlrd reads them, and the caption words of subtotal rows.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// A group of level 1 (rows 2..8) holding a group of level 2 (rows 4..6); with summaries below,
// row 7 is the inner group's node and row 9 the outer one's.
void NestedRows(TXlsFile &book) {
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    book.StoreRowOutlineLevel(2, 8, 1);
    book.StoreRowOutlineLevel(4, 6, 2);
    book.WriteCellNumber(9, 1, -1, 1);
}

std::string Hidden(TXlsFile &book, int first, int last) {
    std::string out;
    for (int row = first; row <= last; ++row)
        out += book.RowHidden(row) ? 'h' : '.';
    return out;
}

TEST(XlsFileOutlines, NodesByTheSummarySide) {
    TXlsFile book;
    NestedRows(book);
    const struct {
        bool Below;
        int Row;
        bool Node;
    } cases[] = {
        {true, 1, false}, {true, 2, false}, {true, 7, true}, {true, 9, true}, {true, 4, false},
        {false, 1, false}, {false, 3, true}, {false, 7, false}, {false, 9, false},
    };
    for (const auto &c : cases) {
        book.SetRowSummaryBelowDetail(c.Below);
        EXPECT_EQ(book.RowIsOutlineNode(c.Row), c.Node) << c.Below << " " << c.Row;
    }
    TXlsFile top;
    top.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    top.StoreRowOutlineLevel(1, 1, 1);
    EXPECT_FALSE(top.RowIsOutlineNode(2)); // row 2 below a deeper row 1 is no node
    top.SetRowSummaryBelowDetail(false);
    top.StoreRowOutlineLevel(2, 2, 2);
    EXPECT_FALSE(top.RowIsOutlineNode(1)) << "row 1 is never a node above its group";
    EXPECT_FALSE(top.RowOutlineNodeCollapsed(5)); // no node
    EXPECT_EQ(CoreErrorOf([&] { top.StoreRowOutlineLevel(1, 1, 8); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { top.StoreRowOutlineLevel(1, 1, -1); }), 5);
    EXPECT_EQ(CoreErrorOf([&] { top.StoreColOutlineLevel(1, 1, 8); }), 5);
    top.StoreColOutlineLevel(2, 3, 7);
    EXPECT_EQ(top.ColOutlineLevel(3), 7);
}

TEST(XlsFileOutlines, CollapsingToALevelAndOneNode) {
    TXlsFile book;
    NestedRows(book);
    EXPECT_EQ(book.CollapseRowOutlineToLevel(2, 0, 1, 9), 3); // rows 4..6
    EXPECT_EQ(Hidden(book, 1, 9), "...hhh...");
    EXPECT_TRUE(book.RowOutlineNodeCollapsed(7));
    EXPECT_EQ(book.CollapseRowOutlineToLevel(0, 0, 1, 9), 4); // level 0 acts as 1: rows 2, 3, 7, 8 more
    EXPECT_EQ(Hidden(book, 1, 9), ".hhhhhhh.");
    EXPECT_TRUE(book.RowOutlineNodeCollapsed(9));
    EXPECT_EQ(book.CollapseRowOutlineToLevel(8, 0, 1, 9), 7);
    EXPECT_EQ(Hidden(book, 1, 9), ".........");

    // Collapse the inner group, then the outer one, then expand the outer: the inner stays shut.
    book.CollapseRowOutlineNode(7, true);
    EXPECT_EQ(Hidden(book, 1, 9), "...hhh...");
    book.CollapseRowOutlineNode(9, true);
    EXPECT_EQ(Hidden(book, 1, 9), ".hhhhhhh.");
    book.CollapseRowOutlineNode(9, false);
    EXPECT_EQ(Hidden(book, 1, 9), "...hhh...");
    book.CollapseRowOutlineNode(7, false);
    EXPECT_EQ(Hidden(book, 1, 9), ".........");
    book.CollapseRowOutlineNode(5, true); // no node: nothing
    EXPECT_EQ(Hidden(book, 1, 9), ".........");
}

// Levels set one by one may skip a level: a node at 0 over detail at 2, with a collapsed
// sub-group at 3 inside it, on either summary side.
TEST(XlsFileOutlines, ANodeWhoseDetailSkipsALevelExpands) {
    for (const bool below : {true, false}) {
        SCOPED_TRACE(below);
        TXlsFile book;
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        book.SetRowSummaryBelowDetail(below);
        const int node = below ? 6 : 2, inner = 4;
        book.StoreRowOutlineLevel(below ? 2 : 3, below ? 5 : 6, 2);
        book.StoreRowOutlineLevel(below ? 2 : 5, below ? 3 : 6, 3);
        book.WriteCellNumber(7, 1, -1, 1);
        ASSERT_TRUE(book.RowIsOutlineNode(node));
        ASSERT_TRUE(book.RowIsOutlineNode(inner));
        book.CollapseRowOutlineNode(inner, true);
        book.CollapseRowOutlineNode(node, true);
        EXPECT_EQ(Hidden(book, 1, 7), below ? ".hhhh.." : "..hhhh.");
        book.CollapseRowOutlineNode(node, false);
        EXPECT_EQ(Hidden(book, 1, 7), below ? ".hh...." : "....hh.");
        EXPECT_FALSE(book.RowOutlineNodeCollapsed(node));
        EXPECT_TRUE(book.RowOutlineNodeCollapsed(inner));
    }
}

TEST(XlsFileOutlines, ColumnsGroupTheSameWay) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    book.StoreColOutlineLevel(3, 5, 1);
    book.WriteCellNumber(1, 6, -1, 1);
    EXPECT_TRUE(book.ColSummaryRightOfDetail());
    EXPECT_TRUE(book.ColIsOutlineNode(6));
    book.CollapseColOutlineNode(6, true);
    EXPECT_TRUE(book.ColHidden(4));
    EXPECT_FALSE(book.ColHidden(6));
    EXPECT_TRUE(book.ColOutlineNodeCollapsed(6));
    EXPECT_EQ(book.CollapseColOutlineToLevel(8, 0, 1, 6), 3);
    book.SetColSummaryRightOfDetail(false);
    EXPECT_TRUE(book.ColIsOutlineNode(2));
    EXPECT_FALSE(book.ColIsOutlineNode(6));
}

TEST(XlsFileOutlines, LevelsAndFlagsReachXlrd) {
    TTempFolder folder;
    TXlsFile book;
    NestedRows(book);
    book.StoreColOutlineLevel(2, 3, 1);
    book.CollapseRowOutlineNode(7, true);
    book.SetApplyOutlineStyles(true);
    EXPECT_TRUE(book.ApplyOutlineStyles());
    const std::string path = folder.File("outline.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic);
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/outlines.py", path}, &out), 0) << out;
    for (const char *line : {"row 2 level 1 hidden 0", "row 4 level 2 hidden 1", "row 6 level 2 hidden 1",
                             "row 7 level 1 hidden 0 collapsed 1", "col 2 level 1 hidden 0"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    TXlsFile again(Utf8ToUtf16(path));
    EXPECT_TRUE(again.RowOutlineNodeCollapsed(7));
    EXPECT_TRUE(again.ApplyOutlineStyles());

    // The nodes of top groups lie outside every group, and are marked shut all the same.
    book.CollapseRowOutlineNode(9, true);
    book.CollapseColOutlineNode(4, true);
    const std::string outer = folder.File("outer.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(outer), ffAutomatic);
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/outlines.py", outer}, &out), 0) << out;
    for (const char *line : {"row 2 level 1 hidden 1", "row 9 level 0 hidden 0 collapsed 1", "col 3 level 1 hidden 1",
                             "col 4 level 0 hidden 0 collapsed 1"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    book.CollapseRowOutlineNode(9, false);
    EXPECT_EQ(book.RowOptions(9) & 0x10, 0) << "an expanded node loses its mark";
    EXPECT_EQ(book.RowOptions(1), 0) << "a row outside every group and no node is left alone";
}

TEST(XlsFileSubtotals, CaptionWordsFollowTheFunctionCodeIgnoringHiddenRows) {
    const struct {
        int Code;
        const char16_t *Word;
    } cases[] = {{1, u"Average"}, {2, u"Count"},    {3, u"Count"},   {9, u"Total"}, {11, u"Varp"},
                 {101, u"Average"}, {103, u"Count"}, {109, u"Total"}, {110, u"Var"}, {12, u"Total"},
                 {0, u"Total"}};
    for (const auto &c : cases)
        EXPECT_EQ(TXlsFile::SubtotalCaption(c.Code), c.Word) << c.Code;
}

} // namespace
} // namespace sheet
