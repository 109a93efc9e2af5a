// The value table of a grid column: a hashed list of "name=value" entries that ignores
// duplicates. Kinds that filter keep rows whose text is an entry's name; the display replaces
// such a text by the entry's value.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TStrHash {
public:
    // Adds the entry unless the same text is already there. An entry without "=" is its own name.
    void Add(const std::string &entry);
    int Count() const { return static_cast<int>(FEntries.size()); }
    const std::string &Strings(int index) const { return FEntries[static_cast<size_t>(index)]; }
    bool HasName(std::string_view name) const;
    // The value of the first entry of that name; false when there is none.
    bool Value(std::string_view name, std::string &value) const;

private:
    std::vector<std::string> FEntries;
    std::unordered_set<std::string> FTexts;
    std::unordered_map<std::string, size_t> FNames; // name -> first entry with it
};
