// The line sample of a pen in the first column of the chart's pen grids: the pen's line with
// its marker at the middle, as the chart draws them.
#pragma once

#include "platform/ui/Types.h"

class TCanvas;
struct TKvSeriresAttibutes;

// A solid line in the pen's colour from 4 pixels inside the cell's left edge to 4 pixels inside
// its right edge at mid height, with the pen's marker at the centre.
void DrawPenSample(TCanvas &canvas, const TRect &cell, const TKvSeriresAttibutes &pen);
