// Subtotals of a sorted block: where the SUBTOTAL rows go, their captions, formulas and formats
// (with and without the caller's callbacks), the outline they leave, and the saved file as
// LibreOffice recalculates it and as openpyxl reads LibreOffice's own copy of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/file/SubtotalCallbacks.h"
#include "sheet/file/XlsFile.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::string N(const std::u16string &text) { return Utf16ToUtf8(text); }

// Column A groups, column B holds the amounts, under a heading row.
void GroupedBlock(TXlsFile &book, const std::vector<std::pair<std::u16string, double>> &rows) {
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book.WriteCellText(1, 1, -1, u"Group");
    book.WriteCellText(1, 2, -1, u"Amount");
    // The heading takes row 1, so the first pair goes to row 2. Callers therefore pass ranges that
    // start at row 2.
    int row = 2;
    for (const auto &[group, amount] : rows) {
        book.WriteCellText(row, 1, -1, group);
        book.WriteCellNumber(row, 2, -1, amount);
        ++row;
    }
}

std::string Formula(TXlsFile &book, int row, int col) {
    // A cell without a formula is shown as its value in parentheses, so a constant can't be
    // mistaken for a formula in the expected text. An empty cell reads as "()".
    const TParsedTokenList *tokens = book.CellFormulaTokens(1, row, col);
    if (!tokens)
        return "(" + N(book.ReadCell(row, col).ToString()) + ")";
    TFormulaTextOptions options;
    options.Sheet = 1;
    // Here the cell's position counts from 0, unlike in the workbook's own methods. Relative
    // references depend on it.
    options.CellRow = row - 1;
    options.CellCol = col - 1;
    options.Workbook = &book;
    return N(FormulaToText(*tokens, options));
}

// Column A as text, column B as its formula or value, and the outline level: one line per row.
std::string Rows(TXlsFile &book) {
    std::string out;
    // Runs to the current last row, so rows inserted by the subtotals and rows pushed down by them
    // are all listed.
    for (int row = 1; row <= book.RowCount(); ++row)
        out += N(book.ReadCell(row, 1).ToString()) + "|" + Formula(book, row, 2) + "|" +
               std::to_string(book.RowOutlineLevel(row)) + "\n";
    return out;
}

TEST(XlsFileSubtotals, EachRunGetsASummedRowAndTheBlockAGrandTotal) {
    TXlsFile book;
    GroupedBlock(book, {{u"A", 1}, {u"A", 2}, {u"B", 4}, {u"C", 8}});
    // Groups by column 1, totals column 2 and uses function 9, the sum. Rows 2 to 5 hold three
    // runs, so three subtotal rows and the grand total are inserted, and the sheet grows from 5
    // rows to 9.
    book.AddSubtotals(TXlsCellRange::Create(2, 1, 5, 2), 1, 9, {2}, u"Grand Total");
    EXPECT_EQ(Rows(book), "Group|(Amount)|0\n"
                          "A|(1)|2\n"
                          "A|(2)|2\n"
                          "A Total|=SUBTOTAL(9, B2:B3)|1\n"
                          "B|(4)|2\n"
                          "B Total|=SUBTOTAL(9, B5:B5)|1\n"
                          "C|(8)|2\n"
                          "C Total|=SUBTOTAL(9, B7:B7)|1\n"
                          "Grand Total|=SUBTOTAL(9, B2:B8)|0\n");
    // The results are read only after this recalculation. The grand total is 15 and not 30,
    // although its range covers the subtotal rows, because SUBTOTAL skips cells that are SUBTOTAL
    // formulas themselves.
    book.Recalc(true);
    EXPECT_EQ(book.ReadCell(4, 2).Resolved().ToNumber(), 3);
    EXPECT_EQ(book.ReadCell(9, 2).Resolved().ToNumber(), 15);
    // Captions and totals take the format of the cell above, the captions made bold.
    EXPECT_EQ(book.VisibleFormat(4, 1).Font.Style & 1, 1);
    EXPECT_EQ(book.VisibleFormat(9, 1).Font.Style & 1, 1);
    // Only the captions become bold. The total beside one keeps the plain font of the amount above
    // it.
    EXPECT_EQ(book.VisibleFormat(4, 2).Font.Style & 1, 0);
}

TEST(XlsFileSubtotals, CaptionsOnlyWithoutTotalColumnsAndNoGrandTotalWithoutItsCaption) {
    TXlsFile book;
    GroupedBlock(book, {{u"A", 1}, {u"A", 2}, {u"B", 4}});
    // With no total columns the new rows hold just a caption and column B stays empty. Function
    // 101 gives the caption word Average, and the empty last argument suppresses the grand total
    // row.
    book.AddSubtotals(TXlsCellRange::Create(2, 1, 4, 2), 1, 101, {}, u"");
    // No grand total: the subtotal rows stay outside the outline.
    EXPECT_EQ(Rows(book), "Group|(Amount)|0\n"
                          "A|(1)|2\n"
                          "A|(2)|2\n"
                          "A Average|()|0\n"
                          "B|(4)|2\n"
                          "B Average|()|0\n");
}

