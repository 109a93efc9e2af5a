// Colour names of the class library and the numeric forms its conversion reads.
#include "schedule/scheduler/model/ColorText.h"

#include "schedule/scheduler/model/SchedulerText.h"

#include <cstdio>

namespace scheduler {

namespace {

// Converts between colour texts and 32-bit colour values. Reading trims the text, tries the name
// table and then takes the text as a hexadecimal or decimal number. The throwing reader is a thin
// layer over the one that reports success, so both accept the same texts. Writing produces a
// hexadecimal number, not a name, and the numeric branch reads it back to the same value.
struct TColorName {
    const char *Name;
    std::uint32_t Value;
};

// The class library's 52 names, in its order; system colours are 0xFF000000 plus the index.
const TColorName ColorNames[] = {
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clActiveBorder", 0xFF00000A},
    {"clActiveCaption", 0xFF000002},
    {"clAppWorkSpace", 0xFF00000C},
    {"clBackground", 0xFF000001},
    {"clBtnFace", 0xFF00000F},
    {"clBtnHighlight", 0xFF000014},
    {"clBtnShadow", 0xFF000010},
    {"clBtnText", 0xFF000012},
    {"clCaptionText", 0xFF000009},
    {"clDefault", 0x20000000},
    {"clGradientActiveCaption", 0xFF00001B},
    {"clGradientInactiveCaption", 0xFF00001C},
    {"clGrayText", 0xFF000011},
    {"clHighlight", 0xFF00000D},
    {"clHighlightText", 0xFF00000E},
    {"clHotLight", 0xFF00001A},
    {"clInactiveBorder", 0xFF00000B},
    {"clInactiveCaption", 0xFF000003},
    {"clInactiveCaptionText", 0xFF000013},
    {"clInfoBk", 0xFF000018},
    {"clInfoText", 0xFF000017},
    {"clMenu", 0xFF000004},
    {"clMenuBar", 0xFF00001E},
    {"clMenuHighlight", 0xFF00001D},
    {"clMenuText", 0xFF000007},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", 0xFF000000},
    {"cl3DDkShadow", 0xFF000015},
    {"cl3DLight", 0xFF000016},
    {"clWindow", 0xFF000005},
    {"clWindowFrame", 0xFF000006},
    {"clWindowText", 0xFF000008},
};

// Succeeds only when the whole text consists of digits of the base and fits 32 bits. On failure
// the value may hold a partial sum, so callers must look at the result first.
bool ReadDigits(const std::string &digits, int base, std::uint64_t &value) {
    if (digits.empty())
        return false;
    value = 0;
    for (char c : digits) {
        int d = c >= '0' && c <= '9'                 ? c - '0'
                : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
        // Leading zeros are no digits of the value; stopping past 32 bits keeps the sum in range.
        if (d < 0 || (value = value * base + d) > 0xFFFFFFFFu)
            return false;
    }
    return true;
}

} // namespace

bool TryStringToColor(const std::string &text, std::int32_t &color) {
    std::string t = TrimText(text);
    for (const TColorName &c : ColorNames)
        if (SameText(t, c.Name)) {
            // System colours have the top bit set and become negative here with the same bits:
            // clBtnFace, 0xFF00000F, is stored as -16777201.
            color = static_cast<std::int32_t>(c.Value);
            return true;
        }
    std::uint64_t value = 0;
    bool negative = !t.empty() && t[0] == '-';
    std::string body = negative ? t.substr(1) : t;
    // A prefix without digits is refused: "0x" is too short for the first branch and fails as
    // decimal at the x, and "$" leaves an empty digit string.
    bool ok = body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')
                  ? ReadDigits(body.substr(2), 16, value)
              : !body.empty() && body[0] == '$' ? ReadDigits(body.substr(1), 16, value)
                                                : ReadDigits(body, 10, value);
    // The caller's colour is still untouched here, so a fallback set beforehand survives a failed
    // conversion.
    if (!ok)
        return false;
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    // Negating in unsigned arithmetic wraps by definition: "-1" gives 0u - 1 = 0xFFFFFFFF, which
    // is stored as -1.
    color = static_cast<std::int32_t>(negative ? 0u - bits : bits);
    return true;
}

std::int32_t StringToColor(const std::string &text) {
    std::int32_t color = 0;
    if (!TryStringToColor(text, color))
        throw EColorError("'" + text + "' is not a valid colour");
    return color;
}

std::string ColorToString(std::int32_t color) {
    char text[16];
    // The precision pads to six digits but does not cut: 255 gives "0x0000ff", and clBtnFace gives
    // "0xff00000f", which needs 11 of the 16 bytes.
    std::snprintf(text, sizeof text, "0x%.06x", static_cast<unsigned>(color));
    return text;
}

} // namespace scheduler
