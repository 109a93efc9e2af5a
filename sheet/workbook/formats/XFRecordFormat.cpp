// XF records to and from the workbook API's cell formats.
#include "sheet/workbook/formats/StyleRecord.h"
#include "sheet/workbook/formats/XFRecord.h"
#include "sheet/workbook/formats/XFRecordList.h"

namespace sheet {

namespace {

// The parent style's XF index; a missing built-in style is created when asked to.
int ParentStyleXF(const TZvFormat &format, const TXFContext &context, TStyleRecordList &styles,
                  TXFRecordList &styleXFs, bool createMissingStyle) {
    // Looks the parent up by name first, and builds a style XF only when the name is a built-in
    // one and the caller allows it. Each way of failing ends in 0, so the cell format then hangs
    // on style XF 0 instead of being refused.
    const std::u16string name = format.ParentStyleName();
    const int found = styles.StyleXFOf(name);
    // A style record may name an XF that the style list does not hold; such an index counts as not
    // found.
    if (found >= 0 && found < styleXFs.Count())
        return found;
    if (!createMissingStyle)
        return 0;
    int level = 0;
    const int id = ParseBuiltinStyleName(name, level);
    if (id < 0)
        return 0;
    TZvFormat styleFormat;
    BuiltinStyleFormat(id, styleFormat);
    // Must be set before the nested CreateFromFormat: a style takes StyleParent as its parent
    // without coming back here, so the recursion ends after one level.
    styleFormat.IsStyle = true;
    const int xfIndex =
        styleXFs.AddRecord(TXFRecord::CreateFromFormat(styleFormat, context, styles, styleXFs, false, false));
    // The XF is added first because the style record stores its index.
    styles.AddRecord(TStyleRecord::CreateBuiltinStyle(id, xfIndex, level));
    return xfIndex;
}

} // namespace

// Turns list values into indexes by finding or adding them, so the context lists can grow even if
// the caller drops the returned XF. Fonts, Formats, Borders and Fills of the context must be set,
// as they are dereferenced unchecked.
std::unique_ptr<TXFRecord> TXFRecord::CreateFromFormat(const TZvFormat &format, const TXFContext &context,
                                                       TStyleRecordList &styles, TXFRecordList &styleXFs,
                                                       bool createMissingStyle, bool isDefaultFormat) {
    auto xf = std::make_unique<TXFRecord>();
    TFontRecordList &fonts = *context.Fonts;
    // Font 0 is replaced in place, not appended, so XFs that already refer to index 0 take on the
    // new font too.
    if (isDefaultFormat) {
        xf->FontIndex = 0;
        auto font = TFontRecord::CreateFromFont(format.Font, true);
        if (fonts.Count() == 0)
            fonts.AddRecord(std::move(font));
        else
            fonts.SetRecord(0, std::move(font));
    } else {
        xf->FontIndex = fonts.AddOrFindFont(format.Font);
    }
    xf->FormatIndex = context.Formats->FormatIndexOf(format.Format);
    xf->ParentXF = format.IsStyle ? StyleParent : ParentStyleXF(format, context, styles, styleXFs, createMissingStyle);
    xf->BorderIndex = context.Borders->AddOrFind(format.Borders);
    xf->FillIndex = context.Fills->AddOrFind(format.FillPattern);
    xf->IsStyle = format.IsStyle;
    xf->HAlign = format.HAlignment;
    xf->VAlign = format.VAlignment;
    xf->Locked = format.Locked;
    xf->Hidden = format.Hidden;
    xf->WrapText = format.WrapText;
    xf->ShrinkToFit = format.ShrinkToFit;
    xf->QuotePrefix = format.QuotePrefix;
    xf->Rotation = format.Rotation;
    xf->TextDirection = static_cast<std::uint8_t>(format.ReadingOrder);
    xf->Indent = format.Indent;
    xf->LinkedStyle.CopyLinks(format.LinkedStyle);
    // FirstFlag asks for the links to be worked out here: a group counts as linked when its values
    // equal the parent's. For example, an unlocked cell under a locked style gets Protection
    // false, while its equal font still gives Font true. Without the flag the links stay as copied
    // from the format.
    if (!format.IsStyle && format.LinkedStyle.FirstFlag && xf->ParentXF >= 0 && xf->ParentXF < styleXFs.Count()) {
        const TXFRecord &parent = *styleXFs.ItemAt(xf->ParentXF);
        TLinkedStyle &links = xf->LinkedStyle;
        links.Alignment = xf->HAlign == parent.HAlign && xf->WrapText == parent.WrapText &&
                          xf->VAlign == parent.VAlign && xf->JustifyLast == parent.JustifyLast &&
                          xf->Rotation == parent.Rotation && xf->Indent == parent.Indent &&
                          xf->ShrinkToFit == parent.ShrinkToFit && xf->TextDirection == parent.TextDirection;
        // Borders and fills are compared by value through their lists, fonts and number formats by
        // index alone.
        links.Border = TZvBorders::Equal(context.Borders->BorderAt(xf->BorderIndex),
                                         context.Borders->BorderAt(parent.BorderIndex));
        links.Fill = TZvFillPattern::Equal(context.Fills->PatternAt(xf->FillIndex),
                                           context.Fills->PatternAt(parent.FillIndex));
        links.Font = xf->FontIndex == parent.FontIndex;
        links.NumberFormat = xf->FormatIndex == parent.FormatIndex;
        links.Protection = xf->Locked == parent.Locked && xf->Hidden == parent.Hidden;
    }
    // The request is spent once the links are settled, so it is cleared on both paths.
    xf->LinkedStyle.FirstFlag = false;
    return xf;
}

// The way back from CreateFromFormat: indexes become values again. InitBase runs first, so with an
// empty font list the result keeps the font set there.
void TXFRecord::ToFormat(const TStyleRecordList &styles, const TXFContext &context, TZvFormat &result) const {
    result.InitBase();
    result.Borders = context.Borders->BorderAt(BorderIndex);
    result.FillPattern = context.Fills->PatternAt(FillIndex);
    const TFontRecordList &fonts = *context.Fonts;
    if (fonts.Count() > 0)
        fonts.ItemAt(FontListPosition(fonts))->ToFont(result.Font);
    result.Format = context.Formats->FormatString(FormatIndex);
    result.HAlignment = HAlign;
    result.VAlignment = VAlign;
    result.Hidden = Hidden;
    result.Locked = Locked;
    result.Indent = Indent;
    result.Rotation = Rotation;
    result.ReadingOrder = TextDirection;
    result.ShrinkToFit = ShrinkToFit;
    result.WrapText = WrapText;
    result.QuotePrefix = QuotePrefix;
    result.IsStyle = IsStyle;
    result.LinkedStyle.CopyLinks(LinkedStyle);
    // A style holds StyleParent, which is no index into the style list, so it gets an empty name
    // and not a lookup.
    result.ParentStyle = IsStyle ? std::u16string() : styles.StyleNameOfXF(ParentXF);
}

} // namespace sheet
