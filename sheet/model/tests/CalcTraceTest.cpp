// The calculation trace stack (the oldest entry drops out when full, the depth keeps counting, pops
// of dropped entries hand nothing out), the duplicate-free list of unsupported formulas, the
// presentation token list and the replace action.
#include <gtest/gtest.h>

#include "sheet/model/core/DropoutStack.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/values/CellAddressWithFileName.h"

using namespace sheet;

namespace {

// The column is fixed at 1, so test entries differ only by file name and row.
TCellAddressWithFileName Cell(const char16_t *file, int row) {
    return TCellAddressWithFileName::Create(file, TCellAddress(u"Sheet1", row, 1, false, false));
}

// Despite its name this returns the message text, or "(none)" if f raises nothing.
std::u16string ErrorCodeOf(const std::function<void()> &f) {
    try {
        f();
    } catch (const Exception &e) {
        return e.Message();
    }
    return u"(none)";
}

// Catches core exceptions only and gives -1 when none is raised, so 206 below can come from
// nothing but a core error.
int CoreCode(const std::function<void()> &f) {
    try {
        f();
    } catch (const EZoduVerCoreException &e) {
        return e.ErrorCode();
    }
    return -1;
}

} // namespace

TEST(DropoutStack, FullRingDropsTheOldest) {
    // A capacity of 3 holds two entries, as one slot of the ring stays free. The third push
    // therefore already drops the first entry, while Depth still counts all three.
    TDropoutStack<TCellAddressWithFileName> stack(3);
    stack.Push(Cell(u"a.xls", 1));
    stack.Push(Cell(u"a.xls", 2));
    stack.Push(Cell(u"a.xls", 3));
    EXPECT_EQ(stack.Depth(), 3);
    EXPECT_EQ(stack.StoredCount(), 2);
    auto held = stack.ToArray();
    ASSERT_EQ(held.size(), 2u);
    // ToArray lists the entries from oldest to newest, the reverse of the order in which Pop
    // returns them.
    EXPECT_EQ(held[0], Cell(u"a.xls", 2));
    EXPECT_EQ(held[1], Cell(u"a.xls", 3));

    TCellAddressWithFileName out = Cell(u"x", 9);
    EXPECT_TRUE(stack.Pop(out));
    EXPECT_EQ(out, Cell(u"a.xls", 3));
    EXPECT_TRUE(stack.Pop(out));
    EXPECT_EQ(out, Cell(u"a.xls", 2));
    // A recognisable value is put in first, to show that a pop of a dropped entry leaves its
    // argument untouched.
    out = Cell(u"x", 9);
    EXPECT_FALSE(stack.Pop(out)); // the first push had dropped out
    EXPECT_EQ(out, Cell(u"x", 9));
    // Three pushes allow three pops, including the one that returned false. The fourth finds a
    // depth of 0 and raises error 206.
    EXPECT_EQ(CoreCode([&] { stack.Pop(out); }), 206);
    EXPECT_EQ(stack.Depth(), 0);
    EXPECT_TRUE(stack.ToArray().empty());
}

// With the free slot taken off, nothing can be stored. The two pushes still count, so two pops
// return false before the third raises.
TEST(DropoutStack, CapacityOneHoldsNothing) {
    TDropoutStack<TCellAddressWithFileName> stack(1);
    stack.Push(Cell(u"a", 1));
    stack.Push(Cell(u"a", 2));
    EXPECT_EQ(stack.StoredCount(), 0);
    TCellAddressWithFileName out;
    EXPECT_FALSE(stack.Pop(out));
    EXPECT_FALSE(stack.Pop(out));
    EXPECT_EQ(CoreCode([&] { stack.Pop(out); }), 206);
}

TEST(DropoutStack, WrapsRoundManyTimes) {
    TDropoutStack<TCellAddressWithFileName> stack(4);
    for (int i = 1; i <= 50; ++i)
        stack.Push(Cell(u"b", i));
    // Fifty pushes go round four slots many times; rows 48, 49 and 50 remain.
    auto held = stack.ToArray();
    ASSERT_EQ(held.size(), 3u);
    EXPECT_EQ(held[0].Address.Row, 48);
    EXPECT_EQ(held[2].Address.Row, 50);
    EXPECT_EQ(stack.Depth(), 50);
}

TEST(DropoutStack, FileNameAndAddressBothCount) {
    // File names are compared with regard to case, so "a" and "A" are different entries.
    EXPECT_TRUE(TCellAddressWithFileName::Differs(Cell(u"a", 1), Cell(u"A", 1)));
    EXPECT_TRUE(TCellAddressWithFileName::Differs(Cell(u"a", 1), Cell(u"a", 2)));
    TCellAddressWithFileName c = Cell(u"a", 1);
    c.Clear();
    EXPECT_TRUE(c.FileName.empty());
    EXPECT_TRUE(c.Address.IsNull());
}

TEST(CellSet, AddingTwiceKeepsOne) {
    TCellSet set;
    set.Add({3, 4});
    set.Add({3, 4});
    // Row and column are not interchangeable: {4, 3} is a second cell beside {3, 4}.
    set.Add({4, 3});
    EXPECT_EQ(set.Count(), 2);
    EXPECT_TRUE(set.Contains({4, 3}));
    EXPECT_FALSE(set.Contains({3, 3}));
}

