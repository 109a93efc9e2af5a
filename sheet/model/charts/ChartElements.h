// The chart-wide elements: legend, plot area, 3-D view and the walls and floor of 3-D charts.
#pragma once

#include <memory>

#include "sheet/model/charts/ChartFormatOptions.h"
#include "sheet/model/charts/ChartLayout.h"
#include "sheet/model/core/Nullable.h"

namespace sheet {

// The XLS legend position codes; XLSX legendPos b, tr, t, r, l are 0 to 4.
enum TChartLegendPlacement : int {
    clgBottom = 0,
    clgCorner = 1, // top right
    clgTop = 2,
    clgRight = 3,
    clgLeft = 4,
    clgFloating = 7,
};

class TChartLegend;
using IChartLegend = std::shared_ptr<TChartLegend>;

class TChartLegend : public TRefCountObject {
public:
    TChartLegend(int placement, bool overlay, IChartFrameOptions frame, const NullableTChartRelativeRectangle &manual,
                 const TChartRelativeRectangle &position, IChartTextOptions textOptions)
        : FFrame(std::move(frame)), FPosition(position), FManualLayout(manual), FPlacement(placement),
          FOverlay(overlay), FTextOptions(std::move(textOptions)) {}
    std::u16string ClassName() const override { return u"TChartLegend"; }

    // Copies the frame and shares the text options.
    IChartLegend Copy() const;

    int Placement() const { return FPlacement; }
    void SetPlacement(int p) { FPlacement = p; }
    bool Overlay() const { return FOverlay; }
    void SetOverlay(bool v) { FOverlay = v; }
    const IChartFrameOptions &Frame() const { return FFrame; }
    void SetFrame(IChartFrameOptions f) { FFrame = std::move(f); }
    const IChartTextOptions &TextOptions() const { return FTextOptions; }
    void SetTextOptions(IChartTextOptions t) { FTextOptions = std::move(t); }
    const TChartRelativeRectangle &Position() const { return FPosition; }
    const NullableTChartRelativeRectangle &ManualLayout() const { return FManualLayout; }

private:
    IChartFrameOptions FFrame;
    TChartRelativeRectangle FPosition;
    NullableTChartRelativeRectangle FManualLayout;
    int FPlacement;
    bool FOverlay;
    IChartTextOptions FTextOptions;
};

// An XLS legend overlaps the plot area when the chart extension record says so, else when it floats.
inline bool XlsLegendOverlay(int placement, const NullableBoolean &extensionOverlay) {
    return extensionOverlay.HasValue() ? extensionOverlay.Value() : placement == clgFloating;
}

class TChartPlotArea;
using IChartPlotArea = std::shared_ptr<TChartPlotArea>;

class TChartPlotArea : public TRefCountObject {
public:
    TChartPlotArea(IChartFrameOptions frame, const TChartPlotAreaPosition &position, bool oldStyleLayout)
        : FFrame(std::move(frame)), FPosition(position), FOldStyleLayout(oldStyleLayout) {}
    std::u16string ClassName() const override { return u"TChartPlotArea"; }

    // The copy's inner rectangle is zero: it belongs to the XLS axis-parent record it was read from.
    IChartPlotArea Copy() const;

    const IChartFrameOptions &Frame() const { return FFrame; }
    void SetFrame(IChartFrameOptions f) { FFrame = std::move(f); }
    const TChartPlotAreaPosition &Position() const { return FPosition; }
    void SetPosition(const TChartPlotAreaPosition &p) { FPosition = p; }
    bool OldStyleLayout() const { return FOldStyleLayout; }
    void SetOldStyleLayout(bool v) { FOldStyleLayout = v; }
    const TChartRelativeRectangle &InnerRectangle() const { return FInnerRectangle; }
    void SetInnerRectangle(const TChartRelativeRectangle &r) { FInnerRectangle = r; }

private:
    IChartFrameOptions FFrame;
    TChartPlotAreaPosition FPosition;
    bool FOldStyleLayout;
    TChartRelativeRectangle FInnerRectangle;
};

class TChart3DOptions;
using IChart3DOptions = std::shared_ptr<TChart3DOptions>;

// The 3-D view as the XLS 3-D record stores it.
class TChart3DOptions : public TRefCountObject {
public:
    TChart3DOptions(double rotationAngle, double elevation, double heightPercent, double depthPercent,
                    double perspective)
        : FRotationAngle(rotationAngle), FElevation(elevation), FHeightPercent(heightPercent),
          FDepthPercent(depthPercent), FPerspective(perspective) {}
    std::u16string ClassName() const override { return u"TChart3DOptions"; }

    double RotationAngle() const { return FRotationAngle; }
    void SetRotationAngle(double v) { FRotationAngle = v; }
    double Elevation() const { return FElevation; }
    void SetElevation(double v) { FElevation = v; }
    double HeightPercent() const { return FHeightPercent; }
    void SetHeightPercent(double v) { FHeightPercent = v; }
    double DepthPercent() const { return FDepthPercent; }
    void SetDepthPercent(double v) { FDepthPercent = v; }
    double Perspective() const { return FPerspective; }
    void SetPerspective(double v) { FPerspective = v; }

private:
    double FRotationAngle;
    double FElevation;
    double FHeightPercent;
    double FDepthPercent;
    double FPerspective;
};

// One wall or the floor of a 3-D chart.
class TChartWallOptions : public TZoduVerObject {
public:
    TChartWallOptions(IChartFillOptions fill, IChartLineOptions line) : Fill(std::move(fill)), Line(std::move(line)) {}
    std::u16string ClassName() const override { return u"TChartWallOptions"; }

    IChartFillOptions Fill;
    IChartLineOptions Line;
};

IChartLegend NewChartLegend(int placement, bool overlay, IChartFrameOptions frame,
                            const NullableTChartRelativeRectangle &manualLayout,
                            const TChartRelativeRectangle &position, IChartTextOptions textOptions);
IChartPlotArea NewChartPlotArea(IChartFrameOptions frame, const TChartPlotAreaPosition &position,
                                bool oldStyleLayout);
IChart3DOptions NewChart3DOptions(double rotationAngle, double elevation, double heightPercent, double depthPercent,
                                  double perspective);

} // namespace sheet
