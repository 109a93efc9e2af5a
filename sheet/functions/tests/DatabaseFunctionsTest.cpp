// The database functions with criteria ranges on the fixture workbook.
#include "sheet/functions/tests/FunctionFixture.h"

#include "sheet/model/core/FormulaSymbols.h"

using namespace sheet;

namespace {

// Runs the database functions over a small table of trees, with criteria ranges that each bring
// out one rule. SetUp writes the table, then the criteria beside it, then a second table whose
// headers differ only in case. Cells within a criteria row must all hold, while further rows are
// alternatives. The tests only evaluate formulas against these cells, so moving a block means
// changing the ranges in the formulas too.
class DatabaseFunctionsTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        // The database F10:I16 and the criteria ranges in K10:N21.
        const char16_t *trees[] = {u"Apple", u"Pear", u"Cherry", u"Apple", u"Pear", u"Apple"};
        const double numbers[][3] = {{18, 20, 14}, {12, 12, 10}, {13, 14, 9}, {14, 15, 10}, {9, 8, 8}, {8, 9, 6}};
        const char16_t *headers[] = {u"Tree", u"Height", u"Age", u"Yield"};
        for (int c = 0; c < 4; ++c)
            Book.SetText(1, 10, 6 + c, headers[c]);
        for (int r = 0; r < 6; ++r) {
            Book.SetText(1, 11 + r, 6, trees[r]);
            for (int c = 0; c < 3; ++c)
                Book.SetNumber(1, 11 + r, 7 + c, numbers[r][c]);
        }
        // K10:L11 asks for Apple and a height above 10, which leaves the records with heights 18
        // and 14. The header "height" is lower case on purpose, as field names match without
        // regard to case.
        Text(10, 11, u"Tree");
        Text(10, 12, u"height");
        Text(11, 11, u"Apple");
        Text(11, 12, u">10");
        Text(13, 11, u"Tree");
        Text(14, 11, u"Apple");
        Text(15, 11, u"Pear");
        Text(16, 11, u"Tree");
        // No record is a Plum, so K18:K19 selects nothing: sums, products and extremes give 0,
        // DAVERAGE divides by zero and DGET gives #VALUE!.
        Text(18, 11, u"Tree");
        Text(19, 11, u"Plum");
        Text(20, 11, u"Tree");
        Text(21, 11, u"Cherry");
        // A formula under a header that names no field, and a constant FALSE.
        Text(10, 13, u"Tall");
        // Written for the first record and evaluated for each one with its row shifted: heights
        // 18, 13 and 14 pass, so DCOUNT gives 3. The header must name no field, otherwise the cell
        // would be a plain criterion on that field.
        Book.SetFormula(1, 11, 13, u"=G11>12");
        Text(10, 14, u"X");
        Book.SetCell(1, 11, 14, TCellValue::FromBoolean(false));
        Text(12, 14, u"X");
        Book.SetCell(1, 13, 14, TCellValue::FromBoolean(true));
        // Has to follow the loop that wrote 6 here. Among the five Apples and Pears, DCOUNT of the
        // yield then skips this cell (4), DCOUNTA counts it (5) and DMAX returns the error.
        Book.SetCell(1, 16, 9, TCellValue::FromError(ErrNA)); // the last Apple's yield
        // Constants under headers that name no field: 0 and a text that is no boolean fail their row.
        Text(10, 15, u"Y");
        Book.SetNumber(1, 11, 15, 0);
        Text(12, 15, u"Z");
        Text(13, 15, u"abc");
        // P10:Q12, whose two headers differ only in case; the criteria R10:R11 name the first.
        Text(10, 16, u"Val");
        Text(10, 17, u"val");
        for (int r = 0; r < 2; ++r) {
            Book.SetNumber(1, 11 + r, 16, r + 1);
            Book.SetNumber(1, 11 + r, 17, 10 * (r + 1));
        }
        Text(10, 18, u"VAL");
        // Only the second record passes in column P. Were the header bound to Q, both records
        // would pass and the sum of field 2 would be 30, not 20.
        Text(11, 18, u">1");
    }
    void Text(int row, int col, const char16_t *text) { Book.SetText(1, row, col, text); }
};

