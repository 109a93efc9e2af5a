// The tokens only the binary form carries: mem-area copies and comparison, the one volatile mark,
// and jump targets that follow the removal of a token before them.
#include <gtest/gtest.h>

#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/MemTokens.h"

using namespace sheet;

namespace {

// Each call makes a vector of its own, so two tokens share areas only when one was copied from the
// other; the pointer checks below rely on this.
TRefRanges Ranges(std::initializer_list<TRefRange> ranges) {
    return std::make_shared<std::vector<TRefRange>>(ranges);
}

} // namespace

TEST(MemTokens, MemAreasCompareByIdEndAndNumberOfAreas) {
    // These two differ in the coordinates of their single area and still have to compare equal,
    // because only the number of areas counts.
    TMemAreaToken a(0x26, 3, Ranges({{0, 0, 1, 1}})), b(0x26, 3, Ranges({{5, 5, 9, 9}}));
    TMemAreaToken twoAreas(0x26, 3, Ranges({{0, 0, 1, 1}, {2, 2, 3, 3}})), otherEnd(0x26, 4, Ranges({{0, 0, 1, 1}}));
    TMemAreaToken otherClass(0x46, 3, Ranges({{0, 0, 1, 1}}));
    EXPECT_TRUE(a.SameToken(&b));
    EXPECT_FALSE(a.SameToken(&twoAreas));
    EXPECT_FALSE(a.SameToken(&otherEnd));
    EXPECT_FALSE(a.SameToken(&otherClass));
    // For the error token the third argument takes part in the comparison: 7 equals 7 but not 23,
    // with id and end unchanged.
    TMemErrToken e1(0x27, 2, 7), e2(0x27, 2, 7), e3(0x27, 2, 23);
    EXPECT_TRUE(e1.SameToken(&e2));
    EXPECT_FALSE(e1.SameToken(&e3));
    // Both ends are 3, so the id or type alone has to tell these tokens apart.
    TMemNoMemToken n(0x28, 3);
    TMemFuncToken f(0x29, 3);
    EXPECT_FALSE(n.SameToken(&f));
}

TEST(MemTokens, ListCopyOwnsItsAreasAndTokenCopySharesThem) {
    TParsedTokenList list({new TMemAreaToken(0x26, 2, Ranges({{0, 0, 1, 1}})),
                           new TAreaToken(0x25, 0, 1, 0, 1, false, false, false, false)});
    auto *original = static_cast<TMemAreaToken *>(list.GetItem(0));
    std::unique_ptr<TParsedTokenList> copy(list.CopyList(false, nullptr));
    auto *copied = static_cast<TMemAreaToken *>(copy->GetItem(0));
    // Different pointers with equal contents show a deep copy: changing the areas in one list
    // can't reach the other.
    EXPECT_NE(copied->Ranges, original->Ranges);
    EXPECT_EQ(*copied->Ranges, *original->Ranges);
    // A copy of the single token keeps the same pointer, so a change to the areas through either
    // token shows in both.
    std::unique_ptr<TBaseParsedToken> member(original->CopyToken());
    EXPECT_EQ(static_cast<TMemAreaToken *>(member.get())->Ranges, original->Ranges);
    EXPECT_TRUE(list.SameTokens(copy.get()));
}

TEST(MemTokens, VolatileMarkIsSharedAndNeverFreed) {
    TAttrVolatileToken *mark = AttrVolatileToken();
    EXPECT_TRUE(mark->IsShared());
    EXPECT_EQ(mark->CopyForList(), mark);
    {
        // The inner scope destroys the list and its copy before the last check, so the mark has to
        // outlive two lists that held it.
        TParsedTokenList list({mark, new TIntDataToken(1)});
        std::unique_ptr<TParsedTokenList> copy(list.CopyList(false, nullptr));
        EXPECT_EQ(copy->GetItem(0), mark);
    }
    EXPECT_EQ(AttrVolatileToken(), mark);
}

TEST(MemTokens, RemovingATokenLowersTheEndsBehindIt) {
    TParsedTokenList list({new TMemAreaToken(0x26, 3, Ranges({})), new TMemFuncToken(0x29, 3),
                           new TRefToken(0x24, 0, 0, false, false), new TIntDataToken(1)});
    // Removing position 0 moves the integer token from position 3 to 2. The function token moves
    // from 1 to 0, and its end has to drop from 3 to 2 to keep marking the same place.
    list.SetPosition(0);
    list.DeleteCurrent();
    EXPECT_EQ(static_cast<TSimpleMemToken *>(list.GetItem(0))->MemEnd, 2);
}
