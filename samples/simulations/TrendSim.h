// The trend group of the demo tags: slowly varying signals for trend screens (sines of the time of
// day, drifts, and a value that turns its direction every five minutes), written as one block at
// start-up and in every timer event. It draws from the sequence the other groups seeded.
//
// Elapsed times are kept across midnight: the time of day starts again at 0 there, and the drift
// terms would otherwise jump back by a day.
#pragma once

#include "samples/feeder/DtForm.h"
#include "samples/simulations/SimulationSources.h"

#include <array>

class TTrendSim : public TVozoGenerator {
public:
    static constexpr int Slots = 17;

    TTrendSim(TVozoRandom &random, TVozoClock &clock) : FRandom(random), FClock(clock) {}
    void Start(TKvComApi &api, const TVozoBases &bases) override;
    void Step(TKvComApi &api, const TVozoBases &bases) override;

    const TVariant &Value(int offset) const { return FTr[static_cast<size_t>(offset)]; }
    bool Falling() const { return FFalling; }

private:
    // The time of day T, and the same on a clock that does not go back at midnight.
    void Now(double &timeOfDay, double &running);
    void Write(TKvComApi &api, int base);

    TVozoRandom &FRandom;
    TVozoClock &FClock;
    std::array<TVariant, Slots> FTr;
    double FT0 = 0, FT1 = 0; // start and period start, on the running clock
    double FA = 0, FB = 0;   // anchors taken at each turn
    bool FFalling = false;
    double FLastTime = 0;
    double FDays = 0;
};
