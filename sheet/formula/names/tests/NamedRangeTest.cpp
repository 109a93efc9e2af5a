// Defined-name records: the tokens and ranges of a name, the built-in texts, the name check, and
// the header or footer of a page.
#include <gtest/gtest.h>

#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/names/HeaderAndFooter.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/formula/tokens/RefTokens.h"

using namespace sheet;

namespace {

// Checks defined-name records, their tokens and ranges, the built-in names, the name rules and the
// choice of a page's header or footer. The token tests use an in-memory workbook of two sheets and
// compare formula text: this helper writes a token list back as text, with the workbook in the
// options. The character and built-in tests state the expected rules and texts a second time, so a
// change on one side alone fails.
std::string Text(TMemoryWorkbook &book, const TParsedTokenList &list) {
    TFormulaTextOptions options;
    options.Workbook = &book;
    return Utf8(FormulaToText(list, options));
}

// Each built-in code 0..13 and its text, both ways.
TEST(NamedRange, EveryBuiltInCodeAndItsText) {
    // The position in this list is the expected code, so moving an entry in the tested table makes
    // the loop below fail.
    const char16_t *texts[] = {u"_xlnm.Consolidate_Area", u"_xlnm.Auto_Open",      u"_xlnm.Auto_Close",
                               u"_xlnm.Extract",          u"_xlnm.Database",       u"_xlnm.Criteria",
                               u"_xlnm.Print_Area",       u"_xlnm.Print_Titles",   u"_xlnm.Recorder",
                               u"_xlnm.Data_Form",        u"_xlnm.Auto_Activate",  u"_xlnm.Auto_Deactivate",
                               u"_xlnm.Sheet_Title",      u"_xlnm._FilterDatabase"};
    for (int code = 0; code < 14; ++code) {
        // The count constructor is needed for code 0: it gives a string of one character with code
        // 0, not an empty string.
        const std::u16string name(1, char16_t(code));
        EXPECT_EQ(BuiltInNameText(name), texts[code]) << code;
        bool builtIn = false;
        EXPECT_EQ(BuiltInNameCode(texts[code], builtIn), name) << code;
        EXPECT_TRUE(builtIn) << code;
    }
}

// Every code from 0 to 255 after a first letter: codes up to 64 but ".", digits and "?"; the
// brackets, braces, "/" and "~"; 127 to 160; and ten signs above 160 may not stand in a name.
TEST(NamedRange, InvalidNameCharactersUpTo255) {
    auto invalid = [](int c) {
        if (c <= 64)
            return !(c == '.' || (c >= '0' && c <= '9') || c == '?');
        for (int sign : {int('['), int(']'), int('{'), int('}'), int('/'), int('~'), 162, 163, 165, 166, 169, 171, 172,
                         173, 174, 187})
            if (c == sign)
                return true;
        return c >= 127 && c <= 160;
    };
    for (int c = 0; c < 256; ++c) {
        // The letter in front is valid, so the result depends on the second character alone. Code
        // 0 is tested as well, since the string keeps its length.
        const std::u16string text = u"a" + std::u16string(1, char16_t(c));
        EXPECT_EQ(ContainsInvalidNameChar(text), invalid(c)) << c;
    }
}

// The first character: not below "A", and neither U+061F nor "$" nor "." even where later
// characters may be those.
TEST(NamedRange, FirstCharacterEdges) {
    const std::pair<const char16_t *, bool> cases[] = {
        {u"\u061Fa", false}, {u"a\u061F", true}, {u"A", true}, {u"@a", false}, {u"a.b", true}, {u"\u00C0", true},
    };
    for (const auto &[text, valid] : cases) {
        // Starts as true to prove that IsValidName resets it.
        bool builtIn = true;
        EXPECT_EQ(IsValidName(text, builtIn), valid) << Utf8(text);
        EXPECT_FALSE(builtIn);
    }
}

} // namespace

