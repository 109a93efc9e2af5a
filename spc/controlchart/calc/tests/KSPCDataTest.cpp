// The subgroup list: records keep their place while the list grows over many blocks and
// regions, after a swap, and a cleared list hands out its slots again with their old fields.
#include "spc/controlchart/calc/KSPCData.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

TEST(KSPCData, RecordsKeepTheirPlaceAsTheListGrowsAndAfterASwap) {
    constexpr int count = 40 * TDataManager::BlockSize + 1; // past several regions of blocks
    TDataManager list;
    std::vector<TDataRec *> kept;
    for (int i = 0; i < count; ++i) {
        TDataRec &r = list.AddRec();
        r.xave = i + 0.5;
        r.mLot = "lot " + std::to_string(i);
        if (i % 997 == 0)
            kept.push_back(&r);
    }
    ASSERT_EQ(list.Count(), count);
    for (int i = 0; i < count; ++i) {
        ASSERT_EQ(list.Items(i).xave, i + 0.5) << i;
        if (i % 997 == 0) {
            ASSERT_EQ(&list.Items(i), kept[static_cast<size_t>(i / 997)]) << i;
        }
    }
    EXPECT_EQ(list.Items(count - 1).mLot, "lot " + std::to_string(count - 1));

    TDataManager other;
    std::swap(list, other);
    EXPECT_EQ(other.Count(), count);
    EXPECT_EQ(&other.Items(0), kept[0]);
    EXPECT_EQ(other.Items(TDataManager::BlockSize * 31).xave, TDataManager::BlockSize * 31 + 0.5);

    other.Clear();
    TDataRec &again = other.AddRec();
    EXPECT_EQ(&again, kept[0]);
    EXPECT_EQ(again.xave, 0.5) << "a reused slot keeps its fields";
    EXPECT_EQ(again.mLot, "lot 0");
}

TEST(KSPCData, RuleColourIsTheTextReadAsA32BitHexadecimalNumber) {
    const struct {
        const char *Text;
        TColor Colour;
    } cases[] = {
        {"FF00", 0xFF00},   {"ffffffff", -1}, {"0000000FF", 0xFF}, {"80000000", INT32_MIN},
        {"100000000", 255}, {"0x10", 255},    {"", 255},           {" FF", 255},
        {"-1", 255},        {"+1", 255},      {"G0", 255},         {"0", 0},
    };
    TRuleStyleList rules;
    rules[100] = {7, "1", "", "", ""};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        rules[100].cl = c.Text;
        EXPECT_EQ(GetRuleColor(rules, 7), c.Colour);
    }
    EXPECT_EQ(GetRuleColor(rules, 8), 255) << "no such rule";
}
