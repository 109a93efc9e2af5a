// Plain rows and cells, which are scanned from the text, read as the element readers read the same
// cells written with one attribute those readers pass over; rows and cells cut by the end of a
// decoded block, or too long to be held across it, read whole.
#include <gtest/gtest.h>

#include <string>

#include "sheet/workbook/sheetdata/RowRecord.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/xlsx/sheetdata/tests/SheetDataSupport.h"

namespace sheet {
namespace {

// The description of every cell of the first rows and columns, one line each.
std::string DescribeAll(TSheetDataBook &book, int rows, int cols) {
    // Rows and columns are 0-based and walked row by row. A position without a cell gets a line
    // too, so a cell stored in the wrong place changes two lines and cannot go unseen.
    std::string all;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            all += std::to_string(r) + "," + std::to_string(c) + " " + book.Describe(r, c) + "\n";
    return all;
}

// The book is new for each call, so nothing read from one spelling can reach the next. Its three
// shared strings are what the "s" cells point into: index 2 gives "two".
std::string ReadAndDescribe(const std::string &sheetData, int rows, int cols) {
    TSheetDataBook book({u"zero", u"one", u"two"});
    book.Read(sheetData);
    return DescribeAll(book, rows, cols);
}

// The readings are compared with each other and not with written-out results, so odd input such as
// "not a cell" or an empty type needs only the same treatment by both readers, whatever that
// treatment is.
TEST(SheetDataPlainCells, PlainCellsReadAsTheCellReaderReadsThem) {
    // Each cell as written, then with an attribute that makes it no plain cell.
    const char *cells[] = {
        "<c r=\"B1\"><v>1</v></c>",
        "<c r=\"B1\" s=\"2\"><v>-12.5E-3</v></c>",
        "<c r='B1' s='0' t='n'><v>0.1</v></c>",
        "<c r = \"B1\"\tt = \"s\" ><v>2</v ></c >",
        "<c r=\"B1\" t=\"s\"><v> 1 </v></c>",
        "<c r=\"B1\"><v>1e+300</v></c>",
        "<c r=\"B1\"><v> 7\n</v></c>",
        "<c r=\"B1\" t=\"b\"><v>1</v></c>",
        "<c r=\"B1\" t=\"e\"><v>#N/A</v></c>",
        "<c r=\"B1\" t=\"str\"><v>text</v></c>",
        "<c r=\"B1\" t=\"d\"><v>2024-03-01</v></c>",
        "<c r=\"B1\" t=\"inlineStr\"></c>",
        "<c r=\"B1\" t=\"\"><v>3</v></c>",
        "<c r=\"B1\" s=\"4\"/>",
        "<c r=\"B1\" s=\"4\"></c>",
        "<c r=\"B1\"><v></v></c>",
        "<c r=\"B1\" s=\"00012\"><v>1</v></c>",
        "<c r=\"B1\" s=\" 3 \"><v>1</v></c>",
        "<c r=\"b1\"><v>1</v></c>",
        "<c r=\"$B$1\"><v>1</v></c>",
        "<c r=\"not a cell\"><v>1</v></c>",
        "<c><v>1</v></c>",
        "<c r=\"C01\"><v>1</v></c>",
    };
    for (const char *cell : cells) {
        std::string generic = cell;
        // Position 2 is just behind "<c", so the attribute comes first whatever follows: "<c r="
        // becomes "<c vm="1" r=", and a bare "<c>" becomes "<c vm="1">".
        generic.insert(2, " vm=\"1\"");
        // A2 goes first so that the cell under test has a column before it to count from when it
        // has no reference of its own. The row says 2 while most references say row 1; three rows
        // and four columns are described, so a cell put in either row, or in column C, shows.
        const std::string row = "<row r=\"2\"><c r=\"A2\"><v>5</v></c>", end = "</row>";
        const std::string plain = ReadAndDescribe("<sheetData>" + row + cell + end + "</sheetData>", 3, 4);
        EXPECT_EQ(plain, ReadAndDescribe("<sheetData>" + row + generic + end + "</sheetData>", 3, 4)) << cell;
        // Inside a row the row reader reads, and after one.
        EXPECT_EQ(plain, ReadAndDescribe("<sheetData><row r=\"2\" ht=\"\"><c r=\"A2\"><v>5</v></c>" +
                                             std::string(cell) + end + "</sheetData>",
                                         3, 4))
            << cell;
    }
}

// Here the results are written out, because these cells hold what a scan of plain text would get
// wrong: entities, escapes, line ends, CDATA, comments and further child elements.
TEST(SheetDataPlainCells, CellsThatAreNotPlainAreLeftToTheCellReader) {
    struct TCase {
        const char *Cell;
        const char *Stored;
    };
    // Stored is the description expected at A1. Some cases fix a choice: of two "v" elements the
    // last counts, giving 2; of two "r" attributes the first does, so the cell stays in A1; text
    // directly inside "c" is passed over.
    const TCase cases[] = {
        {"<c r=\"A1\"><f>1+2</f><v>3</v></c>", "formula =1+2 -> 3"},
        {"<c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c>", "text x"},
        {"<c r=\"A1\" t=\"str\"><v>a&amp;b</v></c>", "text a&b"},
        {"<c r=\"A1\" t=\"str\"><v>a_x0041_b</v></c>", "text aAb"},
        {"<c r=\"A1\" t=\"str\"><v>a\r\nb</v></c>", "text a\nb"},
        {"<c r=\"A1\" t=\"str\"><v><![CDATA[<x>]]></v></c>", "text <x>"},
        {"<c r=\"A1\" t=\"str\"><v>a<!-- note -->b</v></c>", "text ab"},
        {"<c r=\"A1\"><v>1</v><v>2</v></c>", "rk 2"},
        {"<c r=\"A1\"><v/></c>", "blank"},
        {"<c r=\"A1\" r=\"B1\"><v>1</v></c>", "rk 1"},
        {"<c r=\"A&#49;\"><v>1</v></c>", "rk 1"},
        {"<c r=\"A1\"><extLst/><v>4</v></c>", "rk 4"},
        {"<c r=\"A1\">x<v>4</v></c>", "rk 4"},
    };
    for (const TCase &c : cases) {
        TSheetDataBook book;
        // The cell and the row that follow carry no reference, so they land in B1 and A2 only if
        // the reader was left exactly behind the cell under test and the column and row counts are
        // still right.
        book.Read(std::string("<sheetData><row r=\"1\">") + c.Cell + "<c><v>9</v></c></row><row><c><v>8</v></c>" +
                  "</row></sheetData>");
        EXPECT_EQ(book.Describe(0, 0), c.Stored) << c.Cell;
        EXPECT_EQ(book.Describe(0, 1), "rk 9") << c.Cell;
        EXPECT_EQ(book.Describe(1, 0), "rk 8") << c.Cell;
    }
}

TEST(SheetDataPlainCells, PlainRowsKeepTheirNumbersAndRecords) {
    TSheetDataBook book;
    // A row without a number follows the one before it. Row 3 is followed by the empty row 4 and
    // then by row 5, which holds 2; after 10 and 12 the last row is 13. The 0-based indexes below
    // are one less.
    book.Read("<sheetData>\n <row r=\"3\" spans=\"1:2\">\n  <c r=\"A3\"><v>1</v></c>\n </row>\n <row/>\n"
              " <row><c><v>2</v></c></row><row r=\"10\" ht=\"30\" customHeight=\"1\"><c><v>3</v></c></row>"
              "<row r='12'></row><row><c r=\"B13\"><v>4</v></c></row></sheetData>");
    EXPECT_EQ(book.Describe(2, 0), "rk 1");
    EXPECT_EQ(book.Describe(4, 0), "rk 2");
    EXPECT_EQ(book.Describe(9, 0), "rk 3");
    EXPECT_EQ(book.Describe(12, 1), "rk 4");
    const TCellList &cells = book.Sheet().Cells();
    // Row index 9 is left out because it sets a height of its own. The others have a record even
    // when they have no cells, with the default height of 285 twentieths of a point, which is
    // 14.25 points.
    for (int row : {2, 3, 4, 11, 12}) {
        ASSERT_NE(cells.RowRecordOf(row), nullptr) << row;
        EXPECT_EQ(cells.RowRecordOf(row)->Height(), 285) << row;
        EXPECT_EQ(cells.RowRecordOf(row)->Options(), 0) << row;
    }
    ASSERT_NE(cells.RowRecordOf(9), nullptr);
    // 30 points times 20.
    EXPECT_EQ(cells.RowRecordOf(9)->Height(), 600);
}

// Rows of ten cells of every plain kind, some of them not plain, enough for many decoded blocks.
std::string ManyRows(int rows, int cellsPerRow, std::string &expected) {
    // Cells carry no references, so each column comes from the count alone, and a cell lost or
    // read twice at a block's end moves all those after it in its row.
    std::string xml = "<sheetData>";
    for (int r = 1; r <= rows; ++r) {
        // Each seventh row has a height, which mixes rows with a further attribute among the plain
        // ones.
        xml += r % 7 == 0 ? "<row r=\"" + std::to_string(r) + "\" ht=\"15\">" : "<row r=\"" + std::to_string(r) + "\">";
        for (int c = 0; c < cellsPerRow; ++c) {
            // The sum r + c picks the kind, so kinds shift by one column from row to row. For r =
            // 2 and c = 3 the sum is 5, kind 0, and 5 % 3 = 2 makes it the string "two".
            const int kind = (r + c) % 5;
            // Two decimals keep the value within an RK number, an integer of 30 bits that may be
            // divided by 100: the largest here, 300009.25, is stored as 30000925.
            const std::string value = std::to_string(r * 100 + c) + ".25";
            if (kind == 0)
                xml += "<c t=\"s\"><v>" + std::to_string((r + c) % 3) + "</v></c>";
            else if (kind == 1)
                xml += "<c s=\"1\"><v>" + value + "</v></c>";
            else if (kind == 2 && r % 11 == 0)
                xml += "<c><f>1+1</f><v>2</v></c>";
            else
                xml += "<c><v>" + value + "</v></c>";
        }
        xml += "</row>";
    }
    xml += "</sheetData>";
    expected.clear();
    const char *texts[] = {"zero", "one", "two"};
    // The expected lines follow the order and form of DescribeAll. The rules for the kinds are
    // repeated from the loop above and must change together with them.
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < cellsPerRow; ++c) {
            const int kind = (r + c) % 5;
            const std::string value = std::to_string(r * 100 + c) + ".25";
            std::string cell = kind == 0                  ? std::string("text ") + texts[(r + c) % 3]
                               : kind == 2 && r % 11 == 0 ? "formula =1+1 -> 2"
                                                          : "rk " + value;
            if (kind == 1)
                cell += " s=1";
            expected += std::to_string(r - 1) + "," + std::to_string(c) + " " + cell + "\n";
        }
    return xml;
}

TEST(SheetDataPlainCells, RowsAcrossDecodedBlocksReadWhole) {
    // Short rows are held across a block's end; rows of 300 cells are too long to be.
    for (const auto &[rows, cellsPerRow] : {std::pair{3000, 10}, std::pair{120, 300}}) {
        std::string expected;
        const std::string xml = ManyRows(rows, cellsPerRow, expected);
        // A text that fits in one decoded block would pass without testing anything, so its size
        // is checked first.
        ASSERT_GT(xml.size(), 100000u);
        TSheetDataBook book({u"zero", u"one", u"two"});
        book.Read(xml);
        EXPECT_EQ(DescribeAll(book, rows, cellsPerRow), expected) << cellsPerRow;
    }
}

} // namespace
} // namespace sheet
