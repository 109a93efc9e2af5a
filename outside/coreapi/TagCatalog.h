// The names and types of the tags a core API connection knows, shared by the embedded table and
// the client of the tag server. Ids are 1..Count() in definition order.
#pragma once

#include "outside/coreapi/StoredTagValue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct TTagEntry {
    std::string Name; // ANSI
    TTagType Type = TTagType::Double;
    bool Alarm = false; // a rise from 0 to nonzero raises an alarm event
    bool operator==(const TTagEntry &) const = default;
};

class TTagCatalog {
public:
    TTagCatalog() = default;
    explicit TTagCatalog(std::vector<TTagEntry> entries);

    int32_t Count() const { return static_cast<int32_t>(FEntries.size()); }
    bool Known(int32_t id) const { return id >= 1 && id <= Count(); }
    const TTagEntry &Entry(int32_t id) const { return FEntries[static_cast<size_t>(id - 1)]; }
    // -1 for a name that is not in the catalog; ASCII case does not matter.
    int32_t FindId(std::string_view name) const;

    static std::string FoldCase(std::string_view name);
    bool operator==(const TTagCatalog &other) const { return FEntries == other.FEntries; }

private:
    std::vector<TTagEntry> FEntries;
    std::unordered_map<std::string, int32_t> FIds;
};
