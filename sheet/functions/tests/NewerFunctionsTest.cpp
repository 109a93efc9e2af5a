// The newer math, text, Roman numeral, rounding, bit and sheet functions on the fixture workbook.
#include "sheet/functions/tests/FunctionFixture.h"

#include "sheet/functions/RomanTokens.h"
#include "sheet/model/values/RomanNumeral.h"
#include "sheet/model/core/FormulaSymbols.h"

using namespace sheet;

namespace {

// Runs worksheet formulas and compares their displayed results, edge by edge, for functions such
// as COT, BASE, ROMAN, AGGREGATE, BITAND and SHEET. The set-up adds columns F to H to the workbook
// that the base fixture provides, and the tests read those cells together with A1:A5. Each test
// hands CheckAll pairs of a formula and its expected text; a second argument of true evaluates the
// formulas as array formulas, so that whole arrays show. A few results are checked directly,
// through RomanNumeral or Book.Evaluate.
class NewerFunctionsTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        // F1 and G2 hold formulas, G1 is a plain number and F2 gets nothing here;
        // =ISFORMULA(F1:G2) reads this diagonal back as TRUE, FALSE, FALSE, TRUE.
        Book.SetFormula(1, 1, 6, u"=A1+1");
        Book.SetFormula(1, 2, 7, u"=SUM(A1:A5)");
        Book.SetNumber(1, 1, 7, 5);
        // H1:H4 4, #DIV/0!, 6 and a hidden 100.
        Book.SetNumber(1, 1, 8, 4);
        Book.SetCell(1, 2, 8, TCellValue::FromError(ErrDiv0));
        Book.SetNumber(1, 3, 8, 6);
        Book.SetNumber(1, 4, 8, 100);
        // Hiding applies to the whole row, so A4 is hidden too. The AGGREGATE cases that take a
        // statistic of A1:A5 use option 6, which keeps hidden rows: the average stays
        // (1+2+3+4+5)/5 = 3.
        Book.SetRowHidden(1, 4, true);
    }
};

// PI()/2 is not exactly the pole in a double, so SEC gives a huge number instead of an error. The
// hyperbolic cosine of 800 overflows a double: SECH must then give its limit 0, while COTH is
// expected to give #NUM!.
TEST_F(NewerFunctionsTest, ReciprocalTrigonometry) {
    CheckAll({
        {"=COT(0)", "#DIV/0!"},
        {"=CSC(0)", "#DIV/0!"},
        {"=SEC(PI()/2)>1E15", "TRUE"},
        {"=COTH(0)", "#DIV/0!"},
        {"=CSCH(0)", "#DIV/0!"},
        {"=COTH(800)", "#NUM!"},
        {"=SECH(800)", "0"},
        {"=ACOT(0)", "1.5707963267949"},
        {"=ACOTH(1)", "#NUM!"},
        {"=ACOTH(0.5)", "#NUM!"},
        {"=ROUND(ACOTH(-2),12)", "-0.549306144334"},
        {"=ROUND(COT(1),12)", "0.642092615934"},
        {"=ROUND(SECH(1),12)", "0.648054273664"},
    });
}

// 2^53 is the largest number BASE takes, and its binary form has 54 digits. The refusal is tested
// with 2^53+2 because a double cannot hold 2^53+1. DECIMAL("zz",36) is 35*36+35 = 1295, and
// COMBINA(4,3) counts 6 over 3 = 20.
TEST_F(NewerFunctionsTest, RadixAndCounts) {
    CheckAll({
        {"=BASE(255,16)", "FF"},
        {"=BASE(7,2,8)", "00000111"},
        {"=BASE(0,2)", "0"},
        {"=BASE(10,1)", "#NUM!"},
        {"=BASE(10,37)", "#NUM!"},
        {"=BASE(-1,2)", "#NUM!"},
        {"=BASE(2^54,2)", "#NUM!"},
        {"=LEN(BASE(2^53,2))", "54"},
        {"=BASE(2^53+2,2)", "#NUM!"},
        {"=BASE(10,36)", "A"},
        {"=BASE(10,2,0)", "1010"},
        {"=BASE(10,2,-1)", "#VALUE!"},
        {"=BASE(2.9,2)", "10"},
        {"=DECIMAL(\"FF\",16)", "255"},
        {"=DECIMAL(\"ff\",16)", "255"},
        {"=DECIMAL(\"G\",16)", "#NUM!"},
        {"=DECIMAL(\" 1\",10)", "#NUM!"},
        {"=DECIMAL(\"\",2)", "0"},
        {"=DECIMAL(\"zz\",36)", "1295"},
        {"=COMBINA(4,3)", "20"},
        {"=COMBINA(0,0)", "1"},
        {"=COMBINA(0,2)", "#NUM!"},
        {"=PERMUTATIONA(3,2)", "9"},
        {"=PERMUTATIONA(-1,2)", "#NUM!"},
        {"=PERMUTATIONA(0,0)", "1"},
    });
}

