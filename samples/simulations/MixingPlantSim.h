// The K group of the demo tags: three raw-material tanks feed a mixing tank and a product tank in
// one batch; two extra feeds follow, the mixing tank is transferred and the product tank
// discharged. An operator restarts the batch by writing 1 into K+27.
#pragma once

#include "samples/feeder/DtForm.h"
#include "samples/simulations/SimulationSources.h"

#include <array>

class TMixingPlantSim : public TVozoGenerator {
public:
    static constexpr int Slots = 28;

    explicit TMixingPlantSim(TVozoRandom &random) : FRandom(random) {}
    // The reset.
    void Start(TKvComApi &api, const TVozoBases &bases) override;
    void Step(TKvComApi &api, const TVozoBases &bases) override;

    double Value(int offset) const { return FK[static_cast<size_t>(offset)]; }

private:
    void Reset(TKvComApi &api, int base);
    void Write(TKvComApi &api, int base);

    TVozoRandom &FRandom;
    std::array<double, Slots> FK{}; // K+0 to K+16 doubles, K+17 to K+27 whole numbers
    bool FEmptyA = false, FEmptyB = false, FEmptyC = false;
    bool FDischarging = false;
    int FC1 = 5, FC2 = 6; // steps left of the extra feeds
};
