#include "sheet/model/charts/ChartFormatOptions.h"

#include <cmath>

#include "sheet/model/core/Hash.h"
#include "sheet/model/drawingml/FillStyles.h"

namespace sheet {

IShapeFill TChartFillOptions::SolidShapeFill(TUIColor color, bool filled) {
    return NewShapeFill(filled, CreateSolidFill(TDrawingColor::FromUIColor(color)));
}

IChartFillOptions TChartFillOptions::CreateFromColor(TUIColor color, bool filled) {
    return NewChartFillOptions(SolidShapeFill(color, filled));
}

IChartFillOptions TChartFillOptions::Copy() const {
    return std::make_shared<TChartFillOptions>(CopyShapeFill(FShapeFill));
}

bool TChartFillOptions::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TChartFillOptions *>(other);
    return o && typeid(*o) == typeid(*this) && SharedEqual(FShapeFill, o->FShapeFill);
}

int TChartFillOptions::GetHashCode() const {
    return HashIntegers({SharedHash(FShapeFill)});
}

IChartSeriesFillOptions TChartSeriesFillOptions::CreateFromColor(TUIColor color, bool filled, bool invertIfNegative,
                                                                 bool automaticFill) {
    return NewChartSeriesFillOptions(SolidShapeFill(color, filled), invertIfNegative, automaticFill, nullptr);
}

IChartSeriesFillOptions TChartSeriesFillOptions::CopySeries() const {
    return std::make_shared<TChartSeriesFillOptions>(CopyShapeFill(FShapeFill), FInvertIfNegative, FAutomaticFill,
                                                     CopyShapeFill(FInvertedFill));
}

bool TChartSeriesFillOptions::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TChartSeriesFillOptions *>(other);
    return o && TChartFillOptions::Equals(other) && o->FAutomaticFill == FAutomaticFill &&
           o->FInvertIfNegative == FInvertIfNegative && SharedEqual(FInvertedFill, o->FInvertedFill);
}

int TChartSeriesFillOptions::GetHashCode() const {
    return HashIntegers({SharedHash(FShapeFill), HashBoolean(FAutomaticFill), HashBoolean(FInvertIfNegative),
                         SharedHash(FInvertedFill)});
}

IChartLineOptions TChartLineOptions::Copy() const {
    return std::make_shared<TChartLineOptions>(CopyShapeLine(FShapeLine));
}

bool TChartLineOptions::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TChartLineOptions *>(other);
    return o && typeid(*o) == typeid(*this) && SharedEqual(FShapeLine, o->FShapeLine);
}

int TChartLineOptions::GetHashCode() const {
    return HashIntegers({SharedHash(FShapeLine)});
}

IChartSeriesLineOptions TChartSeriesLineOptions::CopySeries() const {
    return std::make_shared<TChartSeriesLineOptions>(CopyShapeLine(FShapeLine), FAutomaticLine);
}

bool TChartSeriesLineOptions::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TChartSeriesLineOptions *>(other);
    return o && TChartLineOptions::Equals(other) && o->FAutomaticLine == FAutomaticLine;
}

int TChartSeriesLineOptions::GetHashCode() const {
    return HashIntegers({SharedHash(FShapeLine), HashBoolean(FAutomaticLine)});
}

int ChartFontHash(const TZvChartFont &f) {
    return HashArguments({f.Scale, f.Flag, f.Font.Name, f.Font.Size20, static_cast<int>(f.Font.Style),
                          f.Font.Underline});
}

IChartTextOptions TChartTextOptions::Copy() const {
    auto copy = std::make_shared<TChartTextOptions>(*this);
    if (FTextFill)
        copy->FTextFill = FTextFill->Copy();
    return copy;
}

bool TChartTextOptions::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TChartTextOptions *>(other);
    return o && o->FFont.Scale == FFont.Scale && o->FFont.Flag == FFont.Flag && o->FFont.Font == FFont.Font &&
           o->FHorizontalAlignment == FHorizontalAlignment && o->FVerticalAlignment == FVerticalAlignment &&
           o->FBackgroundMode == FBackgroundMode && SharedEqual(FTextFill, o->FTextFill) && o->FRotation == FRotation;
}

int TChartTextOptions::GetHashCode() const {
    return HashIntegers({ChartFontHash(FFont), FHorizontalAlignment, FVerticalAlignment, FBackgroundMode,
                         SharedHash(FTextFill), FRotation});
}

int ChartHorizontalAlignmentFromXls(int xlsAlignment) {
    switch (xlsAlignment) {
    case 2:
        return 2;
    case 3:
        return 3;
    case 4:
        return 5;
    default:
        return 1;
    }
}

int ChartVerticalAlignmentFromXls(int xlsAlignment) {
    return xlsAlignment >= 2 && xlsAlignment <= 4 ? xlsAlignment - 1 : 0;
}

int ChartRotationFromDegrees(double degrees) {
    double a = std::fmod(degrees, 360.0);
    if (a > 180)
        a -= 360;
    else if (a < -180)
        a += 360;
    a = std::fmax(-90.0, std::fmin(90.0, a));
    int rounded = static_cast<int>(std::nearbyint(std::fabs(a)));
    return a > 0 ? 90 + rounded : rounded;
}

IChartFrameOptions TChartFrameOptions::Copy() const {
    return NewChartFrameOptions(FLine ? FLine->Copy() : nullptr, FFill ? FFill->Copy() : nullptr, FInvertIfNegative);
}

bool TChartFrameOptions::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TChartFrameOptions *>(other);
    return o && SharedEqual(FLine, o->FLine) && SharedEqual(FFill, o->FFill) &&
           o->FInvertIfNegative == FInvertIfNegative && o->FExtendedFormat == FExtendedFormat;
}

int TChartFrameOptions::GetHashCode() const {
    return HashIntegers(
        {SharedHash(FLine), SharedHash(FFill), HashBoolean(FInvertIfNegative), HashBoolean(FExtendedFormat)});
}

IChartFillOptions NewChartFillOptions(IShapeFill shapeFill) {
    return std::make_shared<TChartFillOptions>(std::move(shapeFill));
}

IChartSeriesFillOptions NewChartSeriesFillOptions(IShapeFill shapeFill, bool invertIfNegative, bool automaticFill,
                                                  IShapeFill invertedFill) {
    return std::make_shared<TChartSeriesFillOptions>(std::move(shapeFill), invertIfNegative, automaticFill,
                                                     std::move(invertedFill));
}

IChartSeriesFillOptions NewChartSeriesFillOptionsFromColor(TUIColor color, bool filled, bool invertIfNegative,
                                                           bool automaticFill) {
    return TChartSeriesFillOptions::CreateFromColor(color, filled, invertIfNegative, automaticFill);
}

IChartLineOptions NewChartLineOptions(IShapeLine shapeLine) {
    return std::make_shared<TChartLineOptions>(std::move(shapeLine));
}

IChartSeriesLineOptions NewChartSeriesLineOptions(IShapeLine shapeLine, bool automaticLine) {
    return std::make_shared<TChartSeriesLineOptions>(std::move(shapeLine), automaticLine);
}

IChartTextOptions NewChartTextOptions() {
    return std::make_shared<TChartTextOptions>();
}

IChartFrameOptions NewChartFrameOptions(IChartLineOptions line, IChartFillOptions fill, bool invertIfNegative) {
    return std::make_shared<TChartFrameOptions>(std::move(line), std::move(fill), invertIfNegative);
}

} // namespace sheet