// Code 128512 lies beyond U+FFFF and takes two UTF-16 units, hence the length 2, yet UNICODE must
// read the pair back as one code point.
TEST_F(NewerFunctionsTest, UnitMatrixAndCodePoints) {
    CheckAll({{"=MUNIT(3)", "{(1, 0, 0), (0, 1, 0), (0, 0, 1)}"}}, true);
    CheckAll({
        {"=MUNIT(0.5)", "#VALUE!"},
        {"=MUNIT(1001)", "#N/A"},
        {"=ROWS(MUNIT(1000))", "1000"},
        {"=MUNIT(1)", "1"},
        {"=UNICHAR(65)", "A"},
        {"=UNICHAR(0)", "#VALUE!"},
        {"=UNICHAR(55296)", "#N/A"},
        {"=UNICHAR(65534)", "#N/A"},
        {"=UNICHAR(57344)", "#N/A"},
        {"=UNICHAR(1114112)", "#N/A"},
        {"=UNICODE(UNICHAR(128512))", "128512"},
        {"=LEN(UNICHAR(128512))", "2"},
        {"=UNICODE(\"\")", "#VALUE!"},
        {"=UNICODE(\"abc\")", "97"},
    });
}

// Higher forms merge more digits: 499 is LD+VL+IV (450+45+4) in form 1, XD+IX (490+9) in form 2,
// VD+IV (495+4) in form 3 and ID in form 4. TRUE stands for form 0 and FALSE for form 4. A bad
// form wins over an error in the number, so =ROMAN(1/0,9) is #VALUE!. The sign is tested before
// the fraction is cut, so -0.5 is refused.
TEST_F(NewerFunctionsTest, RomanNumerals) {
    CheckAll({
        {"=ROMAN(499)", "CDXCIX"},
        {"=ROMAN(499,1)", "LDVLIV"},
        {"=ROMAN(499,2)", "XDIX"},
        {"=ROMAN(499,3)", "VDIV"},
        {"=ROMAN(499,4)", "ID"},
        {"=ROMAN(499,TRUE)", "CDXCIX"},
        {"=ROMAN(499,FALSE)", "ID"},
        {"=ROMAN(3999)", "MMMCMXCIX"},
        {"=ROMAN(4000)", "#VALUE!"},
        {"=ROMAN(-1)", "#VALUE!"},
        {"=ROMAN(0)", ""},
        {"=ROMAN(2.9)", "II"},
        {"=ROMAN(10,5)", "#VALUE!"},
        {"=ROMAN(10,-1)", "#VALUE!"},
        {"=ROMAN(1/0,9)", "#VALUE!"},
        {"=ROMAN(499,\"2\")", "XDIX"},
        {"=ROMAN(\"499\")", "CDXCIX"},
        {"=ROMAN(499,\"\")", "#VALUE!"},
        {"=ROMAN(499,4.9)", "ID"},
        {"=ROMAN(10,2147483647)", "#VALUE!"},
        {"=ROMAN(10,2147483648)", "#NUM!"},
        {"=ROMAN(3999.9)", "MMMCMXCIX"},
        {"=ROMAN(-0.5)", "#VALUE!"},
        {"=ARABIC(\"\")", "0"},
        {"=ARABIC(\"-\")", "#NUM!"},
        {"=ARABIC(\"mcmxciv\")", "1994"},
        {"=ARABIC(\"-XIV\")", "-14"},
        {"=ARABIC(\"X V\")", "#VALUE!"},
        {"=ARABIC(\"  IIII \")", "4"},
        {"=ARABIC(\"IM\")", "999"},
    });
    EXPECT_EQ(Utf8(RomanNumeral(0, 1994)), "MCMXCIV");
    // ROMAN refuses forms above 4, but the helper called directly with 7 must still return a
    // numeral.
    EXPECT_EQ(Utf8(RomanNumeral(7, 9)), "IX");
}

