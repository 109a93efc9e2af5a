// The evaluator: a table of expressions and their values over a few tags and variables, the
// context operands, time texts, the limits of the stack and of texts, and the site doubles.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/system/KnownFolders.h"
#include "testing/CaseNames.h"
#include "web/viewer/model/expr/ExprEvaluator.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"

namespace {

// Runs expression texts through registering, binding and evaluation and compares the kind of
// result, the number and the text. The fixture owns the tables and the context; the parameterised
// suites feed it rows of text and expected value, while the single tests change the context, the
// entries or the floating-point state first. Two different non-finite results matter throughout:
// infinity is the viewer's invalid number, and a real NaN comes only from the mathematical
// functions.
const double kInf = kInvalidNumber;
const double kNaN = std::nan("");
// FILENAME is expected to reduce this to "screen1", while FILEPATH gives it whole.
const char *const kScreenPath = "/screens/area/screen1.kda";

// The start values are ones the table cases do not expect as results, so a failed evaluation that
// wrote to its outputs would show.
struct TValue {
    int32_t FResult = -9;
    double FNumber = -9999;
    std::string FText = "untouched";
};

// Grants right 5 alone and records the handle and right it was asked for, so a test can see what
// the evaluator passed on.
class TSecurityDouble : public IExprUserSecurity {
public:
    int32_t CheckAuthRight(intptr_t *handle, int32_t right) override {
        FHandle = handle;
        FRight = right;
        return right == 5 ? 1 : 0;
    }
    std::string LoggedInUserName(intptr_t *handle) override {
        FHandle = handle;
        return "oper";
    }
    intptr_t *FHandle = nullptr;
    int32_t FRight = -1;
};

// Returns a fixed number that the test expects back unchanged.
class TIpDouble : public IExprIpSource {
public:
    int32_t LocalIpNumber() override { return 172016000; }
};

// Holds the tables, the context and the helpers for both test classes. Compiled expressions point
// into the entries of these tables, so they must not outlive the fixture.
class EvaluatorFixture {
protected:
    EvaluatorFixture() {
        FTags.Init();
        FVariables.Init();
        SetNumber(FTags, "T", 13);
        // Same value as T, but with a name of five characters: only longer names are split, so
        // "Pump1.3" selects a bit where "T.3" would be a name of its own.
        SetNumber(FTags, "Pump1", 13);
        SetNumber(FTags, "Invalid", kInf);
        TagValueEntry *text = FTags.Register("S");
        // A tag's kind comes from its value type, so it has to be set for a text. The variable
        // "$s" below needs no such step, because the "$" of its name decides.
        text->FValueType = kTextValueType;
        text->FCurrentText = "abc";
        SetNumber(FVariables, "n", 5);
        FVariables.Register("$s")->FCurrentText = "xyz";
    }

    // Register returns the existing entry when there is one, so a second call for a name
    // overwrites its value. The value type is left alone.
    static void SetNumber(TagValueTable &table, const std::string &name, double value) {
        table.Register(name)->FCurrentNumber = value;
    }

    // Registers before binding, since a reference to an unregistered name would stay unbound. The
    // parameter is a copy because registering may rewrite the text.
    std::unique_ptr<CompiledExpression> Compile(std::string text) {
        std::unique_ptr<CompiledExpression> compiled;
        CompileExpression(text, compiled, FTags, FVariables, cmRegister);
        CompileExpression(text, compiled, FTags, FVariables, cmBind);
        return compiled;
    }

    TValue Evaluate(const std::string &text) {
        const std::unique_ptr<CompiledExpression> compiled = Compile(text);
        // A text that does not compile is reported here. The evaluation below still runs and gives
        // the failed result, so a row that expects a failure cannot pass by a mere parse error.
        EXPECT_NE(compiled, nullptr) << text;
        TValue value;
        // The context is read at this point, so a test sets its fields before it calls Evaluate.
        value.FResult =
            EvaluateExpression(value.FText, value.FNumber, compiled.get(), FTags, FVariables, FContext, kScreenPath);
        return value;
    }

