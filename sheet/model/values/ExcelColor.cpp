// The workbook colour record's constructors, typed reads and header colour codes.
#include "sheet/model/values/ExcelColor.h"

#include <cmath>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/ColorMath.h"

namespace sheet {

namespace {

// Automatic kinds 1..20 and the binary colour indexes that carry them.
constexpr int AutomaticIndexes[21] = {32767, 64, 65, 77, 78, 79, 81, 127, 32767, 66, 67,
                                      68,    69, 70, 71, 72, 73, 74, 75,  76,    80};

double ClampTint(double tint) {
    if (!(tint >= -1))
        return -1;
    return tint > 1 ? 1 : tint;
}

int HexPair(std::u16string_view s) {
    int v = 0;
    for (char16_t c : s) {
        int d = std::max(HexDigitValue(c), 0);
        v = v * 16 + d;
    }
    return v;
}

void Expect(const TExcelColor &color, int type, const char16_t *property) {
    if (color.ColorType != type)
        RaiseCoreError(
            164, {std::u16string(u"TExcelColor.") + property, ColorTypeName(color.ColorType), ColorTypeName(type)});
}

} // namespace

int AutomaticKindOfBiffIndex(int index) {
    for (int kind = 1; kind <= 20; ++kind)
        if (kind != 8 && AutomaticIndexes[kind] == index)
            return kind;
    return index == 32767 ? 8 : 0;
}

int BiffIndexOfAutomaticKind(int kind) {
    return kind >= 1 && kind <= 20 ? AutomaticIndexes[kind] : 32767;
}

TExcelColor ExcelColorFromTheme(int themeColor, double tint) {
    if (themeColor == -1 || !IsValidThemeColor(themeColor))
        RaiseCoreError(166, {u"Theme"});
    return {ctTheme, static_cast<std::uint32_t>(themeColor), ClampTint(tint)};
}

TExcelColor ExcelColorFromRgbBytes(int red, int green, int blue, double tint) {
    return {ctRGB,
            0xFF000000u | (std::uint32_t(red & 0xFF) << 16) | (std::uint32_t(green & 0xFF) << 8) |
                std::uint32_t(blue & 0xFF),
            ClampTint(tint)};
}

TExcelColor ExcelColorFromIndex(int paletteIndex, double tint) {
    if (paletteIndex < 1 || paletteIndex > 56)
        return {ctAutomatic, static_cast<std::uint32_t>(AutomaticKindOfBiffIndex(paletteIndex + 7)), ClampTint(tint)};
    return {ctIndexed, static_cast<std::uint32_t>(paletteIndex), ClampTint(tint)};
}

std::uint32_t ExcelColorRgb(const TExcelColor &color) {
    Expect(color, ctRGB, u"RGB");
    return color.Value;
}

int ExcelColorAutomaticKind(const TExcelColor &color) {
    Expect(color, ctAutomatic, u"Automatic");
    return static_cast<int>(color.Value);
}

int ExcelColorIndex(const TExcelColor &color) {
    Expect(color, ctIndexed, u"Index");
    int stored = static_cast<std::int32_t>(color.Value);
    return stored > 0 ? stored : stored + 8;
}

int ExcelColorTheme(const TExcelColor &color) {
    Expect(color, ctTheme, u"Theme");
    return static_cast<int>(color.Value);
}

TExcelColor ParseHeaderColorCode(std::u16string_view text, std::size_t &position) {
    ++position; // the marker
    if (position > text.size() || text.size() - position <= 6) {
        position = text.size();
        return TExcelColor::Automatic();
    }
    std::u16string_view code = text.substr(position, 6);
    position += 6;
    if (code[2] == u'+' || code[2] == u'-') {
        int theme = (code[0] - u'0') * 10 + (code[1] - u'0');
        int percent = 0;
        for (char16_t c : code.substr(3))
            percent = percent * 10 + (c >= u'0' && c <= u'9' ? c - u'0' : 0);
        double tint = (code[2] == u'-' ? -percent : percent) / 100.0;
        if (!IsValidThemeColor(theme) || theme == -1)
            return TExcelColor::Automatic();
        return ExcelColorFromTheme(theme, tint);
    }
    return ExcelColorFromRgbBytes(HexPair(code.substr(0, 2)), HexPair(code.substr(2, 2)), HexPair(code.substr(4, 2)));
}

} // namespace sheet
