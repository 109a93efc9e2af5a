#include "samples/simulations/TrendSim.h"

#include "samples/feeder/KvComApi.h"

#include <cmath>

namespace {

constexpr double Day = 86400;

double AsNumber(const TVariant &value) { return value.Type() == TVarType::Double ? value.AsDouble() : 0; }

} // namespace

void TTrendSim::Now(double &timeOfDay, double &running) {
    // As a single, as the clock gives it to the formulas.
    timeOfDay = static_cast<float>(FClock.TimeOfDay());
    if (timeOfDay < FLastTime - Day / 2)
        FDays += 1;
    FLastTime = timeOfDay;
    running = timeOfDay + FDays * Day;
}

void TTrendSim::Start(TKvComApi &api, const TVozoBases &bases) {
    double t = 0, running = 0;
    FDays = 0;
    FLastTime = 0;
    Now(t, running);
    FFalling = false;
    FT0 = FT1 = running;
    FA = -20.04;
    FB = 50.2;
    FTr.fill(TVariant());
    FTr[0] = TVariant(std::int16_t(0));
    FTr[7] = TVariant(12.3);
    FTr[8] = TVariant(36.23);
    FTr[9] = TVariant(50.12);
    FTr[10] = TVariant(-20.06);
    FTr[11] = FTr[12] = FTr[13] = TVariant(std::int16_t(0));
    Write(api, bases.Trend);
}

void TTrendSim::Step(TKvComApi &api, const TVozoBases &bases) {
    double t = 0, running = 0;
    Now(t, running);
    const double elapsed = running - FT1;
    if (elapsed > 300) {
        FT1 = running;
        FA = AsNumber(FTr[9]);
        FB = AsNumber(FTr[10]);
        FFalling = !FFalling;
    }
    if (elapsed > 350)
        FT0 = running;
    const double drift = running - FT0;
    FTr[0] = TVariant(std::int16_t(1));
    for (int n = 1; n <= 6; ++n)
        FTr[static_cast<size_t>(n)] = TVariant(std::int16_t(0));
    FTr[7] = TVariant(12 + 2.4 * std::sin(static_cast<double>(FRandom.Next())) * std::cos(t / 100) + drift / 125);
    const double d = FFalling ? 36.21 - FRandom.Next() : 36.21 + FRandom.Next();
    FTr[8] = TVariant(d + std::sin(t / 500) * drift / 100);
    FTr[9] = TVariant(FFalling ? FA - FRandom.Next() + std::sin(t / 1000) * drift / 100
                               : FA + FRandom.Next() - std::sin(t / 1000) * drift / 100);
    FTr[10] = TVariant((FRandom.Next() + 1.0) * 10 * std::sin(t / 2000) + 50.2);
    FTr[11] = TVariant(std::tan(t) + 11.2); // very large near its poles, written as it is
    FTr[12] = TVariant(std::sin(t / 100));
    FTr[13] = TVariant(std::sin(t / 140 - 100));
    FTr[14] = TVariant(std::sin(t / 200 + 30));
    FTr[15] = TVariant(std::sin(t / 1000));
    FTr[16] = TVariant(std::sin(t / 2000));
    Write(api, bases.Trend);
}

void TTrendSim::Write(TKvComApi &api, int base) {
    api.SetBlockWrite(true);
    for (int n = 0; n < Slots; ++n)
        api.SetValue(static_cast<std::int16_t>(base + n), FTr[static_cast<size_t>(n)]);
    api.Flush();
}
