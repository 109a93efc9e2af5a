// The grammar: postfix order and precedence, function forms and their codes, line feeds,
// syntax errors and the limits of the output list and the parser stack.
#include <gtest/gtest.h>

#include "PostfixText.h"
#include "testing/CaseNames.h"
#include "web/viewer/model/expr/ExprParser.h"

namespace {

// FPostfix holds whatever ParseToText returns, a postfix text or an "error: " message, so one test
// body serves both the Grammar and the Errors tables.
struct TParseCase {
    const char *FText;
    const char *FPostfix;
};

class ParserTable : public testing::TestWithParam<TParseCase> {};

TEST_P(ParserTable, GivesPostfix) {
    EXPECT_EQ(ParseToText(GetParam().FText), GetParam().FPostfix) << GetParam().FText;
}

// Postfix shows the grouping without brackets. "NOT 1 AND 2" gives "1 2 AND NOT", so NOT covers
// the whole AND, while "BNOT 1 + 2" gives "1 BNOT 2 +", so BNOT ends before the plus yet still
// covers a BAND. Unary minus binds tighter than BAND. The number of arguments picks the code
// FORMAT1, FORMAT2 or FORMAT3. FANDALL and FORALL differ from the other functions: their
// references do not appear as operands before them, and the call is one entry.
INSTANTIATE_TEST_SUITE_P(
    Grammar, ParserTable,
    testing::Values(TParseCase{"1 + 2 * 3", "1 2 3 * +"}, TParseCase{"1 - 2 - 3", "1 2 - 3 -"},
                    TParseCase{"(1 + 2) * 3", "1 2 + 3 *"}, TParseCase{"1 / 2 % 3 * 4", "1 2 / 3 % 4 *"},
                    TParseCase{"1 < 2 = 3 <> 4 >= 5 <= 6 > 7", "1 2 < 3 = 4 <> 5 >= 6 <= 7 >"},
                    TParseCase{"1 + 2 = 3 AND 4 OR 5 XOR 6", "1 2 + 3 = 4 AND 5 OR 6 XOR"},
                    TParseCase{"1 BAND 2 BOR 3 BXOR 4 * 5", "1 2 BAND 3 BOR 4 BXOR 5 *"},
                    // Prefix operators.
                    TParseCase{"NOT 1 AND 2", "1 2 AND NOT"}, TParseCase{"1 + NOT 2 AND 3", "1 2 3 AND NOT +"},
                    TParseCase{"BNOT 1 + 2", "1 BNOT 2 +"}, TParseCase{"BNOT 1 BAND 2", "1 2 BAND BNOT"},
                    TParseCase{"- 1 BAND 2", "1 NEG 2 BAND"}, TParseCase{"2 * - 3 + 1", "2 3 NEG * 1 +"},
                    TParseCase{"- - 1", "1 NEG NEG"}, TParseCase{"NOT NOT 0", "0 NOT NOT"},
                    // Operands.
                    TParseCase{"[T] + {n} + {$s} + \"lit\"", "[T] {n} + {$s} + \"lit\" +"},
                    TParseCase{"CNT1 + BEAT + NAN + USER + TC1 + TS4 + Rq_IP",
                               "CNT1 BEAT + NAN + USER + TC1 + TS4 + Rq_IP +"},
                    // Functions, arguments first.
                    TParseCase{"FORMAT(1)", "1 FORMAT1"}, TParseCase{"FORMAT(1, 2)", "1 2 FORMAT2"},
                    TParseCase{"FORMAT(1, 2, 3)", "1 2 3 FORMAT3"},
                    TParseCase{"IIF([a] > 1, \"hi\", \"lo\")", "[a] 1 > \"hi\" \"lo\" IIF"},
                    TParseCase{"SUBSTRING(\"abc\", 1, 2)", "\"abc\" 1 2 SUBSTRING"},
                    TParseCase{"ISNULL([a]) + ISNULL2([a], 0)", "[a] ISNULL [a] 0 ISNULL2 +"},
                    TParseCase{"ABS(-1) + SQRT(4) + TRUNC(1) + ROUND(1) + POW(2, 3)",
                               "1 NEG ABS 4 SQRT + 1 TRUNC + 1 ROUND + 2 3 POW +"},
                    TParseCase{"BITTEST(13, 3, 2)", "13 3 2 BITTEST"},
                    TParseCase{"UPPERCASE(\"a\") + AUTH(3)", "\"a\" UPPERCASE 3 AUTH +"},
                    TParseCase{"TIME_HM_WO(-9)", "9 NEG TIME_HM_WO"}, TParseCase{"DATE_Y4MD_WO(1)", "1 DATE_Y4MD_WO"},
                    TParseCase{"FANDALL([a], [b])", "FANDALL"}, TParseCase{"FORALL([a], [b]) + 1", "FORALL 1 +"},
                    TParseCase{"iif(1, abs(2), format(3))", "1 2 ABS 3 FORMAT1 IIF"},
                    // Line feeds may follow any expression.
                    TParseCase{"1 + 2\n", "1 2 +"}, TParseCase{"(1\n) + 2\n\n", "1 2 +"},
                    // Stray bytes are skipped, also after a keyword.
                    TParseCase{"1 ! + ? 2", "1 2 +"}, TParseCase{"ABSX(1)", "1 ABS"}),
    [](const testing::TestParamInfo<TParseCase> &info) { return CaseName(info.index, info.param.FText); });

// Several cases fail because of what the scanner leaves behind. In "Level + 1" the letters are
// skipped and "+ 1" lacks a left operand; in "1 + [a" the unclosed reference is skipped and "1 +"
// remains. A backslash is different from a skipped byte such as "!": it reaches the parser as a
// token and is refused. A line feed may follow an expression but not start one or stand between
// two operands.
INSTANTIATE_TEST_SUITE_P(
    Errors, ParserTable,
    testing::Values(TParseCase{"", "error: parse error"}, TParseCase{"   ", "error: parse error"},
                    TParseCase{"IIF(1, 2)", "error: parse error"}, TParseCase{"IIF(1, 2, 3, 4)", "error: parse error"},
                    TParseCase{"NAN()", "error: parse error"}, TParseCase{"ABS 1", "error: parse error"},
                    TParseCase{"ABS", "error: parse error"}, TParseCase{"FORMAT", "error: parse error"},
                    TParseCase{"FORMAT()", "error: parse error"},
                    TParseCase{"FORMAT(1, 2, 3, 4)", "error: parse error"}, TParseCase{"FAND(1)", "error: parse error"},
                    TParseCase{"FOR", "error: parse error"}, TParseCase{"1 \\ 2", "error: parse error"},
                    TParseCase{"1 2", "error: parse error"}, TParseCase{"1\n2", "error: parse error"},
                    TParseCase{"\n1", "error: parse error"}, TParseCase{"1 +", "error: parse error"},
                    TParseCase{"(1", "error: parse error"}, TParseCase{"1)", "error: parse error"},
                    TParseCase{"(1, 2)", "error: parse error"}, TParseCase{"1, 2", "error: parse error"},
                    TParseCase{"FANDALL(1, [b])", "error: parse error"},
                    TParseCase{"FANDALL([a])", "error: parse error"}, TParseCase{"NOT", "error: parse error"},
                    TParseCase{"1 NOT 2", "error: parse error"}, TParseCase{"Level + 1", "error: parse error"},
                    TParseCase{"1 + [a", "error: parse error"}),
    [](const testing::TestParamInfo<TParseCase> &info) { return CaseName(info.index, info.param.FText); });

TEST(Parser, ScannerFaultFailsTheParse) {
    // The scanner's own message replaces the general "parse error", so the cause stays visible to
    // the caller.
    EXPECT_EQ(ParseToText("1 + [" + std::string(300, 'x') + "]"), "error: token text too long");
    // The limit counts the UTF-16 characters of the text with its brackets, not its UTF-8 bytes.
    auto tag = [](int characters, const std::string &character) {
        // The character is appended as a whole UTF-8 sequence, so the count is in characters
        // whatever their byte length.
        std::string name;
        for (int i = 0; i < characters; ++i)
            name += character;
        return "1 + [" + name + "]";
    };
    // rfind with position 0 returns 0 just when the text starts with "error", so a different value
    // means the parse succeeded.
    EXPECT_NE(ParseToText(tag(100, "\xE3\x82\xBF")).rfind("error", 0), 0u); // 100 katakana, 300 bytes
    // The brackets count too: 269 characters make 271 units and fit, 270 make 272 and fail.
    EXPECT_NE(ParseToText(tag(269, "\xE3\x82\xBF")).rfind("error", 0), 0u);
    EXPECT_EQ(ParseToText(tag(270, "\xE3\x82\xBF")), "error: token text too long");
    // Each of these characters takes two UTF-16 units, so 135 of them make 270, and 272 with the
    // brackets: the same failing length as 270 katakana.
    EXPECT_EQ(ParseToText(tag(135, "\xF0\x9F\x98\x80")), "error: token text too long"); // surrogate pairs
}

TEST(Parser, OutputListHoldsAt949Operations) {
    // n numbers joined by n - 1 operators: 2n - 1 operations.
    auto sum = [](int numbers) {
        std::string text = "1";
        for (int i = 1; i < numbers; ++i)
            text += "+1";
        return text;
    };
    ExprOutputList output;
    TScreenExprParser parser;
    // 475 numbers give 2 * 475 - 1 = 949 operations, exactly kExprOutputMax. One more number adds
    // two operations, 951, and fails.
    EXPECT_TRUE(parser.Parse(sum(475), output));
    EXPECT_EQ(output.size(), kExprOutputMax);
    EXPECT_FALSE(parser.Parse(sum(476), output));
    EXPECT_EQ(parser.Error(), "expression too long");
    // The list still held the 949 entries of the parse before; a failed parse must leave it empty
    // rather than stale or half filled.
    EXPECT_TRUE(output.empty());
    // A negation makes the 950th.
    EXPECT_FALSE(parser.Parse("-" + sum(475), output));
    EXPECT_EQ(parser.Error(), "expression too long");
    // 474 numbers give 947 operations and the negation makes 948, one below the limit. It also
    // shows that the same parser object can be used again after a failure.
    EXPECT_TRUE(parser.Parse("-" + sum(474), output));
    EXPECT_EQ(output.size(), kExprOutputMax - 1);
}

// Brackets add nothing to the output, so nesting is bounded by the parser stack and not by the
// output limit: 5000 levels fit, 10000 do not.
TEST(Parser, DeepNestingOverflowsTheStack) {
    ExprOutputList output;
    TScreenExprParser parser;
    EXPECT_TRUE(parser.Parse(std::string(5000, '(') + "1" + std::string(5000, ')'), output));
    EXPECT_EQ(PostfixText(output), "1");
    EXPECT_FALSE(parser.Parse(std::string(10000, '(') + "1" + std::string(10000, ')'), output));
    EXPECT_EQ(parser.Error(), "parser stack overflow");
    // Each minus waits on the stack until its operand is known, so no negation has been put out
    // yet when the stack runs full. That is why the message is about the stack, although 20000
    // negations would also exceed the output list.
    EXPECT_FALSE(parser.Parse(std::string(20000, '-') + "1", output));
    EXPECT_EQ(parser.Error(), "parser stack overflow");
}

TEST(ParseExpressionText, LineBreaksBecomeBlanks) {
    const auto withBreak = ParseExpressionText("1 +\r\n2\n");
    // This must be fatal, because the next line dereferences the result.
    ASSERT_TRUE(withBreak);
    EXPECT_EQ(PostfixText(*withBreak), "1 2 +");
    // Two operands in a row once the line feed is a blank.
    EXPECT_FALSE(ParseExpressionText("1\n2"));
    EXPECT_FALSE(ParseExpressionText("1\r\n2"));
    // Empty text and syntax errors come back as the same false result, without a message.
    EXPECT_FALSE(ParseExpressionText(""));
    EXPECT_FALSE(ParseExpressionText("IIF(1, 2)"));
}

} // namespace
