/*
 * Drives the point store through AddXY, whose third argument says what a call does: open or close
 * a load, add a point, offer a neighbour outside the window, or append a live point. The last two
 * arguments are the window's end and width. The tests then read fUsedRec and the DataXY records
 * below it. LoadHour builds the compressed load two of the tests share, and ExpectAscending checks
 * the order that every kind of filling must leave. The final test covers the time conversions
 * behind the x values.
 */
#include "trend/control/chart/KvDataSeries.h"
#include "trend/control/chart/KvTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr std::int64_t Hour = 3600 * 1000;
const std::int64_t WindowEnd = DtToMs(EncodeDate(2026, 12, 19) + EncodeTime(11, 0, 0));

// Strict, so a repeated x fails as well as a wrong order. A failed ASSERT only leaves this helper;
// the calling test goes on.
void ExpectAscending(const TKvDataSeries &s) {
    for (int i = 1; i < s.fUsedRec; ++i)
        ASSERT_LT(s.DataXY[i - 1].x, s.DataXY[i].x) << "at " << i;
}

// 50,000 points over one hour, a sawtooth so every bucket has a known low and high.
std::unique_ptr<TKvDataSeries> LoadHour(bool simple) {
    auto s = std::make_unique<TKvDataSeries>();
    s->SimpleCull = simple;
    s->AddXY(0, 0, kvBeginLoad, WindowEnd, Hour);
    for (int i = 0; i < 50000; ++i) {
        // The step is 3,600,000 / 50,000 = 72 ms, so x runs from the window start to 72 ms before
        // its end. The product reaches about 1.8e11, beyond 32 bits.
        std::int64_t x = WindowEnd - Hour + static_cast<std::int64_t>(i) * Hour / 50000;
        s->AddXY(x, i % 17, kvAddPoint, WindowEnd, Hour);
    }
    s->AddXY(0, 0, kvEndLoad, WindowEnd, Hour);
    return s;
}

} // namespace

TEST(KvDataSeries, PlainAddsKeepOrderAndReplaceEqualX) {
    TKvDataSeries s;
    s.AddXY(30, 3, kvAddPoint, 100, 100);
    s.AddXY(10, 1, kvAddPoint, 100, 100);
    s.AddXY(20, 2, kvAddPoint, 100, 100);
    s.AddXY(20, 5, kvAddPoint, 100, 100);
    s.AddXY(0, 7, kvAddPoint, 100, 100); // a real point on a numeric axis
    s.AddXY(-4, 8, kvAddPoint, 100, 100);
    // Six adds leave five records, because the second x of 20 overwrites the first. In order they
    // are -4, 0, 10, 20, 30, which puts the replaced y at index 3.
    ASSERT_EQ(s.fUsedRec, 5);
    ExpectAscending(s);
    EXPECT_EQ(s.DataXY[0].x, -4);
    EXPECT_EQ(s.DataXY[1].x, 0);
    EXPECT_EQ(s.DataXY[3].y, 5);
}

TEST(KvDataSeries, TooLargeOrNotANumberIsNoValue) {
    TKvDataSeries s;
    s.AddXY(1, 1e300, kvAddPoint, 100, 100);
    s.AddXY(2, std::nan(""), kvAddPoint, 100, 100);
    // The points are not dropped: each keeps its x and its place, and only the y becomes
    // KvNoValue.
    EXPECT_EQ(s.DataXY[0].y, KvNoValue);
    EXPECT_EQ(s.DataXY[1].y, KvNoValue);
}

