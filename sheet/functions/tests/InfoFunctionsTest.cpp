// Information functions on the fixture workbook.
#include "sheet/functions/tests/FunctionFixture.h"

using namespace sheet;

namespace {

using InfoFunctionsTest = FunctionTest;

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

TEST_F(InfoFunctionsTest, IsRef) {
    CheckAll({
        {"=ISREF(A1:B2)", "TRUE"},
        {"=ISREF(A1)", "TRUE"},
        {"=ISREF(Sheet1:Sheet2!A1)", "FALSE"},
        {"=ISREF((A1,B2))", "TRUE"},
        {"=ISREF(5)", "FALSE"},
        {"=ISREF(\"A1\")", "FALSE"},
    });
}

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
    EXPECT_EQ(Utf8(Book.Evaluate(u"=CELL(\"address\",Sheet2!B3)", 2, 1, 1).ToString()), "$B$3");
    Book.SetR1C1(true);
    EXPECT_EQ(Utf8(Book.Evaluate(u"=CELL(\"address\",R3C2)", 1, 1, 1).ToString()), "R3C2");
}

} // namespace
