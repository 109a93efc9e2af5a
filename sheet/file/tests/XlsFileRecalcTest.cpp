// The file object's recalculation: over several threads it gives the results of one in reading
// order, bit for bit, on a workbook of mixed formulas (chains, running totals, cached range
// functions, lookups, texts, errors, another sheet, INDIRECT, a circular pair), before and after a
// save; array formulas of a LibreOffice file are calculated as arrays, as LibreOffice does.
// What cannot be calculated is reported with the cells it stands in.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/formula/tests/ResultDifferences.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/file/XlsFile.h"
#include "sheet/formula/workbook/WorkbookSet.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::u16string U(const std::string &s) {
    return std::u16string(s.begin(), s.end());
}

constexpr int Rows = 300;

void Formula(TXlsFile &book, int sheet, int row, int col, const std::string &text) {
    book.WriteCellValueOnSheet(sheet, row, col, -1, TCellValue::FromFormula(TFormula::Create(U(text))));
}

// About 5,000 formulas over two sheets.
void FillMixed(TXlsFile &book) {
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2003);
    for (int r = 1; r <= Rows; ++r) {
        book.WriteCellValueOnSheet(1, r, 1, -1, TCellValue::FromNumber((r * 37 % 101) - 20 + (r % 3) * 0.1));
        book.WriteCellValueOnSheet(1, r, 2, -1, TCellValue::FromString(U("key" + std::to_string(r % 37))));
        book.WriteCellValueOnSheet(1, r, 3, -1, TCellValue::FromNumber((r * 53) % 307));
        book.WriteCellValueOnSheet(1, r, 24, -1, TCellValue::FromNumber(r % 5));
    }
    const std::vector<std::function<std::string(const std::string &, int)>> columns = {
        [](auto &n, int) { return "=A" + n + "*2+C" + n; },
        [](auto &n, int) { return "=SUM(A$1:A" + n + ")"; },
        [](auto &n, int) { return "=IF(D" + n + ">50,E" + n + "/D" + n + ",\"small\")"; },
        [](auto &n, int) { return "=COUNTIF(A:A,\">\"&A" + n + ")"; },
        [](auto &n, int) { return "=VLOOKUP(C" + n + ",C$1:D$300,2,FALSE)"; },
        [](auto &n, int r) { return "=IFERROR(F" + n + "*1,0)" + (r > 1 ? "+I" + std::to_string(r - 1) : ""); },
        [](auto &n, int) { return "=SUMPRODUCT(A$1:A$300,C$1:C$300)-D" + n; },
        [](auto &n, int) { return "=LEFT(B" + n + ",2)&LEN(B" + n + ")&UPPER(B" + n + ")"; },
        [](auto &n, int) { return "=INDEX(D$1:D$300,MATCH(C" + n + ",C$1:C$300,0))"; },
        [](auto &n, int) { return "=Sheet2!A" + n + "+MAX(A$1:A" + n + ")"; },
        [](auto &n, int) { return "=INDIRECT(\"D\"&" + n + ")+1"; },
        [](auto &n, int) { return "=N" + n + "*2"; },
        [](auto &n, int) { return "=AVERAGE(D$1:D" + n + ")"; },
        [](auto &n, int) { return "=ROUND(E" + n + "/7,3)+SUMIF(A$1:A$300,\"<\"&A" + n + ",C$1:C$300)"; },
        [](auto &n, int) { return "=1/(A" + n + "-A" + n + ")"; },
        [](auto &n, int) { return "=MEDIAN(A$1:A" + n + ")+STDEV(C$1:C" + n + ")"; },
        [](auto &n, int) { return "=TEXT(E" + n + ",\"0.00\")&MIN(D:D)"; },
        [](auto &n, int r) { return "=D" + std::to_string(Rows + 1 - r) + "-X" + n; }, // reads up
    };
    for (int r = 1; r <= Rows; ++r) {
        std::string n = std::to_string(r);
        for (std::size_t c = 0; c < columns.size(); ++c)
            Formula(book, 1, r, 4 + static_cast<int>(c), columns[c](n, r));
        Formula(book, 2, r, 1, "=Sheet1!D" + n + "*3+" + n);
        Formula(book, 2, r, 2, "=SUM(Sheet1!A:A)+A" + n);
    }
    // A circular pair and a cell that reads it.
    Formula(book, 1, Rows + 1, 1, "=A302+1");
    Formula(book, 1, Rows + 2, 1, "=A301+1");
    Formula(book, 1, Rows + 3, 1, "=A301*10");
}

