// The S group of the demo tags: a night-soil treatment plant with four storage tanks, the
// denitrification stage, two nitrification tanks, the second denitrification, re-aeration and
// settling tanks, their pumps, level alarms and flows. Some slots are operator commands: set to 1
// on a web screen, read by the step, acted on once and written back as 0.
#pragma once

#include "samples/feeder/DtForm.h"
#include "samples/simulations/SimulationSources.h"

#include <array>

class TTreatmentPlantSim : public TVozoGenerator {
public:
    static constexpr int Slots = 110;

    explicit TTreatmentPlantSim(TVozoRandom &random) : FRandom(random) {}
    void Start(TKvComApi &api, const TVozoBases &bases) override;
    void Step(TKvComApi &api, const TVozoBases &bases) override;

    // The program value of S+n, as last written.
    double Value(int offset) const { return FS[static_cast<size_t>(offset)]; }

private:
    void StorageAndDenitrification(TKvComApi &api, int base);
    void NitrificationAndSettling(TKvComApi &api, int base);
    void Write(TKvComApi &api, int base);

    TVozoRandom &FRandom;
    // S+0 to S+29 are levels and flows (doubles); S+40 to S+104 states (whole numbers).
    std::array<double, Slots> FS{};
    // Storage tanks 1 to 4 stop filling; denitrification and old nitrification tanks draining.
    bool F1 = false, F2 = false, F3 = false, F4 = false, F5 = false, F6 = false;
    // Nitrification tanks 1 and 2, second denitrification, re-aeration and settling tanks draining.
    bool G1 = false, G2 = false, G3 = false, G4 = false, G5 = false;
    int FMode = 0; // the settling tank's discharge rate
};