TEST(KvDataSeries, WindowNeighboursJoinAtTheEndOfALoad) {
    TKvDataSeries s;
    // Times without a date fall on day zero, far before the window.
    std::int64_t ten = DtToMs(EncodeTime(10, 0, 0)), tenFive = DtToMs(EncodeTime(10, 5, 0));
    s.AddXY(0, 0, kvBeginLoad, WindowEnd, Hour);
    // On each side the second offer is the nearer one: the latest point before the window and the
    // earliest after it must win. Both wait in MMData and enter DataXY only with kvEndLoad.
    s.AddXY(ten, 1, kvBeforeWindow, WindowEnd, Hour);
    s.AddXY(tenFive, 2, kvBeforeWindow, WindowEnd, Hour);
    s.AddXY(WindowEnd + 10, 4, kvAfterWindow, WindowEnd, Hour);
    s.AddXY(WindowEnd + 5, 3, kvAfterWindow, WindowEnd, Hour);
    EXPECT_EQ(s.MMData[0].x, tenFive);
    EXPECT_EQ(s.MMData[1].x, WindowEnd + 5);
    s.AddXY(0, 0, kvEndLoad, WindowEnd, Hour);
    ASSERT_EQ(s.fUsedRec, 2);
    EXPECT_EQ(s.DataXY[0].x, tenFive);
    EXPECT_EQ(s.DataXY[1].x, WindowEnd + 5);
}

TEST(KvDataSeries, The12001stPointSwitchesToTheGrid) {
    TKvDataSeries s;
    s.AddXY(0, 0, kvBeginLoad, WindowEnd, Hour);
    for (int i = 0; i < 12000; ++i)
        s.AddXY(WindowEnd - Hour + i * 100, 1, kvAddPoint, WindowEnd, Hour);
    // 12,000 points at 100 ms fill only the first 20 minutes of the window, and the plain array
    // still holds them all.
    EXPECT_FALSE(s.fbCompress);
    EXPECT_EQ(s.fUsedRec, 12000);
    s.AddXY(WindowEnd - 1, 50, kvAddPoint, WindowEnd, Hour);
    EXPECT_TRUE(s.fbCompress);
    // The switch empties the array: the points now live in the grid until kvEndLoad writes them
    // back.
    EXPECT_EQ(s.fUsedRec, 0);
    s.AddXY(0, 0, kvEndLoad, WindowEnd, Hour);
    EXPECT_GT(s.fUsedRec, 0);
    EXPECT_EQ(s.DataXY[s.fUsedRec - 1].x, WindowEnd - 1); // the arriving point landed in the grid
    ExpectAscending(s);
}

TEST(KvDataSeries, CompressedLoadKeepsEachBucketsExtremes) {
    auto s = LoadHour(false);
    // A bucket is about 1200 ms, so the hour has about 3000. Two extremes from each make 6000, and
    // the limit leaves room for two more.
    EXPECT_LE(s->fUsedRec, 6002);
    ExpectAscending(*s);
    // Each bucket spans about 16.7 input points, so the sawtooth's 0 and 16 survive throughout.
    int lows = 0, highs = 0;
    for (int i = 0; i < s->fUsedRec; ++i) {
        lows += s->DataXY[i].y == 0;
        highs += s->DataXY[i].y == 16;
    }
    // At 72 ms a step, a bucket of 17 points holds a whole cycle of the sawtooth, while one of 16
    // misses one value. The bound therefore stays well below 3000.
    EXPECT_GT(lows, 2000);
    EXPECT_GT(highs, 2000);
}

TEST(KvDataSeries, SimpleCullKeepsTheEarliestOfEachBucket) {
    auto s = LoadHour(true);
    // One point per bucket instead of two, hence half the limit of the full cull.
    EXPECT_LE(s->fUsedRec, 3002);
    EXPECT_GT(s->fUsedRec, 2900);
    ExpectAscending(*s);
    EXPECT_EQ(s->DataXY[0].x, WindowEnd - Hour);
}

