// The token list protocol: walking, skipping, copying, comparing, deleting with jump targets, and
// the shared-token cache.
#include <gtest/gtest.h>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/convert/TokenListBuilder.h"
#include "sheet/formula/functions/FunctionFactory.h"
#include "sheet/formula/functions/FunctionTable.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/FormulaSymbols.h"

using namespace sheet;

namespace {

// Exercises token lists and single tokens: evaluation, completeness, copying, deletion, sharing
// through a function cache, and the way references react to moved or deleted rows. Lists are built
// by hand or parsed against a small in-memory workbook. Since tokens stand in reverse Polish
// order, the function's token follows its arguments, which is why the tests find it at a fixed
// index after them. Pointer comparison shows whether a token is shared, and SameToken or
// SameTokens whether two are equal in content.
TEST(TokenListTest, BaseIdsFoldTheClassBits) {
    // The value form 0x44 and the array form 0x64 both fold to 0x24. An id below 0x20 such as 0x19
    // has no class and stays as it is, and so does -1.
    EXPECT_EQ(BaseIdOf(0x44), 0x24);
    EXPECT_EQ(BaseIdOf(0x64), 0x24);
    EXPECT_EQ(BaseIdOf(0x41), 0x21);
    EXPECT_EQ(BaseIdOf(0x19), 0x19);
    EXPECT_EQ(BaseIdOf(-1), -1);
}

// Info and state are passed as null, so both lists have to give #N/A without consulting either.
TEST(TokenListTest, EmptyListsAndSharedFormulaMarkersGiveNA) {
    TParsedTokenList empty;
    TFormulaValue v;
    empty.EvalFormula(nullptr, nullptr, v, 0);
    EXPECT_EQ(v.AsErrorCode(), ErrNA);
    TParsedTokenList exp({new TExp_Token(0, 0)});
    EXPECT_TRUE(exp.IsSingleExp());
    exp.EvalFormula(nullptr, nullptr, v, 0);
    EXPECT_EQ(v.AsErrorCode(), ErrNA);
}

// The check starts at the end and walks back over whole operands: "+" takes 2 and 1 and ends at
// position 0. With a single operand "+" runs out of tokens, which is reported as error 22.
TEST(TokenListTest, CompleteAndIncompleteLists) {
    TParsedTokenList ok({new TIntDataToken(1), new TIntDataToken(2), OperatorToken(3)});
    ok.GoToEnd();
    EXPECT_NO_THROW(ok.CheckComplete());
    EXPECT_EQ(ok.GetPosition(), 0);
    TParsedTokenList bad({new TIntDataToken(1), OperatorToken(3)});
    bad.GoToEnd();
    try {
        bad.CheckComplete();
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 22);
    }
}

// The list owns its tokens; the raw pointers are kept only to read the targets after a deletion.
TEST(TokenListTest, DeletingKeepsJumpTargetsInStep) {
    auto *go = new TAttrGotoToken(3);
    auto *choose = new TAttrOptChooseToken(std::make_shared<std::vector<int>>(std::vector<int>{1, 4}));
    auto *mem = new TSimpleMemToken(0x26, 4);
    TParsedTokenList list({go, new TIntDataToken(1), choose, new TIntDataToken(2), mem});
    list.SetPosition(1);
    // Removing the token at index 1 lowers all the stored positions by one: the goto from 3 to 2,
    // the choose table from {1, 4} to {0, 3}, and the end of the memory token from 4 to 3. Without
    // this, jumps would land one token too far.
    list.DeleteCurrent();
    EXPECT_EQ(go->JumpTarget, 2);
    EXPECT_EQ((*choose->ChooseTargets)[0], 0);
    EXPECT_EQ((*choose->ChooseTargets)[1], 3);
    EXPECT_EQ(mem->MemEnd, 3);
    // A token after every jump target leaves the targets as they are.
    list.SetPosition(3);
    list.DeleteCurrent();
    EXPECT_EQ(go->JumpTarget, 2);
    EXPECT_EQ((*choose->ChooseTargets)[1], 3);
    // Two of the five tokens are gone, so position 3 now lies past the last one and there is
    // nothing to delete.
    list.SetPosition(3);
    try {
        list.DeleteCurrent();
        FAIL();
    } catch (const EZoduVerCoreException &e) {
        EXPECT_EQ(e.ErrorCode(), 0);
    }
}

