// Both wildcard matches of the suite against the rule they implement ("*" any run, "?" one
// character, over the whole text): the logger link's case-sensitive match of announced file
// paths and the viewer's case-insensitive match of proxy bypass entries. The input is the
// pattern, a NUL, then the text.
#include "fuzz/FuzzInput.h"
#include "spc/tools/loggerlink/LoggerFile.h"
#include "web/viewer/control/ProxyResolve.h"

#include <cctype>
#include <vector>

namespace {

// The rule by dynamic programming: matched[j] tells whether the pattern so far matches the
// first j characters of the text.
bool Reference(const std::string &pattern, const std::string &text, bool foldCase) {
    auto same = [foldCase](char a, char b) {
        return foldCase ? std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b))
                        : a == b;
    };
    std::vector<char> matched(text.size() + 1, 0);
    matched[0] = 1;
    for (char p : pattern) {
        std::vector<char> next(text.size() + 1, 0);
        if (p == '*') {
            char any = 0;
            for (size_t j = 0; j <= text.size(); ++j)
                next[j] = any = any || matched[j];
        } else {
            for (size_t j = 1; j <= text.size(); ++j)
                next[j] = matched[j - 1] && (p == '?' || same(p, text[j - 1]));
        }
        matched.swap(next);
    }
    return matched[text.size()];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // Longer inputs find nothing new and make the reference slow.
    if (size > 4096)
        return 0;
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const size_t split = bytes.find('\0');
    const std::string pattern = bytes.substr(0, split);
    const std::string text = split == std::string::npos ? std::string() : bytes.substr(split + 1);
    FUZZ_CHECK(meldl::MatchWildcard(pattern, text) == Reference(pattern, text, false));
    FUZZ_CHECK(MatchWildcard(text, pattern) == Reference(pattern, text, true));
    // A text matches itself when it holds no wildcard.
    if (text.find_first_of("*?") == std::string::npos)
        FUZZ_CHECK(meldl::MatchWildcard(text, text) && MatchWildcard(text, text));
    return 0;
}
