// Descriptive and paired statistics, FREQUENCY, PERCENTRANK and BAHTTEXT on the fixture workbook.
#include "sheet/functions/tests/FunctionFixture.h"

#include "sheet/model/core/FormulaSymbols.h"

using namespace sheet;

namespace {

// Evaluates statistics formulas and compares the text of each result with a table. SetUp lets the
// base fixture fill its cells first and then adds columns F to N, so the formulas draw on both
// sets; column E is filled by neither and serves as the empty range. Tables passed to CheckAll
// with true evaluate in array mode and show whole matrices, the others show a single value. Many
// long results are rounded inside the formula so that the last digits of a double do not matter.
class DescriptiveStatFunctionsTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        // F1:F4 1, 3, 3, 5 with F5 0; G1:I2 a 2 by 3 block 1..6; J1:K3 a 3 by 2 block 1..6 with K3 empty
        // at L1:M3; N1:N4 x values all 2.
        const double f[] = {1, 3, 3, 5, 0};
        for (int r = 0; r < 5; ++r)
            Book.SetNumber(1, r + 1, 6, f[r]);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                Book.SetNumber(1, r + 1, 7 + c, r * 3 + c + 1);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c) {
                Book.SetNumber(1, r + 1, 10 + c, r * 2 + c + 1);
                // False only for the last cell, so M3 stays empty while the rest of L1:M3 repeats
                // J1:K3.
                if (r < 2 || c < 1)
                    Book.SetNumber(1, r + 1, 12 + c, r * 2 + c + 1);
            }
        // Equal x values have no spread, which makes the divisor of a slope or correlation zero.
        for (int r = 1; r <= 4; ++r)
            Book.SetNumber(1, r, 14, 2);
    }
};

// Text inside an array is skipped, but text given directly must read as a number. The functions
// differ on a direct TRUE: GEOMEAN(2,"8",TRUE) is the square root of 16, so TRUE is not counted,
// while AVEDEV(TRUE,3) takes it as 1 and averages the distances from 2. An empty range gives #N/A
// in HARMEAN but #NUM! in AVEDEV and DEVSQ.
TEST_F(DescriptiveStatFunctionsTest, Means) {
    CheckAll({
        {"=GEOMEAN(2,8)", "4"},
        {"=ROUND(GEOMEAN(A1:A5),12)", "2.605171084697"},
        {"=GEOMEAN(F1:F5)", "#NUM!"},
        {"=GEOMEAN(D1:D4)", "#NUM!"},
        {"=GEOMEAN(2,\"8\",TRUE)", "4"},
        {"=GEOMEAN(2,-8)", "#NUM!"},
        {"=GEOMEAN(B1:B5)", "#DIV/0!"},
        {"=GEOMEAN({2,8,\"x\"})", "4"},
        {"=ROUND(HARMEAN(1,2,4),12)", "1.714285714286"},
        {"=HARMEAN(E1:E5)", "#N/A"},
        {"=HARMEAN(1,0)", "#NUM!"},
        {"=AVEDEV(1,2,3,4)", "1"},
        {"=AVEDEV(TRUE,3)", "1"},
        {"=AVEDEV(E1:E5)", "#NUM!"},
        {"=AVEDEV(1,\"x\")", "#VALUE!"},
        {"=AVEDEV(A1:A5)", "1.2"},
        {"=DEVSQ(1,2,3)", "2"},
        {"=DEVSQ(A1:A5,{10})", "50.8333333333333"},
        {"=DEVSQ(E1:E5)", "#NUM!"},
    });
}

