// The building's block: 63 slots in one block in slot order, readings and alarms in their ranges.
#include "SimulationFakes.h"
#include "samples/feeder/VozoTagTable.h"
#include "samples/simulations/BuildingAlarmSim.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each step is judged first by the table's call log and then by the values: BlockWrite, the 63
// Puts of slots 152 to 214 and Flush make 65 entries, so a Get or a second Put of a slot would
// show up.
TEST(BuildingAlarmSim, EveryStepWritesOneBlockOf63Slots) {
    TSlotTable table;
    TVozoBases bases;
    KvDataTagSet(table, bases);
    TScriptedRandom random({0.5f, 0.1f, 0.9f, 0.2f, 0.7f, 0.3f, 0.6f, 0.4f});
    TBuildingAlarmSim sim(random);
    for (int step = 0; step < 4; ++step) {
        // Without the clear, the second step would be judged on 130 entries.
        table.Log.clear();
        sim.Step(table, bases);
        ASSERT_EQ(table.Log.size(), 65u);
        EXPECT_EQ(table.Log.front(), "BlockWrite");
        EXPECT_EQ(table.Log.back(), "Flush");
        for (int n = 0; n < 63; ++n)
            EXPECT_EQ(table.Log[static_cast<size_t>(n + 1)], "Put " + std::to_string(152 + n));
        // Slots 154 to 191 share one offset within a step. It is taken back out of the first of
        // them, where n is 2, and the others must then agree with it; a draw of 0.5 gives 1.5.
        const double offset = table.Number(152 + 2) - std::sin(2.0) - 25;
        EXPECT_GE(offset, 0);
        EXPECT_LT(offset, 3);
        for (int n = 2; n < 40; ++n) {
            EXPECT_EQ(table.At(152 + n).Type(), TVarType::Double);
            EXPECT_NEAR(table.Number(152 + n), std::sin(n) + 25 + offset, 1e-9) << n;
        }
        // At 24 + draw x 1.3 the script's largest value, 0.9, gives 25.17, still under the limit.
        for (int n : {0, 1})
            EXPECT_TRUE(table.Number(152 + n) >= 24 && table.Number(152 + n) < 25.3);
        for (int n : {40, 41})
            EXPECT_TRUE(table.At(152 + n) == TVariant(std::int16_t(-1)) || table.At(152 + n) == TVariant(std::int16_t(0)));
        for (int n = 42; n <= 62; ++n)
            EXPECT_TRUE(table.At(152 + n) == TVariant(std::int16_t(1)) || table.At(152 + n) == TVariant(std::int16_t(0)));
    }
    // One re-seed and 1 + 1 + 2 + 2 + 21 draws an event.
    EXPECT_EQ(random.Reseeds, 4);
    EXPECT_EQ(random.Draws, 4 * 27);
}

TEST(BuildingAlarmSim, TheDrawsDecideTheAlarms) {
    TSlotTable table;
    TVozoBases bases;
    KvDataTagSet(table, bases);
    TScriptedRandom high({0.75f}); // x 100 > 50: AC alarms on (-1), the others off
    TBuildingAlarmSim sim(high);
    sim.Step(table, bases);
    EXPECT_EQ(table.At(192), TVariant(std::int16_t(-1)));
    EXPECT_EQ(table.At(193), TVariant(std::int16_t(-1)));
    EXPECT_EQ(table.At(194), TVariant(std::int16_t(0)));
    EXPECT_DOUBLE_EQ(table.Number(152), 0.75 * 1.3 + 24);
    TScriptedRandom half({0.5f}); // x 100 = 50: AC alarms off, the others on
    // This simulation writes to the same table, so slot 192 has to go from the -1 left by the
    // first one back to 0.
    TBuildingAlarmSim other(half);
    other.Step(table, bases);
    EXPECT_EQ(table.At(192), TVariant(std::int16_t(0)));
    EXPECT_EQ(table.At(214), TVariant(std::int16_t(1)));
}

} // namespace
