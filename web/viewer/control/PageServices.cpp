/*
 * Encodes text byte by byte for use in a URL and compares command prefixes without regard to
 * letter case.
 */
#include "web/viewer/control/PageServices.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {
constexpr size_t MaxEncodedBytes = 16384;
} // namespace

std::string UrlEncodeUtf8(const std::string &text) {
    std::string out;
    const size_t n = std::min(text.size(), MaxEncodedBytes);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // strchr also finds the terminator, so without the zero test a NUL byte would be kept
        // instead of becoming "%00".
        if (std::isalnum(c) || (c != 0 && std::strchr("*,-./:;@_", c) != nullptr)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            // Room for "%", two hex digits and the terminator.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02x", c);
            out += escape;
        }
    }
    return out;
}

bool StartsWithCommand(const std::string &text, const std::string &name) {
    // An empty name matches whatever the text is.
    if (text.size() < name.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}
