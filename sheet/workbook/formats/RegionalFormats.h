// Number-format strings built from the current regional settings: the short date of built-in
// format 14 and the date with time of built-in format 22.
#pragma once

#include <string>

namespace sheet {

// The first of d, m, y in the regional pattern decides the order; "mm/dd/yyyy" when it has none.
std::u16string RegionalShortDateFormat();
// RegionalShortDateFormat, a space, "h" or "hh" as the regional time has it, the separator, "mm".
std::u16string RegionalDateTimeFormat();

} // namespace sheet
