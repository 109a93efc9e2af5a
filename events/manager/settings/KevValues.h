// Value texts of the event manager's settings: the integer and boolean forms the .kev2 document
// reads and writes, and the lenient number rule of stored record texts (colour numbers and the
// like). Used by the settings objects and the document reader and writer.
#pragma once

#include <string>
#include <string_view>

// The whole text (leading blanks allowed) as one decimal integer, or hexadecimal after "$" or
// "0x"; an optional sign. False for anything else, also for an empty text or an overflow.
bool TryStrToInt(std::string_view text, int &value);

// The lenient rule of stored texts: leading blanks skipped, "$" or "0x" hexadecimal, the digits
// before the first other character count (an empty text or one without digits gives 0); a minus
// sign counts only when nothing follows the digits, so '-12abc' gives 12 and '-3' gives -3.
int LeadingInt(std::string_view text);

// "true" or "false" in any letter case, or a number (0 = false).
bool TryTextToBool(std::string_view text, bool &value);

std::string BoolText(bool value); // "true" / "false"
std::string IntText(int value);   // decimal

// The text without trailing blanks, tabs and line breaks.
std::string TrimRight(std::string_view text);
// The text without leading and trailing blanks and control characters.
std::string Trim(std::string_view text);
