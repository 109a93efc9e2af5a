// The statistics pass against numpy: the same subgroups go to the chart and to a computation of
// its own (data/limits_numpy.py: means, ranges, deviations, X-bar-bar, R-bar, s-bar and the
// factor tables), for every subgroup size from 1 to 100 with either second chart, one subgroup,
// equal values, missing and non-number values, cut values, +-3 sigma and variable sizes.
#include "ChartBuilder.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <sstream>

namespace {

// Stands for a cut value that is not in use, and also serves as a non-number value in the groups
// with holes. Number() prints it as "inf", and the test switches a cut side on only when its value
// is finite.
constexpr double KInf = std::numeric_limits<double>::infinity();

struct TPeerCase {
    std::string Name;
    // Calc goes into the chart's FCalcType: 0 takes the lines from the factor tables, 1 takes them
    // as three sigma.
    int Size = 5, Grap = KGrapR, Calc = 0;
    double Lo = -KInf, Hi = KInf; // cut values; infinite when not in use
    std::vector<std::vector<double>> Groups;
};

// Deterministic spread values with three decimals.
std::vector<std::vector<double>> Spread(int count, int n, unsigned seed) {
    std::vector<std::vector<double>> groups;
    for (int g = 0; g < count; ++g) {
        std::vector<double> v;
        for (int k = 0; k < n; ++k) {
            // Unsigned arithmetic wraps without undefined behaviour, so a seed gives the same
            // values on each run. The state carries on from one subgroup to the next, which keeps
            // the subgroups different.
            seed = seed * 1103515245u + 12345u;
            // The remainder 0..8000 less 4000 is still unsigned and wraps below zero; the cast to
            // int brings the sign back. A remainder of 0 becomes -4000 and gives 46, one of 8000
            // gives 54, so the values lie in 46..54.
            v.push_back(50 + static_cast<int>((seed >> 8) % 8001 - 4000) / 1000.0);
        }
        groups.push_back(v);
    }
    return groups;
}

std::vector<TPeerCase> Cases() {
    std::vector<TPeerCase> cases;
    // The sizes are 1 to 26 one by one, then 38, 50, 75 and 100. The single steps cover both sides
    // of the changes after 10 and after 25 values.
    for (int n = 1; n <= 100; n += n < 26 ? 1 : n < 50 ? 12 : 25)
        for (int grap : {KGrapS, KGrapR})
            if (n > 1 || grap == KGrapR)
                cases.push_back({"n" + std::to_string(n) + (grap == KGrapS ? "_s" : "_r"), n, grap, 0, -KInf, KInf,
                                 Spread(12, n, static_cast<unsigned>(n * 31 + grap))});
    cases.push_back({"one_subgroup", 5, KGrapR, 0, -KInf, KInf, Spread(1, 5, 3)});
    cases.push_back({"one_individual", 1, KGrapR, 0, -KInf, KInf, {{3}}});
    cases.push_back({"two_individuals", 1, KGrapR, 0, -KInf, KInf, {{3}, {5.5}}});
    cases.push_back({"equal_r", 5, KGrapR, 0, -KInf, KInf, std::vector<std::vector<double>>(6, {7, 7, 7, 7, 7})});
    cases.push_back({"equal_s", 5, KGrapS, 0, -KInf, KInf, std::vector<std::vector<double>>(6, {7, 7, 7, 7, 7})});
    cases.push_back({"equal_individuals", 1, KGrapR, 0, -KInf, KInf, std::vector<std::vector<double>>(6, {7})});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto holed = Spread(8, 5, 11);
    // Subgroups 2, 5 and 6 get a missing value, a NaN and both infinities, while the other five
    // stay full. The chart and the script have to agree on which of these count.
    holed[2][4] = KMissingFill, holed[5][1] = nan, holed[5][3] = -KInf, holed[6][0] = KInf;
    cases.push_back({"holes_r", 5, KGrapR, 0, -KInf, KInf, holed});
    cases.push_back({"holes_s", 5, KGrapS, 0, -KInf, KInf, holed});
    auto single = Spread(8, 1, 12);
    // With one value per subgroup the hole takes the whole subgroup, so the moving ranges next to
    // it are tested too.
    single[3][0] = nan, single[5][0] = -KInf;
    cases.push_back({"holes_individuals", 1, KGrapR, 0, -KInf, KInf, single});
    cases.push_back({"cut", 5, KGrapR, 0, 47, 53, Spread(10, 5, 13)});
    // The value above the cut of 60 stands first here, where nothing precedes it, and in the
    // middle in the next case, where it has a moving range on either side.
    cases.push_back({"cut_first_individual", 1, KGrapR, 0, -KInf, 60, {{70}, {50}, {52}, {49}, {51}}});
    cases.push_back({"cut_middle_individual", 1, KGrapR, 0, -KInf, 60, {{50}, {52}, {70}, {49}, {51}}});
    cases.push_back({"sigma3", 5, KGrapR, 1, -KInf, KInf, Spread(10, 5, 14)});
    cases.push_back({"sigma3_individuals", 1, KGrapR, 1, -KInf, KInf, Spread(10, 1, 15)});
    for (int size : {8, 30}) {
        auto groups = Spread(8, size, static_cast<unsigned>(size));
        const int kept[] = {8, 3, 5, 8, 2, 7, 8, 1};
        // The kept counts are eighths of the size, rounded down. Size 8 keeps 8, 3, 5, 8, 2, 7, 8,
        // 1 and size 30 keeps 30, 11, 18, 30, 7, 26, 30, 3, so the second mixes subgroups above
        // and below 25 values. The table needs one entry for each of the eight subgroups.
        for (size_t g = 0; g < groups.size(); ++g)
            for (int k = kept[g] * size / 8; k < size; ++k)
                groups[g][static_cast<size_t>(k)] = KMissingFill;
        cases.push_back({"variable_" + std::to_string(size) + "_r", size, KGrapR, 0, -KInf, KInf, groups});
        cases.push_back({"variable_" + std::to_string(size) + "_s", size, KGrapS, 0, -KInf, KInf, groups});
    }
    return cases;
}

std::string Number(double v) {
    char text[40];
    // Seventeen significant digits bring a double back unchanged, so the script computes with
    // exactly the chart's values.
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// What the script printed: per case the lines "s ..." by subgroup index and "c ...".
using TPeerOut = std::map<std::string, std::map<std::string, std::vector<double>>>;

TPeerOut ReadPeer(const std::string &out) {
    TPeerOut peer;
    std::istringstream in(out);
    std::string line, name;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, key;
        words >> kind;
        if (kind == "case") {
            words >> name;
            continue;
        }
        // An "s" line carries its subgroup index before the numbers and is stored as "s0", "s1"
        // and so on; the "c" line has no index and keeps the key "c".
        if (kind == "s")
            words >> key;
        std::vector<double> values;
        std::string w;
        while (words >> w)
            values.push_back(std::strtod(w.c_str(), nullptr));
        peer[name][kind + key] = values;
    }
    return peer;
}

void ExpectSame(const std::string &what, double ours, double numpy) {
    if (std::isnan(numpy))
        return; // no such line for this chart
    // The tolerance is relative above 1 and absolute below: 5e-11 for a value of 50, 1e-12 for
    // 0.002. A NaN on the chart's side fails here, since only a NaN from numpy returns early.
    EXPECT_NEAR(ours, numpy, 1e-12 * std::max(1.0, std::fabs(numpy))) << what;
}

} // namespace

