// The shapes of a chart's user-shapes drawing as escher objects: object N of the drawing is user
// shape N of the chart. The drawing has a group of its own, so that its shape ids never mix with
// those of the workbook's sheets.
#pragma once

#include <memory>

namespace sheet {

class TDrawing;
class TDrawingGroup;

class TChartUserShapeDrawing {
public:
    TChartUserShapeDrawing();
    ~TChartUserShapeDrawing();
    TChartUserShapeDrawing(const TChartUserShapeDrawing &) = delete;
    TChartUserShapeDrawing &operator=(const TChartUserShapeDrawing &) = delete;

    TDrawing &Drawing() { return *FDrawing; }
    const TDrawing &Drawing() const { return *FDrawing; }

private:
    std::unique_ptr<TDrawingGroup> FGroup;
    std::unique_ptr<TDrawing> FDrawing;
};

} // namespace sheet
