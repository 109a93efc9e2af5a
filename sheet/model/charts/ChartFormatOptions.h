// The small formatting objects every chart element reuses: fill, line, text and frame options.
// They are shared through std::shared_ptr; a null reference means "automatic". A consumer that
// wants to change one copies it first, so sharing between elements is safe.
#pragma once

#include <memory>

#include "sheet/model/core/ObjectEquality.h"
#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/drawingml/FontScheme.h"
#include "sheet/model/formats/drawing/ShapeFillLine.h"
#include "sheet/model/values/UIColor.h"

namespace sheet {

class TChartFillOptions;
class TChartSeriesFillOptions;
class TChartLineOptions;
class TChartSeriesLineOptions;
class TChartTextOptions;
class TChartFrameOptions;
using IChartFillOptions = std::shared_ptr<TChartFillOptions>;
using IChartSeriesFillOptions = std::shared_ptr<TChartSeriesFillOptions>;
using IChartLineOptions = std::shared_ptr<TChartLineOptions>;
using IChartSeriesLineOptions = std::shared_ptr<TChartSeriesLineOptions>;
using IChartTextOptions = std::shared_ptr<TChartTextOptions>;
using IChartFrameOptions = std::shared_ptr<TChartFrameOptions>;

class TChartFillOptions : public TRefCountObject {
public:
    explicit TChartFillOptions(IShapeFill shapeFill = nullptr) : FShapeFill(std::move(shapeFill)) {}
    // A solid fill of the colour; the XLS readers pass the area pattern (0 = not filled) as the flag.
    static IChartFillOptions CreateFromColor(TUIColor color, bool filled);
    std::u16string ClassName() const override { return u"TChartFillOptions"; }

    virtual IChartFillOptions Copy() const;
    const IShapeFill &ShapeFill() const { return FShapeFill; }

    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

protected:
    static IShapeFill CopyShapeFill(const IShapeFill &fill) { return fill ? fill->Copy() : nullptr; }
    static IShapeFill SolidShapeFill(TUIColor color, bool filled);

    IShapeFill FShapeFill;
};

class TChartSeriesFillOptions : public TChartFillOptions {
public:
    TChartSeriesFillOptions(IShapeFill shapeFill, bool invertIfNegative, bool automaticFill, IShapeFill invertedFill)
        : TChartFillOptions(std::move(shapeFill)), FAutomaticFill(automaticFill), FInvertIfNegative(invertIfNegative),
          FInvertedFill(std::move(invertedFill)) {}
    static IChartSeriesFillOptions CreateFromColor(TUIColor color, bool filled, bool invertIfNegative,
                                                   bool automaticFill);
    std::u16string ClassName() const override { return u"TChartSeriesFillOptions"; }

    IChartFillOptions Copy() const override { return CopySeries(); }
    IChartSeriesFillOptions CopySeries() const;

    bool AutomaticFill() const { return FAutomaticFill; }
    void SetAutomaticFill(bool v) { FAutomaticFill = v; }
    bool InvertIfNegative() const { return FInvertIfNegative; }
    void SetInvertIfNegative(bool v) { FInvertIfNegative = v; }
    const IShapeFill &InvertedFill() const { return FInvertedFill; }

    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    bool FAutomaticFill;
    bool FInvertIfNegative;
    IShapeFill FInvertedFill;
};

class TChartLineOptions : public TRefCountObject {
public:
    explicit TChartLineOptions(IShapeLine shapeLine = nullptr) : FShapeLine(std::move(shapeLine)) {}
    std::u16string ClassName() const override { return u"TChartLineOptions"; }

    virtual IChartLineOptions Copy() const;
    const IShapeLine &ShapeLine() const { return FShapeLine; }

    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

protected:
    static IShapeLine CopyShapeLine(const IShapeLine &line) { return line ? line->Copy() : nullptr; }

    IShapeLine FShapeLine;
};

class TChartSeriesLineOptions : public TChartLineOptions {
public:
    TChartSeriesLineOptions(IShapeLine shapeLine, bool automaticLine)
        : TChartLineOptions(std::move(shapeLine)), FAutomaticLine(automaticLine) {}
    std::u16string ClassName() const override { return u"TChartSeriesLineOptions"; }