// In doubles 0.1*3 is slightly above 0.3, so a bare ceiling would step up to 0.4; the last case
// expects 0.3. The third argument of the MATH forms reverses the direction for negative numbers.
TEST_F(NewerFunctionsTest, RoundingToMultiples) {
    CheckAll({
        {"=CEILING.PRECISE(4.3,0)", "0"},
        {"=CEILING.PRECISE(-4.3,2)", "-4"},
        {"=CEILING.PRECISE(4.3)", "5"},
        {"=CEILING.PRECISE(4.3,-2)", "6"},
        {"=ISO.CEILING(-4.3,2)", "-4"},
        {"=FLOOR.PRECISE(-4.3,2)", "-6"},
        {"=FLOOR.PRECISE(4.3)", "4"},
        {"=CEILING.MATH(-4.3,2,1)", "-6"},
        {"=CEILING.MATH(-4.3,2)", "-4"},
        {"=FLOOR.MATH(-4.3,2,1)", "-4"},
        {"=FLOOR.MATH(-4.3)", "-5"},
        {"=CEILING.PRECISE(0.1*3,0.1)", "0.3"},
    });
}

// Option 5 passes over hidden rows, 6 over errors and 7 over both. The sum of H1:H4 is therefore
// 4+6 = 10 with option 7 and 110 with option 6, while option 5 still meets the error in H2.
// Function 14 needs a further argument k and gives #VALUE! without it.
TEST_F(NewerFunctionsTest, Aggregate) {
    CheckAll({
        {"=AGGREGATE(9,8,A1:A3)", "#VALUE!"},
        {"=AGGREGATE(20,0,A1:A3)", "#VALUE!"},
        {"=AGGREGATE(0,0,A1:A3)", "#VALUE!"},
        {"=AGGREGATE(9,6,H1:H3)", "10"},
        {"=AGGREGATE(9,0,H1:H3)", "#DIV/0!"},
        {"=AGGREGATE(9,5,H1:H4)", "#DIV/0!"},
        {"=AGGREGATE(9,7,H1:H4)", "10"},
        {"=AGGREGATE(9,6,H1:H4)", "110"},
        {"=AGGREGATE(4,6,H1:H3)", "6"},
        {"=AGGREGATE(1,6,A1:A5)", "3"},
        {"=AGGREGATE(12,6,A1:A5)", "3"},
        {"=AGGREGATE(14,6,A1:A5,2)", "4"},
        {"=AGGREGATE(15,6,H1:H3,1)", "4"},
        {"=AGGREGATE(14,6,A1:A10)", "#VALUE!"},
        {"=AGGREGATE(16,6,A1:A5,0.5)", "3"},
        {"=AGGREGATE(17,6,A1:A5,1)", "2"},
        {"=AGGREGATE(1/0,6,A1:A5)", "#DIV/0!"},
        {"=AGGREGATE(9,-1,A1:A5)", "#VALUE!"},
    });
}

