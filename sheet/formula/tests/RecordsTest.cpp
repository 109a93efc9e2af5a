// Formula records and spans, the evaluation trace, the whitespace stack, and structured references
// read from stored text that are resolved once the tables are known.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/functions/TableTokens.h"
#include "sheet/formula/parser/WhiteSpaceStack.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tokens/Aggregates.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/values/Formula.h"

using namespace sheet;

namespace {

TEST(RecordsTest, SpansStoreCountsMinusOneAndMasterNegated) {
    TFormulaSpan zero;
    EXPECT_EQ(zero.RowCount(), 1);
    EXPECT_EQ(zero.ColCount(), 1);
    EXPECT_TRUE(zero.IsMaster());
    TFormulaSpan s = TFormulaSpan::Create(3, 2, false);
    EXPECT_EQ(s.FRowCountMinus1, 2);
    EXPECT_EQ(s.FColCountMinus1, 1);
    EXPECT_EQ(s.FNotMaster, 1);
    EXPECT_FALSE(s.IsOneCell());
    for (const auto &[rows, cols, one] : {std::tuple{1, 1, true}, {1, 2, false}, {2, 1, false}})
        EXPECT_EQ(TFormulaSpan::Create(rows, cols, true).IsOneCell(), one) << rows << "x" << cols;
    EXPECT_TRUE(zero.IsOneCell());
    TFormulaSpan cleared = s;
    cleared.Clear();
    EXPECT_EQ(cleared, TFormulaSpan::Default());
    EXPECT_EQ(TFormula::Create(u"=A1", TSingleFormulaValue::FromNumber(1)),
              TFormula::Create(u"=A1", TSingleFormulaValue::FromNumber(2)));
    EXPECT_FALSE(TFormula::Create(u"=A1") == TFormula::Create(u"=a1"));
}

TEST(RecordsTest, InfoCopiesFollowTheirOwnWorkbook) {
    TWorkbookInfo none(nullptr, 1, 0, 0, 1, 1, 0, 0, false);
    EXPECT_FALSE(none.Date1904);
    none.ReportUnsupported(0, u"ignored");
    TMemoryWorkbook book(1);
    book.SetDates1904(true);
    auto copy = none.CopyInfo();
    copy->SetFile(&book);
    EXPECT_TRUE(copy->Date1904);
    EXPECT_FALSE(none.Date1904);

    // A copy keeps every field, the nesting of array arguments too.
    TWorkbookInfo full(&book, 2, 3, 4, 5, 6, 7, 8, true);
    full.ArrayDepth = 2;
    auto same = full.CopyInfo();
    EXPECT_EQ(same->File, &book);
    EXPECT_EQ(std::vector<int>({same->Sheet, same->Row, same->Col, same->ArrayRows, same->ArrayCols, same->RowOffset,
                                same->ColOffset, same->ArrayDepth}),
              std::vector<int>({2, 3, 4, 5, 6, 7, 8, 2}));
    EXPECT_TRUE(same->IsArrayFormula);
    EXPECT_TRUE(same->Date1904);
}

TEST(RecordsTest, TraceRendersIndentedLabelsAndStyledValues) {
    TDebugStack trace;
    trace.AddItem(u"Total", TCellValue::FromNumber(3));
    trace.Indent();
    trace.AddItem(u"Name", TCellValue::FromString(u"x"));
    trace.AddItem(u"Flag", TCellValue::FromBoolean(true));
    trace.Unindent();
    trace.AddItem(u"Gap", TCellValue());
    trace.AddItem(u"Fault", TCellValue::FromError(ErrNA));
    TRichString text;
    trace.RenderTrace(TZvFont::InitDefault(), text);
    EXPECT_EQ(text.Text, u"Total: 3\n   Name: \u201Cx\u201D\n   Flag: TRUE\nGap: null\nFault: #N/A");
    // An empty value takes no run of its own: "null" stays in the label's.
    ASSERT_EQ(text.Runs.size(), 9u);
    EXPECT_EQ(text.Runs[0].Font.Style, 1);
    EXPECT_EQ(text.Runs[1].Font.Style, 2);
    EXPECT_EQ(text.Runs[1].Font.Color, TZvFont::InitDefault().Color);
    EXPECT_EQ(text.Runs[3].Font.Color, TExcelColor::FromArgb(0xFF993300));
    EXPECT_EQ(text.Runs[5].Font.Color, TExcelColor::FromArgb(0xFF0000FF));
    EXPECT_EQ(text.Runs[7].Font.Style, 1);
    EXPECT_EQ(text.Runs[8].Font.Color, TExcelColor::FromArgb(0xFFFF0000));
}

TEST(RecordsTest, WhiteSpaceStackPopsWhatWasPushed) {
    TWhiteSpaceStack stack;
    stack.PushRecord(TWhiteSpace::Create(2, 1, 3, 0));
    TWhiteSpace r;
    stack.PopRecord(r);
    EXPECT_EQ(r, TWhiteSpace::Create(2, 1, 3, 0));
    EXPECT_THROW(stack.PopRecord(r), Exception);
    EXPECT_THROW(stack.Peek(r), Exception);
    EXPECT_EQ(stack.Count(), 0);
    stack.PushRecord(TWhiteSpace::Create(1, 3, 2, 2));
    stack.MakeTopPlain();
    stack.Peek(r);
    EXPECT_EQ(r, TWhiteSpace::Create(1, 1, 2, 0));
    stack.PushRecord(TWhiteSpace::Create(0, 5, 0, 4));
    stack.MakeTopPlain();
    stack.Peek(r);
    EXPECT_EQ(r, TWhiteSpace::Create(0, 5, 0, 4));
    // Blanks alone, or line breaks alone, are made plain too.
    stack.PushRecord(TWhiteSpace::Create(0, 5, 2, 4));
    stack.MakeTopPlain();
    stack.Peek(r);
    EXPECT_EQ(r, TWhiteSpace::Create(0, 1, 2, 0));
    stack.PushRecord(TWhiteSpace::Create(1, 5, 0, 4));
    stack.MakeTopPlain();
    stack.Peek(r);
    EXPECT_EQ(r, TWhiteSpace::Create(1, 1, 0, 0));
}

TEST(RecordsTest, WhiteSpaceStackKeepsOrderPastItsFirstRecords) {
    // Deep nesting outgrows the records the stack holds in place.
    TWhiteSpaceStack stack;
    for (int i = 0; i < 40; ++i)
        stack.PushRecord(TWhiteSpace::Create(i, 1, 40 - i, 0));
    EXPECT_EQ(stack.Count(), 40);
    stack.PushRecord(TWhiteSpace::Create(7, 3, 7, 2));
    stack.MakeTopPlain();
    TWhiteSpace r;
    stack.PopRecord(r);
    EXPECT_EQ(r, TWhiteSpace::Create(7, 1, 7, 0));
    for (int i = 39; i >= 0; --i) {
        stack.Peek(r);
        EXPECT_EQ(r, TWhiteSpace::Create(i, 1, 40 - i, 0));
        stack.PopRecord(r);
        EXPECT_EQ(r, TWhiteSpace::Create(i, 1, 40 - i, 0));
    }
    EXPECT_EQ(stack.Count(), 0);
    EXPECT_THROW(stack.Peek(r), Exception);
}

TEST(RecordsTest, AnArrayTokenBelongsToOneCache) {
    TFunctionCache first, second;
    auto *token = new TArrayDataToken(0x60, NewValueArray(1, 1));
    first.AddArrayData(token);
    EXPECT_THROW(first.AddArrayData(token), Exception);
    // A second owner would free it twice.
    EXPECT_THROW(second.AddArrayData(token), Exception);
    TBaseParsedToken *copy = token->CopyWithCache(&second);
    EXPECT_NE(copy, token);
    EXPECT_TRUE(copy->SameToken(token));
    // A constant array without rows has no value; one row of one element is its element.
    TParsedTokenList list;
    TFormulaValue v;
    TArrayDataToken noRows(0x40, NewValueArray(0, 0)), oneRow(0x40, NewValueArray(1, 1));
    list.SetPosition(0);
    noRows.EvalValue(list, nullptr, v, 0, nullptr, CellValueAggregate);
    EXPECT_EQ(v.AsErrorCode(), ErrValue);
    oneRow.EvalValue(list, nullptr, v, 0, nullptr, CellValueAggregate);
    EXPECT_FALSE(v.IsError());
}

TEST(RecordsTest, StoredStructuredReferencesResolveWhenTheTablesAreKnown) {
    TMemoryWorkbook book(1);
    book.SetNumber(1, 2, 2, 5);
    book.SetNumber(1, 3, 2, 7);
    TPendingStructRefList pending;
    TFormulaConvertTextToInternal good(&book, 1, u"=SUM(Sales[Amount])");
    good.UseFileTextMode(&pending);
    good.Parse();
    auto tokens = good.DetachResult();
    TFormulaConvertTextToInternal stale(&book, 1, u"=SUM(Sales[Gone])");
    stale.UseFileTextMode(&pending);
    stale.Parse();
    auto staleTokens = stale.DetachResult();
    ASSERT_EQ(pending.size(), 2u);
    book.AddTable(
        1, std::make_shared<TFormulaTable>(u"Sales", TXlsCellRange::Create(1, 1, 3, 2), true, false,
                                              std::vector<TFormulaTableColumn>{{u"Region", 1}, {u"Amount", 2}}));
    for (const TPendingStructRef &p : pending)
        ResolvePendingStructRef(*p.Token, &book, p);
    TWorkbookInfo info(&book, 1, 9, 9, 1, 1, 0, 0, false);
    TCalcState state;
    TFormulaValue v;
    tokens->EvalFormula(&info, &state, v, 0);
    EXPECT_EQ(v.ToSingle().Number, 12);
    staleTokens->EvalFormula(&info, &state, v, 0);
    EXPECT_EQ(v.ToSingle().AsErrorCode(), 23);
    EXPECT_FALSE(book.Unsupported.empty());
}

// A file's formula naming a table or column that is gone, or a malformed specifier, still loads:
// the reference reads #REF! and the workbook records why; the other formulas are untouched.
TEST(RecordsTest, StaleStoredStructuredReferencesLoadAsRefErrors) {
    TMemoryWorkbook book(1);
    book.SetNumber(1, 2, 2, 5);
    book.SetNumber(1, 3, 2, 7);
    book.AddTable(
        1, std::make_shared<TFormulaTable>(u"Sales", TXlsCellRange::Create(1, 1, 3, 2), true, false,
                                              std::vector<TFormulaTableColumn>{{u"Region", 1}, {u"Amount", 2}}));
    auto load = [&](const char16_t *text, TPendingStructRefList *pending) {
        TFormulaConvertTextToInternal converter(&book, 1, text);
        converter.SetBaseCell(9, 9);
        converter.UseFileTextMode(pending);
        converter.Parse();
        return converter.DetachResult();
    };
    TPendingStructRefList pending;
    auto goneTable = load(u"=SUM(Gone[Amount])", &pending);
    auto malformed = load(u"=SUM(Sales[[Region],,[Amount]])", &pending);
    for (const TPendingStructRef &p : pending)
        ResolvePendingStructRef(*p.Token, &book, p);
    // Without a pending list the tables known now decide at once.
    auto goneColumn = load(u"=SUM(Sales[Gone])+1", nullptr);
    auto good = load(u"=SUM(Sales[Amount])+1", nullptr);
    EXPECT_EQ(book.Unsupported.size(), 3u);
    TWorkbookInfo info(&book, 1, 9, 9, 1, 1, 0, 0, false);
    TCalcState state;
    for (auto *tokens : {goneTable.get(), malformed.get(), goneColumn.get()}) {
        TFormulaValue v;
        tokens->EvalFormula(&info, &state, v, 0);
        EXPECT_EQ(v.ToSingle().AsErrorCode(), ErrRef);
    }
    TFormulaValue v;
    good->EvalFormula(&info, &state, v, 0);
    EXPECT_EQ(v.ToSingle().Number, 13);
}

} // namespace

