// SUMPRODUCT, CORREL, COVAR, KURT and SKEW on the fixture workbook.
#include "sheet/functions/MathTokens.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/functions/tests/FunctionFixture.h"

#include "sheet/model/core/FormulaSymbols.h"

using namespace sheet;

namespace {

class SumProductFunctionsTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        // F1:F3 2, "x", 4; G2:G4 1, 2, 3 (one row lower).
        Book.SetNumber(1, 1, 6, 2);
        Book.SetText(1, 2, 6, u"x");
        Book.SetNumber(1, 3, 6, 4);
        for (int r = 2; r <= 4; ++r)
            Book.SetNumber(1, r, 7, r - 1);
    }
};

TEST_F(SumProductFunctionsTest, SumProduct) {
    CheckAll({
        {"=SUMPRODUCT({1,2,3},{4,5,6})", "32"},
        {"=SUMPRODUCT({1,2,3},{4;5;6})", "#VALUE!"},
        {"=SUMPRODUCT(A1:A3,F1:F3)", "14"},
        {"=SUMPRODUCT(5)", "5"},
        {"=SUMPRODUCT({1,2},3)", "#VALUE!"},
        {"=SUMPRODUCT(A1:A3,{1;#N/A;1})", "#N/A"},
        {"=SUMPRODUCT(A1:B3)", "#DIV/0!"},
        {"=SUMPRODUCT(A1:A5)", "15"},
        {"=SUMPRODUCT(A1:A5*(A1:A5>2))", "12"},
        {"=SUMPRODUCT(A:A,C:C)", "140"},
        // Same written size, rows offset: the shapes agree although the used rows differ.
        {"=SUMPRODUCT(A1:A1000,G2:G1001)", "14"},
        {"=SUMPRODUCT(A1:A3,A1:A4)", "#VALUE!"},
        // One area an argument: a union is refused, as is a reference over two sheets.
        {"=SUMPRODUCT((A1:A2,A4:A5))", "#VALUE!"},
        {"=SUMPRODUCT(A1:A2,(A4:A5,A1))", "#VALUE!"},
        {"=SUMPRODUCT(Sheet1:Sheet2!A1:A2)", "#REF!"},
        {"=SUMPRODUCT((A1:A2))", "3"},
    });
}

// The same areas in many cells are folded once a recalculation; the order of the areas, another
// function over them and a write are each seen.
TEST(SumProductCache, SameAreasAreFoldedOncePerRecalculation) {
    RegisterWorksheetFunctions();
    TMemoryWorkbook b(1);
    // Each recalculation thread keeps caches of its own; one thread shows the folds counted.
    b.SetRecalcThreadCount(1);
    for (int r = 1; r <= 1000; ++r) {
        b.SetNumber(1, r, 1, r);
        b.SetNumber(1, r, 2, 1.0 / r);
    }
    for (int r = 1; r <= 50; ++r)
        b.SetFormula(1, r, 3, u"=SUMPRODUCT(A:A,B:B)-" + Utf16(std::to_string(r)));
    b.SetFormula(1, 51, 3, u"=SUMPRODUCT(B:B,A:A)");
    b.SetFormula(1, 52, 3, u"=SUMX2MY2(A1:A1000,B1:B1000)");
    b.SetFormula(1, 53, 3, u"=SUMPRODUCT(A1:A1000,B1:B1000)");
    b.CellReads = 0;
    b.Recalc();
    EXPECT_LT(b.CellReads, 5 * 2000); // 50 folds would read 100,000 cells
    auto sum = [](int rows) {
        double s = 0;
        for (int r = 1; r <= rows; ++r)
            s += r * (1.0 / r);
        return s;
    };
    EXPECT_EQ(b.GetCell(1, 1, 3).FormulaResult.Number, sum(1000) - 1);
    EXPECT_EQ(b.GetCell(1, 50, 3).FormulaResult.Number, sum(1000) - 50);
    EXPECT_EQ(b.GetCell(1, 51, 3).FormulaResult.Number, sum(1000));
    EXPECT_GT(b.GetCell(1, 52, 3).FormulaResult.Number, 300000000);
    EXPECT_EQ(b.GetCell(1, 53, 3).FormulaResult.Number, sum(1000));
    b.SetNumber(1, 1000, 2, 0);
    b.Recalc();
    EXPECT_EQ(b.GetCell(1, 1, 3).FormulaResult.Number, sum(999) - 1);
}

TEST_F(SumProductFunctionsTest, PairedAndMomentStatistics) {
    CheckAll({
        {"=CORREL({1,2,3},{2,4,6})", "1"},
        {"=CORREL({1,1,1},{1,2,3})", "#DIV/0!"},
        {"=CORREL({1,2,3},{1,1,1})", "#DIV/0!"},
        {"=CORREL({1,2,3},{1;2;3})", "1"},
        {"=CORREL(1,2)", "#DIV/0!"},
        {"=CORREL(A1:A3,C1:C3)", "1"},
        {"=COVAR({1,2,3},{1,2,3})", "0.666666666666667"},
        {"=COVAR({1,2},{1,2,3})", "#N/A"},
        {"=COVAR(\"a\",{1})", "#VALUE!"},
        {"=KURT(1,2,3)", "#DIV/0!"},
        {"=KURT(1,2,3,4)", "-1.2"},
        {"=SKEW(1,2)", "#DIV/0!"},
        {"=SKEW(1,2,3)", "0"},
        {"=SKEW(5,5,5)", "#DIV/0!"},
        {"=SKEW(1,2,B3)", "#DIV/0!"},
        {"=KURT(A1:A5,#N/A)", "#N/A"},
        {"=SKEW(1,2,10)", "1.65231674033299"},
    });
    // Evaluated once: one RAND() among equal values keeps KURT defined and finite.
    SeedRandom(3);
    EXPECT_EQ(Show("=SKEW(RAND(),RAND(),RAND())").rfind("#", 0), std::string::npos);
}

} // namespace