// DAYS cuts each date before subtracting, so 10.9 and 2.1 give 10-2 = 8. ISO weeks start on
// Monday: Sunday 3 January 2021 still belongs to week 53, and Monday 30 December 2019 already
// opens week 1.
TEST_F(NewerFunctionsTest, DaysWeeksAndRates) {
    CheckAll({
        {"=DAYS(10.9,2.1)", "8"},
        {"=DAYS(1,-1)", "#NUM!"},
        {"=DAYS(DATE(2021,3,1),DATE(2021,2,1))", "28"},
        {"=ISOWEEKNUM(DATE(2021,1,3))", "53"},
        {"=ISOWEEKNUM(DATE(2021,1,4))", "1"},
        {"=ISOWEEKNUM(DATE(2020,12,31))", "53"},
        {"=ISOWEEKNUM(DATE(2019,12,30))", "1"},
        {"=ISOWEEKNUM(-1)", "#NUM!"},
        {"=RRI(10,0,0)", "0"},
        {"=RRI(10,0,1)", "#NUM!"},
        {"=RRI(0,1,2)", "#NUM!"},
        {"=ROUND(RRI(2,100,121),12)", "0.1"},
        {"=PDURATION(0,1,2)", "#NUM!"},
        {"=ROUND(PDURATION(0.1,100,121),12)", "2"},
    });
}

// Operands must be whole numbers from 0 to 2^48-1, whereas a shift count may be fractional and is
// truncated. A negative count shifts the other way, and 53 is the largest distance in either
// direction.
TEST_F(NewerFunctionsTest, Bits) {
    CheckAll({
        {"=BITAND(12,10)", "8"},
        {"=BITOR(12,10)", "14"},
        {"=BITXOR(12,10)", "6"},
        {"=BITAND(1.5,1)", "#NUM!"},
        {"=BITAND(-1,1)", "#NUM!"},
        {"=BITAND(2^48,1)", "#NUM!"},
        {"=BITAND(2^48-1,2^48-1)", "281474976710655"},
        {"=BITLSHIFT(1,1.9)", "2"},
        {"=BITLSHIFT(1,54)", "#NUM!"},
        {"=BITLSHIFT(1,53)", "9.00719925474099E+15"},
        {"=BITRSHIFT(1,-53)", "9.00719925474099E+15"},
        {"=BITRSHIFT(1,-54)", "#NUM!"},
        {"=BITLSHIFT(4,-1)", "2"},
        {"=BITRSHIFT(8,-1)", "16"},
        {"=BITRSHIFT(8,2)", "2"},
        {"=BITAND(\"\",1)", "#VALUE!"},
        {"=BITAND(\"x\",1)", "#VALUE!"},
        {"=BITAND(1/0,1)", "#DIV/0!"},
    });
    CheckAll({{"=BITAND({1,3,4.5},1)", "{(1, 1, #NUM!)}"}}, true);
}

// In the two SUM cases the refused inner call is multiplied by 0 between 10 and 5, so 15 shows
// that the arguments on both sides of it are kept.
TEST_F(NewerFunctionsTest, FormulaAndSheetQueries) {
    CheckAll({
        {"=ISFORMULA(F1)", "TRUE"},
        {"=ISFORMULA(A1)", "FALSE"},
        {"=ISFORMULA(Z99)", "FALSE"},
        {"=ISFORMULA(Sheet1:Sheet2!A1)", "#NAME?"},
        {"=ISFORMULA((A1,F1))", "#NAME?"},
        {"=ISFORMULA(1)", "#NAME?"},
        {"=SUM(10,ISERROR(ISFORMULA(ABS(1)))*0,5)", "15"},
        {"=SUM(10,ISERROR(FORMULATEXT(ABS(1)))*0,5)", "15"},
        {"=SHEET()", "1"},
        {"=SHEET(Sheet2!A1)", "2"},
        {"=SHEET(\"Sheet2\")", "2"},
        {"=SHEET(\"nope\")", "#N/A"},
        {"=SHEET(1/0)", "#DIV/0!"},
        {"=SHEETS()", "2"},
        {"=SHEETS(A1)", "1"},
        {"=SHEETS(Sheet1:Sheet2!A1)", "2"},
        {"=SHEETS(\"x\")", "#VALUE!"},
        {"=SHEETS(5)", "#N/A"},
    });
    CheckAll({{"=ISFORMULA(F1:G2)", "{(TRUE, FALSE), (FALSE, TRUE)}"}}, true);
    // Without an argument SHEET answers for the sheet the formula stands on, so it is evaluated
    // here on sheet 2.
    EXPECT_EQ(Utf8(Book.Evaluate(u"=SHEET()", 2, 5, 5).ToString()), "2");
}

