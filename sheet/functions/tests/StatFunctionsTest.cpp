// Variance and standard deviation on the fixture workbook.
#include "sheet/functions/MathTokens.h"
#include "sheet/functions/tests/FunctionFixture.h"

#include "sheet/model/core/FormulaSymbols.h"

using namespace sheet;

namespace {

// Adds columns that mix numbers with a boolean, text and an error, so that the tests can tell the
// plain functions from the A forms: over K1:K3 STDEV keeps only the 1 and has too few values,
// while STDEVA reads 1, 1, 0.
class StatFunctionsTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        // K1:K3 1, TRUE, "x"; L1:L3 1, #N/A, 3.
        Book.SetNumber(1, 1, 11, 1);
        Book.SetCell(1, 2, 11, TCellValue::FromBoolean(true));
        Book.SetText(1, 3, 11, u"x");
        Book.SetNumber(1, 1, 12, 1);
        // Unlike the text in K3, an error within a range is not skipped: STDEV(L1:L3) is #N/A.
        Book.SetCell(1, 2, 12, TCellValue::FromError(ErrNA));
        Book.SetNumber(1, 3, 12, 3);
    }
};

// Sample forms divide by n - 1, population forms by n. For 2,4,4,4,5,5,7,9 the mean is 5 and the
// squared deviations sum to 32, so STDEVP is sqrt(32/8) = 2 and STDEV is sqrt(32/7).
TEST_F(StatFunctionsTest, VarianceAndStandardDeviation) {
    CheckAll({
        {"=VAR(1,2,3,4)", "1.66666666666667"},
        {"=VARP(1,2,3,4)", "1.25"},
        {"=VAR(5)", "#DIV/0!"},
        {"=VARP(5)", "0"},
        {"=STDEV(2,4,4,4,5,5,7,9)", "2.1380899352994"},
        {"=STDEVP(2,4,4,4,5,5,7,9)", "2"},
        {"=STDEV.P(2,4,4,4,5,5,7,9)", "2"},
        {"=STDEVP(5)", "0"},
        {"=STDEV(5)", "#DIV/0!"},
        {"=STDEV(1,\"2\")", "#VALUE!"},
        {"=STDEVA(K1:K3)", "0.577350269189626"},
        {"=STDEV(K1:K3)", "#DIV/0!"},
        {"=VAR({1,2,3})", "1"},
        {"=VAR.S(A1:A5)", "2.5"},
        {"=VARA(K1:K3)", "0.333333333333333"},
        {"=VARPA(1,TRUE,\"x\")", "0.222222222222222"},
        {"=VAR(1,\"3\",\"x\")", "2"},
        {"=STDEV(L1:L3)", "#N/A"},
        {"=VAR((A1:A2,A3))", "1"},
        {"=STDEV(A1:A5,SUM(A1:A2))", "1.4142135623731"},
    });
}

TEST_F(StatFunctionsTest, ArgumentsAreEvaluatedOnce) {
    // Were RAND() evaluated once for the mean and again for the deviations, one value would
    // not have a deviation of 0.
    SeedRandom(7);
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(Show("=STDEVP(RAND())"), "0");
        // Two RAND() calls must be separate draws; a shared value would give a variance of 0.
        EXPECT_EQ(Show("=VARP(RAND(),RAND())") == "0", false);
    }
}

} // namespace
