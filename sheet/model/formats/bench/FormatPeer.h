// The ten formats of the number-format benchmark written directly in C (snprintf, a grouping pass,
// a fraction search and a civil-date conversion into a caller's buffer): the floor our engine is
// measured against.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Writes the text of x through format index (0 General ... 9 "#,##0.00;[Red](#,##0.00)") into out
// and returns its length.
size_t FormatPeerText(double x, int format, char *out, size_t size);

// The rules a spreadsheet's formats follow where plain C differs; the benchmark applies them to the
// C text to learn which rule makes a text of ours differ.
enum TFormatPeerRule {
    prNoMinusZero = 1, // a value rounding to zero shows no minus
    prLeapDay = 2,     // the serial calendar counts 1900-02-29
    prConvergents = 4, // "# ?/?" takes the last convergent with a one-digit denominator
    prZeroNumerator = 8, // "# ?/?" shows a zero numerator as a space, without slash and denominator
    prBlankWhole = 16,   // "# ?/?" shows no digit for a whole part of 0, keeping the space after it
};

// FormatPeerText with the rules given (a set of TFormatPeerRule) applied.
size_t FormatPeerTextWithRules(double x, int format, int rules, char *out, size_t size);

#ifdef __cplusplus
}
#endif
