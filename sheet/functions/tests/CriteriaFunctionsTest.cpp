// Criteria, SUMIF and COUNTIF on the fixture workbook.
#include "sheet/functions/Criteria.h"
#include "sheet/functions/tests/FunctionFixture.h"

#include "sheet/model/core/FormulaSymbols.h"

using namespace sheet;

namespace {

// Checks how criteria pick cells, first through COUNTIF and SUMIF formulas and then on criteria
// objects built directly. SetUp fills columns F to J of the first sheet before each fixture test,
// and CheckAll compares formulas with their expected texts. Those counts rest on the kind of every
// cell and on the gaps between them, so one more cell in F or G shifts several at once. The last
// test needs no workbook: it splits operators off texts, looks at the class chosen for a value and
// asks Matches about single values.
class CriteriaFunctionsTest : public FunctionTest {
protected:
    void SetUp() override {
        // The base goes first: the formulas also read B5, D1:D4 and Sheet2, which are not set
        // here.
        FunctionTest::SetUp();
        // F1:F10: 5, 10, "12", 15, empty, 0, "ABC", TRUE, #N/A, "*"; G1:G10 1..10;
        // H1:H3 1, -1, 2 with I5:I7 100, 200, 300; sum column J beyond the criteria rows.
        Book.SetNumber(1, 1, 6, 5);
        Book.SetNumber(1, 2, 6, 10);
        // A text, not a number: ">=10" counts only 10 and 15, while the criteria "12" and 12 both
        // find this cell.
        Book.SetText(1, 3, 6, u"12");
        Book.SetNumber(1, 4, 6, 15);
        // Row 5 is skipped so that F5 stays empty; a "" criterion then counts 1 in F1:F10 and sums
        // 5 from G5.
        Book.SetNumber(1, 6, 6, 0);
        Book.SetText(1, 7, 6, u"ABC");
        Book.SetCell(1, 8, 6, TCellValue::FromBoolean(true));
        Book.SetCell(1, 9, 6, TCellValue::FromError(ErrNA));
        Book.SetText(1, 10, 6, u"*");
        for (int r = 1; r <= 10; ++r)
            Book.SetNumber(1, r, 7, r);
        Book.SetNumber(1, 1, 8, 1);
        Book.SetNumber(1, 2, 8, -1);
        Book.SetNumber(1, 3, 8, 2);
        // SUMIF given only I5 as sum range takes the shape of H1:H3 from there, so rows 1 and 3
        // add I5 and I7: 100 + 300 = 400.
        Book.SetNumber(1, 5, 9, 100);
        Book.SetNumber(1, 6, 9, 200);
        Book.SetNumber(1, 7, 9, 300);
        for (int r = 1; r <= 6; ++r)
            Book.SetNumber(1, r, 10, r * 1000);
    }
};

// Nine cells of F are filled, hence 20 - 9 = 11 blanks in F1:F20 and 1048576 - 9 = 1048567 in the
// whole column. Wildcards see numbers as well: "1*" finds 1 and 10 in G.
TEST_F(CriteriaFunctionsTest, CountIf) {
    CheckAll({
        {"=COUNTIF(F1:F10,\">=10\")", "2"},
        {"=COUNTIF(F1:F10,\"12\")", "1"},
        {"=COUNTIF(F1:F10,12)", "1"},
        {"=COUNTIF(F1:F10,\"1899/12/31\")", "1"}, // F6's 0
        {"=COUNTIF(G1:G10,\"1900/1/1\")", "1"},
        {"=COUNTIF(F1:F10,\"\")", "1"},
        {"=COUNTIF(F1:F10,\"=\")", "1"},
        {"=COUNTIF(F1:F20,\"\")", "11"},
        {"=COUNTIF(F:F,\"\")", "1048567"},
        {"=COUNTIF(F:F,\"<>\")", "9"},
        {"=COUNTIF(F1:F10,\"<>\")", "9"},
        {"=COUNTIF(F1:F10,B5)", "1"},
        {"=COUNTIF(F1:F10,)", "1"},
        {"=COUNTIF(F1:F10,\"a*\")", "1"},
        {"=COUNTIF(F1:F10,\"~*\")", "1"},
        {"=COUNTIF(G1:G10,\"1*\")", "2"},
        {"=COUNTIF(F1:F20,\"*\")", "9"},
        {"=COUNTIF(F1:F20,\"<>*\")", "11"},
        // Date texts compare as the serials the cells hold (G1:G10 are 1 to 10 January 1900).
        {"=COUNTIF(G1:G10,\"<1900-01-05\")", "4"},
        {"=COUNTIF(G1:G10,\"1900-01-03\")", "1"},
        {"=COUNTIFS(G1:G10,\">1900-01-08\")", "2"},
        {"=COUNTIF(F1:F10,\"true\")", "1"},
        {"=COUNTIF(F1:F10,\">FALSE\")", "1"},
        {"=COUNTIF(F1:F10,\"<TRUE\")", "0"},
        {"=COUNTIF(F1:F10,NA())", "1"},
        {"=COUNTIF(F1:F10,\"<10\")", "2"},
        {"=COUNTIF(D1:D4,\">b\")", "3"},
        {"=COUNTIF((F1:F2,G1:G2),1)", "#VALUE!"},
        {"=COUNTIF(Sheet2!A1:A5,100)", "1"},
    });
}

// An array of criteria gives one sum for each element: 1 + 2 = 3 and -1.
TEST_F(CriteriaFunctionsTest, SumIf) {
    CheckAll({
        {"=SUMIF(H1:H3,\">0\",I5)", "400"},
        {"=SUMIF(H1:H3,\">0\")", "3"},
        {"=SUMIF(G1:G10,\">5\")", "40"},
        {"=SUMIF(G1:G10,\">=1900-01-09\")", "19"},
        {"=SUMIF(H1:H3,{\">0\",\"<0\"})", "{(3, -1)}"},
        {"=SUMIF(F1:F10,\"\",G1:G10)", "5"},
        {"=SUMIF(Sheet2!A1:A3,100,G1:G3)", "1"},
        {"=SUMIF(H1:H3,\">0\",(I1,I2))", "#VALUE!"},
        // Empty criteria cells below the last used row of the criteria sheet still sum.
        {"=SUMIF(K1:K6,\"\",J1:J6)", "21000"},
        {"=SUMIF(Sheet2!C1:C6,\"\",J1:J6)", "21000"},
    });
}

TEST(Criteria, ParsingAndClasses) {
    std::u16string t = u"==5";
    // The operator is cut off the string in place, so each type is checked with what remains; only
    // one "=" is taken from "==5".
    EXPECT_EQ(ParseCriteriaOperator(t), TCriteriaType::Equal);
    EXPECT_EQ(t, u"=5");
    t = u"<";
    EXPECT_EQ(ParseCriteriaOperator(t), TCriteriaType::Less);
    EXPECT_EQ(t, u"");
    t = u"<>x";
    EXPECT_EQ(ParseCriteriaOperator(t), TCriteriaType::NotEqual);
    EXPECT_EQ(t, u"x");
    EXPECT_NE(dynamic_cast<TDoubleCriteria *>(CreateValueCriteria(TFormulaValue::FromString(u" 12 "), -1, true, false).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<TBoolCriteria *>(CreateValueCriteria(TFormulaValue::FromString(u"FaLsE"), -1, true, false).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<TNullCriteria *>(CreateValueCriteria(TFormulaValue(), -1, true, false).get()), nullptr);
    auto c = CreateValueCriteria(TFormulaValue::FromString(u">=10"), -1, true, false);
    EXPECT_TRUE(c->Matches(TFormulaValue::FromNumber(10.000000000001)));
    // Below 10 by about 1e-14, yet taken as equal, because the comparison allows a small
    // tolerance.
    EXPECT_TRUE(c->Matches(TFormulaValue::FromNumber(9.99999999999999)));
    EXPECT_FALSE(c->Matches(TFormulaValue::FromString(u"12")));
    auto atMost = CreateValueCriteria(TFormulaValue::FromString(u"<=10"), -1, true, false);
    EXPECT_TRUE(atMost->Matches(TFormulaValue::FromNumber(10)));
    EXPECT_FALSE(atMost->Matches(TFormulaValue::FromNumber(11)));
    auto empty = CreateValueCriteria(TFormulaValue(), -1, true, false);
    EXPECT_TRUE(empty->Matches(TFormulaValue::FromNumber(0)));
    EXPECT_FALSE(empty->Matches(TFormulaValue::FromNumber(5)));
    auto notFalse = CreateValueCriteria(TFormulaValue::FromString(u">FALSE"), -1, true, false);
    EXPECT_TRUE(notFalse->Matches(TFormulaValue::FromBoolean(true)));
    // A date text meets numbers as its serial and texts as text.
    auto d = CreateValueCriteria(TFormulaValue::FromString(u"<1900-01-05"), -1, true, false);
    // The criterion's date is serial 5, so 4 lies below it and 5 does not.
    EXPECT_TRUE(d->Matches(TFormulaValue::FromNumber(4)));
    EXPECT_FALSE(d->Matches(TFormulaValue::FromNumber(5)));
    EXPECT_TRUE(d->Matches(TFormulaValue::FromString(u"1900-01-04")));
    auto e = CreateValueCriteria(TFormulaValue::FromString(u"2024-03-01"), -1, true, false);
    EXPECT_TRUE(e->Matches(TFormulaValue::FromString(u"2024-03-01")));
    EXPECT_TRUE(e->Matches(TFormulaValue::FromNumber(45352)));
}

} // namespace