TEST(TokenListTest, CopiesShareFunctionTokensAndCompareEqual) {
    TMemoryWorkbook a(1), b(1);
    auto list = ParseFormulaText(&a, 1, u"=SUM(A1,{1,2;3,4})+1");
    // Without a new cache the copy points at the same SUM token, found at index 2 after A1 and the
    // array.
    std::unique_ptr<TParsedTokenList> copy(list->CopyList(false, nullptr));
    EXPECT_TRUE(list->SameTokens(copy.get()));
    EXPECT_TRUE(list->SameTokens(list.get()));
    EXPECT_EQ(list->GetItem(2), copy->GetItem(2));
    // With another workbook's cache the copy gets its SUM from there, equal in content but a
    // different object. The lookup below finds it by function number, id and argument count.
    std::unique_ptr<TParsedTokenList> other(list->CopyList(true, b.FunctionCache()));
    EXPECT_NE(list->GetItem(2), other->GetItem(2));
    EXPECT_TRUE(list->SameTokens(other.get()));
    TBaseFunctionToken *found = nullptr;
    EXPECT_TRUE(b.FunctionCache()->FindFunctionToken(4, 0x42, found, 2));
    EXPECT_EQ(found, other->GetItem(2));
}

// Two formulas in one workbook hold the same SUM token, so changing its id in place would change
// both. WithId therefore returns another token for a new id, the same one each time it is asked,
// and the token itself when the id already matches.
TEST(TokenListTest, ReclassingASharedFunctionTokenLeavesOtherFormulasAlone) {
    auto first = std::make_unique<TMemoryWorkbook>(1);
    TMemoryWorkbook second(1);
    auto a = ParseFormulaText(first.get(), 1, u"=SUM(A1,B1)");
    auto b = ParseFormulaText(first.get(), 1, u"=SUM(A1,B1)");
    TBaseParsedToken *sum = a->GetItem(2);
    ASSERT_EQ(sum, b->GetItem(2));
    ASSERT_EQ(sum->GetId(), 0x42);
    EXPECT_EQ(sum->WithId(0x42, first->FunctionCache()), sum);
    TBaseParsedToken *asArray = sum->WithId(0x62, first->FunctionCache());
    EXPECT_NE(asArray, sum);
    EXPECT_EQ(asArray->GetId(), 0x62);
    EXPECT_EQ(b->GetItem(2)->GetId(), 0x42);
    EXPECT_EQ(sum->WithId(0x62, first->FunctionCache()), asArray);
    // A copy into another workbook holds only that workbook's tokens and outlives the first.
    std::unique_ptr<TParsedTokenList> copy(a->CopyList(true, second.FunctionCache()));
    // The lists go before the workbook whose cache supplied their shared tokens. Evaluating the
    // copy afterwards would read freed memory if it still held one of those.
    a.reset();
    b.reset();
    first.reset();
    TWorkbookInfo info(&second, 1, 0, 0, 1, 1, 0, 0, false);
    second.SetNumber(1, 1, 1, 2);
    second.SetNumber(1, 1, 2, 5);
    TCalcState state;
    TFormulaValue v;
    copy->EvalFormula(&info, &state, v, 0);
    EXPECT_EQ(v.ToSingle().Number, 7);
}

// A builder can hold its own tokens and shared operator tokens side by side. Deleting the shared
// "+" only takes it out of the builder: the same object must still be handed out afterwards.
TEST(TokenListTest, BuildersFreeOnlyTheirOwnTokens) {
    TParsedTokenListBuilder builder;
    std::unique_ptr<TParsedTokenList> empty(builder.ToTokenList());
    EXPECT_TRUE(empty->IsEmpty());
    TBaseParsedToken *add = OperatorToken(3);
    builder.Add(new TIntDataToken(1));
    builder.Add(add);
    builder.Delete(1);
    EXPECT_EQ(OperatorToken(3), add);
    EXPECT_EQ(add->GetId(), 3);
    EXPECT_EQ(builder.Count(), 1);
    // One token is left, so -1 and 1 are the nearest indexes outside the valid range on either
    // side.
    for (int index : {-1, 1}) {
        EXPECT_THROW(builder.Item(index), EArgumentOutOfRangeException) << index;
        EXPECT_THROW(builder.Delete(index), EArgumentOutOfRangeException) << index;
        EXPECT_THROW(builder.SetItem(index, add), EArgumentOutOfRangeException) << index;
    }
    // ToTokenList hands the tokens over and leaves the builder empty, so the two never own the
    // same token.
    std::unique_ptr<TParsedTokenList> list(builder.ToTokenList());
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(builder.Count(), 0);
}

