// Colour operands of the property table: RGB, palette, fixed, system and shape-relative colours
// with their modifiers, and the operands model colours are written as.
#include <algorithm>

#include "sheet/model/formats/FormatsWorkbook.h"
#include "sheet/workbook/shapes/OptRecord.h"

namespace sheet {

namespace {

// Shape-relative colours may refer to one another, a fill to the line and the line back to the
// fill. Past this nesting the answer is the empty colour, which ends such a cycle.
constexpr int MaxColorDepth = 20;

// The operand keeps red in its lowest byte, while the model wants it above green and blue, so the
// outer bytes change places: 0x000000FF becomes 0xFFFF0000, opaque red. The operand's top byte is
// dropped.
TDrawingColor Rgb(std::uint32_t op) {
    return TDrawingColor::FromRgb(0xFF000000u | (op & 0xFF) << 16 | (op & 0xFF00) | ((op >> 16) & 0xFF));
}

// Black, white, red, lime, blue, yellow, fuchsia, aqua.
constexpr std::uint32_t FixedColors[8] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00,
                                          0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};

// Several indices share one system colour and 0 means the index has none, so the mapping cannot be
// inverted exactly.
int SystemOfOfficeIndex(int index) {
    switch (index) {
    case 64:
    case 72:
    case 77:
        return sysWindowText;
    case 65:
    case 75:
    case 78:
        return sysWindow;
    case 66:
    case 76:
        return sysWindowFrame;
    case 67:
        return sysBtnFace;
    case 68:
        return sysBtnText;
    case 69:
        return sysBtnHighlight;
    case 70:
        return sysBtnShadow;
    case 71:
        return sysHighlight;
    case 73:
        return sysScrollBar;
    case 80:
        return sysInfoBk;
    default:
        return 0;
    }
}

// The search runs upward, so a system colour with several indices gets the lowest: sysWindow gives
// 65, not 75 or 78.
int OfficeIndexOfSystem(int system) {
    for (int index = 64; index <= 80; ++index)
        if (SystemOfOfficeIndex(index) == system)
            return index;
    return 0;
}

int Clamp255(int c) { return std::clamp(c, 0, 255); }

} // namespace

TDrawingColor SystemColorByIndex(int index) {
    static constexpr int table[20] = {sysBtnFace,       sysWindowText,      sysMenu,           sysHighlight,
                                      sysHighlightText, sysCaptionText,     sysActiveCaption,  sysBtnHighlight,
                                      sysBtnShadow,     sysBtnText,         sysGrayText,       sysInactiveCaption,
                                      sysInactiveCaptionText, sysInfoBk,    sysInfoText,       sysMenuText,
                                      sysScrollBar,     sysWindow,          sysWindowFrame,    sys3dLight};
    // DecodeSystemColor lets 20 through as well, which is one past the table and ends here as the
    // empty colour.
    if (index < 0 || index >= 20)
        return TDrawingColor::EmptyColor();
    return TDrawingColor::FromSystem(table[index]);
}

TDrawingColor TEscherOPTRecord::DecodeColor(std::uint32_t op, const IFormatsWorkbook *workbook, int depth,
                                            bool lightDefault) const {
    // The top byte says how to read the rest, and the tests below run in order of precedence. 0xFF
    // counts as no flags, so the default operand 0xFFFFFFFF reads as plain white.
    std::uint32_t flags = op >> 24;
    if (flags == 0xFF)
        flags = 0;
    if (flags & 0x01)
        return Rgb(op);
    if (flags & 0x08) {
        const int index = static_cast<int>(op & 0xFFFF);
        if (index < 8)
            return TDrawingColor::FromRgb(0xFF000000u | FixedColors[index]);
        // Palette entries are counted from 1 and follow the eight fixed colours: index 8 is entry
        // 1 and index 63 is entry 56. With a palette of 56, index 64 would need entry 57 and falls
        // through to the system colours.
        if (workbook && workbook->PaletteSize() >= index - 7)
            return TDrawingColor::FromRgb(0xFF000000u | workbook->PaletteColor(index - 7));
        // Without a workbook the indices from 8 up arrive here too. One that has no system colour,
        // such as 10 or 74, gives the empty colour.
        if (index <= 80) {
            const int system = SystemOfOfficeIndex(index);
            return system ? TDrawingColor::FromSystem(system) : TDrawingColor::EmptyColor();
        }
        return TDrawingColor::FromRgb(lightDefault ? 0xFFFFFFFFu : 0xFF000000u);
    }
    if (flags & 0x10)
        return DecodeSystemColor(workbook, depth, op);
    return Rgb(op);
}

TDrawingColor TEscherOPTRecord::DecodeColorWithAlpha(std::uint32_t op, const IFormatsWorkbook *workbook, int depth,
                                                     bool lightDefault, double opacity) const {
    TDrawingColor c = DecodeColor(op, workbook, depth, lightDefault);
    // An opaque colour gets no alpha transform; AlphaOf reads its absence as 1.
    if (opacity < 1)
        c.TransformList.push_back(TColorTransform::Create(ctAlpha, opacity));
    return c;
}

// The default is an operand, not a model colour: it passes through the same decoding, so 0x0000FF
// would mean red.
TDrawingColor TEscherOPTRecord::GetColor(int id, std::uint32_t def, int depth, bool lightDefault,
                                         const IFormatsWorkbook *workbook, double opacity) const {
    return DecodeColorWithAlpha(GetUInt(id, def), workbook, depth, lightDefault, opacity);
}

