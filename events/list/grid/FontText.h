// The font text of the event grid's settings: an 88-byte font record (character set, pitch,
// size, colour, height, ANSI face name, style bits) written as 176 upper-case hex digits.
#pragma once

#include "platform/ui/Graphics.h"

#include <string>
#include <string_view>

constexpr size_t FontTextLength = 176;

std::string EncodeFontText(const TFont &font);
// Applies character set, colour, height, name, pitch, size and style in that order, so the size
// decides the final height. False, with the font unchanged, for a text that is not 176 hex digits
// or whose face name holds bytes that are no Shift_JIS character.
bool DecodeFontText(std::string_view text, TFont &font);
