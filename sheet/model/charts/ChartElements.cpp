#include "sheet/model/charts/ChartElements.h"

namespace sheet {

IChartLegend TChartLegend::Copy() const {
    return NewChartLegend(FPlacement, FOverlay, FFrame ? FFrame->Copy() : nullptr, FManualLayout, FPosition,
                          FTextOptions);
}

IChartPlotArea TChartPlotArea::Copy() const {
    return NewChartPlotArea(FFrame ? FFrame->Copy() : nullptr, FPosition, FOldStyleLayout);
}

IChartLegend NewChartLegend(int placement, bool overlay, IChartFrameOptions frame,
                            const NullableTChartRelativeRectangle &manualLayout,
                            const TChartRelativeRectangle &position, IChartTextOptions textOptions) {
    return std::make_shared<TChartLegend>(placement, overlay, std::move(frame), manualLayout, position,
                                          std::move(textOptions));
}

IChartPlotArea NewChartPlotArea(IChartFrameOptions frame, const TChartPlotAreaPosition &position,
                                bool oldStyleLayout) {
    return std::make_shared<TChartPlotArea>(std::move(frame), position, oldStyleLayout);
}

IChart3DOptions NewChart3DOptions(double rotationAngle, double elevation, double heightPercent, double depthPercent,
                                  double perspective) {
    return std::make_shared<TChart3DOptions>(rotationAngle, elevation, heightPercent, depthPercent, perspective);
}

} // namespace sheet
