// The workbook colour resolved against a workbook: to RGB through its palette and theme, to the
// palette and binary colour indexes of the file formats, to a drawing colour and back, and into
// another workbook's palette. Also the hook by which a format's colours move between workbooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "sheet/model/formats/FormatsWorkbook.h"
#include "sheet/model/values/DrawingColor.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/model/values/UIColor.h"

namespace sheet {

// The system colour that stands in for an automatic kind (black for kind 0 and the kinds without one).
TUIColor AutomaticColorRgb(int kind);
// The colour with its tint applied to the HSL luminance; a tint of 0 leaves it as it is.
TUIColor ExcelColorApplyTint(const TExcelColor &color, TUIColor rgb);
// The colour shown: an automatic colour takes defaultColor (tinted) when one is given, else its
// system colour; theme and indexed colours need a workbook and give the empty colour without one.
// Core error 0 for a theme definition that is itself a theme colour.
TUIColor ExcelColorToRgb(const TExcelColor &color, const IFormatsWorkbook *workbook,
                         TUIColor defaultColor = TUIColor::Empty());
// 0-based palette index: 255 for automatic, the nearest entry for RGB and theme colours.
int ExcelColorToPaletteIndex(const TExcelColor &color, const IFormatsWorkbook *workbook);
// The 16-bit binary colour index: automatic colours by their kind (defaultKind standing in for kind
// 0), RGB and theme colours the nearest palette entry + 7, indexed ones their index + 7.
int ExcelColorToBiffIndex(const TExcelColor &color, const IFormatsWorkbook *workbook, int defaultKind);

// What ExcelColorToBiffIndexCached found last; reused while nothing it was found from changed.
struct TBiffIndexCache {
    TExcelColor Color;
    int PaletteVersion = 0;
    TUIColor Rgb = TUIColor::Empty();
    int Index = -1; // -1: empty
    TDrawingColor ThemeColor;
};
int ExcelColorToBiffIndexCached(const TExcelColor &color, const IFormatsWorkbook *workbook, int defaultKind,
                                TBiffIndexCache &cache);
// Makes the cache answer index for the colour, as a file that gave both wrote them.
void PrimeBiffIndexCache(TBiffIndexCache &cache, const TExcelColor &color, const IFormatsWorkbook *workbook,
                         int index);

TDrawingColor ExcelColorToDrawingColor(const TExcelColor &color, const IFormatsWorkbook *workbook);
// An indexed colour whose palette entry differs between the workbooks becomes the source's RGB.
TExcelColor ExcelColorLocalizeIndexed(const TExcelColor &color, const IFormatsWorkbook *source,
                                      const IFormatsWorkbook *target);
// "#RRGGBB" of the colour shown.
std::u16string ExcelColorToHexText(const IFormatsWorkbook *workbook, const TExcelColor &color);

// The drawing colour shown, theme colours through the workbook's definitions (core error 0 for a
// definition that is itself a theme colour; black without a workbook).
TUIColor DrawingColorToRgb(const TDrawingColor &color, const IFormatsWorkbook *workbook);
void DrawingColorToRgbBytes(const TDrawingColor &color, const IFormatsWorkbook *workbook, int &red, int &green,
                            int &blue);
// Theme colours and system colours with a binary index keep their kind; anything else its RGB.
TExcelColor DrawingColorToExcelColor(const TDrawingColor &color, const IFormatsWorkbook *workbook);

// A colour of the source workbook as the destination workbook names it.
using TColorConversion = std::function<TExcelColor(const TExcelColor &)>;

// 0 when equal within the math library's same-value tolerance; -1 when a is the greater (or either
// is not a number); 1 when a is the smaller.
int CompareDoubleReversed(double a, double b);

} // namespace sheet
