// The field splitter of operation and action texts. It works on the ANSI (Shift_JIS) bytes of a
// text: a lead byte and its trail byte stay together, so a trail byte that equals the delimiter
// does not end a field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Position NextAnsiField sets once no delimiter is left.
constexpr int FieldSplitterEnd = 9999;

// The field from pos (1-based) up to the next delimiter; pos moves past the delimiter. Without a
// delimiter the rest of the text (at most 999 characters) is the field and pos becomes
// FieldSplitterEnd.
std::string NextAnsiField(std::string_view ansi, int &pos, char delimiter);

// Every field of a UTF-8 text, split on its ANSI form and given back in UTF-8.
std::vector<std::string> SplitFields(std::string_view utf8, char delimiter);
