#include "samples/simulations/TreatmentPlantSim.h"

#include "samples/feeder/KvComApi.h"
#include "samples/simulations/SlotValues.h"

#include <cmath>
#include <initializer_list>

namespace {

double Flag(bool on) { return on ? 1 : 0; }

// A tank's flag turns on at its high mark and off at its low one.
void Latch(bool &flag, double level, double high, double low) {
    if (level >= high)
        flag = true;
    if (level <= low)
        flag = false;
}

bool AnyOne(const std::array<double, TTreatmentPlantSim::Slots> &s, std::initializer_list<int> offsets) {
    for (int n : offsets)
        if (s[static_cast<size_t>(n)] == 1)
            return true;
    return false;
}

void SetAll(std::array<double, TTreatmentPlantSim::Slots> &s, int from, int to, double value) {
    for (int n = from; n <= to; ++n)
        s[static_cast<size_t>(n)] = value;
}

} // namespace

void TTreatmentPlantSim::Start(TKvComApi &api, const TVozoBases &bases) {
    for (int n = 0; n < Slots; ++n)
        PutInteger(api, bases.S + n, 0);
    FS.fill(0);
    FS[0] = 20;
    FS[1] = 80;
    FS[11] = 30;
    F1 = F2 = F3 = F4 = F5 = F6 = false;
    G1 = G2 = G3 = G4 = G5 = false;
    FMode = 0;
}

void TTreatmentPlantSim::Step(TKvComApi &api, const TVozoBases &bases) {
    StorageAndDenitrification(api, bases.S);
    NitrificationAndSettling(api, bases.S);
    Write(api, bases.S);
}

void TTreatmentPlantSim::StorageAndDenitrification(TKvComApi &api, int base) {
    auto &s = FS;
    for (int n : {86, 87, 89, 90, 91, 92})
        s[n] = ReadInteger(api, base + n);

    // Storage tanks 1 to 3 fill by 2; one pump at a time empties a full one.
    const auto storage = [&s](int level, bool &full, int high, int low) {
        if (!full)
            s[level] += 2;
        Latch(full, s[level], 80, 40);
        s[high] = Flag(s[level] >= 76);
        s[low] = Flag(s[level] <= 20);
    };
    const auto pump = [&s](int pump, int level, int other1, int other2) {
        if (s[level] >= 80 && s[other1] == 0 && s[other2] == 0)
            s[pump] = 1;
        if (s[level] <= 40)
            s[pump] = 0;
    };
    storage(11, F1, 67, 68);
    pump(75, 11, 76, 77);
    storage(12, F2, 69, 70);
    pump(76, 12, 75, 77);
    s[18] = s[76] == 1 ? 24 : 0;
    storage(13, F3, 71, 72);
    pump(77, 13, 75, 76);
    s[20] = s[77] == 1 ? 24 : 0;

    if (!F4)
        s[14] += 3;
    Latch(F4, s[14], 80, 40);
    s[73] = Flag(s[14] >= 76);
    s[74] = Flag(s[14] <= 20);

    s[19] = AnyOne(s, {75, 76, 77, 78}) ? 26 : 0; // S+78 of the step before

    // Storage tank 4 to the old nitrification tank.
    if (!F6 && F4) {
        s[17] += 3;
        s[14] -= 3;
        s[78] = 1;
    } else {
        s[78] = 0;
    }
    Latch(F6, s[17], 80, 40);
    if (!F1 && F6)
        s[17] -= 3;

    // The denitrification tank takes what the pumps bring (S+84 and S+85 of the step before).
    if (AnyOne(s, {75, 76, 77, 78, 84, 85}) && !F5) {
        s[15] += 2;
        if (s[75] == 1)
            s[11] -= 4;
        if (s[76] == 1)
            s[12] -= 4;
        if (s[77] == 1)
            s[13] -= 4;
        s[21] = 22;
    } else {
        s[21] = 0;
    }
    Latch(F5, s[15], 80, 20);
    if (F5)
        s[15] -= 4;

    s[16] = s[15];
    s[79] = s[80] = s[81] = Flag(s[15] >= 54);

    s[84] = Flag(s[86] == 1);
    s[85] = Flag(s[87] == 1);
    s[88] = Flag(s[89] == 1);
    if (AnyOne(s, {90, 91, 92}))
        SetAll(s, 90, 92, 0);
    s[86] = s[87] = s[89] = 0;

    FRandom.Reseed();
    const double n = std::nearbyint(FRandom.Next() * 10.0); // halves to even
    const bool either = s[84] == 1 || s[85] == 1;
    s[26] = either ? n + 18 : 0;
    s[27] = either ? n + 16 : 0;
    s[28] = s[84] == 1 ? n + 30 : 0;
    s[29] = s[85] == 1 ? n + 28 : 0;
}

