// What of a drawing object's public description a shape's option table holds beyond names, fill
// and line: the click hyperlink, the text body's margins, wrapping and anchoring, an outer shadow
// and the adjust values of a preset geometry.
#pragma once

#include <memory>
#include <string>

#include "sheet/workbook/shapes/OptRecord.h"

namespace sheet {

struct TBodyPr;
struct TDrawingHyperlink;
class TEffectProperties;
class TShapeGeom;

// An empty link removes the option.
void WriteHyperlinkOption(const TDrawingHyperlink &link, TEscherOPTRecord &opt);
// The empty link without the option; adapter error 4 for damaged link data.
TDrawingHyperlink ReadHyperlinkOption(const TEscherOPTRecord &opt);
// The option's link with the screen tip its shape keeps beside the table.
TDrawingHyperlink ReadShapeHyperlink(const TEscherOPTRecord &opt);
// Nothing for a body that was never set.
void WriteTextBodyOptions(const TBodyPr &body, TEscherOPTRecord &opt);
// The outer shadow of the effects, its colour through workbook; nothing without one.
void WriteShadowOptions(const IFormatsWorkbook *workbook, const TEffectProperties *effects, TEscherOPTRecord &opt);
// The adjust values the geometry gives, scaled for the shape type; the others keep theirs.
void WriteGeometryOptions(TShapeGeom &geometry, int shapeType, TEscherOPTRecord &opt);
// The preset of the shape type with the adjust values the options hold, an arrow's measured on
// the sheet by measures; nil for a type that has no preset.
std::shared_ptr<TShapeGeom> ReadGeometryOptions(int shapeType, const TEscherOPTRecord &opt,
                                                IRowColSize *measures = nullptr);
// The geometry as DrawingML ("a:prstGeom" or "a:custGeom").
std::u16string GeometryXml(const TShapeGeom &geometry);

} // namespace sheet