    TagValueTable FTags;
    TagValueTable FVariables;
    ExprContext FContext;
};

// One row of the suites. FNumber counts only for number results and FString only for text results;
// failed rows leave the string null and give 0 as a filler.
struct TEvalCase {
    const char *FText;
    int32_t FResult;
    double FNumber;                // number results
    const char *FString = nullptr; // text results
};

class EvaluatorTable : public EvaluatorFixture, public testing::TestWithParam<TEvalCase> {};

TEST_P(EvaluatorTable, GivesValue) {
    const TEvalCase &c = GetParam();
    const TValue value = Evaluate(c.FText);
    // Stops the case on a wrong kind of result, as the checks below choose the output to compare
    // by the expected kind.
    ASSERT_EQ(value.FResult, c.FResult) << c.FText;
    if (c.FResult == kExprResultFailed) {
        EXPECT_EQ(value.FNumber, -9999) << c.FText; // left as it was
        EXPECT_EQ(value.FText, "untouched") << c.FText;
    } else if (c.FResult == kExprResultText) {
        EXPECT_EQ(value.FText, c.FString) << c.FText;
    } else if (std::isnan(c.FNumber)) {
        // NaN is unequal to itself, so an equality check could not accept it. Infinity takes the
        // ordinary comparison below.
        EXPECT_TRUE(std::isnan(value.FNumber)) << c.FText << " gave " << value.FNumber;
    } else {
        EXPECT_EQ(value.FNumber, c.FNumber) << c.FText;
    }
}

constexpr int32_t N = kExprResultNumber, S = kExprResultText, F = kExprResultFailed;

// An invalid operand or a division by zero gives the invalid number, even for [Invalid] * 0, while
// SQRT(-1) gives a real NaN. The remainders agree with adding 0.5 to each operand and cutting
// toward zero: -8 becomes -7, and -7 % 3 is -1; 0.4 becomes 0, so there is no remainder. TRUNC
// goes down, -1.5 to -2, and ROUND takes halves up, -1.5 to -1.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, EvaluatorTable,
    testing::Values(TEvalCase{"1 + 2 * 3", N, 7}, TEvalCase{"1 - 2 - 3", N, -4}, TEvalCase{"10 / 4", N, 2.5},
                    TEvalCase{"1 / 0", N, kInf}, TEvalCase{"0 / 0", N, kInf}, TEvalCase{"7 % 2.6", N, 1},
                    TEvalCase{"7 % 0.4", N, kInf}, TEvalCase{"-8 % 3", N, -1}, TEvalCase{"-7 % 3", N, 0},
                    TEvalCase{"7 % -3", N, 1}, TEvalCase{"-[T]", N, -13}, TEvalCase{"- NAN", N, kInf},
                    TEvalCase{"[Invalid] + 1", N, kInf}, TEvalCase{"[Invalid] * 0", N, kInf},
                    TEvalCase{"NAN % 2", N, kInf}, TEvalCase{"POW(2, 10)", N, 1024},
                    TEvalCase{"POW(-8, 1 / 3)", N, kNaN}, TEvalCase{"POW(0, -1)", N, kInf},
                    TEvalCase{"ABS(-2.5)", N, 2.5}, TEvalCase{"ABS(NAN)", N, kInf}, TEvalCase{"SQRT(16)", N, 4},
                    TEvalCase{"SQRT(-1)", N, kNaN}, TEvalCase{"SQRT(NAN)", N, kInf}, TEvalCase{"TRUNC(-1.5)", N, -2},
                    TEvalCase{"TRUNC(1.9)", N, 1}, TEvalCase{"ROUND(-1.5)", N, -1}, TEvalCase{"ROUND(2.5)", N, 3},
                    TEvalCase{"TRUNC(NAN)", N, kInf}),
    [](const testing::TestParamInfo<TEvalCase> &info) { return CaseName(info.index, info.param.FText); });

