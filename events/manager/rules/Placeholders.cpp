// Ordered, first-wins placeholder keys.
#include "events/manager/rules/Placeholders.h"

#include <algorithm>

void TPlaceholders::Add(const std::string &key, int value) {
    if (!Contains(key))
        FEntries.emplace_back(key, value);
}

int TPlaceholders::Find(const std::string &key) const {
    auto it = std::find_if(FEntries.begin(), FEntries.end(), [&](const TEntry &e) { return e.first == key; });
    return it == FEntries.end() ? -1 : it->second;
}

bool TPlaceholders::Contains(const std::string &key) const {
    return std::any_of(FEntries.begin(), FEntries.end(), [&](const TEntry &e) { return e.first == key; });
}
