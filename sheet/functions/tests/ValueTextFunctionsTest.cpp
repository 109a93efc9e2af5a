// TEXT, VALUE, T, N, DOLLAR, FIXED, HYPERLINK, TRUE, FALSE and NOT on the fixture workbook.
#include "sheet/functions/tests/FunctionFixture.h"

#include "sheet/functions/ValueTextTokens.h"

using namespace sheet;

namespace {

using ValueTextFunctionsTest = FunctionTest;

// A blank cell converts to 0, but an empty text or a boolean is refused by VALUE, also inside an
// array. VALUE lifts over arrays, whereas N looks at the first element alone, so N({TRUE,5}) is 1.
// N gives 0 for text, even for "7", and T gives an empty text for a number.
TEST_F(ValueTextFunctionsTest, ValueTAndN) {
    CheckAll({
        {"=VALUE(\"\")", "#VALUE!"},
        {"=VALUE(TRUE)", "#VALUE!"},
        {"=VALUE(B5)", "0"},
        {"=VALUE(\"12.5\")", "12.5"},
        {"=VALUE(\"1e3\")", "1000"},
        {"=VALUE(\"abc\")", "#VALUE!"},
        {"=VALUE(\"2024/01/02\")", "45293"},
        {"=VALUE(B3)", "#DIV/0!"},
        {"=VALUE({\"1\",\"x\"})", "{(1, #VALUE!)}"},
        {"=VALUE({\"7\"})", "7"},
        {"=VALUE({\"\",TRUE;\" 2 \",3})", "{(#VALUE!, #VALUE!), (2, 3)}"},
        {"=T({\"a\"})", "a"},
        {"=N({TRUE,5})", "1"},
        {"=T(\"a\")", "a"},
        {"=T(1)", ""},
        {"=T(B3)", "#DIV/0!"},
        {"=N(TRUE)", "1"},
        {"=N(\"7\")", "0"},
        {"=N(B3)", "#DIV/0!"},
        {"=N(A2)", "2"},
        {"=N(B1)", "0"},
        {"=N(B5)", "0"},
    });
}

// Text that reads as a number is formatted as one, so "12" becomes 12.00, while other text passes
// through unchanged. An error in the value or in the format becomes the result.
TEST_F(ValueTextFunctionsTest, TextRendersThroughTheNumberFormat) {
    CheckAll({
        {"=TEXT(1234.5,\"\")", ""},
        {"=TEXT(\"12\",\"0.00\")", "12.00"},
        {"=TEXT(1234.567,\"#,##0.0\")", "1,234.6"},
        {"=TEXT(0.25,\"0%\")", "25%"},
        {"=TEXT(45293,\"yyyy/mm/dd\")", "2024/01/02"},
        {"=TEXT(\"abc\",\"0.00\")", "abc"},
        {"=TEXT(B3,\"0\")", "#DIV/0!"},
        {"=TEXT(1,B3)", "#DIV/0!"},
    });
    EXPECT_NE(Show("=TEXT(TRUE,\"0\")"), "1"); // a boolean is rendered, not turned into 1
}

TEST_F(ValueTextFunctionsTest, TextUsesTheWorkbookDateSystem) {
    // The 1904 system counts from a day 1462 days later, so the date that is 45293 by default is
    // 43831 here.
    Book.SetDates1904(true);
    EXPECT_EQ(Show("=TEXT(43831,\"yyyy/mm/dd\")"), "2024/01/02");
}

TEST_F(ValueTextFunctionsTest, ValueUsesTheWorkbookDateSystem) {
    Book.SetDates1904(true);
    EXPECT_EQ(Show("=VALUE(\"2024/01/02\")"), "43831");
}

TEST_F(ValueTextFunctionsTest, FixedAndDollar) {
    CheckAll({
        {"=FIXED(1234.567,1)", "1,234.6"},
        {"=FIXED(1234.567,-2,TRUE)", "1200"},
        {"=FIXED(1234.567)", "1,234.57"},
        {"=FIXED(-1234.567,0)", "-1,235"},
        {"=FIXED(1,20)", "1.00000000000000000000"},
        {"=FIXED(1E+16,2)", "10,000,000,000,000,000.00"},
        {"=FIXED(12345678901234567,0,TRUE)", "12345678901234600"},
        {"=FIXED(123456789012.345678,5)", "123,456,789,012.34600"},
        {"=FIXED(0.000123456,9)", "0.000123456"},
        {"=FIXED(0,2)", "0.00"},
        {"=FIXED(-0.001,2)", "0.00"},
        {"=FIXED(1,15)", "1.000000000000000"},
        {"=FIXED(1,16)", "1.0000000000000000"},
        {"=LEN(FIXED(1,127))", "129"},
        {"=FIXED(1,128)", "#VALUE!"},
        {"=FIXED(1,2147483647)", "#VALUE!"},
        {"=FIXED(1,3000000000)", "#NUM!"},
        {"=FIXED(\"x\")", "#VALUE!"},
        {"=FIXED(1,1,\"x\")", "#VALUE!"},
        {"=FIXED(B3,1)", "#DIV/0!"},
        // Arguments are read last first: the first error met is the one given.
        {"=FIXED(1/0,NA())", "#N/A"},
        {"=FIXED(1/0,2,NA())", "#N/A"},
        {"=FIXED(1,NA(),1/0)", "#DIV/0!"},
        {"=DOLLAR(1/0,NA())", "#N/A"},
        {"=FIXED(1,\"\")", "#VALUE!"},
        {"=FIXED(1,-2147483648)", "0"},
        {"=FIXED(1,-2147483649)", "#NUM!"},
        {"=LEN(FIXED(1,127.9))", "129"},
        {"=FIXED(\"12.5\",0)", "13"},
    });
    // FormatMoney takes its patterns from the settings passed in, so they can be tested without
    // changing the culture.
    TFormatSettingsRecord settings;
    CopyInvariantSettings(settings);
    settings.CurrencyString.assign(1, u'$');
    settings.CurrencyFormat = 0;
    // Pattern 0 puts a negative amount in parentheses with no minus sign, and with no decimals
    // 1234.6 rounds to 1,235.
    settings.NegCurrFormat = 0;
    EXPECT_EQ(Utf8(FormatMoney(1234.5, 2, settings)), "$1,234.50");
    EXPECT_EQ(Utf8(FormatMoney(-1234.6, 0, settings)), "($1,235)");
    // Pattern 12 writes the symbol, a space and then the minus sign.
    settings.NegCurrFormat = 12;
    EXPECT_EQ(Utf8(FormatMoney(-2, 1, settings)), "$ -2.0");
    // Positive pattern 3 puts the symbol after the number with a space between.
    settings.CurrencyFormat = 3;
    EXPECT_EQ(Utf8(FormatMoney(2, 0, settings)), "2 $");
    EXPECT_EQ(Show("=DOLLAR(1,128)"), "#VALUE!");
    // The invariant culture has no currency of its own: money is dollars; a culture shows its own.
    EXPECT_EQ(Show("=DOLLAR(1234.5)"), "$1,234.50");
    ASSERT_TRUE(SetCurrentCulture(u"de-DE"));
    EXPECT_EQ(Show("=DOLLAR(1234.5)"), "1.234,50 \u20AC");
    // The invariant culture has to be set again, or the German format would remain in force for
    // what follows.
    ASSERT_TRUE(SetCurrentCulture(u""));
    EXPECT_EQ(Show("=LEN(DOLLAR(1,20))") != "#VALUE!", true);
}

// The shown text is the second argument, or the first when there is just one, and an error in
// either wins. With errors in both, the second is reported, so NA() followed by 1/0 gives #DIV/0!.
// NOT reads the text "true" as a boolean and a blank cell as FALSE.
TEST_F(ValueTextFunctionsTest, HyperlinkConstantsAndNot) {
    CheckAll({
        {"=HYPERLINK(\"x\",\"y\")", "y"},
        {"=HYPERLINK(\"x\")", "x"},
        {"=HYPERLINK(1/0,\"y\")", "#DIV/0!"},
        {"=HYPERLINK(\"x\",1/0)", "#DIV/0!"},
        {"=HYPERLINK(NA(),1/0)", "#DIV/0!"},
        {"=HYPERLINK(1/0)", "#DIV/0!"},
        {"=TRUE()", "TRUE"},
        {"=FALSE()", "FALSE"},
        {"=NOT({1,0,\"a\"})", "{(FALSE, TRUE, #VALUE!)}"},
        {"=NOT({1})", "FALSE"},
        {"=NOT(0)", "TRUE"},
        {"=NOT(\"x\")", "#VALUE!"},
        {"=NOT(\"true\")", "FALSE"},
        {"=NOT(B3)", "#DIV/0!"},
        {"=NOT(B5)", "TRUE"},
    });
}

} // namespace
