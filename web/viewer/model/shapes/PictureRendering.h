// Drawing primitives of the picture objects: pattern brushes, gradient fills, bevel frames,
// seven-segment digits and the colour step of gradients and shadows. They paint through the
// canvas's painter; the caller selects the clip.
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Types.h"

#include <array>
#include <functional>
#include <string>

class QBrush;
class TCanvas;

// Text alignment flags, by their Windows values.
enum : unsigned { TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8 };

// Per channel a + (b - a) * k / n, truncated towards zero.
TColor InterpolateColor(TColor a, TColor b, int k, int n);

// The brush of hatch pattern n: 0 bits in the first colour, 1 bits in the second or left
// unpainted when transparent. Pattern numbers outside the table give pattern 0.
QBrush PatternBrush(int pattern, TColor first, TColor second, bool transparent);

// The 16 points of an elliptic gradient relative to the display centre, in pixels.
using TEllipseOffsets = std::array<TPoint, 16>;

// Gradient style 0 to 31 between the two colours in the frame of the four display corners;
// styles 28 to 31 also need the ellipse's offsets. Any other style paints nothing. Linear styles
// drop bands on small frames unless allBands asks for all 32, drawn as polygons.
void FillGradient(TCanvas &dc, TColor first, TColor second, int style, const std::array<TPoint, 4> &corners,
                  const TEllipseOffsets &ellipse, bool allBands = false);

// A raised (styles 1 to 3) or sunken (4 to 6) frame around the points; true when one was drawn.
bool DrawBevel(int style, TColor colour, bool inverted, int count, const TPoint *points, TCanvas &dc);

// One text line at the point with the alignment flags, as seven-segment digits when asked; the
// text goes through the control's translation first. Uses the painter's font.
void DrawSegmentText(TCanvas &dc, bool segments, bool bold, TColor colour, unsigned align, TPoint at,
                     const std::string &line, const std::function<std::string(const std::string &)> *control);
