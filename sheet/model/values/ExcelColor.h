// The workbook colour record: automatic (with the system colour that stands in for it), an RGB
// value, a theme colour or a palette index, each with a tint kept within -1..1. Typed reads refuse
// another colour type; the binary colour indexes and the full-colour structures of the file formats
// convert here, and so do the colour codes of page headers and footers. Resolving a colour against
// a workbook's palette and theme is in ExcelColorOps.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sheet {

enum TExcelColorType : int { ctAutomatic = 0, ctRGB = 1, ctTheme = 2, ctIndexed = 3 };

// Value holds what the type needs: the automatic kind, the RGB (blue in the low byte), the theme
// colour number, or the palette index (1..56; -7..0 for the legacy binary indexes 0..7).
struct TExcelColor {
    int ColorType = ctAutomatic;
    std::uint32_t Value = 0;
    double Tint = 0;
    static TExcelColor Automatic() { return {}; }
    static TExcelColor FromAutomatic(int kind) { return {ctAutomatic, static_cast<std::uint32_t>(kind), 0}; }
    static TExcelColor FromArgb(std::uint32_t argb) { return {ctRGB, argb, 0}; }
    bool IsAutomatic() const { return ColorType == ctAutomatic; }
    void Clear() { *this = {}; }
    // Equal types, tints equal to 8 decimals, and equal values.
    bool operator==(const TExcelColor &o) const;
};

// Automatic kinds by the thing coloured (binary indexes 64, 65, 77, 78, 79, 81 and 32767).
enum TAutomaticColorKind : int {
    ackNone = 0,
    ackDefaultForeground = 1,
    ackDefaultBackground = 2,
    ackChartForeground = 3,
    ackChartBackground = 4,
    ackChartNeutral = 5,
    ackTooltipText = 6,
    ackFont = 8
};

// The 56 colours of a new workbook's palette (1-based, 0xRRGGBB); 0 outside.
std::uint32_t StandardPaletteRgb(int index);

// The automatic kind that a binary colour index carries (0 when none), and back (32767 for kind 0).
int AutomaticKindOfBiffIndex(int index);
int BiffIndexOfAutomaticKind(int kind);

// The general form: type, automatic kind, theme colour, tint, palette index and RGB. Core error 166
// for a theme colour that is not one of the theme's; an indexed colour outside 1..56 becomes the
// automatic colour of binary index (index + 7) unless keepIndex is set.
TExcelColor ExcelColorCreate(int colorType, int automaticKind, int themeColor, double tint, int paletteIndex,
                             std::uint32_t rgb, bool keepIndex = false);
TExcelColor ExcelColorFromRgb(std::uint32_t rgb, double tint = 0); // made opaque
TExcelColor ExcelColorFromRgbBytes(int red, int green, int blue, double tint = 0);
TExcelColor ExcelColorFromTheme(int themeColor, double tint = 0);
// 1..56; any other index gives the automatic colour of binary index index + 7.
TExcelColor ExcelColorFromIndex(int paletteIndex, double tint = 0);
// Any index kept as it is (the legacy binary indexes 0..7 store as -7..0).
TExcelColor ExcelColorFromIndexUnchecked(int paletteIndex);
// The binary colour index (its top bit ignored): 64 and above the automatic kind of the index,
// below an indexed colour of palette index (index - 7).
TExcelColor ExcelColorFromBiffIndex(std::uint16_t index);
// The binary full-colour structures: the type read as 16 bits at typeOffset unless a type (0..3) is
// given; the tint a signed 16-bit value / 32767 at tintOffset, or a double there when tintIsDouble;
// the value at valueOffset. Bytes too short give the automatic colour.
TExcelColor ExcelColorFromColorBytes(std::span<const std::uint8_t> bytes, int typeOffset, int givenType,
                                     int tintOffset, bool tintIsDouble, int valueOffset);
// The 8-byte form: type at 0, tint at 2, value at 4.
TExcelColor ExcelColorFromFullColorBytes(std::span<const std::uint8_t> bytes);

// Core error 164 when the colour is of another type.
std::uint32_t ExcelColorRgb(const TExcelColor &color);
int ExcelColorAutomaticKind(const TExcelColor &color);
int ExcelColorIndex(const TExcelColor &color); // stored index, legacy indexes 0..7 read as 1..8
int ExcelColorTheme(const TExcelColor &color);
// The theme colour number folded into 0..12 (negative 0, 256 and above lose 256, above 12 0).
int ExcelColorThemeIndexNormalized(const TExcelColor &color);

// Type, then tint rounded to 8 decimals, then the type's value: -1, 0, 1.
int ExcelColorCompare(const TExcelColor &a, const TExcelColor &b);
inline bool ExcelColorSameAs(const TExcelColor &a, const TExcelColor &b) { return ExcelColorCompare(a, b) == 0; }
int ExcelColorHash(const TExcelColor &color);
// The looser pair: every automatic colour is like every other.
bool ExcelColorSameOrBothAutomatic(const TExcelColor &a, const TExcelColor &b);
int ExcelColorLooseHash(const TExcelColor &color);

// Reads the six characters after the colour marker at position: "TT+NNN" (a theme colour and its
// tint in percent) or "RRGGBB"; fewer than seven characters left give the automatic colour.
TExcelColor ParseHeaderColorCode(std::u16string_view text, std::size_t &position);

} // namespace sheet
