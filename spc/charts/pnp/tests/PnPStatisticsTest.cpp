// Merging by key, the window of slots, and the centre lines and limits of the p and np charts
// against hand-computed values, with the edge cases: no defective, all defective, n = 0.
#include "spc/charts/pnp/PnPStatistics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each pair is n, then np. The generated keys K0, K1 and so on differ from one another and name
// the position, so a test can tell which group landed in which slot.
TPnPSamples Groups(const std::vector<std::pair<int, int>> &nnp) {
    TPnPSamples g;
    for (size_t i = 0; i < nnp.size(); ++i)
        g.push_back({"K" + std::to_string(i), nnp[i].first, nnp[i].second});
    return g;
}

// Store, Stats and Scale live on between runs, which lets a test check what a second calculation
// keeps, clears or replaces.
struct TWindow {
    TProps Props;
    TDataManager Store;
    TPnPStatistics Stats;
    TPnPScale Scale;
    // Holds the answer of the latest Run: whether limits could be calculated for that window.
    bool Limits = false;

    TWindow(int slots, int graph) {
        Props.DrowDataCnt = slots;
        Props.DrowGraph = graph;
    }
    TWindow &Run(const TPnPSamples &groups, int offset = 0) {
        Limits = CalcPnPWindow(Props, groups, offset, Store, Stats, Scale);
        return *this;
    }
};

