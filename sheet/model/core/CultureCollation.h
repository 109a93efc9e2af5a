// Culture-aware text order of the spreadsheet component: the order that text comparisons, lookups,
// criteria and sorting share. Backed by ICU's collators; StrCompareByMode is its caller.
#pragma once

#include <string>
#include <string_view>

namespace sheet {

// -1, 0 or 1 in the collation order of localeName ("" or an unknown name: the root order).
// ignoreCase folds both texts to lower case first. Texts the collator finds equal but that differ
// (canonical equivalents, ignorable controls) are ordered by code unit, so 0 means equal texts
// (after folding) and the order stays total for sorting and binary search.
int CultureCompare(std::u16string_view a, std::u16string_view b, std::u16string_view localeName, bool ignoreCase);

} // namespace sheet
