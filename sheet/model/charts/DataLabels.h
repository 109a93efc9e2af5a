// The free texts of a chart: its title, the axis titles and the labels of series and points.
// What a label is linked to, where it sits, how it looks and what it shows.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/charts/ChartFormatOptions.h"
#include "sheet/model/charts/ChartLayout.h"
#include "sheet/model/values/CellValue.h"

namespace sheet {

// The XLS label-position codes.
enum TXlsChartLabelPosition : int {
    clpDefault = 0,
    clpOutsideEnd = 1,
    clpInsideEnd = 2,
    clpCenter = 3,
    clpInsideBase = 4,
    clpAbove = 5,
    clpBelow = 6,
    clpLeft = 7,
    clpRight = 8,
    clpBestFit = 9,
    clpManual = 10,
};

class TDataLabelOptions : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TDataLabelOptions"; }
    virtual std::unique_ptr<TDataLabelOptions> Copy() const { return std::make_unique<TDataLabelOptions>(*this); }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    bool AutoColor = false;
    bool ShowLegendKey = false;
    bool ShowSeriesName = false;
    bool ShowCategoryName = false;
    bool ShowValue = false;
    bool ShowPercent = false;
    bool ShowBubbleSize = false;
    std::u16string Separator; // empty: the default separator
    int AutoText = 0;         // 1: the text is generated from the data
    int Deleted = 0;
    int Position = clpDefault;
    int IgnoreManualLayout = 0; // non-zero: ManualLayout is not used for placing the label
};

struct TChartTextPosition {
    int InChartUnits = 0; // 1: X and Y in 1/4000 of the chart area, from the text record itself
    int X = 0;
    int Y = 0;
    bool operator==(const TChartTextPosition &) const = default;
};

// What a text belongs to, in the XLS object-link codes.
enum TLinkOption : int {
    loNone = 0,
    loChartTitle = 1,
    loValueAxisTitle = 2,
    loCategoryAxisTitle = 3,
    loDataLabel = 4,
    loSeriesAxisTitle = 7,
};

using TDataLabelRenderState = std::array<double, 4>;

class TDataLabel;
using IDataLabel = std::shared_ptr<TDataLabel>;

class TDataLabel : public TRefCountObject {
public:
    std::u16string ClassName() const override { return u"TDataLabel"; }

    // Shares only the leader lines with the source.
    IDataLabel Copy() const;

    const TChartTextPosition &TextPosition() const { return FTextPosition; }
    void SetTextPosition(const TChartTextPosition &p) { FTextPosition = p; }
    const NullableTChartRelativeRectangle &ManualLayout() const { return FManualLayout; }
    void SetManualLayout(const NullableTChartRelativeRectangle &l) { FManualLayout = l; }
    const IChartTextOptions &TextOptions() const { return FTextOptions; }
    void SetTextOptions(IChartTextOptions t) { FTextOptions = std::move(t); }
    TDataLabelOptions *Options() const { return FOptions.get(); }
    void SetOptions(std::unique_ptr<TDataLabelOptions> o) { FOptions = std::move(o); }
    const IChartFrameOptions &Frame() const { return FFrame; }
    void SetFrame(IChartFrameOptions f) { FFrame = std::move(f); }
    const std::vector<TCellValue> &TextValues() const { return FTextValues; }
    void SetTextValues(std::vector<TCellValue> v) { FTextValues = std::move(v); }
    const std::u16string &TextFormula() const { return FTextFormula; }
    void SetTextFormula(std::u16string f) { FTextFormula = std::move(f); }
    int LinkKind() const { return FLinkKind; }
    void SetLinkKind(int k) { FLinkKind = k; }
    int SeriesIndex() const { return FSeriesIndex; }
    void SetSeriesIndex(int i) { FSeriesIndex = i; }
    int LabelPointIndex() const { return FLabelPointIndex; }
    void SetLabelPointIndex(int i) { FLabelPointIndex = i; }
    const std::u16string &NumberFormat() const { return FNumberFormat; }
    void SetNumberFormat(std::u16string f) { FNumberFormat = std::move(f); }
    bool NumberFormatLinked() const { return FNumberFormatLinked; }
    void SetNumberFormatLinked(bool v) { FNumberFormatLinked = v; }
    bool ShowLeaderLines() const { return FShowLeaderLines; }
    void SetShowLeaderLines(bool v) { FShowLeaderLines = v; }
    const IChartLineOptions &LeaderLines() const { return FLeaderLines; }
    void SetLeaderLines(IChartLineOptions l) { FLeaderLines = std::move(l); }
    // Scratch space of the chart renderer while it places the label.
    const TDataLabelRenderState &RenderState() const { return FRenderState; }
    void SetRenderState(const TDataLabelRenderState &s) { FRenderState = s; }

    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    TChartTextPosition FTextPosition;
    NullableTChartRelativeRectangle FManualLayout;
    IChartTextOptions FTextOptions;
    IChartFrameOptions FFrame;
    std::vector<TCellValue> FTextValues;
    std::u16string FTextFormula;
    int FLinkKind = loNone;
    int FSeriesIndex = 0;
    int FLabelPointIndex = 0;
    std::unique_ptr<TDataLabelOptions> FOptions;
    std::u16string FNumberFormat;
    bool FNumberFormatLinked = false;
    bool FShowLeaderLines = false;
    IChartLineOptions FLeaderLines;
    TDataLabelRenderState FRenderState{};
};

IDataLabel NewDataLabel();

} // namespace sheet
