// IF and the text functions on the fixture workbook, and the shared character routines.
#include "sheet/functions/TextRoutines.h"
#include "sheet/functions/tests/FunctionFixture.h"

using namespace sheet;

namespace {

using TextFunctionsTest = FunctionTest;

// The 1/0 in the branch not taken would turn the result into #DIV/0! if it were evaluated, so a
// plain 1 or 2 shows that it was left alone. A branch left empty between commas yields an empty
// value, which counts as 0 in IF(TRUE,,2)+1, while a third argument that is absent altogether
// yields FALSE. A chosen range stays usable by SUM: A1:A3 adds up to 6 and C1:C3 to 60.
TEST_F(TextFunctionsTest, IfEvaluatesOnlyTheChosenBranch) {
    CheckAll({
        {"=IF(TRUE,1,1/0)", "1"},
        {"=IF(FALSE,1/0,2)", "2"},
        // An omitted branch is the missing argument: an empty value when it is taken (LibreOffice alike).
        {"=IF(TRUE,,2)", ""},
        {"=IF(TRUE,,2)+1", "1"},
        {"=IF(FALSE,,2)", "2"},
        {"=IF(B5,\"y\")", "FALSE"},
        {"=IF(\"x\",1,2)", "#VALUE!"},
        {"=IF(B3,1,2)", "#DIV/0!"},
        {"=IF(1,\"y\",\"n\")", "y"},
        {"=SUM(IF(TRUE,A1:A3,C1:C3))", "6"},
        {"=SUM(IF(FALSE,A1:A3,C1:C3))", "60"},
        {"=IF(TRUE,A2)+1", "3"},
        {"=IF(FALSE,1)", "FALSE"},
        {"=IF(1,2,3)+IF(0,4,5)", "7"},
    });
}

// An array condition is decided cell by cell, so both branches can contribute to one result.
TEST_F(TextFunctionsTest, IfOverAnArrayCondition) {
    EXPECT_EQ(Show("=IF({TRUE,FALSE},1,2)"), "{(1, 2)}");
    // Here 1 takes 10 from the same position, 0 takes the single -1 that serves every cell, and
    // "a" is no condition, so its error stays in the third cell.
    EXPECT_EQ(Show("=IF({1,0,\"a\"},{10,20,30},-1)"), "{(10, -1, #VALUE!)}");
    // The condition has three rows but the branch has two, so the third row finds no value and
    // gives #N/A. The omitted false branch plays no part because every condition is TRUE.
    EXPECT_EQ(Show("=IF({TRUE;TRUE;TRUE},{1;2})"), "{(1), (2), (#N/A)}");
    // The shape covers all three: a column condition with a row branch, and a wider false branch.
    EXPECT_EQ(Show("=IF({1;0},{10,20},-1)"), "{(10, 20), (-1, -1)}");
    // Two rows of condition and three columns of false branch make a 2 by 3 result. Row one has 0
    // and copies 7, 8, 9; row two has 1 and repeats the 5 across.
    EXPECT_EQ(Show("=IF({0;1},5,{7,8,9})"), "{(7, 8, 9), (5, 5, 5)}");
}

TEST_F(TextFunctionsTest, LiftingTakesTheLargestShapeAndKeepsErrorsInTheirCells) {
    // Three rows of text against two columns of counts give 3 by 2 cells. "f" has one character,
    // so a count of 2 still gives "f" and no error.
    EXPECT_EQ(Show("=LEFT({\"abc\";\"de\";\"f\"},{1,2})"), "{(a, ab), (d, de), (f, f)}");
    // The count of -1 spoils the second column alone; the first column keeps its letters.
    EXPECT_EQ(Show("=LEFT({\"abc\";\"de\";\"f\"},{1,-1})"), "{(a, #VALUE!), (d, #VALUE!), (f, #VALUE!)}");
    // With the count omitted, each cell is cut to one character.
    EXPECT_EQ(Show("=LEFT({\"abc\",\"de\";\"f\",\"gh\"})"), "{(a, d), (f, g)}");
}

// Positions start at 1: a start just past the end gives an empty text for MID and appends for
// REPLACE, whereas 0 is an error. Numbers and booleans are turned into text first, so LEFT(TRUE,2)
// is "TR" and LEN(12.5) is 4. A count of 2147483647 must work although start plus count exceeds a
// 32-bit int; one more no longer fits the argument and gives #NUM!, not #VALUE!.
TEST_F(TextFunctionsTest, CuttingAndMeasuring) {
    CheckAll({
        {"=MID(\"abc\",0,1)", "#VALUE!"},
        {"=MID(\"abc\",4,1)", ""},
        {"=MID(\"abc\",2,10)", "bc"},
        {"=MID(\"abc\",-1,1)", "#VALUE!"},
        {"=MID(B1,2,1)", "b"},
        {"=MID(B3,1,1)", "#DIV/0!"},
        {"=LEFT(\"abc\")", "a"},
        {"=LEFT(\"abc\",5)", "abc"},
        {"=RIGHT(\"abc\",2)", "bc"},
        {"=RIGHT(\"abc\",-1)", "#VALUE!"},
        {"=LEFT(123,2)", "12"},
        {"=LEFT(TRUE,2)", "TR"},
        {"=LEN(\"abc\")", "3"},
        {"=LEN(B5)", "0"},
        {"=LEN(12.5)", "4"},
        {"=REPLACE(\"abc\",5,1,\"x\")", "abcx"},
        {"=REPLACE(\"abcdef\",2,3,\"X\")", "aXef"},
        {"=REPLACE(\"abc\",0,1,\"x\")", "#VALUE!"},
        {"=REPLACE(\"abc\",2,10,\"\")", "a"},
        {"=REPLACE(\"abc\",4,1,\"x\")", "abcx"},
        {"=REPLACE(\"abc\",3,1,\"x\")", "abx"},
        {"=MID(\"abc\",3,1)", "c"},
        {"=MID(\"abc\",1,0)", ""},
        {"=MID(\"abc\",1,2147483647)", "abc"},
        {"=MID(\"abc\",1,2147483648)", "#NUM!"},
        {"=LEFT(\"abc\",3)", "abc"},
        {"=LEFT(\"abc\",0)", ""},
        {"=RIGHT(\"abc\",3)", "abc"},
        {"=RIGHT(\"abc\",0)", ""},
    });
    // The start position is lifted over its array while the text and the count are reused for both
    // cells.
    EXPECT_EQ(Show("=MID(\"abcdef\",{1,3},2)"), "{(ab, cd)}");
    EXPECT_EQ(Show("=LEN({\"a\",\"bb\";\"ccc\",1})"), "{(1, 2), (3, 1)}");
}

// An empty search text is found at the start position itself, up to one past the end: 4 works for
// three characters, 5 does not. Results count from the beginning of the text, not from the start
// position, hence 6 for the second "c" of "abcabc". FIND respects case, while SEARCH ignores it
// and reads ? as a wildcard unless ~ precedes it.
TEST_F(TextFunctionsTest, FindingText) {
    CheckAll({
        {"=FIND(\"\",\"abc\",4)", "4"},
        {"=FIND(\"\",\"abc\",5)", "#VALUE!"},
        {"=FIND(\"B\",\"abc\")", "#VALUE!"},
        {"=FIND(\"c\",\"abcabc\",4)", "6"},
        {"=FIND(\"a\",\"abc\",0)", "#VALUE!"},
        {"=SEARCH(\"B\",\"abc\")", "2"},
        {"=SEARCH(\"a?c\",\"xabc\")", "2"},
        {"=SEARCH(\"~?\",\"ab?c\")", "3"},
        {"=SEARCH(\"z\",\"abc\")", "#VALUE!"},
        {"=FIND(B3,\"abc\")", "#DIV/0!"},
    });
    EXPECT_EQ(Show("=SEARCH({\"a\",\"c\"},\"abc\")"), "{(1, 3)}");
}

// TRIM strips the ends but keeps the two spaces inside "a  b". PROPER starts a new word after
// anything that is not a letter, so the x after a digit in "2x" becomes a capital.
TEST_F(TextFunctionsTest, CaseAndCleaning) {
    CheckAll({
        {"=LOWER(\"AbC\")", "abc"},
        {"=UPPER(\"AbC\")", "ABC"},
        {"=PROPER(\"hello wORLD 2x\")", "Hello World 2X"},
        {"=TRIM(\"  a  b  \")", "a  b"},
        {"=CLEAN(\"a\"&CHAR(9)&\"b\")", "ab"},
        {"=EXACT(TRUE,\"TRUE\")", "TRUE"},
        {"=EXACT(\"a\",\"A\")", "FALSE"},
        {"=EXACT(B3,\"a\")", "#DIV/0!"},
        {"=CONCATENATE(\"a\",1,TRUE)", "a1TRUE"},
        {"=CONCATENATE()", ""},
        {"=CONCATENATE(\"a\",B3)", "#DIV/0!"},
    });
    EXPECT_EQ(Show("=CONCATENATE({\"a\",\"b\"},\"x\")"), "{(ax, bx)}");
    // Full-width letters, the digit and the wide space become narrow, as do カ and ッ, but the
    // voiced ガ stays as it is.
    EXPECT_EQ(Utf8(Eval("=ASC(\"ＡＢ１　ガカッ\")").ToString()), "AB1 ガｶｯ");
}

// In the last case the leading empty piece uses up no delimiter, so "-" is still the first one,
// placed between a and b, and "+" follows between b and c. With FALSE, empty pieces count and each
// keeps its delimiter.
TEST_F(TextFunctionsTest, TextJoinSkipsEmptyPiecesWithTheirDelimiters) {
    CheckAll({
        {"=TEXTJOIN(\",\",TRUE,{\"\",\"a\",\"\",\"b\"})", "a,b"},
        {"=TEXTJOIN(\",\",FALSE,{\"\",\"a\",\"\",\"b\"})", ",a,,b"},
        {"=TEXTJOIN(\",\",TRUE,{\"\",\"\"},\"x\")", "x"},
        {"=TEXTJOIN(\",\",TRUE,\"x\",{\"\",\"y\"})", "x,y"},
        {"=TEXTJOIN({\"-\",\"+\"},TRUE,{\"\",\"a\",\"b\",\"c\"})", "a-b+c"},
    });
}

// CODE answers 63, the question mark, for characters that the code page lacks, such as alpha or
// the emoji. CHAR rejects 256 as out of range with #VALUE!, but 2147483648 does not fit an int and
// gives #NUM!.
TEST_F(TextFunctionsTest, CodesAndCharacters) {
    CheckAll({
        {"=CHAR(65)", "A"},
        {"=CHAR(255)", "\u00ff"},
        {"=CHAR(256)", "#VALUE!"},
        {"=CHAR(2147483648)", "#NUM!"},
        {"=CHAR(-1)", "#VALUE!"},
        {"=CODE(\"\")", "#VALUE!"},
        {"=CODE(\"A\")", "65"},
        {"=CODE(CHAR(128))", "128"},
        {"=CODE(CHAR(10))", "10"},
        {"=CODE(CHAR(127))", "127"},
        {"=LEN(CHAR(0))", "1"},
        {"=CODE(\"€\")", "128"},
        {"=CODE(CHAR(129))", "129"},
        {"=CODE(CHAR(157))", "157"},
        {"=CODE(CHAR(160))", "160"},
        {"=CODE(CHAR(255))", "255"},
        {"=CODE(\"\u03b1\")", "63"},
        {"=CODE(\"\u0100\")", "63"},
        {"=CODE(MID(\"a\U0001F600\",2,1))", "63"},
    });
    // Every byte from 1 to 255 must survive the round trip, including those such as 129 and 157 to
    // which Windows-1252 assigns no character.
    for (int n = 1; n <= 255; ++n)
        EXPECT_EQ(Show("=CODE(CHAR(" + std::to_string(n) + "))"), std::to_string(n));
    EXPECT_EQ(Utf8(Eval("=CHAR(128)").ToString()), "€");
    EXPECT_EQ(Show("=CHAR({65,300})"), "{(A, #VALUE!)}");
}

// REPT must detect the 32767-character limit without forming a wrapped product: "ab" 2147483647
// times would overflow 32 bits. An empty text has no such limit. SUBSTITUTE counts overlapping
// matches when an instance is given, so the second "aa" in "aaa" starts at the second letter and
// gives "ax"; without an instance it resumes after each match and gives "xa".
TEST_F(TextFunctionsTest, RepeatingAndSubstituting) {
    CheckAll({
        {"=REPT(\"ab\",3)", "ababab"},
        {"=REPT(\"ab\",0)", ""},
        {"=REPT(\"ab\",-1)", "#VALUE!"},
        {"=LEN(REPT(\"a\",32767))", "32767"},
        {"=REPT(\"a\",32768)", "#VALUE!"},
        {"=REPT(\"ab\",2000000000)", "#VALUE!"},
        {"=REPT(\"ab\",2147483647)", "#VALUE!"},
        {"=REPT(\"ab\",2147483648)", "#NUM!"},
        {"=REPT(\"\",2000000000)", ""},
        {"=SUBSTITUTE(\"aaa\",\"aa\",\"x\",2)", "ax"},
        {"=SUBSTITUTE(\"aaa\",\"aa\",\"x\")", "xa"},
        {"=SUBSTITUTE(\"abc\",\"b\",\"x\",3)", "abc"},
        {"=SUBSTITUTE(\"abc\",\"b\",\"x\",0)", "#VALUE!"},
        {"=SUBSTITUTE(\"abcb\",\"b\",\"x\",1)", "axcb"},
        {"=SUBSTITUTE(\"abcb\",\"b\",\"x\",2)", "abcx"},
        {"=SUBSTITUTE(\"abc\",\"b\",\"x\",2147483647)", "abc"},
        {"=SUBSTITUTE(\"abc\",\"b\",\"x\",2147483648)", "#NUM!"},
        {"=SUBSTITUTE(\"abc\",\"\",\"x\")", "abc"},
        {"=SUBSTITUTE(\"a-b-c\",\"-\",\"\")", "abc"},
        {"=LEN(SUBSTITUTE(REPT(\"a\",20000),\"a\",\"bb\"))", "#VALUE!"},
    });
}

TEST(TextRoutines, SurrogatesAndCodePages) {
    // The units are a at 0, the high half at 1, the low half at 2 and b at 3.
    std::u16string pair = u"a\U0001F600b";
    EXPECT_FALSE(StartsSurrogatePair(pair, 0));
    EXPECT_TRUE(StartsSurrogatePair(pair, 1));
    // An index beyond the end must answer false and not read past the text.
    EXPECT_FALSE(StartsSurrogatePair(pair, 9));
    EXPECT_EQ(CodePointAt(pair, 1), 0x1F600);
    EXPECT_EQ(CodePointToText(0x1F600), u"\U0001F600");
    // A lone surrogate and a value above 0x10FFFF are not characters, so both become a question
    // mark.
    EXPECT_EQ(CodePointToText(0xD800), u"?");
    EXPECT_EQ(CodePointToText(0x110000), u"?");
    EXPECT_TRUE(IsSurrogatePairEnd(pair, 2, 0));
    EXPECT_FALSE(IsSurrogatePairEnd(pair, 1, 0));
    int count = 2; // would cut the pair in half
    // Two units from 0 would end between the halves. Backing off drops the high half and leaves 1;
    // going forward takes in the low half and makes 3.
    BackOffSurrogateCut(pair, 0, count);
    EXPECT_EQ(count, 1);
    count = 2;
    ForwardSurrogateCut(pair, 0, count);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(IsWindows1252Char(0x20AC));
    EXPECT_FALSE(IsWindows1252Char(0x81));
    EXPECT_FALSE(IsWindows1252Char(31));
    EXPECT_EQ(ToWindows1252Byte(0x20AC), 0x80);
    // This routine falls back to a space (32) for what it cannot map, unlike the CODE function,
    // which gives 63 for alpha and returns 129 for CHAR(129).
    EXPECT_EQ(ToWindows1252Byte(0x81), 32);
    EXPECT_EQ(ToWindows1252Byte(0x3042), 32);
    EXPECT_EQ(ToWindows1252Byte(0xE9), 0xE9);
    EXPECT_EQ(FromWindows1252Byte(0x81), 0x81);
    // The printable variant replaces the unassigned 0x81 by a space and the control value 5 by 31,
    // where FromWindows1252Byte passes 0x81 through.
    EXPECT_EQ(FromWindows1252Printable(0x81), 32);
    EXPECT_EQ(FromWindows1252Printable(5), 31);
    EXPECT_EQ(FromWindows1252Printable(0x99), 0x2122);
    // A limit of 8 falls inside "world", so the cut moves back to 6, just after the space. A limit
    // beyond the text gives its end, and a limit of 3 inside the pair at 2 and 3 moves back to 2.
    EXPECT_EQ(FindCutBefore(u"hello world", 0, 11, 8), 6);
    EXPECT_EQ(FindCutBefore(u"abcdef", 0, 6, 10), 6);
    EXPECT_EQ(FindCutBefore(u"ab\U0001F600", 0, 4, 3), 2);
}

// The edges of the start position, of CLEAN's control range and of what PROPER takes for a letter.
TEST_F(TextFunctionsTest, StartPositionAndCharacterRangeEdges) {
    // CLEAN drops codes 0 and 31 but leaves the spaces, which begin at 32. For PROPER, U+303F is
    // no letter, so the x after it becomes a capital, while U+3041 and U+9FFF are letters and the
    // x after them stays small.
    CheckAll({
        {"=SEARCH(\"\",\"abc\",4)", "4"},
        {"=SEARCH(\"\",\"abc\",5)", "#VALUE!"},
        {"=SEARCH(\"c\",\"abc\",3)", "3"},
        {"=SEARCH(\"a\",\"abc\",0)", "#VALUE!"},
        {"=CLEAN(\" a\"&CHAR(31)&\"b \"&CHAR(0))", " ab "},
        {"=PROPER(\"x\"&UNICHAR(12351)&\"x\")", "X\u303fX"},
        {"=PROPER(UNICHAR(12353)&\"x\")", "\u3041x"},
        {"=PROPER(UNICHAR(40959)&\"x\")", "\u9fffx"},
        {"=PROPER(\"STRASSE straße\")", "Strasse Straße"},
    });
}

// Joined texts may reach 32767 characters; one more gives #VALUE!.
TEST_F(TextFunctionsTest, JoinedTextLengthLimit) {
    // Column 24 is X and column 25 is Y, so the two cells together hold exactly 32767 characters
    // and a single comma goes over the limit.
    Book.SetText(1, 1, 24, std::u16string(32766, u'a'));
    Book.SetText(1, 1, 25, u"b");
    // The union, range, scalar and array inputs are each tried at the limit and one past it.
    // Delimiters count: 32765 + 1 + 1 is 32767. A single piece needs no delimiter and may fill the
    // limit alone. In the last case the excess fails in its own cell.
    CheckAll({
        {"=LEN(TEXTJOIN(\"\",TRUE,(X1,Y1)))", "32767"},
        {"=TEXTJOIN(\",\",TRUE,(X1,Y1))", "#VALUE!"},
        {"=LEN(TEXTJOIN(\"\",TRUE,X1:Y1))", "32767"},
        {"=TEXTJOIN(\",\",TRUE,X1:Y1)", "#VALUE!"},
        {"=LEN(TEXTJOIN(\",\",TRUE,REPT(\"a\",32767)))", "32767"},
        {"=LEN(TEXTJOIN(\",\",TRUE,REPT(\"a\",32765),\"b\"))", "32767"},
        {"=TEXTJOIN(\",\",TRUE,REPT(\"a\",32766),\"b\")", "#VALUE!"},
        {"=LEN(TEXTJOIN(\",\",TRUE,IF({TRUE,FALSE},REPT(\"a\",32765),\"b\")))", "32767"},
        {"=TEXTJOIN(\",\",TRUE,IF({TRUE,FALSE},REPT(\"a\",32766),\"b\"))", "#VALUE!"},
        {"=LEN(CONCAT(REPT(\"a\",32766),\"b\"))", "32767"},
        {"=CONCAT(REPT(\"a\",32767),\"b\")", "#VALUE!"},
        {"=LEN(REPT(\"a\",32766)&\"b\")", "32767"},
        {"=REPT(\"a\",32767)&\"b\"", "#VALUE!"},
        {"=LEN({\"a\",\"\"}&REPT(\"b\",32767))", "{(#VALUE!, 32767)}"},
    });
    // The same limit for the cells of a range: Z1 holds 32766 characters, Z2 one.
    Book.SetText(1, 1, 26, std::u16string(32766, u'a'));
    Book.SetText(1, 2, 26, u"b");
    // Z1&Z2 reaches 32767 and still succeeds; the further "c" makes 32768 and fails.
    CheckAll({
        {"=LEN(TEXTJOIN(\"\",TRUE,Z1:Z2))", "32767"},
        {"=TEXTJOIN(\",\",TRUE,Z1:Z2)", "#VALUE!"},
        {"=LEN(CONCAT(Z1:Z2))", "32767"},
        {"=CONCAT(Z1:Z2,\"c\")", "#VALUE!"},
        {"=LEN(Z1&Z2)", "32767"},
        {"=Z1&Z2&\"c\"", "#VALUE!"},
    });
}

} // namespace
