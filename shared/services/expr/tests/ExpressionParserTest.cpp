// The expression parser: grammar and precedence, built-in words, the no-value 1e300, compile
// errors, arithmetic errors, caller variables and functions, the cache and the result forms.
#include "shared/services/expr/ExpressionParser.h"

#include "platform/system/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the parser's values, messages and exception types against fixed expectations. The fixture
// binds x, a and b by address to its own fields, so a test changes an operand by assigning the
// field and evaluating again, with no new compile. AddExpression returns an index that GetResults
// and the GetAs forms take, while Evaluate takes the text itself. gtest builds a new fixture for
// each test, so cached expressions, generated variables and caller functions do not carry over.
class ExpressionParserTest : public ::testing::Test {
protected:
    ExpressionParserTest() : P('.') {
        P.DefineVariable("x", &X);
        P.DefineVariable("a", &A);
        P.DefineVariable("b", &B);
    }

    // Turns a compile into one comparable string. The parser's own exception gives its bare
    // message; another standard exception gets the prefix "other: ", so it cannot pass for an
    // expected message. A successful text stays in P's cache and becomes current.
    std::string CompileError(const std::string &text) {
        try {
            P.AddExpression(text);
        } catch (const EParserException &e) {
            return e.what();
        } catch (const std::exception &e) {
            return std::string("other: ") + e.what();
        }
        return "compiled";
    }

    // Declared before P, so they outlive the parser that holds their addresses.
    double X = 3, A = 5, B = 2;
    TExpressionParser P;
};

} // namespace

TEST_F(ExpressionParserTest, EvaluatesTheGrammarAndBuiltIns) {
    const double pi = 3.141592653589793;
    // Results that need working out: "-x^2" is (-3)^2 = 9 and "2^3^2" is (2^3)^2 = 64. "not" flips
    // the lowest bit of the low byte: 2 gives 3, and 256 has low byte 0 and gives 1. "if" tests
    // that same byte, so 256 takes the second branch, while "iif" takes the first. "round" adds
    // 0.5 and truncates: -1.7 becomes -1.2, then -1. In "7.5 div 2" the operand counts as 8, hence
    // 4. "'ab' in 'x, ab'" fails because the blank belongs to the item.
    struct {
        const char *text;
        double expected;
    } cases[] = {
        {"1+2*3", 7},
        {"-x^2", 9},
        {"2*-3", -6},
        {"--x", 3},
        {"not not a", 5},
        {"a - -b", 7},
        {"a-b-1", 2},
        {"2^3^2", 64},
        {"(1+2)*3", 9},
        {"((x))", 3},
        {"2^3", 8},
        {"2^3.0", 8},
        {"2^-1", 0.5},
        {"$ff", 255},
        {"1e3", 1000},
        {"1.5e-1", 0.15},
        {"0.1 + 0.2 = 0.3", 0},
        {"1 = 1", 1},
        {"1 <> 1", 0},
        {"2 >= 2", 1},
        {"1 < 2", 1},
        {"2 <= 1", 0},
        {"5!", 120},
        {"0!", 1},
        {"(-3)!", 1},
        {"2.6!", 6},
        {"3!+1", 7},
        {"7 div 2", 3},
        {"-7 div 2", -3},
        {"-7 mod 2", -1},
        {"7.5 div 2", 4},
        {"not 2", 3},
        {"not 1", 0},
        {"not 256", 1},
        {"not 0", 1},
        {"not (1 > 2)", 1},
        {"1 + not 0", 2},
        {"if(256, 1, 2)", 2},
        {"if(255, 1, 2)", 1},
        {"if(257, 1, 2)", 1},
        {"if(0, 1, 2)", 2},
        {"if(0.5, 1, 2)", 2},
        {"if(1.5, 1, 2)", 1},
        {"iif(256, 1, 2)", 1},
        {"iif(0, 1, 2)", 2},
        {"50%", 0.5},
        {"round(-1.7)", -1},
        {"round(2.5)", 3},
        {"round(-2.5)", -2},
        {"round(-3.6)", -3},
        {"trunc(-1.7)", -1},
        {"max(1,5)", 5},
        {"min(1,5)", 1},
        {"logN(2, 8)", 3},
        {"sqr(3)", 9},
        {"sqrt(16)", 4},
        {"abs(-2)", 2},
        {"exp(0)", 1},
        {"ln(1)", 0},
        {"log10(1000)", 3},
        {"pi", pi},
        {"degtorad(180)", pi},
        {"radtodeg(pi)", 180},
        {"sin(0)+cos(0)", 1},
        {"tan(0)", 0},
        {"arcsin(1)", pi / 2},
        {"arccos(1)", 0},
        {"arctan2(1, 1)", pi / 4},
        {"sinh(0)", 0},
        {"cosh(0)", 1},
        {"tanh(0)", 0},
        {"arcsinh(0)", 0},
        {"arccosh(1)", 0},
        {"arctanh(0)", 0},
        {"power(2, 10)", 1024},
        {"pow(9, 0.5)", 3},
        {"intpower(2, 3.2)", 8},
        {"1 and 3", 1},
        {"1 or 2", 3},
        {"5 xor 1", 4},
        {"'ab' in 'x,ab,y'", 1},
        {"'ab' in 'x, ab'", 0},
        {"'B' = 'b'", 1},
        {"'abc' = 'abc'", 1},
        {"'a' < 'b'", 1},
        {"'b' >= 'a'", 1},
        {"2 in 2", 1},
        {"SIN(0) + X", 3},
        {"max(x, a) * 2", 10},
    };
    for (const auto &c : cases) {
        // The tolerance is absolute: at 1024, the largest value here, neighbouring doubles lie
        // about 2.3e-13 apart, so only a few steps of rounding pass.
        double value = P.Evaluate(c.text);
        EXPECT_NEAR(value, c.expected, 1e-12) << c.text;
    }
    EXPECT_NEAR(P.Evaluate("2^pi"), std::pow(2.0, pi), 1e-12); // a named constant takes the general power
    // Infinity is a plain result here, whereas "ln(0)" raises EZeroDivide.
    EXPECT_TRUE(std::isinf(P.Evaluate("arctanh(1)")));
}