TEST(TokenListTest, OperatorNumbersOutsideTheTableGiveUnsharedTokens) {
    for (int code : {3, 14, 18, 20})
        EXPECT_EQ(OperatorToken(code)->GetId(), code) << code;
    // These codes lie just outside the ranges 3 to 14 and 18 to 20. Each call creates a token the
    // caller must free, hence the unique_ptr, whereas the tokens of the loop above are shared and
    // must not be freed here.
    for (int code : {2, 15, 17, 21}) {
        std::unique_ptr<TBaseParsedToken> other(OperatorToken(code));
        EXPECT_FALSE(other->IsShared()) << code;
        EXPECT_EQ(other->GetId(), code);
        EXPECT_EQ(other->ArgCount, 2);
    }
}

TEST(TokenListTest, FunctionTokensAreSharedPerNumberIdAndArgumentCount) {
    RegisterWorksheetFunctions();
    TMemoryWorkbook book(1);
    auto a = ParseFormulaText(&book, 1, u"=SUM(A1)");
    auto b = ParseFormulaText(&book, 1, u"=SUM(B2)");
    auto c = ParseFormulaText(&book, 1, u"=SUM(A1,B2)");
    EXPECT_EQ(a->GetItem(1), b->GetItem(1));
    // The argument count is part of the key: SUM with one argument and SUM with two are separate
    // tokens. The second stands at index 2 because two references precede it.
    EXPECT_NE(a->GetItem(1), c->GetItem(2));
    TBaseFunctionToken *stdev = FunctionTokenFor(0x42, *FindFunctionByName(u"STDEV"), 2, book.FunctionCache());
    TBaseFunctionToken *stdevS = FunctionTokenFor(0x42, *FindFunctionByName(u"STDEV.S"), 2, book.FunctionCache());
    EXPECT_NE(stdev, stdevS);
    // Both functions are implemented by one class and are requested with the same id and argument
    // count, so neither the class nor those two values can tell the tokens apart.
    EXPECT_EQ(typeid(*stdev), typeid(*stdevS));
    EXPECT_EQ(dynamic_cast<TUnsupportedFunction *>(stdev), nullptr);
    EXPECT_EQ(FunctionTokenFor(0x42, *FindFunctionByName(u"STDEV.S"), 2, book.FunctionCache()), stdevS);
}

TEST(TokenListTest, ConstantArraysCompareByValueAndShape) {
    TMemoryWorkbook book(1);
    auto a = ParseFormulaText(&book, 1, u"={1,2;3,4}");
    auto b = ParseFormulaText(&book, 1, u"={1,2;3,4}");
    auto c = ParseFormulaText(&book, 1, u"={1,2}");
    auto d = ParseFormulaText(&book, 1, u"={1;2}");
    EXPECT_TRUE(a->GetItem(0)->SameToken(b->GetItem(0)));
    // Both arrays hold 1 and 2, but one is a single row of two columns and the other two rows of
    // one column, so comparing the elements alone would not be enough.
    EXPECT_FALSE(c->GetItem(0)->SameToken(d->GetItem(0)));
}

// The cache serves kinds up to 6 and counts up to 255, and keeps separate tokens for the two
// values of the last argument. A token built directly may hold a count of 256, but copying it
// through the cache throws.
TEST(TokenListTest, SpaceTokensComeFromTheCacheWithinTheirRange) {
    TFunctionCache cache;
    TAttrSpaceToken *a = cache.GetAttrSpaceToken(0, 3, false);
    EXPECT_EQ(a, cache.GetAttrSpaceToken(0, 3, false));
    EXPECT_NE(a, cache.GetAttrSpaceToken(0, 3, true));
    TAttrSpaceToken wide(0, 256, false);
    EXPECT_THROW(wide.CopyWithCache(&cache), ERangeError);
    EXPECT_THROW(cache.GetAttrSpaceToken(7, 1, false), ERangeError);
    EXPECT_EQ(cache.GetAttrSpaceToken(6, 255, true)->SpaceCount, 255);
    EXPECT_THROW(cache.GetAttrSpaceToken(0, 256, false), ERangeError);
    EXPECT_THROW(cache.GetAttrSpaceToken(0, -1, false), ERangeError);
}