// An invalid operand makes the result invalid, even in NAN AND 0, where the 0 alone could decide.
// NOT 1 AND 0 gives 1 because NOT takes in the whole conjunction: 1 AND 0 is 0, and its negation
// is 1. The bit operators cut fractions toward zero, so -1.9 becomes -1, with all bits set, and
// BAND 255 gives 255. BNOT is a logical negation of the cut value: 0.5 becomes 0 and gives 1.
INSTANTIATE_TEST_SUITE_P(
    ComparisonAndLogic, EvaluatorTable,
    testing::Values(TEvalCase{"2 > 1", N, 1}, TEvalCase{"2 < 1", N, 0}, TEvalCase{"2 >= 2", N, 1},
                    TEvalCase{"2 <= 1", N, 0}, TEvalCase{"1 = 1", N, 1}, TEvalCase{"1 <> 2", N, 1},
                    TEvalCase{"[T] = NAN", N, kInf}, TEvalCase{"NAN = NAN", N, kInf}, TEvalCase{"NAN < 1", N, kInf},
                    TEvalCase{"1 AND 2", N, 1}, TEvalCase{"1 AND 0", N, 0}, TEvalCase{"0 OR 3", N, 1},
                    TEvalCase{"0 OR 0", N, 0}, TEvalCase{"1 XOR 1", N, 0}, TEvalCase{"1 XOR 0", N, 1},
                    TEvalCase{"NAN AND 0", N, kInf}, TEvalCase{"NOT 0", N, 1}, TEvalCase{"NOT 5", N, 0},
                    TEvalCase{"NOT NAN", N, kInf}, TEvalCase{"NOT 1 AND 0", N, 1}, TEvalCase{"12 BAND 10", N, 8},
                    TEvalCase{"12 BOR 3", N, 15}, TEvalCase{"12 BXOR 10", N, 6}, TEvalCase{"-1.9 BAND 255", N, 255},
                    TEvalCase{"BNOT 0.5", N, 1}, TEvalCase{"BNOT 2", N, 0}, TEvalCase{"BNOT NAN", N, kInf},
                    TEvalCase{"NAN BOR 1", N, kInf}),
    [](const testing::TestParamInfo<TEvalCase> &info) { return CaseName(info.index, info.param.FText); });

// Mixing text and number fails for "+" and "=", but gives the invalid number for "-", "*" and the
// logic and bit operators. SUBSTRING counts from 0: start 2 and length 3 take "cde" from "abcdef".
// A negative start counts as 0, a length past the end is shortened, and a start past the end or a
// negative length gives an empty text. The row with three-byte characters shows that positions
// count characters, not bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, EvaluatorTable,
    testing::Values(TEvalCase{"\"ab\" + \"cd\"", S, 0, "abcd"}, TEvalCase{"\"a\" + [S] + {$s}", S, 0, "aabcxyz"},
                    TEvalCase{"\"ab\" + 1", F, 0}, TEvalCase{"1 + \"ab\"", F, 0}, TEvalCase{"\"ab\" - 1", N, kInf},
                    TEvalCase{"1 * \"ab\"", N, kInf}, TEvalCase{"\"ab\" < \"b\"", N, kInf},
                    TEvalCase{"\"a\" AND 1", N, kInf}, TEvalCase{"\"a\" BAND 1", N, kInf},
                    // A type end stops at once, before the later failing addition.
                    TEvalCase{"(\"a\" - 1) + \"b\"", N, kInf}, TEvalCase{"\"ab\" = \"ab\"", N, 1},
                    TEvalCase{"\"ab\" = \"AB\"", N, 0}, TEvalCase{"\"ab\" <> \"ab\"", N, 0},
                    TEvalCase{"\"a\" = 1", F, 0}, TEvalCase{"NOT \"a\"", F, 0}, TEvalCase{"BNOT \"a\"", F, 0},
                    TEvalCase{"-\"a\"", F, 0}, TEvalCase{"ABS(\"a\")", F, 0}, TEvalCase{"SQRT(\"a\")", F, 0},
                    TEvalCase{"TRUNC(\"a\")", F, 0}, TEvalCase{"POW(\"a\", 1)", F, 0},
                    TEvalCase{"SUBSTRING(\"abcdef\", 2, 3)", S, 0, "cde"},
                    TEvalCase{"SUBSTRING(\"abc\", 1, 99)", S, 0, "bc"},
                    TEvalCase{"SUBSTRING(\"abc\", -1, 2)", S, 0, "ab"}, TEvalCase{"SUBSTRING(\"abc\", 5, 1)", S, 0, ""},
                    TEvalCase{"SUBSTRING(\"abc\", 1.9, -2)", S, 0, ""},
                    TEvalCase{"SUBSTRING(\"\xE3\x82\xBF\xE3\x83\xB3\xE3\x82\xAF\", 1, 1)", S, 0, "\xE3\x83\xB3"},
                    TEvalCase{"SUBSTRING(1, 0, 1)", F, 0}, TEvalCase{"SUBSTRING(\"a\", \"0\", 1)", F, 0},
                    TEvalCase{"UPPERCASE(\"abc\xC3\xA4\")", S, 0, "ABC\xC3\x84"}, TEvalCase{"UPPERCASE(1)", F, 0},
                    TEvalCase{"ISNULL(\"x\")", N, 0}),
    [](const testing::TestParamInfo<TEvalCase> &info) { return CaseName(info.index, info.param.FText); });