void TTreatmentPlantSim::NitrificationAndSettling(TKvComApi &api, int base) {
    auto &s = FS;
    FRandom.Reseed();
    const double r = FRandom.Next(); // one draw for every flow of the step
    for (int n : {42, 43, 50, 51, 54, 55, 62, 63, 64, 65})
        s[n] = ReadInteger(api, base + n);
    for (int n = 93; n <= 102; ++n)
        s[n] = ReadInteger(api, base + n);

    const auto nitrification = [&s, r](int level, bool &draining, int run, int lamp, int flow, double centre) {
        s[level] += draining ? -4 : 4;
        Latch(draining, s[level], 80, 20);
        s[run] = s[lamp] = Flag(!draining);
        s[flow] = draining ? 0 : r + centre;
    };
    nitrification(0, G1, 42, 44, 5, 40);
    nitrification(1, G2, 43, 45, 6, 42);
    s[66] = Flag(s[1] >= 70);
    s[58] = Flag(s[0] >= 66 && s[62] == 1);
    s[59] = Flag(s[0] >= 66 && s[63] == 1);
    s[60] = Flag(s[1] >= 66 && s[64] == 1);
    s[61] = Flag(s[1] >= 66 && s[65] == 1);
    s[56] = s[57] = Flag(G1);

    s[2] += G3 ? -4 : 4;
    Latch(G3, s[2], 90, 10);
    s[46] = Flag(!G3);

    if (!G4 && G3)
        s[3] += 4;
    if (G4 && !G5)
        s[3] -= 4;
    Latch(G4, s[3], 90, 10);

    if (!G5 && G4)
        s[4] += 4;
    if (G5 && FMode >= 1)
        s[4] -= FMode >= 4 ? 4 : FMode;
    if (s[4] >= 90) {
        G5 = true;
        FMode = static_cast<int>(std::nearbyint(FRandom.Next() * 10.0));
        if (FMode == 0)
            FMode = 1;
    }
    if (s[4] <= 10)
        G5 = false;
    s[47] = Flag(s[4] >= 55);

    if (G5) {
        s[50] = 1;
        if (FMode >= 2)
            s[51] = 1;
        if (FMode >= 3)
            s[54] = 1;
        if (FMode >= 4)
            s[55] = 1;
    } else {
        s[50] = s[51] = s[54] = s[55] = 0;
    }
    s[103] = Flag(s[54] == 1 || s[55] == 1);
    s[104] = Flag(s[50] == 1 || s[51] == 1);
    s[40] = Flag(s[42] == 1);
    s[41] = Flag(s[43] == 1);
    s[48] = Flag(s[50] == 1);
    s[49] = Flag(s[51] == 1);
    s[52] = Flag(s[54] == 1);
    s[53] = Flag(s[55] == 1);
    if (AnyOne(s, {93, 94, 95, 96, 97, 98, 99, 100, 101, 102}))
        SetAll(s, 93, 102, 0);
    for (int n : {42, 43, 50, 51, 54, 55, 62, 63, 64, 65})
        s[n] = 0;

    s[8] = (s[48] == 1 ? 16 + r : 0) + (s[49] == 1 ? 12 + r : 0);
    s[9] = (s[52] == 1 ? 14 + r : 0) + (s[53] == 1 ? 16 + r : 0);
    s[10] = (s[56] == 1 ? 13 + r : 0) + (s[57] == 1 ? 12 + r : 0);
}

void TTreatmentPlantSim::Write(TKvComApi &api, int base) {
    for (int n = 0; n <= 29; ++n)
        PutNumber(api, base + n, FS[static_cast<size_t>(n)]);
    for (int n = 40; n <= 104; ++n)
        PutInteger(api, base + n, SlotInteger(TVariant(FS[static_cast<size_t>(n)])));
}