TEST(TokenListTest, SkippedBranchesLeaveThePositionBeforeTheArguments) {
    TMemoryWorkbook book(1);
    // Arguments are read from the last to the first, so SUM meets #N/A with its 1 still unread. It
    // must step over that 1, or COUNT would take it for an argument of its own. COUNT ignores the
    // error and counts 1 and 3, giving 2.
    auto list = ParseFormulaText(&book, 1, u"=COUNT(1,SUM(1,#N/A,2),3)");
    TWorkbookInfo info(&book, 1, 0, 0, 1, 1, 0, 0, false);
    TCalcState state;
    TFormulaValue v;
    list->EvalFormula(&info, &state, v, 0);
    EXPECT_EQ(v.ToSingle().Number, 2);
    EXPECT_EQ(list->GetPosition(), 0);
    EXPECT_EQ(state.Depth, 0);
    // The branch not taken is stepped over, and an error inside the taken one still leaves IF before
    // its first argument: the enclosing COUNT reads its other arguments whole.
    RegisterWorksheetFunctions();
    // COUNT sees 1, the result of IF, and 4. The total is 3 when IF yields 3 and 2 when it yields
    // the error, whichever branch the error stands in.
    for (const auto &[text, count] : {std::pair{u"=COUNT(1,IF(0,SUM(1,#N/A),3),4)", 3},
                                      {u"=COUNT(1,IF(1,SUM(1,#N/A),3),4)", 2},
                                      {u"=COUNT(1,IF(1,3,SUM(1,#N/A)),4)", 3}}) {
        auto branch = ParseFormulaText(&book, 1, text);
        branch->EvalFormula(&info, &state, v, 0);
        // The formulas are plain ASCII, so narrowing them unit by unit keeps the failure message
        // readable.
        EXPECT_EQ(v.ToSingle().Number, count) << std::string(text, text + std::char_traits<char16_t>::length(text));
        EXPECT_EQ(branch->GetPosition(), 0);
    }
}

TEST(TokenListTest, ReferenceTokensWrapAndTurnIntoRefErrors) {
    EXPECT_EQ(WrapRow(-1, 1), 65535);
    // A row above the signed 16-bit range turns negative: 40000 - 65536 = -25536.
    EXPECT_EQ(WrapRowSigned(40000, false, 1), -25536);
    // One row above a formula in the first row is the last row of the grid; one below the last, the first.
    TAreaNToken above(tkAreaN, -1, -1, 0, 0, false, false, false, false, 2);
    EXPECT_EQ(above.ResolvedRow1(0), MaxRowIndex);
    EXPECT_EQ(above.ResolvedRow1(1), 0);
    TAreaNToken below(tkAreaN, 1, 1, 0, 0, false, false, false, false, 2);
    EXPECT_EQ(below.ResolvedRow2(MaxRowIndex), 0);
    EXPECT_EQ(below.ResolvedRow2(MaxRowIndex - 1), MaxRowIndex);
    TRefToken ref(tkRef, 5, 0, false, false);
    // Marking a reference twice must leave it as it was after the first time, with the id not
    // shifted again.
    ref.MakeRefError();
    ref.MakeRefError();
    EXPECT_EQ(ref.Id, tkRefErr);
    TRefToken moved(tkRef, 9, 0, false, false);
    int row = moved.Row;
    // The new index comes back through the first argument: row 9 lies below the deleted rows 4 to
    // 6 and moves up three, to 6. Row 5 further down is among them and becomes a reference error.
    moved.MoveCoord(row, 4, true, 1048575, -3);
    EXPECT_EQ(row, 6);
    TRefToken gone(tkRef, 5, 0, false, false);
    row = gone.Row;
    gone.MoveCoord(row, 4, true, 1048575, -3);
    EXPECT_TRUE(gone.IsRefError());
    // Rows 4..6 go: 6 is the last that goes, 7 the first that stays and moves up.
    for (const auto &[from, to] : {std::pair{6, -1}, {7, 4}}) {
        TRefToken t(tkRef, from, 0, false, false);
        row = t.Row;
        t.MoveCoord(row, 4, true, 1048575, -3);
        EXPECT_EQ(t.IsRefError() ? -1 : row, to) << from;
    }
    // A move may reach the last row, not beyond it.
    for (const auto &[from, to] : {std::pair{1048574, 1048575}, {1048575, -1}}) {
        TRefToken t(tkRef, from, 0, false, false);
        row = t.Row;
        t.MoveCoord(row, -1, false, 1048575, 1);
        EXPECT_EQ(t.IsRefError() ? -1 : row, to) << from;
    }
    // A missing jump table equals another missing one, but not a table that exists and is empty.
    TAttrOptChooseToken none(nullptr), none2(nullptr), emptyTable(std::make_shared<std::vector<int>>());
    EXPECT_TRUE(none.SameToken(&none2));
    EXPECT_FALSE(none.SameToken(&emptyTable));
}

