// The Content-Length field of HTTP request headers, for every server of the suite.
#include "platform/net/ContentLength.h"

#include <strings.h>

#include <limits>

namespace {

constexpr std::string_view Name = "Content-Length";

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

// One field's value: a comma-separated list of whole numbers, each the same as value when value
// is already set (>= 0).
bool ReadValues(std::string_view text, long long &value) {
    constexpr long long Largest = std::numeric_limits<long long>::max();
    for (size_t at = 0;;) {
        while (at < text.size() && Blank(text[at]))
            ++at;
        long long number = 0;
        size_t digits = 0;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits)
            number = number > (Largest - 9) / 10 ? Largest : number * 10 + (text[at] - '0');
        while (at < text.size() && Blank(text[at]))
            ++at;
        if (digits == 0 || (value >= 0 && number != value))
            return false;
        value = number;
        if (at == text.size())
            return true;
        if (text[at++] != ',')
            return false;
    }
}

} // namespace

TContentLength ReadContentLength(std::string_view header, long long &length) {
    long long value = -1;
    bool seen = false;
    // The first line is the request line, never a field.
    for (size_t at = header.find("\r\n"); at != std::string_view::npos;) {
        const size_t begin = at + 2;
        at = header.find("\r\n", begin);
        const std::string_view line = header.substr(begin, at == std::string_view::npos ? std::string_view::npos : at - begin);
        if (line.size() < Name.size() || strncasecmp(line.data(), Name.data(), Name.size()) != 0)
            continue;
        size_t colon = Name.size();
        while (colon < line.size() && Blank(line[colon]))
            ++colon;
        if (colon == line.size() || line[colon] != ':')
            continue; // another field whose name begins the same way
        if (colon != Name.size() || !ReadValues(line.substr(colon + 1), value))
            return TContentLength::Invalid;
        seen = true;
    }
    if (!seen)
        return TContentLength::Absent;
    length = value;
    return TContentLength::Valid;
}
