// Colour indexes of BIFF records and the workbook colours they stand for: indexes below 64 name
// palette entries, 64 and above system colours (read as automatic). Writing maps RGB and theme
// colours to the nearest palette entry, with a per-record cache keyed on the palette's changes.
#pragma once

#include <cstdint>
#include <functional>

#include "sheet/model/values/ZvFont.h"
#include "sheet/xls/formats/PaletteRecord.h"

namespace sheet {

// Codes written for an automatic colour, by the kind of thing coloured.
enum TAutomaticColorKind : int {
    ackNone = 0,
    ackDefaultForeground = 1, // 64
    ackDefaultBackground = 2, // 65
    ackChartForeground = 3,   // 77
    ackChartBackground = 4,   // 78
    ackChartNeutral = 5,      // 79
    ackTooltipText = 6,       // 81
    ackFont = 7               // 0x7FFF
};
int AutomaticColorCode(int kind);

// The RGB value a theme colour has in the workbook (0xRRGGBB); the writer needs one only for theme
// colours.
using TThemeColorResolver = std::function<std::uint32_t(const TExcelColor &)>;

struct TColorIndexCache {
    TExcelColor Color;
    std::int32_t PaletteStamp = 0;
    int Code = -1; // -1: empty
};

TExcelColor ColorFromBiffIndex(std::uint16_t index);
TExcelColor IndexedColor(int paletteIndex); // 1-based palette index; -7 to 0 for codes 0 to 7
// A 16-bit BIFF colour index. Theme colours without a resolver write the automatic code.
int ColorToBiffIndex(const TExcelColor &color, const TPaletteRecord &palette, int automaticKind,
                     TColorIndexCache *cache = nullptr, const TThemeColorResolver &theme = {});

// 0-based palette position of pocket files: the nearest entry for RGB, the entry of an indexed
// colour, 255 for automatic and theme colours.
int ColorToPocketIndex(const TExcelColor &color, const TPaletteRecord &palette);

} // namespace sheet
