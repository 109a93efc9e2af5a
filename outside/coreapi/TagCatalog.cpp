// Name lookup of the tag catalog.
#include "outside/coreapi/TagCatalog.h"

TTagCatalog::TTagCatalog(std::vector<TTagEntry> entries) : FEntries(std::move(entries)) {
    FIds.reserve(FEntries.size());
    for (size_t i = 0; i < FEntries.size(); ++i)
        FIds.emplace(FoldCase(FEntries[i].Name), static_cast<int32_t>(i + 1));
}

std::string TTagCatalog::FoldCase(std::string_view name) {
    // Only ASCII folds: the second byte of a Shift_JIS pair may fall in A..Z.
    std::string folded(name);
    bool lead = false;
    for (char &c : folded) {
        unsigned char b = static_cast<unsigned char>(c);
        if (lead) {
            lead = false;
            continue;
        }
        if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))
            lead = true;
        else if (b >= 'A' && b <= 'Z')
            c = static_cast<char>(b + 32);
    }
    return folded;
}

int32_t TTagCatalog::FindId(std::string_view name) const {
    auto it = FIds.find(FoldCase(name));
    return it == FIds.end() ? -1 : it->second;
}
