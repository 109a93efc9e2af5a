// The factor tables against the textbook tables of Shewhart control-chart factors and against
// the formulas they come from (c4 from the gamma function, A3/B3/B4 from c4, A2/D3/D4 from d2
// and d3), and the computed s-chart factors above 20.
#include "spc/controlchart/calc/SpcFactorTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One row per subgroup size n from 2 to 10. The rounding of the entries matters, because the
// tables are compared with them exactly. d3 takes no part in those comparisons and serves just the
// formula checks of D3 and D4.
struct TTextbookRow {
    int n;
    double A2, D3, D4, d2, d3, c4, A3, B3, B4;
};

// Montgomery, Introduction to Statistical Quality Control, Appendix VI.
const TTextbookRow KTextbook[] = {
    {2, 1.880, 0, 3.267, 1.128, 0.853, 0.7979, 2.659, 0, 3.267},
    {3, 1.023, 0, 2.574, 1.693, 0.888, 0.8862, 1.954, 0, 2.568},
    {4, 0.729, 0, 2.282, 2.059, 0.880, 0.9213, 1.628, 0, 2.266},
    {5, 0.577, 0, 2.114, 2.326, 0.864, 0.9400, 1.427, 0, 2.089},
    {6, 0.483, 0, 2.004, 2.534, 0.848, 0.9515, 1.287, 0.030, 1.970},
    {7, 0.419, 0.076, 1.924, 2.704, 0.833, 0.9594, 1.182, 0.118, 1.882},
    {8, 0.373, 0.136, 1.864, 2.847, 0.820, 0.9650, 1.099, 0.185, 1.815},
    {9, 0.337, 0.184, 1.816, 2.970, 0.808, 0.9693, 1.032, 0.239, 1.761},
    {10, 0.308, 0.223, 1.777, 3.078, 0.797, 0.9727, 0.975, 0.284, 1.716},
};

// The two gamma functions are divided as a difference of logarithms, so large n cannot overflow. n
// must be at least 2, since n - 1 is a divisor. For n = 2 this gives sqrt(2) * 1 / 1.7725 =
// 0.7979.
double ExactC4(int n) {
    return std::sqrt(2.0 / (n - 1)) * std::exp(std::lgamma(n / 2.0) - std::lgamma((n - 1) / 2.0));
}

} // namespace

TEST(FactorTables, MatchTheTextbookRows) {
    for (const TTextbookRow &t : KTextbook) {
        SCOPED_TRACE(t.n);
        // The table is indexed by n - 1, so row 0 belongs to n = 1 and the textbook rows start at
        // index 1.
        const TFactorA2D3D4 &r = SPCTableA2D3D4[t.n - 1];
        EXPECT_DOUBLE_EQ(r.A2, t.A2);
        EXPECT_DOUBLE_EQ(r.D3, t.D3);
        EXPECT_DOUBLE_EQ(r.D4, t.D4);
        EXPECT_DOUBLE_EQ(SpcD2(t.n), t.d2);
        EXPECT_DOUBLE_EQ(SpcC4(t.n), t.c4);
        const TFactorA3B3B4 s = SpcA3B3B4(t.n);
        EXPECT_DOUBLE_EQ(s.A3, t.A3);
        EXPECT_DOUBLE_EQ(s.B3, t.B3);
        EXPECT_DOUBLE_EQ(s.B4, t.B4);
        // The factors agree with the formulas they are rounded from.
        EXPECT_NEAR(r.A2, 3 / (t.d2 * std::sqrt(t.n)), 2e-3);
        // The tolerance covers d2 and d3 being rounded themselves: for n = 2 the formula gives 1 +
        // 2.559 / 1.128 = 3.2686 against the tabled 3.267.
        EXPECT_NEAR(r.D4, 1 + 3 * t.d3 / t.d2, 3e-3);
        EXPECT_NEAR(r.D3, std::max(0.0, 1 - 3 * t.d3 / t.d2), 3e-3);
    }
}

TEST(FactorTables, SFactorsFollowFromC4UpTo20) {
    for (int n = 2; n <= 20; ++n) {
        SCOPED_TRACE(n);
        const double c4 = ExactC4(n);
        EXPECT_NEAR(SpcC4(n), c4, 6e-5);
        const TFactorA3B3B4 s = SpcA3B3B4(n);
        // Half width of the s limits relative to the centre. For n = 2 it is about 2.267, so B4 is
        // 3.267, while 1 - 2.267 is negative and B3 is cut off at 0.
        const double spread = 3 * std::sqrt(1 - c4 * c4) / c4;
        EXPECT_NEAR(s.A3, 3 / (c4 * std::sqrt(n)), 1.5e-3);
        EXPECT_NEAR(s.B4, 1 + spread, 1.5e-3);
        EXPECT_NEAR(s.B3, std::max(0.0, 1 - spread), 1.5e-3);
    }
    // Sizes above 10 have no textbook row here, so an entry out of order is caught by d2 having to
    // rise strictly with n.
    for (int n = 11; n <= 25; ++n)
        EXPECT_GT(SpcD2(n), SpcD2(n - 1)) << n;
    EXPECT_DOUBLE_EQ(SpcD2(25), 3.931);
}

TEST(FactorTables, FirstRowsServeIndividualsAndCFactorOutsideTheTable) {
    EXPECT_DOUBLE_EQ(SPCTableA2D3D4[0].A2, 2.66);
    EXPECT_DOUBLE_EQ(SPCTableA2D3D4[0].D4, 3.27);
    EXPECT_DOUBLE_EQ(SpcD2(1), 1.128);
    EXPECT_DOUBLE_EQ(SpcA3B3B4(1).A3, 2.659);
    EXPECT_DOUBLE_EQ(SpcA3B3B4(1).B4, 3.267);
    // Both expected values fit 1 - 1 / (4n): 0.75 for n = 1 and 0.99 for n = 25.
    EXPECT_DOUBLE_EQ(SpcC4(1), 0.75);
    EXPECT_DOUBLE_EQ(SpcC4(25), 1 - 1.0 / 100);
}

TEST(FactorTables, SFactorsAbove20AreComputedToThreeDecimals) {
    struct {
        int n;
        double A3, B3, B4;
    } cases[] = {
        {21, 0.662, 0.537, 1.463}, {25, 0.606, 0.576, 1.424}, {50, 0.426, 0.7, 1.3}, {100, 0.301, 0.788, 1.212}};
    for (const auto &c : cases) {
        const TFactorA3B3B4 s = SpcA3B3B4(c.n);
        EXPECT_DOUBLE_EQ(s.A3, c.A3) << c.n;
        // The expected B3 and B4 fit 1 -+ 3 / sqrt(2n), rounded: n = 50 gives 1 -+ 0.3. The spread
        // from the exact c4 differs slightly; at n = 25 it would give B4 = 1.435, not 1.424.
        EXPECT_DOUBLE_EQ(s.B3, c.B3) << c.n;
        EXPECT_DOUBLE_EQ(s.B4, c.B4) << c.n;
    }
}
