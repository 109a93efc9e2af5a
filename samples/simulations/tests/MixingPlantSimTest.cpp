// The mixing plant's batch on a slot table: the first step, the reset command, the feeds' lengths
// and levels that never go negative.
#include "SimulationFakes.h"
#include "samples/feeder/VozoTagTable.h"
#include "samples/simulations/MixingPlantSim.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class MixingPlantSimTest : public testing::Test {
protected:
    void SetUp() override {
        KvDataTagSet(Table, Bases);
        Sim.Start(Table, Bases);
    }
    double K(int n) const { return Table.Number(Bases.K + n); }

    TSlotTable Table;
    TVozoBases Bases;
    TScriptedRandom Random{{0.5f, 0.25f, 0.75f}};
    TMixingPlantSim Sim{Random};
};

TEST_F(MixingPlantSimTest, StartUpIsTheReset) {
    EXPECT_EQ(K(0), 20);
    EXPECT_EQ(K(1), 40);
    EXPECT_EQ(K(2), 60);
    for (int n = 3; n < 28; ++n)
        EXPECT_EQ(K(n), 0) << n;
    EXPECT_EQ(Table.At(Bases.K + 16).Type(), TVarType::Double);
    EXPECT_EQ(Table.At(Bases.K + 17).Type(), TVarType::Int16);
}

TEST_F(MixingPlantSimTest, FirstStep) {
    Sim.Step(Table, Bases);
    EXPECT_EQ(K(0), 19);
    EXPECT_EQ(K(1), 39);
    EXPECT_EQ(K(2), 59);
    EXPECT_EQ(K(3), 2);
    EXPECT_EQ(K(4), 1);
    for (int n : {17, 18, 19, 21, 22, 23})
        EXPECT_EQ(K(n), 1) << n;
    EXPECT_DOUBLE_EQ(K(11), 60.5);
    EXPECT_DOUBLE_EQ(K(5), 6.5);
    EXPECT_DOUBLE_EQ(K(12), 55.25);
    EXPECT_DOUBLE_EQ(K(6), 5.55);
    EXPECT_DOUBLE_EQ(K(13), 55.75);
    EXPECT_DOUBLE_EQ(K(7), 6.25);
}

TEST_F(MixingPlantSimTest, OneBatchRunsItsFeedsThenIdles) {
    int extra1 = 0, extra2 = 0, transfers = 0, discharges = 0, emptyA = -1;
    double highest = 0;
    for (int step = 1; step <= 400; ++step) {
        Sim.Step(Table, Bases);
        if (K(0) <= 0 && emptyA < 0)
            emptyA = step;
        extra1 += K(25) == 1;
        extra2 += K(26) == 1;
        transfers += K(20) == 1;
        discharges += K(24) == 1;
        EXPECT_GE(K(3), 0) << step;
        EXPECT_GE(K(4), 0) << step;
        highest = std::max(highest, K(4));
        if (step == 20) {
            EXPECT_EQ(K(25), 1); // extra feed 1 begins as tank A empties
        }
    }
    EXPECT_EQ(emptyA, 20);
    EXPECT_EQ(extra1, 5);
    EXPECT_EQ(extra2, 6);
    EXPECT_GT(transfers, 0);
    EXPECT_GT(discharges, 0);
    // The discharge starts in the step in which the product tank reaches 85, so 85 is never shown.
    EXPECT_EQ(highest, 84);
    // Idle at the end: nothing runs any more.
    for (int n = 17; n <= 26; ++n)
        EXPECT_EQ(K(n), 0) << n;
}

TEST_F(MixingPlantSimTest, TheResetCommandRestartsTheBatch) {
    for (int step = 0; step < 30; ++step)
        Sim.Step(Table, Bases);
    Table.Values[Bases.K + 27] = TVariant(std::int16_t(1));
    Sim.Step(Table, Bases);
    EXPECT_EQ(K(0), 20);
    EXPECT_EQ(K(3), 0);
    EXPECT_EQ(K(27), 0);
    Sim.Step(Table, Bases);
    EXPECT_EQ(K(0), 19);
}

TEST_F(MixingPlantSimTest, AnOperatorsLevelTakesEffect) {
    Table.Values[Bases.K + 0] = TVariant(1.0);
    Sim.Step(Table, Bases);
    EXPECT_EQ(K(0), 0);
    Sim.Step(Table, Bases);
    EXPECT_EQ(K(17), 0); // tank A is empty
    EXPECT_EQ(K(25), 1);
}

} // namespace
