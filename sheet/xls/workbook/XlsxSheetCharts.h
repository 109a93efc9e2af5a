// The charts of a sheet's DrawingML drawing: each graphic frame with its place, names and locks,
// and the chart records of its chart part, which the XLSX writer writes back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/shapes/Anchors.h"

namespace sheet {

struct TXlsxChartSpace;

struct TXlsxSheetChart {
    TClientAnchor Anchor = TClientAnchor::Null(); // 1-based rows and columns
    std::int64_t ShapeId = 0;
    std::u16string Name, Description, Title, Macro;
    bool Hidden = false, Published = false, LockAspectRatio = false;
    bool Locked = true, Printed = true;
    std::shared_ptr<TXlsxChartSpace> Chart; // nil: the frame holds no chart
};

using TXlsxSheetCharts = std::vector<TXlsxSheetChart>;

} // namespace sheet