// The low byte of the operand picks the base colour, bits 8 to 11 the modifier and bits 16 to 23
// its parameter; 0x2000 inverts and 0x4000 toggles the top bit of each channel.
TDrawingColor TEscherOPTRecord::DecodeSystemColor(const IFormatsWorkbook *workbook, int depth,
                                                  std::uint32_t op) const {
    if (depth > MaxColorDepth)
        return TDrawingColor::EmptyColor();
    if (op <= 20)
        return SystemColorByIndex(static_cast<int>(op));
    TDrawingColor c = TDrawingColor::EmptyColor();
    const int low = static_cast<int>(op & 0xFF);
    if (low <= 20)
        c = SystemColorByIndex(low);
    // Grey replaces a base from the system table, but the property references in the switch below
    // still override it.
    if (op & 0x8000)
        c = TDrawingColor::FromRgb(0xFF808080u);
    // Each reference to another property goes one level deeper; passing depth unchanged would let
    // two colours that name each other recurse without end.
    const int next = depth + 1;
    switch (low) {
    case 0xF0:
    case 0xF7:
        c = GetColor(0x0181, 0, next, true, workbook, GetFixed(0x0182, 1.0));
        break;
    // A shape without a line answers with its fill colour instead.
    case 0xF1:
        c = HasLine() ? GetColor(0x01C0, 0x808080, next, true, workbook, GetFixed(0x01C1, 1.0))
                      : GetColor(0x0181, 0, next, true, workbook, GetFixed(0x0182, 1.0));
        break;
    case 0xF2:
        c = GetColor(0x01C0, 0, next, true, workbook, GetFixed(0x01C1, 1.0));
        break;
    case 0xF3:
        c = GetColor(0x0201, 0, next, true, workbook, GetFixed(0x0204, 1.0));
        break;
    case 0xF5:
        c = GetColor(0x0183, 0, next, true, workbook, GetFixed(0x0184, 1.0));
        break;
    case 0xF6:
        c = GetColor(0x01C2, 0, next, true, workbook, 1.0);
        break;
    case 0xFF:
        c = TDrawingColor::FromRgb(0xFF000000u | ((op >> 8) & 0xFF) << 16 | ((op >> 16) & 0xFF) << 8 | (op >> 24));
        break;
    default:
        break;
    }
    const int modifier = static_cast<int>(op & 0x0F00), p = static_cast<int>((op >> 16) & 0xFF);
    const bool toggle = (op & 0x4000) != 0, invert = (op & 0x2000) != 0;
    // An unmodified colour goes back as it is, with its system kind and alpha transform. The
    // arithmetic below needs channels and so turns it into fixed RGB.
    if (modifier == 0 && !toggle && !invert)
        return c;
    const TUIColor shown = ResolveDrawingColor(c, nullptr);
    int ch[3] = {shown.R(), shown.G(), shown.B()};
    for (int &v : ch) {
        switch (modifier) {
        // Modifier 0x0100 darkens and 0x0200 lightens, both more strongly as p falls: with p = 128
        // the first takes 255 to 128 and the second takes 0 to 127.
        case 0x0100:
            v = v * p / 255;
            break;
        case 0x0200:
            v = 255 - (255 - v) * p / 255;
            break;
        case 0x0300:
            v = v + p;
            break;
        case 0x0400:
            v = v - p;
            break;
        case 0x0500:
            v = p - v;
            break;
        case 0x0600:
            v = v < p ? 0 : 255;
            break;
        default:
            break;
        }
        // Adding and subtracting can leave the byte range, so clamping comes before the bit
        // operations: 200 + 100 is cut to 255, toggled to 127 and inverted to 128.
        v = Clamp255(v);
        if (toggle)
            v ^= 0x80;
        if (invert)
            v = 255 - v;
    }
    return TDrawingColor::FromRgb(static_cast<std::uint32_t>(shown.A()) << 24 | ch[0] << 16 | ch[1] << 8 | ch[2]);
}

// Only system colours stay symbolic, as an index under flag 0x08. Others are resolved to RGB with
// red in the low byte, so a theme colour no longer follows its theme. Opacity has no place in the
// operand and is stored as a property of its own.
std::uint32_t EncodeColor(const IFormatsWorkbook *workbook, int fallbackSystemColor, const TDrawingColor &color) {
    if (color.Kind == dcSystem) {
        // A system colour without an index takes that of the fallback.
        int index = OfficeIndexOfSystem(color.System);
        if (!index)
            index = OfficeIndexOfSystem(fallbackSystemColor);
        return 0x08000000u | static_cast<std::uint32_t>(index);
    }
    const TUIColor shown = ShownColor(workbook, color);
    return static_cast<std::uint32_t>(shown.R()) | static_cast<std::uint32_t>(shown.G()) << 8 |
           static_cast<std::uint32_t>(shown.B()) << 16;
}

// Theme colours resolve against the twelve slots of the workbook's theme; without a workbook or
// theme the resolver gets no scheme at all.
TUIColor ShownColor(const IFormatsWorkbook *workbook, const TDrawingColor &color) {
    std::vector<TDrawingColor> scheme;
    if (TThemePtr theme = workbook ? workbook->GetTheme() : nullptr)
        for (int slot = 0; slot < 12; ++slot)
            scheme.push_back(workbook->ThemeSchemeColor(slot));
    return ResolveDrawingColor(color, scheme.empty() ? nullptr : &scheme);
}

void TEscherOPTRecord::SetColor(const IFormatsWorkbook *workbook, int id, const TDrawingColor &color,
                                int fallbackSystemColor) {
    SetValue(id, EncodeColor(workbook, fallbackSystemColor, color));
}

} // namespace sheet
