// Presentation tokens: what each parsed token becomes, and the checks of the token setters.
#include <gtest/gtest.h>

#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/expressions/TokensToExpression.h"
#include "sheet/formula/functions/TableTokens.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/formula/tokens/NameXToken.h"
#include "sheet/model/core/CoreMessages.h"

using namespace sheet;

namespace {

// Checks the conversion from parsed to presentation tokens and the token classes on their own.
// Most tests parse a formula against a TMemoryWorkbook, convert it and compare kinds and members;
// others build the token list by hand to reach ids and indexes directly. Items and Kinds flatten a
// list for comparison, and ExpectCoreError checks both the code and the text of a raised error.
std::vector<TToken *> Items(const ITokenList &list) {
    std::vector<TToken *> items;
    for (TListEnumerator<TToken *> e = list.GetEnumerator(); e.MoveNext();)
        items.push_back(e.Current());
    return items;
}

std::vector<int> Kinds(const ITokenList &list) {
    std::vector<int> kinds;
    for (TToken *t : Items(list))
        kinds.push_back(t->Kind);
    return kinds;
}

// The text is searched as a part of the message, so a test can name just the parameter or the
// range. An exception of another type is not caught here and fails the test through the framework.
template <class F> void ExpectCoreError(int code, const std::string &saying, F &&f) {
    try {
        f();
        // Reached when the call returned normally; without it a setter that stopped checking would
        // pass unnoticed.
        ADD_FAILURE() << "no error " << code;
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), code);
        EXPECT_NE(Utf8(e.Message()).find(saying), std::string::npos) << Utf8(e.Message());
    }
}

} // namespace

TEST(TokensToExpression, SumOfARangePlusOne) {
    TMemoryWorkbook book(1);
    std::unique_ptr<TParsedTokenList> tokens = ParseFormulaText(&book, 1, u"=SUM(A1:B2)+1");
    std::shared_ptr<ITokenList> list = TokensToExpression(&book, *tokens);
    // Reverse Polish order puts operands first: the range, SUM over it, the 1, then the plus.
    // ASSERT stops the test here on a mismatch, which the static_casts below depend on.
    ASSERT_EQ(Kinds(*list), (std::vector<int>{ttCellRange, ttFunction, ttData, ttOperator}));
    auto *range = static_cast<TTokenCellRange *>(list->GetItem(0));
    // The corners are stored as 0, 0, 1, 1 and presented one higher.
    EXPECT_EQ(range->Coords, (std::array<int, 4>{1, 1, 2, 2}));
    EXPECT_EQ(range->Absolute, (std::array<bool, 4>{false, false, false, false}));
    auto *sum = static_cast<TTokenFunction *>(list->GetItem(1));
    EXPECT_EQ(Utf8(sum->FunctionName()), "SUM");
    EXPECT_EQ(sum->ArgumentCount(), 1);
    TFormulaValue one = static_cast<TTokenData *>(list->GetItem(2))->Data();
    EXPECT_EQ(one.AsNumber(), 1);
    EXPECT_EQ(static_cast<TTokenOperator *>(list->GetItem(3))->Operator, 3);
}

