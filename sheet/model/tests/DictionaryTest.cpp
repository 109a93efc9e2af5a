// The hash dictionary: bucket growth, the visible enumeration order, errors and owned values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestText.h"
#include "sheet/model/core/Dictionary.h"

using namespace sheet;

namespace {

// Exercises the hash dictionary through what callers can observe: bucket count, capacity,
// enumeration order, errors and the lifetime of values. Entries enumerate in slot order, which
// equals insertion order until a removed slot is filled again. An instance-counting value type
// makes it visible when the owning variant frees something. The set and the sorted list get a
// short check at the end.
std::u16string Key(int i) {
    return u"k" + IntToString(i);
}

// The counter is shared by all instances, so the test that uses it sets it to 0 first.
struct TValue {
    static inline int Alive = 0;
    TValue() { ++Alive; }
    ~TValue() { --Alive; }
};

} // namespace

TEST(TuDictionary, BucketCounts) {
    // The expected counts fit capacity * 1.5 + 1 with halves rounded to the even number, and at
    // least 17: 15 gives 23.5 and so 24, while 17 gives 26.5 and so 26.
    struct {
        int capacity, buckets;
    } cases[] = {{0, 17}, {10, 17}, {11, 18}, {12, 19}, {15, 24}, {17, 26}, {100, 151}, {1000, 1501}, {139, 210}};
    for (auto c : cases)
        EXPECT_EQ(BucketCountFor(c.capacity), c.buckets) << c.capacity;
}

TEST(TuDictionary, GrowsByHalfWhenFull) {
    TuDictionary<std::u16string, int> d;
    EXPECT_EQ(d.BucketCount(), 17);
    EXPECT_EQ(d.EntryCapacity(), 17);
    std::vector<int> growths;
    int last = 17;
    for (int i = 0; i < 140; ++i) {
        d.Add(Key(i), i);
        if (d.BucketCount() != last) {
            growths.push_back(i + 1); // the count of keys that made it grow
            last = d.BucketCount();
            EXPECT_EQ(d.EntryCapacity(), last);
        }
    }
    // Growth comes with the first key that no longer fits, and the new size is computed from the
    // old one: 17, 26, 40, 61, 92, 139, 210. Key 18 is the first too many for 17, key 27 for 26,
    // and so on.
    EXPECT_EQ(growths, (std::vector<int>{18, 27, 41, 62, 93, 140}));
    EXPECT_EQ(d.BucketCount(), 210);
    for (int i = 0; i < 140; ++i)
        EXPECT_EQ(d.GetItem(Key(i)), i);
    // Enumeration after growth is still insertion order.
    auto keys = d.KeysToArray();
    for (int i = 0; i < 140; ++i)
        EXPECT_EQ(keys[i], Key(i));
}

TEST(TuDictionary, RemovedSlotsAreReusedLastFirst) {
    TuDictionary<std::u16string, int> d;
    d.Add(u"A", 1);
    d.Add(u"B", 2);
    d.Add(u"C", 3);
    d.Remove(u"B");
    d.Remove(u"missing");
    // D moves into the slot B left, so it enumerates between A and C; removing the missing key
    // changed nothing.
    d.Add(u"D", 4);
    EXPECT_EQ(d.KeysToArray(), (std::vector<std::u16string>{u"A", u"D", u"C"}));
    d.Add(u"E", 5);
    d.Remove(u"A");
    d.Remove(u"C");
    d.Add(u"F", 6); // takes C's slot, the last freed
    // A's slot is the one still free, so G enumerates first although it was added last.
    d.Add(u"G", 7);
    EXPECT_EQ(d.KeysToArray(), (std::vector<std::u16string>{u"G", u"D", u"F", u"E"}));
    EXPECT_EQ(d.ValuesToArray(), (std::vector<int>{7, 4, 6, 5}));
    auto e = d.GetEnumerator();
    ASSERT_TRUE(e.MoveNext());
    EXPECT_EQ(e.Current().Key, u"G");
    // Add/remove cycles do not grow the arrays.
    for (int i = 0; i < 1000; ++i) {
        // The slot freed by one round serves the next, so a thousand rounds need a single extra
        // slot.
        d.Add(u"X", i);
        d.Remove(u"X");
    }
    EXPECT_EQ(d.BucketCount(), 17);
}

TEST(TuDictionary, ErrorsLeaveContentUnchanged) {
    TuDictionary<int, std::u16string> d;
    d.Add(1, u"one");
    try {
        d.Add(1, u"uno");
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), u"Duplicated key in uDictionary");
    }
    EXPECT_EQ(d.GetItem(1), u"one");
    // SetItem overwrites where Add refuses.
    d.SetItem(1, u"uno");
    EXPECT_EQ(d.GetItem(1), u"uno");
    try {
        d.GetItem(2);
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), u"Key not found in uDictionary");
    }
    std::u16string v = u"junk";
    // A miss must overwrite v, so that no earlier content passes for a result.
    EXPECT_FALSE(d.TryGetValue(2, v));
    EXPECT_EQ(v, u"");
    d.Clear();
    EXPECT_EQ(d.Count(), 0);
    EXPECT_EQ(d.BucketCount(), 17);
}

TEST(TuDictionary, CaseInsensitiveKeysKeepTheLastSpelling) {
    TuDictionary<std::u16string, int> d(CaseInsensitiveComparer());
    d.SetItem(u"Sheet1", 1);
    // The second spelling finds the existing entry and replaces its key along with the value.
    d.SetItem(u"SHEET1", 2);
    EXPECT_EQ(d.Count(), 1);
    EXPECT_EQ(d.KeysToArray()[0], u"SHEET1");
    EXPECT_EQ(d.GetItem(u"sheet1"), 2);
}

TEST(TFVDictionary, FreesOwnedValues) {
    TValue::Alive = 0;
    {
        TFVDictionary<int, TValue> d;
        d.Add(1, new TValue);
        d.Add(2, new TValue);
        d.Add(3, new TValue);
        // For a moment four objects exist; the count is back at 3 once the old value of key 1 is
        // deleted.
        d.SetItem(1, new TValue); // the replaced value is freed
        EXPECT_EQ(TValue::Alive, 3);
        TValue *same = d.GetItem(1);
        d.SetItem(1, same); // storing the same object again keeps it alive
        EXPECT_EQ(TValue::Alive, 3);
        d.Remove(2);
        EXPECT_EQ(TValue::Alive, 2);
    }
    EXPECT_EQ(TValue::Alive, 0);
    TValue kept;
    {
        TFVDictionary<int, TValue> d;
        // kept lives on the stack, so neither Remove nor the destructor may delete it. The final
        // count of 1 is kept itself.
        d.doNotOwnValues = true;
        d.Add(1, &kept);
        d.Remove(1);
        d.Add(1, &kept);
    }
    EXPECT_EQ(TValue::Alive, 1);
}

TEST(HashSet, AddingTwiceKeepsOne) {
    HashSet<std::u16string> set;
    set.Add(u"a");
    set.Add(u"a");
    set.Add(u"b");
    EXPECT_EQ(set.Count(), 2);
    EXPECT_TRUE(set.Contains(u"b"));
    TSortedList<std::u16string, int> sorted;
    sorted.Add(u"b", 1);
    sorted.Add(u"a", 2);
    // The keys come back ordered by value and not in the order they were added.
    EXPECT_EQ(sorted.SortedKeys(), (std::vector<std::u16string>{u"a", u"b"}));
}
