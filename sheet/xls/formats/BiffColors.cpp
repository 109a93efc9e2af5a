// Colour index conversions of the BIFF records.
#include "sheet/xls/formats/BiffColors.h"

namespace sheet {

// A kind without a case of its own, such as ackNone or ackDefaultForeground, gives 64.
int AutomaticColorCode(int kind) {
    switch (kind) {
    case ackDefaultBackground:
        return 65;
    case ackChartForeground:
        return 77;
    case ackChartBackground:
        return 78;
    case ackChartNeutral:
        return 79;
    case ackTooltipText:
        return 81;
    case ackFont:
        return 0x7FFF;
    default:
        return 64;
    }
}

TExcelColor IndexedColor(int paletteIndex) {
    TExcelColor c;
    c.ColorType = 3;
    // An index of 0 or below wraps to a large unsigned value; the readers cast it back to 32
    // signed bits, so -7 comes out as -7.
    c.Value = static_cast<std::uint32_t>(paletteIndex);
    return c;
}

TExcelColor ColorFromBiffIndex(std::uint16_t index) {
    // The top bit is dropped first: 0x8008 reads as 8 and becomes palette index 1.
    const int i = index & 0x7FFF;
    if (i >= 64)
        return TExcelColor::Automatic();
    // Codes 0 to 7 keep their place below the palette (index -7 to 0), so they are written back as read.
    return IndexedColor(i - 7);
}

namespace {

int NearestCode(std::uint32_t rgb, const TPaletteRecord &palette) {
    // The palette answers with a 0-based position, and its first entry has code 8.
    return palette.NearestColorIndex(TUIColor::FromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF)) + 8;
}

int Convert(const TExcelColor &color, const TPaletteRecord &palette, int automaticKind,
            const TThemeColorResolver &theme) {
    switch (color.ColorType) {
    case 1:
        return NearestCode(color.Value & 0xFFFFFF, palette);
    case 2:
        return theme ? NearestCode(theme(color) & 0xFFFFFF, palette) : AutomaticColorCode(automaticKind);
    case 3: {
        const int index = static_cast<std::int32_t>(color.Value);
        // Undoes ColorFromBiffIndex: index 1 gives code 8 and index -7 gives code 0.
        if (index >= -7 && index <= PaletteColorCount)
            return index + 7;
        return AutomaticColorCode(automaticKind);
    }
    default:
        return AutomaticColorCode(automaticKind);
    }
}

} // namespace

int ColorToBiffIndex(const TExcelColor &color, const TPaletteRecord &palette, int automaticKind,
                     TColorIndexCache *cache, const TThemeColorResolver &theme) {
    // automaticKind is not compared, so one cache must serve one kind only.
    if (cache && cache->Code >= 0 && cache->Color == color && cache->PaletteStamp == palette.ChangeCount())
        return cache->Code;
    const int code = Convert(color, palette, automaticKind, theme);
    // A theme colour also depends on the resolver, which the cache does not hold, so it is worked
    // out on each call.
    if (cache && color.ColorType != 2)
        *cache = {color, palette.ChangeCount(), code};
    return code;
}

int ColorToPocketIndex(const TExcelColor &color, const TPaletteRecord &palette) {
    switch (color.ColorType) {
    case 1:
        return palette.NearestColorIndex(
            TUIColor::FromRgb((color.Value >> 16) & 0xFF, (color.Value >> 8) & 0xFF, color.Value & 0xFF));
    case 3: {
        const int index = static_cast<std::int32_t>(color.Value);
        // Indexes from -7 to 0 have no palette position and give 255 too.
        return index >= 1 && index <= PaletteColorCount ? index - 1 : 255;
    }
    default:
        return 255;
    }
}

} // namespace sheet