TEST(TokensToExpression, EveryKindOfOperand) {
    TMemoryWorkbook book(2);
    book.AddNamedFormula(u"Total", 0, u"=Sheet1!$A$1");
    // The function has to be known before parsing, so that MyFunc(1) becomes a user function call.
    book.RegisterUserFunction(u"MyFunc");
    std::unique_ptr<TParsedTokenList> tokens = ParseFormulaText(
        &book, 1,
        u"=-$B$3%&\"t\"&TRUE&#DIV/0!&1.5&{1,2}&Total&Sheet2!C4&SUM(Sheet1:Sheet2!A1:B2)&#REF!&(A1,B1)&MyFunc(1)&"
        u"IF(A1,,2)& (A1 A2)");
    std::shared_ptr<ITokenList> list = TokensToExpression(&book, *tokens);
    std::vector<int> kinds = Kinds(*list);
    // Asks just that each kind occurs somewhere; order and number are not compared in this test.
    for (int kind : {ttOperator, ttData, ttDataArray, ttName, ttCellAddress, ttCellRange, ttReferenceError, ttRangeOp,
                     ttParenthesis, ttFunction, ttMissingArgument, ttWhitespace})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
    for (TToken *t : Items(*list)) {
        // $B$3, A1 and the other plain cells have no sheet and are passed over, which leaves
        // Sheet2!C4 with row 4 and column 3.
        if (auto *c = dynamic_cast<TTokenCellAddress *>(t); c && !c->Address().Sheet.empty()) {
            EXPECT_EQ(Utf8(c->Address().Sheet), "Sheet2");
            EXPECT_EQ(c->Address().Row, 4);
            EXPECT_EQ(c->Address().Col, 3);
        }
        // The sheet filter picks the range of SUM(Sheet1:Sheet2!A1:B2), the one whose two sheet
        // texts differ.
        if (auto *r = dynamic_cast<TTokenCellRange *>(t); r && !r->Sheet1.empty()) {
            EXPECT_EQ(Utf8(r->Sheet1), "Sheet1");
            EXPECT_EQ(Utf8(r->Sheet2), "Sheet2");
        }
        if (auto *f = dynamic_cast<TTokenFunction *>(t); f && f->FunctionName().empty()) {
            EXPECT_EQ(f->ArgumentCount(), 1); // MyFunc(1): the name is the first operand
        }
        if (auto *w = dynamic_cast<TTokenWhitespace *>(t)) {
            EXPECT_EQ(w->WhitespaceCount(), 1);
            EXPECT_EQ(w->LineBreak, 0);
        }
    }
}

TEST(TokensToExpression, NamesCarryTheSheetTheyAreLocalTo) {
    TMemoryWorkbook book(2);
    book.AddNamedFormula(u"Rate", 0, u"=1");
    // Scope 2 makes the name local to the second sheet, while scope 0 above makes Rate a name of
    // the workbook.
    book.AddNamedFormula(u"Local", 2, u"=2");
    // Parsed as a formula of sheet 2, the sheet that Local belongs to.
    std::unique_ptr<TParsedTokenList> tokens = ParseFormulaText(&book, 2, u"=Rate+Local");
    std::shared_ptr<ITokenList> list = TokensToExpression(&book, *tokens);
    ASSERT_EQ(Kinds(*list), (std::vector<int>{ttName, ttName, ttOperator}));
    auto *global = static_cast<TTokenName *>(list->GetItem(0));
    auto *local = static_cast<TTokenName *>(list->GetItem(1));
    EXPECT_EQ(Utf8(global->Name()), "Rate");
    EXPECT_EQ(Utf8(global->Sheet), "");
    EXPECT_EQ(Utf8(local->Name()), "Local");
    EXPECT_EQ(Utf8(local->Sheet), "Sheet2");
}

TEST(TokensToExpression, SpaceKindsGiveTheirPlaceAndCharacter) {
    // Declared before the token lists, so it is destroyed after them and the tokens it hands out
    // stay valid.
    TFunctionCache cache;
    // Kind 6, the blanks before the leading equals sign, has no place in the presented formula.
    const int expected[][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {-1, -1}};
    for (int kind = 0; kind <= 6; ++kind) {
        TParsedTokenList tokens({cache.GetAttrSpaceToken(kind, 2, false)});
        // Whitespace is converted without asking the workbook, so a null one will do.
        std::shared_ptr<ITokenList> list = TokensToExpression(nullptr, tokens);
        ASSERT_EQ(list->Count(), 1);
        auto *w = dynamic_cast<TTokenWhitespace *>(list->GetItem(0));
        // Kind 6 becomes TTokenUnsupported, the cast gives null, and the -1 stands for "no
        // whitespace token" in the expected table. For kind 5 the pair is 5 % 2 = 1 and 5 / 2 = 2.
        EXPECT_EQ(w ? w->LineBreak : -1, expected[kind][0]) << kind;
        EXPECT_EQ(w ? w->Position : -1, expected[kind][1]) << kind;
        // The substitute 2 lets kind 6 pass this check, as it has no count to compare.
        EXPECT_EQ(w ? w->WhitespaceCount() : 2, 2) << kind;
    }
}

