// The workbook colour record's constructors, typed reads, order, hashes and binary forms.
#include "sheet/model/values/ExcelColor.h"

#include <cmath>
#include <cstring>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/ColorMath.h"
#include "sheet/model/values/NumberText.h"

namespace sheet {

namespace {

// Automatic kinds 1..20 and the binary colour indexes that carry them.
constexpr int AutomaticIndexes[21] = {32767, 64, 65, 77, 78, 79, 81, 127, 32767, 66, 67,
                                      68,    69, 70, 71, 72, 73, 74, 75,  76,    80};

// Position is the palette index minus one. The values carry no alpha, and some colours occur more
// than once, so a colour does not lead back to a single index.
constexpr std::uint32_t StandardPalette[56] = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, //
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, //
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, //
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, //
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, //
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, //
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// The negated test also catches NaN, which becomes -1. Otherwise 1.5 becomes 1 and -3 becomes -1.
double ClampTint(double tint) {
    if (!(tint >= -1))
        return -1;
    return tint > 1 ? 1 : tint;
}

int HexPair(std::u16string_view s) {
    int v = 0;
    for (char16_t c : s) {
        // A character that is not a hex digit counts as 0, so malformed text still gives a number:
        // "1F" is 31 and "G5" is 5.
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

// An index outside 1..56 gives 0, the same value as the black of index 1, so callers that must
// tell them apart check the range first.
std::uint32_t StandardPaletteRgb(int index) {
    return index >= 1 && index <= 56 ? StandardPalette[index - 1] : 0;
}

// Kind 8 is left out of the loop and handled by the last line. An index that no kind carries gives
// 0, while 66 gives 9.
int AutomaticKindOfBiffIndex(int index) {
    for (int kind = 1; kind <= 20; ++kind)
        if (kind != 8 && AutomaticIndexes[kind] == index)
            return kind;
    return index == 32767 ? 8 : 0;
}

// Kind 0 and any unknown kind are written as 32767, which reads back as kind 8, so these do not
// survive a round trip.
int BiffIndexOfAutomaticKind(int kind) {
    return kind >= 1 && kind <= 20 ? AutomaticIndexes[kind] : 32767;
}

// Value holds something different for each type: ARGB, theme number, palette index or automatic
// kind. The arguments that belong to other types are ignored.
TExcelColor ExcelColorCreate(int colorType, int automaticKind, int themeColor, double tint, int paletteIndex,
                             std::uint32_t rgb, bool keepIndex) {
    tint = ClampTint(tint);
    switch (colorType) {
    case ctRGB:
        return {ctRGB, rgb, tint};
    case ctTheme:
        // -1 is tested apart from the validity check, so it is refused whatever that check says
        // about it.
        if (themeColor == -1 || !IsValidThemeColor(themeColor))
            RaiseCoreError(166, {u"Theme"});
        return {ctTheme, static_cast<std::uint32_t>(themeColor), tint};
    case ctIndexed:
        // Palette indexes lie 7 below the binary ones, so 57 is looked up as 64 and becomes
        // automatic kind 1. With keepIndex the number is stored unchanged, even when it is zero or
        // negative.
        if (!keepIndex && (paletteIndex < 1 || paletteIndex > 56))
            return {ctAutomatic, static_cast<std::uint32_t>(AutomaticKindOfBiffIndex(paletteIndex + 7)), tint};
        return {ctIndexed, static_cast<std::uint32_t>(paletteIndex), tint};
    default:
        return {ctAutomatic, static_cast<std::uint32_t>(automaticKind), tint};
    }
}

TExcelColor ExcelColorFromRgb(std::uint32_t rgb, double tint) {
    // The alpha is forced to 255, so RGB values with and without an alpha byte give equal colours.
    // The -9 only fills the palette argument, which an RGB colour does not use.
    return ExcelColorCreate(ctRGB, 0, -1, tint, -9, rgb | 0xFF000000u);
}

TExcelColor ExcelColorFromTheme(int themeColor, double tint) {
    return ExcelColorCreate(ctTheme, 0, themeColor, tint, -9, 0);
}

TExcelColor ExcelColorFromRgbBytes(int red, int green, int blue, double tint) {
    // Only the low eight bits of each channel are kept: 256 becomes 0 and -1 becomes 255, with no
    // clamping.
    return ExcelColorFromRgb((std::uint32_t(red & 0xFF) << 16) | (std::uint32_t(green & 0xFF) << 8) |
                                 std::uint32_t(blue & 0xFF),
                             tint);
}

TExcelColor ExcelColorFromIndex(int paletteIndex, double tint) {
    return ExcelColorCreate(ctIndexed, 0, -1, tint, paletteIndex, 0);
}

TExcelColor ExcelColorFromIndexUnchecked(int paletteIndex) {
    return ExcelColorCreate(ctIndexed, 0, -1, 0, paletteIndex, 0, true);
}

TExcelColor ExcelColorFromBiffIndex(std::uint16_t index) {
    const int i = index & 0x7FFF;
    if (i >= 64)
        return TExcelColor::FromAutomatic(AutomaticKindOfBiffIndex(i));
    return ExcelColorFromIndexUnchecked(i - 7);
}

// Reads a colour whose parts lie at offsets given by the caller; a negative givenType means the
// type is in the bytes, low byte first. Data that is too short or has an unknown type gives the
// automatic colour and raises no error.
TExcelColor ExcelColorFromColorBytes(std::span<const std::uint8_t> bytes, int typeOffset, int givenType,
                                     int tintOffset, bool tintIsDouble, int valueOffset) {
    auto fits = [&](int offset, int size) {
        return offset >= 0 && static_cast<std::size_t>(offset) + size <= bytes.size();
    };
    int type = givenType;
    if (type < 0) {
        if (!fits(typeOffset, 2))
            return TExcelColor::Automatic();
        type = bytes[typeOffset] | (bytes[typeOffset + 1] << 8);
    }
    double tint = 0;
    if (tintIsDouble) {
        if (!fits(tintOffset, 8))
            return TExcelColor::Automatic();
        // Copied with memcpy because the offset need not be aligned for a double.
        std::memcpy(&tint, bytes.data() + tintOffset, 8);
    } else {
        if (!fits(tintOffset, 2))
            return TExcelColor::Automatic();
        // The signed 16-bit number is scaled so that 32767 means 1. The lowest value, -32768,
        // falls just below -1 and is clamped later.
        tint = static_cast<std::int16_t>(bytes[tintOffset] | (bytes[tintOffset + 1] << 8)) / 32767.0;
    }
    switch (type) {
    case 0:
    case 1: {
        if (!fits(valueOffset, 1))
            return TExcelColor::Automatic();
        TExcelColor c = ExcelColorFromBiffIndex(bytes[valueOffset]);
        // The index route takes no tint, so it is set afterwards and has to be clamped here, as
        // ExcelColorCreate never sees it.
        c.Tint = ClampTint(tint);
        return c;
    }
    case 2:
        if (!fits(valueOffset, 3))
            return TExcelColor::Automatic();
        return ExcelColorFromRgbBytes(bytes[valueOffset], bytes[valueOffset + 1], bytes[valueOffset + 2], tint);
    case 3:
        // The theme number is checked before the call because ExcelColorFromTheme would raise
        // error 166, while bad bytes should only lead to the automatic colour.
        if (!fits(valueOffset, 1) || !IsValidThemeColor(bytes[valueOffset]))
            return TExcelColor::Automatic();
        return ExcelColorFromTheme(bytes[valueOffset], tint);
    default:
        return TExcelColor::Automatic();
    }
}

TExcelColor ExcelColorFromFullColorBytes(std::span<const std::uint8_t> bytes) {
    // The type is at 0, the 16-bit tint at 2 and the value at 4, so an index or theme colour needs
    // 5 bytes and an RGB colour 7.
    return ExcelColorFromColorBytes(bytes, 0, -1, 2, false, 4);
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
    // Value is unsigned, so the cast brings back the negative numbers that ExcelColorFromBiffIndex
    // stores. Binary index 0 is held as -7 and reads as 1, just as binary index 8 does.
    int stored = static_cast<std::int32_t>(color.Value);
    return stored > 0 ? stored : stored + 8;
}

int ExcelColorTheme(const TExcelColor &color) {
    Expect(color, ctTheme, u"Theme");
    return static_cast<int>(color.Value);
}

// The type is not checked, so the caller must pass a theme colour. The result lies within 0..12:
// 260 gives 4, while 13 and negative numbers give 0.
int ExcelColorThemeIndexNormalized(const TExcelColor &color) {
    int theme = static_cast<std::int32_t>(color.Value);
    if (theme < 0)
        return 0;
    if (theme >= 256)
        theme -= 256;
    return theme > 12 ? 0 : theme;
}

int ExcelColorCompare(const TExcelColor &a, const TExcelColor &b) {
    if (int c = CompareInt(a.ColorType, b.ColorType))
        return c;
    // Tints are compared after rounding, so tiny differences from computing or storing them do not
    // make two colours unequal.
    const double ta = RoundTo8Digits(a.Tint), tb = RoundTo8Digits(b.Tint);
    if (ta != tb)
        return ta < tb ? -1 : 1;
    if (a.ColorType == ctRGB)
        return CompareInt(a.Value, b.Value);
    // Palette indexes may be negative, so they are compared as signed numbers; otherwise a stored
    // -7 would sort after 56.
    return CompareInt(static_cast<std::int32_t>(a.Value), static_cast<std::int32_t>(b.Value));
}

bool TExcelColor::operator==(const TExcelColor &o) const {
    return ExcelColorCompare(*this, o) == 0;
}

int ExcelColorHash(const TExcelColor &color) {
    // Uses the rounded tint as ExcelColorCompare does; with the raw one, colours that compare
    // equal could get different hashes.
    return HashArguments({color.ColorType, static_cast<std::int64_t>(color.Value), RoundTo8Digits(color.Tint)});
}

bool ExcelColorSameOrBothAutomatic(const TExcelColor &a, const TExcelColor &b) {
    // Automatic colours match here whatever their kind and tint, unlike in operator==.
    if (a.IsAutomatic() && b.IsAutomatic())
        return true;
    return ExcelColorSameAs(a, b);
}

int ExcelColorLooseHash(const TExcelColor &color) {
    // All automatic colours need one shared hash because ExcelColorSameOrBothAutomatic treats them
    // as the same; use the two functions together.
    return color.IsAutomatic() ? 6473 : ExcelColorHash(color);
}

// On entry position is at the marker, and on return it is behind the code, even when the code is
// unusable, so the caller can go on reading from there.
TExcelColor ParseHeaderColorCode(std::u16string_view text, std::size_t &position) {
    ++position; // the marker
    // The first test keeps the unsigned subtraction from wrapping round. The six characters must
    // be followed by at least one more; otherwise the rest of the text is consumed and the colour
    // is automatic.
    if (position > text.size() || text.size() - position <= 6) {
        position = text.size();
        return TExcelColor::Automatic();
    }
    std::u16string_view code = text.substr(position, 6);
    position += 6;
    // A sign is no hex digit, so at the third place it marks the theme form: "04-025" is theme 4
    // with tint -0.25, while "FF8000" is red 255, green 128, blue 0.
    if (code[2] == u'+' || code[2] == u'-') {
        int theme = (code[0] - u'0') * 10 + (code[1] - u'0');
        int percent = 0;
        for (char16_t c : code.substr(3))
            percent = percent * 10 + (c >= u'0' && c <= u'9' ? c - u'0' : 0);
        double tint = (code[2] == u'-' ? -percent : percent) / 100.0;
        // The two characters are not checked for being digits, so the number may be anything, even
        // -1 for "0/". Testing it here avoids the error that ExcelColorFromTheme would raise.
        if (!IsValidThemeColor(theme) || theme == -1)
            return TExcelColor::Automatic();
        return ExcelColorFromTheme(theme, tint);
    }
    return ExcelColorFromRgbBytes(HexPair(code.substr(0, 2)), HexPair(code.substr(2, 2)), HexPair(code.substr(4, 2)));
}

} // namespace sheet