TEST(XlsFileSubtotals, ARunEndsWithTheBlockWhateverTheNextRowHolds) {
    TXlsFile book;
    GroupedBlock(book, {{u"A", 1}, {u"A", 2}, {u"A", 4}});
    // The range stops at row 3 although row 4 belongs to the same group. That row must not join
    // the run: it moves down by the two inserted rows to row 6 and stays at outline level 0.
    book.AddSubtotals(TXlsCellRange::Create(2, 1, 3, 2), 1, 9, {2}, u"All");
    EXPECT_EQ(Rows(book), "Group|(Amount)|0\n"
                          "A|(1)|2\n"
                          "A|(2)|2\n"
                          "A Total|=SUBTOTAL(9, B2:B3)|1\n"
                          "All|=SUBTOTAL(9, B2:B4)|0\n"
                          "A|(4)|0\n");
}

TEST(XlsFileSubtotals, AnEmptyGroupValueEndsTheScanAndAnEmptyRangeMeansTheUsedRows) {
    TXlsFile book;
    GroupedBlock(book, {{u"A", 1}, {u"B", 2}});
    // The block fills rows 1 to 3, so row 4 is entirely empty and row 5 has an amount but no
    // group. The scan must stop at row 4 and never reach the C in row 6.
    book.WriteCellNumber(5, 2, -1, 7); // under a row without a group
    book.WriteCellText(6, 1, -1, u"C");
    // Function 2 is the count. The three runs insert three rows, which push the old rows 4 to 6
    // down to 7 to 9, where they get neither a subtotal nor an outline level.
    book.AddSubtotals(TXlsCellRange(), 1, 2, {2}, u"");
    // The used rows start with the heading, a run of its own.
    EXPECT_EQ(Rows(book), "Group|(Amount)|2\n"
                          "Group Count|=SUBTOTAL(2, B1:B1)|0\n"
                          "A|(1)|2\n"
                          "A Count|=SUBTOTAL(2, B3:B3)|0\n"
                          "B|(2)|2\n"
                          "B Count|=SUBTOTAL(2, B5:B5)|0\n"
                          "|()|0\n"
                          "|(7)|0\n"
                          "C|()|0\n");
}

// Every callback answers a format of its own (an italic font of a size by callback) and notes
// what it was given.
struct TRecordingCallbacks : ISubtotalCaption, ISubtotalRowFormat, ISubtotalCaptionFormat, ISubtotalTotalFormat,
                             IGrandTotalRowFormat, IGrandTotalCaptionFormat, IGrandTotalFormat {
    // All callbacks append to this one log, so it shows the order of the calls as well as their
    // arguments.
    std::string Calls;

    // Sets the italic bit and leaves the others, such as bold, as they came. The font size is
    // stored in twentieths of a point, so size 11 becomes 220.
    static TZvFormat Marked(TZvFormat format, int size) {
        format.Font.Style |= 2;
        format.Font.Size20 = size * 20;
        return format;
    }
    std::u16string Caption(int row, int col, const std::u16string &displayText, const TCellValue &value) override {
        Calls += "caption " + std::to_string(row) + "," + std::to_string(col) + " " + N(displayText) + " " +
                 N(value.ToString()) + "\n";
        return u"Sum of " + displayText;
    }
    // Has the same name as the grand total's callback further down. The additional group value in
    // the parameters tells the two apart, and the same holds for the caption and total formats.
    TZvFormat RowFormat(const TZvFormat &lastRowFormat, const TCellValue &groupValue) override {
        Calls += "row " + N(groupValue.ToString()) + "\n";
        return Marked(lastRowFormat, 11);
    }
    // Logs the bold bit of the proposed format, which shows that the caption is already bold when
    // the callback receives it.
    TZvFormat CaptionFormat(const TZvFormat &proposed, const TCellValue &groupValue) override {
        Calls += "caption format bold " + std::to_string(proposed.Font.Style & 1) + " " + N(groupValue.ToString()) +
                 "\n";
        return Marked(proposed, 12);
    }
    TZvFormat TotalFormat(const TZvFormat &proposed, const TCellValue &valueAbove) override {
        Calls += "total " + N(valueAbove.ToString()) + " " + N(proposed.Format) + "\n";
        return Marked(proposed, 13);
    }
    TZvFormat RowFormat(const TZvFormat &lastRowFormat) override {
        Calls += "grand row\n";
        return Marked(lastRowFormat, 14);
    }
    TZvFormat CaptionFormat(const TZvFormat &proposed) override {
        Calls += "grand caption bold " + std::to_string(proposed.Font.Style & 1) + "\n";
        return Marked(proposed, 15);
    }
    TZvFormat TotalFormat(const TZvFormat &proposed) override {
        Calls += "grand total " + N(proposed.Format) + "\n";
        return Marked(proposed, 16);
    }
};

