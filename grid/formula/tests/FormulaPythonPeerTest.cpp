// The grid's formula language against Python on the same arithmetic: precedence, powers,
// integer division, overflow, the real functions at their edges, rounding to decimals, the
// aggregates, and texts joined and compared. Where the language differs from Python (left-
// associative "^", truncating DIV and MOD, halves rounded away from zero) the Python text says
// the language's meaning.
#include "grid/formula/KvFormula.h"
#include "platform/system/CodePage.h"
#include "testing/PythonValues.h"

#include <gtest/gtest.h>

using namespace kvgrid;

// Runs formula texts through TKvFormula and compares each result with what Python gives for the
// paired expression. The Python texts go to PythonValues together, and their results are matched
// to the formulas by position. Each formula outcome is turned into one string, whether a number, a
// text or a failure, so a single string comparison covers all three. Where no Python answers, the
// test skips.
TEST(FormulaEnginePeer, ComputesWhatPythonComputes) {
    // The formula stands left, its Python meaning right. "2^3^2" needs the brackets of (2**3)**2 =
    // 64, because Python itself would read 2**3**2 as 512. ROUND(1234, -2) is written out as
    // 1234/100+0.5 = 12.84, cut to 12, times 100 = 1200.
    const std::pair<const char *, const char *> cases[] = {
        {"2+3*4", "2+3*4"},
        {"2^3^2", "(2**3)**2"},
        {"-2^2", "-2**2"},
        {"-2^0.5", "-2**0.5"},
        {"2^0.5", "2**0.5"},
        {"0^0.5", "0**0.5"},
        {"1.1^10", "1.1**10"},
        {"1.0000001^1000", "1.0000001**1000"},
        {"(-2)^-3", "(-2)**-3"},
        {"(-8)^(1/3)", "math.pow(-8, 1/3)"},
        {"2^1024", "2.0**1024"},
        {"-7 DIV 2", "math.trunc(-7/2)"},
        {"7 MOD -2", "math.fmod(7, -2)"},
        {"7 MOD 0", "math.fmod(7, 0)"},
        {"1/0", "1/0"},
        {"1e308*10", "1e308*10"},
        {"0.1+0.2", "0.1+0.2"},
        {"4.9e-324", "4.9e-324"},
        {"9007199254740993", "9007199254740993"},
        {"SQRT(-1)", "math.sqrt(-1)"},
        {"LN(0)", "math.log(0)"},
        {"LG(1000)", "math.log10(1000)"},
        {"EXP(710)", "math.exp(710)"},
        {"SIN(PI)", "math.sin(math.pi)"},
        {"COS(180)", "math.cos(180)"},
        {"ASIN(2)", "math.asin(2)"},
        {"SINH(1e-20)", "math.sinh(1e-20)"},
        {"ASINH(-1e10)", "math.asinh(-1e10)"},
        {"ACOSH(0.5)", "math.acosh(0.5)"},
        {"ATANH(1e-20)", "math.atanh(1e-20)"},
        {"ROUND(2.675, 2)", "0.01*math.trunc(2.675/0.01+0.5)"},
        {"ROUND(0.285, 2)", "0.01*math.trunc(0.285/0.01+0.5)"},
        {"ROUND(1.005, 2)", "0.01*math.trunc(1.005/0.01+0.5)"},
        {"ROUND(-2.675, 2)", "0.01*math.trunc(-2.675/0.01-0.5)"},
        {"ROUND(1234, -2)", "100*math.trunc(1234/100+0.5)"},
        {"ROUND(-2.5)", "-3"},
        {"SUM(0.1, 0.2, 0.3)", "math.fsum([0.1, 0.2, 0.3])"},
        {"AVG(0.1, 0.2, 0.3)", "statistics.mean([0.1, 0.2, 0.3])"},
        {"VARIANCE(1e9+1, 1e9+2, 1e9+3)", "statistics.variance([1e9+1, 1e9+2, 1e9+3])"},
        {"STDDEV(10000.1, 10000.2, 10000.3)", "statistics.stdev([10000.1, 10000.2, 10000.3])"},
        {"STDDEVP(1, 2, 3, 4)", "statistics.pstdev([1, 2, 3, 4])"},
        {"VARIANCEP(0.1, 0.2, 0.4)", "statistics.pvariance([0.1, 0.2, 0.4])"},
        {"'a' + 1", "'a' + '1'"},
        {"'1' + '2'", "1.0 + 2.0"},
        {"1 @ 2.5", "'1' + '2.5'"},
        {"'10' < '9'", "10 < 9"},
        {"'10' < 'a'", "'10' < 'a'"},
        {"'a' < 'B'", "'a' < 'B'"},
        {"'é' > 'z'", "'é' > 'z'"},
        {"LENGTH('é😀')", "len('é😀'.encode('utf-16-le')) // 2"},
    };
    std::vector<std::string> python;
    for (const auto &c : cases)
        python.push_back(c.second);
    const std::vector<std::string> peer = PythonValues(python);
    if (peer.empty())
        GTEST_SKIP() << "no /usr/bin/python3";
    // ASSERT, not EXPECT: the loop indexes peer by the row of cases, so a shorter list must end
    // the test here.
    ASSERT_EQ(peer.size(), python.size());
    for (size_t i = 0; i < python.size(); ++i) {
        // A new engine for each row, so nothing one formula leaves behind can reach the next.
        TKvFormula f;
        std::string ours;
        try {
            double d = 0;
            std::u16string s;
            // A return of 1 means the result is in d, otherwise it is in s. The "S:" mark keeps a
            // text apart from a number that looks the same: '1' + '2' must come out as the number
            // 3, not as a text.
            ours = f.ComputeVal(Utf8ToUtf16(cases[i].first), d, s) == 1 ? PeerNumber(d) : "S:" + Utf16ToUtf8(s);
        } catch (const std::exception &) {
            // A throw is an outcome to compare, not a test failure: 1/0 raises in Python as well.
            ours = "error";
        }
        EXPECT_EQ(ours, peer[i]) << cases[i].first << " against " << cases[i].second;
    }
}
