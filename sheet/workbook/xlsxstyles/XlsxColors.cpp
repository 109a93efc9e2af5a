// Colours of the styles part.
#include "sheet/workbook/xlsxstyles/XlsxColors.h"

#include "sheet/model/values/ExcelColor.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/storage/xml/XmlReader.h"

namespace sheet {

namespace {

// Exact match: any other text, such as "TRUE" or a missing attribute's empty string, counts as
// false.
bool XmlTrue(const std::u16string &text) {
    return text == u"1" || text == u"true";
}

// The fallback covers text that does not parse as a number, so a malformed tint is no error.
double NumberAttribute(const TXmlReader &reader, const std::u16string &name, double fallback) {
    double value;
    return TryParseNumber(reader.GetAttribute(name), false, value) ? value : fallback;
}

// Folds the digits in from the left, four bits each. ok turns false for empty text, more than 8
// digits or a character that is not hexadecimal, and the value means nothing then, so callers must
// test ok first.
std::uint32_t HexValue(std::u16string_view text, bool &ok) {
    std::uint32_t value = 0;
    ok = !text.empty() && text.size() <= 8;
    for (char16_t c : text) {
        int digit = c >= u'0' && c <= u'9' ? c - u'0'
                    : c >= u'a' && c <= u'f' ? c - u'a' + 10
                    : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                             : -1;
        if (digit < 0)
            ok = false;
        value = value << 4 | static_cast<std::uint32_t>(digit & 15);
    }
    return value;
}

} // namespace

// The attributes are tried in the order auto, theme, rgb, indexed, and the first one that is given
// decides. A theme or rgb that cannot be used ends in the automatic colour; the attributes after
// it are not tried.
TExcelColor ReadXlsxColor(const TXmlReader &reader, int automaticKind) {
    const double tint = NumberAttribute(reader, u"tint", 0);
    if (XmlTrue(reader.GetAttribute(u"auto")))
        return TExcelColor::FromAutomatic(automaticKind);
    const std::u16string theme = reader.GetAttribute(u"theme");
    if (!theme.empty()) {
        double index;
        if (TryParseNumber(theme, false, index) && index >= 0 && index <= 11)
            return ExcelColorFromTheme(static_cast<int>(index), tint);
        return TExcelColor::FromAutomatic(automaticKind);
    }
    const std::u16string rgb = reader.GetAttribute(u"rgb");
    if (!rgb.empty()) {
        bool ok;
        std::uint32_t value = HexValue(rgb, ok);
        if (ok) {
            // Six digits or fewer carry no alpha, so it is filled in as opaque: "FF8000" becomes
            // 0xFFFF8000, while "80FF8000" keeps its own 0x80.
            if (rgb.size() <= 6)
                value |= 0xFF000000u;
            TExcelColor color = TExcelColor::FromArgb(value);
            color.Tint = tint < -1 ? -1 : tint > 1 ? 1 : tint;
            return color;
        }
        return TExcelColor::FromAutomatic(automaticKind);
    }
    const std::u16string indexed = reader.GetAttribute(u"indexed");
    double index;
    // The upper bound keeps the cast to int in range. WriteXlsxColor adds the 7 back, so a colour
    // stored as index 3 is written as 10.
    if (!indexed.empty() && TryParseNumber(indexed, false, index) && index >= 0 && index < 32768) {
        TExcelColor color = ExcelColorFromIndex(static_cast<int>(index) - 7, tint);
        // An index that comes back as automatic without a kind takes the caller's kind, otherwise
        // IsUnsetColor would treat the colour as not given.
        if (color.ColorType == ctAutomatic && color.Value == 0)
            return TExcelColor::FromAutomatic(automaticKind);
        return color;
    }
    return TExcelColor::FromAutomatic(automaticKind);
}

bool IsUnsetColor(const TExcelColor &color) {
    return color.ColorType == ctAutomatic && color.Value == 0;
}

void WriteXlsxColor(TOpenXmlWriter &writer, const TExcelColor &color) {
    switch (color.ColorType) {
    case ctRGB:
        writer.WriteAttrArgb(u"rgb", true, color.Value);
        break;
    case ctTheme:
        writer.WriteAttrInt(u"theme", static_cast<int>(color.Value));
        break;
    case ctIndexed:
        writer.WriteAttrInt(u"indexed", static_cast<int>(color.Value) + 7);
        break;
    default:
        // Only an automatic colour without a kind is written as auto; the other kinds go out as
        // the index that stands for them. Both return early, so an automatic colour never carries
        // a tint.
        if (color.Value == 0)
            writer.WriteAttrText(u"auto", u"1");
        else
            writer.WriteAttrInt(u"indexed", BiffIndexOfAutomaticKind(static_cast<int>(color.Value)));
        return;
    }
    if (color.Tint != 0)
        writer.WriteAttrDouble(u"tint", color.Tint);
}

} // namespace sheet
