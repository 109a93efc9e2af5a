// Four-part tag names of the renaming commands.
#include "web/viewer/model/SplitTagName.h"

#include "platform/system/CodePage.h"

// Characters are counted as the UTF-16 text of the name counts them.
static size_t Characters(const std::string &utf8) {
    return Utf8ToUtf16(utf8).size();
}

bool SplitTagName(const std::string &name, std::string &part1, std::string &part2, std::string &part3,
                  std::string &part4, std::string &suffix) {
    part1.clear();
    part2.clear();
    part3.clear();
    part4.clear();
    suffix.clear();
    if (Characters(name) > MaxSplitTagName)
        return false;
    const size_t i = name.find('$');
    // Each search starts at the previous hit, and a miss is passed on as npos, so one test of k
    // covers all three separators. The parts themselves may be empty.
    const size_t j = i == std::string::npos ? i : name.find('.', i);
    const size_t k = j == std::string::npos ? j : name.find('$', j);
    if (k == std::string::npos)
        return false;
    const size_t m = name.find('.', k);
    part1 = name.substr(0, i);
    part2 = name.substr(i + 1, j - i - 1);
    part3 = name.substr(j + 1, k - j - 1);
    part4 = m == std::string::npos ? name.substr(k + 1) : name.substr(k + 1, m - k - 1);
    if (m != std::string::npos) {
        const std::string rest = name.substr(m + 1);
        // A$B.C$D.PV gives the suffix ".PV". A longer rest is dropped without failing the split,
        // so the caller gets true and an empty suffix.
        if (Characters(rest) <= MaxTagNameSuffix)
            suffix = "." + rest;
    }
    return true;
}
