// Character and code-page routines of the text functions, shared with the file writers and the
// text drawing code: surrogate pairs, the Windows-1252 byte table, full-width to half-width
// conversion and the cut points of wrapped text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/model/values/FormatLimits.h"

namespace sheet {

// Defined with the number-format engine, which cuts rendered text with it too.
bool StartsSurrogatePair(std::u16string_view text, int index);
int CodePointAt(std::u16string_view text, int index);
std::u16string CodePointToText(int codePoint);
bool IsWindows1252Char(int codePoint);
std::uint8_t ToWindows1252Byte(int codePoint);
std::vector<std::uint8_t> TextToWindows1252(std::u16string_view text, int start, int count);
int FromWindows1252Byte(std::uint8_t byte);
int FromWindows1252Printable(std::uint8_t byte);
bool IsSurrogatePairEnd(std::u16string_view text, int index, int start);
void BackOffSurrogateCut(std::u16string_view text, int start, int &count);
void ForwardSurrogateCut(std::u16string_view text, int start, int &count);
int FindCutBefore(std::u16string_view text, int start, int end, int wanted);

// Full-width forms (ASCII, the ideographic space and plain katakana) to their half-width forms.
std::u16string FullWidthToHalfWidth(std::u16string_view text);

} // namespace sheet