// BITTEST takes the value, the highest bit and the number of bits: for 13, 3, 2 it is 13 >> 2 = 3,
// masked with 3. FORMAT takes the value, the decimals (0 when left out) and a minimum width; a
// negative width pads on the right, and decimals of -1 give six places. The branches of IIF may
// differ in kind, but ISNULL2 fails when a number is paired with a text replacement.
INSTANTIATE_TEST_SUITE_P(
    Functions, EvaluatorTable,
    testing::Values(TEvalCase{"IIF(1, \"y\", \"n\")", S, 0, "y"}, TEvalCase{"IIF(0, 2, 3)", N, 3},
                    TEvalCase{"IIF(NAN, 2, 3)", N, kInf}, TEvalCase{"IIF(\"c\", 2, 3)", F, 0},
                    TEvalCase{"IIF(0.1, [T], \"n\")", N, 13}, TEvalCase{"ISNULL([Invalid])", N, 1},
                    TEvalCase{"ISNULL([T])", N, 0}, TEvalCase{"ISNULL2([Invalid], 7)", N, 7},
                    TEvalCase{"ISNULL2([T], 7)", N, 13}, TEvalCase{"ISNULL2(\"a\", 1)", S, 0, "a"},
                    TEvalCase{"ISNULL2(1, \"x\")", F, 0}, TEvalCase{"BITTEST(13, 3, 2)", N, 3},
                    TEvalCase{"BITTEST(13, 0, 1)", N, 1}, TEvalCase{"BITTEST(255, 7, 4)", N, 15},
                    TEvalCase{"BITTEST(13, 2.6, 1.4)", N, 1}, TEvalCase{"BITTEST(NAN, 1, 1)", N, kInf},
                    TEvalCase{"BITTEST(13, \"3\", 1)", F, 0}, TEvalCase{"FORMAT(3.14159)", S, 0, "3"},
                    TEvalCase{"FORMAT(3.14159, 2)", S, 0, "3.14"}, TEvalCase{"FORMAT(3.14159, 2, 8)", S, 0, "    3.14"},
                    TEvalCase{"FORMAT(-3.14159, 1.9)", S, 0, "-3.1"}, TEvalCase{"FORMAT(1.5, 2, -8)", S, 0, "1.50    "},
                    TEvalCase{"FORMAT(12345, 0, 2)", S, 0, "12345"}, TEvalCase{"FORMAT(2, -1)", S, 0, "2.000000"},
                    TEvalCase{"FORMAT(NAN, 1)", S, 0, "inf"}, TEvalCase{"FORMAT(\"a\")", F, 0},
                    TEvalCase{"FORMAT(1, \"a\", 2)", F, 0}),
    [](const testing::TestParamInfo<TEvalCase> &info) { return CaseName(info.index, info.param.FText); });