// Every formula result of the book, with numbers as their bits.
std::vector<std::string> Results(TXlsFile &book) {
    std::vector<std::string> out;
    for (int s = 1; s <= 2; ++s)
        for (int r = 1; r <= Rows + 3; ++r)
            for (int c = 1; c <= 24; ++c) {
                int format = 0;
                TCellValue v = book.ReadCellOnSheet(s, r, c, format);
                if (v.Kind != cvFormula)
                    continue;
                const TSingleFormulaValue &f = v.FormulaResult;
                std::uint64_t bits = 0;
                std::memcpy(&bits, &f.Number, sizeof bits);
                std::string text(f.Text.begin(), f.Text.end());
                out.push_back(std::to_string(s) + "!" + std::to_string(r) + "," + std::to_string(c) + " " +
                              std::to_string(f.Kind) + " " + std::to_string(bits) + " " + text);
            }
    return out;
}

class XlsFileRecalcTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterWorksheetFunctions(); }
};

TEST_F(XlsFileRecalcTest, ThreadsGiveTheReadingOrderResults) {
    TXlsFile single, parallel;
    FillMixed(single);
    FillMixed(parallel);
    single.SetRecalcThreadCount(1);
    parallel.SetRecalcThreadCount(8);
    single.Recalc(true);
    parallel.Recalc(true);
    std::vector<std::string> expected = Results(single);
    ASSERT_GT(expected.size(), 5000u);
    EXPECT_EQ(Differences(Results(parallel), expected), std::vector<std::string>());

    // Loaded back from a file, whose formulas were parsed on load, and on one sheet alone.
    TTempFolder folder;
    std::u16string path = U(folder.File("mixed.xls"));
    single.WriteWorkbookFile(path, ffXls, nullptr, u'\t');
    TXlsFile reloaded;
    reloaded.ReadWorkbookFile(path);
    reloaded.SetRecalcThreadCount(8);
    reloaded.Recalc(true);
    std::vector<std::string> again = Results(reloaded);
    single.Recalc(true);
    EXPECT_EQ(Differences(again, Results(single)), std::vector<std::string>());
    reloaded.RecalcSheet(2);
    EXPECT_EQ(Differences(Results(reloaded), again), std::vector<std::string>());
}

// A program that only makes a file object (no setup of its own) calculates worksheet functions.
TEST(XlsFileFunctions, AreThereWithoutAnySetup) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TXlsFile book;
            book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
            Formula(book, 1, 1, 1, "=LEN(\"abcd\")+ROUND(2.6,0)");
            book.Recalc(true);
            int format = 0;
            TCellValue v = book.ReadCellOnSheet(1, 1, 1, format);
            std::exit(v.Kind == cvFormula && v.FormulaResult.Number == 7 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(XlsFileRecalcTest, DefaultIsOneThreadPerHardwareThread) {
    TXlsFile book;
    EXPECT_EQ(book.RecalcThreadCount(), MachineThreadCount());
    book.SetRecalcThreadCount(1);
    EXPECT_EQ(book.RecalcThreadCount(), 1);
    book.SetRecalcThreadCount(-3);
    EXPECT_EQ(book.RecalcThreadCount(), MachineThreadCount());
}

TEST_F(XlsFileRecalcTest, ArrayFormulasCalculateAsArraysAndReadInBraces) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/lo_array_book.py", folder.File("arrays.xlsx")}), 0);
    TXlsFile book(U(ConvertWithLibreOffice(folder, folder.File("arrays.xlsx"), "xls", "lo")));
    // Values LibreOffice stored for B1:B5 are 3, 5, 7, 9, 11.
    struct TCase {
        int Row, Col;
        double Value;
        const char16_t *Text;
        int Rows;
        bool Anchor;
    } cases[] = {
        {1, 4, 125, u"{=SUM(A1:A5*B1:B5)}", 1, true},
        {1, 5, 13, u"{=A1:A3*10+B1:B3}", 3, true},
        {2, 5, 25, u"{=A1:A3*10+B1:B3}", 3, false},
        {3, 5, 37, u"{=A1:A3*10+B1:B3}", 3, false},
    };
    for (bool recalculated : {false, true}) {
        if (recalculated) {
            book.WriteCellValue(1, 1, -1, TCellValue::FromNumber(2));
            book.Recalc(true);
        }
        for (const TCase &c : cases) {
            int format = 0;
            TCellValue v = book.ReadCellOnSheet(1, c.Row, c.Col, format);
            ASSERT_EQ(v.Kind, cvFormula) << c.Row << "," << c.Col;
            EXPECT_EQ(v.RichText.Text, c.Text) << c.Row << "," << c.Col;
            EXPECT_EQ(v.Span.RowCount(), c.Rows) << c.Row << "," << c.Col;
            EXPECT_EQ(v.Span.IsMaster(), c.Anchor) << c.Row << "," << c.Col;
            if (!recalculated) {
                EXPECT_EQ(v.FormulaResult.Number, c.Value) << c.Row << "," << c.Col;
            }
        }
    }
    // A1 = 2 makes A 2, 2, 3, 4, 5 and B 6, 6, 8, 10, 12.
    const double expected[] = {2 * 6 + 2 * 6 + 3 * 8 + 4 * 10 + 5 * 12, 26, 26, 38};
    for (std::size_t i = 0; i < 4; ++i) {
        int format = 0;
        EXPECT_EQ(book.ReadCellOnSheet(1, cases[i].Row, cases[i].Col, format).FormulaResult.Number, expected[i]) << i;
    }
}

