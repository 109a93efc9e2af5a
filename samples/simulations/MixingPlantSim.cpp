#include "samples/simulations/MixingPlantSim.h"

#include "samples/simulations/SlotValues.h"

void TMixingPlantSim::Start(TKvComApi &api, const TVozoBases &bases) { Reset(api, bases.K); }

void TMixingPlantSim::Reset(TKvComApi &api, int base) {
    FK.fill(0);
    FK[0] = 20;
    FK[1] = 40;
    FK[2] = 60;
    FEmptyA = FEmptyB = FEmptyC = false;
    FDischarging = false;
    FC1 = 5;
    FC2 = 6;
    Write(api, base);
}

void TMixingPlantSim::Write(TKvComApi &api, int base) {
    for (int n = 0; n <= 16; ++n)
        PutNumber(api, base + n, FK[static_cast<size_t>(n)]);
    for (int n = 17; n < Slots; ++n)
        PutInteger(api, base + n, SlotInteger(TVariant(FK[static_cast<size_t>(n)])));
}

void TMixingPlantSim::Step(TKvComApi &api, const TVozoBases &bases) {
    auto &k = FK;
    const int base = bases.K;
    // What an operator wrote takes effect.
    for (int n = 0; n <= 16; ++n)
        k[n] = ReadNumber(api, base + n);
    for (int n = 17; n < Slots; ++n)
        k[n] = ReadInteger(api, base + n);
    if (k[27] >= 1) {
        Reset(api, base);
        Write(api, base);
        return;
    }
    FRandom.Reseed();
    const double r1 = FRandom.Next(), r2 = FRandom.Next(), r3 = FRandom.Next();

    // Each raw-material tank: feeding (two lamps), its two readings, into a tank, from its level.
    const auto feed = [&k](bool &empty, int lamp1, int lamp2, int reading2, double value2, int reading1,
                           double value1, int into, int from) {
        if (!empty) {
            k[lamp1] = k[lamp2] = 1;
            k[reading2] = value2;
            k[reading1] = value1;
            k[into] += 1;
            k[from] -= 1;
        } else {
            k[lamp1] = k[lamp2] = k[reading2] = k[reading1] = 0;
        }
        if (k[from] <= 0)
            empty = true;
    };
    feed(FEmptyA, 17, 21, 11, r1 + 60, 5, r1 + 6, 3, 0);
    feed(FEmptyB, 18, 22, 12, r2 + 55, 6, r2 + 5.3, 3, 1);
    feed(FEmptyC, 19, 23, 13, r3 + 55, 7, r3 + 5.5, 4, 2);

    const auto extra = [&k, r1](bool tankEmpty, int &left, int lamp, int reading2, int reading1) {
        if (tankEmpty && left > 0) {
            k[lamp] = 1;
            k[reading2] = r1 + 58;
            k[reading1] = r1 + 3;
            k[3] += 0.5;
            --left;
        } else {
            k[lamp] = k[reading2] = k[reading1] = 0;
        }
    };
    extra(FEmptyA, FC1, 25, 14, 8);
    extra(FEmptyB, FC2, 26, 15, 9);

    if (k[3] > 0 && FEmptyA && FEmptyB && FC1 <= 0 && FC2 <= 0 && !FDischarging) {
        k[20] = 1;
        k[16] = r1 + 59;
        k[10] = r1 + 6.2;
        k[3] -= 1;
        k[4] += 1;
    } else {
        k[20] = k[16] = k[10] = 0;
    }
    if (k[3] <= 0)
        k[3] = 0;
    if (k[4] >= 85)
        FDischarging = true;
    if (k[4] <= 0)
        FDischarging = false;
    if (FDischarging) {
        k[24] = 1;
        k[4] -= 2;
    } else {
        k[24] = 0;
    }
    if (k[4] <= 0)
        k[4] = 0;
    Write(api, base);
}
