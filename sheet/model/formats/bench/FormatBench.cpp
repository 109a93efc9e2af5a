// Number-format throughput: 1,000,000 values rendered through ten typical formats, against the same
// ten formats written in C (FormatPeer.c) on the same values. The two sides alternate run by run
// (which goes first swaps each run); each prints its median time with the spread, then the ratio.
// The texts of both sides are compared value by value; each difference is filed under the rule our
// formats follow that, applied to the C text, gives ours (no minus before a zero, the 1900 leap
// day, fractions as convergents, a zero numerator as a space, no digit for a whole part of 0), and a difference no rule explains is counted apart.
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

// Why a text of ours differs from the C text of the same value: the rule that, applied to the C
// text, gives ours; two or more rules together; or none of them (a fault on one side).
enum TDifference { dfMinusZero, dfLeapDay, dfConvergent, dfZeroNumerator, dfBlankWhole, dfSeveral, dfOther, dfKinds };

const char *const DifferenceNames[dfKinds] = {
    "a value rounding to zero has no minus (\"-0\" in C)",
    "serials before 1900-03-01 count the 1900 leap day",
    "\"# ?/?\" takes the last one-digit convergent",
    "\"# ?/?\" shows a zero numerator as a space",
    "\"# ?/?\" shows no digit for a whole part of 0",
    "two or more of these rules together",
    "other: no rule gives our text",
};

TDifference Classify(double x, int format, const std::string &ours) {
    static const int single[] = {prNoMinusZero, prLeapDay, prConvergents, prZeroNumerator, prBlankWhole};
    char buffer[400];
    for (int k = 0; k < 5; ++k)
        if (std::string(buffer, FormatPeerTextWithRules(x, format, single[k], buffer, sizeof buffer)) == ours)
            return static_cast<TDifference>(k);
    for (int rules = 1; rules < 32; ++rules)
        if (std::string(buffer, FormatPeerTextWithRules(x, format, rules, buffer, sizeof buffer)) == ours)
            return dfSeveral;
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
        const TDifference kind = Classify(values[i], i % 10, ours);
        if (count[kind]++ < 3)
            std::printf("  %-50s %.17g through \"%s\": ours \"%s\", C \"%s\"\n", DifferenceNames[kind], values[i],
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
