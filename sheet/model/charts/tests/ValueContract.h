// Checks shared by the chart tests: over many random objects drawn from a small value space,
// equal objects hash equally, and equality is what the fields say.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

// make(rng) builds one object and the key of its fields; same(a, b) and hash(a) are under test.
template <class T, class Key>
void ExpectHashAgreesWithEquality(const std::function<std::pair<T, Key>(std::mt19937 &)> &make,
                                  const std::function<bool(const T &, const T &)> &same,
                                  const std::function<int(const T &)> &hash) {
    std::mt19937 rng(20261219);
    std::vector<std::pair<T, Key>> items;
    for (int i = 0; i < 60; ++i)
        items.push_back(make(rng));
    int equalPairs = 0;
    for (const auto &[a, ka] : items)
        for (const auto &[b, kb] : items) {
            bool eq = same(a, b);
            ASSERT_EQ(eq, ka == kb);
            if (eq) {
                ++equalPairs;
                ASSERT_EQ(hash(a), hash(b));
            }
        }
    EXPECT_GT(equalPairs, static_cast<int>(items.size())); // the value space is small enough to repeat
}

inline int Pick(std::mt19937 &rng, int n) {
    return static_cast<int>(rng() % static_cast<unsigned>(n));
}
