// Name ids and their lookup tables.
#include "sheet/workbook/records/NameLookup.h"

#include <algorithm>

#include "sheet/model/core/Hash.h"

namespace sheet {

namespace {

// Turns names into small integer ids and back. Names is indexed by id, so its order must match
// TNameId, with the empty entry at 0 for no name. Each lookup table keeps (hash, id) pairs sorted
// at construction; IdOf finds the hash by binary search and then compares the text through
// NameOfId.
constexpr std::u16string_view Names[NameIdCount + 1] = {
    u"",       u"dashDot",      u"dashDotDot", u"dashed", u"dotted", u"double", u"hair",  u"medium",
    u"mediumDashDot", u"mediumDashDotDot", u"mediumDashed", u"none", u"prompt", u"slantDashDot", u"stored",
    u"thick",  u"thin",
};

std::uint32_t NameHash(std::u16string_view name) {
    return static_cast<std::uint32_t>(StrHash(name));
}

} // namespace

std::u16string_view NameOfId(int id) {
    return id >= 1 && id <= NameIdCount ? Names[id] : std::u16string_view();
}

TNameLookupTable::TNameLookupTable(std::initializer_list<int> ids) {
    for (int id : ids)
        FPairs.emplace_back(NameHash(NameOfId(id)), id);
    std::sort(FPairs.begin(), FPairs.end());
}

int TNameLookupTable::IdOf(std::u16string_view name) const {
    if (name.empty())
        return 0;
    const std::uint32_t hash = NameHash(name);
    // Ids start at 1, so searching for (hash, 0) lands on the first pair with that hash, and the
    // loop then passes through any names that collide.
    auto it = std::lower_bound(FPairs.begin(), FPairs.end(), std::pair<std::uint32_t, int>(hash, 0));
    // The text is confirmed, so that a name outside the table never shares an id by its hash.
    for (; it != FPairs.end() && it->first == hash; ++it)
        if (NameOfId(it->second) == name)
            return it->second;
    return 0;
}

const TNameLookupTable &BorderStyleNames() {
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const TNameLookupTable table{niDashDot,      niDashDotDot,       niDashed,       niDotted,     niDouble,
                                        niHair,         niMedium,           niMediumDashDot, niMediumDashDotDot,
                                        niMediumDashed, niSlantDashDot,     niThick,        niThin};
    return table;
}

const TNameLookupTable &CredentialNames() {
    static const TNameLookupTable table{niNone, niPrompt, niStored};
    return table;
}

} // namespace sheet