// Every entry of every form's table, each on its own, and the entries a form lacks.
TEST_F(NewerFunctionsTest, RomanTableOfEachForm) {
    // Numbers between table entries show which entries a form has: 995 is XM+V in form 2, which
    // lacks VM, and VM in form 3.
    CheckAll({
        {"=ROMAN(1)", "I"},      {"=ROMAN(4)", "IV"},       {"=ROMAN(5)", "V"},        {"=ROMAN(9)", "IX"},
        {"=ROMAN(10)", "X"},     {"=ROMAN(40)", "XL"},      {"=ROMAN(50)", "L"},       {"=ROMAN(90)", "XC"},
        {"=ROMAN(100)", "C"},    {"=ROMAN(400)", "CD"},     {"=ROMAN(500)", "D"},      {"=ROMAN(900)", "CM"},
        {"=ROMAN(1000)", "M"},   {"=ROMAN(45)", "XLV"},     {"=ROMAN(45,1)", "VL"},    {"=ROMAN(95,1)", "VC"},
        {"=ROMAN(450,1)", "LD"}, {"=ROMAN(950,1)", "LM"},   {"=ROMAN(49,1)", "VLIV"},  {"=ROMAN(49,2)", "IL"},
        {"=ROMAN(99,2)", "IC"},  {"=ROMAN(490,2)", "XD"},   {"=ROMAN(990,2)", "XM"},   {"=ROMAN(495,2)", "XDV"},
        {"=ROMAN(495,3)", "VD"}, {"=ROMAN(995,3)", "VM"},   {"=ROMAN(995,2)", "XMV"},  {"=ROMAN(999,3)", "VMIV"},
        {"=ROMAN(999,4)", "IM"}, {"=ROMAN(999)", "CMXCIX"}, {"=ROMAN(100,4)", "C"},    {"=ROMAN(45,4)", "VL"},
        {"=ROMAN(99,4)", "IC"},  {"=ROMAN(995,4)", "VM"},   {"=ROMAN(1999,4)", "MIM"}, {"=ROMAN(3999,3)", "MMMVMIV"},
    });
}

// UNICHAR at both ends of the surrogate, private-use and non-character ranges.
TEST_F(NewerFunctionsTest, UnicharRangeEdges) {
    // Accepted codes are read back through UNICODE, so a wrong character would show as well as a
    // wrong error.
    CheckAll({
        {"=UNICODE(UNICHAR(55295))", "55295"},
        {"=UNICHAR(57343)", "#N/A"},
        {"=UNICHAR(57344)", "#N/A"},
        {"=UNICHAR(63743)", "#N/A"},
        {"=UNICODE(UNICHAR(63744))", "63744"},
        {"=UNICODE(UNICHAR(64975))", "64975"},
        {"=UNICHAR(64976)", "#N/A"},
        {"=UNICHAR(65007)", "#N/A"},
        {"=UNICODE(UNICHAR(65008))", "65008"},
        {"=UNICHAR(65535)", "#N/A"},
        {"=UNICODE(UNICHAR(983037))", "983037"},
        {"=UNICHAR(983038)", "#N/A"},
        {"=UNICHAR(983040)", "#N/A"},
        {"=UNICHAR(1048573)", "#N/A"},
        {"=UNICHAR(1048575)", "#N/A"},
        {"=UNICHAR(1048576)", "#N/A"},
        {"=UNICHAR(1114109)", "#N/A"},
        {"=UNICHAR(1114111)", "#N/A"},
        {"=UNICODE(UNICHAR(65.9))", "65"},
    });
}

// Functions the suite reads but does not calculate, as the README lists them.
TEST_F(NewerFunctionsTest, FunctionsLeftUncalculated) {
    CheckAll({
        {"=PHONETIC(A1)", "#N/A"},
        {"=GETPIVOTDATA(\"Sales\",A1)", "#N/A"},
    });
}

} // namespace
