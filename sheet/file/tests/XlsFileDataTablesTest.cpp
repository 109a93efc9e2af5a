// What-if data tables through the file object: LibreOffice's tables recalculate to the values
// LibreOffice computes, with their input cells substituted and the formulas they read keeping their
// own results; tables written through the API or as "{=TABLE(…)}" texts calculate, survive a save
// and read the same in LibreOffice.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::u16string U(const std::string &s) {
    return std::u16string(s.begin(), s.end());
}

// The cells of a CSV file without quoted fields, by 1-based row and column.
std::vector<std::vector<std::string>> ReadCsv(const std::string &path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream fields(line);
        std::string field;
        while (std::getline(fields, field, ','))
            cells.push_back(field);
        rows.push_back(cells);
    }
    return rows;
}

std::string CsvCell(const std::vector<std::vector<std::string>> &csv, int row, int col) {
    if (row < 1 || row > static_cast<int>(csv.size()) || col < 1 || col > static_cast<int>(csv[row - 1].size()))
        return {};
    return csv[row - 1][col - 1];
}

double Result(TXlsFile &book, int row, int col) {
    int format = 0;
    TCellValue v = book.ReadCellOnSheet(1, row, col, format);
    EXPECT_EQ(v.Kind, cvFormula) << row << "," << col;
    EXPECT_EQ(v.FormulaResult.Kind, fvNumber) << row << "," << col;
    return v.FormulaResult.Number;
}

// Every formula of the rectangle against the CSV's numbers.
void ExpectResultsAsCsv(TXlsFile &book, const std::vector<std::vector<std::string>> &csv, int top, int left,
                        int bottom, int right) {
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            const std::string expected = CsvCell(csv, r, c);
            ASSERT_FALSE(expected.empty()) << r << "," << c;
            EXPECT_EQ(Result(book, r, c), std::stod(expected)) << r << "," << c;
        }
}

class XlsFileDataTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterWorksheetFunctions(); }
};

TEST_F(XlsFileDataTables, LibreOfficeTablesRecalculateToItsResults) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/lo_table_book.py", folder.Path()}), 0);
    const auto csv = ReadCsv(folder.File("tables.csv"));
    TXlsFile book(U(folder.File("tables.xls")));

    // What the tables are: a column-input table E2:E5 over G1 and a two-input one B11:D13.
    struct TTable {
        int Row, Col;
        TXlsCellRange Range;
        TCellAddress RowInput, ColInput;
        const char16_t *Text;
    } tables[] = {
        {2, 5, TXlsCellRange::Create(2, 5, 5, 5), {}, TCellAddress(1, 7), u"{=TABLE(,G1)}"},
        {4, 5, TXlsCellRange::Create(2, 5, 5, 5), {}, TCellAddress(1, 7), u"{=TABLE(,G1)}"},
        {11, 2, TXlsCellRange::Create(11, 2, 13, 4), TCellAddress(1, 8), TCellAddress(2, 8), u"{=TABLE(H1,H2)}"},
        {13, 3, TXlsCellRange::Create(11, 2, 13, 4), TCellAddress(1, 8), TCellAddress(2, 8), u"{=TABLE(H1,H2)}"},
    };
    for (const TTable &t : tables) {
        TXlsCellRange range;
        TCellAddress rowInput, colInput;
        book.GetDataTable(1, t.Row, t.Col, range, rowInput, colInput);
        EXPECT_TRUE(range.HasValue && range.Top == t.Range.Top && range.Left == t.Range.Left &&
                    range.Bottom == t.Range.Bottom && range.Right == t.Range.Right)
            << t.Row << "," << t.Col;
        EXPECT_EQ(rowInput, t.RowInput) << t.Row << "," << t.Col;
        EXPECT_EQ(colInput, t.ColInput) << t.Row << "," << t.Col;
        int format = 0;
        TCellValue v = book.ReadCellOnSheet(1, t.Row, t.Col, format);
        EXPECT_EQ(v.RichText.Text, t.Text);
        EXPECT_EQ(v.Span.RowCount(), t.Range.Bottom - t.Range.Top + 1);
        EXPECT_EQ(v.Span.IsMaster(), t.Row == t.Range.Top && t.Col == t.Range.Left);
    }
    std::vector<TCellAddress> cells;
    book.DataTableFormulaCells(cells);
    EXPECT_EQ(cells.size(), 4u + 9u);
    TXlsCellRange none;
    TCellAddress a, b;
    book.GetDataTable(1, 1, 5, none, a, b); // the table's formula, not the table
    EXPECT_FALSE(none.HasValue);

    // The results LibreOffice saved, then ours.
    ExpectResultsAsCsv(book, csv, 2, 5, 5, 5);
    ExpectResultsAsCsv(book, csv, 11, 2, 13, 4);
    book.Recalc(true);
    ExpectResultsAsCsv(book, csv, 2, 5, 5, 5);
    ExpectResultsAsCsv(book, csv, 11, 2, 13, 4);
    // The formulas the tables read keep the results of the inputs as they stand.
    EXPECT_EQ(Result(book, 1, 5), 12);  // E1 = G2 + G1 with G1 = 3
    EXPECT_EQ(Result(book, 2, 7), 9);   // G2
    EXPECT_EQ(Result(book, 3, 8), 11);  // H3 = H1 * 10 + H2
    EXPECT_EQ(Result(book, 10, 1), 22); // A10

    // New input values along the edges and in the input cells themselves.
    book.WriteCellValue(3, 4, -1, TCellValue::FromNumber(10)); // D3
    book.WriteCellValue(12, 1, -1, TCellValue::FromNumber(9)); // A12
    book.WriteCellValue(1, 7, -1, TCellValue::FromNumber(100)); // G1
    book.WriteCellValue(2, 8, -1, TCellValue::FromNumber(4));   // H2
    book.Recalc(true);
    EXPECT_EQ(Result(book, 3, 5), 110);
    EXPECT_EQ(Result(book, 2, 5), 2);
    EXPECT_EQ(Result(book, 12, 3), (2 * 10 + 9) * 2);
    EXPECT_EQ(Result(book, 13, 4), (3 * 10 + 7) * 2);
    EXPECT_EQ(Result(book, 1, 5), 10100);
    EXPECT_EQ(Result(book, 10, 1), 28);

    // Saved and opened again, the tables stand and LibreOffice reads our results.
    const std::string saved = folder.File("saved.xls");
    book.WriteWorkbookFile(U(saved), ffXls, nullptr, u'\t');
    TXlsFile again(U(saved));
    again.Recalc(true);
    TXlsCellRange range;
    again.GetDataTable(1, 12, 3, range, a, b);
    EXPECT_TRUE(range.HasValue && range.Top == 11 && range.Right == 4);
    EXPECT_EQ(a, TCellAddress(1, 8));
    EXPECT_EQ(b, TCellAddress(2, 8));
    EXPECT_EQ(Result(again, 3, 5), 110);
    EXPECT_EQ(Result(again, 12, 3), 58);
    const auto ours = ReadCsv(ConvertWithLibreOffice(folder, saved, "csv", "lo"));
    ExpectResultsAsCsv(again, ours, 2, 5, 5, 5);
    ExpectResultsAsCsv(again, ours, 11, 2, 13, 4);
}