// Array formulas written through the file object calculate as blocks, survive a save and open in
// LibreOffice with the same results.
TEST_F(XlsFileRecalcTest, ArrayFormulasWrittenCalculateAndSurviveASave) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2003);
    for (int r = 1; r <= 3; ++r) {
        book.WriteCellValue(r, 1, -1, TCellValue::FromNumber(r));
        book.WriteCellValue(r, 2, -1, TCellValue::FromNumber(10 * r));
    }
    book.SetArrayFormula(TXlsCellRange::Create(1, 3, 3, 3), u"=A1:A3*B1:B3");
    book.WriteCellValue(1, 4, -1,
                        TCellValue::FromFormula(TFormula::Create(u"{=SUM(A1:A3*B1:B3)}", {}, TFormulaSpan::Default())));
    book.Recalc(true);
    TTempFolder folder;
    const std::string path = folder.File("written.xls");
    book.WriteWorkbookFile(U(path), ffXls, nullptr, u'\t');
    TXlsFile again;
    again.ReadWorkbookFile(U(path));
    for (TXlsFile *file : {&book, &again}) {
        int format = 0;
        for (int r = 1; r <= 3; ++r) {
            TCellValue v = file->ReadCellOnSheet(1, r, 3, format);
            EXPECT_EQ(v.FormulaResult.Number, 10 * r * r) << r;
            EXPECT_EQ(v.RichText.Text, u"{=A1:A3*B1:B3}") << r;
            EXPECT_EQ(v.Span.IsMaster(), r == 1) << r;
        }
        EXPECT_EQ(file->ReadCellOnSheet(1, 1, 4, format).FormulaResult.Number, 140);
    }
    std::string csv;
    ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                          "--convert-to", "csv", "--outdir", folder.Path(), path}),
              0);
    std::ifstream in(folder.File("written.csv"));
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1,10,10,140\n2,20,40,\n3,30,90,\n");
}

