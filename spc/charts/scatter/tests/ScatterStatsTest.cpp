// The scatter chart's statistics against numpy's (corrcoef and polyfit of degree 1) on the same
// points, the title of the chart, and the cases in which r cannot be formed.
#include "spc/charts/scatter/ScatterSettings.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace {

// Checks CalcScatterStats and ScatterTitle separately. The first test hands the same points to the
// function and to numpy in a child process and compares the printed results. The second uses
// points whose answers are plain by hand, including those that make the function return false. The
// title test fills a TScatterStats itself, so it does not depend on the calculation.
TScatterPoints Points(const std::vector<std::pair<double, double>> &xy) {
    TScatterPoints points;
    for (auto [x, y] : xy)
        points.push_back({"", x, y});
    return points;
}

TEST(ScatterStats, AgreeWithNumpy) {
    const std::vector<std::vector<std::pair<double, double>>> sets = {
        {{1, 2.1}, {2, 3.9}, {3, 6.2}, {4, 7.8}, {5, 10.1}},
        {{0.5, 9}, {1.5, 7.5}, {2.5, 7.9}, {3.5, 4}, {9, -2}, {10, -1.5}},
        {{100, 0.001}, {250, 0.004}, {175, 0.002}, {300, 0.0031}},
    };
    for (const auto &set : sets) {
        std::string xs, ys;
        for (auto [x, y] : set) {
            // to_string writes six decimals, so 0.0031 goes out as 0.003100. A set with finer
            // values would reach numpy rounded and the two sides would no longer work on the same
            // points.
            xs += (xs.empty() ? "" : ",") + std::to_string(x);
            ys += (ys.empty() ? "" : ",") + std::to_string(y);
        }
        const std::string script = "import numpy as np\nx=np.array([" + xs + "])\ny=np.array([" + ys +
                                   "])\na,b=np.polyfit(x,y,1)\nprint(repr(np.corrcoef(x,y)[0,1]), repr(a), repr(b))\n";
        std::string out;
        ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script}, &out), 0) << out;
        std::istringstream in(out);
        double r = 0, a = 0, b = 0;
        in >> r >> a >> b;
        TScatterStats stats;
        ASSERT_TRUE(CalcScatterStats(Points(set), stats));
        // r never exceeds 1 in size, so a fixed tolerance will do.
        EXPECT_NEAR(stats.CorrelationR, r, 1e-12);
        // The tolerance grows with values above 1 and stays at 1e-9 below: the first set has slope
        // 1.99 and so 1.99e-9, while its intercept of 0.05 gets 1e-9.
        EXPECT_NEAR(stats.Slope, a, 1e-9 * std::max(1.0, std::fabs(a)));
        EXPECT_NEAR(stats.Intercept, b, 1e-9 * std::max(1.0, std::fabs(b)));
    }
}

TEST(ScatterStats, ExtremesAndStatisticsThatCannotBeFormed) {
    TScatterStats stats;
    ASSERT_TRUE(CalcScatterStats(Points({{0, 0}, {1, 2}}), stats));
    EXPECT_DOUBLE_EQ(stats.Slope, 2);
    EXPECT_DOUBLE_EQ(stats.Intercept, 0);
    EXPECT_DOUBLE_EQ(stats.CorrelationR, 1);
    // These points lie on Y = 3 - 2X, a falling line, so r is exactly -1.
    EXPECT_TRUE(CalcScatterStats(Points({{0, 3}, {1, 1}, {2, -1}}), stats));
    EXPECT_DOUBLE_EQ(stats.CorrelationR, -1);
    EXPECT_DOUBLE_EQ(stats.XDataMax, 2);
    EXPECT_DOUBLE_EQ(stats.YDataMin, -1);

    // All X equal: no slope and no r; all Y equal: the slope 0 but no r; one point: nothing.
    EXPECT_FALSE(CalcScatterStats(Points({{1, 1}, {1, 5}}), stats));
    // stats still held r = -1 and slope -2 from the falling line, so the zeros show that a failed
    // call clears old results.
    EXPECT_EQ(stats.CorrelationR, 0);
    EXPECT_EQ(stats.Slope, 0);
    EXPECT_FALSE(CalcScatterStats(Points({{1, 4}, {3, 4}}), stats));
    EXPECT_EQ(stats.CorrelationR, 0);
    EXPECT_FALSE(CalcScatterStats(Points({{7, 8}}), stats));
    EXPECT_EQ(stats.CorrelationR, 0);
}

TEST(ScatterStats, Title) {
    TFormat f;
    f.ChartTitle = "A";
    f.bDataCnt = true;
    TScatterStats s;
    s.Count = 10;
    s.CorrelationR = 0.98765;
    s.Slope = 1.5;
    s.Intercept = -0.24;
    // r is rounded to three decimals, slope and intercept to one. The intercept's sign stands
    // apart from its size, so -0.24 gives "- 0.2".
    EXPECT_EQ(ScatterTitle(f, s), "    A 相関係数(ｒ)：0.988    Y = 1.5X - 0.2   データ数=10");
    s.Slope = 2;
    s.Intercept = 0;
    f.bDataCnt = false;
    // An intercept of exactly 0 is written with the minus sign; plus is for values above 0.
    EXPECT_EQ(ScatterTitle(f, s), "    A 相関係数(ｒ)：0.988    Y = 2.0X - 0.0");
    s.Intercept = 0.26;
    EXPECT_EQ(ScatterTitle(f, s), "    A 相関係数(ｒ)：0.988    Y = 2.0X + 0.3");
    s.Slope = -2;
    EXPECT_NE(ScatterTitle(f, s).find("Y = -2.0X"), std::string::npos);
    // r = 0 is what CalcScatterStats leaves when r cannot be formed, and the title then drops the
    // formula along with r.
    s.CorrelationR = 0;
    EXPECT_EQ(ScatterTitle(f, s), "    A");
}

} // namespace