// With 13 as 1101b, "Pump1.3.2" takes bits 3 and 2, which is 3, and "Pump1.2.3" takes bits 2 to 0,
// 101b or 5. Names that were registered but given no value show the defaults of an entry: the
// invalid number or an empty text. USER, AUTH and Rq_IP run here on the default context, without
// the doubles.
INSTANTIATE_TEST_SUITE_P(
    References, EvaluatorTable,
    testing::Values(TEvalCase{"[T]", N, 13}, TEvalCase{"[S]", S, 0, "abc"}, TEvalCase{"[Pump1.3]", N, 1},
                    TEvalCase{"[Pump1.1]", N, 0}, TEvalCase{"[Pump1.3.2]", N, 3},
                    // Bit 0 is a selection too (13 is 1101b).
                    TEvalCase{"[Pump1.0]", N, 1}, TEvalCase{"[Pump1.1.2]", N, 1}, TEvalCase{"[Pump1.2.3]", N, 5},
                    TEvalCase{"[Invalid.3]", N, kInf},
                    TEvalCase{"[NeverSent]", N, kInf}, TEvalCase{"{n} * 2", N, 10}, TEvalCase{"{unset}", N, kInf},
                    TEvalCase{"{$s}", S, 0, "xyz"}, TEvalCase{"{$unset}", S, 0, ""},
                    // Operands this viewer has no value for.
                    TEvalCase{"TC1", N, kInf}, TEvalCase{"TS4 + 1", N, kInf}, TEvalCase{"FANDALL([a], [b])", N, kInf},
                    TEvalCase{"FORALL([a], [b]) * 0", N, kInf}, TEvalCase{"ISWEB", N, 1},
                    TEvalCase{"FILENAME", S, 0, "screen1"}, TEvalCase{"FILEPATH", S, 0, "/screens/area/screen1.kda"},
                    TEvalCase{"USER", S, 0, ""}, TEvalCase{"AUTH(5)", N, 0}, TEvalCase{"AUTH(\"5\")", F, 0},
                    TEvalCase{"Rq_IP", N, 999}),
    [](const testing::TestParamInfo<TEvalCase> &info) { return CaseName(info.index, info.param.FText); });

// Carries the tests that need more than a text and an expected value; the fixture is the one the
// table uses.
class Evaluator : public EvaluatorFixture, public testing::Test {};

// No compiled expression is a failure that leaves both outputs alone. One without operations is a
// success that gives 0 and empties the text.
TEST_F(Evaluator, MissingAndEmptyCompiledExpressions) {
    std::string text = "kept";
    double number = 42;
    EXPECT_EQ(EvaluateExpression(text, number, nullptr, FTags, FVariables, FContext, kScreenPath), F);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(number, 42);
    const CompiledExpression empty;
    EXPECT_EQ(EvaluateExpression(text, number, &empty, FTags, FVariables, FContext, kScreenPath), N);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(text, "");
}

// The comparison puts its number into the stack entry that held "ab", and the text of that entry
// still reaches the caller.
TEST_F(Evaluator, NumberResultKeepsTheLastTextOfItsEntry) {
    const TValue value = Evaluate("\"ab\" = \"ab\"");
    EXPECT_EQ(value.FResult, N);
    EXPECT_EQ(value.FNumber, 1);
    EXPECT_EQ(value.FText, "ab");
}

// The first evaluation leaves a text behind in its bottom entry; the second must start with empty
// entries or it would return "ab" along with 6.
TEST_F(Evaluator, AnEntryHoldsNoTextOfAnEarlierEvaluation) {
    EXPECT_EQ(Evaluate("\"ab\" = \"ab\"").FText, "ab");
    const TValue value = Evaluate("1 + (2 + 3)");
    EXPECT_EQ(value.FNumber, 6);
    EXPECT_EQ(value.FText, "");
}