// The comparison is exact, so a result must be the NoValue number itself; an IEEE NaN would fail
// because it equals nothing. "nan * 0" shows that no operand absorbs it, and "1e300 / 2" that the
// number written out counts as no value too.
TEST_F(ExpressionParserTest, NoValuePropagatesThroughEveryWord) {
    const char *texts[] = {"2 > nan",   "nan + 1",      "nan * 0",     "nan / 2",       "nan - 1",
                           "-nan",      "sin(nan)",     "sqrt(nan)",   "not nan",       "nan xor 1",
                           "nan and 1", "max(nan, 1)",  "min(1, nan)", "if(nan, 1, 2)", "iif(nan, 1, 2)",
                           "nan!",      "nan div 2",    "nan^2",       "2^nan",         "round(nan)",
                           "x + nan",   "logN(nan, 2)", "1e300 / 2",   "abs(-nan)",     "nan%"};
    for (const char *text : texts)
        EXPECT_EQ(P.Evaluate(text), NoValue) << text;
    // A missing value in the branch not taken does no harm.
    EXPECT_EQ(P.Evaluate("if(1, 5, nan)"), 5);
    // An IEEE NaN in a caller's variable is read as no value as well.
    X = NAN;
    EXPECT_EQ(P.Evaluate("x * 2"), NoValue);
    EXPECT_EQ(P.Evaluate("x > 1"), NoValue);
}

