// The wide-text copy of the expression compiler's front end: UTF-8 expression texts into a
// bounded UTF-16 buffer. (The line-break folding and parsing front end, ParseExpressionText,
// lives with the parser in web/viewer/model/expr.)
#pragma once

#include <string>

inline constexpr size_t WideTextCapacity = 1024; // UTF-16 units, terminator included

// Converts utf8 into out; answers the units stored counting the terminator, or 0 (out empty)
// when the text does not fit the capacity.
int Utf8ToWide(std::u16string &out, const char *utf8);
