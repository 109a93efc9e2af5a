// The distribution functions on the fixture workbook, and their values against scipy.
#include "sheet/functions/tests/FunctionFixture.h"

#include <cmath>

#include "sheet/model/core/FormulaSymbols.h"

using namespace sheet;

namespace {

// Checks the distribution functions in three ways: tables of shown text, a run over extreme
// inputs, and a comparison with scipy. The text tables carry the refused arguments and error
// results, since the scipy comparison accepts only numbers. Results there are mostly rounded
// inside the formula to keep the text independent of the last digits. ScipyCases goes to the
// fixture's CheckAgainstScipy, which skips the test where scipy is not installed, so the text
// tables still guard the values on such a machine. The class adds nothing to the fixture workbook.
class DistributionFunctionsTest : public FunctionTest {};

// NORMSDIST(-40) is really near 1E-350, below the smallest double, so 0 is the right result.
// Probabilities 0 and 1 have no finite quantile and give #NUM!. CONFIDENCE(0.05,2.5,50) is
// NORMSINV(0.975) * 2.5 / SQRT(50) = 0.69295, so it depends on the same inverse as the rows above.
TEST_F(DistributionFunctionsTest, NormalFamily) {
    CheckAll({
        {"=NORMSDIST(0)", "0.5"},
        {"=NORMSDIST(-40)", "0"},
        {"=NORMSINV(0.5)", "0"},
        {"=ROUND(NORMSINV(0.975),9)", "1.959963985"},
        {"=NORMSINV(0)", "#NUM!"},
        {"=NORMSINV(1)", "#NUM!"},
        {"=NORM.S.INV(0.5)", "0"},
        {"=ROUND(NORMDIST(42,40,1.5,TRUE),12)", "0.908788780274"},
        {"=ROUND(NORMDIST(42,40,1.5,FALSE),12)", "0.109340049784"},
        {"=NORMDIST(42,40,0,TRUE)", "#NUM!"},
        {"=ROUND(NORMINV(0.908789,40,1.5),6)", "42.000002"},
        {"=NORMINV(0.5,40,-1)", "#NUM!"},
        {"=STANDARDIZE(42,40,1.5)", "1.33333333333333"},
        {"=STANDARDIZE(42,40,0)", "#NUM!"},
        {"=ROUND(LOGNORMDIST(4,3.5,1.2),12)", "0.039083555707"},
        {"=LOGNORMDIST(0,3.5,1.2)", "#NUM!"},
        {"=ROUND(LOGINV(0.039084,3.5,1.2),5)", "4.00003"},
        {"=ROUND(CONFIDENCE(0.05,2.5,50),12)", "0.692951912175"},
        {"=CONFIDENCE(0.05,2.5,0)", "#NUM!"},
        {"=CONFIDENCE(1,2.5,50)", "#NUM!"},
        {"=NORMSDIST(\"x\")", "#VALUE!"},
        {"=NORMSDIST(B3)", "#DIV/0!"},
    });
}

// The inverse rows feed a rounded probability back and must return to the starting point:
// GAMMADIST gives 0.068094 near 10.00001, and GAMMAINV leads back there. Degrees of freedom are
// cut to whole numbers, so 10.9 acts as 10. CHIDIST and CHIINV work on the upper tail; with one
// degree of freedom, 3.841458821 is the square of the normal quantile 1.959963985.
TEST_F(DistributionFunctionsTest, GammaFamily) {
    CheckAll({
        {"=GAMMALN(0)", "#NUM!"},
        {"=GAMMALN(1)", "0"},
        {"=ROUND(GAMMALN(0.5)-LN(SQRT(PI())),12)", "0"},
        {"=ROUND(GAMMADIST(10.00001131,9,2,FALSE),12)", "0.032639130418"},
        {"=ROUND(GAMMADIST(10.00001131,9,2,TRUE),12)", "0.06809400387"},
        {"=GAMMADIST(-1,9,2,TRUE)", "#NUM!"},
        {"=GAMMADIST(1,0,2,TRUE)", "#NUM!"},
        {"=ROUND(GAMMAINV(0.068094,9,2),5)", "10.00001"},
        {"=GAMMAINV(1.5,9,2)", "#NUM!"},
        {"=ROUND(CHIDIST(18.307,10),9)", "0.050000589"},
        {"=CHIDIST(18.307,10.9)=CHIDIST(18.307,10)", "TRUE"},
        {"=CHIDIST(-1,2)", "#NUM!"},
        {"=CHIDIST(1,0)", "#NUM!"},
        {"=ROUND(CHIINV(0.050001,10),5)", "18.30697"},
        {"=CHIINV(0,10)", "#NUM!"},
        {"=ROUND(CHISQ.INV.RT(0.05,1),9)", "3.841458821"},
    });
}

// Small cases can be checked by hand: BINOMDIST(6,10,0.5) is 210/1024, or 848/1024 cumulated, and
// HYPGEOMDIST(1,4,8,20) is 8 * 220 / 4845. The cases with 2000 trials are there for range:
// 0.7^2000 is about 1.6E-310, below the normal doubles, so a sum built up from that first term
// would lose its digits. The density of EXPONDIST may exceed 1, here 10 * e^-2.
TEST_F(DistributionFunctionsTest, DiscreteFamily) {
    CheckAll({
        {"=ROUND(BINOMDIST(6,10,0.5,FALSE),12)", "0.205078125"},
        {"=ROUND(BINOMDIST(6,10,0.5,TRUE),12)", "0.828125"},
        {"=BINOMDIST(3,2,0.5,FALSE)", "#NUM!"},
        {"=BINOMDIST(1,2,1.5,FALSE)", "#NUM!"},
        {"=ROUND(BINOMDIST(2000,2000,0.3,TRUE),12)", "1"},
        {"=ROUND(BINOMDIST(600,2000,0.3,FALSE),9)", "0.019463339"},
        {"=ROUND(BINOMDIST(600,2000,0.3,TRUE),9)", "0.511028619"},
        {"=POISSON(0,0,FALSE)", "1"},
        {"=ROUND(POISSON(2,5,FALSE),12)", "0.084224337489"},
        {"=ROUND(POISSON(2,5,TRUE),12)", "0.124652019483"},
        {"=ROUND(POISSON(200,150,TRUE),9)", "0.999957941"},
        {"=ROUND(POISSON(200,150,FALSE),12)", "1.5038028E-05"},
        {"=POISSON(-1,5,TRUE)", "#NUM!"},
        {"=ROUND(HYPGEOMDIST(1,4,8,20),12)", "0.363261093911"},
        {"=HYPGEOMDIST(1,30,8,20)", "#NUM!"},
        {"=HYPGEOMDIST(5,4,8,20)", "#NUM!"},
        {"=ROUND(HYPGEOMDIST(300,1000,600,2000),9)", "0.038914477"},
        {"=ROUND(NEGBINOMDIST(10,5,0.25),12)", "0.055048660375"},
        {"=NEGBINOMDIST(10,0,0.25)", "#NUM!"},
        {"=ROUND(EXPONDIST(0.2,10,TRUE),12)", "0.864664716763"},
        {"=ROUND(EXPONDIST(0.2,10,FALSE),12)", "1.353352832366"},
        {"=EXPONDIST(0.2,0,TRUE)", "#NUM!"},
        {"=ROUND(WEIBULL(105,20,100,TRUE),12)", "0.929581390069"},
        {"=ROUND(WEIBULL(105,20,100,FALSE),12)", "0.035588864025"},
        {"=WEIBULL(-1,20,100,TRUE)", "#NUM!"},
    });
}

// CHITEST on a 3 by 2 table has (3 - 1) * (2 - 1) = 2 degrees of freedom, and so has a single line
// of three values, where a row may meet a column. One cell leaves none and gives #N/A even if both
// values agree. ZTEST returns the upper tail: A1:A5 has mean 3, so against 2 with deviation 1 z is
// the square root of 5. Without a given deviation it needs at least two values.
TEST_F(DistributionFunctionsTest, Tests) {
    CheckAll({
        {"=ROUND(CHITEST({58,35;11,25;10,23},{45.35,47.65;17.56,18.44;16.09,16.91}),12)", "0.000308192017"},
        {"=ROUND(CHITEST({58,35,11},{45.35;47.65;17.56}),9)", "0.009383706"},
        {"=CHITEST({1,2,3},{1,2})", "#N/A"},
        {"=CHITEST({1,2,3},{1,2,3})", "1"},
        {"=CHITEST({1,2,3},{1,2,3.001})", "0.999999833388884"},
        {"=CHITEST({1,2},{1,0})", "#DIV/0!"},
        {"=CHITEST({5},{4})", "#N/A"},
        {"=CHITEST({5},{5})", "#N/A"},
        {"=CHITEST({1,#N/A},{1,2})", "#N/A"},
        {"=ROUND(ZTEST({3,6,7,8,6,5,4,2,1,9},4),12)", "0.090574196851"},
        {"=ROUND(ZTEST({3,6,7,8,6,5,4,2,1,9},6),12)", "0.86304338913"},
        {"=ROUND(ZTEST(A1:A5,2,1),12)", "0.012673659339"},
        {"=ZTEST({5},4)", "#DIV/0!"},
        {"=ZTEST(E1:E5,4)", "#N/A"},
        {"=ZTEST(A1:A5,2,0)", "#NUM!"},
    });
}

// The iterations end on extreme inputs, in a value or an error.
TEST_F(DistributionFunctionsTest, ExtremeInputsEnd) {
    // The point is that Eval returns at all. BINOMDIST(5E14,1E15,...) has far too many terms to
    // add one by one, and an inverse search that never meets its tolerance would hang here.
    for (const char *formula :
         {"=GAMMAINV(1E-300,1E6,1)", "=GAMMAINV(0.999999999,1E-6,1E300)", "=CHIINV(1E-300,1)", "=NORMSINV(1E-300)",
          "=NORMSINV(0.9999999999999999)", "=BINOMDIST(5E14,1E15,0.5,TRUE)", "=POISSON(1E9,1E9,TRUE)",
          "=HYPGEOMDIST(5E8,1E9,1E9,2E9)", "=GAMMADIST(1E300,1E300,1,TRUE)", "=CHIDIST(1E300,1E9)"}) {
        TFormulaValue v = Eval(formula);
        // Either outcome is accepted because the values themselves are not checked; empty, text or
        // array results fail.
        EXPECT_TRUE(v.IsNumber() || v.IsError()) << formula;
    }
}

// Each formula with the scipy expression of its value.
const std::vector<TScipyCase> ScipyCases = {
    {"=NORMSDIST(1.5)", "st.norm.cdf(1.5)"},
    {"=NORMSDIST(-7.3)", "st.norm.cdf(-7.3)"},
    {"=NORMSINV(0.001)", "st.norm.ppf(0.001)"},
    {"=NORMSINV(0.999999)", "st.norm.ppf(0.999999)"},
    {"=NORMDIST(3,1,2,FALSE)", "st.norm.pdf(3,1,2)"},
    {"=NORMINV(0.3,10,3)", "st.norm.ppf(0.3,10,3)"},
    {"=LOGNORMDIST(4,3.5,1.2)", "st.lognorm.cdf(4,1.2,scale=math.exp(3.5))"},
    {"=LOGINV(0.7,1,0.5)", "st.lognorm.ppf(0.7,0.5,scale=math.exp(1))"},
    {"=GAMMALN(7.5)", "sp.gammaln(7.5)"},
    {"=GAMMALN(1000.5)", "sp.gammaln(1000.5)"},
    {"=GAMMADIST(3,2.5,1.5,TRUE)", "st.gamma.cdf(3,2.5,scale=1.5)"},
    {"=GAMMADIST(30,2.5,1.5,TRUE)", "st.gamma.cdf(30,2.5,scale=1.5)"},
    {"=GAMMADIST(3,2.5,1.5,FALSE)", "st.gamma.pdf(3,2.5,scale=1.5)"},
    {"=GAMMAINV(0.2,2.5,1.5)", "st.gamma.ppf(0.2,2.5,scale=1.5)"},
    {"=GAMMAINV(0.999,0.5,3)", "st.gamma.ppf(0.999,0.5,scale=3)"},
    {"=CHIDIST(3.5,4)", "st.chi2.sf(3.5,4)"},
    {"=CHIDIST(50,20)", "st.chi2.sf(50,20)"},
    {"=CHIINV(0.01,7)", "st.chi2.isf(0.01,7)"},
    {"=CHIINV(0.9,3)", "st.chi2.isf(0.9,3)"},
    {"=BINOMDIST(4,12,0.3,FALSE)", "st.binom.pmf(4,12,0.3)"},
    {"=BINOMDIST(4,12,0.3,TRUE)", "st.binom.cdf(4,12,0.3)"},
    {"=BINOMDIST(520,1500,0.35,FALSE)", "st.binom.pmf(520,1500,0.35)"},
    {"=BINOMDIST(520,1500,0.35,TRUE)", "st.binom.cdf(520,1500,0.35)"},
    {"=POISSON(7,3.2,FALSE)", "st.poisson.pmf(7,3.2)"},
    {"=POISSON(7,3.2,TRUE)", "st.poisson.cdf(7,3.2)"},
    {"=POISSON(400,380,TRUE)", "st.poisson.cdf(400,380)"},
    {"=HYPGEOMDIST(3,10,15,50)", "st.hypergeom.pmf(3,50,15,10)"},
    {"=HYPGEOMDIST(310,1000,600,2000)", "st.hypergeom.pmf(310,2000,600,1000)"},
    {"=NEGBINOMDIST(7,3,0.4)", "st.nbinom.pmf(7,3,0.4)"},
    {"=EXPONDIST(1.3,0.7,TRUE)", "st.expon.cdf(1.3,scale=1/0.7)"},
    {"=WEIBULL(2,1.5,3,TRUE)", "st.weibull_min.cdf(2,1.5,scale=3)"},
    {"=WEIBULL(2,1.5,3,FALSE)", "st.weibull_min.pdf(2,1.5,scale=3)"},
    {"=CONFIDENCE(0.1,3,40)", "-st.norm.ppf(0.05)*3/math.sqrt(40)"},
};

// The two sides take their parameters differently, which matters when adding a row.
// HYPGEOMDIST(3,10,15,50) becomes pmf(3,50,15,10), with the population first. The rate 0.7 of
// EXPONDIST becomes scale 1/0.7, and the log mean of LOGNORMDIST becomes scale exp(3.5). CHIDIST
// matches sf, the upper tail, not cdf. CONFIDENCE halves its 0.1 between the two tails, hence
// ppf(0.05).
TEST_F(DistributionFunctionsTest, ValuesAgreeWithScipy) {
    CheckAgainstScipy(ScipyCases);
}

} // namespace
