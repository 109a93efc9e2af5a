// The production line on a slot table: the first step, items, the feed tank, the readings' ranges,
// the bands, and faults that latch.
#include "SimulationFakes.h"
#include "samples/feeder/VozoTagTable.h"
#include "samples/simulations/LineSim.h"

#include <gtest/gtest.h>

namespace {

class LineSimTest : public testing::Test {
protected:
    void SetUp() override {
        KvDataTagSet(Table, Bases);
        Sim.Start(Table, Bases);
    }
    double C(int n) const { return Table.Number(Bases.C + n); }
    void Set(int n, double value) { Table.Values[Bases.C + n] = TVariant(value); }

    TSlotTable Table;
    TVozoBases Bases;
    // Fault draws of 0.5 give 251: no fault.
    TScriptedRandom Random{{0.5f}};
    TLineSim Sim{Random};
};

TEST_F(LineSimTest, StartUpAndFirstStep) {
    EXPECT_EQ(C(1), 1000);
    EXPECT_EQ(C(14), 1000);
    EXPECT_EQ(C(6), 0);
    Sim.Step(Table, Bases);
    EXPECT_EQ(C(14), 995);
    EXPECT_EQ(C(35), 0);
    EXPECT_EQ(C(36), 0);
    for (int n = 6; n <= 10; ++n)
        EXPECT_EQ(C(n), 1) << n;
    EXPECT_EQ(C(27), 1);
    EXPECT_EQ(C(15), 5);
    EXPECT_EQ(C(16), 5);
    EXPECT_TRUE(Sim.Running());
    EXPECT_FALSE(Sim.FaultMode());
}

TEST_F(LineSimTest, ItemsRunTheLineAndTheBufferTankCycles) {
    Set(8, 150); // written by an operator above 100
    Set(9, 99);
    Set(10, 100);
    Sim.Step(Table, Bases);
    EXPECT_EQ(C(8), 0);
    EXPECT_EQ(C(9), 100); // 99 moves on; 100 is the end of the line
    EXPECT_EQ(C(10), 0);
    double lowest = 1000, highest = 0;
    bool rose = false;
    for (int step = 0; step < 400; ++step) {
        const double before = C(14);
        Sim.Step(Table, Bases);
        lowest = std::min(lowest, C(14));
        highest = std::max(highest, C(14));
        rose = rose || C(14) > before;
        EXPECT_EQ(C(37), C(14) > 670 ? 0 : 1);
        EXPECT_EQ(C(38), C(14) > 460 ? 0 : 1);
        for (int n = 6; n <= 10; ++n)
            EXPECT_TRUE(C(n) >= 0 && C(n) <= 100);
    }
    EXPECT_EQ(lowest, 300);
    EXPECT_TRUE(rose);
    EXPECT_LE(highest, 1000);
}

TEST_F(LineSimTest, TheFeedTankStaysFullAndTheFaultsAreDrawnEveryStep) {
    for (int step = 0; step < 5; ++step) {
        const int before = Random.Reseeds;
        Sim.Step(Table, Bases);
        EXPECT_EQ(C(1), 1000);
        // f0, f1, three readings and f3
        EXPECT_EQ(Random.Reseeds - before, 6);
    }
}

TEST_F(LineSimTest, ReadingsStayWithinFiveOfTheirCentres) {
    TScriptedRandom spread({0.0f, 0.999f, 0.999f, 0.4f, 0.6f, 0.7f, 0.1f});
    TLineSim sim(spread);
    sim.Start(Table, Bases);
    double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
    for (int step = 0; step < 40; ++step) {
        sim.Step(Table, Bases);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Table.At(Bases.C + 2 + i).Type(), TVarType::Single);
            low[i] = std::min(low[i], C(2 + i));
            high[i] = std::max(high[i], C(2 + i));
        }
    }
    const double centres[3] = {170, 70, 150};
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(low[i], centres[i] - 5);
        EXPECT_LE(high[i], centres[i] + 5);
        EXPECT_LT(low[i], high[i]);
    }
}

TEST_F(LineSimTest, BandsFollowTheReadingsAndDrainTheFeedTank) {
    Set(0, 40); // in the band of C+22
    Sim.Step(Table, Bases);
    EXPECT_EQ(C(22), 1);
    EXPECT_EQ(C(20), 0);
    EXPECT_EQ(C(1), 995);
    Sim.Step(Table, Bases); // the tank empties faster once it is below full
    EXPECT_EQ(C(1), 975);
    Set(0, 70); // C+21 and C+23 set, C+22 cleared
    Sim.Step(Table, Bases);
    EXPECT_EQ(C(21), 1);
    EXPECT_EQ(C(23), 1);
    EXPECT_EQ(C(22), 0);
    Set(0, 100); // a reading at 100 is counted and starts again at 0
    Sim.Step(Table, Bases);
    EXPECT_EQ(C(0), 0);
    EXPECT_EQ(C(21), 0);
}

TEST_F(LineSimTest, FaultsLatchUntilTheEnd) {
    TScriptedRandom unlucky({0.0f}); // every draw gives 1
    TLineSim sim(unlucky);
    sim.Start(Table, Bases);
    sim.Step(Table, Bases);
    EXPECT_TRUE(sim.FaultMode());
    EXPECT_FALSE(sim.Running());
    EXPECT_EQ(C(24), 1);
    EXPECT_EQ(C(25), 1);
    EXPECT_EQ(C(40), 1);
    Set(0, 10);
    const double counter = C(16);
    sim.Step(Table, Bases);
    for (int n = 20; n <= 23; ++n)
        EXPECT_EQ(C(n), 0) << n;
    for (int n = 27; n <= 34; ++n)
        EXPECT_EQ(C(n), 0) << n;
    EXPECT_EQ(C(16), counter); // the counter stops with C+40
    EXPECT_EQ(C(24), 1);
}

} // namespace