TEST(TokensToExpression, RelativeFormsCountFromOne) {
    TMemoryWorkbook book(1);
    TFormulaConvertTextToInternal converter(&book, 1, u"=B3+SUM(C4:D5)", true, true);
    // The base cell is 0-based, so this is B2. It must be set before Parse, which works out the
    // offsets from it.
    converter.SetBaseCell(1, 1);
    converter.Parse();
    std::unique_ptr<TParsedTokenList> tokens = converter.DetachResult();
    std::shared_ptr<ITokenList> list = TokensToExpression(&book, *tokens);
    ASSERT_EQ(list->GetItem(0)->Kind, ttRelativeCellAddress);
    auto *cell = static_cast<TTokenRelativeCellAddress *>(list->GetItem(0));
    // B3 lies one row below B2 in the same column; the offset (1, 0) plus one gives 2 and 1.
    EXPECT_EQ(cell->Row, 2);
    EXPECT_EQ(cell->Column, 1);
    ASSERT_EQ(list->GetItem(1)->Kind, ttRelativeCellRange);
    // C4:D5 is offset from B2 by (2, 1) and (3, 2); adding one gives 3, 2, 4, 3.
    EXPECT_EQ(static_cast<TTokenRelativeCellRange *>(list->GetItem(1))->Coords, (std::array<int, 4>{3, 2, 4, 3}));
}

TEST(TokensToExpression, ExternalNamesAreLeftOutAndMissingNamesUnsupported) {
    TMemoryWorkbook book(1);
    // The workbook defines no names, so name 1 of the TNameXToken is out of range and gives null,
    // while name 5 of the TNameToken gives an unsupported token. The id 0x2A makes the TRefToken a
    // reference error despite its class.
    TParsedTokenList tokens({new TNameXToken(0x39, 0, 1), new TNameToken(0x23, 5), new TIntDataToken(2),
                             new TRefToken(0x2A, 0, 0, false, false), new TAttrGotoToken(4)});
    std::shared_ptr<ITokenList> list = TokensToExpression(&book, tokens);
    // Five tokens go in and four come out; the goto attribute at the end keeps its place as
    // unsupported.
    EXPECT_EQ(Kinds(*list), (std::vector<int>{ttUnsupported, ttData, ttReferenceError, ttUnsupported}));
    auto *error = static_cast<TTokenReferenceError *>(list->GetItem(2));
    EXPECT_EQ(error->IsArea, 0);
    EXPECT_EQ(error->Is3D, 0);
}

TEST(TokensToExpression, RangeOperatorsAttributeSumAndThreeDimensionalErrors) {
    TMemoryWorkbook book(2);
    std::unique_ptr<TParsedTokenList> tokens = ParseFormulaText(&book, 1, u"=(A1:B2 B2,C3)");
    std::shared_ptr<ITokenList> list = TokensToExpression(&book, *tokens);
    std::vector<int> ops;
    for (TToken *t : Items(*list))
        if (auto *op = dynamic_cast<TTokenRangeOp *>(t))
            ops.push_back(op->RangeOperator);
    // RangeOperator 1 is the intersection of A1:B2 with B2, which binds tighter than the comma, so
    // it comes before the union, 0.
    EXPECT_EQ(ops, (std::vector<int>{1, 0})); // the intersection first, then the union
    // Built by hand to fix the ids: 0x3C and 0x3D are the error forms of a 3D cell and a 3D area,
    // and the conversion goes by them and not by the token classes.
    TParsedTokenList sum({new TRefToken(0x24, 0, 0, false, false), AttrSumToken(),
                          new TRef3dToken(0x3C, 0, 0, 0, false, false),
                          new TArea3dToken(0x3D, 0, 0, 1, 0, 1, false, false, false, false)});
    list = TokensToExpression(&book, sum);
    ASSERT_EQ(Kinds(*list), (std::vector<int>{ttCellAddress, ttFunction, ttReferenceError, ttReferenceError}));
    auto *function = static_cast<TTokenFunction *>(list->GetItem(1));
    EXPECT_EQ(Utf8(function->FunctionName()), "SUM");
    EXPECT_EQ(function->ArgumentCount(), 1);
    for (int i : {2, 3}) {
        auto *error = static_cast<TTokenReferenceError *>(list->GetItem(i));
        // Position 2 holds the cell error with IsArea 0, position 3 the area error with IsArea 1.
        EXPECT_EQ(error->IsArea, i - 2);
        EXPECT_EQ(error->Is3D, 1);
    }
}