// The report of what cannot be calculated: a circular pair with the cells that led into it, and a
// formula that reads a closed book; each ask gives a new list and leaves nothing attached.
TEST(XlsFileUnsupportedFormulas, ReportTheCircleWithItsChainAndTheClosedBook) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    book.SetCurrentFileName(u"Book.xls");
    Formula(book, 1, 1, 1, "=B1+1");
    Formula(book, 1, 1, 2, "=A1+1");
    Formula(book, 1, 2, 1, "=[Closed.xls]Data!A1*2");
    Formula(book, 1, 3, 1, "=1+2");
    for (int ask = 0; ask < 2; ++ask) {
        std::unique_ptr<TUnsupportedFormulaList> list = book.UnsupportedFormulasList();
        bool circle = false, closed = false;
        for (int i = 0; i < list->Count(); ++i) {
            const TUnsupportedFormula &f = (*list)[i];
            EXPECT_EQ(f.FileName, u"Book.xls");
            if (f.Kind == 3) {
                circle = true;
                EXPECT_EQ(f.Cell.Row, 1);
                EXPECT_FALSE(f.References.empty());
            } else {
                EXPECT_EQ(f.Kind, 4);
                EXPECT_EQ(f.Detail, u"Closed.xls");
                EXPECT_EQ(f.Cell.Row, 2);
                EXPECT_EQ(f.Cell.Col, 1);
                closed = true;
            }
        }
        EXPECT_TRUE(circle) << ask;
        EXPECT_TRUE(closed) << ask;
        EXPECT_FALSE(book.HasUnsupportedFormulaList());
        EXPECT_EQ(book.CalcTrace(), nullptr);
    }
    EXPECT_EQ(book.ReadCell(3, 1).AsFormula().Value.AsNumber(), 3);

    // Unforced, a workbook with nothing changed is not calculated again, so nothing is reported.
    EXPECT_FALSE(book.NeedsRecalc());
    TUnsupportedFormulaList list;
    book.RecalcAndReport(false, &list, nullptr);
    EXPECT_EQ(list.Count(), 0);
    book.RecalcAndReport(true, &list, nullptr);
    EXPECT_GE(list.Count(), 2);
    EXPECT_FALSE(book.HasUnsupportedFormulaList());
}

// In a workspace, a recalculation asked of one file calculates every file of it: the other file's
// formula a reference reads has its new result, not the one of the last calculation.
TEST(XlsFileWorkspaceRecalc, OneFileRecalculatedCalculatesEveryFile) {
    TXlsFile prices, main;
    prices.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    prices.WriteCellValueOnSheet(1, 2, 1, -1, TCellValue::FromNumber(5));
    Formula(prices, 1, 1, 1, "=A2*2");
    main.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    TWorkbookSet workspace;
    workspace.AddWorkbook(u"Main.xls", &main);
    workspace.AddWorkbook(u"Prices.xls", &prices);
    Formula(main, 1, 1, 1, "=[Prices.xls]Sheet1!A1+1");
    main.Recalc(true);
    EXPECT_EQ(main.ReadCell(1, 1).AsFormula().Value.AsNumber(), 11);
    prices.WriteCellValueOnSheet(1, 2, 1, -1, TCellValue::FromNumber(7));
    main.Recalc(true);
    EXPECT_EQ(prices.ReadCellOnSheet(1, 1, 1).AsFormula().Value.AsNumber(), 14);
    EXPECT_EQ(main.ReadCell(1, 1).AsFormula().Value.AsNumber(), 15);
    // CELL names the other book by its file name and its sheet; its own sheet not.
    TTempFolder folder;
    prices.WriteWorkbookFile(U(folder.File("Prices.xls")), ffXls, nullptr, u'\t');
    Formula(main, 1, 2, 1, "=CELL(\"address\",[Prices.xls]Sheet1!B3)");
    Formula(main, 1, 3, 1, "=CELL(\"address\",Sheet1!B3)");
    Formula(main, 1, 4, 1, "=CELL(\"filename\",[Prices.xls]Sheet1!B3)");
    Formula(main, 1, 5, 1, "=CELL(\"contents\",[Prices.xls]Sheet1!A1)");
    main.Recalc(true);
    EXPECT_EQ(main.ReadCell(2, 1).AsFormula().Value.ToString(), u"[Prices.xls]Sheet1!$B$3");
    EXPECT_EQ(main.ReadCell(3, 1).AsFormula().Value.ToString(), u"$B$3");
    EXPECT_EQ(main.ReadCell(4, 1).AsFormula().Value.ToString(), u"[Prices.xls]Sheet1");
    EXPECT_EQ(main.ReadCell(5, 1).AsFormula().Value.ToString(), u"14");
}

