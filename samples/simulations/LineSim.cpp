#include "samples/simulations/LineSim.h"

#include "samples/feeder/KvComApi.h"
#include "samples/simulations/SlotValues.h"

#include <cmath>

namespace {

// C+20 to C+23: the reading sets the band's flag in [SetLow, SetHigh) and clears it in
// [0, ClearLow) or [ClearHigh, 100]; C+20 clears at 0 exactly.
struct TBand {
    double SetLow, SetHigh, ClearLow, ClearHigh;
};
constexpr TBand Bands[4] = {{1, 28, 0, 28}, {63, 90, 63, 90}, {30, 51, 30, 51}, {52, 79, 52, 79}};

bool InSet(const TBand &band, double x) { return x >= band.SetLow && x < band.SetHigh; }

bool InClear(int index, const TBand &band, double x) {
    if (x >= band.ClearHigh && x <= 100)
        return true;
    return index == 0 ? x == 0 : x >= 0 && x < band.ClearLow;
}

// Section lamps C+27 to C+34 and the item positions that turn them on and off.
struct TSection {
    int Slot, On, Off;
};
constexpr TSection Sections[8] = {{27, 1, 18},  {28, 15, 25}, {29, 25, 35}, {30, 35, 45},
                                  {31, 45, 55}, {32, 55, 65}, {33, 65, 75}, {34, 80, 95}};

} // namespace

void TLineSim::Start(TKvComApi &api, const TVozoBases &bases) {
    FU0 = FU1 = true;
    FFaultMode = false;
    FRunning = true;
    for (int n = 0; n <= 41; ++n)
        PutInteger(api, bases.C + n, 0);
    PutInteger(api, bases.C + 1, 1000);
    PutInteger(api, bases.C + 14, 1000);
}

int TLineSim::Draw() { return static_cast<int>(std::floor(FRandom.Next() * 500.0)) + 1; }

void TLineSim::Step(TKvComApi &api, const TVozoBases &bases) {
    Readings(api, bases.C);
    FeedTank(api, bases.C);
    Line(api, bases.C);
}

void TLineSim::Readings(TKvComApi &api, int c) {
    if (ReadNumber(api, c + 0) >= 100) {
        ++FCnt3;
        PutInteger(api, c + 0, 0);
    }
    if (FCnt <= 0) {
        ++FCnt;
    } else if (ReadNumber(api, c + 5) >= 100) {
        ++FCnt3;
        PutInteger(api, c + 5, 0);
    }
    if (FFaultMode) {
        for (int n = 20; n <= 23; ++n)
            PutInteger(api, c + n, 0);
    } else {
        for (int i = 0; i < 4; ++i) {
            const TBand &band = Bands[i];
            const int slot = c + 20 + i;
            const double a = ReadNumber(api, c + 0);
            if (InSet(band, a)) {
                FBandA[i] = true;
            } else if (InClear(i, band, a)) {
                FBandA[i] = false;
                if (i >= 2)
                    PutInteger(api, slot, 0);
            }
            const double b = ReadNumber(api, c + 5);
            if (InSet(band, b))
                FBandB[i] = true;
            else if (InClear(i, band, b))
                FBandB[i] = false;
            PutInteger(api, slot, FBandA[i] || FBandB[i] ? 1 : 0);
        }
    }
    if (FU0 && FU1) {
        if (ReadNumber(api, c + 22) != 1 || FCnt3 > 1) {
            if (ReadNumber(api, c + 26) == 0 && ReadNumber(api, c + 25) == 0) {
                FRandom.Reseed();
                FF0 = Draw();
            }
            FRandom.Reseed();
            FF1 = Draw();
        }
        // A draw holds until drawn again: a fault once drawn is written in every such step.
        if (FF0 == 1) {
            FFaultMode = true;
            PutInteger(api, c + 24, 1);
        }
        if (FF1 == 1) {
            FFaultMode = true;
            PutInteger(api, c + 25, 1);
        }
    }
}

