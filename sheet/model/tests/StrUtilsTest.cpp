// String comparers, text helpers with comparison modes, rounding and GUID texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestText.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/StrUtils.h"

using namespace sheet;

// Checks the text and number helpers against fixed answers, from comparers and searching through
// splitting to rounding and GUID forms. Many text helpers take a mode number that picks the rule:
// 0 and 4 compare code units, 1 follows the invariant culture, 2 and 3 the current one. The
// current culture is state shared by the whole program, so the test that switches it sets it back
// afterwards. Expected signs are -1, 0 and 1 where the test compares them exactly.
TEST(StringComparers, OrdinalByteOrder) {
    const auto &ci = *CaseInsensitiveComparer();
    const auto &cs = *CaseSensitiveComparer();
    EXPECT_TRUE(ci.Equals(u"ABC", u"abc"));
    // Texts that compare equal must hash alike, or a hash table would miss them.
    EXPECT_EQ(ci.GetHashCode(u"ABC"), ci.GetHashCode(u"abc"));
    EXPECT_FALSE(cs.Equals(u"ABC", u"abc"));
    EXPECT_LT(cs.Compare(u"a", u"ab"), 0);
    // The bytes are 41 00 and 00 01, and 41 against 00 decides, although 0x0041 is the smaller
    // code unit.
    EXPECT_GT(cs.Compare(u"\u0041", u"\u0100"), 0); // low byte first
    // Case is folded for accented letters too, not just for ASCII.
    EXPECT_EQ(ci.Compare(u"\u00C9t\u00E9", u"\u00E9T\u00C9"), 0);
}

TEST(StringHelpers, SearchByMode) {
    EXPECT_EQ(StrIndexOfByMode(u"Hello", u"LL", 1), 2);
    EXPECT_EQ(StrIndexOfByMode(u"Hello", u"LL", 0), -1);
    // An empty search text is found where the search starts, here 0 and below at 3.
    EXPECT_EQ(StrIndexOfByMode(u"Hello", u"", 0), 0);
    EXPECT_EQ(StrIndexOfFromByMode(u"abab", u"", 3, 0), 3);
    // The range limits where a match may begin, not where it ends. Start 0 and count 3 allow 0 to
    // 2, so "cde" at 2 counts although it runs on to 4.
    EXPECT_EQ(StrIndexOfInRangeByMode(u"abcdef", u"cde", 0, 0, 3), 2);
    EXPECT_EQ(StrIndexOfInRangeByMode(u"abcdef", u"def", 0, 0, 3), -1); // starts one past the range
    // Start 1 moves the range to 1 to 3, which takes in "def" at 3.
    EXPECT_EQ(StrIndexOfInRangeByMode(u"abcdef", u"def", 1, 0, 3), 3);
    EXPECT_EQ(StrLastIndexOf(u"abcabc", u"BC", 1), 4);
    // Searching back from index 3 passes over the match at 4 and finds the one at 1.
    EXPECT_EQ(StrLastIndexOfFrom(u"abcabc", u"bc", 3, 0), 1);
    EXPECT_EQ(StrIndexOfAnyFrom(u"a,b;c", u";,", 2), 3);
    // A start past the end finds nothing and does not throw.
    EXPECT_EQ(StrIndexOfAnyFrom(u"a,b", u",", 9), -1);
    EXPECT_EQ(StrLastIndexOfAny(u"a,b;c", u";,", -1), 3);
    // The limit 3 covers the characters 0 to 2, so the semicolon at 3 is left out; -1 above means
    // the whole text.
    EXPECT_EQ(StrLastIndexOfAny(u"a,b;c", u";,", 3), 1);
    EXPECT_TRUE(StrStartsWithByMode(u"Sheet1", u"SHEET", 1));
    EXPECT_FALSE(StrStartsWithByMode(u"Sheet1", u"SHEET", 0));
    EXPECT_TRUE(StrEndsWithByMode(u"a.XLSX", u".xlsx", 5));
    EXPECT_TRUE(StrEqualsByMode(u"abc", u"ABC", 3));
    // Mode 6 is no comparison mode, and even identical texts do not match.
    EXPECT_FALSE(StrEqualsByMode(u"abc", u"abc", 6));
    EXPECT_EQ(StrCompareByMode(u"a", u"b", 0), -1);
    // Compares "ABC" from index 2 of the first text with "abc" from the start of the second,
    // ignoring case.
    EXPECT_EQ(StrCompareSubByMode(u"xxABC", 2, u"abcyy", 1, 3, 0), 0);
}