TEST(XlsFileSubtotals, CallbacksShapeTheCaptionsAndTheFormatsOfTheNewRowsAndCells) {
    TXlsFile book;
    GroupedBlock(book, {{u"A", 1}, {u"A", 2}});
    TZvFormat money = book.FormatAt(0);
    money.Format = u"0.00";
    // The amounts get two decimals before the subtotals are added, so the log can show that the
    // proposed total format is taken from the cell above.
    book.ApplyFormatToRange(TXlsCellRange::Create(2, 2, 3, 2), book.AddFormat(money));
    TRecordingCallbacks callbacks;
    // One object takes all seven callback places. The sizes 11 to 16 returned by its format
    // methods tell afterwards which of them formed a cell.
    book.InsertSubtotals(TXlsCellRange::Create(2, 1, 3, 2), 1, 9, {2}, &callbacks, u"Everything", &callbacks,
                         &callbacks, &callbacks, &callbacks, &callbacks, &callbacks);
    // For a group the row format is asked for first, then the total's format, then the caption
    // text and its format. The caption callback receives 3,1, the last row of the run, and not row
    // 4 where the text is placed.
    EXPECT_EQ(callbacks.Calls, "row A\n"
                               "total 2 0.00\n"
                               "caption 3,1 A A\n"
                               "caption format bold 1 A\n"
                               "grand row\n"
                               "grand caption bold 1\n"
                               "grand total 0.00\n");
    EXPECT_EQ(N(book.ReadCell(4, 1).ToString()), "Sum of A");
    EXPECT_EQ(N(book.ReadCell(5, 1).ToString()), "Everything");
    // Column 3 lies beyond the block and therefore shows the row's format. In columns 1 and 2 the
    // later caption and total formats replace it.
    const struct {
        int Row, Col, Size;
    } cases[] = {{4, 3, 11}, {4, 1, 12}, {4, 2, 13}, {5, 3, 14}, {5, 1, 15}, {5, 2, 16}};
    for (const auto &c : cases) {
        const TZvFormat format = book.VisibleFormat(c.Row, c.Col);
        EXPECT_EQ(format.Font.Size20, c.Size * 20) << c.Row << "," << c.Col;
        EXPECT_EQ(format.Font.Style & 2, 2) << c.Row << "," << c.Col;
    }
    // The callbacks changed only the font, so the number format taken from the amounts must still
    // be there.
    EXPECT_EQ(N(book.VisibleFormat(4, 2).Format), "0.00");
}

// LibreOffice's values of the first sheet after its own recalculation, as CSV.
std::string LibreOfficeRows(const TTempFolder &folder, const std::string &path) {
    // A failed run is reported with the script's output, and the text collected so far is still
    // returned for comparison.
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/lo_recalc_csv.py", path, folder.File("profile")}, &out),
              0)
        << out;
    return out;
}

// Prints the row number, the text of column A and the outline level for each row of the first
// sheet. It takes the workbook's path as its only argument.
constexpr const char *OpenpyxlOutline = R"py(
import sys
import openpyxl
s = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
for r in range(1, s.max_row + 1):
    print("%d %s %d" % (r, s.cell(r, 1).value, s.row_dimensions[r].outline_level))
)py";

TEST(XlsFileSubtotals, LibreOfficeRecalculatesTheSavedSubtotalsAndOpenpyxlReadsTheOutline) {
    TTempFolder folder;
    TXlsFile book;
    GroupedBlock(book, {{u"East", 1.5}, {u"East", 2}, {u"North", 4}, {u"West", 8}, {u"West", 16}});
    book.AddSubtotals(TXlsCellRange::Create(2, 1, 6, 2), 1, 9, {2}, u"Grand Total");
    const std::string path = folder.File("subtotals.xls");
    // The workbook is saved without a call of Recalc, so the totals expected below rest on
    // LibreOffice's own calculation.
    book.WriteWorkbookFile(Utf8ToUtf16(path), ffXls);

    // Each total can be followed by hand: 1.5 + 2 is 3.5, 8 + 16 is 24, and the grand total 31.5
    // is the sum of the five amounts alone, without the three subtotals.
    EXPECT_EQ(LibreOfficeRows(folder, path), "sheet Sheet1\n"
                                             "Group,Amount\n"
                                             "East,1.5\n"
                                             "East,2\n"
                                             "East Total,3.5\n"
                                             "North,4\n"
                                             "North Total,4\n"
                                             "West,8\n"
                                             "West,16\n"
                                             "West Total,24\n"
                                             "Grand Total,31.5\n");

    // The conversion uses a LibreOffice profile inside the temporary folder instead of the user's
    // own. The output directory is the same folder, and LibreOffice keeps the base name, so the
    // copy is found below as subtotals.xlsx.
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                          "--convert-to", "xlsx", "--outdir", folder.Path(), path}),
              0);
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", OpenpyxlOutline, folder.File("subtotals.xlsx")}, &out), 0) << out;
    // The levels must survive both the .xls file and the conversion: details at 2, subtotals at 1,
    // the heading and the grand total at 0.
    EXPECT_EQ(out, "1 Group 0\n"
                   "2 East 2\n"
                   "3 East 2\n"
                   "4 East Total 1\n"
                   "5 North 2\n"
                   "6 North Total 1\n"
                   "7 West 2\n"
                   "8 West 2\n"
                   "9 West Total 1\n"
                   "10 Grand Total 0\n");
}

} // namespace
} // namespace sheet
