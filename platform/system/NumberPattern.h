// printf-like patterns for one number ("%.1f", "%8.2n", "%.2x") taken from settings documents.
#pragma once

#include <string>

// value under pattern. An integer value (already cut) takes the conversions d, u and x (x writes
// upper-case hex); a floating one e, f, g, n (thousands grouped) and m. False when the pattern
// has no single conversion that takes the value.
bool TryFormatNumber(const std::string &pattern, double value, bool integer, std::string &text);
