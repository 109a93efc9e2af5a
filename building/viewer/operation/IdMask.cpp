/*
 * Decodes mask and ID to code points with ASCII letters in lower case, then walks both in step; a
 * star tries the rest of the mask at each possible place.
 */
#include "building/viewer/operation/IdMask.h"

#include "platform/system/CodePage.h"

#include <string>

namespace {

char32_t Fold(char32_t c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

std::u32string Decode(std::string_view utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();)
        out.push_back(Fold(DecodeUtf8(utf8, i)));
    return out;
}

bool Match(const std::u32string &m, size_t p, const std::u32string &t, size_t i) {
    while (p < m.size()) {
        const char32_t c = m[p];
        if (c == '*') {
            // Starts at i itself and includes the end of the text, so a star also matches an empty
            // run.
            for (size_t from = i; from <= t.size(); ++from)
                if (Match(m, p + 1, t, from))
                    return true;
            return false;
        }
        if (i >= t.size())
            return false;
        if (c == '?') {
            ++p;
            ++i;
            continue;
        }
        if (c == '[') {
            size_t q = p + 1;
            const bool negate = q < m.size() && m[q] == '!';
            if (negate)
                ++q;
            bool in = false, closed = false;
            for (bool first = true; q < m.size(); first = false) {
                // A closing bracket directly after "[" or "[!" is a member of the set, so []a]
                // accepts ] or a.
                if (m[q] == ']' && !first) {
                    closed = true;
                    break;
                }
                // A minus just before the closing bracket is an ordinary member: [a-] accepts a or
                // -.
                if (q + 2 < m.size() && m[q + 1] == '-' && m[q + 2] != ']') {
                    in = in || (t[i] >= m[q] && t[i] <= m[q + 2]);
                    q += 3;
                } else {
                    in = in || t[i] == m[q];
                    ++q;
                }
            }
            if (!closed) // an unclosed set is taken as the character itself
                return t[i] == '[' && Match(m, p + 1, t, i + 1);
            if (in == negate)
                return false;
            p = q + 1;
            ++i;
            continue;
        }
        if (c != t[i])
            return false;
        ++p;
        ++i;
    }
    // The mask must use up the whole ID; AB does not match ABC.
    return i == t.size();
}

} // namespace

bool MatchesIdMask(std::string_view mask, std::string_view id) {
    return Match(Decode(mask), 0, Decode(id), 0);
}
