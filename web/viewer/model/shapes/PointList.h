// The stored point list of the polygon and spline shapes: a count and that many document points
// after the picture base's fields.
#pragma once

class CData;
class CScreenArchive;

// Reading sizes the outline arrays to at least the count (the capacity follows) and leaves the
// display points to the next geometry pass.
void SerializePointList(CScreenArchive &ar, CData &shape);
