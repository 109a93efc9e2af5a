// Reading the text fields of stored points and rules: blank trimming as the records use it, and
// the integer rule that turns a field into a number when the run-time lists are built.
#pragma once

#include <string>
#include <string_view>

// Blanks are spaces and control characters.
std::string TrimBlanks(std::string_view text);
std::string TrimRightBlanks(std::string_view text);

// Leading blanks skipped, an optional sign, then decimal digits or hexadecimal digits after "$" or
// "0x"; the digits before the first other character count (without the sign), and a text without
// digits gives 0.
// Values beyond the int range stop at its ends.
int RecordToInt(std::string_view text);