TEST(PnPMerge, GroupsByConsecutiveKeys) {
    struct TCase {
        const char *Name;
        TPnPSamples In, Out;
    };
    // Grouping looks at neighbours only, so a key that returns after another one starts afresh.
    // One invalid sample drops its whole group: the valid B of 5 goes together with the B of -1.
    // An empty key is added to the group after it, 3 + 5 = 8.
    const TCase cases[] = {
        {"equal keys sum", {{"A", 10, 1}, {"A", 10, 2}, {"B", 5, 0}}, {{"A", 20, 3}, {"B", 5, 0}}},
        {"a key again starts a group",
         {{"A", 1, 0}, {"B", 1, 0}, {"A", 1, 1}},
         {{"A", 1, 0}, {"B", 1, 0}, {"A", 1, 1}}},
        {"invalid groups drop out", {{"A", 5, 1}, {"B", -1, 0}, {"B", 5, 1}, {"C", 5, 2}}, {{"A", 5, 1}, {"C", 5, 2}}},
        {"invalid np", {{"A", 5, -1}, {"A", 5, 1}}, {}},
        {"empty key joins the next group", {{"A", 5, 1}, {"", 3, 1}, {"B", 5, 0}}, {{"A", 5, 1}, {"B", 8, 1}}},
        {"invalid empty key spoils the next group", {{"", -1, 0}, {"B", 5, 0}, {"C", 1, 0}}, {{"C", 1, 0}}},
        {"trailing empty keys have no group", {{"A", 5, 1}, {"", 3, 1}}, {{"A", 5, 1}}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(MergePnPSamples(c.In), c.Out) << c.Name;
}

TEST(PnPWindow, SlotsAndOffsets) {
    TWindow w(5, PnPGraphP);
    w.Run({{"only", 10, 1}});
    ASSERT_EQ(w.Store.Count(), 5);
    // One group in five slots sits at the right end, since the window is filled up to the newest
    // record.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w.Store.Get(i).n, 0) << "empty slots to the left";
    EXPECT_EQ(w.Store.Get(4).key, "only");
    EXPECT_DOUBLE_EQ(w.Store.Get(4).p, 0.1);
    EXPECT_TRUE(w.Limits);

    const TPnPSamples seven = Groups({{10, 1}, {10, 2}, {10, 3}, {10, 4}, {10, 5}, {10, 6}, {10, 7}});
    // At offset 0 the window ends on the last group, so seven groups in five slots show K2 to K6.
    w.Run(seven);
    EXPECT_EQ(w.Store.Get(0).key, "K2");
    EXPECT_EQ(w.Store.Get(4).key, "K6");
    // The window's first slot moves from group 2 to group -1: slot 0 has no group, and K0 to K3
    // fill the others.
    w.Run(seven, -3);
    EXPECT_EQ(w.Store.Get(0).n, 0);
    EXPECT_EQ(w.Store.Get(1).key, "K0");
    EXPECT_EQ(w.Store.Get(4).key, "K3");
    // Moving the other way starts the window at K4, so K6 lands in slot 2 and the slots after it
    // stay empty.
    w.Run(seven, 2);
    EXPECT_EQ(w.Store.Get(2).key, "K6");
    EXPECT_EQ(w.Store.Get(3).n, 0);
}

TEST(PnPWindow, NoRecordInTheWindowKeepsTheLimits) {
    TWindow w(20, PnPGraphP);
    TPnPSamples twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back({"K" + std::to_string(i), 25, i % 5});
    w.Run(twenty);
    ASSERT_TRUE(w.Limits);
    const double pAve = w.Stats.PAve;
    w.Run(twenty, -20); // two presses of "<<"
    EXPECT_FALSE(w.Limits);
    // The exact comparison is intended: with no record in the window the centre line must be left
    // untouched, not recalculated to something close.
    EXPECT_EQ(w.Stats.PAve, pAve);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(w.Store.Get(i).n, 0);
    // An offset beyond the last group and an empty list are the other two ways to get a window
    // without records.
    EXPECT_FALSE(w.Run(twenty, 20).Limits);
    EXPECT_FALSE(w.Run({}).Limits);
}

TEST(PnPWindow, PChartLimitsPerPoint) {
    // p̄ = 30 / 300 = 0.1; n = 25: 0.1 ± 3·√(0.09/25) = 0.1 ± 0.18; n = 100: 0.1 ± 0.09.
    TWindow w(4, PnPGraphP);
    // Three groups in four slots leave slot 0 empty. The sizes differ, so each point has its own
    // limits, narrower the larger its n.
    w.Run({{"a", 25, 2}, {"b", 100, 10}, {"c", 175, 18}});
    ASSERT_TRUE(w.Limits);
    EXPECT_DOUBLE_EQ(w.Stats.PAve, 0.1);
    EXPECT_FALSE(w.Stats.SameN);
    EXPECT_EQ(w.Store.Get(0).UCL, 0) << "empty slot";
    EXPECT_NEAR(w.Store.Get(1).UCL, 0.28, 1e-12);
    EXPECT_NEAR(w.Store.Get(1).LCL, -0.08, 1e-12) << "not clamped";
    EXPECT_NEAR(w.Store.Get(2).UCL, 0.19, 1e-12);
    EXPECT_NEAR(w.Store.Get(2).LCL, 0.01, 1e-12);
    const double s = 3 * std::sqrt(0.09 / 175);
    EXPECT_NEAR(w.Store.Get(3).UCL, 0.1 + s, 1e-12);
    EXPECT_NEAR(w.Store.Get(3).LCL, 0.1 - s, 1e-12);
}

TEST(PnPWindow, PChartConstantSampleSizeAndFixedLines) {
    TWindow w(3, PnPGraphP);
    w.Run(Groups({{50, 1}, {50, 2}, {50, 3}}));
    EXPECT_TRUE(w.Stats.SameN);
    // Here p̄ is 6 / 150 = 0.04, and the equal n of 50 gives the three points one common spread.
    const double s = 3 * std::sqrt(0.04 * 0.96 / 50);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(w.Store.Get(i).UCL, 0.04 + s, 1e-12);
        EXPECT_NEAR(w.Store.Get(i).LCL, 0.04 - s, 1e-12);
    }
    w.Props.PControlAuto = false;
    w.Props.PCLVal = 0.05, w.Props.PUCLVal = 0.2, w.Props.PLCLVal = 0.01;
    // A single record with p = 0.02 is used so that the centre line of 0.05 can come only from the
    // fixed settings; two of the three slots are empty and still carry the limits.
    w.Run(Groups({{50, 1}}));
    EXPECT_EQ(w.Stats.PAve, 0.05);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w.Store.Get(i).UCL, 0.2) << "fixed lines on every slot";
        EXPECT_EQ(w.Store.Get(i).LCL, 0.01);
    }
}

