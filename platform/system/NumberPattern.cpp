// printf-like number patterns from settings documents (the event grid's columns, the data grid's
// columns and its FORMATF function). A pattern is checked before it reaches snprintf: literal
// text and exactly one conversion.
#include "platform/system/NumberPattern.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace {

std::string Printf(const std::string &format, auto value) {
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    return n < 0 ? std::string() : std::string(buffer, static_cast<size_t>(std::min(n, 511)));
}

// Groups the integer digits of a fixed-notation number by thousands.
std::string GroupThousands(const std::string &fixed) {
    size_t begin = fixed.find_first_of("0123456789");
    if (begin == std::string::npos)
        return fixed;
    size_t end = begin;
    while (end < fixed.size() && std::isdigit(static_cast<unsigned char>(fixed[end])))
        ++end;
    std::string out = fixed.substr(0, begin);
    for (size_t i = begin; i < end; ++i) {
        out += fixed[i];
        if (i + 1 < end && (end - i - 1) % 3 == 0)
            out += ',';
    }
    return out + fixed.substr(end);
}

} // namespace

bool TryFormatNumber(const std::string &pattern, double value, bool integer, std::string &text) {
    size_t at = std::string::npos;
    char conversion = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%')
            continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            ++i;
            continue;
        }
        if (at != std::string::npos)
            return false; // a second conversion has no value to take
        size_t j = i + 1;
        while (j < pattern.size() && std::string_view("-+ #0").find(pattern[j]) != std::string_view::npos)
            ++j;
        while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])))
            ++j;
        if (j < pattern.size() && pattern[j] == '.') {
            ++j;
            while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])))
                ++j;
        }
        if (j >= pattern.size() || j - i > 12)
            return false;
        at = i;
        conversion = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[j])));
        if (std::string_view(integer ? "dux" : "efgnm").find(conversion) == std::string_view::npos)
            return false;
        i = j;
    }
    if (at == std::string::npos) {
        text = Printf(pattern, 0); // only literal text and "%%"
        return true;
    }
    std::string format = pattern;
    const size_t end = format.find_first_of("eEfFgGnNmMxXdDuU", at + 1);
    if (integer) {
        if (!(std::fabs(value) < 9.2e18))
            return false;
        format[end] = conversion == 'x' ? 'X' : conversion == 'u' ? 'u' : 'd';
        format.insert(end, "ll");
        text = Printf(format, static_cast<long long>(std::trunc(value)));
        return true;
    }
    if (conversion == 'n' || conversion == 'm') {
        format[end] = 'f';
        if (format.find('.', at) == std::string::npos || format.find('.', at) > end)
            format.insert(end, ".2");
        // Only the number part is grouped: format it alone, then put it back into the text.
        const size_t stop = format.find('f', at) + 1;
        const std::string number = GroupThousands(Printf(format.substr(at, stop - at), value));
        text = Printf(format.substr(0, at), 0) + number + Printf(format.substr(stop), 0);
        return true;
    }
    format[end] = conversion == 'e' ? 'E' : format[end];
    text = Printf(format, value);
    return true;
}

