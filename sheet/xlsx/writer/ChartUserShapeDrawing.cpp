#include "sheet/xlsx/writer/ChartUserShapeDrawing.h"

#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/shapes/DrawingGroup.h"
#include "sheet/workbook/shapes/SheetDrawing.h"

namespace sheet {

TChartUserShapeDrawing::TChartUserShapeDrawing()
    : FGroup(std::make_unique<TDrawingGroup>(MsoDrawingGroupId, 0)) {
    FGroup->EnsureDefaults();
    FDrawing = std::make_unique<TDrawing>(&FGroup->GroupCache(), nullptr);
    // Anchors are in chart units, fractions of the chart area.
    FDrawing->Cache().ChartCoords = true;
    FDrawing->EnsureRoot();
}

TChartUserShapeDrawing::~TChartUserShapeDrawing() {
    FDrawing.reset();
}

} // namespace sheet