TEST(PnPWindow, NpChartLimits) {
    // n = 50 everywhere, ΣNP / ΣN = 0.04: n̄p̄ = 2, 2 ± 3·√1.92.
    TWindow w(4, PnPGraphNP);
    w.Props.AutoScale = true;
    // The counts add up to 8 over 200 samples, and the variance 50 * 0.04 * 0.96 is the 1.92 used
    // above.
    w.Run(Groups({{50, 1}, {50, 2}, {50, 3}, {50, 2}}));
    ASSERT_TRUE(w.Limits);
    EXPECT_DOUBLE_EQ(w.Stats.NPAve, 2);
    EXPECT_NEAR(w.Stats.NPUCL, 6.1569219, 1e-6);
    EXPECT_NEAR(w.Stats.NPLCL, -2.1569219, 1e-6);
    EXPECT_EQ(w.Store.Get(0).UCL, w.Stats.NPUCL);
    EXPECT_EQ(w.Store.Get(3).LCL, w.Stats.NPLCL);
    EXPECT_EQ(w.Scale.Min, 0) << "lowest LCL below 1";
    EXPECT_EQ(w.Scale.Max, w.Stats.NPUCL);

    w.Props.NPControlAuto = false;
    w.Props.NPCLVal = 3, w.Props.NPUCLVal = 8, w.Props.NPLCLVal = 1;
    w.Run(Groups({{50, 1}}));
    EXPECT_EQ(w.Stats.NPAve, 3);
    EXPECT_EQ(w.Store.Get(3).UCL, 8);
    EXPECT_EQ(w.Store.Get(0).LCL, 1) << "every slot, empty ones too";
}

TEST(PnPWindow, AutoScaleFollowsData) {
    TWindow w(3, PnPGraphNP);
    w.Props.AutoScale = true;
    w.Props.NPControlAuto = false;
    w.Props.NPCLVal = 20, w.Props.NPUCLVal = 25, w.Props.NPLCLVal = 15;
    // One count, 30, lies above the UCL of 25, while no count goes down to the LCL of 15, so the
    // upper end follows the data and the lower end follows the limit.
    w.Run(Groups({{100, 18}, {100, 22}, {100, 30}}));
    EXPECT_EQ(w.Scale.Max, 30) << "the data beyond UCL";
    EXPECT_EQ(w.Scale.Min, 15) << "widened down to LCL";
    // The scale minimum drops to 0 only below an LCL of 1, and to the LCL only from above it.
    struct {
        double Lcl;
        int LowestOut;
        double Min;
    } cases[] = {{0.999, 18, 0}, {1, 18, 1}, {17, 18, 17}, {17.5, 18, 17.5}, {18, 18, 18}, {19, 18, 18}};
    for (const auto &c : cases) {
        w.Props.NPLCLVal = c.Lcl;
        // Two groups in three slots leave one empty. A minimum of 18 in the last two cases shows
        // that the empty slot's 0 is not taken for the lowest value.
        w.Run(Groups({{100, c.LowestOut}, {100, 22}}));
        EXPECT_EQ(w.Scale.Min, c.Min) << c.Lcl;
    }
    w.Props.AutoScale = false;
    // Without AutoScale the calculation must leave the scale it was given alone, although 18 would
    // fit a much smaller one.
    w.Scale = {100, 0};
    w.Run(Groups({{100, 18}}));
    EXPECT_EQ(w.Scale.Max, 100);
    EXPECT_EQ(w.Scale.Min, 0);
}

