// The trend signals with a set clock: the start-up block, the first step, the turn after five
// minutes and drifts that carry on across midnight.
#include "SimulationFakes.h"
#include "samples/feeder/VozoTagTable.h"
#include "samples/simulations/TrendSim.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TrendSimTest : public testing::Test {
protected:
    void SetUp() override { KvDataTagSet(Table, Bases); }
    double Tr(int n) const { return Table.Number(Bases.Trend + n); }

    TSlotTable Table;
    TVozoBases Bases;
    TSetClock Clock;
};

TEST_F(TrendSimTest, StartUpWritesTheFirstBlock) {
    TScriptedRandom random({0.5f});
    TTrendSim sim(random, Clock);
    Clock.Now = 36000;
    sim.Start(Table, Bases);
    ASSERT_EQ(Table.Log.size(), 19u);
    EXPECT_EQ(Table.Log.front(), "BlockWrite");
    EXPECT_EQ(Table.Log[1], "Put 243");
    EXPECT_EQ(Table.Log[17], "Put 259");
    EXPECT_EQ(Table.Log.back(), "Flush");
    EXPECT_EQ(Table.At(243 + 9), TVariant(50.12));
    EXPECT_EQ(Table.At(243 + 10), TVariant(-20.06));
    EXPECT_EQ(Table.At(243 + 7), TVariant(12.3));
    for (int n : {1, 2, 3, 4, 5, 6, 14, 15, 16})
        EXPECT_TRUE(Table.At(243 + n).IsEmpty()) << n;
    EXPECT_EQ(random.Draws, 0);

    Clock.Now = 36002;
    sim.Step(Table, Bases);
    EXPECT_EQ(Table.At(243), TVariant(std::int16_t(1)));
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(Table.At(243 + n), TVariant(std::int16_t(0))) << n;
    const double t = 36002;
    EXPECT_NEAR(Tr(7), 12 + 2.4 * std::sin(0.5) * std::cos(t / 100) + 2.0 / 125, 1e-9);
    EXPECT_NEAR(Tr(8), 36.71 + std::sin(t / 500) * 2 / 100, 1e-9);
    EXPECT_NEAR(Tr(9), -20.04 + 0.5 - std::sin(t / 1000) * 2 / 100, 1e-9);
    EXPECT_NEAR(Tr(10), 1.5 * 10 * std::sin(t / 2000) + 50.2, 1e-9);
    EXPECT_NEAR(Tr(11), std::tan(t) + 11.2, 1e-6);
    EXPECT_NEAR(Tr(13), std::sin(t / 140 - 100), 1e-12);
    EXPECT_NEAR(Tr(16), std::sin(t / 2000), 1e-12);
    EXPECT_EQ(random.Reseeds, 0); // it uses the sequence the other groups seeded
}

TEST_F(TrendSimTest, FiveMinutesTurnTheDirectionAndReanchor) {
    TScriptedRandom random({0.25f});
    TTrendSim sim(random, Clock);
    Clock.Now = 1000;
    sim.Start(Table, Bases);
    for (double t = 1002; t <= 1300; t += 2) {
        Clock.Now = t;
        sim.Step(Table, Bases);
        EXPECT_FALSE(sim.Falling());
    }
    const double lastTr9 = Tr(9);
    Clock.Now = 1302;
    sim.Step(Table, Bases);
    EXPECT_TRUE(sim.Falling());
    const double t = 1302, drift = 302;
    EXPECT_NEAR(Tr(8), 36.21 - 0.25 + std::sin(t / 500) * drift / 100, 1e-9);
    EXPECT_NEAR(Tr(9), lastTr9 - 0.25 + std::sin(t / 1000) * drift / 100, 1e-9);
}

TEST_F(TrendSimTest, OnlyAStepMoreThan350SecondsLateRestartsTheDrift) {
    TScriptedRandom random({0.25f});
    TTrendSim sim(random, Clock);
    Clock.Now = 1000;
    sim.Start(Table, Bases);
    auto tr7 = [](double t, double drift) { return 12 + 2.4 * std::sin(0.25) * std::cos(t / 100) + drift / 125; };
    Clock.Now = 1350; // 350 s: the direction turns, the drift goes on
    sim.Step(Table, Bases);
    EXPECT_NEAR(Tr(7), tr7(1350, 350), 1e-9);
    Clock.Now = 1701; // 351 s after that turn: the drift starts again from here
    sim.Step(Table, Bases);
    EXPECT_NEAR(Tr(7), tr7(1701, 0), 1e-9);
}

TEST_F(TrendSimTest, DriftsCarryOnAcrossMidnight) {
    TScriptedRandom random({0.0f}); // sin(0) = 0: tr[7] is 12 + cos term x 0 + drift / 125
    TTrendSim sim(random, Clock);
    Clock.Now = 86300;
    sim.Start(Table, Bases);
    Clock.Now = 86398;
    sim.Step(Table, Bases);
    EXPECT_NEAR(Tr(7), 12 + 98.0 / 125, 1e-9);
    Clock.Now = 0.5; // after midnight
    sim.Step(Table, Bases);
    EXPECT_NEAR(Tr(7), 12 + 100.5 / 125, 1e-9);
    EXPECT_NEAR(Tr(12), std::sin(0.5 / 100), 1e-12); // the sines follow the time of day
    Clock.Now = 202;
    sim.Step(Table, Bases);
    EXPECT_TRUE(sim.Falling()); // 302 s after the start
}

} // namespace