TEST_F(ExpressionParserTest, CompileErrorsCarryTheirMessages) {
    struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"x y", "x two space limited variables/constants"},
        {"foo(1)", "foo is an unknown function"},
        {"()", "Empty brackets ()"},
        {"(", "Unequal brackets"},
        {"(1)(2)", "Missing operand between )("},
        {"(1) 2", "Missing operand between ) and constant/variable"},
        {"2 (1)", "Missing operand between constant/variable and ("},
        {"sin(1", "Unequal brackets"},
        {"sin", "Syntax error: function or operand has too few arguments"},
        {"1 +", "Syntax error: function or operand has too few arguments"},
        {"max(1)", "Syntax error: function or operand has too few arguments"},
        {"'a' <> 'b'", "<> is not a valid string operand"},
        {"sin 1", "Syntax error: function or operand has too few arguments"},
        {"max(1,2,3)", "Syntax error: function or operand has too many arguments"},
        {"if(1,2,3,4,5,6)", "Syntax error: function or operand has too many arguments"},
        {"sin(1) cos(2)", "Syntax error: function or operand has too many arguments"},
        {"x not a", "Syntax error: function or operand has too many arguments"},
        {"max(,1)", "Syntax error in expression max(,1)"},
        {"'abc'", "'abc' is not a numeric value"},
        {"sin('a')", "'a' is not a numeric value"},
        {std::string(300, '(') + "1" + std::string(300, ')'), "Expression nested too deeply"},
        {std::string(257, '(') + "1" + std::string(257, ')'), "Expression nested too deeply"},
        {"1" +
             [] {
                 // Builds a sum of 2001 ones: a long operator chain meets the depth limit without
                 // a single bracket.
                 std::string s;
                 for (int i = 0; i < 2000; ++i)
                     s += "+1";
                 return s;
             }(),
         "Expression nested too deeply"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CompileError(c.text), c.error) << c.text;
    // Texts that start like numbers but do not convert raise EConvertError: the first has more hex
    // digits than 64 bits hold, the second has no exponent digits.
    EXPECT_THROW(P.AddExpression("$fffffffffffffffffff"), EConvertError);
    EXPECT_THROW(P.AddExpression("1e+"), EConvertError);
    EXPECT_EQ(P.CurrentIndex(), -1); // failed compilations change nothing
    EXPECT_EQ(P.ExpressionCount(), 0);
    // Comes after the checks for an empty cache, because this text compiles and is added. 256
    // brackets pass where 257 in the table fail.
    EXPECT_EQ(CompileError(std::string(256, '(') + "1" + std::string(256, ')')), "compiled"); // the deepest nesting
}

// A constant part is computed while compiling, so its arithmetic error leaves AddExpression. With
// a variable in it the text compiles, and the error waits for evaluation: GetResults turns it into
// NoValue, Evaluate and EvaluateCurrent let it through.
TEST_F(ExpressionParserTest, ArithmeticErrorsRaiseWhileGetResultsGivesNoValue) {
    EXPECT_THROW(P.AddExpression("1/0"), EZeroDivide); // folded at compile time
    EXPECT_THROW(P.AddExpression("sqrt(-1)"), EInvalidOp);
    EXPECT_THROW(P.AddExpression("ln(0)"), EZeroDivide);
    EXPECT_THROW(P.AddExpression("1e200 * 1e200"), EOverflow);
    EXPECT_THROW(P.AddExpression("171!"), EOverflow);
    EXPECT_THROW(P.AddExpression("1e100!"), EInvalidOp); // no endless product
    EXPECT_THROW(P.AddExpression("5 mod 0"), EZeroDivide);
    X = 0;
    int index = P.AddExpression("1/x");
    EXPECT_EQ(P.GetResults(index), NoValue);
    EXPECT_THROW(P.Evaluate("1/x"), EZeroDivide);
    EXPECT_THROW(P.EvaluateCurrent(), EZeroDivide);
    // The failed evaluations leave the compiled expression usable under the same index.
    X = 4;
    EXPECT_EQ(P.GetResults(index), 0.25);
}

TEST_F(ExpressionParserTest, FoldingAndChains) {
    int folded = P.AddExpression("1+2*3");
    // The size counts the operations left to run: none once "1+2*3" is folded to 7, two when
    // folding is off.
    EXPECT_EQ(P.GetExprSize(folded), 0);
    EXPECT_EQ(P.GetResults(folded), 7);
    P.SetOptimize(false);
    // Empties the cache so that the same text is compiled again under the new setting.
    P.ClearExpressions();
    int plain = P.AddExpression("1+2*3");
    EXPECT_EQ(P.GetExprSize(plain), 2);
    EXPECT_EQ(P.GetResults(plain), 7);
    EXPECT_EQ(P.GetExprSize(-1), 0);
    P.SetOptimize(true);
    // sin(0) is folded, which leaves the product and the sum.
    EXPECT_EQ(P.GetExprSize(P.AddExpression("x*2+sin(0)")), 2);
}

