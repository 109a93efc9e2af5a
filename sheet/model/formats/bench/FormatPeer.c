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

// The last convergent of w's continued fraction whose denominator has one digit.
static void Convergent(double w, int *numerator, int *denominator) {
    double h = 1, k = 0, hp = 0, kp = 1, rest = w;
    *numerator = 0;
    *denominator = 1;
    for (int step = 0; step < 64; ++step) {
        double q = floor(rest);
        double nk = q * k + kp;
        if (nk > 9)
            break;
        double nh = q * h + hp;
        hp = h, h = nh, kp = k, k = nk;
        *numerator = (int)h;
        *denominator = (int)k;
        if (rest - q == 0)
            break;
        rest = 1 / (rest - q);
    }
}

// "# ?/?": the whole part and the nearest fraction with a one-digit denominator (by convergents
// with that rule; a zero numerator as one space, without slash and denominator, with the next; a
// whole part of 0 as nothing before its space with the last).
static size_t Fraction(double x, int convergents, int zeroAsSpace, int blankWhole, char *out, size_t size) {
    double a = fabs(x);
    double whole = floor(a), w = a - whole;
    int bestP = 0, bestQ = 1;
    double bestError = w;
    if (convergents)
        Convergent(w, &bestP, &bestQ);
    for (int q = 1; q <= 9 && !convergents; ++q) {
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
    // With the rule, "#" shows no digit for a whole part of 0 but its space stays.
    char whole_[32] = "";
    if (!(blankWhole && whole == 0))
        snprintf(whole_, sizeof whole_, "%.0f", whole);
    if (bestP == 0 && zeroAsSpace)
        return (size_t)snprintf(out, size, "%s%s%s", sign, blankWhole && x == 0 ? " 0" : whole_, "  " + (x == 0));
    if (bestP == 0)
        return (size_t)snprintf(out, size, "%s%s    ", sign, whole_);
    if (whole == 0 && !blankWhole)
        return (size_t)snprintf(out, size, "%s%d/%d", sign, bestP, bestQ);
    return (size_t)snprintf(out, size, "%s%s %d/%d", sign, whole_, bestP, bestQ);
}

// "yyyy-mm-dd" of a serial day (days since 1899-12-30; with the leap-day rule, serials before
// 61 count from 1899-12-31 and 60 is 1900-02-29).
static size_t IsoDate(double serial, int leapDay, char *out, size_t size) {
    long day = (long)floor(serial);
    if (leapDay && day == 60)
        return (size_t)snprintf(out, size, "1900-02-29");
    if (leapDay && day < 60)
        ++day;
    long z = day - 25569 + 719468; // days since 0000-03-01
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

static size_t Text(double x, int format, int rules, char *out, size_t size) {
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
        return Fraction(x, rules & prConvergents, rules & prZeroNumerator, rules & prBlankWhole, out,
                        size);
    case 8:
        return IsoDate(x, rules & prLeapDay, out, size);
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

size_t FormatPeerText(double x, int format, char *out, size_t size) {
    return Text(x, format, 0, out, size);
}

size_t FormatPeerTextWithRules(double x, int format, int rules, char *out, size_t size) {
    size_t n = Text(x, format, rules, out, size);
    if ((rules & prNoMinusZero) && n > 0 && out[0] == '-' && strpbrk(out, "123456789") == NULL) {
        memmove(out, out + 1, n);
        --n;
    }
    return n;
}
