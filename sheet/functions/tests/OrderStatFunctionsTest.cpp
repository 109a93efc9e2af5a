// Order statistics, SUBTOTAL and trigonometric functions on the fixture workbook.
#include "sheet/functions/tests/FunctionFixture.h"

using namespace sheet;

namespace {

class OrderStatFunctionsTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        // F1:F5 5, 5, 3, 1, 0; G1:G4 1..4; H1:H6 1, 2, hidden 4, =SUBTOTAL(9,H1:H2), 8, #N/A-free.
        const double f[] = {5, 5, 3, 1, 0};
        for (int r = 0; r < 5; ++r)
            Book.SetNumber(1, r + 1, 6, f[r]);
        for (int r = 1; r <= 4; ++r)
            Book.SetNumber(1, r, 7, r);
        Book.SetNumber(1, 1, 8, 1);
        Book.SetNumber(1, 2, 8, 2);
        Book.SetNumber(1, 3, 8, 4);
        Book.SetRowHidden(1, 3, true);
        Book.SetFormula(1, 4, 8, u"=SUBTOTAL(9,H1:H2)");
        Book.SetNumber(1, 5, 8, 8);
    }
};

TEST_F(OrderStatFunctionsTest, MedianModeSmallLarge) {
    CheckAll({
        {"=MEDIAN(1,2,3,4)", "2.5"},
        {"=MEDIAN(1,5,3)", "3"},
        {"=MEDIAN(D1:D4)", "#NUM!"},
        {"=MEDIAN(A1:A5,B3)", "#DIV/0!"},
        {"=MODE(1,2,2,3,3)", "2"},
        {"=MODE(1,2,3)", "#N/A"},
        {"=MODE.SNGL(F1:F5)", "5"},
        {"=LARGE(F1:F5,2)", "5"},
        {"=LARGE(F1:F5,3)", "3"},
        {"=LARGE(F1:F5,5)", "0"},
        {"=LARGE(F1:F5,6)", "#NUM!"},
        {"=SMALL(F1:F5,5)", "5"},
        {"=SMALL(F1:F5,6)", "#NUM!"},
        {"=LARGE(F1:F5,{1,6})", "{(5, #NUM!)}"},
        {"=SMALL(F1:F5,{1,0})", "#NUM!"},
        {"=SMALL(F1:F5,2147483647)", "#NUM!"},
        {"=SMALL(F1:F5,2147483648)", "#NUM!"},
        {"=LARGE(F1:F5,{1,2})", "{(5, 5)}"},
        {"=SMALL(F1:F5,1)", "0"},
        {"=SMALL(F1:F5,0)", "#NUM!"},
        {"=LARGE(5,1)", "5"},
        {"=LARGE(5,2)", "#NUM!"},
        {"=LARGE(F1:F5,2000000000)", "#NUM!"},
        {"=SMALL((F1:F2,G1:G4),3)", "3"},
        {"=LARGE((F1:F2,G1:G4),3)", "4"},
        {"=SMALL(F1:F5,\"x\")", "#VALUE!"},
    });
}

TEST_F(OrderStatFunctionsTest, Percentiles) {
    CheckAll({
        {"=PERCENTILE(G1:G4,0.5)", "2.5"},
        {"=PERCENTILE.INC(G1:G4,1)", "4"},
        {"=PERCENTILE.EXC(G1:G4,0.1)", "#NUM!"},
        {"=PERCENTILE.EXC(G1:G4,0.2)", "1"},
        {"=QUARTILE(G1:G4,1.9)", "1.75"},
        {"=QUARTILE(G1:G4,5)", "#NUM!"},
        {"=QUARTILE.EXC(G1:G4,2)", "2.5"},
        {"=PERCENTILE(G1:G4,1.5)", "#NUM!"},
        {"=PERCENTILE(G1:G4,{0,1})", "{(1, 4)}"},
    });
}

TEST_F(OrderStatFunctionsTest, Subtotal) {
    CheckAll({
        {"=SUBTOTAL(9,H1:H5)", "15"},
        {"=SUBTOTAL(109,H1:H5)", "11"},
        {"=SUBTOTAL(1,G1:G4)", "2.5"},
        {"=SUBTOTAL(2,A1:B5)", "5"},
        {"=SUBTOTAL(3,A1:B5)", "9"},
        {"=SUBTOTAL(4,G1:G4)", "4"},
        {"=SUBTOTAL(5,G1:G4)", "1"},
        {"=SUBTOTAL(6,G1:G4)", "24"},
        {"=SUBTOTAL(7,G1:G4)", "1.29099444873581"},
        {"=SUBTOTAL(8,G1:G4)", "1.11803398874989"},
        {"=SUBTOTAL(10,G1:G4)", "1.66666666666667"},
        {"=SUBTOTAL(11,G1:G4)", "1.25"},
        {"=SUBTOTAL(12,G1:G4)", "#VALUE!"},
        {"=SUBTOTAL(0,G1:G4)", "#VALUE!"},
        {"=SUBTOTAL(-1,G1:G4)", "#VALUE!"},
        {"=SUBTOTAL(9,G1:G4,100)", "110"},
        {"=SUBTOTAL(B3,G1:G4)", "#DIV/0!"},
    });
}

