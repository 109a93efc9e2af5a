// The sorted name list of a screen's objects, searched by halving.
#include "web/viewer/model/ObjectNameRegistry.h"

#include <algorithm>

// Keeps the entries in ascending name order, which lets Add and Find use the same comparison for a
// binary search; the object pointers are held, not owned.
static bool NameLess(const ObjectNameRegistry::TEntry &e, const std::string &name) {
    return e.Name < name;
}

bool ObjectNameRegistry::Add(const std::string &name, int32_t number, CData *object) {
    const auto at = std::lower_bound(FEntries.begin(), FEntries.end(), name, NameLess);
    if (at != FEntries.end() && at->Name == name)
        return false;
    // reserve invalidates the iterator, so the position is kept as an index; room grows by 512
    // entries, for instance from 512 to 1024.
    if (FEntries.size() == FEntries.capacity()) {
        const size_t index = static_cast<size_t>(at - FEntries.begin());
        FEntries.reserve(FEntries.capacity() + Growth);
        FEntries.insert(FEntries.begin() + static_cast<std::ptrdiff_t>(index), TEntry{name, number, object});
        return true;
    }
    FEntries.insert(at, TEntry{name, number, object});
    return true;
}

const ObjectNameRegistry::TEntry *ObjectNameRegistry::Find(const std::string &name, int32_t number) const {
    if (name.empty()) {
        // Several entries may share a number; the first in name order is returned.
        for (const TEntry &e : FEntries)
            if (e.Number == number)
                return &e;
        return nullptr;
    }
    const auto at = std::lower_bound(FEntries.begin(), FEntries.end(), name, NameLess);
    return at != FEntries.end() && at->Name == name ? &*at : nullptr;
}
