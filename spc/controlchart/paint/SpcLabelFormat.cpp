// Number and date-time texts of the chart labels, and line breaking of lot names.
#include "spc/controlchart/paint/SpcLabelFormat.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// Turns numbers, date-time formats and lot names into label text, with no state kept between
// calls. The number formatters go through Printf, which takes two ints and a double and formats
// again into a larger string when its stack buffer is too small. SeparateStrList walks UTF-8 text
// by CharLength and leaves pixel measuring to the caller's callback, so its line breaks follow
// whatever font that callback uses.
std::string Printf(const char *format, int a, int b, double value) {
    char buffer[512];
    int n = std::snprintf(buffer, sizeof buffer, format, a, b, value);
    if (n < 0)
        return {};
    if (n < int(sizeof buffer))
        return buffer;
    std::string big(std::size_t(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), format, a, b, value);
    big.resize(std::size_t(n));
    return big;
}

// Length in bytes of the UTF-8 character that starts with this byte.
std::size_t CharLength(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

std::string FormatFixed(int width, int decimals, double value) {
    return Printf("%*.*f", width, decimals, value);
}

std::string FormatShort(double value) {
    return Printf("%.*g", 2, 0, value);
}

std::string FormatExponent(int decimals, double value) {
    return Printf("%.*e", decimals, 0, value);
}

bool NeedsShortForm(double value) {
    double a = std::fabs(value);
    // Zero is below 1e-4 and so counts as very small; exactly 1e8 and exactly 1e-4 do not qualify.
    return a > 1e8 || a < 1e-4;
}

int WidthDigits(double value, int fallback) {
    if (value == 0 || !std::isfinite(value))
        return fallback;
    // Small values gain width as large ones do: 250 and 0.002 both give 3.
    double l = std::fabs(std::log10(std::fabs(value)));
    if (l == 0)
        return fallback;
    return int(std::trunc(l)) + 1;
}

std::string AxisLabelFormat(const std::string &format, bool keepMinutes) {
    std::string out = format;
    auto replace = [&out](const char *what) {
        for (std::size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 2))
            out.replace(at, 2, "00");
    };
    if (!keepMinutes)
        replace("nn");
    replace("ss");
    return out;
}

std::vector<std::string> SeparateStrList(const std::string &text, int width,
                                         const std::function<int(const std::string &)> &textWidth) {
    std::vector<std::string> lines;
    try {
        std::string line;
        for (std::size_t i = 0; i < text.size();) {
            std::size_t n = std::min(CharLength(static_cast<unsigned char>(text[i])), text.size() - i);
            std::string next = text.substr(i, n);
            // An empty line takes the character unmeasured, so one wider than width still gets a
            // line and the loop moves on.
            if (!line.empty() && textWidth(line + next) >= width) {
                // A name of words ("12/18 08:00") breaks at its last blank, not inside a word.
                std::size_t blank = line.rfind(' ');
                // With "12/18 08:0" held and the last "0" overflowing, "12/18" is stored and
                // "08:0" carries on to become "08:00".
                if (blank != std::string::npos && blank > 0 && next != " ") {
                    lines.push_back(line.substr(0, blank));
                    line.erase(0, blank + 1);
                } else {
                    lines.push_back(line);
                    line.clear();
                }
                if (next == " " && line.empty()) {
                    // The overflowing blank is dropped; i must step past it here, as continue
                    // skips the advance below.
                    i += n;
                    continue;
                }
            }
            line += next;
            i += n;
        }
        if (!line.empty())
            lines.push_back(line);
    } catch (const std::exception &e) {
        throw std::runtime_error(std::string("SeparateStrList:") + e.what());
    }
    return lines;
}

std::string LotLabelText(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    // Bytes can be tested singly, since 0x20 never occurs inside a multi-byte UTF-8 character.
    for (char ch : text)
        if (ch == ' ')
            out += "\xE2\x80\x82";
        else
            out += ch;
    return out;
}
