// The treatment plant on a slot table with a scripted random sequence: the first step, the pumps
// one at a time, the operator commands and the slots that are always written as 0.
#include "SimulationFakes.h"
#include "samples/feeder/VozoTagTable.h"
#include "samples/simulations/TreatmentPlantSim.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Gives each test a started plant with every draw at 0.25. The tests step it and read the slots it
// wrote, counted from Bases.S, which is 42. Random is declared before Sim because members are
// built in that order and Sim draws from it.
class TreatmentPlantSimTest : public testing::Test {
protected:
    void SetUp() override {
        KvDataTagSet(Table, Bases);
        Sim.Start(Table, Bases);
    }
    double S(int n) const { return Table.Number(Bases.S + n); }
    // Puts the value straight into the map, as if written from outside the simulation, so it
    // leaves no Put in the log. It has to follow Start, which sets every slot to 0.
    void Operator(int n, int value) { Table.Values[Bases.S + n] = TVariant(std::int16_t(value)); }

    TSlotTable Table;
    TVozoBases Bases;
    TScriptedRandom Random{{0.25f}};
    TTreatmentPlantSim Sim{Random};
};

// The 110 slots run from 42 to 151, just below the building's block at 152. The exact log size
// also shows that neither the tag set-up nor Start reads a slot or opens a block.
TEST_F(TreatmentPlantSimTest, StartUpZeroesEverySlotInOrder) {
    ASSERT_EQ(Table.Log.size(), 110u);
    for (int n = 0; n < 110; ++n) {
        EXPECT_EQ(Table.Log[static_cast<size_t>(n)], "Put " + std::to_string(42 + n));
        EXPECT_EQ(Table.At(42 + n), TVariant(std::int16_t(0)));
    }
}

TEST_F(TreatmentPlantSimTest, FirstStep) {
    Sim.Step(Table, Bases);
    EXPECT_EQ(S(11), 32);
    // Start left 0 in this slot, yet the step gives 24: the level rises by 4 from the simulation's
    // own starting level of 20, not from the slot.
    EXPECT_EQ(S(0), 24);
    EXPECT_EQ(S(44), 1);
    EXPECT_EQ(S(40), 1);
    EXPECT_DOUBLE_EQ(S(5), 40.25);
    EXPECT_EQ(S(1), 84);
    EXPECT_EQ(S(45), 0);
    EXPECT_EQ(S(6), 0);
    // Levels and flows go out as doubles, states as 16-bit integers.
    EXPECT_EQ(Table.At(Bases.S + 0).Type(), TVarType::Double);
    EXPECT_EQ(Table.At(Bases.S + 44).Type(), TVarType::Int16);
    EXPECT_EQ(Random.Reseeds, 2);
}

TEST_F(TreatmentPlantSimTest, OnlyOneStoragePumpRunsAndAWaitingTankStaysFull) {
    bool sawEachPump[3] = {};
    bool waiting[3] = {};
    for (int step = 0; step < 400; ++step) {
        Sim.Step(Table, Bases);
        // The pump states are 0 or 1, so their sum is the number of pumps running.
        const int running = static_cast<int>(S(75) + S(76) + S(77));
        EXPECT_LE(running, 1) << "step " << step;
        for (int pump = 0; pump < 3; ++pump) {
            sawEachPump[pump] = sawEachPump[pump] || S(75 + pump) == 1;
            // A full tank whose pump waits keeps its level at 80 or above.
            if (waiting[pump] && S(75 + pump) == 0) {
                EXPECT_GE(S(11 + pump), 80) << "tank " << pump + 1 << " step " << step;
            }
            // Remembered for the next step: a tank at 80 or above whose pump is still off then
            // must not have fallen. If its pump has started meanwhile, the level is free to drop
            // and is not checked.
            waiting[pump] = S(11 + pump) >= 80 && S(75 + pump) == 0;
        }
        for (int n : {0, 1})
            EXPECT_TRUE(S(n) >= 20 && S(n) <= 84) << "S+" << n << " = " << S(n);
    }
    // Without this, the loop would also pass if a pump never got its turn.
    EXPECT_TRUE(sawEachPump[0] && sawEachPump[1] && sawEachPump[2]);
}

TEST_F(TreatmentPlantSimTest, OperatorCommandsActOnceAndAreWrittenBack) {
    Sim.Step(Table, Bases);
    Operator(86, 1);
    Sim.Step(Table, Bases);
    EXPECT_EQ(S(84), 1);
    EXPECT_EQ(S(86), 0);
    // round(0.25 * 10) = 2 (half to even)
    EXPECT_EQ(S(26), 20);
    EXPECT_EQ(S(27), 18);
    EXPECT_EQ(S(28), 32);
    EXPECT_EQ(S(29), 0);
    // No new command is given, so this step shows that the effect lasts one step: S+84 and the
    // amounts in S+26 and S+28 return to 0.
    Sim.Step(Table, Bases);
    EXPECT_EQ(S(84), 0);
    EXPECT_EQ(S(26), 0);
    EXPECT_EQ(S(28), 0);
}

