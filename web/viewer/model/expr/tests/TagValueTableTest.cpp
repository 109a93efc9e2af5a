// The value table: bit selection suffixes, sorted registration, look-up with the insertion
// index, growth, and entries that stay where bound references point.
#include <gtest/gtest.h>

#include "testing/CaseNames.h"
#include "web/viewer/model/expr/TagValueTable.h"

namespace {

// Checks the table that maps tag names to live-value entries, together with the suffix splitting
// its look-ups rely on. The parameterised suite feeds single names to SplitBitSelection and
// compares base name, shift and mask. The table tests each build their own table and call Init
// before registering, then check order, insertion index, growth and clearing through the public
// calls.
struct TBitCase {
    const char *FName;
    const char *FBase;
    int32_t FShift;
    int32_t FMask;
};

class BitSelection : public testing::TestWithParam<TBitCase> {};

TEST_P(BitSelection, Splits) {
    const TBitCase &c = GetParam();
    const TagNameSelection selection = SplitBitSelection(c.FName);
    EXPECT_EQ(selection.FName, c.FBase) << c.FName;
    EXPECT_EQ(selection.FShift, c.FShift) << c.FName;
    EXPECT_EQ(selection.FMask, c.FMask) << c.FName;
}

// A lone suffix picks one bit with mask 1. With two, the first is the highest bit and the second
// the width: 15.4 gives shift 15 - 4 + 1 = 12 and mask 15, while a width of 0 falls back to the
// single bit. Widths of 32 and more give mask -1, and a width beyond the bit number yields a
// negative shift, as 3.5 does with -1.
INSTANTIATE_TEST_SUITE_P(
    Suffixes, BitSelection,
    testing::Values(TBitCase{"Pump1.3", "Pump1", 3, 1}, TBitCase{"Pump1.15.4", "Pump1", 12, 15},
                    TBitCase{"Pump1.31", "Pump1", 31, 1}, TBitCase{"Pump1.7.0", "Pump1", 7, 1},
                    TBitCase{"Pump1.3.5", "Pump1", -1, 31}, TBitCase{"Pump1.40.33", "Pump1", 8, -1},
                    TBitCase{"Pump1.40.31", "Pump1", 10, 0x7FFFFFFF}, TBitCase{"Pump1.40.32", "Pump1", 9, -1},
                    // Not longer than 5 characters: no suffix.
                    TBitCase{"P.3", "P.3", -1, 1}, TBitCase{"Pu1.3", "Pu1.3", -1, 1}, TBitCase{"Pum1.3", "Pum1", 3, 1},
                    // The second suffix only while the rest is still longer than 5 characters.
                    TBitCase{"Pum.1.2", "Pum.1", 2, 1}, TBitCase{"Tank.1.2", "Tank", 0, 3},
                    TBitCase{"A$B.C$D", "A$B.C$D", -1, 1}, TBitCase{"Level.123", "Level.123", -1, 1},
                    TBitCase{"Level.", "Level.", -1, 1},
                    TBitCase{"\xE3\x82\xBF\xE3\x83\xB3\xE3\x82\xAF.1", "\xE3\x82\xBF\xE3\x83\xB3\xE3\x82\xAF.1", -1,
                             1}),
    [](const testing::TestParamInfo<TBitCase> &info) { return CaseName(info.index, info.param.FName); });

TEST(TagValueTable, RegistersInOrderOnce) {
    TagValueTable table;
    table.Init();
    EXPECT_EQ(table.Capacity(), 512);
    // Six calls leave four entries: the second "a" is a duplicate, and "c.Tag1.2" is stored under
    // its base name, so "c.Tag1" finds it already there.
    for (const char *name : {"b", "a", "B", "a", "c.Tag1.2", "c.Tag1"})
        table.Register(name);
    // An assertion that stops the test, since the At calls below need all four entries.
    ASSERT_EQ(table.Count(), 4);
    // Case-sensitive, by character code.
    EXPECT_EQ(table.At(0).FName, "B");
    EXPECT_EQ(table.At(1).FName, "a");
    EXPECT_EQ(table.At(2).FName, "b");
    EXPECT_EQ(table.At(3).FName, "c.Tag1");
    const TagValueEntry &fresh = table.At(1);
    EXPECT_EQ(fresh.FIndex, 0);
    EXPECT_EQ(fresh.FValueType, 0);
    EXPECT_EQ(fresh.FCurrentNumber, kInvalidNumber);
    EXPECT_EQ(fresh.FSecondNumber, kInvalidNumber);
    EXPECT_EQ(fresh.FCurrentText, "");
}

TEST(TagValueTable, FindReportsSelectionAndInsertionIndex) {
    TagValueTable table;
    table.Init();
    table.Register("Pump1");
    table.Register("Tank2");
    int32_t shift = 0, mask = 0, index = -1;
    // The look-up strips the suffix before searching, so the entry found is that of Pump1, and the
    // selection comes back separately.
    EXPECT_EQ(table.Find("Pump1.15.4", shift, mask, index), &table.At(0));
    EXPECT_EQ(shift, 12);
    EXPECT_EQ(mask, 15);
    EXPECT_EQ(index, 0);
    // On a miss the index is where the name would go: "Q" sorts between Pump1 and Tank2. Shift and
    // mask are rewritten too, so nothing of the earlier 12 and 15 remains.
    EXPECT_EQ(table.Find("Q", shift, mask, index), nullptr);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(shift, -1);
    EXPECT_EQ(mask, 1);
    EXPECT_EQ(table.Find("Z", shift, mask, index), nullptr);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(table.Find("pump1"), nullptr);
}

TEST(TagValueTable, OrderIsThatOfUtf16) {
    // U+FF21 sorts after U+1F600 in UTF-8 but before it in UTF-16.
    TagValueTable table;
    table.Init();
    // In UTF-16 this character starts with the surrogate 0xD83D, which is below 0xFF21; comparing
    // raw bytes would swap the two entries.
    table.Register("\xF0\x9F\x98\x80");
    table.Register("\xEF\xBC\xA1");
    EXPECT_EQ(table.At(0).FName, "\xF0\x9F\x98\x80");
    EXPECT_EQ(table.At(1).FName, "\xEF\xBC\xA1");
}

TEST(TagValueTable, GrowsBy512AndKeepsEntriesInPlace) {
    TagValueTable table;
    table.Init();
    TagValueEntry *first = table.Register("m0000");
    // Each of these names sorts before "m0000", so its index moves from 0 to 600 while the pointer
    // taken above must stay valid. The 601 entries also pass the first 512 places and force one
    // growth step.
    for (int i = 1; i <= 600; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "a%04d", i);
        table.Register(name);
    }
    EXPECT_EQ(table.Count(), 601);
    EXPECT_EQ(table.Capacity(), 1024);
    EXPECT_EQ(table.Find("m0000"), first);
    table.Clear();
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.Find("m0000"), nullptr);
}

} // namespace
