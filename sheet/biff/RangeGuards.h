// Range guards of the record layer: every row, column and cell-format index a BIFF8 record stores
// passes one of these, so that a value the format cannot hold fails with the adapter's message
// instead of being cut to 16 or 8 bits.
#pragma once

#include <atomic>
#include <cstdint>

namespace sheet {

// Process-wide: while set, the last row and column of the large grid are not mapped onto the
// last ones of the old grid (and back).
extern std::atomic<bool> ExactLimits;

constexpr int MaxRowHeight = 8190; // twentieths of a point, the most a ROW record takes

void CheckRange0To65535(int value); // adapter error 49 with value + 1 and 65536
void CheckRange0To255(int value);   // adapter error 50 with value + 1 and 256
int CheckXfIndex(int value);        // adapter error 74 outside 0..4000
int ToBiffRow(int value);
int ToBiffCol(int value);
std::uint16_t CheckSigned16(int value); // -32768..32766
std::uint8_t CheckSigned8(int value);   // -128..126
int MaxXfIndex();                       // 4000 under the old-format limits, else 65535
int FromBiffRow(int value);
int FromBiffCol(int value);
// Clamps into 0..4000 and clears flag when it had to.
int ClampXfIndex(int value, bool &flag);

} // namespace sheet