// Culture order as LibreOffice gives it for the comparison operators (its answers recorded from
// a workbook of these pairs): punctuation before digits before letters, accents after their base
// letter, case ignored by modes 1 and 3, kana before kanji.
TEST(StringHelpers, CultureOrderOfModes) {
    struct TRow {
        const char16_t *A, *B;
        int Expected; // mode 3 (and 1 in the invariant culture)
    };
    const TRow rows[] = {
        {u"\u00E9", u"f", -1},
        {u"_", u"1", -1},
        {u"~", u"a", -1},
        {u"a", u"B", -1},
        {u"A", u"b", -1},
        {u"a", u"A", 0},
        {u"", u"", 0},
        {u"", u"a", -1},
        {u"a", u"", 1},
        {u" ", u"a", -1},
        {u"-", u"a", -1},
        {u"a-b", u"ab", -1},
        {u"ab", u"a-b", 1},
        {u"1", u"a", -1},
        {u"10", u"9", -1},
        {u"Z", u"a", 1},
        {u"z", u"\u00C9", 1},
        {u"e", u"\u00E9", -1},
        {u"\u00E9", u"E", 1},
        {u"\u00C9", u"\u00E9", 0},
        {u"\u304B", u"\u3042", 1},
        {u"\u3042", u"\u6F22", -1},
        {u"\u6F22", u"\u5B57", 1},
        {u"a", u"\u3042", -1},
        {u"!", u"#", -1},
        {u"@", u"[", 1},
        {u"`", u"^", -1},
        {u"co-op", u"coop", -1},
        {u"a'b", u"ab", -1},
        {u"\u00DF", u"ss", 1},
        {u"ae", u"\u00E6", -1},
        {u"\u00D6", u"Z", -1},
        {u"\u00F8", u"p", -1},
        {u"\u65E5\u672C", u"\u306B\u307B\u3093", 1},
    };
    for (const TRow &r : rows) {
        SCOPED_TRACE(Utf16ToUtf8(r.A) + " / " + Utf16ToUtf8(r.B));
        EXPECT_EQ(StrCompareByMode(r.A, r.B, 3), r.Expected);
        // Swapping the texts must flip the sign, otherwise a sort could not rely on the order.
        EXPECT_EQ(StrCompareByMode(r.B, r.A, 3), -r.Expected);
        EXPECT_EQ(StrCompareByMode(r.A, r.B, 1), r.Expected);
        // Equality has to agree with the order: equal exactly where the comparison gives 0.
        EXPECT_EQ(StrEqualsByMode(r.A, r.B, 3), r.Expected == 0);
    }
    // Case-sensitive culture order: lower case first, and only where the letters tie.
    EXPECT_EQ(StrCompareByMode(u"a", u"A", 2), -1);
    // The second letters, a before b, decide before the capital of the first letter is looked at.
    EXPECT_EQ(StrCompareByMode(u"Aa", u"ab", 2), -1);
    EXPECT_EQ(StrCompareByMode(u"\u00E9", u"f", 2), -1);
    // Kana kinds and widths stay apart, so that the order is total for sorting and lookups.
    EXPECT_NE(StrCompareByMode(u"\u3042", u"\u30A2", 3), 0);
    EXPECT_NE(StrCompareByMode(u"\uFF71", u"\u30A2", 3), 0);
    // Texts the collator ties (an ignorable control) still differ.
    EXPECT_NE(StrCompareByMode(u"a\u0001", u"a", 3), 0);
    // Modes 2 and 3 follow the current culture, 1 the invariant one: Japanese orders kanji by reading.
    ASSERT_TRUE(SetCurrentCulture(u"ja-JP"));
    EXPECT_EQ(StrCompareByMode(u"\u6F22", u"\u5B57", 3), -1);
    EXPECT_EQ(StrCompareByMode(u"\u6F22", u"\u5B57", 2), -1);
    // Mode 1 keeps its answer from the table while Japanese is current.
    EXPECT_EQ(StrCompareByMode(u"\u6F22", u"\u5B57", 1), 1);
    EXPECT_EQ(StrCompareByMode(u"_", u"1", 3), -1);
    // Back to the invariant culture, so that later tests do not sort by Japanese rules.
    SetCurrentCulture(u"");
    // Ordinal modes keep code-unit order.
    EXPECT_EQ(StrCompareByMode(u"\u00E9", u"f", 0), 1);
    EXPECT_EQ(StrCompareByMode(u"_", u"1", 4), 1);
}

