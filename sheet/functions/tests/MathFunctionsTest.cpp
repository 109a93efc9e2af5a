// Math and reference-shape functions on the fixture workbook.
#include "sheet/functions/MathTokens.h"
#include "sheet/functions/tests/FunctionFixture.h"

#include <cmath>

using namespace sheet;

namespace {

using MathFunctionsTest = FunctionTest;

// The cases sit on both sides of the limits of a double: EXP(709.78) still fits and EXP(710) does
// not, while EXP(-800) underflows to 0 without an error. FACT cuts 5.9 to 5. EVEN and ODD move
// away from zero, so -1 becomes -2 and -2 becomes -3.
TEST_F(MathFunctionsTest, OneNumber) {
    CheckAll({
        {"=ABS(-2.5)", "2.5"},
        {"=SIGN(-3)", "-1"},
        {"=SIGN(0)", "0"},
        {"=INT(-2.5)", "-3"},
        {"=SQRT(16)", "4"},
        {"=SQRT(-1)", "#NUM!"},
        {"=SQRT(\"x\")", "#VALUE!"},
        {"=SQRT(B3)", "#DIV/0!"},
        {"=SQRT({4,-1})", "{(2, #NUM!)}"},
        {"=EXP(0)", "1"},
        {"=EXP(710)", "#NUM!"},
        {"=EXP(709.78)", "1.79282279439452E+308"},
        {"=EXP(-800)", "0"},
        {"=LN(-1)", "#NUM!"},
        {"=LN(-0.5)", "#NUM!"},
        {"=LN(0)", "#NUM!"},
        {"=LOG10(1000)", "3"},
        {"=FACT(5)", "120"},
        {"=FACT(5.9)", "120"},
        {"=FACT(0)", "1"},
        {"=FACT(171)", "#NUM!"},
        {"=FACT(-1)", "#NUM!"},
        {"=EVEN(1.5)", "2"},
        {"=EVEN(0)", "0"},
        {"=EVEN(-1)", "-2"},
        {"=ODD(0)", "1"},
        {"=ODD(-2)", "-3"},
        {"=ABS(TRUE)", "1"},
    });
    EXPECT_TRUE(std::isfinite(Eval("=FACT(170)").ToSingle().Number));
    // Compared as a ratio, because neighbouring doubles of this size lie more than 1e290 apart and
    // no small absolute tolerance would mean anything.
    EXPECT_NEAR(Eval("=FACT(170)").ToSingle().Number / 7.257415615307994e306, 1, 1e-13);
    // Doubles near 20! are 512 apart, so a tolerance of 1 accepts the exact value only.
    EXPECT_NEAR(Eval("=FACT(20)").ToSingle().Number, 2432902008176640000.0, 1);
}

// MOD takes the sign of the divisor: 7 - (-2) * floor(-3.5) = 7 - 8 = -1. The rounding cases guard
// against binary noise in both directions: 1.005 is stored slightly below its decimal value yet
// must round to 1.01, and 2.0000000000000004 must not round up to 3. A tolerance must still not
// swallow a real remainder, such as the 500 in CEILING(1000000000000500,1000).
TEST_F(MathFunctionsTest, SeveralNumbers) {
    CheckAll({
        {"=MOD(7,-2)", "-1"},
        {"=MOD(-7,2)", "1"},
        {"=MOD(-0.5,1)", "0.5"},
        {"=MOD(-7,-2)", "-1"},
        {"=MOD(-6,2)", "0"},
        {"=MOD(7,2)", "1"},
        {"=MOD(5,0)", "#DIV/0!"},
        {"=MOD(10,3)=1", "TRUE"},
        {"=MOD(1000001,10)=1", "TRUE"},
        {"=MOD(1E+15+7,10)", "7"},
        {"=MOD(-1000001,10)", "9"},
        {"=MOD({5,6},4)", "{(1, 2)}"},
        {"=ROUND(2.5,0)", "3"},
        {"=ROUND(-2.5,0)", "-3"},
        {"=ROUND(1234.5678,-2)", "1200"},
        {"=ROUND(1.005,2)", "1.01"},
        {"=ROUNDUP(1E+16,2)-1E+16", "0"},
        {"=ROUNDDOWN(1E+16,2)-1E+16", "0"},
        {"=ROUNDDOWN(3000000000000.009,2)-3000000000000", "0"},
        {"=CEILING(1000000000000500,1000)-1E+15", "1000"},
        {"=POWER(2,10)", "1024"},
        {"=POWER(-8,1/3)", "#NUM!"},
        {"=ROUNDUP(2.0000000000000004,0)", "2"},
        {"=ROUNDUP(3.2,0)", "4"},
        {"=ROUNDDOWN(-3.7,0)", "-3"},
        {"=ROUNDUP(123.4,-1)", "130"},
        {"=ROUNDDOWN(1.25,1)", "1.2"},
        {"=ROUNDUP(1.21,1)", "1.3"},
        {"=ROUNDDOWN(5,2)", "5"},
        {"=CEILING(-2.5,1)", "-2"},
        {"=CEILING(-2.5,-1)", "-3"},
        {"=CEILING(2.5,-1)", "#NUM!"},
        {"=CEILING(0,-1)", "0"},
        {"=CEILING(2.1,0.5)", "2.5"},
        {"=FLOOR(-2.5,1)", "-3"},
        {"=FLOOR(2.5,0)", "0"},
        {"=FLOOR(2.7,1)", "2"},
        {"=COMBIN(5,6)", "#NUM!"},
        {"=COMBIN(5,2)", "10"},
        {"=COMBIN(5,0)", "1"},
        {"=COMBIN(-1,0)", "#NUM!"},
        {"=PERMUT(5,2)", "20"},
        {"=PERMUT(3,3)", "6"},
        {"=PERMUT(2,3)", "#NUM!"},
        {"=PERMUT(200,171)", "#NUM!"},
    });
}

// LOG uses base 10 when none is given, and base 1 has no logarithm because ln 1 is 0. TRUNC cuts
// and never rounds: the 16th decimal of 0.1234567890123456 goes without raising the 15th, and -6
// digits removes all of 123456.
TEST_F(MathFunctionsTest, LogTruncAndRand) {
    CheckAll({
        {"=LOG(8,2)", "3"},
        {"=LOG(100)", "2"},
        {"=LOG(-1)", "#NUM!"},
        {"=LOG(0)", "#NUM!"},
        {"=LOG(8,1)", "#NUM!"},
        {"=LOG(\"x\")", "#VALUE!"},
        {"=LOG(8,B3)", "#DIV/0!"},
        {"=TRUNC(-8.9)", "-8"},
        {"=TRUNC(3000000000.55,1)", "3000000000.5"},
        {"=TRUNC(123456,-2)", "123400"},
        {"=TRUNC(0.1234567890123456,15)", "0.123456789012345"},
        {"=TRUNC(123456,-5)", "100000"},
        {"=TRUNC(123456,-6)", "0"},
        {"=TRUNC(1.987,2)", "1.98"},
        {"=TRUNC(\"x\")", "#VALUE!"},
    });
    SeedRandom(42);
    double a = Eval("=RAND()").ToSingle().Number;
    // Seeding again restarts the sequence, so the next draw must repeat the first one exactly.
    SeedRandom(42);
    EXPECT_EQ(Eval("=RAND()").ToSingle().Number, a);
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 1);
}

