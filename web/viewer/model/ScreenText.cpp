// Locale-independent number texts for the screen document records.
#include "web/viewer/model/ScreenText.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <locale.h>

std::string FormatFixed(double value) {
    // The longest finite double needs 317 characters here: a sign, 309 digits, the point and six
    // decimals.
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.000000");
}

double LeadingNumber(const std::string &text) {
    // Created on the first call and kept for the life of the process.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(text.c_str(), nullptr, c);
}

std::string RangeCondition(const std::string &tag, double lower, double upper) {
    // For T, 0 and 10: "((T)>=0.000000) AND ((T) <10.000000) ".
    return "((" + tag + ")>=" + FormatFixed(lower) + ") AND ((" + tag + ") <" + FormatFixed(upper) + ") ";
}
