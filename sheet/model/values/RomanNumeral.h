// Roman numerals in the classic form and in four increasingly concise ones: the ROMAN function and
// the numbering of ordered lists in HTML text.
#pragma once

#include <string>

namespace sheet {

// number 0..3999 (0 gives empty text); form 1..4 the concise forms, any other the classic one.
std::u16string RomanNumeral(int form, int number);

} // namespace sheet
