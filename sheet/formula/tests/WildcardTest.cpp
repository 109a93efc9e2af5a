// Wildcard matching and finding, and the keyword tables.
#include <gtest/gtest.h>

#include "sheet/formula/tokens/Wildcards.h"
#include "sheet/model/core/Exceptions.h"

using namespace sheet;

namespace {

// With Full set, a tilde is dropped and the next character is taken literally, so "a~b" matches
// "ab" and not "a~b". Without it, a tilde before an ordinary character, at the end or before
// another tilde stands for itself, while "~*" still means a literal star.
TEST(WildcardTest, MatchesWholeTexts) {
    // Rows that look alike pin down edge cases: "ab*ab" fails on "ab" because the two literal
    // parts may not share characters, "?*?" needs at least two characters, and a star may match
    // nothing.
    struct TCase {
        const char16_t *Pattern, *Text;
        bool Full, Expected;
    } cases[] = {
        {u"a*c", u"abbbc", true, true},   {u"a*c", u"abcd", true, false},  {u"a?c", u"abc", true, true},
        {u"a?c", u"ac", true, false},     {u"~*", u"*", true, true},       {u"~*", u"*", false, true},
        {u"~*", u"x", true, false},       {u"~*", u"x", false, false},     {u"a~b", u"ab", true, true},
        {u"a~b", u"ab", false, false},    {u"a~b", u"a~b", false, true},   {u"a~b", u"a~b", true, false},
        {u"", u"", true, true},           {u"", u"a", true, false},        {u"*", u"", true, true},
        {u"*ab*ab", u"abab", true, true}, {u"ab*ab", u"ab", true, false},  {u"A*", u"apple", true, true},
        {u"ab*ab", u"abab", true, true},  {u"ab*ab", u"aba", true, false}, {u"a?c", u"abbc", true, false},
        {u"?", u"", true, false},         {u"a~", u"a~", false, true},     {u"a~", u"a", true, true},
        {u"a~~b", u"a~b", true, true},    {u"a~~b", u"a~~b", false, true}, {u"~?", u"?", true, true},
        {u"~?", u"a", false, false},      {u"?*?", u"a", true, false},     {u"?*?", u"ab", true, true},
        {u"a*b*c", u"abc", true, true},   {u"*a", u"a", true, true},       {u"**", u"", true, true},
        {u"a*?c", u"ac", true, false},    {u"a*?c", u"abc", true, true},   {u"ABC", u"abc", true, true},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(WildcardMatch(c.Pattern, c.Text, 3, c.Full), c.Expected);
}

TEST(WildcardTest, FindsTheFirstMatch) {
    // The result is a zero-based position, so 0 is a valid hit and -1 alone reports that nothing
    // was found.
    EXPECT_EQ(WildcardFind(u"b?d", u"abcde", 0, 3), 1);
    EXPECT_EQ(WildcardFind(u"x", u"abc", 0, 3), -1);
    EXPECT_EQ(WildcardFind(u"~*", u"a*b", 0, 3), 1);
    EXPECT_EQ(WildcardFind(u"b", u"abcb", 2, 3), 3); // from the start given
    EXPECT_EQ(WildcardFind(u"B*d", u"abcde", 0, 3), 1);
    EXPECT_EQ(WildcardFind(u"*c", u"abcabc", 2, 3), 2); // a leading star matches at start
    // The c at position 2 starts the match, the star takes nothing, and the a at position 3 ends
    // it.
    EXPECT_EQ(WildcardFind(u"c*a", u"abcabc", 0, 3), 2);
    // The empty pattern is found at the end of the text, not past it.
    EXPECT_EQ(WildcardFind(u"", u"abc", 3, 3), 3);
    EXPECT_EQ(WildcardFind(u"", u"abc", 4, 3), -1);
}

TEST(WildcardTest, KeywordTablesShareOneCodeSet) {
    EXPECT_EQ(CellInfoTypeCode(u"address"), 43);
    // The table is case-sensitive, and 0 means that the word is not in it.
    EXPECT_EQ(CellInfoTypeCode(u"Address"), 0);
    EXPECT_EQ(CssFontSizeCode(u"small"), HtmlTagCode(u"small"));
    EXPECT_EQ(StructRefSpecialCode(u"#this row"), 24);
    EXPECT_TRUE(ParseBooleanWord(u"on"));
    // The text "0" is a known word that reads as false. An unknown word raises an error instead,
    // so the two cannot be confused.
    EXPECT_FALSE(ParseBooleanWord(u"0"));
    try {
        ParseBooleanWord(u"yes");
        // Without FAIL the test would pass when ParseBooleanWord accepts the word and raises
        // nothing.
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 1);
        EXPECT_EQ(e.Message(), u"Invalid cell value: \"yes\"");
    }
}

// The fourteen words of the built-in names take the codes 29..42, which stand for the control
// characters 13, 10, 2, 11, 1, 0, 5, 9, 4, 3, 6, 7, 8 and 12; other codes stand for none.
TEST(WildcardTest, ControlCharacterCodesOfTheBuiltInNames) {
    // The order of the words matters, since the loop expects code 29 + i for word i. Print_Area at
    // index 4 must give 33, and code 33 must give control character 1.
    const char16_t *words[] = {u"Consolidate_Area", u"Auto_Open",      u"Auto_Close",    u"Extract",
                               u"Print_Area",       u"Criteria",       u"Database",      u"Print_Titles",
                               u"Recorder",         u"Data_Form",      u"Auto_Activate", u"Auto_Deactivate",
                               u"Sheet_Title",      u"_FilterDatabase"};
    const int controls[] = {13, 10, 2, 11, 1, 0, 5, 9, 4, 3, 6, 7, 8, 12};
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(ControlCharNameCode(words[i]), 29 + i) << i;
        EXPECT_EQ(ControlCharOfCode(29 + i), controls[i]) << i;
    }
    // Codes 28 and 43 lie just outside 29..42. The answer for "none" is 0xFFFF and not 0, because
    // 0 is the control character of Criteria, code 34.
    EXPECT_EQ(ControlCharOfCode(28), char16_t(0xFFFF));
    EXPECT_EQ(ControlCharOfCode(43), char16_t(0xFFFF));
    EXPECT_EQ(ControlCharNameCode(u"Print_area"), 0);
}

} // namespace