// The formula stands in row 20, column 20, which is what ROW() and COLUMN() give without an
// argument. A space between ranges intersects them: A1:B2 B2:D3 is B2 alone, so 1 * 10 + 1 = 11.
// The inner parentheses of AREAS make the union one argument.
TEST_F(MathFunctionsTest, ReferenceShapes) {
    CheckAll({
        {"=ROW()", "20"},
        {"=COLUMN()", "20"},
        {"=ROW(C7)", "7"},
        {"=COLUMN(C7:E9)", "3"},
        {"=ROW(5)", "#N/A"},
        {"=ROWS(A1:B5)", "5"},
        {"=ROWS(A1:B2 B2:D3)*10+COLUMNS(A1:B2 B2:D3)", "11"},
        {"=ROWS(A1:B2:D4)", "4"},
        {"=COLUMNS(A1:B5)", "2"},
        {"=COLUMNS({1,2,3})", "3"},
        {"=ROWS({1;2})", "2"},
        {"=ROWS(Sheet1!A1:Sheet2!A3)", "#REF!"},
        {"=ROWS(5)", "1"},
        {"=COLUMNS(\"a\")", "1"},
        {"=ROWS(TRUE)*10+COLUMNS(A1:C2)", "13"},
        {"=ROWS(1/0)", "#DIV/0!"},
        {"=TRANSPOSE(5)", "5"},
        {"=TRANSPOSE(\"a\")", "a"},
        {"=TRANSPOSE(NA())", "#N/A"},
        {"=AREAS((A1,B2:C3))", "2"},
        {"=AREAS(A1:B2)", "1"},
        {"=TRANSPOSE({1,2,3})", "{(1), (2), (3)}"},
        {"=TRANSPOSE({7})", "7"},
        {"=TRANSPOSE(A1:B2)", "#VALUE!"},
    });
    // The second argument evaluates as an array formula, where ROW gives every row of the range
    // and TRANSPOSE accepts the range that gave #VALUE! above.
    EXPECT_EQ(Show("=ROW(A2:A4)", true), "{(2), (3), (4)}");
    EXPECT_EQ(Show("=COLUMN(A1:C1)", true), "{(1, 2, 3)}");
    EXPECT_EQ(Show("=TRANSPOSE(A1:B2)", true), "{(1, 2), (abc, TRUE)}");
    // Checks only that the text begins with a brace, so that a column of 100000 cells turns into
    // an array and not an error.
    EXPECT_EQ(Show("=TRANSPOSE(A1:A100000)", true).rfind("{", 0), 0u);
}

} // namespace
