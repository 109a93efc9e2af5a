// The sort marks of the summary grids' header row: the sort-reset image of the top-left cell and
// the triangle of a column that is a sort key.
#pragma once

#include "platform/ui/Canvas.h"

// A small double arrow, centred in the cell.
void DrawSortResetImage(TCanvas &c, const TRect &cell);

// A triangle 5 pixels left of the cell's right edge, pointing up for ascending and down for
// descending, in white and gray.
void DrawSortTriangle(TCanvas &c, const TRect &cell, bool descending);
