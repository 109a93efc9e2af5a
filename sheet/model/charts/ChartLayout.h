// Manual positions of chart elements (each coordinate with its own layout mode), the plot-area
// position record and the chart style number.
#pragma once

#include "sheet/model/values/DrawingColor.h"

namespace sheet {

enum TChartLayoutMode : int { clmAuto = 0, clmFactor = 1, clmEdge = 2 };
// XLS layout codes 1 and 2 stand for themselves; anything else is automatic.
inline int ChartLayoutModeFromXls(int code) {
    return code == clmFactor || code == clmEdge ? code : clmAuto;
}

struct TChartUIPoint {
    double X = 0, Y = 0;
};

struct TChartRelativeRectangle {
    double X = 0, Y = 0, Width = 0, Height = 0;
    int XMode = clmAuto, YMode = clmAuto, WidthMode = clmAuto, HeightMode = clmAuto;

    static TChartRelativeRectangle Create(double x, double y, double width, double height, int xMode, int yMode,
                                          int widthMode, int heightMode) {
        return {x, y, width, height, xMode, yMode, widthMode, heightMode};
    }
    static TChartRelativeRectangle Automatic() { return {-1, -1, -1, -1, clmAuto, clmAuto, clmAuto, clmAuto}; }
    // The old XLS position records: x, y, width and height in 1/4000 of the chart area.
    static TChartRelativeRectangle FromXlsPosition(int x, int y, int width, int height);

    // The absolute place of an element whose default position is defaultPoint, inside reference.
    static TUIRectangle Resolve(const TChartRelativeRectangle &r, TChartUIPoint defaultPoint,
                                const TUIRectangle &reference, double scaleX, double scaleY);
    static TUIRectangle ResolveUnscaled(const TChartRelativeRectangle &r, TChartUIPoint defaultPoint,
                                        const TUIRectangle &reference) {
        return Resolve(r, defaultPoint, reference, 1, 1);
    }

    bool operator==(const TChartRelativeRectangle &) const = default;
    int HashCode() const;
};

class NullableTChartRelativeRectangle {
public:
    static NullableTChartRelativeRectangle FromValue(const TChartRelativeRectangle &r) {
        NullableTChartRelativeRectangle n;
        n.FValue = r;
        n.FHasValue = true;
        return n;
    }
    bool HasValue() const { return FHasValue; }
    bool IsNull() const { return !FHasValue; }
    void Clear() { *this = {}; }
    const TChartRelativeRectangle &Value() const; // raises when empty
    TChartRelativeRectangle ValueOrAutomatic() const {
        return FHasValue ? FValue : TChartRelativeRectangle::Automatic();
    }

    bool operator==(const NullableTChartRelativeRectangle &o) const {
        return FHasValue == o.FHasValue && (!FHasValue || FValue == o.FValue);
    }
    int HashCode() const { return FHasValue ? FValue.HashCode() : 0; }

private:
    TChartRelativeRectangle FValue;
    bool FHasValue = false;
};

enum TChartLayoutTarget : int { cltOuter = 0, cltInner = 1 };

struct TChartPlotAreaPosition {
    bool Automatic = false;
    TChartRelativeRectangle Rectangle;
    int LayoutTarget = cltOuter;
    int NewStyleLayout = 0; // 1: rectangle and target come from the newer layout description

    static TChartPlotAreaPosition Create(bool automatic, const TChartRelativeRectangle &rectangle, int layoutTarget,
                                         int newStyleLayout) {
        return {automatic, rectangle, layoutTarget, newStyleLayout};
    }
    void Clear() { *this = {}; }
    // Writers of XLSX files write a manual layout only when this is false.
    bool IsAutomaticLayout() const;

    bool operator==(const TChartPlotAreaPosition &) const = default;
    int HashCode() const;
};

// One of the 48 built-in chart styles; 101..148 are the same styles named by the newer style element.
struct ChartStyle {
    int Number = 0;

    static ChartStyle FromNumber(int n);
    int StyleIndex() const;
    bool IsNewStyle() const { return Number >= 100; }
    void Clear() { Number = 0; }

    bool operator==(const ChartStyle &) const = default;
    int HashCode() const;
};

} // namespace sheet
