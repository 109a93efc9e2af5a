// Theme parts: the colour scheme, font collections, the format scheme's style lists, and the kept
// XML of everything else, in the storage of the element it stood in.
#include "sheet/xlsx/reader/XlsxThemeReader.h"

#include "sheet/model/core/Streams.h"
#include "sheet/model/drawingml/ThemeColorScheme.h"
#include "sheet/xlsx/reader/XlsxDrawingML.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Matches each child against the twelve slot names and hands a match to ReadColor; everything
// else, such as an extension list, is kept as XML. The slot numbers do not follow the usual order
// of the part: lt1 is slot 0 and dk1 is slot 1.
void ReadColorScheme(TXlsxDrawingML &ml, TThemeRecord &record) {
    TOpenXmlReader &r = ml.Reader();
    IThemeColorScheme &scheme = *record.Theme->Elements()->ColorScheme();
    scheme.SetName(r.GetAttrText(u"name"));
    r.ReadChildren([&] {
        const std::u16string local = r.LocalName();
        for (int slot = 0; slot <= 11; ++slot)
            if (local == ThemeColorElementName(slot)) {
                scheme.SetColor(slot, ml.ReadColor());
                // Leaves the callback, not just the loop. ReadColor has consumed the child, so
                // falling through to the keep step would take the wrong element.
                return;
            }
        record.KeepColorSchemeElement(std::make_unique<TFutureStorageRecord>(r.ReadElementXml()));
    });
}

// A majorFont or minorFont; an empty element is the default font of its kind.
void ReadFontCollection(TXlsxDrawingML &ml, TThemeRecord &record, bool major) {
    TOpenXmlReader &r = ml.Reader();
    TThemeFontScheme &fonts = *record.Theme->Elements()->FontScheme();
    if (r.IsEmptyElement()) {
        r.SkipElement();
        major ? fonts.SetMajorFont(nullptr) : fonts.SetMinorFont(nullptr);
        return;
    }
    auto font = std::make_unique<TThemeFont>();
    // Unknown children wait here because they are filed under the stored font, which does not
    // exist until the scheme has taken it over.
    std::vector<std::unique_ptr<TFutureStorageRecord>> kept;
    r.ReadChildren([&] {
        const std::u16string local = r.LocalName();
        if (local == u"latin")
            font->Latin = ml.ReadTextFont();
        else if (local == u"ea")
            font->EastAsian = ml.ReadTextFont();
        else if (local == u"cs")
            font->ComplexScript = ml.ReadTextFont();
        else if (local == u"font") {
            // Both attributes are read before the skip moves the reader on.
            font->SetScriptFont(r.GetAttrText(u"script"), r.GetAttrText(u"typeface"));
            r.SkipElement();
        } else
            kept.push_back(std::make_unique<TFutureStorageRecord>(r.ReadElementXml()));
    });
    major ? fonts.SetMajorFont(std::move(font)) : fonts.SetMinorFont(std::move(font));
    // Fetched back from the scheme because font is empty after the move. This reference is what
    // tells the record whether the kept elements belong to the major or the minor font.
    const TThemeFont &stored = major ? fonts.MajorFont() : fonts.MinorFont();
    for (auto &element : kept)
        record.KeepThemeFontElement(stored, std::move(element));
}

void ReadFontScheme(TXlsxDrawingML &ml, TThemeRecord &record) {
    TOpenXmlReader &r = ml.Reader();
    record.Theme->Elements()->FontScheme()->SetName(r.GetAttrText(u"name"));
    r.ReadChildren([&] {
        const std::u16string local = r.LocalName();
        if (local == u"majorFont" || local == u"minorFont")
            ReadFontCollection(ml, record, local == u"majorFont");
        else
            record.KeepFontSchemeElement(std::make_unique<TFutureStorageRecord>(r.ReadElementXml()));
    });
}

