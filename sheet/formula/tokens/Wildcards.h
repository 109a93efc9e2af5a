// Spreadsheet wildcards ("*" any run, "?" one character, "~" escapes) for SEARCH, MATCH, the
// lookups and criteria, and the small keyword tables that map fixed words to one shared code set.
#pragma once

#include <string>
#include <string_view>

namespace sheet {

// True when the whole text matches. fullEscapes: "~" makes any next character literal; otherwise
// only "~*" and "~?" are escapes. mode is a comparison mode of the string routines.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view text, int mode, bool fullEscapes);
// 0-based start of the first match at or after start (full escapes), -1 when none. A pattern that
// begins with a star matches at start.
int WildcardFind(std::u16string_view pattern, std::u16string_view text, int start, int mode);

int StructRefSpecialCode(std::u16string_view text);
int FontAttributeCode(std::u16string_view text);
int CssFontSizeCode(std::u16string_view text);
int CssPropertyCode(std::u16string_view text);
int CssFontStyleCode(std::u16string_view text);
int CssFontWeightCode(std::u16string_view text);
int CellInfoTypeCode(std::u16string_view text);
int ColorNameCode(std::u16string_view text);
int HtmlTagCode(std::u16string_view text);
int ControlCharNameCode(std::u16string_view text);
int BooleanWordCode(std::u16string_view text);
// "0", "false", "off" false; "1", "true", "on" true; core error 1 otherwise.
bool ParseBooleanWord(std::u16string_view text);
// The control character (0..13) a ControlCharNameCode code stands for.
char16_t ControlCharOfCode(int code);

} // namespace sheet
