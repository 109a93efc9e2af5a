// Number formats of the numeric display: decimal with sign, padding and thousands separators,
// hexadecimal, binary with the shape's own bit symbols, and exponent. Decimal texts are made
// locale-independently, with the C library's "%f" and "%e" forms.
#include "web/viewer/model/shapes/CChar.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// The double as the integer conversion of the format sees it: truncated toward zero; values
// outside the 64-bit range saturate before their low bits are taken.
uint32_t IntegerBits(double x) {
    if (!std::isfinite(x))
        return 0;
    const double t = std::trunc(x);
    constexpr double Limit = 9.2e18;
    const long long v = static_cast<long long>(std::clamp(t, -Limit, Limit));
    return static_cast<uint32_t>(v);
}

std::string ToChars(double x, std::chars_format format, int precision) {
    // Room for the longest fixed form: 309 integer digits, a sign, the point and 255 decimals.
    char buffer[1024];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, format, precision);
    if (r.ec != std::errc())
        return {};
    return std::string(buffer, r.ptr);
}

// "%" ['+'] ['0'] width "." precision "f".
std::string FormatDecimal(double x, bool plus, bool zeroPad, int width, int precision) {
    std::string text = ToChars(x, std::chars_format::fixed, precision);
    const bool finite = std::isfinite(x);
    if (plus && !text.empty() && text[0] != '-')
        text.insert(0, "+");
    if (static_cast<int>(text.size()) < width) {
        const size_t pad = static_cast<size_t>(width) - text.size();
        // Zeros go after the sign; infinities and NaN are padded with blanks as printf does.
        if (zeroPad && finite) {
            const size_t at = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
            text.insert(at, pad, '0');
        } else {
            text.insert(0, pad, ' ');
        }
    }
    return text;
}

// A comma in front of every third character left of the decimal point, where a digit stands
// before it.
void InsertThousands(std::string &text, bool hasDecimals) {
    const size_t point = hasDecimals ? text.find('.') : std::string::npos;
    size_t at = point == std::string::npos ? text.size() : point;
    while (at > 3) {
        at -= 3;
        const char before = text[at - 1];
        if (before < '0' || before > '9')
            break;
        text.insert(at, ",");
    }
}

size_t Utf8Length(const std::string &s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace

std::string CChar::FormatValue(double x, const std::string &candidate) const {
    const TextList &t = FTextList;
    const int digits = t.FAttributes[0];
    const int decimals = t.FAttributes[1];
    const bool plus = t.FAttributes[2] != 0;
    const bool zeroPad = t.FAttributes[3] == 0;
    const bool thousands = t.FAttributes[4] != 0;
    const bool wide = t.FAttribute8 == 1;
    switch (t.FAttribute7) {
    case 0: {
        const int width = digits + decimals + (decimals ? 1 : 0) + (plus ? 1 : 0);
        std::string text = FormatDecimal(x, plus, zeroPad, width, decimals);
        if (thousands)
            InsertThousands(text, decimals != 0);
        return text;
    }
    case 1: {
        char buffer[16];
        if (wide)
            std::snprintf(buffer, sizeof buffer, "0x%08x", IntegerBits(x));
        else
            std::snprintf(buffer, sizeof buffer, "0x%04x", IntegerBits(x) & 0xFFFF);
        return buffer;
    }
    case 2: {
        const std::string one = t.FText2.empty() ? "1" : t.FText2;
        const std::string zero = t.FText3.empty() ? "0" : t.FText3;
        const uint32_t bits = IntegerBits(x);
        std::string text;
        size_t length = 0;
        constexpr size_t MaxLength = 255;
        for (int bit = wide ? 31 : 15; bit >= 0; --bit) {
            const std::string &symbol = (bits >> bit) & 1 ? one : zero;
            const size_t n = Utf8Length(symbol);
            if (length + n > MaxLength)
                break;
            text += symbol;
            length += n;
        }
        return text;
    }
    case 3:
        // "%1.de": the exponent form of printf, at least two exponent digits.
        return ToChars(x, std::chars_format::scientific, decimals);
    case 4:
    case 5: {
        const std::string format =
            std::string("%") + (zeroPad ? "0" : "") + std::to_string(digits) + (t.FAttribute7 == 4 ? "X" : "x");
        char buffer[300];
        std::snprintf(buffer, sizeof buffer, format.c_str(), wide ? IntegerBits(x) : IntegerBits(x) & 0xFFFF);
        return buffer;
    }
    default:
        return candidate;
    }
}
