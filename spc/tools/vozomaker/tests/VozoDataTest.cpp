// The demonstration rows: times, lots and counts row by row, and the spread of the random
// columns over the 10,000 rows.
#include "spc/tools/vozomaker/VozoData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace {

struct TMoments {
    double Mean = 0, Deviation = 0;
};

// Goes over the values twice, first for the mean and then for the squared distances from it. The
// divisor is one less than the count, as for a sample, so at least two values are needed.
TMoments Moments(const std::vector<double> &values) {
    TMoments m;
    for (double v : values)
        m.Mean += v;
    m.Mean /= static_cast<double>(values.size());
    for (double v : values)
        m.Deviation += (v - m.Mean) * (v - m.Mean);
    m.Deviation = std::sqrt(m.Deviation / static_cast<double>(values.size() - 1));
    return m;
}

TEST(VozoData, RowsRunHourlyBackFromTodayWithTheirLotsAndCounts) {
    const TDateTime today = EncodeDate(2031, 1, 5);
    // The fixed seed gives the same rows in every run with the same library, so the checks with
    // tolerances below do not pass one time and fail the next.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::vector<TSqlColumn> columns = MakeVozoColumns(today, [&] { return unit(random); });
    // The columns are reached by index from here on, so a wrong number of them must stop the test.
    ASSERT_EQ(columns.size(), 13u);
    for (const TSqlColumn &column : columns)
        ASSERT_EQ(column.Rows(), 10000u) << column.Name;
    const TSqlColumn &ptime = columns[0], &lot = columns[1], &item = columns[2], &cnt = columns[8], &np = columns[9],
                     &n = columns[10];
    EXPECT_EQ(ptime.Kind, TSqlColumn::Timestamp);
    // Exact equality holds because row 0 subtracts zero.
    EXPECT_EQ(ptime.Values[0], today);
    // The tolerance is in days: 1e-9 is less than a tenth of a millisecond.
    EXPECT_NEAR(ptime.Values[9999], today - 9999 / 24.0, 1e-9);
    EXPECT_EQ(DateTimeToText(ptime.Values[9999]), "2029/11/14 09:00:00");
    EXPECT_EQ(lot.Texts[0], "LOT10000");
    EXPECT_EQ(lot.Texts[9999], "LOT1");
    EXPECT_EQ(cnt.Values[0], 10000);
    EXPECT_EQ(cnt.Values[9999], 1);
    // A set keeps its members sorted, so its ends are the lowest and highest names; with one digit
    // each, text order and number order agree.
    std::set<std::string> items(item.Texts.begin(), item.Texts.end());
    EXPECT_EQ(items.size(), 10u);
    EXPECT_EQ(*items.begin(), "ITEM0");
    EXPECT_EQ(*items.rbegin(), "ITEM9");
    std::set<double> counts(np.Values.begin(), np.Values.end());
    EXPECT_EQ(counts.size(), 20u);
    EXPECT_EQ(*counts.begin(), 0);
    EXPECT_EQ(*counts.rbegin(), 19);
    // Equality with a set of one member means that all rows hold 100.
    EXPECT_EQ(std::set<double>(n.Values.begin(), n.Values.end()), std::set<double>{100});
    for (int k = 1; k <= 5; ++k) {
        TMoments m = Moments(columns[2 + k].Values);
        // The mean of 10,000 values with deviation 3 has a standard error of 0.03, so 0.15 allows
        // five of them.
        EXPECT_NEAR(m.Mean, 10 * k, 0.15) << "DATA" << k;
        EXPECT_NEAR(m.Deviation, 3, 0.1) << "DATA" << k;
    }
    // These are NML_D1 and NML_D2, both drawn around 50.
    for (int c : {11, 12}) {
        TMoments m = Moments(columns[c].Values);
        EXPECT_NEAR(m.Mean, 50, 0.15) << columns[c].Name;
        EXPECT_NEAR(m.Deviation, 3, 0.1) << columns[c].Name;
    }
    EXPECT_EQ(VozoInsertText(),
              "insert into KP_Data(PTIME,LOT,ITEM,DATA1,DATA2,DATA3,DATA4,DATA5,CNT,NP,N,NML_D1,NML_D2) "
              "values(:PTIME,:LOT,:ITEM,:DATA1,:DATA2,:DATA3,:DATA4,:DATA5,:CNT,:NP,:N,:NML_D1,:NML_D2)");
}

TEST(VozoData, LevaDeviatesAreStandardNormal) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> values;
    int inside = 0;
    for (int i = 0; i < 20000; ++i) {
        values.push_back(LevaNormal([&] { return unit(random); }));
        // Counting the deviates within one deviation tests the shape, which mean and deviation
        // alone do not: an even spread with the same two moments would put only about 58 % there.
        inside += std::fabs(values.back()) < 1;
    }
    TMoments m = Moments(values);
    // For 20,000 values the standard error is about 0.007, so 0.03 leaves room for roughly four of
    // them.
    EXPECT_NEAR(m.Mean, 0, 0.03);
    EXPECT_NEAR(m.Deviation, 1, 0.03);
    // About 68.3 % lie within one deviation.
    EXPECT_NEAR(inside / 20000.0, 0.6827, 0.015);
}

} // namespace