TEST(TokensToExpression, SettersCheckTheirValues) {
    EXPECT_NO_THROW(TTokenFunction(u"SUM", 3));
    ExpectCoreError(5, "ArgumentCount", [] { TTokenFunction(u"SUM", 256); });
    // Repeats the call above to check another part of the same message, the allowed range.
    ExpectCoreError(5, "0 - 255", [] { TTokenFunction(u"SUM", 256); });
    ExpectCoreError(24, "NOSUCHFUNCTION", [] { TTokenFunction(u"NOSUCHFUNCTION", 1); });
    // 255 is the highest count accepted; 256 is refused above.
    EXPECT_NO_THROW(TTokenFunction(u"SUM", 255));
    // Covers two edges at once: a lower-case name is found, and 0 is the lowest count.
    EXPECT_NO_THROW(TTokenFunction(u"sum", 0));
    ExpectCoreError(5, "-1 is not on the range 0 - 255", [] { TTokenFunction(u"SUM", -1); });
    // The constructor succeeds with "SUM", so the error comes from the setter, which refuses the
    // empty name that the constructor lets through.
    ExpectCoreError(170, "FunctionName", [] { TTokenFunction(u"SUM", 1).SetFunctionName(u""); });
    EXPECT_EQ(TTokenFunction(u"", 2).FunctionName(), u""); // a user function: its name is an operand
    ExpectCoreError(5, "1 - 2147483647", [] { TTokenWhitespace(0, 0, 0); });
    ExpectCoreError(5, "WhitespaceCount", [] { TTokenWhitespace(-1, 0, 0); });
    EXPECT_EQ(TTokenWhitespace(1, 1, 2).WhitespaceCount(), 1);
    ExpectCoreError(170, "\"Name\"", [] { TTokenName(u"", u"", u""); });
    EXPECT_EQ(TTokenName(u"Sales", u"", u"").Name(), u"Sales");
    // The text reads as a cell, which a name must not do, so it fails as invalid (173) and not as
    // empty (170).
    ExpectCoreError(173, "A1", [] { TTokenName(u"A1", u"", u""); });
    // The braces matter: with parentheses the line would declare a function and construct nothing.
    ExpectCoreError(170, "Data", [] { TTokenData data{TFormulaValue()}; });
    ExpectCoreError(170, "Data", [] { TTokenDataArray data{nullptr}; });
    ExpectCoreError(170, "Address", [] { TTokenCellAddress(u"", TCellAddress()); });
}

TEST(TokensToExpression, TokenListOwnsItsTokens) {
    TTokenList list(0);
    int seen = 0;
    for (TToken *t : Items(list)) {
        (void)t;
        ++seen;
    }
    EXPECT_EQ(seen, 0);
    list.Add(new TTokenParenthesis());
    list.SetItem(0, new TTokenMissingArgument()); // the parenthesis is freed (the sanitizer build checks)
    EXPECT_EQ(list.GetItem(0)->Kind, ttMissingArgument);
    // Index 1 equals the count, the first position past the end.
    EXPECT_ANY_THROW(list.GetItem(1));
    list.Insert(0, new TTokenOperator(3));
    // The insert moved the missing argument to index 1, so this removes it and leaves the
    // operator.
    list.Delete(1);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItem(0)->Kind, ttOperator);
}
