// Information functions on the fixture workbook.
#include "sheet/functions/tests/FunctionFixture.h"

using namespace sheet;

namespace {

using InfoFunctionsTest = FunctionTest;

// The fixture cells cover one kind each: B2 holds TRUE, B3 #DIV/0!, B4 a text and B5 nothing.
// ISERR leaves out #N/A, which ISNA and ISERROR accept. Given an array, ISNUMBER answers item by
// item, while TYPE answers 64 for the whole.
TEST_F(InfoFunctionsTest, OneValueTests) {
    CheckAll({
        {"=ERROR.TYPE(1/0)", "2"},
        {"=ERROR.TYPE(5)", "#N/A"},
        {"=ERROR.TYPE(#N/A)", "7"},
        {"=ERROR.TYPE(#NULL!)", "1"},
        {"=ISERR(#N/A)", "FALSE"},
        {"=ISNA(#N/A)", "TRUE"},
        {"=ISERROR(#N/A)", "TRUE"},
        {"=ISERR(B3)", "TRUE"},
        {"=ISNUMBER({1,\"a\",TRUE})", "{(TRUE, FALSE, FALSE)}"},
        {"=ISNONTEXT(B3)", "TRUE"},
        {"=ISTEXT(B4)", "TRUE"},
        {"=ISNUMBER(B4)", "FALSE"},
        {"=ISBLANK(B5)", "TRUE"},
        {"=ISBLANK(\"\")", "FALSE"},
        {"=ISLOGICAL(B2)", "TRUE"},
        {"=TYPE(B5)", "1"},
        {"=TYPE({1,2})", "64"},
        {"=TYPE(B3)", "16"},
        {"=TYPE(\"a\")", "2"},
        {"=TYPE(TRUE)", "4"},
        {"=NA()", "#N/A"},
    });
}

// ISREF goes by the kind of argument, so the text "A1" is no reference although it spells one. A
// union counts as a reference, a range across sheets does not.
TEST_F(InfoFunctionsTest, IsRef) {
    CheckAll({
        {"=ISREF(A1:B2)", "TRUE"},
        {"=ISREF(A1)", "TRUE"},
        {"=ISREF(Sheet1:Sheet2!A1)", "FALSE"},
        {"=ISREF((A1,B2))", "TRUE"},
        {"=ISREF(5)", "FALSE"},
        {"=ISREF(\"A1\")", "FALSE"},
        {"=ISREF(1+1)", "FALSE"},
        // What is no reference still takes its arguments along: the sum goes on before them.
        {"=SUM(10,ISREF(1+1)*0,5)", "15"},
        {"=SUM(10,ISREF(VLOOKUP(1,A1:C5,3,FALSE))*0,5)", "15"},
    });
}

// The first argument is matched without regard to case, and an unknown or empty one gives #VALUE!.
// A missing reference, or a plain value in its place, gives #N/A instead.
TEST_F(InfoFunctionsTest, Cell) {
    CheckAll({
        {"=CELL(\"ROW\",C5)", "5"},
        {"=CELL(\"col\",C5)", "3"},
        {"=CELL(\"row\")", "#N/A"},
        {"=CELL(\"color\",A1)", "#VALUE!"},
        {"=CELL(\"\",A1)", "#VALUE!"},
        {"=CELL(\"contents\",A2)", "2"},
        {"=CELL(\"type\",B1)", "l"},
        {"=CELL(\"type\",B5)", "b"},
        {"=CELL(\"type\",A1)", "v"},
        {"=CELL(\"address\",Sheet2!B3)", "Sheet2!$B$3"},
        {"=CELL(\"address\",B3)", "$B$3"},
        {"=CELL(\"filename\",A1)", "[Book1.xlsx]Sheet1"},
        {"=CELL(\"row\",5)", "#N/A"},
    });
    // Evaluated on sheet 2 the reference is to the formula's own sheet, so the address drops the
    // sheet name.
    EXPECT_EQ(Utf8(Book.Evaluate(u"=CELL(\"address\",Sheet2!B3)", 2, 1, 1).ToString()), "$B$3");
    // The mode changes how formula text is read as well as how the address is written, so it must
    // come after the A1-style cases.
    Book.SetR1C1(true);
    EXPECT_EQ(Utf8(Book.Evaluate(u"=CELL(\"address\",R3C2)", 1, 1, 1).ToString()), "R3C2");
}

TEST_F(InfoFunctionsTest, CellPrefixProtectAndWidth) {
    auto aligned = [&](int alignment, bool locked) {
        TZvFormat f = Book.FormatByIndex(0);
        f.HAlignment = alignment;
        f.Locked = locked;
        return Book.AddFormat(f);
    };
    // A10 keeps the default format and A16 stays empty: the text gets an apostrophe, the empty
    // cell no prefix, and both count as locked.
    Book.SetText(1, 10, 1, u"left");
    Book.SetText(1, 11, 1, u"centre");
    Book.SetText(1, 12, 1, u"across");
    Book.SetText(1, 13, 1, u"right");
    Book.SetText(1, 14, 1, u"fill");
    Book.SetNumber(1, 15, 1, 7);
    Book.SetCellFormat(1, 11, 1, aligned(haCenter, true));
    Book.SetCellFormat(1, 12, 1, aligned(haCenterContinuous, true));
    Book.SetCellFormat(1, 13, 1, aligned(haRight, false));
    Book.SetCellFormat(1, 14, 1, aligned(haFill, true));
    // Right-aligned like A13 but a number, so its empty prefix shows that alignment counts for
    // texts only.
    Book.SetCellFormat(1, 15, 1, aligned(haRight, true));
    Book.SetColumnWidth(1, 5, 2742); // 10.71 characters
    Book.SetColumnWidth(1, 6, 0);    // hidden: 0 - 0.75 is below 0
    Book.SetColumnWidth(1, 7, 704);  // 2.75: 2.0 exactly
    Book.SetColumnWidth(1, 8, 832);  // 3.25: 2.5 rounds to even
    Book.SetColumnWidth(1, 9, 1088); // 4.25: 3.5 rounds to even
    CheckAll({
        {"=CELL(\"prefix\",A10)", "'"},
        {"=CELL(\"prefix\",A11)", "^"},
        {"=CELL(\"prefix\",A12)", "^"},
        {"=CELL(\"prefix\",A13)", "\""},
        {"=CELL(\"prefix\",A14)", "\\"},
        {"=CELL(\"prefix\",A15)", ""},
        {"=CELL(\"prefix\",A16)", ""},
        {"=CELL(\"PROTECT\",A10)", "1"},
        {"=CELL(\"protect\",A13)", "0"},
        {"=CELL(\"protect\",A16)", "1"},
        {"=CELL(\"width\",A1)", "8"},
        {"=CELL(\"width\",E3)", "10"},
        {"=CELL(\"width\",F1)", "0"},
        {"=CELL(\"width\",G1)", "2"},
        {"=CELL(\"width\",H1)", "2"},
        {"=CELL(\"width\",I1)", "4"},
        {"=CELL(\"width\",Sheet2!E1)", "8"},
        {"=CELL(\"format\",A1)", "#VALUE!"},
    });
}

// ERROR.TYPE gives each error its code; a value that is no error, even a text that reads like
// one, gives #N/A.
TEST_F(InfoFunctionsTest, ErrorTypeCodeOfEveryError) {
    // The function reads the error instead of passing it on, so a result of #N/A here means that
    // the argument was no error.
    CheckAll({
        {"=ERROR.TYPE(#NULL!)", "1"},
        {"=ERROR.TYPE(#DIV/0!)", "2"},
        {"=ERROR.TYPE(#VALUE!)", "3"},
        {"=ERROR.TYPE(#REF!)", "4"},
        {"=ERROR.TYPE(#NAME?)", "5"},
        {"=ERROR.TYPE(#NUM!)", "6"},
        {"=ERROR.TYPE(#N/A)", "7"},
        {"=ERROR.TYPE(#GETTING_DATA)", "8"},
        {"=ERROR.TYPE(\"#N/A\")", "#N/A"},
        {"=ERROR.TYPE(TRUE)", "#N/A"},
    });
}

} // namespace
