// The simulation of the core API stand-in over a tag-definition CSV: every simulated tag of a file
// that parses stays a finite value between its low and high at any time, from its initial value
// on, as the simulation thread writes it. The first 8 bytes are the time in seconds, the rest the
// file.
#include "fuzz/FuzzInput.h"
#include "outside/coreapi/Simulation.h"
#include "outside/coreapi/TagFile.h"

#include <algorithm>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    double seconds = input.Double();
    if (!std::isfinite(seconds))
        seconds = 0;
    std::vector<TTagDef> defs;
    std::string error;
    if (!TryParseTagFile(input.Rest(), "fuzz.csv", defs, error))
        return 0;
    std::mt19937 random(1);
    for (const TTagDef &def : defs) {
        const TSimulationDrive &drive = def.Simulation;
        if (drive.Kind == TSimulationKind::None)
            continue;
        double value = std::clamp(def.Initial.Number, drive.Low, drive.High);
        // A few steps of its period from that time, as the thread takes them.
        for (int step = 0; step < 8; ++step) {
            value = TSimulation::ValueAt(drive, seconds + step * drive.PeriodMs / 1000.0, value, random);
            FUZZ_CHECK(std::isfinite(value) && value >= drive.Low && value <= drive.High);
        }
    }
    return 0;
}
