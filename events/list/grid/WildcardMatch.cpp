// Wildcard matching over UTF-8 texts: "*" tries every rest of the text, "?" takes one character
// (a whole code point, so that it stands for one Japanese character as for one letter).
#include "events/list/grid/WildcardMatch.h"

namespace {

// Bytes of the character that starts at text[at]; a stray continuation byte counts alone.
size_t CharacterLength(std::string_view text, size_t at) {
    size_t length = 1;
    while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
        ++length;
    return length;
}

} // namespace

bool WildcardMatch(std::string_view pattern, std::string_view text) {
    size_t p = 0, t = 0;
    while (p < pattern.size()) {
        if (pattern[p] == '*') {
            if (p + 1 == pattern.size())
                return true;
            for (size_t from = t; from < text.size(); from += CharacterLength(text, from))
                if (WildcardMatch(pattern.substr(p + 1), text.substr(from)))
                    return true;
            return false;
        }
        if (t == text.size())
            return false;
        if (pattern[p] == '?') {
            ++p;
            t += CharacterLength(text, t);
            continue;
        }
        if (pattern[p] != text[t])
            return false;
        ++p;
        ++t;
    }
    return t == text.size();
}