TEST_F(Evaluator, ContextOperands) {
    // The context keeps only a pointer to this value, which therefore has to exist while BEAT is
    // evaluated.
    const uint8_t beat = 200;
    FContext.FCounter1 = 1;
    FContext.FCounter2 = 2;
    FContext.FCounter3 = 3;
    FContext.FFastCounter1 = 4;
    FContext.FFastCounter2 = 5;
    FContext.FBeat = &beat;
    // Each counter lands in a decimal digit of its own, 1 + 20 + 300 + 4000 + 50000, so two
    // swapped counters would change the sum.
    EXPECT_EQ(Evaluate("CNT1 + CNT2 * 10 + CNT3 * 100 + FCNT1 * 1000 + FCNT2 * 10000").FNumber, 54321);
    EXPECT_EQ(Evaluate("BEAT").FNumber, 200);
    // Without a beat to point at, the operand is 0 and not the invalid number.
    FContext.FBeat = nullptr;
    EXPECT_EQ(Evaluate("BEAT").FNumber, 0);
}

TEST_F(Evaluator, SecurityAndIpGoThroughTheSite) {
    TSecurityDouble security;
    TIpDouble ip;
    intptr_t handle = 77;
    FContext.FUserSecurity = &security;
    FContext.FSecurityHandle = &handle;
    FContext.FIpSource = &ip;
    EXPECT_EQ(Evaluate("USER").FText, "oper");
    // The address is compared, not the value 77: the handle pointer has to be passed on as it is.
    EXPECT_EQ(security.FHandle, &handle);
    // The right is cut to 5, the one the double grants; rounding would ask for 6.
    EXPECT_EQ(Evaluate("AUTH(5.9)").FNumber, 1);
    EXPECT_EQ(security.FRight, 5);
    EXPECT_EQ(Evaluate("AUTH(-3.9)").FNumber, 0);
    // -3 shows a cut toward zero, as rounding down would give -4.
    EXPECT_EQ(security.FRight, -3);
    EXPECT_EQ(Evaluate("Rq_IP").FNumber, 172016000);
    // This source relies on a library that cannot be found, and the operand then gives a number of
    // its own instead of failing.
    TRqIpLibrary missing("RqIP2012-not-installed.dll");
    FContext.FIpSource = &missing;
    EXPECT_EQ(Evaluate("Rq_IP").FNumber, kRqIpMissing);
}

// Evaluating a reference writes to the entry: {v} resets the type to 0, and {$v} marks a text. The
// "$" belongs to the name, so "v" and "$v" are two entries. The number 8 is read although the type
// said text beforehand.
TEST_F(Evaluator, VariableReferencesSetTheValueType) {
    TagValueEntry *entry = FVariables.Register("v");
    entry->FValueType = kTextValueType;
    entry->FCurrentNumber = 8;
    EXPECT_EQ(Evaluate("{v}").FNumber, 8);
    EXPECT_EQ(entry->FValueType, 0);
    EXPECT_EQ(Evaluate("{$v}").FResult, S);
    EXPECT_EQ(FVariables.Find("$v")->FValueType, kTextValueType);
}

// While a log is open, the value types that references would write are held back in it, and the
// entries change only on Apply.
TEST_F(Evaluator, AnOpenValueTypeLogHoldsTheTypesUntilApplied) {
    TagValueEntry *number = FVariables.Register("n");
    // A type that {n} would change to 0, so that a write made too early can be seen.
    number->FValueType = kTextValueType;
    TValueTypeLog log;
    {
        // The log is open just for this block; the end of the scope closes it.
        const TValueTypeLog::TOpen open(log);
        EXPECT_EQ(Evaluate("{n}").FResult, N);
        EXPECT_EQ(Evaluate("{$n}").FResult, S);
    }
    EXPECT_EQ(number->FValueType, kTextValueType);
    EXPECT_EQ(FVariables.Find("$n")->FValueType, 0);
    // Closed: written at once again.
    EXPECT_EQ(Evaluate("{$n}").FResult, S);
    EXPECT_EQ(FVariables.Find("$n")->FValueType, kTextValueType);
    // Undoes the direct write above, so that the text type expected at the end can only come from
    // Apply.
    FVariables.Find("$n")->FValueType = 0;
    // Writes both held types: 0 for "n" and the text type for "$n".
    log.Apply();
    EXPECT_EQ(number->FValueType, 0);
    EXPECT_EQ(FVariables.Find("$n")->FValueType, kTextValueType);
}

