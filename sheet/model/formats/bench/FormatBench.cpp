// Number-format throughput: 1,000,000 values rendered through ten typical formats, against
// snprintf("%.15g") on the same values as the floor. Prints the time ratio after the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "sheet/model/formats/numfmt/NumberFormat.h"

using namespace sheet;

namespace {

constexpr int N = 1000000;

const std::vector<double> &Values() {
    static const std::vector<double> values = [] {
        std::vector<double> v(N);
        std::mt19937_64 rng(42);
        std::uniform_real_distribution<double> magnitude(-3, 7);
        std::uniform_real_distribution<double> sign(-1, 1);
        for (double &x : v)
            x = std::pow(10.0, magnitude(rng)) * (sign(rng) < 0 ? -1 : 1);
        return v;
    }();
    return values;
}

const std::u16string Formats[10] = {u"General", u"0",        u"0.00",  u"#,##0",      u"#,##0.00",
                                    u"0%",      u"0.00E+00", u"# ?/?", u"yyyy-mm-dd", u"#,##0.00;[Red](#,##0.00)"};

void OursTenFormats(benchmark::State &state) {
    TFormatSettingsRecord settings;
    TryCultureSettings(u"en-US", settings);
    const std::vector<double> &values = Values();
    for (auto _ : state) {
        std::size_t length = 0;
        for (int i = 0; i < N; ++i) {
            double x = values[i];
            const std::u16string &format = Formats[i % 10];
            // Dates need serials inside the calendar.
            if (i % 10 == 8)
                x = std::fabs(x) < 2958000 ? std::fabs(x) : 45000;
            length += FormatNumberText(x, format, settings, false).size();
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * N);
}

void PeerSnprintf(benchmark::State &state) {
    const std::vector<double> &values = Values();
    char buffer[64];
    for (auto _ : state) {
        std::size_t length = 0;
        for (int i = 0; i < N; ++i)
            length += static_cast<std::size_t>(std::snprintf(buffer, sizeof buffer, "%.15g", values[i]));
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * N);
}

BENCHMARK(OursTenFormats)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PeerSnprintf)->Unit(benchmark::kMillisecond)->Iterations(3);

class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs)
            Times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Times;
};

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ours = reporter.Times.find("OursTenFormats/iterations:3");
    auto peer = reporter.Times.find("PeerSnprintf/iterations:3");
    if (ours != reporter.Times.end() && peer != reporter.Times.end())
        std::printf("ten formats / snprintf(%%.15g) = %.2f\n", ours->second / peer->second);
    benchmark::Shutdown();
    return 0;
}
