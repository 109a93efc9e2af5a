/*
 * Checks two ways of turning a double into an integer type. Truncated wraps TryTruncate and makes
 * a refusal an empty optional, so one table can hold the results for int and std::int64_t side by
 * side. ClampTruncated has its own table, where a value out of range gives the nearer bound.
 */
#include "platform/system/CheckedNumber.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

template <class T>
std::optional<T> Truncated(double value) {
    // The 7 is a marker: a refused value must leave it in place.
    T out = 7;
    if (!TryTruncate(value, out)) {
        EXPECT_EQ(out, 7) << value;
        return std::nullopt;
    }
    return out;
}

TEST(CheckedNumber, TruncatesWithinTheTypeAndRefusesTheRest) {
    // The limit applies after the fraction is cut: 2147483647.9 still fits an int, 2147483648.0
    // does not. For 64 bits, 2 to the 63rd is one too many, while its negative is the lowest value
    // and fits.
    const struct {
        double value;
        std::optional<int> asInt;
        std::optional<std::int64_t> asInt64;
    } cases[] = {
        {0.0, 0, 0},
        {-0.0, 0, 0},
        {2.9, 2, 2},
        {-2.9, -2, -2},
        {2147483647.9, 2147483647, 2147483647},
        {2147483648.0, std::nullopt, 2147483648LL},
        {-2147483648.9, -2147483647 - 1, -2147483648LL},
        {-2147483649.0, std::nullopt, -2147483649LL},
        {9223372036854775808.0, std::nullopt, std::nullopt},
        {-9223372036854775808.0, std::nullopt, std::numeric_limits<std::int64_t>::lowest()},
        {1e300, std::nullopt, std::nullopt},
        {-1e300, std::nullopt, std::nullopt},
        {Inf, std::nullopt, std::nullopt},
        {-Inf, std::nullopt, std::nullopt},
        {NaN, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Truncated<int>(c.value), c.asInt) << c.value;
        EXPECT_EQ(Truncated<std::int64_t>(c.value), c.asInt64) << c.value;
    }
}

TEST(CheckedNumber, ClampsToTheGivenRange) {
    // NaN has no nearer bound and is expected at the lower one, -100.
    const struct {
        double value;
        int clamped;
    } cases[] = {
        {5.7, 5}, {-5.7, -5}, {100.0, 100}, {100.5, 100}, {-100.5, -100},
        {1e300, 100}, {-1e300, -100}, {Inf, 100}, {-Inf, -100}, {NaN, -100},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClampTruncated(c.value, -100, 100), c.clamped) << c.value;
    // A double cannot hold this upper bound exactly; it rounds up to 2 to the 63rd, which no
    // longer fits the type.
    EXPECT_EQ(ClampTruncated<std::int64_t>(1e300, 0, std::numeric_limits<std::int64_t>::max()),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(ClampTruncated<int>(-Inf, std::numeric_limits<int>::lowest(), 0), std::numeric_limits<int>::lowest());
}

} // namespace