TEST_F(Evaluator, FileNameTakesEitherSeparator) {
    // Compiled once and evaluated with two paths: the path is taken at evaluation and is not
    // stored in the expression.
    std::unique_ptr<CompiledExpression> compiled = Compile("FILENAME");
    std::string text;
    double number = 0;
    EvaluateExpression(text, number, compiled.get(), FTags, FVariables, FContext, "C:\\kda\\main.v2.kda");
    // Only the part after the last dot is dropped, so the inner ".v2" stays.
    EXPECT_EQ(text, "main.v2");
    EvaluateExpression(text, number, compiled.get(), FTags, FVariables, FContext, "plain");
    EXPECT_EQ(text, "plain");
}

// Tests the limit from both sides: 64 waiting operands still add up, and one more makes the
// evaluation fail.
TEST_F(Evaluator, StackHolds64Entries) {
    // 1+(1+(...)) pushes every operand before the first addition.
    auto nested = [](int operands) {
        std::string text;
        // Opens one parenthesis fewer than there are operands: for 3 the text is "1+(1+(1))".
        for (int i = 1; i < operands; ++i)
            text += "1+(";
        return text + "1" + std::string(static_cast<size_t>(operands - 1), ')');
    };
    EXPECT_EQ(Evaluate(nested(64)).FNumber, 64);
    EXPECT_EQ(Evaluate(nested(65)).FResult, F);
}

TEST_F(Evaluator, LongTextsAreCut) {
    const std::string part(200, 'a');
    const std::string literal = "\"" + part + "\"";
    // The result fits the callers' 272-character buffers.
    EXPECT_EQ(Evaluate(literal + "+" + literal).FText, std::string(271, 'a'));
    // Concatenations stop at 1023 characters.
    const std::string six = literal + "+" + literal + "+" + literal + "+" + literal + "+" + literal + "+" + literal;
    // Six literals make 1200 characters, cut to 1023 while still on the stack. From position 1000
    // only 23 remain, which shows the inner limit without meeting the 271 of the result.
    EXPECT_EQ(Evaluate("SUBSTRING(" + six + ", 1000, 100)").FText, std::string(23, 'a'));
    // A character is never split.
    std::string wide = "\"";
    for (int i = 0; i < 34; ++i)
        wide += "\xF0\x9F\x98\x80"; // two UTF-16 characters each
    wide += "\"";
    // Four times 34 characters are 272 UTF-16 units. The limit of 271 falls inside the last pair,
    // so that character goes as a whole and 135 stay, at four bytes each in UTF-8.
    EXPECT_EQ(Evaluate(wide + "+" + wide + "+" + wide + "+" + wide).FText.size(), 135u * 4);
}

