#include "web/viewer/model/shapes/PolygonRegion.h"

namespace {

// Rows between the outline's top and bottom edge that Qt's polygon scan still takes.
constexpr int ScanLimit = 100000;

} // namespace

QRegion PolygonRegion(const QPolygon &outline) {
    const QRect bounds = outline.boundingRect();
    if (bounds.bottom() - bounds.top() > ScanLimit)
        return QRegion();
    return QRegion(outline, Qt::OddEvenFill);
}
