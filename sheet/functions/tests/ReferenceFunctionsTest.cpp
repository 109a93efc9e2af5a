// OFFSET, CHOOSE, INDEX and ADDRESS on the fixture workbook.
#include "sheet/functions/tests/FunctionFixture.h"

using namespace sheet;

namespace {

using ReferenceFunctionsTest = FunctionTest;

// OFFSET shifts the base by rows and cols, then sizes the block; a negative height or width
// extends it up or left from the shifted cell. From C2, the arguments 1,1,-2,-2 land on D3 and
// cover C2:D3, so the sum is 20 + 30 = 50. A zero size, or a block past row 1048576 or column
// 16384, gives #REF!.
TEST_F(ReferenceFunctionsTest, Offset) {
    CheckAll({
        {"=SUM(OFFSET(A2,1,1,-2,-2))", "#DIV/0!"},
        {"=SUM(OFFSET(C2,1,1,-2,-2))", "50"},
        {"=OFFSET(A1,-1,0)", "#REF!"},
        {"=OFFSET(A1,0,0,0)", "#REF!"},
        {"=OFFSET(C1,0,0,1,0)", "#REF!"},
        {"=OFFSET(A1,2,0)", "3"},
        {"=SUM(OFFSET(A1:A2,1,0))", "5"},
        {"=SUM(OFFSET(A1,0,0,2,3))", "33"},
        {"=SUM(OFFSET(A1,0,2,3,1))", "60"},
        {"=ROWS(OFFSET(A1,0,0,2,3))", "2"},
        {"=COLUMNS(OFFSET(A1,0,0,2,3))", "3"},
        {"=ROW(OFFSET(A1,1,1,-2,-2))", "1"},
        {"=OFFSET(A1,\"x\",0)", "#VALUE!"},
        {"=OFFSET(A1,B3,0)", "#DIV/0!"},
        {"=ROW(OFFSET(A1,1048575,0))", "1048576"},
        {"=OFFSET(A1,1048576,0)", "#REF!"},
        {"=COLUMN(OFFSET(A1,0,16383))", "16384"},
        {"=OFFSET(A1,0,16384)", "#REF!"},
        {"=ROWS(OFFSET(A1,0,0,1048576))", "1048576"},
        {"=OFFSET(A1,0,0,1048577)", "#REF!"},
        {"=OFFSET(C1,0,0,1,0)", "#REF!"},
        {"=OFFSET(A1,2147483648,0)", "#NUM!"},
        {"=OFFSET((A1,B1),0,0)", "#REF!"},
        // Width, height, cols, then rows: the first error met is given; an array offset counts by its first.
        {"=OFFSET(A1,NA(),1/0)", "#DIV/0!"},
        {"=OFFSET(A1,0,0,NA(),1/0)", "#DIV/0!"},
        {"=OFFSET(A1,{1,2},0)", "2"},
        {"=ROW(OFFSET(A1,,0))", "1"},
    });
    // The whole block is expected here, one bracketed group for each row of A1:A2.
    EXPECT_EQ(Show("=OFFSET(A1,0,0,2,1)", true), "{(1), (2)}");
}

// INDEX on a reference yields a reference, so it can be one end of a range: INDEX(A1:C3,2,3):C3 is
// C2:C3, 20 + 30 = 50. A row of 0 takes the whole column. A single index runs along a one-row or
// one-column reference and is #REF! on A1:C3, yet it picks a whole row of an array constant.
TEST_F(ReferenceFunctionsTest, Index) {
    CheckAll({
        {"=INDEX(D1:F1,2)", ""},
        {"=INDEX(C1:C3,2)", "20"},
        {"=INDEX(A1:C3,2)", "#REF!"},
        {"=INDEX((A1:A3,C1:C3),1,1,2)", "10"},
        {"=INDEX({1,2;3,4},0,2)", "{(2), (4)}"},
        {"=INDEX({1,2;3,4},2,1)", "3"},
        {"=INDEX({1,2;3,4},2)", "{(3, 4)}"},
        {"=INDEX({1,2;3,4},3,1)", "#REF!"},
        {"=SUM(INDEX(A1:C3,0,3))", "60"},
        {"=INDEX(A1:C3,4,1)", "#REF!"},
        {"=INDEX(A1:C3,2,2,2)", "#REF!"},
        {"=INDEX(A1:C3,2,3)", "20"},
        {"=SUM(INDEX(A1:C3,2,3):C3)", "50"},
        {"=INDEX((A1:A3,C1:C3),2,1,1)", "2"},
        {"=INDEX(A1:A5,-1)", "#VALUE!"},
        // The area, then the column, then the row are read.
        {"=INDEX(A1:C3,NA(),1/0)", "#DIV/0!"},
        {"=INDEX(A1:C3,1/0,NA())", "#N/A"},
        {"=INDEX((A1:A3,C1:C3),1,1,3)", "#REF!"},
        {"=INDEX((A1:A3,C1:C3),1,1,0)", "#REF!"},
        {"=INDEX(C1:C3,,1)", "#VALUE!"},
    });
}

// CHOOSE truncates its index, so 1.9 picks the first choice, and an error in a choice not picked
// stays out of the result. ADDRESS spells column 28 as AB (26 + 2) and quotes a sheet name holding
// a space or an apostrophe, doubling the apostrophe. Positions off the sheet give #VALUE! here,
// where OFFSET gives #REF!.
TEST_F(ReferenceFunctionsTest, ChooseAndAddress) {
    CheckAll({
        {"=CHOOSE(0,\"x\")", "#VALUE!"},
        {"=CHOOSE(2,\"x\")", "#VALUE!"},
        {"=CHOOSE(2,\"x\",\"y\")", "y"},
        {"=CHOOSE(1.9,\"x\",\"y\")", "x"},
        {"=SUM(CHOOSE(2,A1:A2,C1:C2))", "30"},
        {"=CHOOSE(2,1/0,5)", "5"},
        {"=CHOOSE({1,2},\"x\",\"y\")", "{(x, y)}"},
        {"=ROWS(CHOOSE(2,A1,C1:C3))", "3"},
        {"=CHOOSE(B3,1,2)", "#DIV/0!"},
        {"=CHOOSE(\"x\",1,2)", "#VALUE!"},
        {"=ADDRESS(1,1)", "$A$1"},
        {"=ADDRESS(1,1,2)", "A$1"},
        {"=ADDRESS(1,1,3,TRUE,\"My Sheet\")", "'My Sheet'!$A1"},
        {"=ADDRESS(1,1,5)", "#VALUE!"},
        {"=ADDRESS(3,2,4,FALSE)", "R[3]C[2]"},
        {"=ADDRESS(3,2,1,FALSE)", "R3C2"},
        {"=ADDRESS(3,28,4,TRUE,\"S\")", "S!AB3"},
        {"=ADDRESS(0,1)", "#VALUE!"},
        {"=ADDRESS(1,16385)", "#VALUE!"},
        {"=ADDRESS(1048576,16384)", "$XFD$1048576"},
        {"=ADDRESS(1048577,1)", "#VALUE!"},
        {"=ADDRESS(1,1,4)", "A1"},
        {"=ADDRESS(1,1,0)", "#VALUE!"},
        {"=ADDRESS(1,1,1,TRUE,\"It's\")", "'It''s'!$A$1"},
    });
}

} // namespace