    IChartLineOptions Copy() const override { return CopySeries(); }
    IChartSeriesLineOptions CopySeries() const;

    bool AutomaticLine() const { return FAutomaticLine; }
    void SetAutomaticLine(bool v) { FAutomaticLine = v; }

    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    bool FAutomaticLine;
};

enum TBackgroundMode : int { bmNone = 0, bmTransparent = 1, bmOpaque = 2 };

// Rotation of chart text: 0..90 degrees counter-clockwise, 91..180 = 90 + degrees clockwise,
// 255 = letters stacked vertically.
inline constexpr int ChartTextStackedRotation = 255;

class TChartTextOptions : public TRefCountObject {
public:
    std::u16string ClassName() const override { return u"TChartTextOptions"; }

    IChartTextOptions Copy() const;

    const TZvChartFont &Font() const { return FFont; }
    void SetFont(const TZvChartFont &f) { FFont = f; }
    const IChartFillOptions &TextFill() const { return FTextFill; }
    void SetTextFill(IChartFillOptions f) { FTextFill = std::move(f); }
    int BackgroundMode() const { return FBackgroundMode; }
    void SetBackgroundMode(int v) { FBackgroundMode = v; }
    int HorizontalAlignment() const { return FHorizontalAlignment; }
    void SetHorizontalAlignment(int v) { FHorizontalAlignment = v; }
    int VerticalAlignment() const { return FVerticalAlignment; }
    void SetVerticalAlignment(int v) { FVerticalAlignment = v; }
    int Rotation() const { return FRotation; }
    void SetRotation(int v) { FRotation = v; }

    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    TZvChartFont FFont = ClearChartFont();
    int FHorizontalAlignment = 0;
    int FVerticalAlignment = 0;
    int FBackgroundMode = bmNone;
    IChartFillOptions FTextFill;
    int FRotation = 0;
};

// XLS text-record alignments into the cell-format numbering.
int ChartHorizontalAlignmentFromXls(int xlsAlignment);
int ChartVerticalAlignmentFromXls(int xlsAlignment);
// A DrawingML text angle in degrees (positive = clockwise) in the chart rotation convention.
int ChartRotationFromDegrees(double degrees);

class TChartFrameOptions : public TRefCountObject {
public:
    TChartFrameOptions(IChartLineOptions line, IChartFillOptions fill, bool invertIfNegative)
        : FLine(std::move(line)), FFill(std::move(fill)), FInvertIfNegative(invertIfNegative) {}
    std::u16string ClassName() const override { return u"TChartFrameOptions"; }

    // ExtendedFormat is left false in the copy: whoever applies shape properties sets it again.
    IChartFrameOptions Copy() const;

    const IChartFillOptions &Fill() const { return FFill; }
    void SetFill(IChartFillOptions f) { FFill = std::move(f); }
    const IChartLineOptions &Line() const { return FLine; }
    void SetLine(IChartLineOptions l) { FLine = std::move(l); }
    bool InvertIfNegative() const { return FInvertIfNegative; }
    void SetInvertIfNegative(bool v) { FInvertIfNegative = v; }
    bool ExtendedFormat() const { return FExtendedFormat; }
    void SetExtendedFormat(bool v) { FExtendedFormat = v; }

    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    IChartLineOptions FLine;
    IChartFillOptions FFill;
    bool FInvertIfNegative;
    bool FExtendedFormat = false;
};

IChartFillOptions NewChartFillOptions(IShapeFill shapeFill);
IChartSeriesFillOptions NewChartSeriesFillOptions(IShapeFill shapeFill, bool invertIfNegative, bool automaticFill,
                                                  IShapeFill invertedFill);
IChartSeriesFillOptions NewChartSeriesFillOptionsFromColor(TUIColor color, bool filled, bool invertIfNegative,
                                                           bool automaticFill);
IChartLineOptions NewChartLineOptions(IShapeLine shapeLine);
IChartSeriesLineOptions NewChartSeriesLineOptions(IShapeLine shapeLine, bool automaticLine);
IChartTextOptions NewChartTextOptions();
IChartFrameOptions NewChartFrameOptions(IChartLineOptions line, IChartFillOptions fill, bool invertIfNegative);

// Hash of the chart font record (the font by name, size, colour and style).
int ChartFontHash(const TZvChartFont &font);

} // namespace sheet
