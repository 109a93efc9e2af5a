// The drawing-object settings an embedded chart keeps beside its chart definition: flags, texts,
// links, ids, where it sits and the style of its frame. A shallow copy shares the style; Clone
// gives the copy its own links, anchor and style.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sheet/model/drawingml/DrawingText.h"
#include "sheet/model/formats/drawing/ShapeFillLine.h"
#include "sheet/model/shapes/Anchors.h"

namespace sheet {

// The theme style references of a chart's frame.
struct TChartFrameStyle {
    TShapeStyleRef LineRef, FillRef, EffectRef, FontRef;
};

class TSheetChartProps {
public:
    TSheetChartProps ShallowCopy() const { return *this; }
    std::unique_ptr<TSheetChartProps> Clone() const;

    bool Locked = true, Print = true, Hidden = false, Published = false, LockAspectRatio = false;
    std::u16string Name, Description, Title, Macro, ExtensionXml;
    TDrawingHyperlink ClickHyperlink, HoverHyperlink; // each may be empty
    int ObjectId = 0;
    std::int64_t ShapeId = -1;
    TClientAnchor Anchor = TClientAnchor::Null();
    std::shared_ptr<TChartFrameStyle> Style;
};

} // namespace sheet
