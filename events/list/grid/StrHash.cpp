// Value tables of the grid columns: entries kept in the order added, duplicates ignored, names
// looked up through a hash.
#include "events/list/grid/StrHash.h"

void TStrHash::Add(const std::string &entry) {
    if (!FTexts.insert(entry).second)
        return;
    const size_t eq = entry.find('=');
    FNames.emplace(eq == std::string::npos ? entry : entry.substr(0, eq), FEntries.size());
    FEntries.push_back(entry);
}

bool TStrHash::HasName(std::string_view name) const {
    return FNames.contains(std::string(name));
}

bool TStrHash::Value(std::string_view name, std::string &value) const {
    auto it = FNames.find(std::string(name));
    if (it == FNames.end())
        return false;
    const std::string &entry = FEntries[it->second];
    const size_t eq = entry.find('=');
    value = eq == std::string::npos ? entry : entry.substr(eq + 1);
    return true;
}
