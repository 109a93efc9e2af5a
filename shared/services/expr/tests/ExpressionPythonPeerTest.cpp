// The expression parser against Python on the same arithmetic: precedence, unary minus with
// powers, integer division, overflow, extreme numbers, the real functions at their edges, text
// comparison. Where the language differs from Python (left-associative "^", unary minus binding
// tighter than "^", truncating div and mod, round, the bytewise not and if) the Python text says the
// language's meaning.
#include "shared/services/expr/ExpressionParser.h"
#include "shared/services/expr/ParserException.h"

#include "platform/system/DateTime.h"
#include "testing/PythonValues.h"

#include <gtest/gtest.h>

// Evaluates each left text with the parser and each right text with Python, then compares the two
// as strings, so a difference in any printed digit fails. The Python texts go over in one batch,
// and the answers come back in the same order. An arithmetic error counts as a result of its own,
// which lets a pair such as "1/0" agree by failing on both sides.
TEST(ExpressionParserPeer, ComputesWhatPythonComputes) {
    // Some Python texts need care. "2.0**1024" is written with a float because Python's integer
    // power would not overflow, and 171! is multiplied by 1.0 for the same reason. Python chains
    // "1 < 2 == 1", hence the brackets. "-7//2" would give -4, so truncation is spelled out to get
    // -3. 9007199254740993 is 2^53 + 1, which no double holds, so rounding is compared.
    // 0.49999999999999994 + 0.5 rounds up to 1, and so "round" gives 1.
    const std::pair<const char *, const char *> cases[] = {
        {"2+3*4", "2+3*4"},
        {"10-4-3", "10-4-3"},
        {"2^3^2", "(2**3)**2"},
        {"-x^2", "(-3)**2"},
        {"2*-x", "2*-3"},
        {"2^-1", "2**-1"},
        {"2^0.5", "2**0.5"},
        {"1.1^10", "1.1**10"},
        {"1.0000001^1000", "1.0000001**1000"},
        {"intpower(10, 22)", "10.0**22"},
        {"(-2)^3", "(-2)**3"},
        {"(-8)^(1/3)", "math.pow(-8, 1/3)"},
        {"0^-1", "math.pow(0, -1)"},
        {"2^1024", "2.0**1024"},
        {"2^-1074", "2.0**-1074"},
        {"-7 div 2", "math.trunc(-7/2)"},
        {"7 div -2", "math.trunc(7/-2)"},
        {"-7 mod 2", "math.fmod(-7, 2)"},
        {"7 mod -2", "math.fmod(7, -2)"},
        {"5 mod 0", "math.fmod(5, 0)"},
        {"1/0", "1/0"},
        {"0/0", "0/0"},
        {"1/3", "1/3"},
        {"0.1+0.2", "0.1+0.2"},
        {"0.1+0.2 = 0.3", "0.1+0.2 == 0.3"},
        {"9007199254740993", "9007199254740993"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"4.9e-324", "4.9e-324"},
        {"1e-320*1e-10", "1e-320*1e-10"},
        {"1e299*10", "1e299*10"},
        {"sqrt(-1)", "math.sqrt(-1)"},
        {"sqrt(2)", "math.sqrt(2)"},
        {"ln(0)", "math.log(0)"},
        {"ln(-1)", "math.log(-1)"},
        {"log10(1000)", "math.log10(1000)"},
        {"log10(1e-300)", "math.log10(1e-300)"},
        {"logN(2, 8)", "math.log(8, 2)"},
        {"exp(709)", "math.exp(709)"},
        {"exp(710)", "math.exp(710)"},
        {"sin(pi)", "math.sin(math.pi)"},
        {"sin(180)", "math.sin(180)"},
        {"cos(degtorad(60))", "math.cos(math.radians(60))"},
        {"radtodeg(1)", "math.degrees(1)"},
        {"tan(pi/2)", "math.tan(math.pi/2)"},
        {"arcsin(1.0000001)", "math.asin(1.0000001)"},
        {"arctan2(1, -1)", "math.atan2(1, -1)"},
        {"arcsinh(-1e10)", "math.asinh(-1e10)"},
        {"arcsinh(1e-20)", "math.asinh(1e-20)"},
        {"arccosh(10)", "math.acosh(10)"},
        {"arccosh(0.5)", "math.acosh(0.5)"},
        {"arctanh(1e-20)", "math.atanh(1e-20)"},
        {"arctanh(0.5)", "math.atanh(0.5)"},
        {"sinh(710)", "math.sinh(710)"},
        {"round(0.49999999999999994)", "math.trunc(0.49999999999999994 + 0.5)"},
        {"round(-1.5)", "math.trunc(-1.5 + 0.5)"},
        {"round(-1.7)", "math.trunc(-1.7 + 0.5)"},
        {"not 2", "(2 & 0xFF) ^ 1"},
        {"not -1", "(-1 & 0xFF) ^ 1"},
        {"if(256, 1, 2)", "1 if 256 & 0xFF else 2"},
        {"20!", "math.factorial(20)"},
        {"25!", "math.factorial(25)"},
        {"170!", "math.factorial(170)"},
        {"171!", "math.factorial(171) * 1.0"},
        {"1 < 2 = 1", "(1 < 2) == 1"},
        {"not 0 + 1", "not (0 + 1)"},
        {"6 xor 3", "6 ^ 3"},
        {"'abc' < 'abd'", "'abc' < 'abd'"},
        {"'abc' < 'ab'", "'abc' < 'ab'"},
        {"'é' > 'z'", "'é' > 'z'"},
        {"'ab' in 'x,ab,y'", "'ab' in 'x,ab,y'.split(',')"},
    };
    std::vector<std::string> python;
    for (const auto &c : cases)
        python.push_back(c.second);
    const std::vector<std::string> peer = PythonValues(python);
    // An empty answer list means Python could not be used, and the test is skipped instead of
    // failed.
    if (peer.empty())
        GTEST_SKIP() << "no /usr/bin/python3";
    // Stops before the loop, which indexes both lists together.
    ASSERT_EQ(peer.size(), python.size());
    double x = 3;
    for (size_t i = 0; i < python.size(); ++i) {
        // A new parser for each pair keeps cached texts and variables of earlier pairs out of the
        // result.
        TExpressionParser parser('.');
        parser.DefineVariable("x", &x);
        std::string ours;
        try {
            ours = PeerNumber(parser.Evaluate(cases[i].first));
        } catch (const EMathError &) {
            // Only arithmetic errors become a comparable result; a text that does not compile
            // throws past this handler and fails the test.
            ours = "error";
        }
        EXPECT_EQ(ours, peer[i]) << cases[i].first << " against " << cases[i].second;
    }
}