TEST_F(ExpressionParserTest, CacheFindsTextsWithoutCase) {
    int first = P.AddExpression("a+b");
    P.AddExpression("x");
    // Blanks around the text and letter case do not matter for the lookup, and a hit also becomes
    // the current expression: EvaluateCurrent then gives 5 + 2 = 7, not the 3 of "x".
    EXPECT_EQ(P.AddExpression("  A+B "), first);
    EXPECT_EQ(P.CurrentIndex(), first);
    EXPECT_EQ(P.EvaluateCurrent(), 7);
    EXPECT_EQ(P.ExpressionCount(), 2);
    EXPECT_EQ(P.GetExpression(first), "a+b");
    EXPECT_EQ(P.AddExpression(" \t "), -1);
    EXPECT_EQ(P.Evaluate(""), NoValue);
    // Index -1 stands for "no expression" and yields NoValue, while an index past the end throws.
    EXPECT_EQ(P.GetResults(-1), NoValue);
    EXPECT_THROW(P.GetResults(9), std::out_of_range);
    P.ClearExpressions();
    EXPECT_EQ(P.CurrentIndex(), -1);
    EXPECT_EQ(P.EvaluateCurrent(), NoValue);
}

TEST_F(ExpressionParserTest, CallerVariablesAndAssignment) {
    // Assignment writes through the bound address and also returns the value.
    EXPECT_EQ(P.Evaluate("x := 7"), 7);
    EXPECT_EQ(X, 7);
    A = 1;
    int index = P.AddExpression("a * 10");
    // Changed after compiling: the variable is read at evaluation, so the result is 20 and not 10.
    A = 2;
    EXPECT_EQ(P.GetResults(index), 20);

    // An unknown name compiles into a generated variable, which holds NoValue until somebody sets
    // it.
    P.AddExpression("y + 1");
    double y = 1;
    P.DefineVariable("y", &y); // the generated variable stays
    EXPECT_EQ(P.Evaluate("y"), NoValue);
    std::vector<TGeneratedVariable *> generated;
    P.GetGeneratedVars(generated);
    ASSERT_EQ(generated.size(), 1u);
    EXPECT_EQ(generated[0]->Name(), "y");
    generated[0]->Value = 41;
    EXPECT_EQ(P.Evaluate("y + 1"), 42);
}

TEST_F(ExpressionParserTest, StringVariablesAndGeneratedStrings) {
    std::string name = "x";
    P.DefineStringVariable("name", &name);
    int index = P.AddExpression("name = 'X'");
    EXPECT_EQ(P.GetResults(index), 1); // the literal is lower-cased, the variable is not
    name = "X";
    EXPECT_EQ(P.GetResults(index), 0);
    // Quotes around a variable's text are left out of the comparison.
    name = "'x'";
    EXPECT_EQ(P.GetResults(index), 1);
    name = "b";
    EXPECT_EQ(P.Evaluate("name in 'a,b'"), 1);

    P.AddExpression("s");
    std::vector<TGeneratedVariable *> generated;
    P.GetGeneratedVars(generated);
    // Typed as text before the comparison with 'abc' is compiled.
    generated[0]->SetVarType(vtString);
    generated[0]->SetAsString("abc");
    EXPECT_EQ(P.Evaluate("s = 'abc'"), 1);
}

TEST_F(ExpressionParserTest, CallerFunctionsPlainAndOfObject) {
    static int calls;
    // Static so that lambdas without captures can reach it, hence the reset for repeated runs.
    calls = 0;
    // The last argument says whether results vary. With false, constant arguments let the call be
    // folded, so twice(4) runs once while compiling and not again.
    P.DefineFunction(
        "twice", [](PExpressionRec r) { ++calls, r->Res = 2 * *r->Args[0]; }, 1, false);
    P.DefineFunction(
        "tick", [](PExpressionRec r) { r->Res = ++calls; }, 0, true);
    int folded = P.AddExpression("twice(4)");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(P.GetResults(folded), 8);
    EXPECT_EQ(calls, 1);
    // Neither call is folded, so the two evaluations make two calls each: 1 + 4 = 5.
    int varying = P.AddExpression("tick + twice(x)");
    P.GetResults(varying);
    P.GetResults(varying);
    EXPECT_EQ(calls, 5);

    std::vector<double> tags = {10, 20, 30};
    // Marked as varying, so tag(1) + tag(2) is computed anew despite its constant arguments and
    // sees the changed vector: 20 + 30, then 20 + 40.
    P.DefineFunctionOfObject(
        "tag", [&](PExpressionRec r) { r->Res = tags.at(static_cast<size_t>(*r->Args[0])); }, 1, true);
    int index = P.AddExpression("tag(1) + tag(2)");
    EXPECT_EQ(P.GetResults(index), 50);
    tags[2] = 40;
    EXPECT_EQ(P.GetResults(index), 60);
    // Compiles because nothing is folded; at() throws during evaluation, and GetResults hides that
    // exception too.
    int bad = P.AddExpression("tag(7)");
    EXPECT_EQ(P.GetResults(bad), NoValue);
    EXPECT_THROW(P.EvaluateCurrent(), std::out_of_range);
    EXPECT_THROW(P.DefineFunction(
                     "five", [](PExpressionRec) {}, 5, false),
                 EParserException);

    P.ClearExpressions();
    P.ReplaceFunction("twice", new TFunction(
                                   "twice", [](PExpressionRec r) { r->Res = 3 * *r->Args[0]; }, 1));
    EXPECT_EQ(P.Evaluate("twice(2)"), 6);
    P.ReplaceFunction("twice", nullptr);
    // "twice(2)" was compiled just above, so the cache is emptied to make the next add look the
    // function up again.
    P.ClearExpressions();
    EXPECT_EQ(CompileError("twice(2)"), "twice is an unknown function");
}

