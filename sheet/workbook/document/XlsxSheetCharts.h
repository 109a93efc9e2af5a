// A graphic frame of a sheet's DrawingML drawing as read: its place, names and locks. The frames
// of web extensions are kept beside the drawing and written back as read; a chart's frame hands
// its settings to the chart object the drawing makes of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/shapes/Anchors.h"
#include "sheet/model/shapes/ObjectValues.h"

namespace sheet {

class TPartsAndRelationships;

struct TXlsxSheetChart {
    TClientAnchor Anchor = TClientAnchor::Null(); // 1-based rows and columns
    std::int64_t ShapeId = 0;
    std::u16string Name, Description, Title, Macro;
    bool Hidden = false, Published = false, LockAspectRatio = false;
    bool Locked = true, Printed = true;
    // A frame of a web extension (an add-in's task pane or content): the extension's part tree,
    // kept and written back as read, and the picture readers show in its place.
    std::shared_ptr<TPartsAndRelationships> WebExtension;
    // A frame of a slicer or a timeline: its graphic data as read, written back in the same form.
    std::shared_ptr<TXlsxObjectExtension> KeptGraphic;
    std::vector<std::uint8_t> Preview;
};

using TXlsxSheetCharts = std::vector<TXlsxSheetChart>;

} // namespace sheet
