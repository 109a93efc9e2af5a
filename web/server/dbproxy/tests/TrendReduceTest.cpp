// The trend reduction of the database proxy: rows kept as fetched up to 6000, bucket minima
// and maxima beyond, and the edge rows around the window.
#include "web/server/dbproxy/TrendReduce.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double T1 = 45000.0, T2 = 45001.0;
constexpr double Bucket = (T2 - T1) / 3000.0;

std::vector<std::vector<double>> Rows(const TTrendReducer &reducer, size_t columns) {
    std::vector<std::vector<double>> rows;
    for (size_t i = 0; i < reducer.RowCount(); ++i)
        rows.emplace_back(reducer.Row(i), reducer.Row(i) + columns);
    return rows;
}

// n rows spread evenly over the window, the value column counting up.
void AddSpread(TTrendReducer &reducer, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        double row[2] = {T1 + (T2 - T1) * static_cast<double>(i) / static_cast<double>(n), static_cast<double>(i)};
        reducer.Add(row);
    }
}

} // namespace

TEST(TrendReduce, SixThousandRowsStayAsFetchedAndOneMoreReduces) {
    TTrendReducer exact(2, T1, T2);
    AddSpread(exact, 6000);
    exact.Finish();
    EXPECT_FALSE(exact.Reducing());
    ASSERT_EQ(exact.RowCount(), 6000u);
    EXPECT_EQ(exact.Row(5999)[1], 5999.0);

    TTrendReducer over(2, T1, T2);
    AddSpread(over, 6001);
    over.Finish();
    EXPECT_TRUE(over.Reducing());
    EXPECT_LE(over.RowCount(), 6001u);
    auto rows = Rows(over, 2);
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE(rows[i - 1][0], rows[i][0]);
}

TEST(TrendReduce, BucketKeepsLowAndHighRowsAndWidensWithMoreRows) {
    // The last column holds texts: they stay with the row they came from, and an empty text
    // never widens a bucket.
    constexpr double Text1 = TTrendReducer::TextUnit, Text2 = 2 * TTrendReducer::TextUnit;
    TTrendReducer reducer(4, T1, T2);
    std::vector<double> filler = {T1 + 2000 * Bucket, 0, 0, Text1};
    for (int i = 0; i < 6000; ++i)
        reducer.Add(filler.data()); // one full bucket far away
    double base = T1 + 10 * Bucket;
    double first[4] = {base + Bucket * 0.1, 5, 1, Text2};
    double second[4] = {base + Bucket * 0.2, 3, 9, Text1};
    reducer.Add(first);
    reducer.Add(second);
    reducer.Finish();
    auto rows = Rows(reducer, 4);
    ASSERT_EQ(rows.size(), 4u);
    // The low row keeps the earlier time and the smaller values, the high row the later ones.
    EXPECT_EQ(rows[0], (std::vector<double>{first[0], 3, 1, Text2}));
    EXPECT_EQ(rows[1], (std::vector<double>{second[0], 5, 9, Text1}));

    TTrendReducer third(4, T1, T2);
    for (int i = 0; i < 6000; ++i)
        third.Add(filler.data());
    double later[4] = {base + Bucket * 0.3, 1, TTrendReducer::NullMarker, TTrendReducer::EmptyMarker};
    third.Add(first);
    third.Add(second);
    third.Add(later);
    third.Finish();
    rows = Rows(third, 4);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::vector<double>{first[0], 1, 1, Text2}));
    EXPECT_EQ(rows[1], (std::vector<double>{later[0], 5, 9, Text1}));
}

TEST(TrendReduce, EdgeRowsAndTheEndOfTheWindow) {
    TTrendReducer reducer(2, T1, T2);
    double before1[2] = {T1 - 2, 1}, before2[2] = {T1 - 1, 2}, after1[2] = {T2 + 1, 3}, after2[2] = {T2 + 2, 4};
    double end[2] = {T2, 7};
    reducer.Add(before1);
    reducer.Add(before2);
    reducer.Add(after2);
    reducer.Add(after1);
    for (int k = 0; k < 3000; ++k) // two rows in every bucket
        for (double at : {0.25, 0.75}) {
            double row[2] = {T1 + (k + at) * Bucket, static_cast<double>(2 * k) + (at > 0.5)};
            reducer.Add(row);
        }
    reducer.Add(end);
    reducer.Finish();
    auto rows = Rows(reducer, 2);
    // Every bucket is full: the one edge row before the window makes 6001, never more.
    ASSERT_EQ(rows.size(), 6001u);
    EXPECT_EQ(rows.front(), (std::vector<double>{T1 - 1, 2})); // the latest row before the window
    // A row at t2 lands in the last bucket: its high row takes the row's time.
    EXPECT_EQ(rows.back()[0], T2);
    EXPECT_EQ(rows.back()[1], 5999);
}

// Without rows before the window the edge row is the earliest after it, and it ends the reply.
TEST(TrendReduce, EdgeRowAfterTheWindowComesLast) {
    TTrendReducer reducer(2, T1, T2);
    AddSpread(reducer, 6001);
    double after1[2] = {T2 + 1, 3}, after2[2] = {T2 + 2, 4}, before[2] = {T1 - 1, 5};
    reducer.Add(after2);
    reducer.Add(after1);
    reducer.Add(before); // the after side came first and keeps the edge row
    reducer.Finish();
    auto rows = Rows(reducer, 2);
    ASSERT_LE(rows.size(), 6001u);
    EXPECT_EQ(rows.back(), (std::vector<double>{T2 + 1, 3}));
    for (size_t i = 1; i < rows.size(); ++i)
        ASSERT_LE(rows[i - 1][0], rows[i][0]) << i;
}

// Edge rows of the same time: the one fetched last is kept, before the window and after it.
TEST(TrendReduce, EdgeRowsOfTheSameTimeKeepTheLastFetched) {
    TTrendReducer before(2, T1, T2);
    double before1[2] = {T1 - 1, 1}, before2[2] = {T1 - 1, 2}, after1[2] = {T2 + 1, 3}, after2[2] = {T2 + 1, 4};
    before.Add(before1);
    before.Add(before2);
    before.Add(after1);
    AddSpread(before, 6000);
    before.Finish();
    auto rows = Rows(before, 2);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.front(), (std::vector<double>{T1 - 1, 2}));
    EXPECT_LT(rows.back()[0], T2);

    TTrendReducer after(2, T1, T2);
    after.Add(after1);
    after.Add(after2);
    AddSpread(after, 6000);
    after.Finish();
    rows = Rows(after, 2);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows.back(), (std::vector<double>{T2 + 1, 4}));
}

TEST(TrendReduce, WindowOfNoLengthUsesOneBucket) {
    TTrendReducer reducer(2, T1, T1);
    for (int i = 0; i < 6001; ++i) {
        double row[2] = {T1, static_cast<double>(i % 100)};
        reducer.Add(row);
    }
    reducer.Finish();
    auto rows = Rows(reducer, 2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], 0);
    EXPECT_EQ(rows[1][1], 99);
}