TEST(StringHelpers, SplitAndEdit) {
    using V = std::vector<std::u16string>;
    // An empty text gives one empty part, not an empty list.
    EXPECT_EQ(StrSplit(u"", u","), V{u""});
    // An empty separator leaves the text whole, whereas StrSplitRemoveEmpty below then splits at
    // white space.
    EXPECT_EQ(StrSplit(u"a,,b", u""), V{u"a,,b"});
    EXPECT_EQ(StrSplit(u"a,,b", u","), (V{u"a", u"", u"b"}));
    EXPECT_EQ(StrSplitRemoveEmpty(u",a", u",", true), V{u"a"});
    EXPECT_EQ(StrSplitRemoveEmpty(u"a,,b", u",", true), (V{u"a", u"b"}));
    // An empty part after the last separator stays, although a leading or middle one is dropped.
    EXPECT_EQ(StrSplitRemoveEmpty(u"a,b,", u",", true), (V{u"a", u"b", u""}));
    EXPECT_EQ(StrSplitRemoveEmpty(u"a  b", u"", true), (V{u"a", u"b"}));
    // A lone CR becomes LF, also at the end of the text; a CR that belongs to CR LF is kept.
    EXPECT_EQ(StrNormalizeLoneCR(u"a\rb\r\nc\r"), u"a\nb\r\nc\n");
    EXPECT_EQ(StrReplaceAll(u"aXbXc", u"X", u"--"), u"a--b--c");
    EXPECT_EQ(StrPadLeft(u"7", 3, u'0'), u"007");
    // Padding does not shorten a text that is already too long.
    EXPECT_EQ(StrPadLeft(u"1234", 3, u'0'), u"1234");
    // A text that is not a single character gives the marker 0xFFFF.
    EXPECT_EQ(StrToChar(u"ab"), char16_t(0xFFFF));
    // One byte per character, the first one highest: 73 70 50 72. Shorter texts give smaller
    // numbers, so "bar" is 0x626172 = 6447474.
    EXPECT_EQ(PackChars8(u"spPr"), 0x73705072);
    EXPECT_EQ(PackChars8(u"bar"), 6447474);
    EXPECT_EQ(PackChars8(u""), 0);
    // A surrogate pair counts as one character in both directions.
    EXPECT_EQ(CharToUtf32At(u"\U0001F600", 0), U'\U0001F600');
    EXPECT_EQ(Utf32ToText(U'\U0001F600'), u"\U0001F600");
    EXPECT_TRUE(CharIsWhiteSpace(u'\u00A0'));
    EXPECT_TRUE(CharIsWhiteSpace(u'\u3000'));
    EXPECT_FALSE(CharIsWhiteSpace(u'x'));
}

TEST(StringHelpers, ResetStringArrayLeavesCountEmptyStrings) {
    using V = std::vector<std::u16string>;
    struct Case {
        V before;
        std::size_t count;
    };
    // Covers growing, shrinking, an unchanged size and zero; no earlier text may survive in any of
    // them.
    const Case cases[] = {{{}, 0}, {{}, 3}, {{u"a", u"b"}, 1}, {{u"a", u"b"}, 2}, {{u"a"}, 4}, {{u"x", u"y"}, 0}};
    for (const Case &c : cases) {
        V strings = c.before;
        ResetStringArray(c.count, strings);
        EXPECT_EQ(strings, V(c.count)) << c.count;
    }
}

