// Rich text, fonts and colours in XML.
#include "sheet/workbook/xlsxstyles/XlsxRichText.h"

#include <algorithm>
#include <cmath>

#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/FormatsWorkbook.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/model/values/FontRuns.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/storage/package/OpenXmlReader.h"

namespace sheet {

namespace {

// The same bits serve font.Style and the StyleMask of the mask, so one constant marks a property
// as on in the first and as given in the second.
enum TFontStyleBit : std::uint16_t {
    fbBold = 0x01,
    fbItalic = 0x02,
    fbStrike = 0x04,
    fbSuperscript = 0x08,
    fbSubscript = 0x10,
    fbOutline = 0x20,
    fbShadow = 0x40,
    fbCondense = 0x80,
    fbExtend = 0x100,
};

struct TStyleElement {
    std::u16string_view Name;
    std::uint16_t Bit;
};

// In the order they are written.
constexpr TStyleElement StyleElements[] = {
    {u"b", fbBold},        {u"i", fbItalic},        {u"strike", fbStrike}, {u"condense", fbCondense},
    {u"extend", fbExtend}, {u"outline", fbOutline}, {u"shadow", fbShadow}};

// Touches the one bit only: switching bold off in 0x03 leaves 0x02, italic.
void SetStyle(TZvFont &font, std::uint16_t bit, bool on) {
    font.Style = static_cast<std::uint16_t>(on ? font.Style | bit : font.Style & ~bit);
}

// Anything not listed is a single underline, including the empty text of a bare u element. The
// results 0 to 4 are also the positions in the names table of WriteXlsxFontProperties, so the two
// must agree.
int UnderlineFromName(const std::u16string &name) {
    if (name == u"double")
        return 2;
    if (name == u"singleAccounting")
        return 3;
    if (name == u"doubleAccounting")
        return 4;
    if (name == u"none")
        return 0;
    return 1;
}

} // namespace

// More lenient than the overload for the bare XML reader: a theme outside 0 to 11 does not end the
// search, and rgb and then indexed are still tried. With auto set or nothing usable, the colour
// becomes automatic and the tint is dropped.
void ReadXlsxColor(const TOpenXmlReader &reader, int automaticIndex, TExcelColor &color) {
    const double tint = reader.GetAttrDouble(u"tint", 0);
    if (!reader.GetAttrBool(u"auto", false)) {
        const int theme = reader.GetAttrInt(u"theme", -1);
        if (theme >= 0 && theme <= 11) {
            color = {ctTheme, static_cast<std::uint32_t>(theme), tint};
            return;
        }
        if (reader.HasAttribute(u"rgb")) {
            color = {ctRGB, static_cast<std::uint32_t>(reader.GetAttrHex(u"rgb", 0)), tint};
            return;
        }
        const int indexed = reader.GetAttrInt(u"indexed", -1);
        if (indexed >= 0) {
            // The 7 is added back on writing: 10 is stored as 3. An index below 7 wraps in the
            // unsigned value but survives the trip, as 3 becomes -4 and is written as 3 again.
            color = {ctIndexed, static_cast<std::uint32_t>(indexed - 7), tint};
            return;
        }
    }
    color = TExcelColor::FromAutomatic(automaticIndex);
}

void WriteXlsxColor(const IFormatsWorkbook *workbook, TOpenXmlWriter &writer, const TExcelColor &color,
                    bool indexedAsRgb) {
    if (color.Tint != 0)
        writer.WriteAttrDouble(u"tint", color.Tint);
    switch (color.ColorType) {
    case ctRGB:
        writer.WriteAttrArgb(u"rgb", true, color.Value);
        break;
    case ctTheme: {
        // Stored theme numbers may carry the 256 of the binary form, or be out of range.
        int theme = static_cast<int>(static_cast<std::int32_t>(color.Value));
        // The 256 is taken off before the upper limit is tested, so 260 gives theme 4, while 300
        // gives 44, which is out of range and becomes 0. Negative numbers become 0 as well.
        if (theme < 0)
            theme = 0;
        else if (theme >= 256)
            theme -= 256;
        if (theme > 12)
            theme = 0;
        writer.WriteAttrInt(u"theme", theme);
        break;
    }
    case ctIndexed:
        // The palette belongs to the workbook, so without one the index is written even if RGB was
        // asked for.
        if (indexedAsRgb && workbook)
            writer.WriteAttrArgb(u"rgb", true, workbook->PaletteColor(static_cast<int>(color.Value)));
        else
            writer.WriteAttrInt(u"indexed", static_cast<int>(color.Value) + 7);
        break;
    default:
        // The kind of automatic colour is not written; the reader supplies it again through
        // automaticIndex.
        writer.WriteAttrText(u"auto", u"1");
        break;
    }
}

// Changes the font in place: properties without an element keep the value the caller put there,
// which is how a base font shows through. The mask is filled only if its FirstFlag was set on
// entry.
void ReadXlsxFontProperties(TOpenXmlReader &reader, TZvFont &font, TZvApplyFont &mask) {
    const bool recording = mask.FirstFlag;
    reader.ReadChildren([&] {
        const std::u16string local = reader.LocalName();
        const TStyleElement *style = std::find_if(std::begin(StyleElements), std::end(StyleElements),
                                                  [&](const TStyleElement &e) { return e.Name == local; });
        if (style != std::end(StyleElements)) {
            // A missing val means on, so a bare b element sets bold and one with val="0" clears
            // it. The mask bit is set in both cases, since switching off is also something given.
            SetStyle(font, style->Bit, reader.GetAttrBool(u"val", true));
            if (recording)
                mask.StyleMask |= style->Bit;
        } else if (local == u"u") {
            font.Underline = UnderlineFromName(reader.GetAttrText(u"val"));
            mask.Underline |= recording;
        } else if (local == u"vertAlign") {
            const std::u16string value = reader.GetAttrText(u"val");
            // Both bits are set from the same text, so they can never be on together, and
            // "baseline" or any other value clears both.
            SetStyle(font, fbSubscript, value == u"subscript");
            SetStyle(font, fbSuperscript, value == u"superscript");
            if (recording)
                mask.StyleMask |= fbSubscript | fbSuperscript;
        } else if (local == u"sz") {
            // Sizes are held in twentieths of a point: 10.5 becomes 210, and a missing val counts
            // as 10 points, 200.
            font.Size20 = RoundToInt32(reader.GetAttrDouble(u"val", 10) * 20);
            // Or-ing with recording only ever adds flags, so a repeated element does no harm and a
            // mask that is not recording gains none.
            mask.Size |= recording;
        } else if (local == u"color") {
            ReadXlsxColor(reader, 8, font.Color);
            mask.Color |= recording;
        } else if (local == u"name" || local == u"rFont") {
            font.Name = reader.GetAttrText(u"val");
            mask.Name |= recording;
        } else if (local == u"family") {
            font.Family = static_cast<std::uint8_t>(reader.GetAttrInt(u"val", 0));
            mask.Family |= recording;
        } else if (local == u"charset") {
            font.CharSet = static_cast<std::uint8_t>(reader.GetAttrInt(u"val", 0));
            mask.CharSet |= recording;
        } else if (local == u"scheme") {
            const std::u16string value = reader.GetAttrText(u"val");
            font.Scheme = value == u"minor" ? fsMinor : value == u"major" ? fsMajor : fsNone;
            mask.Scheme |= recording;
        }
        // One call finishes every child, known or not; the branches above read attributes only and
        // must not move the reader themselves.
        reader.FinishElement();
    });
}

namespace {

// A property element with its "val" attribute; an empty value gives the bare element.
void WriteValElement(TOpenXmlWriter &writer, const std::u16string &name, std::u16string_view value) {
    writer.OpenElementEx(name, false);
    writer.WriteAttrText(u"val", value);
    writer.CloseElement();
}

} // namespace

// Works in two modes. Without the mask's FirstFlag the font is whole: every property is
// considered, but defaults such as no underline or family 0 are left out. With it the font is
// partial: only covered properties are written, and those even at their default, because they have
// to override the font underneath.
void WriteXlsxFontProperties(const IFormatsWorkbook *workbook, TOpenXmlWriter &writer, const TZvFont &font,
                             bool indexedAsRgb, const TZvApplyFont &mask, const std::u16string &nameElement) {
    const bool partial = mask.FirstFlag;
    auto covered = [&](bool flag) { return !partial || flag; };
    for (const TStyleElement &style : StyleElements)
        writer.WriteBoolElement(std::u16string(style.Name), partial && (mask.StyleMask & style.Bit) != 0,
                                (font.Style & style.Bit) != 0);
    if (covered(mask.Underline)) {
        // Indexed by the underline number. The empty text at 1 gives a bare u element, which
        // UnderlineFromName reads back as 1.
        const std::u16string_view names[] = {u"none", u"", u"double", u"singleAccounting", u"doubleAccounting"};
        // Also keeps the index inside the table. In a partial font any number outside 1 to 4 is
        // written as "none".
        if (font.Underline >= 1 && font.Underline <= 4)
            WriteValElement(writer, u"u", names[font.Underline]);
        else if (partial)
            WriteValElement(writer, u"u", names[0]);
    }
    std::u16string_view vertical;
    // Subscript wins should both bits be set. "baseline" is needed only in a partial font whose
    // mask covers the position with neither bit on; it cancels a raised or lowered font
    // underneath.
    if (font.Style & fbSubscript)
        vertical = u"subscript";
    else if (font.Style & fbSuperscript)
        vertical = u"superscript";
    else if (partial && (mask.StyleMask & (fbSubscript | fbSuperscript)) != 0)
        vertical = u"baseline";
    if (!vertical.empty())
        WriteValElement(writer, u"vertAlign", vertical);
    // Turns twentieths back into points and holds them between 1 and 409: 210 gives 10.5, and 10
    // gives 0.5, which is written as 1. A size of 0 or less is not written.
    if (covered(mask.Size) && font.Size20 > 0)
        WriteValElement(writer, u"sz", FloatToText(0, std::clamp(font.Size20 / 20.0, 1.0, 409.0)));
    if (covered(mask.Color)) {
        writer.OpenElementEx(u"color", false);
        WriteXlsxColor(workbook, writer, font.Color, indexedAsRgb);
        writer.CloseElement();
    }
    if (covered(mask.Name) && !font.Name.empty())
        WriteValElement(writer, nameElement, font.Name);
    if (covered(mask.Family) && (font.Family != 0 || partial))
        WriteValElement(writer, u"family", IntToString(font.Family));
    if (covered(mask.CharSet) && (font.CharSet != 0 || partial))
        WriteValElement(writer, u"charset", IntToString(font.CharSet));
    if (covered(mask.Scheme)) {
        // The empty text marks a whole font without a scheme, for which no element is written.
        const std::u16string_view scheme = font.Scheme == fsMinor   ? u"minor"
                                           : font.Scheme == fsMajor ? u"major"
                                           : partial                ? u"none"
                                                                    : u"";
        if (!scheme.empty())
            WriteValElement(writer, u"scheme", scheme);
    }
}

namespace {

void ReadRun(TOpenXmlReader &reader, TxSSTRecord &item, const TZvFont &runBase) {
    // Created before any text is read, because the length of the text so far is where this run
    // starts: after "ab" the run begins at 2.
    TRTFRun run = TRTFRun::Create(static_cast<int>(item.Text.size()), TZvFont());
    reader.ReadChildren([&] {
        if (reader.LocalNameChar() == u't') {
            item.Text += reader.ReadElementText();
        } else if (reader.LocalName() == u"rPr") {
            // Starts from the base, so properties that rPr does not mention take the base values.
            // The mask is needed only for the call and is thrown away.
            run.Font = runBase;
            TZvApplyFont mask;
            ReadXlsxFontProperties(reader, run.Font, mask);
        } else {
            // Called only to get past the child; the returned text is not used.
            reader.ReadElementXml();
        }
    });
    if (!run.Font.IsEmpty())
        item.Runs.push_back(std::move(run));
}

} // namespace

// Only the name and the size come from the workbook's default font, and only if they are set; its
// style, colour and other properties do not reach the runs.
TZvFont XlsxRunBaseFont(const TZvFont &workbookDefault) {
    TZvFont base = TZvFont::InitDefault();
    if (!workbookDefault.Name.empty())
        base.Name = workbookDefault.Name;
    if (workbookDefault.Size20 > 0)
        base.Size20 = workbookDefault.Size20;
    return base;
}

TxSSTRecord ReadXlsxStringItem(TOpenXmlReader &reader, const TZvFont &runBase) {
    TxSSTRecord item;
    reader.ReadChildren([&] {
        const char16_t c = reader.LocalNameChar();
        // Plain text and runs append to the same item.Text in document order, which keeps each
        // run's start position valid.
        if (c == u't')
            item.Text += reader.ReadElementText();
        else if (c == u'r')
            ReadRun(reader, item, runBase);
        else
            reader.ReadElementXml(); // phonetic runs and properties are not kept
    });
    // A run that starts at or past the end formats no characters: with the text "abc" a run at 3
    // is dropped. Runs are added with rising start positions, so looking at the last one is
    // enough, and an empty text loses them all.
    while (!item.Runs.empty() && item.Runs.back().FirstChar >= static_cast<int>(item.Text.size()))
        item.Runs.pop_back();
    return item;
}

TRichString ReadXlsxRichString(TOpenXmlReader &reader, const TZvFont &runBase) {
    TxSSTRecord item = ReadXlsxStringItem(reader, runBase);
    return TRichString::CreateWithRuns(std::move(item.Text), std::move(item.Runs));
}

void WriteXlsxRichText(TOpenXmlWriter &writer, const TRichString &text, const IFormatsWorkbook *workbook,
                       bool indexedAsRgb) {
    const std::u16string &chars = text.Text;
    if (text.Runs.empty()) {
        writer.WriteTElement(chars);
        return;
    }
    const int length = static_cast<int>(chars.size());
    // Characters before the first run have no font of their own and go out as an r element without
    // rPr. With "abcdef" and runs at 2 and 4, the pieces are "ab", "cd" and "ef".
    const int first = std::clamp(text.Runs.front().FirstChar, 0, length);
    if (first > 0) {
        writer.OpenElement(u"r");
        writer.WriteTElement(std::u16string_view(chars).substr(0, first));
        writer.CloseElement();
    }
    for (std::size_t i = 0; i < text.Runs.size(); ++i) {
        // Clamping keeps substr within the text, as a start past the end would make it throw. A
        // run ends where the next begins, the last one at the end of the text.
        const int start = std::clamp(text.Runs[i].FirstChar, 0, length);
        const int end = i + 1 < text.Runs.size() ? std::clamp(text.Runs[i + 1].FirstChar, 0, length) : length;
        // Of two runs that start at the same character the first is empty and is skipped, so the
        // later font applies. A run whose successor starts before it is skipped too.
        if (end <= start)
            continue;
        writer.OpenElement(u"r");
        writer.OpenElement(u"rPr");
        // The default mask is passed because a run describes its whole font. In a run the font
        // name element is rFont, and ReadXlsxFontProperties accepts it beside name.
        WriteXlsxFontProperties(workbook, writer, text.Runs[i].Font, indexedAsRgb, TZvApplyFont(), u"rFont");
        writer.CloseElement();
        writer.WriteTElement(std::u16string_view(chars).substr(start, end - start));
        writer.CloseElement();
    }
}

void WriteXlsxRichString(TOpenXmlWriter &writer, const TExcelString &text, IWorkbookFonts &fonts,
                         const IFormatsWorkbook *workbook, bool indexedAsRgb) {
    // Text without runs needs no font lookup. Otherwise the runs hold font indexes, which must be
    // resolved through fonts before WriteXlsxRichText can write them.
    if (!text.HasRuns() || text.Runs.empty()) {
        writer.WriteTElement(text.Text);
        return;
    }
    WriteXlsxRichText(writer, TRichString::CreateFromFontIndexes(text.Text, text.Runs, fonts), workbook,
                      indexedAsRgb);
}

} // namespace sheet