// Iterative calculation: circular formulas settle, also one that folds a range, and the formulas that
// read them get the settled values, not those of the first pass.
TEST(XlsFileIterative, CircularFormulasSettleAndTheirReadersFollow) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    book.SetIterativeCalculation(true);
    book.SetMaxIterations(100);
    book.SetMaxIterationChange(0.001);
    Formula(book, 1, 1, 1, "=B1/2+1"); // A1 = B1 / 2 + 1 and B1 = A1 meet at 2
    Formula(book, 1, 1, 2, "=A1");
    Formula(book, 1, 2, 1, "=A1*10");
    Formula(book, 1, 5, 1, "=SUM(B5:B6)/2+1");
    Formula(book, 1, 5, 2, "=A5");
    Formula(book, 1, 7, 3, "=SUM(A1:A2)");
    book.Recalc(true);
    auto value = [&](int row, int col) {
        TSingleFormulaValue v = book.ReadCell(row, col).AsFormula().Value;
        EXPECT_TRUE(v.IsNumber()) << row << "," << col;
        return v.IsNumber() ? v.Number : 0;
    };
    EXPECT_NEAR(value(1, 1), 2, 0.01);
    EXPECT_NEAR(value(1, 2), 2, 0.01);
    EXPECT_NEAR(value(5, 1), 2, 0.01);
    EXPECT_NEAR(value(2, 1), value(1, 1) * 10, 1e-9);
    EXPECT_NEAR(value(7, 3), value(1, 1) + value(2, 1), 1e-9);
}

// CELL reads the workbook's own formats and column widths: the lock, the alignment prefix of a text
// and the width in whole characters (10.71 characters show as 10, the default 8.43 as 8, a hidden
// column as 0).
TEST(XlsFileFunctions, CellReadsTheFormatsAndWidthsOfTheWorkbook) {
    RegisterWorksheetFunctions();
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    book.StoreColWidth(1, static_cast<int>(10.71 * 256));
    book.StoreColHidden(3, true);
    auto formatWith = [&](auto change) {
        TZvFormat f = book.FormatAt(0);
        change(f);
        return book.AddFormat(f);
    };
    book.WriteCellValue(1, 2, formatWith([](TZvFormat &f) { f.Locked = false; }), TCellValue::FromNumber(5));
    int row = 2; // texts in B2:B6
    for (int alignment : {haCenter, haCenterContinuous, haRight, haFill, haLeft})
        book.WriteCellValue(row++, 2, formatWith([alignment](TZvFormat &f) { f.HAlignment = alignment; }),
                            TCellValue::FromString(u"t"));
    const std::pair<const char *, const char16_t *> cases[] = {
        {"=CELL(\"protect\",B1)", u"0"}, {"=CELL(\"protect\",B2)", u"1"}, {"=CELL(\"protect\",D9)", u"1"},
        {"=CELL(\"prefix\",B2)", u"^"},  {"=CELL(\"prefix\",B3)", u"^"},  {"=CELL(\"prefix\",B4)", u"\""},
        {"=CELL(\"prefix\",B5)", u"\\"}, {"=CELL(\"prefix\",B6)", u"'"},  {"=CELL(\"prefix\",B1)", u""},
        {"=CELL(\"width\",A1)", u"10"},  {"=CELL(\"width\",B1)", u"8"},   {"=CELL(\"width\",C1)", u"0"},
    };
    row = 10;
    for (const auto &c : cases)
        Formula(book, 1, row++, 8, c.first);
    book.Recalc(true);
    row = 10;
    for (const auto &c : cases)
        EXPECT_EQ(book.ReadCell(row++, 8).AsFormula().Value.ToString(), c.second) << c.first;
}


