// Glyph tables of the segment display: seven-segment and sixteen-segment words (bit n = segment
// n of the display's layout) and 5 x 7 dot rows (row 0 at the top, bit 4 the leftmost column).
// Codes above 127 show as code 0.
#pragma once

#include <array>
#include <cstdint>

uint16_t SevenSegmentGlyph(unsigned char code);
uint16_t SixteenSegmentGlyph(unsigned char code);
const std::array<uint8_t, 7> &DotGlyph(unsigned char code);
