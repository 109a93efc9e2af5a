// The cell font record of the workbook model as the drawing measures need it.
#pragma once

#include <cstdint>
#include <string>

#include "sheet/model/values/ExcelColor.h"

namespace sheet {

enum TFontScheme : int { fsNone = 0, fsMinor = 1, fsMajor = 2 };

// Style bits: 1 bold, 2 italic, 4 strike-out, 8 superscript, 16 subscript. Underline: 0 none,
// 1 single, 2 double, 3 single accounting, 4 double accounting.
struct TZvFont {
    std::u16string Name;
    std::int32_t Size20 = 0; // twentieths of a point
    TExcelColor Color;
    std::uint16_t Style = 0;
    std::int32_t Underline = 0;
    std::uint8_t Family = 0;
    std::uint8_t CharSet = 0;
    int Scheme = fsNone;

    static TZvFont Create(std::u16string name, int size20, TExcelColor color, int style, int underline, int family,
                          int charSet, int scheme) {
        return {std::move(name),
                size20,
                color,
                static_cast<std::uint16_t>(style),
                underline,
                static_cast<std::uint8_t>(family),
                static_cast<std::uint8_t>(charSet),
                scheme};
    }
    static TZvFont Unset() { return {u"", -1, TExcelColor(), 0, 0, 0, 0, fsNone}; }
    static TZvFont InitDefault() { return {u"Arial", 200, TExcelColor::FromAutomatic(8), 0, 0, 0, 0, fsNone}; }
    // Every field zero.
    void Clear() { *this = {u"", 0, TExcelColor(), 0, 0, 0, 0, fsNone}; }
    bool IsEmpty() const { return Name.empty(); }
    static bool HasNoName(const TZvFont &font) { return font.Name.empty(); }
    static bool HasName(const TZvFont &font) { return !font.Name.empty(); }
    // Names compare case-sensitively.
    static bool SameAs(const TZvFont &a, const TZvFont &b) { return a == b; }
    bool operator==(const TZvFont &) const = default;
};

} // namespace sheet
