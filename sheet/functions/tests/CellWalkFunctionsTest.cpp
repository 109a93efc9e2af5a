// The functions that fold large ranges (criteria, SUMPRODUCT, the range aggregates) give, through
// the in-memory workbook's bulk walk, exactly what they give through single-cell reads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/functions/tests/FunctionFixture.h"
#include "sheet/model/core/FormulaSymbols.h"

namespace sheet {
namespace {

// Sheet1: A mixed kinds with formulas and gaps, B and C numbers with texts and gaps, D dates, E:F
// errors placed for SUMPRODUCT's first error in reading order; row 6 hidden; Sheet2!B numbers.
void Fill(TMemoryWorkbook &book) {
    RegisterWorksheetFunctions();
    const double numbers[] = {3, -1.5, 0, 12, 1e-13, 7, 2.5, 100, -8, 0.1};
    for (int r = 1; r <= 10; ++r) {
        book.SetNumber(1, r * 3, 2, numbers[r - 1]);
        book.SetNumber(1, r * 2, 3, numbers[10 - r] * 2);
        book.SetCell(1, r, 4, TCellValue::FromDateTime(45000 + r * 0.5));
        book.SetNumber(2, r, 2, r);
    }
    book.SetNumber(1, 1, 1, 5);
    book.SetText(1, 2, 1, u"12");
    book.SetText(1, 3, 1, u"abc");
    book.SetText(1, 4, 1, u"ABD");
    book.SetCell(1, 5, 1, TCellValue::FromBoolean(true));
    book.SetCell(1, 6, 1, TCellValue::FromBoolean(false));
    book.SetCell(1, 7, 1, TCellValue::FromError(ErrNA));
    book.SetCell(1, 8, 1, TCellValue::Empty());
    book.SetText(1, 9, 1, u"");
    book.SetFormula(1, 10, 1, u"=B3*2");
    book.SetFormula(1, 11, 1, u"=\"ab\"&\"c\"");
    book.SetFormula(1, 12, 1, u"=1/0");
    book.SetNumber(1, 13, 1, 1e-12 + 5);
    book.SetText(1, 14, 1, u"*");
    book.SetText(1, 5, 3, u"x");
    book.SetCell(1, 7, 2, TCellValue::FromBoolean(true));
    book.SetNumber(1, 1, 5, 1);
    book.SetNumber(1, 2, 5, 2);
    book.SetCell(1, 2, 6, TCellValue::FromError(ErrNum));
    book.SetCell(1, 3, 5, TCellValue::FromError(ErrNA));
    book.SetCell(1, 3, 6, TCellValue::FromError(ErrDiv0));
    book.SetRowHidden(1, 6, true);
}

std::string Exact(const TFormulaValue &v) {
    std::string text = Utf8(v.ToString());
    if (v.IsNumber()) {
        double x = v.ToSingle().Number;
        unsigned long long bits;
        std::memcpy(&bits, &x, sizeof bits);
        text += " bits " + std::to_string(bits);
    }
    return text;
}

TEST(CellWalkFunctionsTest, BulkWalkMatchesSingleCellReads) {
    TMemoryWorkbook bulk(2);
    TPerCellWorkbook perCell(2);
    Fill(bulk);
    Fill(perCell);
    const std::vector<std::string> formulas = {
        "=COUNTIF(A:A,\">4\")",
        "=COUNTIF(A:A,\"12\")",
        "=COUNTIF(A:A,\">=12\")",
        "=COUNTIF(A:A,\"<>\")",
        "=COUNTIF(A:A,\"\")",
        "=COUNTIF(A:A,\"=\")",
        "=COUNTIF(A:A,\"a*\")",
        "=COUNTIF(A:A,\"~*\")",
        "=COUNTIF(A:A,\"<>ab?\")",
        "=COUNTIF(A:A,\">abc\")",
        "=COUNTIF(A:A,\"<=ABD\")",
        "=COUNTIF(A:A,TRUE)",
        "=COUNTIF(A:A,\"<true\")",
        "=COUNTIF(A:A,\"<>false\")",
        "=COUNTIF(A:A,NA())",
        "=COUNTIF(A:A,\"#DIV/0!\")",
        "=COUNTIF(A:A,5)",
        "=COUNTIF(A:A,\"<>5\")",
        "=COUNTIF(A:A,\">=5\")",
        "=COUNTIF(A:A,Z1)",
        "=COUNTIF(A:A,\"<>\"&Z1)",
        "=COUNTIF(A1:C20,\">0\")",
        "=COUNTIF(B:C,\"<0\")",
        "=COUNTIF(D:D,\">\"&DATE(2023,3,20))",
        "=COUNTIF(D:D,DATE(2023,3,16)+0.5)",
        "=SUMIF(B:B,\">0\")",
        "=SUMIF(A:A,\"<>abc\")",
        "=SUMIF(A:A,\">0\",B:B)",
        "=SUMIF(B:B,\"\",C:C)",
        "=SUMIF(A1:B20,\"<10\")",
        "=SUMIF(A:A,\"*\",C1)",
        "=SUMIF(B:B,{\">0\",\"<0\"})",
        "=SUMIF(Sheet2!B:B,\">3\",B:B)",
        "=SUMPRODUCT(B:B,C:C)",
        "=SUMPRODUCT(B1:B40,C1:C40,B1:B40)",
        "=SUMPRODUCT(B:C,C:D)",
        "=SUMPRODUCT(A:A,B:B)",
        "=SUMPRODUCT(B:B,A:A)",
        "=SUMPRODUCT(D:D,B:B)",
        "=SUMPRODUCT(E1:F5)",
        "=SUMPRODUCT(E3:F5)",
        "=SUMPRODUCT(B1:B3,{1;2;3})",
        "=SUMPRODUCT(B:B*1)",
        "=SUMPRODUCT(Sheet2!B:B,B:B)",
        "=SUM(B:C)",
        "=SUM(A:D)",
        "=SUM(Sheet1:Sheet2!B:B)",
        "=COUNT(A:D)",
        "=COUNTA(A:D)",
        "=COUNTBLANK(A1:D20)",
        "=AVERAGE(B:C)",
        "=AVERAGEA(B:C)",
        "=MIN(B:C)",
        "=MAX(B:D)",
        "=MINA(A:A)",
        "=PRODUCT(B:B)",
        "=SUMSQ(B:C)",
        "=STDEV(B:C)",
        "=VAR(B:D)",
        "=SUBTOTAL(9,B:C)",
        "=SUBTOTAL(109,B:C)",
        "=SUBTOTAL(101,B:C)",
        "=SUBTOTAL(102,A:D)",
        "=SUBTOTAL(104,B:C)",
        "=AVERAGE(A:A)",
        "=AND(B:B)",
        "=OR(C:C)",
    };
    for (const std::string &f : formulas) {
        TFormulaValue a = bulk.Evaluate(Utf16(f), 1, 30, 26), e = perCell.Evaluate(Utf16(f), 1, 30, 26);
        EXPECT_EQ(Exact(a), Exact(e)) << f;
    }
    // The first error in reading order: F2 before E3, and E3 before F3.
    EXPECT_EQ(Utf8(bulk.Evaluate(u"=SUMPRODUCT(E1:F5)", 1, 30, 26).ToString()), "#NUM!");
    EXPECT_EQ(Utf8(bulk.Evaluate(u"=SUMPRODUCT(E3:F5)", 1, 30, 26).ToString()), "#N/A");
}

// COUNTIFs with ordered number criteria over one block, repeated in a recalculation, count in the
// block's sorted numbers: the same counts as the walk, at the edges of equality too.
// The recalculated result of the formula of row in column AA.
std::u16string Show(TMemoryWorkbook &b, int row) {
    return TFormulaValue::FromSingle(b.GetCell(1, row, 27).FormulaResult).ToString();
}

TEST(CellWalkFunctionsTest, RepeatedOrderedCountsAgreeWithTheWalk) {
    RegisterWorksheetFunctions();
    TMemoryWorkbook b(1);
    const double values[] = {1, 2, 2, 3, 1e-13, 0, -0.0, -5, 1e15, 1e15 + 1, 7, 7 * (1 + 4e-13), 7 * (1 - 4e-13),
                             45000.5};
    int r = 1;
    for (double v : values)
        b.SetNumber(1, r++, 1, v);
    b.SetText(1, r++, 1, u"7");
    b.SetCell(1, r++, 1, TCellValue::FromBoolean(true));
    b.SetCell(1, r++, 1, TCellValue::FromError(ErrNA));
    b.SetCell(1, r++, 1, TCellValue::FromDateTime(45000));
    b.SetFormula(1, r++, 1, u"=3+4");
    b.SetFormula(1, r++, 1, u"=\"8\"");
    b.SetFormula(1, r++, 1, u"=1/0");
    const char *const ops[] = {">", ">=", "<", "<="};
    const double criteria[] = {7, 2, 0, 1e-13, -5, 1e15, 45000, 45000.5, 100, -100, 7 * (1 + 1e-13)};
    std::vector<std::pair<int, std::u16string>> cells;
    int row = 1;
    for (const char *op : ops)
        for (double c : criteria) {
            b.SetNumber(1, row, 2, c);
            std::u16string f = u"=COUNTIF(A:A,\"" + Utf16(op) + u"\"&B" + Utf16(std::to_string(row)) + u")";
            b.SetFormula(1, row, 3, f);
            cells.push_back({row, f});
            ++row;
        }
    b.Recalc();
    for (const auto &[at, f] : cells) {
        TFormulaValue walked = b.Evaluate(f, 1, at, 3); // outside a recalculation: the walk
        EXPECT_EQ(Exact(TFormulaValue::FromSingle(b.GetCell(1, at, 3).FormulaResult)), Exact(walked)) << Utf8(f);
    }
}

// COUNTIFS, SUMIFS, AVERAGEIFS, MINIFS and MAXIFS repeated in a recalculation fold the cached values
// of their ranges (an ordered number criterion through the numbers' order): the same results as
// the walk, bit for bit, at the edges of equality, for empty cells that match and ranges holding
// more than numbers.
TEST(CellWalkFunctionsTest, RepeatedMultiCriteriaFoldsAgreeWithTheWalk) {
    RegisterWorksheetFunctions();
    TMemoryWorkbook b(1);
    const double a[] = {1, 2, 2, 3, 1e-13, 0, -0.0, -5, 1e15, 7, 7 * (1 + 4e-13), 7 * (1 - 4e-13), 0.1, 0.7};
    int r = 1;
    for (double v : a) {
        b.SetNumber(1, r, 1, v);
        b.SetNumber(1, r, 2, r % 4 == 0 ? 0.3 : r * 1.1);
        b.SetText(1, r, 5, r % 3 == 0 ? u"x" : u"y");
        ++r;
    }
    b.SetCell(1, r, 1, TCellValue::FromDateTime(45000.5));
    b.SetFormula(1, r + 1, 1, u"=3+4");
    b.SetFormula(1, r + 1, 2, u"=B1*3");
    b.SetNumber(1, r + 3, 2, 9); // A empty beside it
    b.SetNumber(1, r + 4, 1, 4); // B empty beside it
    b.SetText(1, 2, 4, u"text among numbers");
    for (int i = 1; i <= 6; ++i)
        b.SetNumber(1, i, 4, i);
    const double criteria[] = {7, 2, 0, 1e-13, -5, 45000.5, 100, 7 * (1 + 1e-13), 0.3};
    const char *const formulas[] = {
        "=COUNTIFS(A:A,\">\"&Z#,B:B,\"<=\"&Z#)",
        "=COUNTIFS(A:A,\"<\"&Z#,B:B,\">=\"&Z#)",
        "=COUNTIFS(A:A,\">=\"&Z#,B:B,\"<>\"&Z#)",
        "=COUNTIFS(A:A,\"<>\"&Z#,B:B,\"<>\"&Z#)",
        "=COUNTIFS(A:A,Z#)",
        "=COUNTIFS(A:A,\"=\",B:B,\">\"&Z#)",
        "=COUNTIFS(A1:B20,\"<=\"&Z#,A1:B20,\"<>0\")",
        "=COUNTIFS(A:A,\">\"&Z#,E:E,\"x\")",
        "=COUNTIFS(D:D,\">\"&Z#)",
        "=SUMIFS(B:B,A:A,\">\"&Z#,B:B,\"<\"&Z#*10)",
        "=SUMIFS(A:A,B:B,\"<=\"&Z#)",
        "=SUMIFS(B:B,A:A,\"<>\"&Z#)",
        "=SUMIFS(D:D,A:A,\">\"&Z#)",
        "=AVERAGEIFS(B:B,A:A,\"<\"&Z#)",
        "=MINIFS(B:B,A:A,\">=\"&Z#)",
        "=MAXIFS(A:A,B:B,\"<\"&Z#,A:A,\"<>7\")",
    };
    std::vector<std::pair<int, std::u16string>> cells;
    int row = 1;
    for (const char *formula : formulas)
        for (double c : criteria) {
            b.SetNumber(1, row, 26, c);
            std::string f = formula;
            for (std::size_t at; (at = f.find('#')) != std::string::npos;)
                f.replace(at, 1, std::to_string(row));
            b.SetFormula(1, row, 27, Utf16(f));
            cells.push_back({row, Utf16(f)});
            ++row;
        }
    b.Recalc();
    for (const auto &[at, f] : cells) {
        TFormulaValue walked = b.Evaluate(f, 1, at, 27); // outside a recalculation: the walk
        EXPECT_EQ(Exact(TFormulaValue::FromSingle(b.GetCell(1, at, 27).FormulaResult)), Exact(walked)) << Utf8(f);
    }
}

// Exact MATCHes of numbers in one column, repeated in a recalculation, search the column's sorted
// numbers: the first position among the numbers equal within the lookup tolerance, as the walk finds.
TEST(CellWalkFunctionsTest, RepeatedExactMatchesAgreeWithTheWalk) {
    RegisterWorksheetFunctions();
    TMemoryWorkbook b(1);
    b.SetText(1, 1, 1, u"7");
    b.SetCell(1, 2, 1, TCellValue::FromBoolean(true));
    b.SetNumber(1, 3, 1, 7 * (1 + 4e-13));
    b.SetCell(1, 4, 1, TCellValue::FromError(ErrNA));
    b.SetFormula(1, 5, 1, u"=2+3");
    b.SetNumber(1, 6, 1, 1);
    b.SetNumber(1, 8, 1, 5); // after row 5's formula giving 5
    b.SetNumber(1, 9, 1, 7);
    b.SetCell(1, 10, 1, TCellValue::FromDateTime(45000));
    b.SetNumber(1, 11, 1, 0);
    b.SetNumber(1, 12, 1, -0.0);
    b.SetNumber(1, 13, 1, 1e-300);
    b.SetNumber(1, 14, 1, 7 * (1 - 4e-13));
    b.SetFormula(1, 15, 1, u"=1/0");
    const double lookups[] = {7, 5, 1, 0, 45000, 1e-300, 7 * (1 + 9e-13), 7 * (1 + 3e-12), 2, -1};
    std::vector<std::pair<int, std::u16string>> cells;
    int row = 1;
    for (double x : lookups) {
        b.SetNumber(1, row, 2, x);
        std::u16string f = u"=MATCH(B" + Utf16(std::to_string(row)) + u",A:A,0)";
        b.SetFormula(1, row, 3, f);
        cells.push_back({row, f});
        ++row;
    }
    b.SetFormula(1, row, 3, u"=INDEX(A:A,MATCH(45000,A:A,0))");
    b.Recalc();
    for (const auto &[at, f] : cells) {
        TFormulaValue walked = b.Evaluate(f, 1, at, 3); // outside a recalculation: the walk
        EXPECT_EQ(Exact(TFormulaValue::FromSingle(b.GetCell(1, at, 3).FormulaResult)), Exact(walked)) << Utf8(f);
    }
    EXPECT_EQ(b.GetCell(1, 1, 3).FormulaResult.Number, 3);
    EXPECT_EQ(b.GetCell(1, 2, 3).FormulaResult.Number, 5);
}

// SUMPRODUCT folds long areas a block of rows at a time: errors, texts and sums across blocks.
TEST(CellWalkFunctionsTest, SumProductAcrossBlocks) {
    TMemoryWorkbook bulk;
    TPerCellWorkbook perCell;
    RegisterWorksheetFunctions();
    for (TMemoryWorkbook *book : {static_cast<TMemoryWorkbook *>(&bulk), static_cast<TMemoryWorkbook *>(&perCell)}) {
        for (int r = 1; r <= 20000; r += 3) {
            book->SetNumber(1, r, 1, r * 0.1);
            book->SetNumber(1, r + 1, 2, r % 7);
            book->SetNumber(1, r, 2, 1.0 / r);
        }
        book->SetText(1, 9001, 1, u"t");
        book->SetCell(1, 15001, 2, TCellValue::FromError(ErrRef));
        book->SetCell(1, 19000, 1, TCellValue::FromError(ErrNA));
    }
    for (const char *f : {"=SUMPRODUCT(A1:A15000,B1:B15000)", "=SUMPRODUCT(A:A,B:B)", "=SUMPRODUCT(B:B,A:A)",
                          "=SUMPRODUCT(A1:B15000,B1:C15000)", "=SUMPRODUCT(A1:A18000,B1:B18000)"}) {
        TFormulaValue a = bulk.Evaluate(Utf16(f), 1, 1, 5), e = perCell.Evaluate(Utf16(f), 1, 1, 5);
        EXPECT_EQ(Exact(a), Exact(e)) << f;
    }
    // The arguments are taken last first: the last one's error wins over an earlier one of the first.
    EXPECT_EQ(Utf8(bulk.Evaluate(u"=SUMPRODUCT(A:A,B:B)", 1, 1, 5).ToString()), "#REF!");
    EXPECT_EQ(Utf8(bulk.Evaluate(u"=SUMPRODUCT(B:B,A:A)", 1, 1, 5).ToString()), "#N/A");
}

// Ranges that share their top row but end on different rows share one cached block, which grows
// with the longest range asked for: COUNTIF, COUNTIFS, SUMIFS, SUMPRODUCT and exact MATCH over such ranges,
// longer and shorter in turn, give the walk's results bit for bit, also where a text or an error
// lies below the shorter ranges and where a number is found only below them; and again after cells
// change between two recalculations.
TEST(CellWalkFunctionsTest, RangesSharingTheirTopRowAgreeWithTheWalk) {
    RegisterWorksheetFunctions();
    TMemoryWorkbook b(1);
    for (int r = 1; r <= 60; ++r) {
        b.SetNumber(1, r, 1, (r * 37 % 61) * 0.1 + 1.0 / r);
        b.SetNumber(1, r, 2, r % 9 == 0 ? 0.3 : r * 1.1);
    }
    b.SetNumber(1, 50, 1, 999);
    b.SetText(1, 44, 2, u"text below the short ranges");
    b.SetCell(1, 52, 2, TCellValue::FromError(ErrDiv0));
    const int ends[] = {30, 12, 60, 43, 20, 51, 62, 8, 44, 30};
    const char *const formulas[] = {
        "=COUNTIFS(A$1:A$@,\">\"&Z#,B$1:B$@,\"<=\"&Y#)", "=COUNTIFS(A$1:A$@,\"<\"&Z#)",
        "=SUMIFS(B$1:B$@,A$1:A$@,\">=\"&Z#,B$1:B$@,\"<\"&Y#)", "=SUMIFS(A$1:A$@,A$1:A$@,\"<>\"&Z#)",
        "=SUMPRODUCT(A$1:A$@,B$1:B$@)", "=SUMPRODUCT(B$1:B$@,A$1:A$@)", "=MATCH(Z#,A$1:A$@,0)",
        "=MATCH(999,A$1:A$@,0)", "=COUNTIF(A$1:A$@,\">\"&Z#)", "=COUNTIF(A$1:A$@,\"<=\"&A%)",
        "=COUNTIF(B$1:B$@,\">=\"&Y#)", "=COUNTIF(A$1:B$@,\"<\"&Z#)", "=SUMIF(A$1:A$@,\">\"&Z#,B$1:B$@)",
        "=AVERAGEIF(A$1:A$@,\"<=\"&Z#)",
    };
    std::vector<std::pair<int, std::u16string>> cells;
    int row = 1;
    for (const char *formula : formulas)
        for (int end : ends) {
            b.SetNumber(1, row, 26, (row * 13 % 61) * 0.1 + 1.0 / (row % 60 + 1));
            b.SetNumber(1, row, 25, row % 50 * 1.3);
            std::string f = formula;
            for (std::size_t at; (at = f.find('#')) != std::string::npos;)
                f.replace(at, 1, std::to_string(row));
            for (std::size_t at; (at = f.find('@')) != std::string::npos;)
                f.replace(at, 1, std::to_string(end));
            for (std::size_t at; (at = f.find('%')) != std::string::npos;)
                f.replace(at, 1, std::to_string(row % 60 + 1));
            b.SetFormula(1, row, 27, Utf16(f));
            cells.push_back({row, Utf16(f)});
            ++row;
        }
    // MATCH's looked-up numbers are the column's own, once in and once below the shorter ranges.
    b.SetFormula(1, 61, 26, u"=A7");
    b.SetFormula(1, 62, 26, u"=A40");
    auto check = [&] {
        b.Recalc();
        for (const auto &[at, f] : cells) {
            TFormulaValue walked = b.Evaluate(f, 1, at, 27); // outside a recalculation: the walk
            EXPECT_EQ(Exact(TFormulaValue::FromSingle(b.GetCell(1, at, 27).FormulaResult)), Exact(walked)) << Utf8(f);
        }
    };
    check();
    EXPECT_EQ(Utf8(Show(b, 7 * 10 + 3)), "50"); // MATCH(999,A$1:A$60,0)
    EXPECT_EQ(Utf8(Show(b, 7 * 10 + 2)), "#N/A"); // MATCH(999,A$1:A$12,0)
    // Edits between recalculations: a number, a number turned text, a cleared error, a new row.
    b.SetNumber(1, 5, 1, 3.25);
    b.SetText(1, 9, 1, u"now text");
    b.SetNumber(1, 52, 2, 2.5);
    b.SetNumber(1, 61, 1, 7.5);
    b.SetNumber(1, 61, 2, 1.5);
    b.SetNumber(1, 10, 1, 999);
    check();
    EXPECT_EQ(Utf8(Show(b, 7 * 10 + 3)), "10");
}

// SUMs from varying top rows down a column take the difference of the running sums from the
// topmost row where those are exact (whole numbers), and walk where they are not (fractions, huge
// magnitudes, errors); exact VLOOKUPs from one top row share their scan whatever their last row.
// Both give the walk's results bit for bit, before and after cells change.
TEST(CellWalkFunctionsTest, VaryingTopSumsAndSharedLookupScansAgreeWithTheWalk) {
    RegisterWorksheetFunctions();
    TMemoryWorkbook b(1);
    for (int r = 1; r <= 60; ++r) {
        b.SetNumber(1, r, 1, (r * 37 % 61) - 30);
        b.SetNumber(1, r, 2, r * 0.1 + 1.0 / r);
        b.SetNumber(1, r, 3, r % 7 == 0 ? 4503599627370496.0 : r);
        b.SetNumber(1, r, 4, (r * 17 % 41) + 0.5 * (r % 2));
    }
    b.SetCell(1, 45, 1, TCellValue::FromError(ErrNA));
    b.SetText(1, 20, 1, u"text is skipped");
    std::vector<std::pair<int, std::u16string>> cells;
    int row = 1;
    auto add = [&](const std::string &f) {
        b.SetFormula(1, row, 27, Utf16(f));
        cells.push_back({row, Utf16(f)});
        ++row;
    };
    for (int r = 1; r <= 60; r += 3) {
        const std::string n = std::to_string(r), k = std::to_string(1 + r * 31 % 61 % r), j = std::to_string(1 + r / 2);
        add("=SUM(A$1:A" + n + ")");
        add("=SUM(A$" + k + ":A" + n + ")");
        add("=SUM(A$" + j + ":A" + n + ")");
        add("=SUM(B$" + j + ":B" + n + ")");
        add("=SUM(C$1:C" + n + ")+SUM(C$" + j + ":C" + n + ")");
        add("=VLOOKUP(" + std::to_string(r % 40 + 0.5) + ",D$1:E$" + std::to_string(10 + r * 13 % 50) + ",1,FALSE)");
        add("=VLOOKUP(D" + n + ",D$1:D$" + std::to_string(5 + r * 29 % 55) + ",1,FALSE)");
    }
    auto check = [&] {
        b.Recalc();
        for (const auto &[at, f] : cells) {
            TFormulaValue walked = b.Evaluate(f, 1, at, 27); // outside a recalculation: the walk
            EXPECT_EQ(Exact(TFormulaValue::FromSingle(b.GetCell(1, at, 27).FormulaResult)), Exact(walked)) << Utf8(f);
        }
    };
    check();
    b.SetNumber(1, 3, 1, 0.25);
    b.SetNumber(1, 45, 1, 2);
    b.SetNumber(1, 8, 4, 21.5);
    check();
}

} // namespace
} // namespace sheet
