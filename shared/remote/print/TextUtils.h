// Line fitting for paragraph output on the printed page: measures characters at 4096 units
// per font height, ends a line at the last break position that fits (after a space or any
// character from U+0100 up), and gives per-character advances in page units for justified,
// evenly spread, right-aligned or centred lines.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Graphics.h"

enum TFormatOption { foJustify, foEven, foRight, foCenter, foKerning };
using TFormatOptions = unsigned; // bit n is option n
constexpr TFormatOptions FoBit(TFormatOption o) {
    return 1u << o;
}

struct TFitTextLine {
    std::u32string Rest;       // the text after the line
    std::vector<int> Advances; // one per character on the line, page units
    std::u32string Line;       // the characters on the line
    int Count = 0;             // Line.size()
    int Offset = 0;            // left offset of the line, page units
    bool Broken = false;       // the line ended before the text did
};

// Fits the start of text into width (page units) in font, whose Height is in page units.
TFitTextLine FitTextLine(const std::u32string &text, const TFont &font, TFormatOptions options, int width);

// Width of one character in page units at the font's height, measured as FitTextLine does.
double CharAdvance(char32_t c, const TFont &font);

std::u32string ToU32(const std::string &utf8);
std::string FromU32(const std::u32string &text);

bool IsLineSpace(char32_t c);
// Characters that may not begin a line, and those that may not end one.
bool IsNoLineStart(char32_t c);
bool IsNoLineEnd(char32_t c);