TEST_F(TreatmentPlantSimTest, AerationCommandNeedsAHighTank) {
    // S+0 rises by 4 from 20: after 12 steps it is 68.
    for (int step = 0; step < 11; ++step)
        Sim.Step(Table, Bases);
    // After 11 steps S+0 is 20 + 11 x 4 = 64, still under 66. The command is accepted in the step
    // that brings it to 68, so the level is raised before the command is judged.
    Operator(62, 1);
    Sim.Step(Table, Bases);
    ASSERT_GE(S(0), 66);
    EXPECT_EQ(S(58), 1);
    EXPECT_EQ(S(62), 0);
    Sim.Step(Table, Bases);
    EXPECT_EQ(S(58), 0);
    // Below 66 the command does nothing, and is cleared all the same.
    TSlotTable fresh;
    TTreatmentPlantSim low(Random);
    // The bases are already filled in, so the second table needs no tag set-up of its own. One
    // step brings its S+0 to 24, well below 66.
    low.Start(fresh, Bases);
    fresh.Values[Bases.S + 62] = TVariant(std::int16_t(1));
    low.Step(fresh, Bases);
    EXPECT_EQ(fresh.Number(Bases.S + 58), 0);
    EXPECT_EQ(fresh.Number(Bases.S + 62), 0);
}

// The commands form two groups, S+90 to S+92 and S+93 to S+102. They are tried one group at a time
// and, in the second round, both in the same step; the slots checked must be back at 0 after it.
TEST_F(TreatmentPlantSimTest, CommandGroupsClearOnlyThemselves) {
    Sim.Step(Table, Bases);
    Operator(91, 1);
    Sim.Step(Table, Bases);
    for (int n = 90; n <= 92; ++n)
        EXPECT_EQ(S(n), 0) << n;
    Operator(97, 1);
    Operator(91, 0);
    Operator(90, 1);
    Sim.Step(Table, Bases);
    for (int n = 90; n <= 102; ++n)
        EXPECT_EQ(S(n), 0) << n;
    Operator(100, 1);
    Sim.Step(Table, Bases);
    for (int n = 93; n <= 102; ++n)
        EXPECT_EQ(S(n), 0) << n;
}

TEST_F(TreatmentPlantSimTest, RunStatesShowOnlyThroughTheirLamps) {
    bool settled = false, nitrified = false;
    for (int step = 0; step < 300; ++step) {
        Sim.Step(Table, Bases);
        for (int n : {42, 43, 50, 51, 54, 55})
            EXPECT_EQ(S(n), 0) << "S+" << n << " step " << step;
        settled = settled || S(48) == 1;
        nitrified = nitrified || S(41) == 1;
        // The lamp is on when either of its two states is; the conditional applies to the whole
        // "or", not just to its right side.
        EXPECT_EQ(S(104), S(48) == 1 || S(49) == 1 ? 1 : 0);
        EXPECT_EQ(S(103), S(52) == 1 || S(53) == 1 ? 1 : 0);
        EXPECT_GE(S(4), 0);
    }
    // The run must have reached both states, or the checks in the loop would have compared little
    // more than zeros.
    EXPECT_TRUE(settled);
    EXPECT_TRUE(nitrified);
    // Never computed.
    for (int n : {7, 22, 23, 24, 25, 82, 83})
        EXPECT_EQ(S(n), 0) << n;
}

// A draw that rounds to 0 still empties the settling tank, at 1 a step; the lamps of the
// denitrification tank light from 54 up.
TEST(TreatmentPlantSimRates, ADrawOfZeroEmptiesAtOneAStepAndTheLampsLightAt54) {
    TSlotTable table;
    TVozoBases bases;
    KvDataTagSet(table, bases);
    // 0.04 x 10 is 0.4, which rounds to 0.
    TScriptedRandom low({0.04f});
    TTreatmentPlantSim sim(low);
    sim.Start(table, bases);
    auto s = [&](int n) { return table.Number(bases.S + n); };
    std::set<double> falls;
    bool at54 = false, at52 = false;
    for (int step = 0; step < 400; ++step) {
        // Taken before the step, which overwrites the slot. Only falls are collected, so the set
        // {1} at the end means that the level fell at least once and each time by exactly 1.
        const double settling = s(4);
        sim.Step(table, bases);
        if (s(4) < settling)
            falls.insert(settling - s(4));
        EXPECT_EQ(s(79), s(15) >= 54 ? 1 : 0) << "step " << step << " level " << s(15);
        at54 = at54 || s(15) == 54;
        // Seeing both 52 and 54 shows that the lamp was checked on each side of its limit: off at
        // 52, on at 54.
        at52 = at52 || s(15) == 52;
    }
    EXPECT_EQ(falls, (std::set<double>{1}));
    EXPECT_TRUE(at54);
    EXPECT_TRUE(at52);
}

} // namespace