// The two 3s in F1:F4 hold places 2 and 3, so RANK gives 2 and RANK.AVG 2.5, in either direction.
// A union is ranked as one list: 4 and 5 from A1:A5 stand above 3, hence rank 3. The list must be
// a reference, so an array constant gives #REF!.
TEST_F(DescriptiveStatFunctionsTest, Rank) {
    CheckAll({
        {"=RANK(3,F1:F4)", "2"},
        {"=RANK.EQ(3,F1:F4)", "2"},
        {"=RANK.AVG(3,F1:F4)", "2.5"},
        {"=RANK(3,F1:F4,1)", "2"},
        {"=RANK.AVG(3,F1:F4,1)", "2.5"},
        {"=RANK(5,F1:F4,1)", "4"},
        {"=RANK(4,F1:F4)", "#N/A"},
        {"=RANK(3,(F1:F2,A1:A5))", "3"},
        {"=RANK(1,B1:B5)", "#DIV/0!"},
        {"=RANK(3,{1,3,5})", "#REF!"},
        {"=RANK(\"x\",F1:F4)", "#VALUE!"},
        {"=RANK(\"3\",F1:F4)", "2"},
        {"=RANK(3,F1:F4,\"x\")", "#VALUE!"},
    });
}

// Pairs are taken by position, so a row can meet a column if the counts match: 1 + 1 + 4 = 6. Text
// pairs are skipped and leave a sum of 0.
TEST_F(DescriptiveStatFunctionsTest, PairedSums) {
    CheckAll({
        {"=SUMXMY2(A1:A3,C1:C3)", "1134"},
        {"=SUMX2MY2(A1:A3,C1:C3)", "-1386"},
        {"=SUMX2PY2(A1:A3,C1:C3)", "1414"},
        {"=SUMXMY2({1,2,3},{2;3;5})", "6"},
        {"=SUMXMY2(A1:A3,A1:A4)", "#N/A"},
        {"=SUMXMY2(A1:A3,B1:B3)", "#DIV/0!"},
        {"=SUMX2PY2(A1:A2,D1:D2)", "0"},
        {"=SUMXMY2(2,3)", "1"},
    });
}

// The y values come first, so C1:C3 over A1:A3 has slope 10. STEYX divides by n - 2 and therefore
// fails on two points. FISHERINV(1000) must reach its limit 1 although e^2000 overflows a double.
TEST_F(DescriptiveStatFunctionsTest, Regression) {
    CheckAll({
        {"=SLOPE(C1:C3,A1:A3)", "10"},
        {"=INTERCEPT(C1:C3,A1:A3)", "0"},
        {"=ROUND(SLOPE({2,3,9,1,8,7,5},{6,5,11,7,5,4,4}),12)", "0.305555555556"},
        {"=ROUND(INTERCEPT({2,3,9,1,8,7,5},{6,5,11,7,5,4,4}),12)", "3.166666666667"},
        {"=ROUND(PEARSON({9,7,5,3,1},{10,6,1,5,3}),12)", "0.69937860618"},
        {"=ROUND(RSQ({2,3,9,1,8,7,5},{6,5,11,7,5,4,4}),12)", "0.057950191571"},
        {"=RSQ({1,1,1},{1,2,3})", "#DIV/0!"},
        {"=ROUND(STEYX({2,3,9,1,8,7,5},{6,5,11,7,5,4,4}),12)", "3.30571895021"},
        {"=SLOPE(A1:A4,N1:N4)", "#DIV/0!"},
        {"=INTERCEPT(A1:A4,N1:N4)", "#DIV/0!"},
        {"=PEARSON(N1:N4,A1:A4)", "#DIV/0!"},
        {"=STEYX(A1:A2,C1:C2)", "#DIV/0!"},
        {"=SLOPE(D1:D3,A1:A3)", "#VALUE!"},
        {"=SLOPE(A1:A3,A1:A4)", "#N/A"},
        {"=SLOPE(B1:B4,A1:A4)", "#DIV/0!"},
        {"=ROUND(FISHER(0.5),12)", "0.549306144334"},
        {"=FISHER(1)", "#NUM!"},
        {"=FISHER(-1)", "#NUM!"},
        {"=ROUND(FISHERINV(FISHER(0.5)),12)", "0.5"},
        {"=FISHERINV(1000)", "1"},
    });
}

