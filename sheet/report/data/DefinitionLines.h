// Reading the control lines of a report definition: "KEY: value" lines and the range
// extensions ("2", "2H", "1D", "0.5D").
#pragma once

#include <string>

namespace sheet {

// The text without the characters at or below the blank at either end.
std::string TrimBlanks(const std::string &text);

// True when line starts with key exactly (case-sensitive); value then gets the rest of the line
// without the characters at or below the blank around it. value is untouched otherwise.
bool GetKeyValue(const std::string &line, const std::string &key, std::string &value);

// Days: a number of hours, or of days with a trailing "D" (any case); empty or no leading
// number gives 0. Decimals count with their fraction ("0.5D" is half a day).
double ParseExtension(const std::string &text);

} // namespace sheet
