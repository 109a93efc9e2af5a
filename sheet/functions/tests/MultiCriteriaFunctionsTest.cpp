// COUNTIFS, SUMIFS, AVERAGEIF(S), MINIFS, MAXIFS, IFERROR and IFNA on the fixture workbook.
#include "sheet/functions/tests/FunctionFixture.h"

#include "sheet/model/core/FormulaSymbols.h"

using namespace sheet;

namespace {

class MultiCriteriaFunctionsTest : public FunctionTest {
protected:
    void SetUp() override {
        FunctionTest::SetUp();
        // F1:F6 regions, G1:G6 amounts (G4 a text), H1:H6 kinds; I1:I3 "abc", "ABC", "a*";
        // J1 #DIV/0!, J2 1, J3 #DIV/0!; L1:L2 -5, -3.
        const char16_t *regions[] = {u"east", u"west", u"east", u"east", u"north", u"west"};
        const double amounts[] = {10, 20, 30, 0, 50, 60};
        const char16_t *kinds[] = {u"x", u"y", u"x", u"y", u"x", u"x"};
        for (int r = 1; r <= 6; ++r) {
            Book.SetText(1, r, 6, regions[r - 1]);
            Book.SetNumber(1, r, 7, amounts[r - 1]);
            Book.SetText(1, r, 8, kinds[r - 1]);
        }
        Book.SetText(1, 4, 7, u"40");
        Book.SetText(1, 1, 9, u"abc");
        Book.SetText(1, 2, 9, u"ABC");
        Book.SetText(1, 3, 9, u"a*");
        Book.SetCell(1, 1, 10, TCellValue::FromError(ErrDiv0));
        Book.SetNumber(1, 2, 10, 1);
        Book.SetCell(1, 3, 10, TCellValue::FromError(ErrDiv0));
        Book.SetNumber(1, 1, 12, -5);
        Book.SetNumber(1, 2, 12, -3);
    }
};

TEST_F(MultiCriteriaFunctionsTest, CountIfs) {
    CheckAll({
        {"=COUNTIFS(F1:F6,\"east\",H1:H6,\"x\")", "2"},
        {"=COUNTIFS(F1:F6,\"east\")", "3"},
        {"=COUNTIFS(G1:G6,\">15\",F1:F6,\"<>east\")", "3"},
        {"=COUNTIFS(A1:A3,\">1\",B1:B4,\"x\")", "#VALUE!"},
        {"=COUNTIFS(A1:A3,\">1\",B1:B3)", "#N/A"},
        {"=COUNTIFS((A1,A2),1)", "#VALUE!"},
        {"=COUNTIFS(Sheet1:Sheet2!A1:A3,1)", "#VALUE!"},
        {"=COUNTIFS(I1:I3,\"a*\")", "3"},
        {"=COUNTIFS(I1:I3,\"~*\")", "0"},
        {"=COUNTIFS(I1:I3,\"a~*\")", "1"},
        {"=COUNTIFS(J1:J3,J1)", "2"},
        {"=COUNTIFS(A1:A5,{\">1\",\">2\"})", "{(4, 3)}"},
        {"=COUNTIFS(A1:A5,{\">1\";\">2\"})", "{(4), (3)}"},
        {"=COUNTIFS(K1:K10,\"\",A1:A10,\"\")", "5"},
        {"=COUNTIFS(A1:A3,NA())", "0"},
    });
}

TEST_F(MultiCriteriaFunctionsTest, WholeColumnsCountTheRowsBelowTheData) {
    // A holds five numbers; every row below them is empty and matches "".
    EXPECT_EQ(Show("=COUNTIFS(A:A,\"\")"), "1048571");
    EXPECT_EQ(Show("=COUNTIFS(A:A,\">2\",C:C,\"\")"), "2");
}

TEST_F(MultiCriteriaFunctionsTest, SumAverageMinMaxIfs) {
    CheckAll({
        {"=SUMIFS(G1:G6,F1:F6,\"east\")", "40"},
        {"=SUMIFS(G1:G6,F1:F6,\"east\",H1:H6,\"x\")", "40"},
        {"=SUMIFS(G1:G6,H1:H6,\"y\")", "20"},
        {"=SUMIFS(A1:A3,B1:B3,\"a\",C1:C3)", "#N/A"},
        {"=SUMIFS(G1:G5,F1:F6,\"east\")", "#VALUE!"},
        {"=AVERAGEIFS(G1:G6,F1:F6,\"east\")", "20"},
        {"=AVERAGEIFS(G1:G6,F1:F6,\"east\",H1:H6,\"y\")", "#DIV/0!"},
        {"=AVERAGEIFS(G1:G6,F1:F6,\"south\")", "#DIV/0!"},
        {"=MINIFS(G1:G6,F1:F6,\"west\")", "20"},
        {"=MAXIFS(G1:G6,F1:F6,\"west\")", "60"},
        {"=MAXIFS(G1:G6,F1:F6,\"south\")", "0"},
        {"=MAXIFS(L1:L2,F1:F2,\"*\")", "-3"},
        {"=MINIFS(G1:G6,H1:H6,\"y\")", "20"},
        {"=SUMIFS(G:G,F:F,\"west\")", "80"},
        // Value cells below the criteria cells' last row still count where empty criteria match.
        {"=SUMIFS(C1:C3,K1:K3,\"\")", "60"},
        {"=SUMIFS(G1:G6,F1:F6,{\"east\",\"west\"})", "{(40, 80)}"},
        // An error criterion selects the cells holding that error.
        {"=SUMIFS(G1:G6,F1:F6,NA())", "0"},
        {"=SUMIFS(A1:A3,J1:J3,J1)", "4"},
    });
    // In an array formula a value range whose single reference is an error.
    CheckAll({{"=SUMIFS(INDIRECT({\"1bad\"}),A1,1)", "#VALUE!"}}, true);
}

TEST_F(MultiCriteriaFunctionsTest, AverageIf) {
    CheckAll({
        {"=AVERAGEIF(A1:A5,\">2\")", "4"},
        {"=AVERAGEIF(F1:F6,\"east\",G1:G6)", "20"},
        {"=AVERAGEIF(F1:F6,\"south\",G1:G6)", "#DIV/0!"},
        {"=AVERAGEIF(D1:D4,\"a*\")", "#DIV/0!"},
    });
}

TEST_F(MultiCriteriaFunctionsTest, IfErrorAndIfNA) {
    CheckAll({
        {"=IFERROR(1/0,5)", "5"},
        {"=IFERROR(7,5)", "7"},
        {"=IFERROR(B3,\"x\")", "x"},
        {"=IFERROR(1/0,1/0)", "#DIV/0!"},
        {"=IFNA(1/0,5)", "#DIV/0!"},
        {"=IFNA(NA(),5)", "5"},
        {"=IFNA(VLOOKUP(99,A1:A5,1,FALSE),\"none\")", "none"},
        {"=SUM(IFERROR({1,2},0))", "3"},
    });
    CheckAll(
        {
            {"=IFERROR({1,#DIV/0!},0)", "{(1, 0)}"},
            {"=IFERROR({1,#DIV/0!},{7,8})", "{(1, 8)}"},
            {"=IFERROR({#N/A;#DIV/0!},{7,8})", "{(7), (7)}"},
            {"=IFERROR({1,#DIV/0!,#N/A},{7,8})", "{(1, 8, #N/A)}"},
            {"=IFNA({#N/A,#DIV/0!},0)", "{(0, #DIV/0!)}"},
            // B1:B4 is "abc", TRUE, #DIV/0!, "3": the text and the error fail alone.
            {"=SUM(IFERROR(B1:B4*2,0))", "8"},
            {"=SUM(IFERROR(1/B1:B4,0))", "1.33333333333333"},
        },
        true);
}

} // namespace
