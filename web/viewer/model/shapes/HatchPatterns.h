// The 136 hatch patterns of pattern fills: 8 x 8 bits, one byte per row from the top, most
// significant bit leftmost; a 0 bit paints the first fill colour, a 1 bit the second.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int HatchPatternCount = 136;
extern const std::array<std::array<uint8_t, 8>, HatchPatternCount> HatchPatterns;
