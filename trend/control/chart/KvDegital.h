// The time columns of the chart's digital-value grid: up to 32 sample times at or before the
// line cursor, each with the value of every pen sampled then, the nearest to the cursor kept.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

constexpr int KvDegitalColumns = 32;
constexpr double KvDegitalNone = 1e45; // no value of a pen at a column's time

struct TD1 {
    std::int64_t off = 0; // reference time - x
    std::int64_t x = 0;
    std::array<double, 16> dt{}; // pens 1..16 at index 0..15
};

class TDegital {
public:
    // Offers pen idx (1..16) at x with the cursor at xbase; true when x lies farther back than
    // all 32 kept columns, so the caller can stop walking back.
    bool Add(std::int64_t x, std::int64_t xbase, int idx, double v);
    // The columns, nearest to the cursor first.
    void Sort();
    std::vector<std::unique_ptr<TD1>> fList;
};
