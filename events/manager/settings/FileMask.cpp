// Wildcard matching over code points with case folding; "*" backtracks to its last position
// only, which is enough since the rest of the mask is matched left to right.
#include "events/manager/settings/FileMask.h"

#include "platform/system/CodePage.h"

#include <QChar>

#include <vector>

namespace {

std::vector<char32_t> Folded(std::string_view text) {
    std::vector<char32_t> out;
    for (size_t pos = 0; pos < text.size();)
        out.push_back(QChar::toCaseFolded(DecodeUtf8(text, pos)));
    return out;
}

// The set starting after "[" at mask[i]; answers the index after "]" or 0 when there is no "]"
// (the "[" is then an ordinary character).
size_t MatchSet(const std::vector<char32_t> &mask, size_t i, char32_t c, bool &matched) {
    bool negate = i < mask.size() && mask[i] == U'!';
    if (negate)
        ++i;
    bool inSet = false;
    for (bool first = true; i < mask.size(); first = false) {
        if (mask[i] == U']' && !first) {
            matched = inSet != negate;
            return i + 1;
        }
        char32_t low = mask[i], high = low;
        if (i + 2 < mask.size() && mask[i + 1] == U'-' && mask[i + 2] != U']') {
            high = mask[i + 2];
            i += 3;
        } else {
            ++i;
        }
        inSet = inSet || (c >= low && c <= high);
    }
    return 0;
}

// Matches one mask character (or set) at mask[m] against c; advances m past it.
bool MatchOne(const std::vector<char32_t> &mask, size_t &m, char32_t c) {
    if (mask[m] == U'?') {
        ++m;
        return true;
    }
    if (mask[m] == U'[') {
        bool matched = false;
        if (size_t next = MatchSet(mask, m + 1, c, matched)) {
            m = next;
            return matched;
        }
    }
    return mask[m++] == c;
}

} // namespace

bool MatchesMask(std::string_view text, std::string_view mask) {
    const std::vector<char32_t> t = Folded(text), p = Folded(mask);
    size_t ti = 0, pi = 0;
    size_t starP = std::string_view::npos, starT = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == U'*') {
            starP = ++pi;
            starT = ti;
            continue;
        }
        size_t next = pi;
        if (pi < p.size() && MatchOne(p, next, t[ti])) {
            pi = next;
            ++ti;
            continue;
        }
        if (starP == std::string_view::npos)
            return false;
        pi = starP;
        ti = ++starT;
    }
    while (pi < p.size() && p[pi] == U'*')
        ++pi;
    return pi == p.size();
}
