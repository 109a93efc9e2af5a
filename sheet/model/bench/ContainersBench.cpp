// The component's containers against the standard ones on the same 1,000,000 keys: TuDictionary
// against std::unordered_map, TuList against std::vector (appends, then indexed reads). Prints the
// time ratios after the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "sheet/model/core/Dictionary.h"
#include "sheet/model/core/Lists.h"

using namespace sheet;

namespace {

// Both the number of keys and the modulus of the scattered reads; it must share no factor with
// 7919, or those reads would miss some indexes.
constexpr int N = 1000000;

// The keys are built once, on the first call, and each benchmark then reads the same vector. The
// fixed seed gives the same sequence in every run. Random values can repeat, so the fill loops use
// calls that overwrite an existing key.
const std::vector<int> &Keys() {
    static const std::vector<int> keys = [] {
        std::vector<int> k(N);
        std::mt19937 rng(42);
        for (int &x : k)
            x = static_cast<int>(rng());
        return k;
    }();
    return keys;
}

const std::vector<std::u16string> &TextKeys() {
    static const std::vector<std::u16string> keys = [] {
        std::vector<std::u16string> k;
        k.reserve(N);
        // The text keys derive from the integer keys and share the prefix "Cell", so two keys can
        // differ no earlier than their fifth character.
        for (int x : Keys())
            k.push_back(u"Cell" + IntToString(x));
        return k;
    }();
    return keys;
}

// Forwards to the standard hash, so the peer map is measured with the library's own hashing.
struct TU16Hash {
    std::size_t operator()(const std::u16string &s) const { return std::hash<std::u16string>()(s); }
};

// The dictionary is created inside the timed loop, so growth, filling, lookups and destruction all
// count towards the result.
void DictIntInsertLookup(benchmark::State &state) {
    for (auto _ : state) {
        TuDictionary<int, int> d;
        for (int k : Keys())
            d.SetItem(k, k);
        long sum = 0;
        int v;
        // v holds a value worth adding just when TryGetValue returns true; a miss adds 0.
        for (int k : Keys())
            sum += d.TryGetValue(k, v) ? v : 0;
        // Hands the sum to the library as used, so that the optimizer cannot drop the lookups.
        benchmark::DoNotOptimize(sum);
    }
}

void StdMapIntInsertLookup(benchmark::State &state) {
    for (auto _ : state) {
        std::unordered_map<int, int> d;
        for (int k : Keys())
            d[k] = k;
        long sum = 0;
        for (int k : Keys()) {
            // Looks up with find because operator[] would insert a missing key and so change the
            // map during the reads.
            auto it = d.find(k);
            sum += it != d.end() ? it->second : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void DictTextInsertLookup(benchmark::State &state) {
    for (auto _ : state) {
        TuDictionary<std::u16string, int> d;
        // The stored value is the key's position; a repeated text keeps the last one.
        int i = 0;
        for (const auto &k : TextKeys())
            d.SetItem(k, i++);
        long sum = 0;
        int v;
        for (const auto &k : TextKeys())
            sum += d.TryGetValue(k, v) ? v : 0;
        benchmark::DoNotOptimize(sum);
    }
}

void StdMapTextInsertLookup(benchmark::State &state) {
    for (auto _ : state) {
        std::unordered_map<std::u16string, int, TU16Hash> d;
        int i = 0;
        for (const auto &k : TextKeys())
            d[k] = i++;
        long sum = 0;
        for (const auto &k : TextKeys()) {
            auto it = d.find(k);
            sum += it != d.end() ? it->second : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
}

// Nothing is reserved in advance, so the cost of growing the list is part of the measurement, as
// it is for the vector.
void ListAppendRead(benchmark::State &state) {
    for (auto _ : state) {
        TuList<int> list;
        for (int k : Keys())
            list.Add(k);
        long sum = 0;
        // The step of 7919 visits each index once in scattered order: 0, 7919, 15838 and so on,
        // wrapping at N. The product goes up to 7,918,992,081, more than an int holds, so i is
        // widened before the multiplication.
        for (int i = 0; i < N; ++i)
            sum += list[static_cast<int>((static_cast<long>(i) * 7919) % N)];
        benchmark::DoNotOptimize(sum);
    }
}

void VectorAppendRead(benchmark::State &state) {
    for (auto _ : state) {
        std::vector<int> list;
        for (int k : Keys())
            list.push_back(k);
        long sum = 0;
        for (int i = 0; i < N; ++i)
            sum += list[static_cast<int>((static_cast<long>(i) * 7919) % N)];
        benchmark::DoNotOptimize(sum);
    }
}

// The function name becomes the benchmark's name, and main looks up the same words as strings.
// After a rename on one side alone, the ratio would silently go missing. Both members of a pair
// use milliseconds, so the unit cancels out.
BENCHMARK(DictIntInsertLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(StdMapIntInsertLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(DictTextInsertLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(StdMapTextInsertLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(ListAppendRead)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorAppendRead)->Unit(benchmark::kMillisecond);

// Console output plus the per-iteration times, for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Notes each time by benchmark name, a later run under the same name replacing the earlier,
    // then lets the base class print the usual table.
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs)
            Times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Times;
};

} // namespace

int main(int argc, char **argv) {
    // Must come before the run, since it reads the library's command-line options, such as the
    // filter.
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints nothing if either side was not run, for example under a filter. A ratio below 1 means
    // the first container was faster: 50 ms against 100 ms prints 0.50.
    auto ratio = [&](const char *ours, const char *peer) {
        if (reporter.Times.count(ours) && reporter.Times.count(peer))
            std::printf("%-22s / %-24s = %.2f\n", ours, peer, reporter.Times[ours] / reporter.Times[peer]);
    };
    ratio("DictIntInsertLookup", "StdMapIntInsertLookup");
    ratio("DictTextInsertLookup", "StdMapTextInsertLookup");
    ratio("ListAppendRead", "VectorAppendRead");
    return 0;
}
