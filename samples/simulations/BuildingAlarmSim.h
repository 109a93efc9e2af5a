// The B group of the demo tags: forty readings and twenty-three equipment and fire alarms of a
// building, all redrawn in every timer event and written as one block. It has no start-up.
#pragma once

#include "samples/feeder/DtForm.h"
#include "samples/simulations/SimulationSources.h"

#include <array>
#include <cstdint>

class TBuildingAlarmSim : public TVozoGenerator {
public:
    explicit TBuildingAlarmSim(TVozoRandom &random) : FRandom(random) {}
    void Start(TKvComApi &, const TVozoBases &) override {}
    void Step(TKvComApi &api, const TVozoBases &bases) override;

private:
    TVozoRandom &FRandom;
    std::array<double, 40> FReadings{};    // B+0 to B+39
    std::array<std::int16_t, 23> FAlarms{}; // B+40 to B+62
};
