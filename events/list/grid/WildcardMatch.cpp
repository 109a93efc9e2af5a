// Wildcard matching by bytes, as the stored texts are compared: "*" tries every rest of the
// text, "?" takes one byte.
#include "events/list/grid/WildcardMatch.h"

bool WildcardMatch(std::string_view pattern, std::string_view text) {
    size_t p = 0, t = 0;
    while (p < pattern.size()) {
        if (pattern[p] == '*') {
            if (p + 1 == pattern.size())
                return true;
            for (size_t from = t; from < text.size(); ++from)
                if (WildcardMatch(pattern.substr(p + 1), text.substr(from)))
                    return true;
            return false;
        }
        if (t == text.size())
            return false;
        if (pattern[p] != '?' && pattern[p] != text[t])
            return false;
        ++p;
        ++t;
    }
    return t == text.size();
}
