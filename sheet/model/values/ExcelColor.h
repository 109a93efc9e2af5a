// Building and reading the workbook colour record: tints kept within -1..1, theme numbers checked,
// palette indexes outside the palette read as the automatic colour of their binary index, typed
// reads that refuse another colour type, and the colour codes of page headers and footers.
#pragma once

#include <string>
#include <string_view>

#include "sheet/model/values/ZvFont.h"

namespace sheet {

enum TExcelColorType : int { ctAutomatic = 0, ctRGB = 1, ctTheme = 2, ctIndexed = 3 };

// The automatic kind that a binary colour index carries (0 when none), and back (32767 for none).
int AutomaticKindOfBiffIndex(int index);
int BiffIndexOfAutomaticKind(int kind);

// Core error 166 for a theme colour that is not one of the theme's.
TExcelColor ExcelColorFromTheme(int themeColor, double tint = 0);
TExcelColor ExcelColorFromRgbBytes(int red, int green, int blue, double tint = 0);
// 1..56; any other index gives the automatic colour of binary index index + 7.
TExcelColor ExcelColorFromIndex(int paletteIndex, double tint = 0);

// Core error 164 when the colour is of another type.
std::uint32_t ExcelColorRgb(const TExcelColor &color);
int ExcelColorAutomaticKind(const TExcelColor &color);
int ExcelColorIndex(const TExcelColor &color); // stored index, legacy indexes 0..7 read as 1..8
int ExcelColorTheme(const TExcelColor &color);

// Reads the six characters after the colour marker at position: "TT+NNN" (a theme colour and its
// tint in percent) or "RRGGBB"; fewer than seven characters left give the automatic colour.
TExcelColor ParseHeaderColorCode(std::u16string_view text, std::size_t &position);

} // namespace sheet
