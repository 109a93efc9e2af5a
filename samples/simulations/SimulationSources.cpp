#include "samples/simulations/SimulationSources.h"

#include <chrono>
#include <ctime>

TClockRandom::TClockRandom() { Reseed(); }

void TClockRandom::Reseed() {
    FEngine.seed(static_cast<std::mt19937::result_type>(
        std::chrono::system_clock::now().time_since_epoch().count()));
}

float TClockRandom::Next() {
    // 24 bits: every value is exact in a single and below 1.
    return static_cast<float>(FEngine() >> 8) / 16777216.0f;
}

double TSystemClock::TimeOfDay() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const double fraction =
        std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(seconds)).count();
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}