namespace {

TEST(RecordsTest, DataTablesCalculateTheirFormulaWithTheInputsReplaced) {
    // B1 input x, A2 input y; the table formula in A1 (top-left corner) is x*10+y.
    TMemoryWorkbook book(1);
    book.SetNumber(1, 10, 10, 1); // x input cell J10
    book.SetNumber(1, 11, 10, 2); // y input cell J11
    book.SetFormula(1, 1, 1, u"=J10*10+J11");
    book.SetNumber(1, 1, 2, 3); // row input values along the top
    book.SetNumber(1, 1, 3, 4);
    book.SetNumber(1, 2, 1, 5); // column input values down the left
    book.SetNumber(1, 3, 1, 6);
    book.SetDataTable(1, TXlsCellRange::Create(2, 2, 3, 3), TCellAddress(10, 10, true, true),
                      TCellAddress(11, 10, true, true));
    EXPECT_EQ(book.GetCell(1, 2, 2).FormulaResult.Number, 35);
    EXPECT_EQ(book.GetCell(1, 3, 3).FormulaResult.Number, 46);
    EXPECT_EQ(book.GetCell(1, 1, 1).FormulaResult.Number, 12); // the formula itself is unchanged
    TParsedTokenList tokens(std::vector<TBaseParsedToken *>{new TTableToken(1, 1)});
    TFormulaTextOptions o;
    o.Workbook = &book;
    EXPECT_EQ(FormulaToText(tokens, o), u"{=TABLE(J10,J11)}");
    TParsedTokenList noTable(std::vector<TBaseParsedToken *>{new TTableToken(7, 7)});
    TWorkbookInfo info(&book, 1, 7, 7, 1, 1, 0, 0, false);
    TCalcState state;
    TFormulaValue v;
    noTable.EvalFormula(&info, &state, v, 0);
    EXPECT_EQ(v.AsErrorCode(), 42);
    // The marker of a table that cannot be calculated gives #N/A even where a table stands.
    TParsedTokenList marker(std::vector<TBaseParsedToken *>{new TTableObjToken(1, 1)});
    TWorkbookInfo inTable(&book, 1, 1, 1, 1, 1, 0, 0, false);
    marker.EvalFormula(&inTable, &state, v, 0);
    EXPECT_EQ(v.AsErrorCode(), 42);

    // A row input alone: each formula stands left of the table, its input value above the cell.
    TMemoryWorkbook rows(1);
    rows.SetNumber(1, 10, 10, 1);
    rows.SetFormula(1, 2, 1, u"=J10*2");
    rows.SetNumber(1, 1, 2, 3);
    rows.SetNumber(1, 1, 3, 4);
    rows.SetDataTable(1, TXlsCellRange::Create(2, 2, 2, 3), TCellAddress(10, 10, true, true), TCellAddress());
    EXPECT_EQ(rows.GetCell(1, 2, 2).FormulaResult.Number, 6);
    EXPECT_EQ(rows.GetCell(1, 2, 3).FormulaResult.Number, 8);
    // A table in the first column has no column left of it for its formulas.
    TMemoryWorkbook edge(1);
    edge.SetNumber(1, 10, 10, 1);
    edge.SetDataTable(1, TXlsCellRange::Create(2, 1, 2, 2), TCellAddress(10, 10, true, true), TCellAddress());
    ASSERT_TRUE(edge.GetCell(1, 2, 1).FormulaResult.IsError());
    EXPECT_EQ(edge.GetCell(1, 2, 1).FormulaResult.AsErrorCode(), ErrRef);
}

TEST(RecordsTest, DataTableCellsCalculateEachFormulaOnceUntilAChange) {
    // A chain in column E where each formula reads the one above twice: calculated afresh on every
    // read it would take 2^20 reads per table cell.
    TMemoryWorkbook book(1);
    book.SetNumber(1, 1, 5, 1); // E1: the input cell
    for (int r = 2; r <= 21; ++r) {
        const std::string above = "E" + std::to_string(r - 1);
        const std::u16string ref(above.begin(), above.end());
        book.SetFormula(1, r, 5, u"=" + ref + u"+" + ref);
    }
    book.SetFormula(1, 1, 2, u"=E21"); // B1: the table formula over column input E1
    for (int r = 2; r <= 4; ++r)
        book.SetNumber(1, r, 1, r); // A2:A4: the input values
    book.SetDataTable(1, TXlsCellRange::Create(2, 2, 4, 2), TCellAddress(), TCellAddress(1, 5, true, true));
    book.CellReads = 0;
    for (int pass = 0; pass < 3; ++pass)
        for (int r = 2; r <= 4; ++r)
            EXPECT_EQ(book.GetCell(1, r, 2).FormulaResult.Number, r * 1048576.0);
    EXPECT_LT(book.CellReads, 500);
    book.SetNumber(1, 3, 1, 10); // a change: the table follows
    EXPECT_EQ(book.GetCell(1, 3, 2).FormulaResult.Number, 10 * 1048576.0);
    EXPECT_EQ(book.GetCell(1, 21, 5).FormulaResult.Number, 1048576.0); // the chain itself is unchanged
}

TEST(RecordsTest, AttributeSumActsAsSum) {
    TMemoryWorkbook book(1);
    book.SetNumber(1, 1, 1, 2);
    book.SetNumber(1, 2, 1, 3);
    auto tokens = ParseFormulaText(&book, 1, u"=A1:A2");
    std::vector<TBaseParsedToken *> items{tokens->GetItem(0)->CopyToken(), AttrSumToken()};
    TParsedTokenList list(items);
    TWorkbookInfo info(&book, 1, 5, 5, 1, 1, 0, 0, false);
    TCalcState state;
    TFormulaValue v;
    list.EvalFormula(&info, &state, v, 0);
    EXPECT_EQ(v.ToSingle().Number, 5);
    TFormulaTextOptions o;
    o.Workbook = &book;
    EXPECT_EQ(FormulaToText(list, o), u"=SUM(A1:A2)");
    EXPECT_EQ(AttrSumToken()->WithId(0x62, book.FunctionCache()), AttrSumToken());
}

} // namespace
