#include "sheet/model/charts/ChartLayout.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"

namespace sheet {

TChartRelativeRectangle TChartRelativeRectangle::FromXlsPosition(int x, int y, int width, int height) {
    return Create(x / 4000.0, y / 4000.0, width / 4000.0, height / 4000.0, clmEdge, clmEdge, clmFactor, clmFactor);
}

TUIRectangle TChartRelativeRectangle::Resolve(const TChartRelativeRectangle &r, TChartUIPoint p,
                                              const TUIRectangle &ref, double sx, double sy) {
    double x = r.XMode == clmFactor ? p.X + ref.Width * (r.X * sx) : ref.X + ref.Width * r.X;
    double y = r.YMode == clmFactor ? p.Y + ref.Height * (r.Y * sy) : ref.Y + ref.Height * r.Y;
    double w = r.WidthMode == clmFactor ? ref.Width * r.Width : (ref.X + ref.Width * r.Width) - x;
    double h = r.HeightMode == clmFactor ? ref.Height * r.Height : (ref.Y + ref.Height * r.Height) - y;
    return TUIRectangle::Create(x, y, w, h);
}

int TChartRelativeRectangle::HashCode() const {
    return HashArguments({X, Y, Width, Height, XMode, YMode, WidthMode, HeightMode});
}

const TChartRelativeRectangle &NullableTChartRelativeRectangle::Value() const {
    if (!FHasValue)
        throw Exception(u"Invalid operation, NullableTChartRelativeRectangle has no value");
    return FValue;
}

bool TChartPlotAreaPosition::IsAutomaticLayout() const {
    return Automatic || Rectangle.HeightMode == clmAuto || Rectangle.WidthMode == clmAuto || Rectangle.Width == 0 ||
           Rectangle.Height == 0;
}

int TChartPlotAreaPosition::HashCode() const {
    return HashIntegers({HashBoolean(Automatic), Rectangle.HashCode(), LayoutTarget, NewStyleLayout});
}

namespace {

bool ValidStyleNumber(int n) {
    return (n >= 1 && n <= 48) || (n >= 101 && n <= 148);
}

} // namespace

ChartStyle ChartStyle::FromNumber(int n) {
    return {ValidStyleNumber(n) ? n : 2};
}

int ChartStyle::StyleIndex() const {
    if (!ValidStyleNumber(Number))
        return 2;
    return Number > 100 ? Number - 100 : Number;
}

int ChartStyle::HashCode() const {
    return HashIntegers({Number});
}

} // namespace sheet
