// The C group of the demo tags: a feed tank, five work items moving along a line with eight
// section lamps, a buffer tank, noisy readings, counters and rare random faults that latch until
// the program ends. It keeps little of its own: the slots are read back when needed.
#pragma once

#include "samples/feeder/DtForm.h"
#include "samples/simulations/SimulationSources.h"

#include <array>

class TLineSim : public TVozoGenerator {
public:
    explicit TLineSim(TVozoRandom &random) : FRandom(random) {}
    void Start(TKvComApi &api, const TVozoBases &bases) override;
    void Step(TKvComApi &api, const TVozoBases &bases) override;

    bool FaultMode() const { return FFaultMode; }
    bool Running() const { return FRunning; }

private:
    void Readings(TKvComApi &api, int base);
    void FeedTank(TKvComApi &api, int base);
    void Line(TKvComApi &api, int base);
    // A fault draw: 1 in 500 gives 1.
    int Draw();

    TVozoRandom &FRandom;
    bool FU0 = true, FU1 = true; // the feed tank's state
    bool FFaultMode = false;
    bool FRunning = true;
    bool FBufferFalling = false;
    int FCnt3 = 0, FCnt = 0;
    // Band flags of C+20 to C+23, for the readings C+0 and C+5.
    std::array<bool, 4> FBandA{}, FBandB{};
    int FF0 = 0, FF1 = 0, FF3 = 0;
};