TEST(NumberHelpers, RoundingAndParsing) {
    EXPECT_THROW(RoundToInt32(3e9), ERangeError);
    // A half goes to the even neighbour: 2.5 and -2.5 give 2 and -2, while 3.5 gives 4.
    EXPECT_EQ(RoundToInt32(2.5), 2);
    EXPECT_EQ(RoundToInt32(-2.5), -2);
    EXPECT_EQ(RoundDigits0(2.5), 2);
    EXPECT_EQ(RoundDigits0(3.5), 4);
    EXPECT_EQ(RoundHalfUpIf(true, 2.5), 3);
    EXPECT_EQ(RoundHalfUpIf(false, 2.5), 2);
    // The number of digits comes first, the value second.
    EXPECT_DOUBLE_EQ(RoundDigits(2, 1.005 * 1000), 1005);
    // Digits from -20 to 20 are accepted.
    EXPECT_THROW(RoundDigits(21, 1), ERangeError);
    EXPECT_THROW(RoundDigits(-21, 1), ERangeError);
    EXPECT_EQ(RoundDigits(20, 1.5), 1.5);
    // Rounding to a multiple of 10 to the power 20 leaves nothing of 1.5.
    EXPECT_EQ(RoundDigits(-20, 1.5), 0);
    // The 32-bit range at both ends, a half rounding to the even neighbour past it.
    EXPECT_EQ(RoundToInt32(2147483647.0), 2147483647);
    EXPECT_EQ(RoundToInt32(-2147483648.0), -2147483647 - 1);
    EXPECT_EQ(RoundToInt32(2147483646.5), 2147483646);
    EXPECT_THROW(RoundToInt32(2147483648.0), ERangeError);
    // The even neighbour of this half is 2147483648, one past the range. The half at 2147483646.5
    // goes down and fits.
    EXPECT_THROW(RoundToInt32(2147483647.5), ERangeError);
    EXPECT_THROW(RoundToInt32(-2147483649.0), ERangeError);
    EXPECT_TRUE(std::isinf(SafeExp(710)));
    // These two arguments sit on either side of the point where the result outgrows a double; the
    // pair near -745 does the same for underflow to 0.
    EXPECT_TRUE(std::isfinite(SafeExp(709.782712893384)));
    EXPECT_TRUE(std::isinf(SafeExp(709.7827128933841)));
    EXPECT_EQ(SafeExp(-746), 0);
    EXPECT_GT(SafeExp(-745.1332191019411), 0);
    EXPECT_EQ(SafeExp(-745.1332191019412), 0);
    // NaN gives infinity, not NaN.
    EXPECT_TRUE(std::isinf(SafeExp(std::nan(""))));
    EXPECT_EQ(FloorDouble(-1.5), -2);
    EXPECT_EQ(CeilingDouble(1.2), 2);
    EXPECT_EQ(CeilingDouble(-1.2), -1);
    // The divisor comes first: 10 modulo 4 is 2.
    EXPECT_DOUBLE_EQ(FloatRemainder(4, 10), 2);
    // 7.9 - 10.5 = -2.6 is cut towards zero. Taking whole days first would give 7 - 10 = -3.
    EXPECT_EQ(SignedDaysBetween(10.5, 7.9), -2);
    EXPECT_EQ(TextToInt(u" -42 "), -42);
    EXPECT_EQ(HexToInt(u"ff"), 255);
    EXPECT_THROW(TextToInt(u"4x"), sheet::EConvertError);
    int v;
    // A number beyond 32 bits is reported by the result and not by an exception.
    EXPECT_FALSE(TryTextToInt(u"3000000000", v));
    // Differences this small count as equal.
    EXPECT_EQ(CompareDouble(1.0, 1.0 + 1e-13), 0);
    EXPECT_EQ(CompareDouble(1.0, 1.1), -1);
    // NaN keeps the order consistent: equal to itself, below every number.
    double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(CompareDouble(nan, nan), 0);
    EXPECT_EQ(CompareDouble(nan, 1), -1);
    EXPECT_EQ(CompareDouble(1, nan), 1);
}

TEST(GuidTexts, Forms) {
    TGuid g{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    EXPECT_EQ(GuidToText(g), u"01234567-89ab-cdef-0123-456789abcdef");
    EXPECT_EQ(GuidToTextBraces(g), u"{01234567-89ab-cdef-0123-456789abcdef}");
    // The form without dashes is in upper case, the other two in lower case.
    EXPECT_EQ(GuidToTextNoDashes(g), u"0123456789ABCDEF0123456789ABCDEF");
    EXPECT_TRUE(GuidEquals(g, g));
}
