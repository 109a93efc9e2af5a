// SUM, PRODUCT, SUMSQ, MIN(A), MAX(A), AVERAGE(A), AND and OR on the fixture workbook.
#include "sheet/functions/tests/FunctionFixture.h"

#include "sheet/model/core/FormulaSymbols.h"

using namespace sheet;

namespace {

// Puts numbers, text and booleans side by side in columns F to J, because an aggregate can treat
// the same value differently in a cell and as a direct argument.
class AggregateFunctionsTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        // F1:F3 1, "5", TRUE; G1:G3 4, "x", TRUE; H1:H2 "true", "x"; I1:I2 5, TRUE; J1:J2 1, 2.
        Book.SetNumber(1, 1, 6, 1);
        // Text, not a number: SUM(F1:F3) skips it and the TRUE below it and gives 1, while
        // SUM(1,"5",TRUE) converts both and gives 1 + 5 + 1 = 7.
        Book.SetText(1, 2, 6, u"5");
        Book.SetCell(1, 3, 6, TCellValue::FromBoolean(true));
        Book.SetNumber(1, 1, 7, 4);
        Book.SetText(1, 2, 7, u"x");
        Book.SetCell(1, 3, 7, TCellValue::FromBoolean(true));
        Book.SetText(1, 1, 8, u"true");
        Book.SetText(1, 2, 8, u"x");
        Book.SetNumber(1, 1, 9, 5);
        Book.SetCell(1, 2, 9, TCellValue::FromBoolean(true));
        Book.SetNumber(1, 1, 10, 1);
        Book.SetNumber(1, 2, 10, 2);
    }
};

// A missing argument counts as 0 for MIN, MAX and AVERAGE, so AVERAGE(1,) is (1 + 0) / 2, but
// PRODUCT(2,,3) leaves it out. A range without numbers gives 0, except in AVERAGE, which would
// divide by a count of 0.
TEST_F(AggregateFunctionsTest, FoldingRangesAndDirectArguments) {
    CheckAll({
        {"=SUM(F1:F3)", "1"},
        {"=SUM(1,\"5\",TRUE)", "7"},
        {"=MINA(I1:I2)", "1"},
        {"=MAXA(I1:I2)", "5"},
        {"=MIN(D1:D4)", "0"},
        {"=MAX(D1:D4)", "0"},
        {"=PRODUCT(D1:D4)", "0"},
        {"=SUMSQ(J1:J2,3)", "14"},
        {"=SUMSQ((J1:J2,J1))", "6"},
        {"=SUMSQ({1,2})", "5"},
        {"=SUMSQ(\"x\")", "#VALUE!"},
        {"=SUMSQ(B3)", "#DIV/0!"},
        {"=SUM(A1:B3)", "#DIV/0!"},
        {"=PRODUCT(A1:A5)", "120"},
        {"=PRODUCT(A1:A3,2)", "12"},
        {"=PRODUCT((A1:A2,A4))", "8"},
        {"=PRODUCT({2,3})", "6"},
        {"=PRODUCT(2,,3)", "6"},
        {"=MIN(A1:A5,0.5)", "0.5"},
        {"=MAX(A1:A5,C1:C3)", "30"},
        {"=MIN(-1,)", "-1"},
        {"=MIN(1,)", "0"},
        {"=MAX(-1,)", "0"},
        {"=MIN((A2:A3,A5))", "2"},
        {"=MAX({1,7,\"9\"})", "7"},
        {"=AVERAGE(A1:A5)", "3"},
        {"=AVERAGE(A1:A5,C1)", "4.16666666666667"},
        {"=AVERAGE(D1:D4)", "#DIV/0!"},
        {"=AVERAGE((A1:A2,C1:C2))", "8.25"},
        {"=AVERAGE({1,2,\"x\"})", "1.5"},
        {"=AVERAGE(1,)", "0.5"},
        {"=AVERAGE(1,#N/A)", "#N/A"},
        {"=AVERAGE(\"a\")", "#DIV/0!"},
    });
    // The text counts as 0 and TRUE as 1, so the mean is (4 + 0 + 1) / 3. That fraction has no
    // exact double, hence the tolerance.
    EXPECT_NEAR(Eval("=AVERAGEA(G1:G3)").ToSingle().Number, 5.0 / 3, 1e-12);
}

// Text that reads as a boolean counts, other text in a range is skipped, and a range with nothing
// left gives #VALUE!. OR(A1:B3) is TRUE although B3 holds an error, yet OR(B3,TRUE) reports that
// error.
TEST_F(AggregateFunctionsTest, AndOr) {
    CheckAll({
        {"=AND(H1)", "TRUE"},
        {"=AND(H2:I2)", "TRUE"},
        {"=AND(H1:H2)", "TRUE"},
        {"=AND(D1:D2)", "#VALUE!"},
        {"=OR({0,\"a\"})", "#VALUE!"},
        {"=OR({0,1})", "TRUE"},
        {"=AND(TRUE,B5)", "#VALUE!"},
        {"=AND(TRUE,1,\"true\")", "TRUE"},
        {"=AND(A1:A5)", "TRUE"},
        {"=AND(A1:A5,0)", "FALSE"},
        {"=OR(0,FALSE)", "FALSE"},
        {"=OR(B3,TRUE)", "#DIV/0!"},
        {"=OR(A1:B3)", "TRUE"},
        {"=AND(A1:B3)", "#DIV/0!"},
        {"=AND((A1:A2,I2))", "TRUE"},
        {"=OR(\"x\")", "#VALUE!"},
    });
}

} // namespace
