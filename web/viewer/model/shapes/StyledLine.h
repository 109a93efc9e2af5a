// Styled line drawing: every outline of a screen object is stroked here, in one of 32 line
// types (invisible, solid, six dash patterns, 24 types with circles or triangles along the line),
// with width, arrowheads, pipe shading and a dash phase for animation.
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Types.h"

#include <array>
#include <cstdint>

class TCanvas;

// Flags byte of a line: bit 0 pipe shading, bits 6-7 start arrow, bits 4-5 end arrow.
enum : uint8_t {
    LinePipeShading = 0x01,
    LineEndArrow = 0x30,
    LineStartArrow = 0xC0,
};

// Extra geometric pen style bits a caller may pass (values of the Windows pen styles).
enum : int32_t {
    PenEndCapRound = 0x000,
    PenEndCapSquare = 0x100,
    PenEndCapFlat = 0x200,
};

inline constexpr int LineTypeCount = 32;

void DrawStyledPolyline(TCanvas *dc, const TPoint *points, int count, TColor colour, int lineType, int width,
                        uint8_t flags, int phase, int32_t penStyleExtra);

// The dash pattern of types 1 to 5 as alternating on and off lengths, shifted by the phase; the
// lengths begin with an on-length and end with an off-length. Other types give count 0.
void UserDashStyle(int lineType, int unit, int &count, std::array<int, 8> &lengths, int phase);
