// How a drawing object's inside is filled and its outline drawn: an own fill or line style first,
// then the theme style the style index names (resolved against the placeholder colour), then the
// built-in defaults; and the style reference record with which chart and drawing renderers ask.
#pragma once

#include <functional>
#include <memory>

#include "sheet/model/drawingml/LineStyles.h"
#include "sheet/model/drawingml/ThemeColorScheme.h"
#include "sheet/model/formats/FormatsWorkbook.h"

namespace sheet {

using IFillStyle = TFillStylePtr;
using ILineStyle = TLineStylePtr;

class TShapeFill;
using IShapeFill = std::shared_ptr<TShapeFill>;

class TShapeFill : public TRefCountObject {
public:
    TShapeFill(bool hasFill, IFillStyle ownFill, NullableTDrawingColor styleColor, int styleIndex,
               bool useBackgroundStyle)
        : FHasFill(hasFill), FOwnFill(std::move(ownFill)), FStyleColor(styleColor), FStyleIndex(styleIndex),
          FUseBackgroundStyle(useBackgroundStyle) {}
    std::u16string ClassName() const override { return u"TShapeFill"; }
    IShapeFill Copy() const { return std::make_shared<TShapeFill>(*this); } // the own fill is shared
    IFillStyle GetFill(const IFormatsWorkbook *workbook) const;
    IFillStyle FillFromStyleList(const TFillStyleList &list) const;
    // The fillRef idx: style index + 1 when filled, + 1000 for the background list; EIntOverflow past 32 bits.
    int StyleRefIndex() const;

    bool HasFill() const { return FHasFill; }
    void SetHasFill(bool v) { FHasFill = v; }
    const IFillStyle &OwnFill() const { return FOwnFill; }
    void SetOwnFill(IFillStyle fill) { FOwnFill = std::move(fill); }
    const NullableTDrawingColor &StyleColor() const { return FStyleColor; }
    void SetStyleColor(const NullableTDrawingColor &c) { FStyleColor = c; }
    int StyleIndex() const { return FStyleIndex; }
    void SetStyleIndex(int i) { FStyleIndex = i; }
    bool UseBackgroundStyle() const { return FUseBackgroundStyle; }
    void SetUseBackgroundStyle(bool v) { FUseBackgroundStyle = v; }

    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    bool FHasFill;
    IFillStyle FOwnFill;
    NullableTDrawingColor FStyleColor;
    int FStyleIndex;
    bool FUseBackgroundStyle;
};

class TShapeLine;
using IShapeLine = std::shared_ptr<TShapeLine>;

class TShapeLine : public TRefCountObject {
public:
    TShapeLine(bool hasLine, ILineStyle ownLineStyle, NullableTDrawingColor styleColor, int styleIndex)
        : FHasLine(hasLine), FOwnLineStyle(std::move(ownLineStyle)), FStyleColor(styleColor), FStyleIndex(styleIndex) {}
    std::u16string ClassName() const override { return u"TShapeLine"; }
    IShapeLine Copy() const; // the own line style is copied
    IFillStyle GetLineFill(const IFormatsWorkbook *workbook) const;
    int GetWidth(const IFormatsWorkbook *workbook, int defaultWidth) const;
    int GetDashing(const IFormatsWorkbook *workbook) const;
    int GetCap(const IFormatsWorkbook *workbook) const;
    int GetCompoundLineType(const IFormatsWorkbook *workbook) const;
    int GetJoin(const IFormatsWorkbook *workbook) const;
    TLineArrow GetHeadArrow(const IFormatsWorkbook *workbook) const;
    TLineArrow GetTailArrow(const IFormatsWorkbook *workbook) const;
    int StyleRefIndex() const { return FHasLine ? FStyleIndex + 1 : 0; }
    // The own style when the predicate holds for it, else the theme style of the index when it does.
    ILineStyle FindLineStyle(const IFormatsWorkbook *workbook,
                             const std::function<bool(const TLineStyle &)> &has) const;

    bool HasLine() const { return FHasLine; }
    void SetHasLine(bool v) { FHasLine = v; }
    const ILineStyle &OwnLineStyle() const { return FOwnLineStyle; }
    void SetOwnLineStyle(ILineStyle s) { FOwnLineStyle = std::move(s); }
    int StyleIndex() const { return FStyleIndex; }
    void SetStyleIndex(int i) { FStyleIndex = i; }
    const NullableTDrawingColor &StyleColor() const { return FStyleColor; }
    void SetStyleColor(const NullableTDrawingColor &c) { FStyleColor = c; }

    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    bool FHasLine;
    ILineStyle FOwnLineStyle;
    NullableTDrawingColor FStyleColor;
    int FStyleIndex;
};

IShapeFill NewShapeFill(bool hasFill, IFillStyle ownFill);
IShapeFill NewShapeFillWithStyle(IFillStyle ownFill, bool hasFill, int styleIndex, bool useBackgroundStyle,
                                 const NullableTDrawingColor &styleColor);
IShapeLine NewShapeLine();
IShapeLine NewShapeLineWithStyle(bool hasLine, ILineStyle ownLineStyle);
IShapeLine NewShapeLineWithStyleRef(bool hasLine, ILineStyle ownLineStyle, const NullableTDrawingColor &styleColor,
                                    int styleIndex);

struct TShapeStyleRef {
    int StyleIndex = 0;      // -1: none
    int ThemeColorIndex = 0; // -1: none
    double Tint = 0;         // below 1 tints the colour by that amount
    int LineWidthFactor = 0; // 0: no theme line style

    static TShapeStyleRef Create(int styleIndex, int colorIndex, int lineWidthFactor, double tint) {
        return {styleIndex, colorIndex, tint, lineWidthFactor};
    }
    void Clear() { *this = TShapeStyleRef(); }
};

// Theme styles by index: none for a negative index, the theme's entry, else the built-in default.
IFillStyle ThemeFillStyle(const IFormatsWorkbook *workbook, int styleIndex);
ILineStyle ThemeLineStyle(const IFormatsWorkbook *workbook, int styleIndex);

void ResolveStyleRefFill(const IFormatsWorkbook *workbook, const TShapeStyleRef &r, const IFillStyle &ownFill,
                         IFillStyle &fill, bool &usedTheme);
void ResolveStyleRefLine(const IFormatsWorkbook *workbook, const TShapeStyleRef &r, const ILineStyle &ownLine,
                         ILineStyle &line, bool &usedTheme, bool merge);
NullableInt32 ScaleLineWidth(const NullableInt32 &width, int factor);

} // namespace sheet
