// The demo plant's history database and its simulated live values: the last history row and the
// live value of each trend pen meet within one sampling step of their curve.
#include "outside/coreapi/Simulation.h"
#include "outside/coreapi/TagTable.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <numbers>
#include <set>
#include <sstream>

namespace {

// What a curve moves at most in the given seconds (a ramp's reset is part of the curve).
double MostMove(const TSimulationDrive &s, double seconds) {
    double span = s.High - s.Low;
    return s.Kind == TSimulationKind::Ramp ? span * seconds / s.Cycle : span / 2 * 2 * std::numbers::pi * seconds / s.Cycle;
}

double Distance(const TSimulationDrive &s, double a, double b) {
    double d = std::fabs(a - b);
    return s.Kind == TSimulationKind::Ramp ? std::min(d, (s.High - s.Low) - d) : d;
}

TEST(DemoHistory, MeetsTheLiveValuesWithinOneSamplingStep) {
    const std::vector<TTagDef> defs = LoadTagFile(KV_DEMO_TAGS);
    TTagTable table(defs);
    std::mutex mutex;
    std::condition_variable changed;
    std::set<int32_t> simulated;
    table.SetListener({[&](int32_t id, const TStoredTagValue &) {
                           std::lock_guard lock(mutex);
                           simulated.insert(id);
                           changed.notify_all();
                       },
                       {}});

    const char *pens[] = {"Tank1.Level", "Tank2.Level", "Boiler.Pressure", "HeatExchanger.OutletTemperature"};
    std::vector<int32_t> ids;
    for (const char *pen : pens) {
        ids.push_back(table.Catalog().FindId(pen));
        ASSERT_GT(ids.back(), 0) << pen;
    }
    TSimulation simulation(table, defs);
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] {
            return std::all_of(ids.begin(), ids.end(), [&](int32_t id) { return simulated.count(id) > 0; });
        }));
    }

    TTempFolder temp;
    ASSERT_EQ(RunProgram({KV_DEMO_HISTORY, temp.File("history.db")}), 0);
    std::string last;
    ASSERT_EQ(RunProgram({"sqlite3", "-separator", " ", temp.File("history.db"),
                          "select strftime('%s', ts, 'utc'), Tank1_Level, Tank2_Level, Boiler_Pressure, HX_Outlet "
                          "from plant order by ts desc limit 1"},
                         &last),
              0);
    std::istringstream fields(last);
    double rowTime = 0;
    fields >> rowTime;
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The last row is the current minute's; the live values are at most one simulation period old.
    ASSERT_GE(now - rowTime, 0);
    ASSERT_LT(now - rowTime, 60 + 5);

    constexpr double SamplingStep = 60;
    for (size_t i = 0; i < ids.size(); ++i) {
        const TSimulationDrive &drive = defs[static_cast<size_t>(ids[i] - 1)].Simulation;
        double history = 0;
        fields >> history;
        ASSERT_TRUE(fields) << last;
        TStoredTagValue live;
        ASSERT_TRUE(table.TryRead(ids[i], live));
        EXPECT_LE(Distance(drive, history, live.Number), MostMove(drive, SamplingStep))
            << pens[i] << ": history " << history << " live " << live.Number;
    }
}

} // namespace
