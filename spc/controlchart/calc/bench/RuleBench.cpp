// Control limits and run rules 1, 2, 4 and 5 on the X and R charts over 100,000 subgroups of
// five: the control chart (subgroups filled from the raw values, limits, the rule script) against
// numpy doing the same over the same file (rules_numpy.py). Each side runs in a process of its
// own and reads the values from the file; python's start and numpy's import are timed apart. The
// sides take turns; medians with their spread, and the rule codes of both sides compared.
#include "spc/controlchart/calc/ControlChartCalc.h"
#include "spc/controlchart/calc/tests/UsualRuleScript.h"
#include "testing/BenchMeasure.h"
#include "testing/TempFolder.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Times the chart against a numpy script on one generated file and fails when their rule codes
// differ. The values are written once, then the chart, with and without rules, and the script take
// turns in separate processes over five rounds. The processes meet only through files in the
// temporary folder: the values go in, and the codes come back as 32-bit pairs of X and R per
// subgroup. The timings are printed but do not affect the exit code.
constexpr int Subgroups = 100000;
constexpr int Size = 5;
constexpr int Rounds = 5;

// Normal noise around 10 with drifts and shifts now and then, so that every rule fires.
void MakeValues(const std::string &path) {
    std::vector<double> v;
    v.reserve(static_cast<size_t>(Subgroups) * Size);
    // The fixed seed gives repeated runs the same values. The state must not be 0, because the
    // shifts and xors would then keep it at 0.
    std::uint64_t state = 0x9E3779B97F4A7C15ULL;
    auto uniform = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Scales the top 53 bits by 2^53. The added 0.5 keeps the result above 0, so the logarithm
        // below stays finite.
        return (static_cast<double>(state >> 11) + 0.5) / 9007199254740992.0;
    };
    for (int g = 0; g < Subgroups; ++g) {
        // Subgroups 1500 to 1999 form the first shifted block, since 1500 / 500 = 3; the shift
        // returns every 3500 subgroups.
        const double shift = (g / 500) % 7 == 3 ? 0.8 : 0;
        // The last 19 subgroups of each thousand zigzag: 981 lies 1.2 higher, 982 lies 1.2 lower,
        // and so on up to 999.
        const double saw = (g % 1000 > 980) ? ((g % 2) ? 1.2 : -1.2) : 0;
        for (int k = 0; k < Size; ++k) {
            // Box-Muller: two uniform numbers give one standard normal value.
            const double z = std::sqrt(-2 * std::log(uniform())) * std::cos(6.283185307179586 * uniform());
            v.push_back(10 + shift + saw + z);
        }
    }
    // The stream is a temporary that closes at the end of this statement, so the 4,000,000 bytes
    // are written out before a child process opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(v.data()), static_cast<std::streamsize>(v.size() * sizeof(double)));
}

std::vector<double> ReadValues(const std::string &path) {
    std::vector<double> v(static_cast<size_t>(Subgroups) * Size);
    std::ifstream(path, std::ios::binary)
        .read(reinterpret_cast<char *>(v.data()), static_cast<std::streamsize>(v.size() * sizeof(double)));
    return v;
}

// The chart's part: the subgroups from the file, limits and (with rules) the rule codes, which
// go to codesPath as the numpy side writes them.
double RunChart(const std::string &valuesPath, bool rules, const std::string &codesPath) {
    // The clock covers reading, filling and calculating, which matches the script's read and work
    // times. It stops before the codes are written.
    const auto start = std::chrono::steady_clock::now();
    const std::vector<double> v = ReadValues(valuesPath);
    TControlChartCalc chart;
    chart.FMaxRow = Size;
    chart.FVisibleGrap = KGrapR;
    chart.FButtonNo = KButtonXbarR;
    // The script text is set in both kinds of run; this switch alone separates the run with rules
    // from the run with limits only.
    chart.FbAlarmVisible = rules;
    chart.FTCLRule = UsualRuleScript;
    for (int g = 0; g < Subgroups; ++g) {
        TDataRec &r = chart.FChartData.AddRec();
        r.Visible = true;
        r.pTime = 47000 + g / 1440.0;
        // Without the marker the slots behind the fifth value would read 0 and look like
        // measurements.
        r.rDat.fill(KMissingFill);
        for (int k = 1; k <= Size; ++k)
            r.rDat[k] = v[static_cast<size_t>(g) * Size + k - 1];
    }
    chart.SPCDataCalc();
    const double seconds = SecondsSince(start);
    if (!codesPath.empty()) {
        // X and R codes alternate, so index 7 holds the R code of subgroup 3. The comparison in
        // main relies on this order.
        std::vector<std::int32_t> codes;
        for (int g = 0; g < Subgroups; ++g) {
            codes.push_back(chart.FChartData.Items(g).Xrule);
            codes.push_back(chart.FChartData.Items(g).Rrule);
        }
        std::ofstream(codesPath, std::ios::binary)
            .write(reinterpret_cast<const char *>(codes.data()),
                   static_cast<std::streamsize>(codes.size() * sizeof(std::int32_t)));
    }
    return seconds;
}