// The text form depends on both the kind of expression and its value: a boolean one prints True or
// False for 1 and 0, and other results as numbers. GetAsBoolean takes nonzero as true: 1 and 2
// share no bit and give 0, 1 or 2 gives 3.
TEST_F(ExpressionParserTest, ResultForms) {
    EXPECT_EQ(P.GetAsString(P.AddExpression("1 < 2")), "True");
    EXPECT_EQ(P.GetAsString(P.AddExpression("1 > 2")), "False");
    EXPECT_EQ(P.GetAsString(P.AddExpression("1 or 2")), "3"); // a boolean word's other results are numbers
    EXPECT_EQ(P.GetAsString(P.AddExpression("2 > nan")), "1e+300");
    EXPECT_FALSE(P.GetAsBoolean(P.AddExpression("1 and 2")));
    EXPECT_TRUE(P.GetAsBoolean(P.AddExpression("1 or 2")));
    EXPECT_EQ(P.GetAsString(P.AddExpression("1/3")), "0.3333333333");
    EXPECT_EQ(P.GetAsString(P.AddExpression("nan")), "1e+300");
    EXPECT_EQ(P.GetAsHexadecimal(P.AddExpression("255")), "$FF");
    EXPECT_EQ(P.GetAsHexadecimal(P.AddExpression("2.5")), "$2");
    EXPECT_TRUE(P.GetAsBoolean(P.AddExpression("x > 1")));
    EXPECT_FALSE(P.GetAsBoolean(P.AddExpression("x > 5")));
    EXPECT_TRUE(P.GetAsBoolean(P.AddExpression("  "))); // no expression: the no-value 1e300
    EXPECT_EQ(P.GetAsString(-1), "1e+300");
    // "x + 1" is refused for its kind, whatever its value. FAIL catches the case where nothing is
    // thrown, and the handler checks the message, which EXPECT_THROW would not.
    try {
        P.GetAsBoolean(P.AddExpression("x + 1"));
        FAIL();
    } catch (const EParserException &e) {
        EXPECT_STREQ(e.what(), "Expression is not boolean");
    }
}

// With the comma inside numbers, arguments are split by semicolons: "max(1,5;2)" compares 1.5 with
// 2. Output uses the comma too.
TEST(ExpressionParserLocale, CommaDecimalSeparatorUsesSemicolonsBetweenArguments) {
    TExpressionParser parser(',');
    EXPECT_EQ(parser.ArgSeparator(), ';');
    EXPECT_EQ(parser.Evaluate("max(1,5;2)"), 2);
    EXPECT_EQ(parser.Evaluate("1,5 * 2"), 3);
    EXPECT_EQ(parser.GetAsString(parser.AddExpression("1/4")), "0,25");
}

TEST(ExpressionParserClock, RandomAndNow) {
    TExpressionParser parser('.');
    for (int i = 0; i < 100; ++i) {
        double r = parser.Evaluate("random");
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 1);
    }
    EXPECT_TRUE(std::isfinite(parser.Evaluate("randg(10, 2)")));
    // Time counts in days, so the allowance is five seconds.
    EXPECT_NEAR(parser.Evaluate("now"), Now(), 1.0 / 86400 * 5);
}
