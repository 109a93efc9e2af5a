// XLOOKUP, XMATCH, RANDARRAY and SEQUENCE on the fixture workbook.
#include "sheet/functions/tests/FunctionFixture.h"

#include "sheet/functions/MathTokens.h"

using namespace sheet;

namespace {

// Checks the lookup and array-building functions by the text of their results, and RANDARRAY by
// properties that hold for whatever numbers are drawn. SetUp adds sorted keys with their squares
// and cubes after the base fixture's cells, so a result tells which row was hit: 25 means key 5.
// The three texts in I1:K1 serve the wildcard and horizontal searches. Tables passed to CheckAll
// with true show whole arrays.
class DynamicArrayFunctionsTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        // F1:F10 keys 1..10 (sorted), G1:H10 their squares and cubes; I1:K1 "a", "bc", "b".
        for (int r = 1; r <= 10; ++r) {
            Book.SetNumber(1, r, 6, r);
            Book.SetNumber(1, r, 7, r * r);
            Book.SetNumber(1, r, 8, r * r * r);
        }
        Book.SetText(1, 1, 9, u"a");
        // "bc" stands before "b", so an exact search for "b" must pass over it, and "b*" finds a
        // different cell from each end.
        Book.SetText(1, 1, 10, u"bc");
        Book.SetText(1, 1, 11, u"b");
    }
};

// For the missing key 5.5, match mode -1 falls back to 5 and mode 1 moves up to 6. An error in the
// not-found argument is returned even though key 5 is found. Wildcards cannot be combined with the
// binary search mode 2. The lookup range must be a single row or column, as long as the result
// range.
TEST_F(DynamicArrayFunctionsTest, XLookup) {
    CheckAll({
        {"=XLOOKUP(5,F1:F10,G1:G10)", "25"},
        {"=XLOOKUP(11,F1:F10,G1:G10)", "#N/A"},
        {"=XLOOKUP(11,F1:F10,G1:G10,\"none\")", "none"},
        {"=XLOOKUP(5,F1:F10,G1:G10,1/0)", "#DIV/0!"},
        {"=XLOOKUP(5,F1:F10,G1:G9)", "#VALUE!"},
        {"=XLOOKUP(5,F1:G10,G1:G10)", "#VALUE!"},
        {"=XLOOKUP(5.5,F1:F10,G1:G10,,-1)", "25"},
        {"=XLOOKUP(5.5,F1:F10,G1:G10,,1)", "36"},
        {"=XLOOKUP(5,F1:F10,G1:G10,,3)", "#VALUE!"},
        {"=XLOOKUP(5,F1:F10,G1:G10,,0,0)", "#VALUE!"},
        {"=XLOOKUP(5,F1:F10,G1:G10,,0,3)", "#VALUE!"},
        {"=XLOOKUP(\"b*\",D1:D4,C1:C4,,2,2)", "#VALUE!"},
        {"=XLOOKUP(7,F1:F10,G1:G10,,0,2)", "49"},
        {"=XLOOKUP(7,F1:F10,G1:G10,,0,-1)", "49"},
        {"=XLOOKUP(\"b*\",D1:D4,C1:C4,,2)", "20"},
        {"=XLOOKUP(\"BANANA\",D1:D4,C1:C4)", "20"},
        {"=XLOOKUP(\"b\",I1:K1,I1:K1)", "b"},
        {"=XLOOKUP(3,{1,2,3},{10,20,30})", "30"},
        {"=XLOOKUP(2,{1;2;3},{10;20;30})", "20"},
        {"=SUM(XLOOKUP(5,F1:F10,G1:H10))", "150"},
        {"=XLOOKUP(Z1,F1:F10,G1:G10)", "#N/A"},
    });
    // A hit returns the whole row of a wider result range, which only array mode shows in full.
    CheckAll({{"=XLOOKUP(5,F1:F10,G1:H10)", "{(25, 125)}"}}, true);
}

