// Small text routines of the formula engine: whether a text reads as a cell reference (names must
// not), and the invariant number text that formulas are written with.
#pragma once

#include <string>
#include <string_view>

namespace sheet {

// True for A1 or R1C1 cell texts and for "R", "r", "C", "c", "TRUE", "FALSE" in any case.
bool IsCellReferenceText(std::u16string_view text);

// 0, or magnitudes above 0.001 and below 1e14, in the general form with 15 significant digits;
// otherwise "#.##############E+00". Mode 1 uses the current settings, others the invariant ones.
std::u16string DoubleToText(int mode, double value);
// The number as DoubleToText writes it when that reads back as the same double, else with the 17
// significant digits that do: what files and re-evaluated formulas need.
std::u16string DoubleToExactText(double value);

} // namespace sheet