// The top left element is 1*1 + 2*3 + 3*5 = 22. A 1 by 1 product shows as a plain number even in
// array mode.
TEST_F(DescriptiveStatFunctionsTest, MatrixProduct) {
    CheckAll({{"=MMULT(G1:I2,J1:K3)", "{(22, 28), (49, 64)}"},
              {"=MMULT({1,2},{3;4})", "11"},
              {"=MMULT({1;2},{3,4})", "{(3, 4), (6, 8)}"}},
             true);
    // The columns of the first matrix must equal the rows of the second. An empty cell or text
    // gives #VALUE!, while an error element is passed on.
    CheckAll({
        {"=MMULT(G1:I2,G1:I2)", "#VALUE!"},
        {"=MMULT(G1:I2,L1:M3)", "#VALUE!"},
        {"=MMULT({1,2},{1;\"x\"})", "#VALUE!"},
        {"=MMULT({1,2},{1;#N/A})", "#N/A"},
        {"=MMULT(2,3)", "6"},
    });
}

// There is one count more than there are bins, the last for values above the highest bin. Unsorted
// bins keep their own order: for {3,2} the 3 counts only the value 3 and the 2 counts 1 and 2. Of
// several errors in the data, the first is returned.
TEST_F(DescriptiveStatFunctionsTest, FrequencyAndPercentRank) {
    CheckAll({{"=FREQUENCY({1,2,3,4},{2,3})", "{(2), (1), (1)}"},
              {"=FREQUENCY({1,2,3,4},{3,2})", "{(1), (2), (1)}"},
              {"=FREQUENCY({1,2,3},E1:E2)", "{(0), (3)}"},
              {"=FREQUENCY(A1:A5,F1:F2)", "{(1), (2), (2)}"},
              {"=FREQUENCY({1,2},{1,#N/A})", "#N/A"},
              {"=FREQUENCY(B1:B5,{1})", "#DIV/0!"},
              {"=FREQUENCY({1,#DIV/0!},{2})", "#DIV/0!"},
              {"=FREQUENCY({#NUM!,#DIV/0!},{2})", "#NUM!"},
              {"=FREQUENCY({1,\"a\",TRUE},{2})", "{(1), (0)}"}},
             true);
    // The result is the position among the sorted numbers over n - 1, interpolated between
    // neighbours: 25 in 10, 20, 30 gives 1.5 / 2 = 0.75. A1:B5 counts only the numbers 1 to 5, so
    // the text, TRUE and error in column B change nothing.
    CheckAll({
        {"=PERCENTRANK({1,2,3,4},2)", "0.333"},
        {"=PERCENTRANK({1,2,3,4},2.5)", "0.5"},
        {"=PERCENTRANK.INC({1,2,3,4},2,2)", "0.33"},
        {"=PERCENTRANK({1,2,3,4},5)", "#N/A"},
        {"=PERCENTRANK({1,2,3,4},0)", "#N/A"},
        {"=PERCENTRANK({7},7)", "1"},
        {"=PERCENTRANK({1,2,3,4},2,0)", "#NUM!"},
        {"=PERCENTRANK({1,2,3,4},\"x\")", "#VALUE!"},
        {"=PERCENTRANK(A1:B5,4)", "0.75"},
        {"=PERCENTRANK(F1:F5,3)", "0.5"},
        {"=ROUND(PERCENTRANK(C1:C3,25),6)", "0.75"},
    });
}

// A final one after higher digits is written เอ็ด, as in 21 and 1000001. Whole amounts end in
// ถ้วน, and amounts below one baht name only the satang, except zero.
TEST_F(DescriptiveStatFunctionsTest, BahtText) {
    CheckAll({
        {"=BAHTTEXT(0)", "ศูนย์บาทถ้วน"},
        {"=BAHTTEXT(21)", "ยี่สิบเอ็ดบาทถ้วน"},
        {"=BAHTTEXT(0.5)", "ห้าสิบสตางค์"},
        {"=BAHTTEXT(0.05)", "ห้าสตางค์"},
        {"=BAHTTEXT(1000000)", "หนึ่งล้านบาทถ้วน"},
        {"=BAHTTEXT(1000001)", "หนึ่งล้านเอ็ดบาทถ้วน"},
        {"=BAHTTEXT(-11.25)", "ลบสิบเอ็ดบาทยี่สิบห้าสตางค์"},
        {"=BAHTTEXT(1234)", "หนึ่งพันสองร้อยสามสิบสี่บาทถ้วน"},
        {"=BAHTTEXT(\"x\")", "#VALUE!"},
    });
}

} // namespace
