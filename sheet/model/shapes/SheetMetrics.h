// Sheet measures for drawings: row heights and column widths in pixels, points and twips, the width
// of "0" in the workbook's default font (measured with Qt's font metrics and cached per workbook),
// default row heights, and conversions between workbook fonts and screen fonts.
#pragma once

#include <QFont>
#include <cstdint>
#include <string>

#include "sheet/model/values/ZvFont.h"

namespace sheet {

// One workbook's cached character widths, keyed by font and screen scale.
struct TCachedFontWidth {
    double ZeroWidth = 0;       // pixels at 96 dpi, rounded
    double ZeroWidthScaled = 0; // pixels at the scaled resolution, rounded
    double SpaceWidth = 0;      // pixels at the scaled resolution
    std::u16string FontName;
    std::int32_t FontSize = 0;
    std::uint16_t FontStyle = 0;
    std::int32_t Scale = 0;

    static TCachedFontWidth Create(const TZvFont &font, int scale, double zeroWidth, double zeroWidthScaled,
                                   double spaceWidth);
    bool Matches(const TZvFont &font, int scale) const;
    void Clear() { *this = TCachedFontWidth(); }
};

// What a sheet offers the drawing code; rows and columns 1-based, heights in twips, widths in 1/256
// of a character.
class IRowColSize {
public:
    virtual ~IRowColSize() = default;
    virtual int DefaultRowHeight(int reserved) const = 0;
    virtual bool IsRowDefault(int row) const = 0;
    virtual int RowHeight(int row, bool hiddenIsZero) const = 0;
    virtual int ColWidth(int col, bool hiddenIsZero) const = 0;
    virtual TCachedFontWidth GetCachedFontWidth() const = 0;
    virtual void SetCachedFontWidth(const TCachedFontWidth &record) = 0;
    virtual int DefaultColWidth() const = 0;
    virtual bool ShowFormulas() const = 0;
    virtual TZvFont DefaultFont() const = 0;
    virtual double WidthCorrection() const = 0;
    virtual double HeightCorrection() const = 0;
    virtual int ScreenScale() const = 0;
};

// Width of "0" in pixels (scaled: at the screen scale).
double CharWidth(IRowColSize &rcs, bool scaled);
double SpaceCharWidth(IRowColSize &rcs);
double ColMult(IRowColSize &rcs);
double ColMultDisplay(IRowColSize &rcs);
double RowMultDisplay(IRowColSize &rcs);
double RowHeightPx(IRowColSize &rcs, int row);
double RowHeightTwips(IRowColSize &rcs, int row);
double ColWidthPx(IRowColSize &rcs, int col);
double RowHeightDisplay(IRowColSize &rcs, int row);
double ColWidthDisplay(IRowColSize &rcs, int col);
int CharsToColWidth(int characters);
int ColWidthToChars(int width);
int DefaultRowHeightOf(const TZvFont &font); // twips
// Whether fonts can be measured here: a program without a GUI application cannot.
bool CanMeasureScreenFonts();

// Underline and strike-out of a screen font.
struct TScreenFontDecoration {
    int Underline = 0; // 0 none, 1 single, 2 double
    bool StrikeOut = false;
};

QFont CreateScreenFont(std::u16string_view name, int styleBits, double sizePoints);
int ScreenFontStyleOf(const TZvFont &font);
TScreenFontDecoration ScreenFontDecorationOf(const TZvFont &font);
TZvFont FontFromScreenFont(const QFont &font, const TExcelColor &color, const TScreenFontDecoration &decoration,
                           double scale);

} // namespace sheet
