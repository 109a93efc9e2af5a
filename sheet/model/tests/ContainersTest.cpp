// Lists, owning lists, stacks, sorted lists and nullable records.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sheet/model/core/Lists.h"
#include "sheet/model/core/Nullable.h"

using namespace sheet;

namespace {

// Exercises the containers through small traced sequences and checks counts, capacities, order and
// errors after the steps. This type counts its living objects in a shared counter, which lets the
// object list tests see exactly when a list frees an item. Tests that use the counter must set it
// first, because its value carries over from one test to the next. ExpectIndexError is the common
// check for bad positions and keys.
struct TTracked {
    static inline int Alive = 0;
    int Id;
    // Only this constructor counts up. A copy would lower the counter on its death without having
    // raised it, so the tests handle these objects by pointer.
    explicit TTracked(int id) : Id(id) { ++Alive; }
    ~TTracked() { --Alive; }
};

// Passes only when the call raises the out of range exception with this exact message; an
// exception of an unrelated type goes on to the test framework.
void ExpectIndexError(const std::function<void()> &f) {
    try {
        f();
        FAIL() << "no exception";
    } catch (const EArgumentOutOfRangeException &e) {
        EXPECT_EQ(e.Message(), u"Index out of bounds");
    }
}

} // namespace

TEST(TuList, GrowthRule) {
    // The rows follow one rule: at least 4, doubled up to 1000, then more by 1000 or by half,
    // whichever is larger. So 1500 grows to 2500 and 4000 to 6000. The last row lands exactly on
    // the largest 32-bit integer.
    struct {
        int n, grown;
    } cases[] = {{0, 4}, {4, 8}, {999, 1998}, {1000, 2000}, {1500, 2500}, {4000, 6000}, {2147482647, 2147483647}};
    for (auto c : cases)
        EXPECT_EQ(GrowCapacity(c.n), c.grown) << c.n;
    // One more than the last row: adding 1000 no longer fits into 32 bits, so this raises.
    EXPECT_THROW(GrowCapacity(2147482648), EIntOverflow);
}

TEST(TuList, AppendsGrowGeometricallyOnLargeLists) {
    TuList<int> list;
    EXPECT_EQ(list.Capacity(), 0);
    // A set keeps each capacity once, so its size counts the reallocations.
    std::set<int> capacities;
    for (int i = 0; i < 1000000; ++i) {
        list.Add(i);
        capacities.insert(list.Capacity());
        if (i == 0) {
            EXPECT_EQ(list.Capacity(), 4);
        }
        if (i == 4) {
            EXPECT_EQ(list.Capacity(), 8);
        }
    }
    // Fixed steps of 1000 would need about 1000 reallocations here.
    EXPECT_LT(capacities.size(), 40u);
    EXPECT_EQ(list[999999], 999999);
}

TEST(TuList, IndexChecksRaiseBeforeAnyChange) {
    TuList<int> list;
    for (int i = 0; i < 4; ++i)
        list.Add(i);
    // The list holds four items, so 4 is no valid position to delete, though it is a valid one to
    // insert at, as an append. DeleteRange(2, 3) would need five items.
    ExpectIndexError([&] { list.Delete(4); });
    ExpectIndexError([&] { list.GetItem(-1); });
    ExpectIndexError([&] { list.DeleteRange(2, 3); });
    ExpectIndexError([&] { list.Insert(5, 9); });
    list.DeleteRange(99, 0); // no items, no check
    EXPECT_EQ(list.Count(), 4);
    list.Insert(4, 7);
    EXPECT_EQ(list[4], 7);
    // The items go from 0, 1, 2, 3, 7 to 0, 3, 7.
    list.DeleteRange(1, 2);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[1], 3);
    EXPECT_EQ(list[2], 7);
    // Remove looks for the value 3, not the position.
    list.Remove(3);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list[1], 7);
}

