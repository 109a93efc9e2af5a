// The simulation thread and its value curves.
#include "outside/coreapi/Simulation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TSimulation::TSimulation(TTagTable &table, const std::vector<TTagDef> &defs)
    : FTable(table), FRandom(std::random_device{}()) {
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < defs.size(); ++i)
        if (defs[i].Simulation.Kind != TSimulationKind::None)
            FDriven.push_back({static_cast<int32_t>(i + 1), defs[i].Simulation,
                               std::clamp(defs[i].Initial.Number, defs[i].Simulation.Low, defs[i].Simulation.High),
                               start});
    if (FDriven.empty())
        return;
    // The first values are on their curves before anyone reads the table.
    {
        std::unique_lock lock(FMutex);
        Step(lock);
    }
    FThread = std::thread([this] { Run(); });
}

TSimulation::~TSimulation() {
    {
        std::lock_guard lock(FMutex);
        FStop = true;
    }
    FWake.notify_all();
    if (FThread.joinable())
        FThread.join();
}

double TSimulation::ValueAt(const TSimulationDrive &drive, double seconds, double previous, std::mt19937 &random) {
    // A tag file may give ranges and cycles at the ends of the double range: where the plain
    // curve would overflow into inf or NaN, it is taken in halves, and a time too many cycles
    // away for a phase starts its cycle.
    const double turns = seconds / drive.Cycle;
    const double phase = std::isfinite(turns) ? turns - std::floor(turns) : 0;
    const double span = drive.High - drive.Low;
    double value = previous;
    switch (drive.Kind) {
    case TSimulationKind::Ramp:
        value = std::isfinite(span) ? drive.Low + span * phase : drive.Low * (1 - phase) + drive.High * phase;
        break;
    case TSimulationKind::Sine: {
        const double wave = std::sin(2 * std::numbers::pi * phase);
        value = std::isfinite(span) ? (drive.Low + drive.High) / 2 + span / 2 * wave
                                    : (drive.Low / 2 + drive.High / 2) + (drive.High / 2 - drive.Low / 2) * wave;
        break;
    }
    case TSimulationKind::Square:
        return phase < 0.5 ? drive.High : drive.Low;
    case TSimulationKind::RandomWalk:
        if (std::isfinite(2 * drive.Cycle)) {
            std::uniform_real_distribution<double> step(-drive.Cycle, drive.Cycle);
            value = previous + step(random);
        } else {
            std::uniform_real_distribution<double> step(-1, 1);
            value = previous + drive.Cycle * step(random);
        }
        break;
    default:
        return previous;
    }
    return std::isnan(value) ? drive.Low : std::clamp(value, drive.Low, drive.High);
}

std::chrono::steady_clock::time_point TSimulation::Step(std::unique_lock<std::mutex> &lock) {
    auto now = std::chrono::steady_clock::now();
    std::vector<std::pair<int32_t, TStoredTagValue>> writes;
    auto next = now + std::chrono::hours(24);
    for (TDriven &d : FDriven) {
        if (d.Due <= now) {
            // Curves run on the wall clock, so a history made from the same curves meets them.
            double seconds = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            d.Value = ValueAt(d.Drive, seconds, d.Value, FRandom);
            writes.emplace_back(d.Id, TStoredTagValue::FromNumber(d.Value));
            // Keep to the period's grid so a slow tick does not drift the schedule.
            do
                d.Due += std::chrono::milliseconds(d.Drive.PeriodMs);
            while (d.Due <= now);
        }
        next = std::min(next, d.Due);
    }
    if (!writes.empty()) {
        lock.unlock();
        for (auto &w : writes) // one by one: a byte tag refuses what a double tag takes
            FTable.TryWrite(std::span(&w, 1));
        lock.lock();
    }
    return next;
}

void TSimulation::Run() {
    std::unique_lock lock(FMutex);
    while (!FStop) {
        auto next = Step(lock);
        FWake.wait_until(lock, next, [this] { return FStop; });
    }
}