#include "sheet/model/values/UnsupportedFormulas.h"

namespace {

std::unique_ptr<TUnsupportedFormula> Unknown(const char16_t *name, int row,
                                             std::vector<TCellAddressWithFileName> chain = {}) {
    // The order in which these arguments are evaluated does not matter: std::move only binds a
    // reference to chain, and the vector is emptied later, inside the constructor. chain.empty()
    // thus always sees the original contents.
    return std::make_unique<TUnsupportedFormula>(chain.empty() ? ufUnknownFunction : ufCircularReference,
                                                 std::move(chain), name, u"book.xlsx",
                                                 TCellAddress(u"Sheet1", row, 2, false, false));
}

} // namespace

TEST(UnsupportedFormulaList, KeepsTheFirstOfEqualEntriesInOrderMet) {
    TUnsupportedFormulaList list;
    // The list takes ownership of each entry. The second one equals the first and is dropped, so
    // four calls leave three entries.
    list.Add(Unknown(u"FOO", 3));
    list.Add(Unknown(u"FOO", 3));
    list.Add(Unknown(u"FOO", 1));
    list.Add(Unknown(u"BAR", 3));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0].Cell.Row, 3);
    EXPECT_EQ(list[1].Cell.Row, 1);
    EXPECT_EQ(list[2].Detail, u"BAR");
    // The same cell of another linked workbook is another entry.
    auto other = Unknown(u"FOO", 3);
    // Changed before the entry is added; name, row and kind stay equal, so the file name alone
    // makes the difference.
    other->FileName = u"linked.xlsx";
    EXPECT_FALSE(other->Equals(Unknown(u"FOO", 3).get()));
    list.Add(std::move(other));
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[3].FileName, u"linked.xlsx");
}

TEST(UnsupportedFormulaList, CircularChainsTellEntriesApartThoughTheyHashAlike) {
    auto a = Unknown(u"", 5, {Cell(u"a", 1)});
    auto b = Unknown(u"", 5, {Cell(u"a", 1), Cell(u"a", 2)});
    // Equal hashes must not be taken for equal entries: the chains have one and two cells, and
    // only Equals tells them apart.
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    EXPECT_FALSE(a->Equals(b.get()));
    TUnsupportedFormulaList list;
    list.Add(std::move(a));
    list.Add(std::move(b));
    // A fresh copy is built because a and b are null after being moved into the list. It equals
    // the first entry and is dropped.
    list.Add(Unknown(u"", 5, {Cell(u"a", 1)}));
    EXPECT_EQ(list.Count(), 2);
}

#include "sheet/model/values/ReplaceAction.h"
#include "sheet/model/values/TokenList.h"

namespace {

// Counts live tokens through a reference to the test's own variable, which must outlive every
// token. The overriding destructor is reached even when the list deletes through a TToken pointer.
struct TCountedToken : TToken {
    explicit TCountedToken(int &alive) : TToken(ttData), Alive(alive) { ++Alive; }
    ~TCountedToken() override { --Alive; }
    int &Alive;
};

} // namespace

TEST(TokenList, OwnsItsTokens) {
    int alive = 0;
    std::shared_ptr<ITokenList> list;
    NewTokenList(2, list);
    auto e = list->GetEnumerator();
    // The list starts empty although 2 was passed when creating it.
    EXPECT_FALSE(e.MoveNext());
    // The list owns the raw pointer from here on, so the test never deletes a token itself.
    list->Add(new TCountedToken(alive));
    list->Add(new TCountedToken(alive));
    list->Insert(0, new TToken(ttOperator));
    EXPECT_EQ(list->GetItem(0)->Kind, ttOperator);
    list->SetItem(1, new TToken(ttWhitespace)); // frees the token it replaces
    EXPECT_EQ(alive, 1);
    // After the insert the counted tokens stood at 1 and 2. SetItem replaced the one at 1, and
    // this frees the last.
    list->Delete(2);
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(ErrorCodeOf([&] { list->GetItem(5); }), u"Index out of bounds");
    auto walk = list->GetEnumerator();
    int kinds = 0;
    while (walk.MoveNext())
        kinds = kinds * 100 + walk.Current()->Kind;
    EXPECT_EQ(kinds, ttOperator * 100 + ttWhitespace);
    list->Add(new TCountedToken(alive));
    // Both enumerators are still in scope, but they do not keep the tokens alive.
    list.reset();
    EXPECT_EQ(alive, 0);
}

TEST(ReplaceAction, StartsUnhandledWithACopyOfTheValue) {
    TCellValue v = TCellValue::FromText(u"new");
    TReplaceAction action(3, 4, 1, 17, v);
    // Overwriting the source after construction shows that the action holds its own copy.
    v = TCellValue::FromNumber(1);
    EXPECT_EQ(action.Value.AsText(), u"new");
    EXPECT_FALSE(action.Handled);
    EXPECT_EQ(action.FormatIndex, 17);
    EXPECT_EQ(action.ReplacementNumber, 1);
}
