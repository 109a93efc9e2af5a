// Lookup tables from a name the package readers branch on (an element name, an attribute value)
// to its name id. One id space serves every table: ids follow the names' alphabetical order
// ignoring case, and a name has the same id in each table that holds it; 0 is a name the table
// does not hold. Names are matched exactly (case counts).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace sheet {

enum TNameId : int {
    niDashDot = 1,
    niDashDotDot,
    niDashed,
    niDotted,
    niDouble,
    niHair,
    niMedium,
    niMediumDashDot,
    niMediumDashDotDot,
    niMediumDashed,
    niNone,
    niPrompt,
    niSlantDashDot,
    niStored,
    niThick,
    niThin,
    NameIdCount = niThin
};

// The name of an id; empty outside 1..NameIdCount.
std::u16string_view NameOfId(int id);

class TNameLookupTable {
public:
    explicit TNameLookupTable(std::initializer_list<int> ids);
    int IdOf(std::u16string_view name) const;
    int Count() const { return static_cast<int>(FPairs.size()); }

private:
    std::vector<std::pair<std::uint32_t, int>> FPairs; // by hash
};

// The border styles of the style reader and the credentials attribute of a data connection.
const TNameLookupTable &BorderStyleNames();
const TNameLookupTable &CredentialNames();

} // namespace sheet
