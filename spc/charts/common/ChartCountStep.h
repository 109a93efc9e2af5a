// The step of a histogram's count axis, and where a count lies on it.
#pragma once

// 1, 2 or 5 times the power of ten at or below q (times 1 for q below 1); at least 1.
int CountStep(double q);

// Pixels from the axis's foot to the count on an axis of extent pixels whose top is top: the
// length of a bar and the place of a grid line alike, so that a bar ends on the line of its
// count (a whole pixel step per grid line would drift from the bars by up to half a pixel a line).
int CountPixels(double count, double top, int extent);