// A row-input table stored through the API (its formula reads an array formula) and a two-input
// one written as text with its span.
TEST_F(XlsFileDataTables, TablesWrittenThroughTheApiCalculateAndSurviveASave) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    auto formula = [&](int row, int col, const char16_t *text) {
        book.WriteCellValue(row, col, -1, TCellValue::FromFormula(TFormula::Create(text)));
    };
    book.WriteCellValue(1, 10, -1, TCellValue::FromNumber(2)); // J1, the input
    book.SetArrayFormula(TXlsCellRange::Create(1, 11, 1, 11), u"=SUM(J1*{1,2})"); // K1 = 3 * J1
    formula(2, 1, u"=J1^2+K1");                                // A2 reads both
    for (int c = 2; c <= 4; ++c)
        book.WriteCellValue(1, c, -1, TCellValue::FromNumber(c)); // B1:D1 the input values
    book.SetDataTable(TXlsCellRange::Create(2, 2, 2, 4), TCellAddress(1, 10), TCellAddress());

    book.WriteCellValue(5, 10, -1, TCellValue::FromNumber(1)); // J5, J6 the inputs
    book.WriteCellValue(6, 10, -1, TCellValue::FromNumber(1));
    formula(5, 1, u"=J5-J6");
    for (int i = 1; i <= 2; ++i) {
        book.WriteCellValue(5, 1 + i, -1, TCellValue::FromNumber(10 * i)); // B5:C5
        book.WriteCellValue(5 + i, 1, -1, TCellValue::FromNumber(i));      // A6:A7
    }
    book.WriteCellValue(6, 2, -1,
                        TCellValue::FromFormula(TFormula::Create(u"{=table(J5, J6)}", {}, TFormulaSpan::Create(2, 2, true))));
    // A cell of the block without the anchor mark only takes its format.
    book.WriteCellValue(7, 3, -1,
                        TCellValue::FromFormula(TFormula::Create(u"{=TABLE(J5,J6)}", {}, TFormulaSpan::Create(2, 2, false))));
    // A column-input table: the formulas of its top row, with J10 taking the values of A11:A13.
    book.WriteCellValue(10, 10, -1, TCellValue::FromNumber(2));
    formula(10, 2, u"=J10*10");
    formula(10, 3, u"=J10+1");
    for (int r = 11; r <= 13; ++r)
        book.WriteCellValue(r, 1, -1, TCellValue::FromNumber(r - 9));
    book.SetDataTable(TXlsCellRange::Create(11, 2, 13, 3), TCellAddress(), TCellAddress(10, 10));
    book.Recalc(true);

    TTempFolder folder;
    const std::string path = folder.File("tables.xls");
    book.WriteWorkbookFile(U(path), ffXls, nullptr, u'\t');
    TXlsFile again(U(path));
    again.Recalc(true);
    const std::string package = folder.File("tables.xlsx");
    book.WriteWorkbookFile(U(package), ffAutomatic);
    TXlsFile fromPackage(U(package));
    fromPackage.Recalc(true);
    for (TXlsFile *file : {&book, &again, &fromPackage}) {
        EXPECT_EQ(Result(*file, 2, 2), 4 + 6);
        EXPECT_EQ(Result(*file, 2, 4), 16 + 12);
        EXPECT_EQ(Result(*file, 2, 1), 10); // A2 with J1 = 2
        EXPECT_EQ(Result(*file, 1, 11), 6);
        EXPECT_EQ(Result(*file, 6, 2), 9);
        EXPECT_EQ(Result(*file, 6, 3), 19);
        EXPECT_EQ(Result(*file, 7, 2), 8);
        EXPECT_EQ(Result(*file, 7, 3), 18);
        int format = 0;
        EXPECT_EQ(file->ReadCellOnSheet(1, 2, 3, format).RichText.Text, u"{=TABLE(J1,)}");
        EXPECT_EQ(file->ReadCellOnSheet(1, 7, 3, format).RichText.Text, u"{=TABLE(J5,J6)}");
        EXPECT_EQ(Result(*file, 11, 2), 20);
        EXPECT_EQ(Result(*file, 13, 2), 40);
        EXPECT_EQ(Result(*file, 13, 3), 5);
        EXPECT_EQ(Result(*file, 10, 2), 20) << "the top row keeps the input's own value";
        EXPECT_EQ(file->ReadCellOnSheet(1, 12, 3, format).RichText.Text, u"{=TABLE(,J10)}");
    }
    const auto csv = ReadCsv(ConvertWithLibreOffice(folder, path, "csv", "lo"));
    ExpectResultsAsCsv(again, csv, 2, 2, 2, 4);
    ExpectResultsAsCsv(again, csv, 6, 2, 7, 3);
    ExpectResultsAsCsv(again, csv, 11, 2, 13, 3);
    // In the package only the first cell of a table has an f element: r2 and dt2D for two inputs,
    // dtr for a row input.
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, zipfile, re\n"
                          "xml = zipfile.ZipFile(sys.argv[1]).read('xl/worksheets/sheet1.xml').decode()\n"
                          "for c in ('B2', 'C2', 'B6', 'C7', 'B11', 'C13'):\n"
                          "    m = re.search('<c r=\"%s\"[^>]*>(<f[^>]*>)?' % c, xml)\n"
                          "    print(c, m.group(1) if m and m.group(1) else '-')\n",
                          package},
                         &out),
              0)
        << out;
    EXPECT_EQ(out, "B2 <f t=\"dataTable\" ref=\"B2:D2\" dtr=\"1\" r1=\"J1\" />\nC2 -\n"
                   "B6 <f t=\"dataTable\" ref=\"B6:C7\" dt2D=\"1\" r1=\"J5\" r2=\"J6\" />\nC7 -\n"
                   "B11 <f t=\"dataTable\" ref=\"B11:C13\" r1=\"J10\" />\nC13 -\n");
}

// What is not a two-part TABLE text is an array formula, and a table's inputs must be cells.
TEST_F(XlsFileDataTables, TableTextsNeedTwoParts) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    TCellAddress rowInput, colInput;
    struct TCase {
        const char16_t *Text;
        bool IsTable;
        TCellAddress Row, Col;
    } cases[] = {
        {u"{=TABLE(A1,B2)}", true, TCellAddress(1, 1), TCellAddress(2, 2)},
        {u"{=Table( , $C$3 )}", true, {}, TCellAddress(3, 3, true, true)},
        {u"{=TABLE(A1,nocell)}", true, TCellAddress(1, 1), {}},
        {u"{=TABLE(A1)}", false, {}, {}},
        {u"{=TABLE(A1,B1,C1)}", false, {}, {}},
        {u"=TABLE(A1,B1)", false, {}, {}},
        {u"{=TABLES(A1,B1)}", false, {}, {}},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(book.IsDataTableText(c.Text, 5, 5, rowInput, colInput), c.IsTable) << std::string(c.Text, c.Text + 4);
        if (c.IsTable) {
            EXPECT_EQ(rowInput, c.Row);
            EXPECT_EQ(colInput, c.Col);
        }
    }
}

} // namespace
} // namespace sheet
