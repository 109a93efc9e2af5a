// Shortcuts around the painter's polygon rasteriser for the shapes a screen is mostly made of:
// outlines flattened to pixels repeat points, and boxes are axis-aligned. Each shortcut gives
// the pixels the rasteriser gives, and is taken only where that holds.
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Types.h"

#include <vector>

class QPainter;

// The points without a point equal to the one before it; with keepLast the last point stays
// even when it repeats (a closed one-pixel outline ending on a repeated point leaves out its
// first pixel, so the repeat changes pixels). Answers the count kept.
int DropRepeatedPoints(const TPoint *points, int count, bool keepLast, std::vector<TPoint> &kept);

// The box of four corners (a fifth equal to the first may close them) whose sides run along the
// axes, with left < right and top < bottom; false for any other shape or a box without area.
bool AxisBox(const TPoint *points, int count, TRect &box);

// A solid polygon fill of an axis-aligned box as one rectangle fill, on a painter that maps
// logical units onto whole device pixels; false when it does not apply and nothing was drawn.
bool FillAxisBox(QPainter &painter, const TPoint *points, int count);

// The one-pixel outline of a closed axis-aligned box (five points) as four rectangle fills in the colour, when
// the whole box lies on the device (the line rasteriser leaves out a corner of boxes it cuts at
// the device's edge); false when it does not apply and nothing was drawn.
bool FrameAxisBox(QPainter &painter, const TPoint *points, int count, TColor colour);
