// Core messages, the placeholder formatter, formula symbols and error values.
#include <gtest/gtest.h>

#include "TestText.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/ZoduVerObject.h"

using namespace sheet;

// A core error carries its text, its number and a narrow version of the text for what().
// Conditional-format errors are thrown as the more general exception without a number.
TEST(CoreMessages, RaiseCarriesTextAndCode) {
    try {
        RaiseCoreError(206);
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.Message(), u"The stack is empty.");
        EXPECT_EQ(e.ErrorCode(), 206);
        EXPECT_STREQ(e.what(), "The stack is empty.");
    }
    try {
        // The argument replaces the placeholder inside the quotes of the table's text.
        RaiseCoreError(3, {70000});
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.Message(), u"Invalid row index: \"70000\"");
        EXPECT_EQ(e.ErrorCode(), 3);
    }
    EXPECT_THROW(RaiseCondFmtError(2), EZoduVerException);
    try {
        // The handler for the coded type comes first, so an exception of that type ends in FAIL
        // even if the more general handler below could also take it.
        RaiseCondFmtError(2);
    } catch (const EZoduVerCoreException &) {
        FAIL() << "conditional-format errors carry no code";
    } catch (const EZoduVerException &e) {
        EXPECT_EQ(e.Message(), u"There are no rules.");
    }
}

TEST(CoreMessages, TableTextsAreExact) {
    // The trailing space is part of the text and must survive edits to the table.
    EXPECT_EQ(std::u16string(CoreMessageTexts[31]), u"Missing Arguments on function \"{0}\" ");
    EXPECT_EQ(std::u16string(CoreMessageTexts[54]), u"");
    EXPECT_EQ(std::u16string(CoreMessageTexts[209]).substr(0, 22), u"Charts can only be ins");
    // Arguments of mixed types fill one message. The 1.5 appears with a point because the tests
    // run under the invariant culture.
    EXPECT_EQ(FormatCoreMessage(5, {u"Position", 1.5, 0, 1}),
              u"Invalid value for parameter \"Position\": 1.5 is not on the range 0 - 1");
    // Without arguments the text stays as written; with one, "{{=" loses both braces.
    EXPECT_EQ(FormatCoreMessage(21), u"Formula must start with \"=\" or \"{{=\": \"{0}\"'");
    EXPECT_EQ(FormatCoreMessage(21, {u"x"}), u"Formula must start with \"=\" or \"=\": \"x\"'");
    EXPECT_EQ(GetZvMessageText(3), u"PM");
    EXPECT_EQ(GetCondFmtErrorText(13),
              u"The number of colors in the color scale must be the same as the number of values.");
}

// Formatting never fails on a malformed placeholder. An empty {} reads as index 0. An index
// without an argument loses only its opening brace, so a{1}b gives a1}b, and an unclosed {0 gives
// 0. A width that is not a number is ignored: {0:Xz} gives FF, whereas {0:X4} pads 255 to 00FF.
TEST(MessageFormatter, Placeholders) {
    struct {
        const char16_t *format;
        std::u16string expected;
    } cases[] = {
        {u"{0:X4}", u"00FF"},   {u"{0:x}", u"ff"},  {u"{}", u"255"},        {u"a{1}b", u"a1}b"},
        {u"{{x", u"x"},         {u"x}y", u"x}y"},   {u"{0", u"0"},          {u"{0:X}", u"FF"},
        {u"<{0:d}>", u"<255>"}, {u"{0:Xz}", u"FF"}, {u"{0}{0}", u"255255"}, {u"{999}", u"999}"},
    };
    for (auto &c : cases)
        EXPECT_EQ(FormatMessageText(c.format, {255}), c.expected) << Utf16ToUtf8(c.format);
    // Here an empty argument list still runs the formatter and drops the brace, unlike
    // FormatCoreMessage without arguments, which returns the text untouched.
    EXPECT_EQ(FormatMessageText(u"{0}", {}), u"0}");
    // A negative integer shows its 32 bits; a width of 0 still shows one digit.
    EXPECT_EQ(FormatMessageText(u"{0:X}", {-1}), u"FFFFFFFF");
    EXPECT_EQ(FormatMessageText(u"{0:x0}", {0}), u"0");
    // The cast comes before the shift because shifting a plain int by 40 bits is undefined; the
    // result, 1099511627776, also shows that 64-bit arguments are not cut.
    EXPECT_EQ(FormatMessageText(u"{0} {1} {2} {3}", {true, u'c', std::int64_t(1) << 40, u"s"}),
              u"TRUE c 1099511627776 s");
    TZoduVerObject object;
    // An object is shown by its class name.
    EXPECT_EQ(FormatMessageText(u"{0}", {&object}), u"TZoduVerObject");
    EXPECT_EQ(FormatMessageText(u"{0:0.00}", {2.5}), u"2.50");
}

