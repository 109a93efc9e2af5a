// The column filters of the grid: a condition filter of up to two conditions on the cell text
// (wildcard patterns, numeric comparisons), or a value-list filter of kept values.
#pragma once

#include "grid/control/GridParam.h"

#include <string>

namespace kvgrid {

// The pattern as a regular expression: special characters escaped, "*" any text, "?" any one
// character, a doubled "*" or "?" the character itself, CR LF as itself.
std::string WildcardToRegex(const std::string &pattern);

// Whether the trimmed cell text passes the column's filter.
bool CellPassesFilter(const TColumnDef1 &column, const std::string &text);

// The value-list filter's lookup: case-insensitive, in the column's sorted list.
bool InFilterList(const std::vector<std::string> &list, const std::string &text);
void SortFilterList(std::vector<std::string> &list);

} // namespace kvgrid