TEST(StatisticsPeer, SubgroupValuesAndLinesMatchNumpy) {
    // Without numpy the test is skipped and does not fail.
    if (RunProgram({"/usr/bin/python3", "-c", "import numpy"}) != 0)
        GTEST_SKIP() << "numpy is not installed";
    const std::vector<TPeerCase> cases = Cases();
    TTempFolder temp;
    std::ostringstream file;
    for (const TPeerCase &c : cases) {
        // The field order here, the "g" line per subgroup and the closing "end" are the format
        // that the script reads, so both sides must change together.
        file << "case " << c.Name << " " << c.Size << " " << c.Grap << " " << c.Calc << " " << Number(c.Lo) << " "
             << Number(c.Hi) << "\n";
        for (const auto &g : c.Groups) {
            file << "g";
            for (double v : g)
                file << " " << Number(v);
            file << "\n";
        }
        file << "end\n";
    }
    temp.Write("cases.txt", file.str());
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/limits_numpy.py", temp.File("cases.txt")}, &out), 0)
        << out;
    const TPeerOut peer = ReadPeer(out);

    for (const TPeerCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TTestChart chart;
        chart.FMaxRow = c.Size;
        chart.FVisibleGrap = c.Grap;
        chart.FCalcType = c.Calc;
        // The order is upper flag, lower flag, upper value, lower value, the reverse of Lo and Hi
        // in the case. The case "cut" gives {true, true, 53, 47}.
        chart.FCutVal = {std::isfinite(c.Hi), std::isfinite(c.Lo), c.Hi, c.Lo};
        for (const auto &g : c.Groups)
            AddGroup(chart, g);
        chart.SPCDataCalc();
        // Checked first because at() would throw for a case that the script did not print.
        ASSERT_TRUE(peer.count(c.Name));
        const auto &lines = peer.at(c.Name);
        for (int i = 0; i < chart.FChartData.Count(); ++i) {
            const TDataRec &r = chart.FChartData.Items(i);
            const auto it = lines.find("s" + std::to_string(i));
            // The script prints no line for a subgroup without a valid value, so the chart must
            // have counted none there either.
            if (it == lines.end()) {
                EXPECT_EQ(r.nCount, 0) << i; // no valid value
                continue;
            }
            const std::vector<double> &p = it->second;
            // One count and twelve values in the order of the array below; the size must hold
            // before p[k + 1] reads up to index 12.
            ASSERT_EQ(p.size(), 13u);
            EXPECT_EQ(r.nCount, static_cast<int>(p[0])) << i;
            const double ours[] = {r.xave, r.rave, r.save, r.xcl, r.xucl, r.xlcl,
                                   r.rcl,  r.rucl, r.rlcl, r.scl, r.sucl, r.slcl};
            const char *names[] = {"mean", "range", "s",    "xcl", "xucl", "xlcl",
                                   "rcl",  "rucl",  "rlcl", "scl", "sucl", "slcl"};
            for (size_t k = 0; k < 12; ++k)
                ExpectSame(std::to_string(i) + " " + names[k], ours[k], p[k + 1]);
        }
        double sigma = 0;
        chart.GetCalcSigma(sigma);
        const std::vector<double> &p = lines.at("c");
        ASSERT_EQ(p.size(), 10u);
        // Nine chart lines and then sigma, in the order in which the script prints its "c" line.
        const double ours[] = {chart.FXAvl, chart.FXUCL, chart.FXLCL, chart.FRAvl, chart.FRUCL,
                               chart.FRLCL, chart.FSAvl, chart.FSUCL, chart.FSLCL, sigma};
        const char *names[] = {"XCL", "XUCL", "XLCL", "RCL", "RUCL", "RLCL", "SCL", "SUCL", "SLCL", "sigma"};
        for (size_t k = 0; k < 10; ++k)
            ExpectSame(names[k], ours[k], p[k]);
    }
}