void TLineSim::FeedTank(TKvComApi &api, int c) {
    const auto add = [&api, c](int offset, double delta) {
        const TVariant now = api.Value(static_cast<std::int16_t>(c + offset));
        api.SetValue(static_cast<std::int16_t>(c + offset), InKindOf(now, SlotNumber(now) + delta));
    };
    if (!FU0 && !FU1)
        add(1, 50);
    else if (FU0 && !FU1)
        add(1, -20);
    else if (FU0 && FU1 && ReadNumber(api, c + 22) == 1)
        add(1, -5);
    if (ReadNumber(api, c + 1) <= 0)
        FCnt3 = 3;
    if (ReadNumber(api, c + 1) >= 1000) {
        FCnt = 0;
        FCnt3 = 0;
        FU0 = FU1 = true;
        PutInteger(api, c + 19, 0);
    } else if (FCnt3 == 0 && FU0) {
        FU1 = false;
    } else if (ReadNumber(api, c + 1) <= 0) {
        FU0 = FU1 = false;
        PutInteger(api, c + 19, 1);
    }
    // Three readings within 5 of their centres, in whole steps.
    for (const auto &[offset, centre] : {std::pair{2, 170}, {3, 70}, {4, 150}}) {
        FRandom.Reseed();
        const double sign = std::floor(FRandom.Next() * 3.0 + 1.0) - 2.0;
        const double size = std::floor(FRandom.Next() * 5.0 + 1.0);
        api.SetValue(static_cast<std::int16_t>(c + offset), TVariant(static_cast<float>(sign * size + centre)));
    }
    if (ReadNumber(api, c + 25) != 1) {
        const TVariant now = api.Value(static_cast<std::int16_t>(c + 15));
        api.SetValue(static_cast<std::int16_t>(c + 15), InKindOf(now, SlotNumber(now) >= 100 ? 0 : SlotNumber(now) + 5));
    }
}

void TLineSim::Line(TKvComApi &api, int c) {
    const auto advance = [&api](int slot, double step, double limit) {
        const TVariant now = api.Value(static_cast<std::int16_t>(slot));
        api.SetValue(static_cast<std::int16_t>(slot), InKindOf(now, SlotNumber(now) >= limit ? 0 : SlotNumber(now) + step));
    };
    if (FRunning) {
        for (int n = 6; n <= 10; ++n)
            advance(c + n, 1, 100);
        const auto anyItemAt = [&api, c](double position) {
            for (int n = 6; n <= 10; ++n)
                if (ReadNumber(api, c + n) == position)
                    return true;
            return false;
        };
        for (const TSection &section : Sections) {
            if (anyItemAt(section.On))
                PutInteger(api, c + section.Slot, 1);
            else if (anyItemAt(section.Off))
                PutInteger(api, c + section.Slot, 0);
        }
        const TVariant buffer = api.Value(static_cast<std::int16_t>(c + 14));
        const double level = SlotNumber(buffer);
        if (level == 1000) {
            FBufferFalling = true;
            PutInteger(api, c + 35, 0);
            PutInteger(api, c + 36, 0);
        } else if (level == 300) {
            FBufferFalling = false;
            PutInteger(api, c + 35, 1);
            PutInteger(api, c + 36, 1);
        }
        api.SetValue(static_cast<std::int16_t>(c + 14), InKindOf(buffer, level + (FBufferFalling ? -5 : 10)));
        PutInteger(api, c + 37, ReadNumber(api, c + 14) > 670 ? 0 : 1);
        PutInteger(api, c + 38, ReadNumber(api, c + 14) > 460 ? 0 : 1);
    } else {
        for (int n = 27; n <= 34; ++n)
            PutInteger(api, c + n, 0);
    }
    if (ReadNumber(api, c + 40) != 1)
        advance(c + 16, 5, 100);
    FRandom.Reseed();
    FF3 = Draw();
    if (FF3 == 1) {
        FRunning = false;
        PutInteger(api, c + 40, 1);
    }
}