// The style lists are replaced as a whole; other children of the scheme are dropped.
void ReadFormatScheme(TXlsxDrawingML &ml, TThemeFormatScheme &scheme) {
    TOpenXmlReader &r = ml.Reader();
    // Needed because the list readers below add to what is there: a part with three fill styles
    // read twice into one record must end with three, not six.
    scheme.Clear();
    scheme.SetName(r.GetAttrText(u"name"));
    r.ReadChildren([&] {
        const std::u16string local = r.LocalName();
        if (local == u"fillStyleLst")
            ml.ReadFillStyleList(scheme.FillStyles());
        else if (local == u"bgFillStyleLst")
            ml.ReadFillStyleList(scheme.BackgroundFillStyles());
        else if (local == u"lnStyleLst")
            ml.ReadLineStyleList(scheme.LineStyles());
        else if (local == u"effectStyleLst")
            ml.ReadEffectStyleList(scheme.EffectStyles());
        else
            r.SkipElement();
    });
}

void ReadThemeElements(TXlsxDrawingML &ml, TThemeRecord &record) {
    TOpenXmlReader &r = ml.Reader();
    // Only the theme's children after its elements stay kept.
    record.ThemeElements.reset();
    // Each branch consumes its child. Colour and font schemes get the whole record, since they
    // keep unknown elements in it; the format scheme keeps none and gets just its model object.
    r.ReadChildren([&] {
        const std::u16string local = r.LocalName();
        if (local == u"clrScheme")
            ReadColorScheme(ml, record);
        else if (local == u"fontScheme")
            ReadFontScheme(ml, record);
        else if (local == u"fmtScheme")
            ReadFormatScheme(ml, *record.Theme->Elements()->FormatScheme());
        else
            record.KeepThemeElementsElement(std::make_unique<TFutureStorageRecord>(r.ReadElementXml()));
    });
}

} // namespace

// Fills the record in place, so a record may be read into again. With no element to read it
// returns with the record unchanged.
void ReadXlsxTheme(TOpenXmlReader &reader, TThemeRecord &theme) {
    TDefaultNamespaceScope drawingMain(reader, reader.Namespaces().DrawingMainNamespace());
    TXlsxDrawingML ml(reader);
    if (!reader.ReadNextElement())
        return;
    // Each branch has to move the reader forward, or the loop would not end: end tags are stepped
    // over, elements other than theme are skipped whole, and ReadChildren works through the theme.
    while (!reader.AtEndOfPart()) {
        if (reader.IsEndElement()) {
            reader.ReadNextElement();
            continue;
        }
        if (reader.LocalName() != u"theme") {
            reader.SkipElement();
            continue;
        }
        // Read while the reader is still on the theme element, before ReadChildren leaves it.
        theme.Theme->SetName(reader.GetAttrText(u"name"));
        reader.ReadChildren([&] {
            if (reader.LocalName() == u"themeElements")
                ReadThemeElements(ml, theme);
            else
                theme.KeepThemeElement(std::make_unique<TFutureStorageRecord>(reader.ReadElementXml()));
        });
    }
}

// Follows the relationships from the package to the theme manager and from there to the theme
// part, then hands over to ReadXlsxTheme. The three explicit checks raise their errors before the
// record is touched.
void TXlsxThemePackageReader::ReadThemePackage(std::span<const std::uint8_t> package, TThemeRecord &theme) {
    // Holds its own copy of the bytes and is declared before the reader, so it is destroyed after
    // it.
    TMemoryStream stream(TBytes(package.begin(), package.end()));
    bool strict = false;
    std::unique_ptr<TOpenXmlReader> reader =
        TOpenXmlReader::CreateOnPackage(stream, strict, false, false, 0, u"", nullptr, false);
    const TOpenXmlNamespaces &ns = reader->Namespaces();
    const std::u16string manager = reader->GetPackageRelTarget(ns.OfficeDocumentRel());
    if (manager.empty())
        RaiseInvalidFile(u"theme package without a theme manager part");
    reader->SelectPart(manager, ns.DrawingMainNamespace());
    // The names are those related to the selected part, so the manager has to be selected first.
    const std::vector<std::u16string> themes = reader->GetRelatedPartNames(ns.ThemeRel());
    if (themes.empty())
        RaiseInvalidFile(u"theme package whose theme manager relates to no theme part");
    // If the manager relates to several themes, the first one is used.
    reader->SelectPart(themes.front(), ns.DrawingMainNamespace());
    // A relationship can name a part that the package does not contain, so the selection is
    // checked before reading.
    if (!reader->HasCurrentPart())
        RaiseInvalidFile(u"theme package without its part \"" + themes.front() + u"\"");
    ReadXlsxTheme(*reader, theme);
}

} // namespace sheet
