// Number-format throughput: 1,000,000 values rendered through ten typical formats, against the same
// ten formats written in C (FormatPeer.c) on the same values. The two sides alternate run by run
// (which goes first swaps each run); each prints its median time with the spread, then the ratio.
// The texts of both sides are compared value by value; the differences our formats must make
// (no minus before a zero, the 1900 leap day, fractions as convergents with a zero numerator
// shown as spaces) are counted by kind, and any other difference is counted apart.
//
// Usage: sheet_model_formats_bench [--runs N] (default 7)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "FormatPeer.h"
#include "sheet/model/formats/numfmt/NumberFormat.h"
#include "testing/BenchMeasure.h"

using namespace sheet;

namespace {

constexpr int N = 1000000;

const std::u16string Formats[10] = {u"General", u"0",        u"0.00",  u"#,##0",      u"#,##0.00",
                                    u"0%",      u"0.00E+00", u"# ?/?", u"yyyy-mm-dd", u"#,##0.00;[Red](#,##0.00)"};

// Value i goes through format i % 10; dates need serials inside the calendar.
std::vector<double> MakeValues() {
    std::vector<double> v(N);
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> magnitude(-3, 7);
    std::uniform_real_distribution<double> sign(-1, 1);
    for (int i = 0; i < N; ++i) {
        double x = std::pow(10.0, magnitude(rng)) * (sign(rng) < 0 ? -1 : 1);
        if (i % 10 == 8)
            x = std::fabs(x) < 2958000 ? std::fabs(x) : 45000;
        v[i] = x;
    }
    return v;
}

double Ours(const std::vector<double> &values, const TFormatSettingsRecord &settings, std::size_t &length) {
    const auto start = std::chrono::steady_clock::now();
    length = 0;
    for (int i = 0; i < N; ++i)
        length += FormatNumberText(values[i], Formats[i % 10], settings, false).size();
    return SecondsSince(start);
}

double Peer(const std::vector<double> &values, std::size_t &length) {
    const auto start = std::chrono::steady_clock::now();
    char buffer[400];
    length = 0;
    for (int i = 0; i < N; ++i)
        length += FormatPeerText(values[i], i % 10, buffer, sizeof buffer);
    return SecondsSince(start);
}

// Why a text of ours differs from the C text of the same value.
enum TDifference { dfMinusZero, dfEarlyDate, dfConvergent, dfOther, dfKinds };

const char *const DifferenceNames[dfKinds] = {
    "a value rounding to zero has no minus (\"-0\" in C)",
    "serials before 1900-03-01 count the 1900 leap day",
    "\"# ?/?\" by convergents; a fraction of 0 shows as spaces",
    "other",
};

TDifference Classify(double x, int format, const std::string &ours, const std::string &peer) {
    if (!peer.empty() && peer[0] == '-' && peer.substr(1) == ours)
        return dfMinusZero;
    if (format == 8 && x < 61)
        return dfEarlyDate;
    if (format == 7)
        return dfConvergent;
    return dfOther;
}

// Counts the values whose texts differ, by kind, and prints a few of each.
void CompareTexts(const std::vector<double> &values, const TFormatSettingsRecord &settings) {
    long count[dfKinds] = {}, total = 0;
    char buffer[400];
    for (int i = 0; i < N; ++i) {
        const std::u16string text = FormatNumberText(values[i], Formats[i % 10], settings, false);
        const std::string ours(text.begin(), text.end());
        const std::string peer(buffer, FormatPeerText(values[i], i % 10, buffer, sizeof buffer));
        if (ours == peer)
            continue;
        ++total;
        const TDifference kind = Classify(values[i], i % 10, ours, peer);
        if (count[kind]++ < 3)
            std::printf("  %-46s %.17g through \"%s\": ours \"%s\", C \"%s\"\n", DifferenceNames[kind], values[i],
                        std::string(Formats[i % 10].begin(), Formats[i % 10].end()).c_str(), ours.c_str(),
                        peer.c_str());
    }
    std::printf("texts differing: %ld of %d values (%.2f%%)\n", total, N, 100.0 * static_cast<double>(total) / N);
    for (int k = 0; k < dfKinds; ++k)
        std::printf("  %-64s %ld\n", DifferenceNames[k], count[k]);
}

void Report(const char *what, const std::vector<double> &values, const char *unit) {
    const TBenchSpread s = MedianSpread(values);
    std::printf("%-40s median %.3f%s (%.3f-%.3f)\n", what, s.Median, unit, s.Low, s.High);
}

} // namespace

int main(int argc, char **argv) {
    int runs = 7;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("Usage: %s [--runs N]\n", argv[0]);
            return 0;
        }
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
    }
    TFormatSettingsRecord settings;
    TryCultureSettings(u"en-US", settings);
    const std::vector<double> values = MakeValues();

    std::printf("%-26s %-24s %s\n", "format", "ours", "C");
    for (int f = 0; f < 10; ++f) {
        const double x = f == 8 ? 45291.75 : -1234567.375;
        const std::u16string ours = FormatNumberText(x, Formats[f], settings, false);
        char peer[400];
        FormatPeerText(x, f, peer, sizeof peer);
        std::printf("%-26s %-24s %s\n", std::string(Formats[f].begin(), Formats[f].end()).c_str(),
                    std::string(ours.begin(), ours.end()).c_str(), peer);
    }

    CompareTexts(values, settings);

    std::vector<double> ours, peer, ratio;
    for (int run = 0; run < runs; ++run) {
        std::size_t lengthOurs = 0, lengthPeer = 0;
        double a, b;
        if (run % 2) {
            b = Peer(values, lengthPeer);
            a = Ours(values, settings, lengthOurs);
        } else {
            a = Ours(values, settings, lengthOurs);
            b = Peer(values, lengthPeer);
        }
        std::printf("run %d: ours %.3f s (%zu characters), C %.3f s (%zu characters)\n", run + 1, a, lengthOurs, b,
                    lengthPeer);
        ours.push_back(a);
        peer.push_back(b);
        ratio.push_back(a / b);
    }
    Report("ours: 10^6 values, ten formats", ours, " s");
    Report("C: the same ten formats", peer, " s");
    Report("ours / C", ratio, "x");
    return 0;
}
