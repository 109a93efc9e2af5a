// Sorted, case-blind tag names.
#include "events/manager/rules/TagList.h"

#include <algorithm>

namespace {

// Compares as upper case ASCII, so "_" sorts after the letters as in the rest of the suite's lists.
int CompareNoCase(std::string_view a, std::string_view b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        // Bytes outside a to z keep their value and compare as unsigned, so double-byte text sorts
        // after ASCII.
        if (ca >= 'a' && ca <= 'z')
            ca -= 'a' - 'A';
        if (cb >= 'a' && cb <= 'z')
            cb -= 'a' - 'A';
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // When one name is the start of the other, the shorter sorts first: "A" before "AA".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

std::string TTagList::CleanName(std::string_view text) {
    if (!text.empty() && text.front() == '[') {
        text.remove_prefix(1);
        // A closing bracket goes only together with an opening one: "a]" stays as it is, and "["
        // alone becomes empty.
        if (!text.empty() && text.back() == ']')
            text.remove_suffix(1);
    }
    // A third dash belongs to the name: "[---C]" gives "-C".
    for (int i = 0; i < 2 && !text.empty() && text.front() == '-'; ++i)
        text.remove_prefix(1);
    return std::string(text);
}

int TTagList::Insert(std::string_view text) {
    std::string name = CleanName(text);
    if (name.empty())
        return -1;
    auto it = std::lower_bound(FNames.begin(), FNames.end(), name,
                               [](const std::string &a, const std::string &b) { return CompareNoCase(a, b) < 0; });
    // Inserting moves every later name up by one, so an index taken earlier can be stale; collect
    // all names before using indexes. A name already present keeps its first spelling.
    if (it == FNames.end() || CompareNoCase(*it, name) != 0)
        it = FNames.insert(it, std::move(name));
    return static_cast<int>(it - FNames.begin());
}

int TTagList::IndexOf(std::string_view text) const {
    std::string name = CleanName(text);
    auto it = std::lower_bound(FNames.begin(), FNames.end(), name,
                               [](const std::string &a, const std::string &b) { return CompareNoCase(a, b) < 0; });
    // The end test must come first, because it may not be dereferenced there.
    if (it == FNames.end() || name.empty() || CompareNoCase(*it, name) != 0)
        return -1;
    return static_cast<int>(it - FNames.begin());
}
