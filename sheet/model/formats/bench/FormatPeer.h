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

#ifdef __cplusplus
}
#endif