TEST(MessageFormatter, FloatsFollowTheChosenSettings) {
    // ASSERT, because the comparisons below mean nothing if the culture could not be set. The
    // checks after it are EXPECTs, so a mismatch there still lets the test reach the line that
    // restores the invariant culture.
    ASSERT_TRUE(SetCurrentCulture(u"de-DE"));
    EXPECT_EQ(FormatMessageText(u"{0}", {1.5}), u"1,5");
    EXPECT_EQ(FormatMessageTextInvariant(u"{0}", {1.5}), u"1.5");
    // The current culture is shared by the whole process, and later tests count on the invariant
    // one.
    ASSERT_TRUE(SetCurrentCulture(u""));
}

TEST(FormulaSymbols, TableAndErrors) {
    EXPECT_EQ(GetFormulaSymbolText(8), u" ");
    EXPECT_EQ(GetFormulaSymbolChar(8), u' ');
    // A symbol may be longer than one character, so the text form is the general one; the
    // character form is checked on single-character symbols.
    EXPECT_EQ(GetFormulaSymbolText(34), u"<>");
    EXPECT_EQ(GetFormulaSymbolChar(30), u'<');
    EXPECT_EQ(GetFormulaSymbolText(38), u"]");
    // 38 is the last valid index; 39 and -1 lie just outside the table on either side.
    EXPECT_THROW(GetFormulaSymbolText(39), ERangeError);
    EXPECT_THROW(GetFormulaSymbolText(-1), ERangeError);
    EXPECT_EQ(BooleanToText(true), u"TRUE");
    EXPECT_EQ(BooleanToText(false), u"FALSE");
    // Codes outside the known set, such as 100, 44 and -1, fall back to #N/A, but 1 gives an empty
    // text. Text alone therefore cannot prove that a code was valid; IsFormulaErrorCode can.
    EXPECT_EQ(FormulaErrorToText(100), u"#N/A");
    EXPECT_EQ(FormulaErrorToText(43), u"#GETTING_DATA");
    EXPECT_EQ(FormulaErrorToText(44), u"#N/A");
    EXPECT_EQ(FormulaErrorToText(-1), u"#N/A");
    EXPECT_EQ(FormulaErrorToText(1), u"");
    EXPECT_EQ(FormulaErrorToText(7), u"#DIV/0!");
    // Each of these codes must survive the trip to text and back, so their texts have to differ
    // from one another. 42 is the code that owns #N/A.
    for (int code : {0, 7, 15, 23, 29, 36, 42, 43}) {
        EXPECT_TRUE(IsFormulaErrorCode(code));
        EXPECT_EQ(TextToFormulaError(FormulaErrorToText(code), true), code);
    }
    EXPECT_FALSE(IsFormulaErrorCode(1));
    // The second argument decides what happens to this lower-case spelling: false yields 42, true
    // raises error 105 with the text quoted.
    EXPECT_EQ(TextToFormulaError(u"#n/a", false), 42);
    try {
        TextToFormulaError(u"#n/a", true);
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 105);
        EXPECT_EQ(e.Message(), u"Invalid error code: \"#n/a\".");
    }
}
