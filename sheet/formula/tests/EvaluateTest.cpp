// Formulas evaluated on the in-memory workbook: operators, implicit intersection and arrays,
// errors, hidden rows, names, tables, INDIRECT, the caches, the depth guard and the functions
// that must never run.
#include <gtest/gtest.h>

#include <cmath>
#include <pthread.h>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/Arguments.h"
#include "sheet/model/core/FormulaSymbols.h"

using namespace sheet;

namespace {

// Evaluates formula texts on a small workbook and compares the displayed result with an expected
// text. SetUp fills the two sheets again for each test, so cells written by one test don't reach
// the next. Eval runs a text in a given cell of sheet 1 and Show renders the value, an array as
// its rows in parentheses. Tests that need tables, read counts, deep chains or a calculation state
// of their own build a separate workbook or evaluate parsed tokens directly.
class EvaluateTest : public ::testing::Test {
protected:
    TMemoryWorkbook Book{2};
    void SetUp() override {
        Book.SetNumber(1, 1, 1, 1); // A1..A3: 1, 2, 3
        Book.SetNumber(1, 2, 1, 2);
        Book.SetNumber(1, 3, 1, 3);
        Book.SetText(1, 1, 2, u"3"); // B1 the text 3
        Book.SetCell(1, 2, 2, TCellValue::FromBoolean(true));
        Book.SetCell(1, 3, 2, TCellValue::FromError(ErrDiv0));
        Book.SetNumber(2, 1, 1, 10); // Sheet2!A1
        Book.SetNumber(2, 2, 2, 20);
    }
    // The default cell is J1, away from the cells that SetUp fills. Row and col matter for
    // implicit intersection and relative references, and array switches from one value to an array
    // result.
    TFormulaValue Eval(const std::u16string &text, int row = 1, int col = 10, bool array = false) {
        return Book.Evaluate(text, 1, row, col, array);
    }
    static std::string Show(const TFormulaValue &v) { return Utf8(v.ToString()); }
};

TEST_F(EvaluateTest, ScalarFormulasGiveTheirValues) {
    // Arguments written in the formula are converted, cells in a range are not: SUM(TRUE,"3") is 1
    // + 3 = 4, while A1:B2 B2:C3 meets in B2, whose TRUE adds nothing, giving 0. COUNT(A1:B3)
    // therefore finds only the three numbers of column A. A cell covered by two areas of a union
    // counts twice: (A1:A3,A2:A3) A2:B2 yields A2 two times, 2 + 2 = 4. The sign binds tighter
    // than the power, so -2^2 is 4.
    const std::pair<const char *, const char *> cases[] = {
        {"=(1+2)*3", "9"},
        {"=TRUE+1", "2"},
        {"=\"3\"+1", "4"},
        {"=\"\"+1", "#VALUE!"},
        {"=Z99+1", "1"},
        {"=1/0", "#DIV/0!"},
        {"=1/-0", "#DIV/0!"},
        {"=0^0", "1"},
        {"=(-8)^(1/3)", "#NUM!"},
        {"=10^400", "#NUM!"},
        {"=50%", "0.5"},
        // The left operand's error wins in arithmetic; a comparison gives the right one's unread left.
        {"=NA()+1/0", "#N/A"},
        {"=1/0+NA()", "#DIV/0!"},
        {"=NA()=1/0", "#DIV/0!"},
        {"=1/0<NA()", "#N/A"},
        {"=NA()&1/0", "#DIV/0!"},
        {"=-NA()", "#N/A"},
        {"=TRUE&1", "TRUE1"},
        {"=\"2000-01-01\"+0", "36526"},
        {"=(-8)^-1", "-0.125"},
        {"=2^1024", "#NUM!"},
        {"=2^1023*2", "#NUM!"},
        {"=\"a\"=\"A\"", "TRUE"},
        {"=1<\"a\"", "TRUE"},
        {"=\"z\"<TRUE", "TRUE"},
        {"=Z99=0", "TRUE"},
        {"=Z99=\"\"", "TRUE"},
        {"=\"a\"&1&TRUE", "a1TRUE"},
        {"=-2^2", "4"},
        {"=SUM(A1:A3)*2", "12"},
        {"=SUM(1,,2)", "3"},
        {"=SUM(TRUE,\"3\")", "4"},
        {"=SUM(\"x\")", "#VALUE!"},
        {"=SUM((A1,A3))", "4"},
        {"=SUM(A1:A3 A2:B2)", "2"},
        {"=A1 C3", "#NULL!"},
        {"=SUM(A1:B2 B2:C3)", "0"},
        {"=SUM((A1:A2,B1:B2) C1:C3)", "#NULL!"},
        {"=SUM((A1,#REF!))", "#REF!"},
        {"=SUM((A1:A3,A2:A3) A2:B2)", "4"},
        {"=COUNT(A1:B3)", "3"},
        {"=COUNTA(A1:B3)", "6"},
        {"=COUNT(1,,2)", "3"},
        {"=COUNT(1,#N/A)", "1"},
        {"=COUNT(TRUE)", "0"},
        {"=COUNT(\"3\")", "1"},
        {"=COUNTA(#N/A,TRUE)", "2"},
        {"=COUNTA(1,)", "2"},
        {"=COUNT(\"a\",SUM(1,#N/A,2),5)", "1"},
        {"=COUNT(7,B1=#N/A)", "1"},
        {"=COUNTBLANK(D1:E2)", "4"},
        {"=COUNTBLANK({1,\"\",2})", "1"},
        {"=COUNTA({1,\"\",2})", "3"},
        {"=SUM(Sheet2!A1:B2)", "30"},
        {"=Sheet2!A1+1", "11"},
        {"=CALL(\"libc.so.6\",\"system\",\"JCJ\",\"touch /tmp/x\")", "#N/A"},
        {"=EXECUTE(\"app\",\"cmd\")", "#N/A"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(Show(Eval(U16(text))), expected) << text;
}

TEST_F(EvaluateTest, MacroFunctionsAreReportedNotRun) {
    // The list collects reports over the life of the book, so it is emptied to make the count
    // below cover this one evaluation.
    Book.Unsupported.clear();
    Eval(u"=CALL(\"lib\",\"fn\")");
    ASSERT_EQ(Book.Unsupported.size(), 1u);
    EXPECT_EQ(Book.Unsupported[0].second, u"CALL");
}

TEST_F(EvaluateTest, ReferencesIntersectWithTheFormulaCell) {
    // The formula stands in row 2, which meets A1:A3 at A2, so the sum is 2 + 1 = 3. Row 5 misses
    // the block and gives an error.
    EXPECT_EQ(Show(Eval(u"=A1:A3+1", 2)), "3");
    EXPECT_EQ(Show(Eval(u"=A1:A3+1", 5)), "#VALUE!");
    EXPECT_EQ(Show(Eval(u"=A1:A3+1", 1)), "2"); // the first row and the last meet the block too
    EXPECT_EQ(Show(Eval(u"=A1:A3+1", 3)), "4");
    EXPECT_EQ(Show(Eval(u"=A1:A3+1", 4)), "#VALUE!");
    Book.SetNumber(1, 1, 3, 7);
    // A block of one row is cut by the formula's column instead of its row.
    EXPECT_EQ(Show(Eval(u"=A1:C1", 1, 2)), "3"); // B1 in column B
    EXPECT_EQ(Show(Eval(u"=A1:C1", 1, 3)), "7");
    EXPECT_EQ(Show(Eval(u"=A1:C1", 1, 4)), "#VALUE!");
    // A block with several rows and several columns has no single cell to pick, even for a formula
    // whose own row and column lie inside it.
    EXPECT_EQ(Show(Eval(u"=A1:B2", 1, 2)), "#VALUE!");
}

TEST_F(EvaluateTest, UnionsListTheirAreasInWrittenOrder) {
    auto tokens = ParseFormulaText(&Book, 1, u"=(A1:A2,C1,(B3,D4:E5))");
    TWorkbookInfo info(&Book, 1, 0, 9, 1, 1, 0, 0, false);
    TCalcState state;
    TFormulaValue v;
    // This evaluation keeps references as references, which ValueToRefList below needs; reading
    // the cells would lose the areas.
    tokens->EvalFormulaRef(&info, &state, v, 0);
    std::vector<TAddress> areas;
    ASSERT_EQ(ValueToRefList(v, areas, ErrValue), NoError);
    // Each area adds two corners, so the four areas give eight addresses. The single cell C1 is
    // listed twice, as both of its corners, and the nested union is flattened in place.
    ASSERT_EQ(areas.size(), 8u);
    const int corners[][2] = {{1, 1}, {2, 1}, {1, 3}, {1, 3}, {3, 2}, {3, 2}, {4, 4}, {5, 5}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(areas[i].Row, corners[i][0]) << i;
        EXPECT_EQ(areas[i].Col, corners[i][1]) << i;
    }
}

TEST_F(EvaluateTest, ArraysLiftElementByElement) {
    // The row {1,2} is repeated downwards and the column {10;20} sideways to a common 2 by 2
    // shape: 1 + 10, 2 + 10, then 1 + 20, 2 + 20.
    EXPECT_EQ(Show(Eval(u"={1,2}+{10;20}")), "{(11, 12), (21, 22)}");
    // Widths 3 and 2 differ and neither is 1, so nothing can be stretched and the whole result is
    // a single #N/A, not an array with one bad element.
    EXPECT_EQ(Show(Eval(u"={1,2,3}+{1,2}")), "#N/A");
    // An element that fails fails alone.
    EXPECT_EQ(Show(Eval(u"={1,#N/A}+1")), "{(2, #N/A)}");
    EXPECT_EQ(Show(Eval(u"={1,#N/A}+{1,1}")), "{(2, #N/A)}");
    EXPECT_EQ(Show(Eval(u"={\"x\",2}*{3;4}")), "{(#VALUE!, 6), (#VALUE!, 8)}");
    EXPECT_EQ(Show(Eval(u"=-{#DIV/0!,2}")), "{(#DIV/0!, -2)}");
    EXPECT_EQ(Show(Eval(u"={1,2}=1")), "{(TRUE, FALSE)}");
    EXPECT_EQ(Show(Eval(u"={1,2}/{1,0}")), "{(1, #DIV/0!)}");
    // With array set, the range is not cut by the formula's row and all three cells are
    // multiplied.
    EXPECT_EQ(Show(Eval(u"=A1:A3*10", 1, 10, true)), "{(10), (20), (30)}");
    EXPECT_EQ(Show(Eval(u"={\"a\",\"b\"}&{1;2}")), "{(a1, b1), (a2, b2)}");
}

TEST_F(EvaluateTest, HiddenRowsAndColumnsLeaveArraysAndFolds) {
    // Each value spells its position, row times ten plus column, so the expected texts show which
    // cells were left out.
    TMemoryWorkbook b(1);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            b.SetNumber(1, r, c, r * 10 + c);
    b.SetRowHidden(1, 2, true);
    b.SetColHidden(1, 2, true);
    TWorkbookInfo info(&b, 1, 0, 5, 1, 1, 0, 0, true);
    TCalcState state;
    TFormulaValue v;
    // With row 2 and column 2 hidden, the corners 11, 13, 31 and 33 remain as a dense 2 by 2 array
    // without gaps.
    ArrayValueAggregateNoHidden->AggRange(&info, 1, v, 0, &state, 3, 3, 1, 1, 1);
    EXPECT_EQ(Show(v), "{(11, 13), (31, 33)}");
    ArrayValueAggregate->AggRange(&info, 1, v, 0, &state, 3, 3, 1, 1, 1);
    EXPECT_EQ(v.DimLength(0), 3);

    auto tokens = ParseFormulaText(&b, 1, u"=SUM(A1:C3)+COUNT(A1:C3)");
    TWorkbookInfo cell(&b, 1, 9, 9, 1, 1, 0, 0, false);
    tokens->EvalFormula(&cell, &state, v, 0);
    // Without the hidden-rows setting all nine cells count: 36 + 66 + 96 = 198, plus a count of 9.
    EXPECT_EQ(Show(v), "207");
    state.IgnoreHiddenRows = true; // as SUBTOTAL 109 imposes
    tokens->EvalFormula(&cell, &state, v, 0);
    // Only the hidden row drops out here: 36 + 96 = 132 plus a count of 6. The cells of the hidden
    // column 2 still take part.
    EXPECT_EQ(Show(v), "138");
}

TEST_F(EvaluateTest, FormulaCellsAreCalculatedOnRead) {
    Book.SetFormula(1, 5, 1, u"=SUM(A1:A3)");
    Book.SetFormula(1, 6, 1, u"=A5*2");
    // Reading A6 pulls in A5 first: 1 + 2 + 3 = 6, doubled to 12. No recalculation is asked for.
    EXPECT_EQ(Book.GetCell(1, 6, 1).FormulaResult.Number, 12);
    Book.SetNumber(1, 1, 1, 11);
    // The write to A1 must reach A6 through A5, which is now 11 + 2 + 3 = 16.
    EXPECT_EQ(Book.GetCell(1, 6, 1).FormulaResult.Number, 32);
    Book.SetFormula(1, 7, 1, u"=A8+1");
    Book.SetFormula(1, 8, 1, u"=A7+1");
    TCalcState state;
    // A7 and A8 need each other. This read takes the caller's state, so the circular flag can be
    // inspected afterwards.
    Book.ReadCellValueForCalc(1, 7, 1, 0, &state, -1);
    EXPECT_TRUE(state.CircularRefMet);
}

TEST_F(EvaluateTest, NamesResolveInTheirScope) {
    // The second argument is the scope: 0 for the whole workbook, a sheet number for a name that
    // belongs to that sheet.
    Book.AddNamedFormula(u"Data", 0, u"=Sheet1!$A$1:$A$3");
    Book.AddNamedFormula(u"Local", 1, u"=Sheet1!$A$1");
    Book.AddNamedFormula(u"Local", 0, u"=Sheet2!$A$1");
    Book.AddNamedFormula(u"Loop", 0, u"=Loop+1");
    EXPECT_EQ(Show(Eval(u"=SUM(Data)")), "6");
    // A name that stands for a range is intersected like a written range, so row 2 picks A2.
    EXPECT_EQ(Show(Eval(u"=Data", 2)), "2");
    // On sheet 1 the sheet's own Local hides the workbook-wide one and gives A1 = 1. Sheet 2 has
    // no Local, so the same text falls back to the workbook's and gives 10.
    EXPECT_EQ(Show(Eval(u"=Local")), "1");
    EXPECT_EQ(Show(Book.Evaluate(u"=Local", 2, 1, 5)), "10");
    // A name defined through itself ends in an error value and not in endless recursion.
    EXPECT_EQ(Show(Eval(u"=Loop")), "#NAME?");
    EXPECT_EQ(Show(Eval(u"=INDIRECT(\"Data\")", 3)), "3");
    // INDIRECT finds a sheet-local name through the formula's sheet before the workbook scope.
    EXPECT_EQ(Show(Eval(u"=INDIRECT(\"Local\")")), "1");
    EXPECT_EQ(Show(Book.Evaluate(u"=INDIRECT(\"Local\")", 2, 1, 5)), "10");
    EXPECT_EQ(Show(Book.Evaluate(u"=INDIRECT(\"Sheet1!Local\")", 2, 1, 5)), "1");
    EXPECT_EQ(Show(Eval(u"=INDIRECT(\"Sheet2!Local\")")), "#REF!"); // that sheet has no such name
}

TEST_F(EvaluateTest, StructuredReferencesCoverTheirTableParts) {
    TMemoryWorkbook b(1);
    b.SetText(1, 1, 1, u"Region");
    b.SetText(1, 1, 2, u"Amount");
    for (int r = 2; r <= 4; ++r) {
        b.SetText(1, r, 1, u"R" + std::u16string(1, char16_t(u'0' + r)));
        b.SetNumber(1, r, 2, r * 100);
    }
    b.SetNumber(1, 5, 2, 999); // totals row
    // The table covers A1:B5: headers in row 1, data in rows 2 to 4 and totals in row 5. The data
    // of Amount sum to 200 + 300 + 400 = 900, and with the totals row to 1899.
    auto table =
        std::make_shared<TFormulaTable>(u"Sales", TXlsCellRange::Create(1, 1, 5, 2), true, true,
                                           std::vector<TFormulaTableColumn>{{u"Region", 1}, {u"Amount", 2}});
    b.AddTable(1, table);
    b.SetText(1, 1, 8, u"Count");
    b.SetNumber(1, 2, 8, 7);
    // This table has a header row but no totals row, so asking for its totals gives #REF! and not
    // an empty sum.
    b.AddTable(1, std::make_shared<TFormulaTable>(u"Plain", TXlsCellRange::Create(1, 8, 2, 8), true, false,
                                                  std::vector<TFormulaTableColumn>{{u"Count", 1}}));
    auto eval = [&](const char16_t *text, int row = 10, int col = 5) { return Show(b.Evaluate(text, 1, row, col)); };
    EXPECT_EQ(eval(u"=SUM(Plain[[#Data],[Count]])"), "7");
    EXPECT_EQ(eval(u"=SUM(Plain[[#Totals],[Count]])"), "#REF!");
    EXPECT_EQ(eval(u"=SUM(Sales[Amount])"), "900");
    EXPECT_EQ(eval(u"=SUM(Sales[#All])"), "1899");
    EXPECT_EQ(eval(u"=SUM(Sales[[#Totals],[Amount]])"), "999");
    EXPECT_EQ(eval(u"=COUNTA(Sales[[#Headers],[Region]:[Amount]])"), "2");
    // Columns written in reverse order name the same block as the line above.
    EXPECT_EQ(eval(u"=COUNTA(Sales[[#Headers],[Amount]:[Region]])"), "2");
    EXPECT_EQ(eval(u"=SUM(Sales[[#Data],[#Totals],[Amount]])"), "1899");
    // Empty brackets mean the data rows alone: three rows of two columns.
    EXPECT_EQ(eval(u"=COUNTA(Sales[])"), "6");
    EXPECT_EQ(eval(u"=COUNTA(Sales[#Data])"), "6");
    EXPECT_EQ(eval(u"=COUNTA(Sales[[#Headers],[#Totals]])"), "2"); // the header row only
    EXPECT_EQ(eval(u"=SUM(Sales[[#Headers],[#Data],[Amount]])"), "900");
    // COUNTA shows that the header cell is part of the block, one text plus three numbers. The SUM
    // above can't show it because it skips the text.
    EXPECT_EQ(eval(u"=COUNTA(Sales[[#Headers],[#Data],[Amount]])"), "4");
    EXPECT_EQ(eval(u"=SUM(Plain[#Totals])"), "#REF!");
    // A bracket in a column name is written with an apostrophe before it and read back as the same name.
    b.SetText(1, 1, 10, u"a[b");
    b.SetNumber(1, 2, 10, 42);
    b.AddTable(1, std::make_shared<TFormulaTable>(u"Odd", TXlsCellRange::Create(1, 10, 2, 10), true, false,
                                                  std::vector<TFormulaTableColumn>{{u"a[b", 1}}));
    EXPECT_EQ(eval(u"=SUM(Odd[a'[b])"), "42");
    {
        TFormulaTextOptions written;
        written.Workbook = &b;
        EXPECT_EQ(Utf8(FormulaToText(*ParseFormulaText(&b, 1, u"=SUM(Odd[a'[b])"), written)), "=SUM(Odd[a'[b])");
    }
    // The @ form takes the cell in the formula's own row, here B3 = 300. Only data rows qualify,
    // so the header and totals rows give #VALUE!.
    EXPECT_EQ(eval(u"=Sales[@Amount]", 3, 3), "300");
    EXPECT_EQ(eval(u"=Sales[@Amount]", 1, 3), "#VALUE!");
    EXPECT_EQ(eval(u"=Sales[@Amount]", 2, 3), "200");     // the first data row
    EXPECT_EQ(eval(u"=Sales[@Amount]", 4, 3), "400");     // the last
    EXPECT_EQ(eval(u"=Sales[@Amount]", 5, 3), "#VALUE!"); // the totals row
    EXPECT_EQ(eval(u"=SUM(INDIRECT(\"Sales[Amount]\"))"), "900");

    auto tokens = ParseFormulaText(&b, 1, u"=SUM(Sales[[Region]:[Amount]])");
    TFormulaTextOptions o;
    o.Workbook = &b;
    // The tokens were parsed before the rename, yet they print the new name: they follow the
    // column itself and don't keep its text. The index starts at 0, so 1 is Amount. Once that
    // column is deleted, the whole reference prints as #REF!.
    table->RenameColumn(1, u"Total");
    EXPECT_EQ(Utf8(FormulaToText(*tokens, o)), "=SUM(Sales[[Region]:[Total]])");
    table->DeleteColumn(1);
    EXPECT_EQ(Utf8(FormulaToText(*tokens, o)), "=SUM(#REF!)");
}

TEST_F(EvaluateTest, IndirectReadsA1AndR1C1Texts) {
    EXPECT_EQ(Show(Eval(u"=INDIRECT(\"A2\")")), "2");
    EXPECT_EQ(Show(Eval(u"=SUM(INDIRECT(\"Sheet2!A1:B3\"))")), "30");
    EXPECT_EQ(Show(Eval(u"=INDIRECT(\"R1C1\",FALSE)")), "1");
    // Brackets make the row relative to the formula's cell: from A2, one row down in the same
    // column is A3.
    EXPECT_EQ(Show(Eval(u"=INDIRECT(\"R[1]C\",FALSE)", 2, 1)), "3");
    EXPECT_EQ(Show(Eval(u"=SUM(INDIRECT(\"A:A\"))")), "6");
    // Row 1 also holds the text 3 in B1, which a sum over cells skips, so only A1 counts.
    EXPECT_EQ(Show(Eval(u"=SUM(INDIRECT(\"1:1\"))")), "1");
    EXPECT_EQ(Show(Eval(u"=SUM(INDIRECT(\"Sheet2!A2:B2\"))")), "20"); // one row, two columns
    EXPECT_EQ(Show(Eval(u"=INDIRECT(\"\")")), "#REF!");
    EXPECT_EQ(Show(Eval(u"=INDIRECT(\"xyz\")")), "#REF!");
    EXPECT_EQ(Show(Eval(u"=INDIRECT(\"A1\",\"maybe\")")), "#VALUE!");
    // In array mode the texts are resolved one by one and summed apart: 1 + 2 = 3 and 2 + 3 = 5.
    // Without it, as below, only the first text is used.
    EXPECT_EQ(Show(Eval(u"=SUM(INDIRECT({\"A1:A2\",\"A2:A3\"}))", 1, 10, true)), "{(3, 5)}");
    EXPECT_EQ(Show(Eval(u"=SUM(INDIRECT({\"A1:A2\",\"A2:A3\"}))")), "3");
    // Arrays of references of different heights: the shorter wins, and one row stretches.
    EXPECT_EQ(Show(Eval(u"=SUM(INDIRECT({\"A1\";\"A2\"}),INDIRECT({\"A1\";\"A2\";\"A3\"}))", 1, 10, true)),
              "{(2), (4)}");
    EXPECT_EQ(Show(Eval(u"=SUM(INDIRECT({\"A1\";\"A2\";\"A3\"}),INDIRECT({\"A1\";\"A2\"}))", 1, 10, true)),
              "{(2), (4)}");
    // A list of one row is reused for every row of the other: 1 + 3 and 2 + 3. The next check
    // swaps the arguments, since stretching must not depend on which comes first.
    EXPECT_EQ(Show(Eval(u"=SUM(INDIRECT({\"A1\";\"A2\"}),INDIRECT({\"A3\"}))", 1, 10, true)), "{(4), (5)}");
    EXPECT_EQ(Show(Eval(u"=SUM(INDIRECT({\"A3\"}),INDIRECT({\"A1\";\"A2\"}))", 1, 10, true)), "{(4), (5)}");
}

TEST_F(EvaluateTest, FoldsAreCachedInsideOneRecalculationOnly) {
    TMemoryWorkbook b(1);
    for (int r = 1; r <= 100; ++r)
        b.SetNumber(1, r, 1, r);
    b.SetFormula(1, 1, 3, u"=SUM(A:A)");
    b.SetFormula(1, 2, 3, u"=SUM(A:A)+1");
    // The counter is cleared after the setup, so that it covers the recalculation only.
    b.CellReads = 0;
    b.Recalc();
    EXPECT_EQ(b.CellReads, 100); // one fold for both formulas
    // The numbers 1 to 100 sum to 5050, and this formula adds 1. Changing A1 from 1 to 1001 then
    // moves the result to 6051.
    EXPECT_EQ(b.GetCell(1, 2, 3).FormulaResult.Number, 5051);
    b.SetNumber(1, 1, 1, 1001);
    EXPECT_EQ(b.GetCell(1, 2, 3).FormulaResult.Number, 6051); // no stale result after a write
    // Both caches must be gone once the recalculation is over, because a later write would leave
    // their contents out of date.
    EXPECT_FALSE(b.AggregateCache().Enabled());
    EXPECT_EQ(b.LookupCache(), nullptr);
}

TEST_F(EvaluateTest, RunningTotalsFoldEachRowOnceAndAgreeWithTheWalk) {
    TMemoryWorkbook b(1);
    b.SetRecalcThreadCount(1); // each recalculation thread folds with running sums of its own
    const int rows = 200;
    // The values are uneven fractions whose sums round, so a different order of additions could
    // change the last bits and fail the exact comparison below.
    for (int r = 1; r <= rows; ++r)
        b.SetNumber(1, r, 1, 0.1 * r + 1e-7 * (r % 7));
    b.SetText(1, 50, 1, u"5");
    b.SetCell(1, 60, 1, TCellValue::FromBoolean(true));
    // From row 150 on every total covers this error, and a running sum has to carry it forward
    // into each later row.
    b.SetCell(1, 150, 1, TCellValue::FromError(ErrDiv0));
    b.SetNumber(1, 80, 2, 1000); // a second column in the two-column block
    b.SetNumber(1, 1, 4, 1);
    auto text = [](int r) {
        const std::string s = std::to_string(r);
        return std::u16string(s.begin(), s.end());
    };
    for (int r = 1; r <= rows; ++r) {
        const std::u16string n = text(r);
        b.SetFormula(1, r, 3, u"=SUM(A$1:B" + n + u")");
        // Each D cell is the sum of those above plus 1, so it doubles from row to row: D2 = 2, D3
        // = 4, and D30 = 2 to the power 29 = 536870912. A running sum must wait for the cells it
        // covers to be calculated.
        if (r > 1 && r <= 30) // a block that holds the formulas asking for it
            b.SetFormula(1, r, 4, u"=SUM(D$1:D" + text(r - 1) + u")+1");
    }
    b.CellReads = 0;
    b.Recalc();
    EXPECT_LT(b.CellReads, 8 * rows); // a walk per formula would read about rows² / 2 cells
    double sum = 0;
    for (int r = 1; r <= rows; ++r) {
        TCellValue v = b.GetCell(1, r, 3);
        if (r >= 150) {
            EXPECT_TRUE(v.FormulaResult.IsError()) << r;
            continue;
        }
        // Rows 50 and 60 hold a text and a boolean, which a sum over cells passes by.
        if (r != 50 && r != 60)
            sum += 0.1 * r + 1e-7 * (r % 7);
        if (r == 80)
            sum += 1000;
        EXPECT_EQ(v.FormulaResult.Number, sum) << r; // the same additions in the same order
    }
    EXPECT_EQ(b.GetCell(1, 30, 4).FormulaResult.Number, 536870912.0);
}

TEST_F(EvaluateTest, DeepEvaluationsGiveAnErrorValueInsteadOfOverflowing) {
    TMemoryWorkbook b(1);
    b.SetNumber(1, 1, 1, 1);
    // Each cell needs the one above it, so reading the last cell first nests almost 6000
    // evaluations.
    for (int r = 2; r <= 6000; ++r)
        b.SetFormula(1, r, 1, u"=A" + U16(std::to_string(r - 1)) + u"+1");
    TCellValue v = b.GetCell(1, 6000, 1);
    EXPECT_EQ(Show(TFormulaValue::FromSingle(v.FormulaResult)), "#N/A");
    b.Recalc(); // bottom-up order keeps every chain short
    // The earlier #N/A must not stick to the cell. A1 is 1 and each row adds 1, so row 6000 gives
    // 6000.
    EXPECT_EQ(b.GetCell(1, 6000, 1).FormulaResult.Number, 6000);
}

TEST_F(EvaluateTest, ASmallThreadStackStopsDeepChainsToo) {
    TMemoryWorkbook b(1);
    b.SetNumber(1, 1, 1, 1);
    for (int r = 2; r <= 3000; ++r)
        b.SetFormula(1, r, 1, u"=A" + U16(std::to_string(r - 1)) + u"+1");
    // The thread gets one pointer, so the job bundles the book to read and the place for the
    // result. Both live on this test's stack and must outlast the thread.
    struct TJob {
        TMemoryWorkbook *Book;
        TCellValue Result;
    } job{&b, {}};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // std::thread has no setting for the stack size, hence the pthread calls. With 1 MiB the depth
    // guard has to fit the stack that it runs on, not a fixed depth suited to the main thread.
    pthread_attr_setstacksize(&attr, 1024 * 1024);
    pthread_t thread;
    auto run = [](void *p) -> void * {
        auto *j = static_cast<TJob *>(p);
        j->Result = j->Book->GetCell(1, 3000, 1);
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, run, &job), 0);
    // The join comes before the result is read, as the thread writes it until it ends.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(Show(TFormulaValue::FromSingle(job.Result.FormulaResult)), "#N/A");
}

TEST_F(EvaluateTest, CancellingStopsTheWalks) {
    TMemoryWorkbook b(1);
    for (int r = 1; r <= 100; ++r)
        b.SetNumber(1, r, 1, r);
    auto tokens = ParseFormulaText(&b, 1, u"=SUM(A:A)");
    TWorkbookInfo info(&b, 1, 0, 5, 1, 1, 0, 0, false);
    TCalcState state;
    // The request is already set when the evaluation starts, so the outcome doesn't depend on
    // timing.
    state.CancelRequest = std::make_shared<std::atomic<bool>>(true);
    TFormulaValue v;
    tokens->EvalFormula(&info, &state, v, 0);
    // The cancelled sum gives an error and never a partial total that could pass for the real one,
    // 5050.
    EXPECT_EQ(Show(v), "#N/A");
}

// A zero base: any integral exponent goes by repeated squaring (a negative one is the math fault
// #NUM!), any other exponent gives 0.
TEST_F(EvaluateTest, PowersOfAZeroBase) {
    // The last two cases have a base other than zero and show that ordinary negative and
    // fractional exponents keep their usual results.
    const std::pair<const char *, const char *> cases[] = {
        {"=0^0", "1"},   {"=0^2", "0"},    {"=0^-1", "#NUM!"}, {"=0^-0.5", "0"},
        {"=0^0.5", "0"}, {"=2^-1", "0.5"}, {"=4^0.5", "2"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(Show(Eval(U16(text))), expected) << text;
}

} // namespace
