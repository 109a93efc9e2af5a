// A timed program: the client master against the stand-in server with 8,226 points. It reports
// the time from Start to the first full tree (icons, groups, trees, points, screens, settings
// and the snapshot applied) on the raw road, then sends 1,000 point changes a second for a few
// seconds and reports how long a change takes from the server's send until its summary is
// recomputed (bursts that wait in the socket are applied together and recomputed once).
#include "building/viewer/master/KClientMas.h"
#include "outside/baserver/BaServer.h"

#include <QApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(TClock::now().time_since_epoch()).count();
}

// Collects, after each applied update, the lag of the stamped point.
class TLagProbe : public TBaViewHost {
public:
    explicit TLagProbe(TKClientMas &master) : FMaster(master) {}
    void Started() override {}
    void StatesChanged() override {
        TPointInfo1 *p = FMaster.FindPoint("P00000");
        if (!p || p->AlarmText.empty() || p->AlarmText == FLast)
            return;
        FLast = p->AlarmText;
        Lags.push_back(double(NowNs() - std::atoll(p->AlarmText.c_str())) / 1e6);
    }
    void Rebuilt() override {}
    void Detach() override {}
    void Attach() override {}
    bool TreeShown() const override { return false; }
    std::vector<double> Lags;

private:
    TKClientMas &FMaster;
    std::string FLast;
};

} // namespace

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int points = 8226, rate = 1000, seconds = argc > 1 ? std::atoi(argv[1]) : 3;
    TBaServer server(GeneratedBaServerModel(points));
    server.SetHeartbeatMs(0);
    if (!server.Start(0)) {
        std::fprintf(stderr, "cannot start the stand-in server\n");
        return 1;
    }
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        TKClientMas master(TBaLink::TMode::Raw, "127.0.0.1", server.Port());
        auto start = TClock::now();
        master.Start(false);
        double ms = std::chrono::duration<double, std::milli>(TClock::now() - start).count();
        if (master.State() != TKClientMas::Connected || master.GetPointList().size() != size_t(points)) {
            std::fprintf(stderr, "the master did not connect\n");
            return 1;
        }
        best = std::min(best, ms);
    }
    std::printf("first full tree, %d points, raw road: %.1f ms (best of 3)\n", points, best);
    std::fflush(stdout);

    TKClientMas master(TBaLink::TMode::Raw, "127.0.0.1", server.Port());
    auto probe = std::make_unique<TLagProbe>(master);
    TLagProbe *lags = probe.get();
    master.SetViews(std::move(probe));
    master.Start(false);
    std::atomic<bool> done{false};
    std::string lastSent;
    std::mutex lastLock;
    std::thread pusher([&] {
        auto next = TClock::now();
        for (int i = 0; i < rate * seconds; ++i) {
            next += std::chrono::microseconds(1000000 / rate);
            std::this_thread::sleep_until(next);
            std::string stamp = std::to_string(NowNs());
            {
                std::lock_guard<std::mutex> lock(lastLock);
                lastSent = stamp;
            }
            server.SetAlarm("P00000", 0, stamp);
        }
        done = true;
    });
    // Until the last change sent is the one shown.
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::lock_guard<std::mutex> lock(lastLock);
        if (done && master.FindPoint("P00000")->AlarmText == lastSent && !lags->Lags.empty())
            break;
    }
    pusher.join();
    std::vector<double> v = lags->Lags;
    std::sort(v.begin(), v.end());
    if (v.empty()) {
        std::fprintf(stderr, "no push arrived\n");
        return 1;
    }
    std::printf("pushes: %d sent at %d/s, shown in %zu recomputes of all %d summaries; lag from send to shown: "
                "median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                rate * seconds, rate, v.size(), points, v[v.size() / 2], v[v.size() * 99 / 100], v.back());
    return 0;
}
