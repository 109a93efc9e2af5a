// The band-name forms of named ranges: the table name between band markers, followed by an alias,
// the X option or FIXED with an optional count.
#pragma once

#include <string>

namespace sheet {

struct TBandName {
    int Kind = 0;
    std::u16string TableName;
    bool XOption = false;
    bool WholeRowsOrColumns = false;
    int FixedCount = 0;
};

// False when the name is no band name.
bool ParseBandName(const std::u16string &rangeName, TBandName &result);

// The keep-together forms: "KEEPROWS_" or "KEEPCOLUMNS_", a level of 1 to 8 digits, "_" and any
// name. False when the name is neither.
struct TKeepTogetherName {
    bool Rows = true;
    int Level = 0;
};
bool ParseKeepTogetherName(const std::u16string &rangeName, TKeepTogetherName &result);

} // namespace sheet