TEST(KvDataSeries, LiveThinningKeepsTheNewest601) {
    for (bool simple : {false, true}) {
        const std::int64_t start = WindowEnd - 10 * Hour;
        // At the threshold, and with 4096 older points, where the point just before the newest
        // 601 shares its bucket with the one before it and goes.
        for (int count : {3248, 4096 + 601}) {
            TKvDataSeries s;
            s.SimpleCull = simple;
            for (int i = 0; i < count; ++i)
                s.AddXY(start + i * 1000, std::sin(i * 0.1), kvAddPoint, WindowEnd, 10 * Hour);
            // Copied before the live append, which rearranges DataXY.
            std::vector<TKDataXY> newest(s.DataXY.begin() + count - 601, s.DataXY.begin() + count);
            s.AddXY(start + std::int64_t(count) * 1000, 0.5, kvLiveAppend, WindowEnd, 10 * Hour);
            EXPECT_LE(s.fUsedRec, 2700) << simple << " " << count;
            ExpectAscending(s);
            for (int i = 0; i < 601; ++i) {
                // The last record is the live point and the 601 before it are the newest old ones,
                // so they start at fUsedRec - 602.
                const TKDataXY &kept = s.DataXY[s.fUsedRec - 602 + i];
                ASSERT_EQ(kept.x, newest[i].x) << simple << " " << count << " " << i;
                ASSERT_EQ(kept.y, newest[i].y);
            }
            EXPECT_EQ(s.DataXY[s.fUsedRec - 1].y, 0.5);
        }

        // One point fewer is not thinned: the live point is added to all of them.
        TKvDataSeries below;
        below.SimpleCull = simple;
        for (int i = 0; i < 3247; ++i)
            below.AddXY(start + i * 1000, std::sin(i * 0.1), kvAddPoint, WindowEnd, 10 * Hour);
        below.AddXY(start + 3247 * 1000, 0.5, kvLiveAppend, WindowEnd, 10 * Hour);
        EXPECT_EQ(below.fUsedRec, 3248) << simple;
    }
}

TEST(KvDataSeries, LiveAppendDropsPointsFarBeforeTheWindow) {
    TKvDataSeries s;
    for (int i = 0; i < 30; ++i)
        s.AddXY(i, i, kvAddPoint, 100, 50);
    s.AddXY(60, 60, kvLiveAppend, 100, 50); // every point lies at or before the window start (50): all but the last go
    EXPECT_EQ(s.fUsedRec, 2);
    EXPECT_EQ(s.DataXY[0].x, 29);
    EXPECT_EQ(s.DataXY[1].x, 60);

    // Eighteen points at or before the window start are dropped to one; seventeen stay.
    const struct { int Old, Kept; } cases[] = {{17, 17 + 5 + 1}, {18, 1 + 5 + 1}};
    // The old points sit at x = 1, 2, ... up to Old, the other five above 50. With 18 old ones
    // only x = 18 remains, the nearest to the window start, so 1 + 5 + 1 = 7 records are left.
    for (const auto &c : cases) {
        TKvDataSeries t;
        for (int i = 0; i < c.Old + 5; ++i) // the last five lie inside the window
            t.AddXY(i < c.Old ? 1 + i : 51 + i, i, kvAddPoint, 100, 50);
        t.AddXY(99, 99, kvLiveAppend, 100, 50);
        EXPECT_EQ(t.fUsedRec, c.Kept) << c.Old;
        EXPECT_EQ(t.DataXY[0].x, c.Old == 18 ? 18 : 1) << c.Old;
    }
}

TEST(KvTime, Conversions) {
    TDateTime dt = EncodeDate(2026, 12, 19) + EncodeTime(3, 4, 5, 600);
    // DtToMs rounds to the nearest second, so 5.6 s becomes 6, while DtToMsExact keeps the 600 ms
    // and the text then cuts them off.
    EXPECT_EQ(DtToMs(dt) % 1000, 0);
    EXPECT_EQ(DtToMsExact(dt) % 1000, 600);
    EXPECT_EQ(DateTimeToText(MsToDt(DtToMsExact(dt))), "2026/12/19 03:04:05");
    EXPECT_EQ(DateTimeToText(MsToDt(DtToMs(dt))), "2026/12/19 03:04:06");
}