TEST(TokenListTest, RelativeReferencesFollowTheOffsets) {
    TMemoryWorkbook book(1);
    book.SetNumber(1, 3, 1, 42);
    auto list = ParseFormulaText(&book, 1, u"=A1+$A$3");
    // The row offset is 2: the relative A1 reads A3 while $A$3 stays put, so both operands are 42
    // and the sum is 84.
    TWorkbookInfo info(&book, 1, 0, 0, 1, 1, 2, 0, false);
    TCalcState state;
    TFormulaValue v;
    list->EvalFormula(&info, &state, v, 0);
    EXPECT_EQ(v.ToSingle().Number, 84);
    auto last = ParseFormulaText(&book, 1, u"=A1048576");
    // An offset of one row pushes A1048576 off the grid. The result is #REF!, not a wrap to the
    // first row as with the TAreaNToken above.
    TWorkbookInfo below(&book, 1, 0, 0, 1, 1, 1, 0, false);
    last->EvalFormula(&below, &state, v, 0);
    EXPECT_EQ(v.AsErrorCode(), ErrRef);
}

} // namespace

namespace {

TEST(TokenListTest, DeletedRowsShrinkMoveOrInvalidateAreas) {
    // 0-based rows 5..9 deleted: a block of five rows starting at 1-based row 6.
    TXlsCellRange block = TXlsCellRange::Create(6, 1, 10, 16384);
    // Rows are 0-based here, unlike in the block. The references are absolute in rows and columns,
    // which does not exempt them from following a deletion.
    auto area = [](int r1, int r2) { return TAreaToken(tkArea, r1, r2, 0, 0, true, true, true, true); };
    TAreaToken inside = area(6, 8), across = area(0, 6), below = area(10, 19), whole = area(0, 1048575);
    TAreaToken exact = area(5, 9), pastEnd = area(5, 10), toLast = area(10, 1048575);
    for (TAreaToken *t : {&inside, &across, &below, &whole, &exact, &pastEnd, &toLast})
        t->DeleteRows(0, -1, block);
    // An area that loses all its rows becomes an error. With one more row, 5 to 10, only row 10
    // survives and moves up to 5, leaving a one-row area.
    EXPECT_TRUE(exact.IsRefError());
    EXPECT_FALSE(pastEnd.IsRefError());
    EXPECT_EQ(pastEnd.Row1, 5);
    EXPECT_EQ(pastEnd.Row2, 5);
    EXPECT_EQ(toLast.Row1, 5);
    // An end on the last row of the grid stays there instead of moving up five rows, so an area
    // open to the bottom remains open. The start still moves, from 10 to 5.
    EXPECT_EQ(toLast.Row2, 1048575);
    EXPECT_TRUE(inside.IsRefError());
    // Of rows 0 to 6 the last two are deleted, so the area shrinks to 0 to 4. Rows 10 to 19 lie
    // wholly below and keep their height, moving to 5 to 14.
    EXPECT_EQ(across.Row1, 0);
    EXPECT_EQ(across.Row2, 4);
    EXPECT_EQ(below.Row1, 5);
    EXPECT_EQ(below.Row2, 14);
    EXPECT_EQ(whole.Row2, 1048575);
    EXPECT_FALSE(whole.IsRefError());
}

} // namespace
