// ObjectNameRegistry: the screen's named objects, kept sorted by name for the viewer's commands
// that find an object by its identity name or number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CData;

class ObjectNameRegistry {
public:
    struct TEntry {
        std::string Name;
        int32_t Number;
        CData *Object;
    };

    // Enters the name unless it is there already; answers whether it was entered.
    bool Add(const std::string &name, int32_t number, CData *object);
    // By exact, case-sensitive name; by number, entry by entry, when the name is empty.
    const TEntry *Find(const std::string &name, int32_t number) const;
    const std::vector<TEntry> &Entries() const { return FEntries; }

private:
    static constexpr size_t Growth = 512;
    std::vector<TEntry> FEntries;
};