TEST_F(OrderStatFunctionsTest, Trigonometry) {
    CheckAll({
        {"=ATAN2(0,0)", "#DIV/0!"},
        {"=ATAN2(-1,0)", "3.14159265358979"},
        {"=ATAN2(0,1)", "1.5707963267949"},
        {"=ATAN2(1,1)", "0.785398163397448"},
        {"=ASIN(1.0000001)", "#NUM!"},
        {"=ACOS(2)", "#NUM!"},
        {"=DEGREES(PI())", "180"},
        {"=RADIANS(180)", "3.14159265358979"},
        {"=SIN(PI()/2)", "1"},
        {"=COS(0)", "1"},
        {"=TAN(0)", "0"},
        {"=ATAN(1)*4", "3.14159265358979"},
        {"=SINH(0)", "0"},
        {"=COSH(0)", "1"},
        {"=TANH(0)", "0"},
        {"=ASINH(0)", "0"},
        {"=ACOSH(1)", "0"},
        {"=ACOSH(0.5)", "#NUM!"},
        {"=ATANH(1)", "#NUM!"},
        {"=ATANH(0.5)", "0.549306144334055"},
        {"=SIN({0,\"x\"})", "{(0, #VALUE!)}"},
    });
}

// The exclusive forms refuse a rank closer to either end than 1/(n + 1) of four numbers allows,
// and the quartile numbers outside 0..4.
TEST_F(OrderStatFunctionsTest, ExclusivePercentileEdges) {
    CheckAll({
        {"=PERCENTILE.EXC(G1:G4,0.19)", "#NUM!"},
        {"=PERCENTILE.EXC(G1:G4,0.8)", "4"},
        {"=PERCENTILE.EXC(G1:G4,0.81)", "#NUM!"},
        {"=PERCENTILE.EXC(G1:G4,0)", "#NUM!"},
        {"=PERCENTILE.EXC(G1:G4,1)", "#NUM!"},
        {"=QUARTILE.EXC(G1:G4,0)", "#NUM!"},
        {"=QUARTILE(G1:G4,4)", "4"},
        {"=QUARTILE(G1:G4,0)", "1"},
        {"=QUARTILE(G1:G4,-1)", "#NUM!"},
        {"=PERCENTILE(G1:G4,-0.01)", "#NUM!"},
    });
}

// SUBTOTAL takes the numbers 1 to 11 and, ignoring hidden rows (G3 is hidden), 101 to 111.
TEST_F(OrderStatFunctionsTest, SubtotalFunctionNumberEdges) {
    CheckAll({
        {"=SUBTOTAL(11,G1:G4)", "1.25"},
        {"=SUBTOTAL(12,G1:G4)", "#VALUE!"},
        {"=SUBTOTAL(111,G1:G4)", "1.55555555555556"},
        {"=SUBTOTAL(112,G1:G4)", "#VALUE!"},
        {"=SUBTOTAL(100,G1:G4)", "#VALUE!"},
        {"=SUBTOTAL(101,G1:G4)", "2.33333333333333"},
    });
    EXPECT_TRUE(Book.Unsupported.empty());
}

// A value written as the first argument of SMALL or LARGE is a list of one: a text or boolean
// counts as the number it reads as, any other text is #VALUE!, and only k = 1 finds it.
TEST_F(OrderStatFunctionsTest, ASingleValueIsAListOfOne) {
    CheckAll({
        {"=LARGE(5,1)", "5"},
        {"=LARGE(5,2)", "#NUM!"},
        {"=LARGE(\"5\",1)", "5"},
        {"=SMALL(TRUE,1)", "1"},
        {"=SMALL(\"a\",1)", "#VALUE!"},
        {"=SMALL(\"a\",2)", "#NUM!"},
        {"=SMALL(\"\",1)", "#VALUE!"},
        {"=LARGE(NA(),1)", "#N/A"},
        {"=SMALL(G1:G4,1)", "1"},
    });
}

// The formulas inside a SUBTOTAL's range keep their own results: the hidden row and the nested
// subtotals it passes over are passed over only in its own range.
TEST_F(OrderStatFunctionsTest, SubtotalLeavesTheFormulasItReadsTheirOwnResults) {
    Book.SetFormula(1, 1, 52, u"=SUM(G1:G4)");
    Book.SetFormula(1, 2, 52, u"=SUBTOTAL(9,G1:G4)");
    Book.SetFormula(1, 3, 52, u"=AZ2+1");
    CheckAll({
        {"=SUBTOTAL(109,AZ1)", "10"},
        {"=SUBTOTAL(9,AZ3)", "11"},
        {"=SUBTOTAL(9,AZ1:AZ3)", "21"},
        {"=AZ1+AZ3", "21"},
    });
}

} // namespace