TEST(NamedRange, RecordsAndTheirForms) {
    TXlsNamedRange empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.HasValue());
    // The numbers are, in order: range on sheet 2, top 3, left 4, bottom 5, right 6, no flags, and
    // the name local to sheet 1.
    TXlsNamedRange range(u"Data", 2, 3, 4, 5, 6, u"", 0, 1, u"note");
    EXPECT_TRUE(range.HasValue());
    TXlsNamedRange zero = range.ToZeroBased();
    EXPECT_EQ(zero.Top, 2);
    EXPECT_EQ(zero.Right, 5);
    EXPECT_EQ(range.CellRange().Bottom, 5);
    // The short constructor is given no range and fills in cell 1,1 of sheet 1, which the last two
    // checks on this record confirm.
    TXlsNamedRange macro(u"Run", 0, TXlsNamedRange::MacroFlag, u"");
    EXPECT_TRUE(macro.IsMacroName());
    EXPECT_FALSE(macro.IsBuiltIn());
    EXPECT_EQ(macro.RangeSheet, 1);
    EXPECT_EQ(macro.Top, 1);
    range.Clear();
    EXPECT_TRUE(range.IsEmpty());
}

TEST(NamedRange, TokensOfARangeAFormulaAndBlanks) {
    TMemoryWorkbook book(2);
    // Row 3, column 4 with base 1 is stored as row 2, column 3 and written as $D$3. Equal corners
    // must give one cell token, not an area.
    std::unique_ptr<TParsedTokenList> list = NamedRangeTokens(TXlsNamedRange(u"One", 2, 3, 4, 3, 4, u"", 0), book, 1);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->GetItem(0)->GetId(), tkRef3d);
    EXPECT_EQ(Text(book, *list), "=Sheet2!$D$3");
    // Rows 1 to 3 and columns 1 to 2 differ, so this range becomes an area.
    list = NamedRangeTokens(TXlsNamedRange(u"Block", 1, 1, 1, 3, 2, u"", 0), book, 1);
    EXPECT_EQ(Text(book, *list), "=Sheet1!$A$1:$B$3");
    EXPECT_EQ(NamedRangeTokens(TXlsNamedRange(u"Blank", 0, 0, u"   "), book, 1)->Count(), 0);
    // References of a formula go on the name's sheet.
    list = NamedRangeTokens(TXlsNamedRange(u"Local", 2, 0, u"=SUM($A$1:$A$3)+B2+Sheet1!C3"), book, 1);
    // The name is local to sheet 2: the references without a sheet get Sheet2, while Sheet1!C3
    // keeps the sheet it names.
    EXPECT_EQ(Text(book, *list), "=SUM(Sheet2!$A$1:$A$3)+Sheet2!B2+Sheet1!C3");
}

TEST(NamedRange, CellRangesOfAName) {
    TMemoryWorkbook book(2);
    // The formula joins three references. The #REF! one has no coordinates and gives no range, so
    // two are left.
    std::vector<TXlsCellRange> ranges =
        NamedRangeCellRanges(TXlsNamedRange(u"Two", 0, 0, u"=Sheet1!$A$1:$B$2,Sheet2!$C$3,Sheet2!#REF!"), book);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].Top, 3); // the last token first
    EXPECT_EQ(ranges[0].Left, 3);
    // The second range is the first reference of the formula, A1:B2.
    EXPECT_EQ(ranges[1].Bottom, 2);
    EXPECT_EQ(ranges[1].Right, 2);
    EXPECT_TRUE(NamedRangeCellRanges(TXlsNamedRange(u"None", 0, 0, u"=1+2"), book).empty());
}

