// Shape geometry turned into painter paths: each geometry path evaluated over the shape's
// rectangle (in points) with the adjust values in force, with its fill mode and stroke flag.
#pragma once

#include <QPainterPath>
#include <QRectF>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sheet/model/shapes/ShapeGeometry.h"

namespace sheet {

struct TShapeOutline {
    QPainterPath Path;
    int Fill = pfNorm; // TPathFillMode
    bool Stroke = true;
};

using TAdjustValues = std::vector<std::pair<std::u16string, std::int64_t>>;

std::vector<TShapeOutline> ShapeOutlines(TShapeGeom &geom, const QRectF &rect);
// A copy of the preset with the given adjust values over its defaults; none for an unknown name.
TShapeGeomPtr PresetWithAdjusts(const std::u16string &preset, const TAdjustValues &adjusts);
std::vector<TShapeOutline> PresetOutlines(const std::u16string &preset, const QRectF &rect,
                                          const TAdjustValues &adjusts = {});
// The area that the preset fills: its filled paths together.
QPainterPath PresetFillPath(const std::u16string &preset, const QRectF &rect, const TAdjustValues &adjusts = {});

} // namespace sheet