TEST(TuList, FilledAndArrayAppends) {
    TuList<int> list;
    // Appending no items must not allocate. The value comes first and the count second, so the
    // next call appends five nines and the capacity becomes 10.
    list.AddFilled(1, 0);
    EXPECT_EQ(list.Capacity(), 0);
    list.AddFilled(9, 5);
    EXPECT_EQ(list.Capacity(), 10);
    int source[] = {1, 2, 3};
    list.AddArray(source, 2);
    EXPECT_EQ(list.Count(), 7);
    EXPECT_EQ(list[6], 2);
    EXPECT_EQ(list.ToArray().size(), 7u);
    // After the array append and ToArray the capacity is down from 10 to the count.
    EXPECT_EQ(list.Capacity(), 7);
    list.SetCapacity(2); // never drops items
    EXPECT_EQ(list.Capacity(), 7);
    list.Clear();
    EXPECT_EQ(list.Capacity(), 0);
}

TEST(TuList, SortIsStable) {
    TuList<std::pair<int, int>> list;
    int keys[] = {3, 1, 2, 1, 3, 2, 1, 0, 2, 3, 1};
    // The second number is the original position, so items with equal keys must still show it
    // rising after the sort.
    for (int i = 0; i < 11; ++i)
        list.Add({keys[i], i});
    list.Sort([](const auto &a, const auto &b) { return a.first - b.first; });
    for (int i = 1; i < list.Count(); ++i) {
        ASSERT_LE(list[i - 1].first, list[i].first);
        if (list[i - 1].first == list[i].first) {
            EXPECT_LT(list[i - 1].second, list[i].second);
        }
    }
    TuList<std::u16string> texts;
    texts.Add(u"b");
    texts.Add(u"a");
    texts.Sort();
    EXPECT_EQ(texts[0], u"a");
}

TEST(TuObjectList, OwnershipRules) {
    TTracked::Alive = 0;
    {
        TuObjectList<TTracked> list(0, true);
        for (int i = 0; i < 8; ++i)
            list.Add(new TTracked(i));
        // A null is allowed and takes up a position, but adds nothing to the counter.
        list.Add(nullptr);
        list.Delete(0);
        EXPECT_EQ(TTracked::Alive, 7);
        list.Remove(list[0]);
        EXPECT_EQ(TTracked::Alive, 6);
        list.DeleteRange(0, 2);
        EXPECT_EQ(TTracked::Alive, 4);
        // A bad range frees nothing.
        ExpectIndexError([&] { list.DeleteRange(3, 5); });
        EXPECT_EQ(TTracked::Alive, 4);
        // ExtractAt hands the object to the caller: the count stays at 4 and the unique_ptr now
        // frees it.
        std::unique_ptr<TTracked> extracted(list.ExtractAt(0));
        EXPECT_EQ(TTracked::Alive, 4);
        TTracked *kept = list[0];
        list.SetItem(0, new TTracked(100)); // the replaced object stays alive
        EXPECT_EQ(TTracked::Alive, 5);
        delete kept;
        // These pointers must be taken before SetCount, since the list no longer reaches the
        // objects afterwards and they would leak.
        TTracked *dropped = list[1], *alsoDropped = list[2];
        list.SetCount(1); // dropped, not freed
        EXPECT_EQ(TTracked::Alive, 4);
        delete dropped;
        delete alsoDropped;
        EXPECT_EQ(list.IndexOf(list[0]), 0);
    }
    EXPECT_EQ(TTracked::Alive, 0);
}

TEST(TuObjectList, NonOwningListsNeverFree) {
    TTracked a(1), b(2);
    // Set by hand, since earlier tests may have left any value. Both objects live on the stack, so
    // a list that freed them would break the program.
    TTracked::Alive = 2;
    {
        TFOList<TTracked> list;
        list.Add(&a);
        list.Add(&b);
        list.Delete(0);
        list.Clear();
    }
    EXPECT_EQ(TTracked::Alive, 2);
    // The counter restarts for the owning list. The two stack objects still lower it when the test
    // ends, after the last check.
    TTracked::Alive = 0;
    {
        TFVList<TTracked> owning([](TTracked *const &x, TTracked *const &y) { return x->Id - y->Id; });
        EXPECT_FALSE(owning.doesNotOwn);
        for (int id : {5, 1, 3, 3})
            owning.Add(new TTracked(id));
        owning.Sort();
        EXPECT_EQ(owning[0]->Id, 1);
        TTracked probe(3), missing(4);
        // Sorted, the keys are 1, 3, 3, 5. The search gives the first of the two equal items, and
        // for the missing 4 the complement of the position where it would go, ~3.
        EXPECT_EQ(owning.BinarySearch(&probe), 1);
        EXPECT_EQ(owning.BinarySearch(&missing), ~3);
    }
    EXPECT_EQ(TTracked::Alive, 0);
}