TEST(NamedRange, BuiltInNamesAndTheirCodes) {
    bool builtIn = false;
    EXPECT_EQ(BuiltInNameCode(u"_xlnm.Print_Area", builtIn), std::u16string(1, char16_t(6)));
    EXPECT_TRUE(builtIn);
    // A difference in case is enough to make the text an ordinary name.
    EXPECT_EQ(BuiltInNameCode(u"_xlnm.print_area", builtIn), u"_xlnm.print_area");
    EXPECT_FALSE(builtIn);
    EXPECT_EQ(BuiltInNameCode(u"_xlnm._FilterDatabase", builtIn), std::u16string(1, char16_t(13)));
    EXPECT_EQ(BuiltInNameText(std::u16string(1, char16_t(0))), u"_xlnm.Consolidate_Area");
    // Code 14 is one past the table, so the text passes through unchanged.
    EXPECT_EQ(BuiltInNameText(std::u16string(1, char16_t(14))), std::u16string(1, char16_t(14)));
    EXPECT_EQ(BuiltInNameText(u"Total"), u"Total");
}

TEST(NamedRange, ValidNames) {
    // The cases sit on both sides of each limit: 254 letters pass and 255 do not, code 13 is built
    // in and code 14 is refused. A1 and R1C1 cover both notations of a cell.
    struct TCase {
        std::u16string Text;
        bool Valid, BuiltIn;
    } cases[] = {
        {u"_Total", true, false},
        {std::u16string(1, char16_t(6)), true, true},
        {std::u16string(1, char16_t(13)), true, true},
        {std::u16string(1, char16_t(14)), false, false},
        {u"A1", false, false},
        {u"R1C1", false, false},
        {u"1abc", false, false},
        {u"two words", false, false},
        {std::u16string(255, u'a'), false, false},
        {std::u16string(254, u'a'), true, false},
        {u"", false, false},
        {u"Rate.2024", true, false},
        {u"Tax?", true, false},
        {u"back\\slash", true, false},
        {u"a[1]", false, false},
        {u"a/b", false, false},
        {u"x\u00A3", false, false},
        {u"Größe", true, false},
        {u"$A", false, false},
        {u".a", false, false},
    };
    for (const TCase &c : cases) {
        // Set to true so that the ordinary and the refused texts also prove that the flag is
        // cleared.
        bool builtIn = true;
        EXPECT_EQ(IsValidName(c.Text, builtIn), c.Valid) << Utf8(c.Text);
        EXPECT_EQ(builtIn, c.BuiltIn) << Utf8(c.Text);
    }
    EXPECT_TRUE(ContainsInvalidNameChar(u"a~b"));
    EXPECT_FALSE(ContainsInvalidNameChar(u"abc_1"));
}

TEST(HeaderAndFooter, TextOfAPage) {
    THeaderAndFooter h;
    h.DefaultHeader = u"default";
    h.EvenHeader = u"even";
    h.FirstHeader = u"first";
    h.DefaultFooter = u"foot";
    h.EvenFooter = u"even foot";
    h.FirstFooter = u"first foot";
    // Both flags are still off, so page 1 gets the default although a first-page text is set.
    EXPECT_EQ(h.HeaderForPage(1), u"default");
    h.DifferentOddEven = true;
    EXPECT_EQ(h.HeaderForPage(2), u"even");
    // Page 3 is odd, so it falls back to the default text.
    EXPECT_EQ(h.HeaderForPage(3), u"default");
    EXPECT_EQ(h.FooterForPage(4), u"even foot");
    h.DifferentFirst = true;
    EXPECT_EQ(h.HeaderForPage(1), u"first");
    EXPECT_EQ(h.FooterForPage(1), u"first foot");
    // Setting the default clears both flags but not the other texts: EvenHeader still holds
    // "even", yet page 2 now gets "one".
    h.SetDefaultHeader(u"one");
    EXPECT_FALSE(h.DifferentFirst);
    EXPECT_FALSE(h.DifferentOddEven);
    EXPECT_EQ(h.HeaderForPage(2), u"one");
    h.Clear();
    EXPECT_TRUE(h.DefaultHeader.empty());
}
