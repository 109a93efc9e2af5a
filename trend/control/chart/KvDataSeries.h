// The point store of one trend pen: up to 12,000 (x, y) points in x order in a fixed array,
// with history loads larger than that compressed onto a bucket grid across the visible window,
// live recording thinned as it grows, and the nearest points on either side of the window kept
// so that lines reach the window edges. The chart adds points; the drawing reads DataXY directly.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

// Any x is a real point, 0 and negative values on a numeric axis included; empty slots carry this.
constexpr std::int64_t KvEmptyX = std::numeric_limits<std::int64_t>::min();
constexpr double KvNoValue = 1e38;  // written for a missing value; breaks the line
constexpr double KvGapLimit = 1e37; // a y at or above this is a gap
constexpr int KvDataSlots = 12002;
constexpr int KvPlainCapacity = 12000;

struct TKDataXY {
    std::int64_t x = KvEmptyX;
    double y = KvNoValue;
    bool Empty() const { return x == KvEmptyX; }
};

// AddXY operation codes.
enum : int {
    kvAddPoint = 0,
    kvBeforeWindow = -1,
    kvAfterWindow = 1,
    kvLiveAppend = 97,
    kvBeginLoad = 98,
    kvEndLoad = 99,
};

class TKvDataSeries {
public:
    TKvDataSeries();

    int fUsedRec = 0;
    bool fbCompress = false;
    std::vector<TKDataXY> DataXY; // always KvDataSlots entries
    std::array<TKDataXY, 2> MMData;
    // The owning chart's thinning rule: one point per bucket instead of each bucket's extremes.
    bool SimpleCull = false;

    // xmax and xw are the end and the width of the visible window in x units.
    void AddXY(std::int64_t x, double y, int idx, std::int64_t xmax, std::int64_t xw);
    void Clear();

private:
    void AddPoint(std::int64_t x, double y, std::int64_t xmax, std::int64_t xw);
    void AddToGrid(std::int64_t x, double y, std::int64_t xmax, std::int64_t xw);
    void AddToMinMaxGrid(const TKDataXY &point, long long bucket);
    void AddToSimpleGrid(const TKDataXY &point, long long bucket);
    void CompactGrid();
    void DropOldPoints(std::int64_t xmax, std::int64_t xw);
    void Thin();
};