// XMATCH has no not-found argument, so the match mode is the third argument and the search mode
// the fourth, against fifth and sixth in XLOOKUP.
TEST_F(DynamicArrayFunctionsTest, XMatch) {
    CheckAll({
        {"=XMATCH(4,F1:F10)", "4"},
        {"=XMATCH(\"b*\",I1:K1,2)", "2"},
        {"=XMATCH(\"b*\",I1:K1,2,-1)", "3"},
        {"=XMATCH(4.5,F1:F10,-1)", "4"},
        {"=XMATCH(4.5,F1:F10,1)", "5"},
        // A value equal to the key within the comparison's tolerance is the nearest one.
        {"=XMATCH(9.999999999999998,{7,10,3},-1)", "2"},
        {"=XMATCH(9.999999999999998,{7,10,30},1)", "2"},
        {"=XMATCH(10.000000000000002,{7,10,3},1)", "2"},
        {"=XMATCH(4.5,F1:F10)", "#N/A"},
        {"=XMATCH(9,F1:F10,0,2)", "9"},
        {"=XMATCH(3,{5,4,3,2,1},0,-2)", "3"},
        // Descending data: equal keys give the last, a missing key the next larger or smaller.
        {"=XMATCH(3,{5,4,3,3,1},0,-2)", "4"},
        {"=XMATCH(3.5,{5,4,3,2,1},1,-2)", "2"},
        {"=XMATCH(3.5,{5,4,3,2,1},-1,-2)", "3"},
        {"=XMATCH(1,A1:B2)", "#VALUE!"},
        {"=XMATCH(1,A1)", "1"},
    });
}

TEST_F(DynamicArrayFunctionsTest, RandArray) {
    // The seed makes a failure repeatable; the checks below hold for any seed.
    SeedRandom(7);
    TFormulaValue v = Eval("=RANDARRAY(2,3,1,6,TRUE)", true);
    // The shape is asserted first because the loop reads elements by fixed indexes.
    ASSERT_TRUE(v.IsArray());
    ASSERT_EQ(v.DimLength(0), 2);
    ASSERT_EQ(v.DimLength(1), 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            double x = v.GetElement(i, j).Number;
            EXPECT_TRUE(x >= 1 && x <= 6 && x == static_cast<int>(x)) << x;
        }
    // Refused are a minimum above the maximum, zero rows, and a fractional bound when whole
    // numbers are asked for.
    CheckAll({
        {"=RANDARRAY(1,1,5,2)", "#VALUE!"},
        {"=RANDARRAY(0)", "#VALUE!"},
        {"=RANDARRAY(1,1,1.5,3,TRUE)", "#VALUE!"},
        {"=RANDARRAY(1,1,1/0)", "#DIV/0!"},
        {"=ROWS(RANDARRAY(4))", "4"},
    });
    // The minimum may differ per element, and a text one spoils only its own element. Comparing
    // with 10 turns the random number, at most 9, into a fixed result.
    CheckAll({{"=RANDARRAY(1,2,{1,\"x\"},9)<10", "{(TRUE, #N/A)}"}}, true);
}

// Numbers run along each row before the next. An array of starts supplies its elements unchanged,
// while an array of steps adds up: 0, 0 + 1, 1 + 2, 3 + 3, so the last step goes unused.
TEST_F(DynamicArrayFunctionsTest, Sequence) {
    CheckAll(
        {
            {"=SEQUENCE(2,3)", "{(1, 2, 3), (4, 5, 6)}"},
            {"=SEQUENCE(3,1,10,-5)", "{(10), (5), (0)}"},
            {"=SEQUENCE(1,3,{1,10,100})", "{(1, 10, 100)}"},
            {"=SEQUENCE(1,4,0,{1,2,3,4})", "{(0, 1, 3, 6)}"},
            {"=SEQUENCE(0)", "#VALUE!"},
            {"=SEQUENCE(2,0)", "#VALUE!"},
            {"=SEQUENCE(1/0)", "#DIV/0!"},
        },
        true);
    EXPECT_EQ(Show("=SUM(SEQUENCE(10))"), "55");
}

// Only the match modes -1, 0, 1, 2 and the search modes -2, -1, 1, 2 are accepted.
TEST_F(DynamicArrayFunctionsTest, ModesOutsideTheirListsAreRefused) {
    // The key 5 exists, so these rows show that a bad mode is refused even where an exact hit is
    // there. -2 is refused as a match mode although it is a valid search mode.
    CheckAll({
        {"=XLOOKUP(5,F1:F10,G1:G10,,-2)", "#VALUE!"},
        {"=XLOOKUP(5,F1:F10,G1:G10,,-1)", "25"},
        {"=XLOOKUP(5,F1:F10,G1:G10,,1)", "25"},
        {"=XLOOKUP(5,F1:F10,G1:G10,,0,-3)", "#VALUE!"},
        {"=XMATCH(5,F1:F10,-2)", "#VALUE!"},
        {"=XMATCH(5,F1:F10,3)", "#VALUE!"},
        {"=XMATCH(5,F1:F10,0,-3)", "#VALUE!"},
        {"=XMATCH(5,F1:F10,0,2)", "5"},
    });
}

} // namespace
