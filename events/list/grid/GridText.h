// Small text rules of the event grid: trimming result texts and reading the integers and
// numbers that documents and queries give as text.
#pragma once

#include <string>
#include <string_view>

// Without trailing blanks, tabs and line breaks.
std::string TrimRight(std::string_view text);
// The whole text, blanks around allowed, as a decimal integer with an optional sign.
bool TryTextToInt(std::string_view text, int &value);
