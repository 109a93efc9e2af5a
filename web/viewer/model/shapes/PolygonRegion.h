// The region a shape's outline covers, for clipping its fill and its text.
#pragma once

#include <QPolygon>
#include <QRegion>

// Odd-even filled; empty for an outline taller than Qt scans into a region, which Qt would
// answer with an empty region too, losing memory on the way.
QRegion PolygonRegion(const QPolygon &outline);
