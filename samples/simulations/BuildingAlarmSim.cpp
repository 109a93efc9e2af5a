#include "samples/simulations/BuildingAlarmSim.h"

#include "samples/feeder/KvComApi.h"

#include <cmath>

void TBuildingAlarmSim::Step(TKvComApi &api, const TVozoBases &bases) {
    FRandom.Reseed();
    const double offset = FRandom.Next() * 3.0; // the same for the whole event
    FRandom.Next();                             // drawn and not used
    FReadings[0] = FRandom.Next() * 1.3 + 24;
    FReadings[1] = FRandom.Next() * 1.3 + 24;
    // AC1 and AC2 show an active alarm as -1, the others as 1.
    FAlarms[0] = FRandom.Next() * 100.0 > 50 ? -1 : 0;
    FAlarms[1] = FRandom.Next() * 100.0 > 50 ? -1 : 0;
    for (int n = 2; n < 40; ++n)
        FReadings[static_cast<size_t>(n)] = std::sin(n) + 25 + offset;
    for (int n = 2; n < 23; ++n)
        FAlarms[static_cast<size_t>(n)] = FRandom.Next() * 100.0 <= 50 ? 1 : 0;

    api.SetBlockWrite(true);
    for (int n = 0; n < 40; ++n)
        api.SetValue(static_cast<std::int16_t>(bases.B + n), TVariant(FReadings[static_cast<size_t>(n)]));
    for (int n = 0; n < 23; ++n)
        api.SetValue(static_cast<std::int16_t>(bases.B + 40 + n), TVariant(FAlarms[static_cast<size_t>(n)]));
    api.Flush();
}
