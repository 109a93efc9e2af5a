// HTML colour text.
#include "sheet/model/values/HtmlColors.h"

#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Translates between HTML colour text and colour values, with one table of names serving both
// directions. Reading takes "#" followed by hexadecimal digits, or a name in any letter case;
// writing looks for a name first and falls back to hexadecimal.
struct TNamedColor {
    const char16_t *Name;
    std::uint32_t Argb;
};

// In the order the writer tests them.
constexpr TNamedColor NamedColors[] = {
    {u"black", 0xFF000000},  {u"green", 0xFF008000}, {u"silver", 0xFFC0C0C0},  {u"lime", 0xFF00FF00},
    {u"gray", 0xFF808080},   {u"olive", 0xFF808000}, {u"white", 0xFFFFFFFF},   {u"yellow", 0xFFFFFF00},
    {u"maroon", 0xFF800000}, {u"navy", 0xFF000080},  {u"red", 0xFFFF0000},     {u"blue", 0xFF0000FF},
    {u"purple", 0xFF800080}, {u"teal", 0xFF008080},  {u"fuchsia", 0xFFFF00FF}, {u"aqua", 0xFF00FFFF},
};

} // namespace

TUIColor HtmlColorToRgb(std::u16string_view text) {
    if (text.empty())
        return TUIColor::Empty();
    if (text[0] == u'#') {
        int parts[3] = {0, 0, 0};
        const bool shortForm = text.size() == 4;
        std::size_t p = 1;
        for (int &part : parts) {
            for (int digit = 0; digit < (shortForm ? 1 : 2) && p < text.size(); ++digit, ++p) {
                int d = HexDigitValue(text[p]);
                if (d < 0)
                    return TUIColor::Empty();
                // A short digit is doubled, as 17 * d equals 16 * d + d: "#f80" gives 255, 136, 0.
                part = shortForm ? 17 * d : part * 16 + d;
            }
        }
        // Digits after the sixth do not change the colour but must still be hexadecimal.
        for (; p < text.size(); ++p)
            if (HexDigitValue(text[p]) < 0)
                return TUIColor::Empty();
        return TUIColor::FromRgb(parts[0], parts[1], parts[2]);
    }
    std::u16string lower = StrToLowerInvariant(text);
    for (const TNamedColor &c : NamedColors)
        if (lower == c.Name)
            return TUIColor::FromArgb(c.Argb);
    return TUIColor::Empty();
}

std::u16string RgbToHtmlColor(TUIColor color) {
    // The whole ARGB value must match, so a half-transparent red (0x80FF0000) is written as
    // "#ff0000" and loses its alpha.
    for (const TNamedColor &c : NamedColors)
        if (!color.IsEmpty() && color.Argb == c.Argb)
            return c.Name;
    static const char16_t digits[] = u"0123456789abcdef";
    std::u16string out = u"#";
    for (int v : {color.R(), color.G(), color.B()}) {
        out += digits[(v >> 4) & 15];
        out += digits[v & 15];
    }
    return out;
}

} // namespace sheet