std::vector<std::int32_t> ReadCodes(const std::string &path) {
    std::vector<std::int32_t> codes(static_cast<size_t>(Subgroups) * 2);
    std::ifstream(path, std::ios::binary)
        .read(reinterpret_cast<char *>(codes.data()), static_cast<std::streamsize>(codes.size() * 4));
    return codes;
}

void Print(const char *what, const TBenchSpread &s) {
    std::printf("%-44s %8.3f s  (%.3f–%.3f)\n", what, s.Median, s.Low, s.High);
}

} // namespace

int main() {
    TTempFolder temp;
    const std::string values = temp.File("values.f64");
    MakeValues(values);
    const std::string script = std::string(KV_BENCH_DIR) + "/rules_numpy.py";
    std::vector<double> ours, limits, numpy, numpyRead, numpyStart, ratio;
    for (int round = 0; round < Rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            // The chart goes first in rounds 0, 2 and 4, the script in rounds 1 and 3, so neither
            // side always starts.
            if ((round + turn) % 2 == 0) {
                const TBenchMeasure m = MeasureInChild(
                    [&] { return RunChart(values, true, round == 0 ? temp.File("ours.i32") : ""); });
                const TBenchMeasure l = MeasureInChild([&] { return RunChart(values, false, ""); });
                if (!m.Ok || !l.Ok) {
                    std::fprintf(stderr, "the chart's run failed\n");
                    return 1;
                }
                ours.push_back(m.Part);
                limits.push_back(l.Part);
            } else {
                std::string out;
                if (RunProgram({"/usr/bin/python3", script, values, temp.File("numpy.i32")}, &out) != 0) {
                    std::fprintf(stderr, "numpy's run failed: %s\n", out.c_str());
                    return 1;
                }
                double importS = 0, readS = 0, workS = 0;
                std::istringstream(out) >> importS >> readS >> workS;
                // The import time stays out of the sum, as the chart's run has no such step.
                numpy.push_back(readS + workS);
                numpyRead.push_back(readS);
                numpyStart.push_back(importS);
            }
        }
        // Both turns of the round are done here, so the last entries of the two lists belong
        // together.
        ratio.push_back(ours.back() / numpy.back());
    }
    const std::vector<std::int32_t> a = ReadCodes(temp.File("ours.i32")), b = ReadCodes(temp.File("numpy.i32"));
    long differ = 0, hits[2][6] = {};
    for (size_t k = 0; k < a.size(); ++k) {
        // The increment runs only for unequal codes because && stops before it otherwise; the
        // first five differences are printed.
        if (a[k] != b[k] && ++differ <= 5)
            std::printf("subgroup %zu, %s chart: chart %d, numpy %d\n", k / 2, k % 2 ? "R" : "X", a[k], b[k]);
        // Guards the six columns of the table: a code outside 0 to 5 is still compared but not
        // tallied.
        if (a[k] >= 0 && a[k] <= 5)
            ++hits[k % 2][a[k]];
    }
    std::printf("== limits and rules 1, 2, 4, 5 on X and R, %d subgroups of %d, %d alternated runs\n", Subgroups, Size,
                Rounds);
    Print("control chart: read, fill, limits, rules", MedianSpread(ours));
    Print("control chart: read, fill, limits alone", MedianSpread(limits));
    Print("numpy: read, limits, rules", MedianSpread(numpy));
    Print("numpy: read alone", MedianSpread(numpyRead));
    Print("python start and numpy import (apart)", MedianSpread(numpyStart));
    const TBenchSpread r = MedianSpread(ratio);
    std::printf("ratio chart / numpy: %.2f (%.2f–%.2f)\n", r.Median, r.Low, r.High);
    std::printf("X hits rule 1/2/4/5: %ld %ld %ld %ld; R hits: %ld %ld %ld %ld; codes differing: %ld of %zu\n",
                hits[0][1], hits[0][2], hits[0][4], hits[0][5], hits[1][1], hits[1][2], hits[1][4], hits[1][5], differ,
                a.size());
    return differ == 0 ? 0 : 1;
}