// The formulas inside the ranges of SUBTOTAL and AGGREGATE keep their own results: the hidden rows,
// error values and nested subtotals that those functions pass over are passed over only in their
// own ranges, whichever cell the recalculation reaches first.
TEST(XlsFileFunctions, FormulasInsideSubtotalRangesKeepTheirOwnResults) {
    RegisterWorksheetFunctions();
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    for (int r = 1; r <= 3; ++r)
        book.WriteCellValue(r, 5, -1, TCellValue::FromNumber(r));
    Formula(book, 1, 4, 5, "=1/0");
    book.StoreRowHidden(2, true);
    const char *const cells[][3] = {
        // the reader, the formula it reads, and the value both show
        {"=SUBTOTAL(109,B1)", "=SUM(E1:E3)", "6"},
        {"=SUBTOTAL(9,B2)", "=C2+1", "7"},
        {"=AGGREGATE(9,6,B3)", "=SUM(E1:E4)", "#DIV/0!"},
        {"=AGGREGATE(9,5,B4)", "=SUM(E1:E3)", "6"},
    };
    for (int r = 0; r < 4; ++r) {
        Formula(book, 1, r + 1, 1, cells[r][0]);
        Formula(book, 1, r + 1, 2, cells[r][1]);
    }
    Formula(book, 1, 2, 3, "=SUBTOTAL(9,E1:E3)");
    book.Recalc(true);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(Utf16ToUtf8(book.ReadCell(r + 1, 2).AsFormula().Value.ToString()), cells[r][2]) << cells[r][1];
        const std::string reader = Utf16ToUtf8(book.ReadCell(r + 1, 1).AsFormula().Value.ToString());
        EXPECT_EQ(reader, r == 2 ? "0" : cells[r][2]) << cells[r][0];
    }
}


// What a recalculation keeps in its caches answers as a single evaluation of the same formula
// does: every cached fold over the same blocks, with the options SUBTOTAL and AGGREGATE set and
// without them, and the nearest matches of XMATCH from the lookup cache's sorted index.
TEST(XlsFileFunctions, RecalculatedCachesAgreeWithSingleEvaluations) {
    RegisterWorksheetFunctions();
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    for (int r = 1; r <= 12; ++r)
        book.WriteCellValue(r, 1, -1, TCellValue::FromNumber(r * 1.5 - 4));
    book.WriteCellValue(3, 1, -1, TCellValue::FromString(u"7"));
    book.WriteCellValue(5, 1, -1, TCellValue::FromBoolean(true));
    book.WriteCellValue(8, 1, -1, TCellValue::FromError(ErrDiv0));
    Formula(book, 1, 10, 1, "=SUBTOTAL(9,A1:A2)");
    book.WriteCellValue(12, 1, -1, TCellValue::FromNumber(3.5000000000000004)); // 3.5 in row 6, within tolerance
    book.WriteCellValue(13, 1, -1, TCellValue::FromString(u"Kiwi"));
    book.WriteCellValue(14, 1, -1, TCellValue::FromString(u"kiwi"));
    book.StoreRowHidden(4, true);
    book.StoreRowHidden(11, true);
    std::vector<std::string> formulas;
    for (const char *block : {"A1:A12", "A1:A7", "A9:A14", "A:A"}) {
        for (const char *f : {"SUM", "PRODUCT", "MIN", "MAX", "MINA", "MAXA", "COUNT", "COUNTA", "AVERAGE", "AVERAGEA",
                              "VAR", "STDEV", "VARP", "STDEVA"})
            formulas.push_back(std::string("=") + f + "(" + block + ")");
        for (int n : {1, 2, 3, 4, 5, 6, 7, 9, 10, 101, 102, 103, 104, 105, 106, 107, 109, 110})
            formulas.push_back("=SUBTOTAL(" + std::to_string(n) + "," + block + ")");
        for (int option = 0; option <= 7; ++option)
            for (int n : {1, 2, 4, 5, 6, 9, 10})
                formulas.push_back("=AGGREGATE(" + std::to_string(n) + "," + std::to_string(option) + "," + block + ")");
        for (const char *key : {"-9", "0", "3.5", "4", "100", "\"a\"", "\"KIWI\"", "\"z\"", "TRUE"})
            for (const char *mode : {"-1", "1"})
                for (const char *order : {"1", "-1"})
                    formulas.push_back(std::string("=XMATCH(") + key + "," + block + "," + mode + "," + order + ")");
    }
    std::vector<std::string> direct;
    for (const std::string &f : formulas)
        direct.push_back(Utf16ToUtf8(book.EvaluateFormulaAtCell(1, 5, U(f)).ToString()));
    for (std::size_t i = 0; i < formulas.size(); ++i)
        Formula(book, 1, static_cast<int>(i) + 1, 5, formulas[i]);
    book.Recalc(true);
    for (std::size_t i = 0; i < formulas.size(); ++i)
        EXPECT_EQ(Utf16ToUtf8(book.ReadCell(static_cast<int>(i) + 1, 5).AsFormula().Value.ToString()), direct[i])
            << formulas[i];
}

} // namespace
} // namespace sheet
