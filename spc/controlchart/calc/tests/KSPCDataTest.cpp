// The subgroup list: records keep their place while the list grows over many blocks and
// regions, after a swap, and a cleared list hands out its slots again with their old fields.
#include "spc/controlchart/calc/KSPCData.h"

#include <gtest/gtest.h>

#include <memory>

#include <cmath>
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

TEST(KSPCData, VisibleCountCountsOnlyTheRecordsHoldingAPoint) {
    TDataManager list;
    for (int i = 0; i < 3; ++i)
        list.AddRec().Visible = false;
    EXPECT_EQ(list.VisibleCount(), 0);
    EXPECT_EQ(list.Count(), 3);
    list.Items(0).Visible = true;
    list.Items(2).Visible = true;
    EXPECT_EQ(list.VisibleCount(), 2) << "the last record counts too";
}

// The value slots, texts and free lines that a record keeps out of line read and write as arrays
// of their own would: unwritten slots read 0 (or the last fill), copies are deep, and a free
// line set to -0 keeps its sign.
TEST(KSPCData, SlotsKeptOutOfLineReadAsTheirArrays) {
    TDataRec r;
    const TDataRec &view = r;
    for (int j = 0; j <= KMaxSamples; ++j)
        ASSERT_EQ(view.rDat[j], 0) << j;
    EXPECT_EQ(view.accDat[KAccCount], "");
    EXPECT_EQ(view.skikaku[KFreeLineCount], 0);

    r.rDat.fill(KMissingFill);
    r.rDat[3] = 2.5;
    r.rDat[57] = -1;
    r.accDat[2] = "A-7";
    r.xkikaku[0] = 9;
    TOneBased<double, KFreeLineCount> lines{};
    lines[4] = -0.0;
    r.xkikaku.Assign(lines);
    r.rkikaku.Assign(lines);
    lines[4] = 12.5;
    r.skikaku.Assign(lines);
    for (int j = 1; j <= KMaxSamples; ++j)
        ASSERT_EQ(view.rDat[j], j == 3 ? 2.5 : j == 57 ? -1 : KMissingFill) << j;
    EXPECT_EQ(view.accDat[1], "");
    EXPECT_EQ(view.accDat[2], "A-7");
    EXPECT_EQ(view.xkikaku[0], 9) << "slot 0 stays";
    EXPECT_TRUE(std::signbit(view.xkikaku[4]));
    EXPECT_TRUE(std::signbit(view.rkikaku[4]));
    EXPECT_EQ(view.skikaku[4], 12.5);

    TDataRec copy = r;
    copy.rDat[57] = 4;
    copy.accDat[2] = "B";
    copy.skikaku[4] = 1;
    EXPECT_EQ(view.rDat[57], -1);
    EXPECT_EQ(view.accDat[2], "A-7");
    EXPECT_EQ(view.skikaku[4], 12.5);
    EXPECT_EQ(copy.rDat[3], 2.5);

    r.rDat.fill(7);
    EXPECT_EQ(view.rDat[57], 7);
    r = TDataRec();
    EXPECT_EQ(view.rDat[KMaxSamples], 0);
    EXPECT_EQ(view.accDat[2], "");
    EXPECT_EQ(view.skikaku[4], 0);
}

// Free lines that every subgroup takes alike are one array for all: a subgroup written later
// takes a copy of its own and leaves the others and the shared values alone.
TEST(KSPCData, FreeLinesSharedBySubgroupsSplitWhenOneIsWritten) {
    TOneBased<double, KFreeLineCount> set{};
    set[1] = 3.5;
    set[KFreeLineCount] = -2;
    auto shared = std::make_shared<const TFreeLines::TArray>(set);
    TDataRec a, b;
    a.xkikaku.Share(shared);
    b.xkikaku.Share(shared);
    const TDataRec &va = a, &vb = b;
    EXPECT_EQ(va.xkikaku[1], 3.5);
    EXPECT_EQ(vb.xkikaku[KFreeLineCount], -2);
    a.xkikaku[1] = 9;
    EXPECT_EQ(va.xkikaku[1], 9);
    EXPECT_EQ(va.xkikaku[KFreeLineCount], -2) << "the copy keeps the other lines";
    EXPECT_EQ(vb.xkikaku[1], 3.5);
    EXPECT_EQ((*shared)[1], 3.5);
    TDataRec c = b; // a copy of a sharing subgroup shares too
    b.xkikaku.Assign({});
    EXPECT_EQ(vb.xkikaku[1], 0);
    EXPECT_EQ(static_cast<const TDataRec &>(c).xkikaku[1], 3.5);
    c.xkikaku[2] = 1;
    EXPECT_EQ((*shared)[2], 0);
    b.xkikaku.Share(nullptr);
    EXPECT_EQ(vb.xkikaku[KFreeLineCount], 0);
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