TEST_F(Evaluator, FloatingPointStatusIsClearAfterwards) {
    // Flags stay set until they are cleared, so leftovers from earlier code would otherwise be
    // counted against the evaluation.
    std::feclearexcept(FE_ALL_EXCEPT);
    // The three terms provoke a division by zero, an invalid operation and an overflow.
    EXPECT_EQ(Evaluate("POW(0, -1) + SQRT(-1) + 1e308 * 10").FResult, N);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

// A host that turned floating-point traps on gets no trap from an evaluation, and its traps back.
TEST_F(Evaluator, TrapsOfTheHostAreHeldDuringEvaluation) {
    // From here on such an operation would raise a signal and end the test program, unless the
    // evaluation holds the traps back.
    feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    const auto result = Evaluate("POW(0, -1) + SQRT(-1) + 1e308 * 10 + 1 / 0").FResult;
    // Read before the traps are turned off below; this shows that the evaluation put them back.
    const int traps = fegetexcept();
    const int flags = std::fetestexcept(FE_ALL_EXCEPT);
    // The traps go off before the expectations, so neither these nor the following tests run with
    // them on.
    fedisableexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(result, N);
    EXPECT_EQ(traps, FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
    EXPECT_EQ(flags, 0);
}

// Formats a moment in local time through the C library, as an independent source for the expected
// values.
std::string LocalText(const char *format, std::time_t at) {
    std::tm local{};
    localtime_r(&at, &local);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, format, &local);
    return buffer;
}

TEST_F(Evaluator, TimeOperandsAndFormats) {
    // FHours is the shift expected after the argument is cut toward zero: 1.7 counts as 1 and
    // -24.5 as -24.
    struct TTimeCase {
        const char *FText;
        const char *FFormat;
        int FHours;
    };
    const TTimeCase cases[] = {
        {"TIME_HM", "%H:%M", 0},
        {"TIME_HMS", "%H:%M:%S", 0},
        {"DATE_MD", "%m/%d", 0},
        {"DATE_Y2MD", "%y/%m/%d", 0},
        {"DATE_Y4MD", "%Y/%m/%d", 0},
        {"TIME_HM_WO(-9)", "%H:%M", -9},
        {"TIME_HMS_WO(1.7)", "%H:%M:%S", 1},
        {"DATE_MD_WO(48)", "%m/%d", 48},
        {"DATE_Y2MD_WO(-24.5)", "%y/%m/%d", -24},
        {"DATE_Y4MD_WO(0)", "%Y/%m/%d", 0},
        {"YEAR", "%Y", 0},
        {"MON", "%m", 0},
        {"DAY", "%d", 0},
        {"HOUR", "%H", 0},
        {"MIN", "%M", 0},
        {"SEC", "%S", 0},
        {"WDAY", "%u", 0},
    };
    for (const TTimeCase &c : cases) {
        // Compared only when the evaluation did not straddle a change of second.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const std::time_t before = std::time(nullptr);
            const TValue value = Evaluate(c.FText);
            // The clock moved on during the evaluation, so it is unclear which second was used;
            // the case is tried again, five times at most.
            if (std::time(nullptr) != before)
                continue;
            // The shift is added as seconds, so an offset of 48 hours also moves the date.
            const std::string expected = LocalText(c.FFormat, before + c.FHours * 3600);
            if (value.FResult == S) {
                EXPECT_EQ(value.FText, expected) << c.FText;
            } else if (std::string(c.FFormat) == "%u") {
                // %u counts Monday as 1 and Sunday as 7; the language counts Sunday as 1.
                EXPECT_EQ(value.FNumber, std::stoi(expected) % 7 + 1);
            } else {
                // The conversion drops the leading zero that strftime writes, so "07" is compared
                // as 7.
                EXPECT_EQ(value.FNumber, std::stoi(expected)) << c.FText;
            }
            break;
        }
    }
    // A text as the hour offset fails, even if it holds a number.
    EXPECT_EQ(Evaluate("TIME_HM_WO(\"1\")").FResult, F);
}

// Relies on being the first in the process to evaluate Rq_WRITESEC, since the level read then is
// kept.
TEST_F(Evaluator, WriteSecurityLevelIsReadOncePerProcess) {
    std::filesystem::create_directories(std::filesystem::path(WriteSecurityFilePath()).parent_path());
    {
        std::ofstream file(WriteSecurityFilePath(), std::ios::binary);
        file << "[Rq]\r\nRq_WriteSec=3\r\n";
    }
    EXPECT_EQ(Evaluate("Rq_WRITESEC").FNumber, 3);
    {
        std::ofstream file(WriteSecurityFilePath(), std::ios::binary);
        // Changes the file after the first read; the expectation of 3 below would fail if it were
        // read again.
        file << "[Rq]\r\nRq_WriteSec=7\r\n";
    }
    EXPECT_EQ(Evaluate("Rq_WRITESEC").FNumber, 3);
}

} // namespace