TEST_F(DatabaseFunctionsTest, Statistics) {
    // Heights 18, 12, 14, 9 and 8 have mean 12.2 and squared deviations of 64.8 in all, so DVAR is
    // 64.8 / 4 = 16.2 and DVARP 64.8 / 5 = 12.96. DGET wants exactly one record: two give #NUM!.
    CheckAll({
        {"=DCOUNT(F10:I16,\"Age\",K10:L11)", "2"},
        {"=DSUM(F10:I16,\"Yield\",K10:L11)", "24"},
        {"=DAVERAGE(F10:I16,\"Yield\",K10:L11)", "12"},
        {"=DPRODUCT(F10:I16,\"Yield\",K10:L11)", "140"},
        {"=DMAX(F10:I16,\"Yield\",K13:K15)", "#N/A"},
        {"=DMAX(F10:I16,\"Height\",K13:K15)", "18"},
        {"=DMIN(F10:I16,\"Height\",K13:K15)", "8"},
        {"=DCOUNT(F10:I16,\"Yield\",K13:K15)", "4"},
        {"=DCOUNTA(F10:I16,\"Yield\",K13:K15)", "5"},
        {"=DCOUNTA(F10:I16,\"Tree\",K16:K17)", "6"},
        {"=DGET(F10:I16,\"Yield\",K10:L11)", "#NUM!"},
        {"=DGET(F10:I16,\"Yield\",K20:K21)", "9"},
        {"=DGET(F10:I16,\"Tree\",K20:K21)", "Cherry"},
        {"=DGET(F10:I16,\"Yield\",K18:K19)", "#VALUE!"},
        {"=DMIN(F10:I16,\"Height\",K18:K19)", "0"},
        {"=DMAX(F10:I16,\"Height\",K18:K19)", "0"},
        {"=DPRODUCT(F10:I16,\"Height\",K18:K19)", "0"},
        {"=DSUM(F10:I16,\"Height\",K18:K19)", "0"},
        {"=DAVERAGE(F10:I16,\"Height\",K18:K19)", "#DIV/0!"},
        {"=ROUND(DSTDEV(F10:I16,\"Height\",K13:K15),12)", "4.0249223595"},
        {"=ROUND(DSTDEVP(F10:I16,\"Height\",K13:K15),12)", "3.6"},
        {"=ROUND(DVAR(F10:I16,\"Height\",K13:K15),12)", "16.2"},
        {"=ROUND(DVARP(F10:I16,\"Height\",K13:K15),12)", "12.96"},
        {"=DVAR(F10:I16,\"Height\",K20:K21)", "#DIV/0!"},
        {"=DVARP(F10:I16,\"Height\",K20:K21)", "0"},
        {"=DVAR(F10:I16,\"Yield\",K13:K15)", "#N/A"},
    });
}

// A field number is cut to a whole one, so 2.7 means Height, and it must lie within the table's
// columns. A table or criteria range of only a header row gives #VALUE!.
TEST_F(DatabaseFunctionsTest, CriteriaAndFields) {
    CheckAll({
        {"=DCOUNT(F10:I16,\"Height\",M10:M11)", "3"},
        {"=DCOUNT(F10:I16,\"Height\",N10:N11)", "0"},
        {"=DCOUNT(F10:I16,\"Height\",N12:N13)", "6"},
        {"=DCOUNT(F10:I16,\"Height\",K10:M11)", "2"},
        {"=DSUM(F10:I16,2.7,K13:K15)", "61"},
        {"=DSUM(F10:I16,\"HEIGHT\",K13:K15)", "61"},
        {"=DSUM(F10:I16,0,K13:K15)", "#VALUE!"},
        {"=DSUM(F10:I16,5,K13:K15)", "#VALUE!"},
        {"=DSUM(F10:I16,\"nope\",K13:K15)", "#VALUE!"},
        {"=DSUM(F10:I16,B3,K13:K15)", "#DIV/0!"},
        {"=DSUM(F10:I10,2,K13:K15)", "#VALUE!"},
        {"=DSUM(F10:I16,2,K13)", "#VALUE!"},
        {"=DSUM(F10:I16,2,1)", "#VALUE!"},
        {"=DSUM((F10:I16,A1:A2),2,K13:K15)", "#VALUE!"},
        {"=DCOUNT(F10:I16,\"Height\",O10:O11)", "0"},
        {"=DCOUNT(F10:I16,\"Height\",O12:O13)", "0"},
        {"=DSUM(P10:Q12,2,R10:R11)", "20"},
        {"=DSUM(P10:Q12,\"VAL\",R10:R11)", "2"},
    });
}

} // namespace
