// The benchmark's ten formats in C, each the way a C programmer would write that one format.
#include "FormatPeer.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

// Copies the fixed-point text src (optionally signed) to out with a comma every three integer digits.
static size_t Grouped(const char *src, char *out, size_t size) {
    size_t n = 0;
    if (*src == '-')
        out[n++] = *src++;
    size_t digits = strcspn(src, ".");
    for (size_t i = 0; i < digits && n + 2 < size; ++i) {
        out[n++] = src[i];
        size_t left = digits - i - 1;
        if (left > 0 && left % 3 == 0)
            out[n++] = ',';
    }
    for (const char *p = src + digits; *p && n + 1 < size; ++p)
        out[n++] = *p;
    out[n] = 0;
    return n;
}

static size_t Fixed(double x, int decimals, int group, char *out, size_t size) {
    char buffer[400];
    int n = snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
    if (!group) {
        memcpy(out, buffer, (size_t)n + 1 < size ? (size_t)n + 1 : size);
        return (size_t)n < size ? (size_t)n : size - 1;
    }
    return Grouped(buffer, out, size);
}

// "# ?/?": the whole part and the nearest fraction with a one-digit denominator.
static size_t Fraction(double x, char *out, size_t size) {
    double a = fabs(x);
    double whole = floor(a), w = a - whole;
    int bestP = 0, bestQ = 1;
    double bestError = w;
    for (int q = 1; q <= 9; ++q) {
        int p = (int)floor(w * q + 0.5);
        double error = fabs(w - (double)p / q);
        if (error < bestError) {
            bestError = error;
            bestP = p;
            bestQ = q;
        }
    }
    if (bestP == bestQ) {
        whole += 1;
        bestP = 0;
    }
    const char *sign = x < 0 ? "-" : "";
    if (bestP == 0)
        return (size_t)snprintf(out, size, "%s%.0f    ", sign, whole);
    if (whole == 0)
        return (size_t)snprintf(out, size, "%s%d/%d", sign, bestP, bestQ);
    return (size_t)snprintf(out, size, "%s%.0f %d/%d", sign, whole, bestP, bestQ);
}

// "yyyy-mm-dd" of a serial day (days since 1899-12-30).
static size_t IsoDate(double serial, char *out, size_t size) {
    long z = (long)floor(serial) - 25569 + 719468; // days since 0000-03-01
    long era = (z >= 0 ? z : z - 146096) / 146097;
    long doe = z - era * 146097;
    long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    long mp = (5 * doy + 2) / 153;
    long d = doy - (153 * mp + 2) / 5 + 1;
    long m = mp < 10 ? mp + 3 : mp - 9;
    long y = yoe + era * 400 + (m <= 2);
    return (size_t)snprintf(out, size, "%04ld-%02ld-%02ld", y, m, d);
}

size_t FormatPeerText(double x, int format, char *out, size_t size) {
    switch (format) {
    case 0: {
        double a = fabs(x);
        int precision = a < 1e10 ? 10 : a < 1e11 ? 11 : 6;
        return (size_t)snprintf(out, size, "%.*g", precision, x);
    }
    case 1:
        return Fixed(x, 0, 0, out, size);
    case 2:
        return Fixed(x, 2, 0, out, size);
    case 3:
        return Fixed(x, 0, 1, out, size);
    case 4:
        return Fixed(x, 2, 1, out, size);
    case 5:
        return (size_t)snprintf(out, size, "%.0f%%", x * 100);
    case 6:
        return (size_t)snprintf(out, size, "%.2E", x);
    case 7:
        return Fraction(x, out, size);
    case 8:
        return IsoDate(x, out, size);
    default:
        if (x >= 0)
            return Fixed(x, 2, 1, out, size);
        out[0] = '(';
        size_t n = Fixed(-x, 2, 1, out + 1, size - 2) + 1;
        out[n++] = ')';
        out[n] = 0;
        return n;
    }
}