TEST(PnPWindow, EdgeCases) {
    {
        // No defective: p̄ falls back to 1, and the limits sit on it; one defective is counted.
        TWindow w(3, PnPGraphP);
        w.Run(Groups({{10, 0}, {20, 0}}));
        EXPECT_TRUE(w.Limits);
        EXPECT_EQ(w.Stats.PAve, 1);
        EXPECT_EQ(w.Store.Get(2).UCL, 1);
        EXPECT_EQ(w.Store.Get(2).LCL, 1);
        // One defective in 30 is enough to leave the fallback: the centre is then the true 1 / 30.
        w.Run(Groups({{10, 0}, {20, 1}}));
        EXPECT_DOUBLE_EQ(w.Stats.PAve, 1.0 / 30);
    }
    {
        // All defective: p̄ = 1 with no spread.
        TWindow w(2, PnPGraphP);
        w.Run(Groups({{10, 10}, {20, 20}}));
        EXPECT_EQ(w.Stats.PAve, 1);
        EXPECT_EQ(w.Store.Get(0).UCL, 1);
        EXPECT_EQ(w.Store.Get(1).LCL, 1);
        TWindow np(2, PnPGraphNP);
        // With p̄ = 1 the factor 1 - p̄ is 0, so both limits fall on the centre line of 10.
        np.Run(Groups({{10, 10}, {10, 10}}));
        EXPECT_EQ(np.Stats.NPAve, 10);
        EXPECT_EQ(np.Stats.NPUCL, 10);
        EXPECT_EQ(np.Stats.NPLCL, 10);
    }
    {
        // n = 0: p is 0, the slot counts as empty, the sums skip it.
        TWindow w(3, PnPGraphP);
        // The record with n = 0 adds nothing: p̄ is 5 / 50. The sizes 10 and 40 are what make
        // SameN false.
        w.Run({{"a", 0, 0}, {"b", 10, 1}, {"c", 40, 4}});
        EXPECT_EQ(w.Store.Get(0).p, 0);
        EXPECT_EQ(w.Store.Get(0).UCL, 0);
        EXPECT_DOUBLE_EQ(w.Stats.PAve, 0.1);
        EXPECT_TRUE(w.Stats.SameN == false);
        TWindow np(3, PnPGraphNP);
        // Here the sizes that count are both 10, so the empty record must not spoil SameN, and the
        // mean is (1 + 3) / 2.
        np.Run({{"a", 0, 0}, {"b", 10, 1}, {"c", 10, 3}});
        EXPECT_TRUE(np.Stats.SameN);
        EXPECT_DOUBLE_EQ(np.Stats.NPAve, 2) << "K counts the non-empty slots only";
    }
    {
        // Only n = 0 records: the p chart has p̄ 1 (no sample), the np chart has no limits.
        TWindow w(2, PnPGraphP);
        w.Run({{"a", 0, 0}});
        EXPECT_TRUE(w.Limits);
        EXPECT_EQ(w.Stats.PAve, 1);
        TWindow np(2, PnPGraphNP);
        // This first run sets up limits on purpose, so that the next one can show they are
        // withdrawn and not merely never made.
        np.Run(Groups({{10, 1}}));
        ASSERT_TRUE(np.Stats.HasLimits);
        np.Run({{"a", 0, 0}, {"b", 0, 0}});
        EXPECT_FALSE(np.Limits);
        EXPECT_FALSE(np.Stats.HasLimits);
        EXPECT_EQ(np.Store.Get(0).UCL, 0);
        // With no sample a plain mean would be 0 / 0; the average must stay an ordinary number.
        EXPECT_FALSE(std::isnan(np.Stats.NPAve));
    }
}

TEST(PnPWindow, KeysAreCutOnACharacterBoundary) {
    // The key is 257 bytes long. A plain cut at 255 would keep one byte of the three-byte
    // character and leave invalid UTF-8, so the whole character has to go.
    std::string key(254, 'k');
    key += "品"; // three bytes across the 255th
    TWindow w(1, PnPGraphP);
    w.Run({{key, 1, 0}});
    EXPECT_EQ(w.Store.Get(0).key, std::string(254, 'k'));
}

} // namespace