TEST(TuStack, PushPopPeek) {
    TuStack<int> stack;
    // An empty stack raises the same index error for Pop and Peek.
    ExpectIndexError([&] { stack.Pop(); });
    ExpectIndexError([&] { stack.Peek(); });
    stack.Push(1);
    stack.Push(2);
    EXPECT_EQ(stack.Peek(), 2);
    EXPECT_EQ(stack.Pop(), 2);
    EXPECT_EQ(stack.Count(), 1);
}

TEST(TuSortedList, KeysStaySortedAndUnique) {
    TuSortedList<int, std::u16string> list;
    // A missing key gives the complement of its insert position; in an empty list that is ~0, or
    // -1. A negative result therefore means not found.
    EXPECT_EQ(list.IndexOfKey(5), -1);
    list.Add(5, u"five");
    list.Add(1, u"one");
    list.Add(3, u"three");
    // Add refuses a key that exists, while SetItem replaces its value or inserts a new key.
    ExpectIndexError([&] { list.Add(3, u"again"); });
    list.SetItem(3, u"THREE");
    list.SetItem(4, u"four");
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.ValueAt(0), u"one");
    EXPECT_EQ(list.ValueAt(1), u"THREE");
    // The keys are 1, 3, 4, 5, so 2 would go to position 1.
    EXPECT_EQ(list.IndexOfKey(2), ~1);
    ExpectIndexError([&] { list.GetItem(2); });
    std::u16string v;
    EXPECT_FALSE(list.TryGetValue(2, v));
    EXPECT_TRUE(list.ContainsKey(4));
}

TEST(Enumerators, ListAndYield) {
    TuList<int> list;
    list.Add(7);
    TListEnumerator<int> e(list);
    // Before the first MoveNext there is no item, and Current gives the default value.
    EXPECT_EQ(e.Current(), 0);
    EXPECT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current(), 7);
    EXPECT_FALSE(e.MoveNext());
    int n = 0;
    // The first function decides whether there is a next item, the second makes it from its
    // position, counted from 0. The second item is therefore 1 * 10, and after the end Current
    // falls back to 0.
    TYieldEnumerator<int> y([&] { return n++ < 2; }, [](int pos) { return pos * 10; });
    EXPECT_TRUE(y.MoveNext());
    EXPECT_TRUE(y.MoveNext());
    EXPECT_EQ(y.Current(), 10);
    EXPECT_FALSE(y.MoveNext());
    EXPECT_EQ(y.Current(), 0);
}

TEST(Nullable, NullSortsLastAndRaisesOnValue) {
    NullableInt32 none;
    EXPECT_TRUE(none.IsNull());
    try {
        none.Value();
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), u"Invalid operation, NullableInt32 has no value");
    }
    EXPECT_THROW(NullableRealNumber().Value(), Exception);
    // Null counts as larger than any number, so empty entries sort to the end.
    EXPECT_EQ(NullableInt32::Compare(none, 5), 1);
    EXPECT_EQ(NullableInt32::Compare(5, none), -1);
    EXPECT_EQ(NullableInt32::Compare(none, none), 0);
    EXPECT_EQ(NullableBoolean::Compare(false, true), -1);
    EXPECT_TRUE(Equals(none, NullableInt32()));
    // Null and a stored 0 are different, although ValueOrDefault gives 0 for both.
    EXPECT_FALSE(Equals(none, NullableInt32(0)));
    EXPECT_TRUE(Equals(NullableInt32(0), NullableInt32(0)));
    NullableInt32 cleared(9);
    cleared.Clear();
    EXPECT_EQ(cleared.ValueOrDefault(), 0);
}
