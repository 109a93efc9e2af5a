// The workbook theme as a DrawingML theme part, for XLSX packages and for the small stand-alone
// theme package that XLS files store; theme XML the model does not represent is written back.
#include <algorithm>

#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

// Writes the theme as one XML part, and the small manager part that a stand-alone theme package
// needs. Control runs in schema order through colours, fonts and formats, and the kept XML of a
// level goes in just before that level closes. Format lists shorter than three entries are filled
// up by index. The flag packageTheme picks the part name and the part that the relationship starts
// from, which is either the workbook or the theme manager.
void TXlsxDrawingWriter::WriteThemePart(bool packageTheme, const TTheme &theme, const TThemeKeptXml &kept,
                                        int sheetCount) {
    TOpenXmlWriter &w = FWriter;
    const TOpenXmlNamespaces &ns = w.Namespaces();
    // Relationship ids belong to one part, so image relationships noted for an earlier part must
    // not count as written here.
    ResetWrittenTargets();
    w.CreateXmlPart(packageTheme ? u"/theme/theme/theme1.xml" : u"/xl/theme/theme1.xml",
                    u"application/vnd.openxmlformats-officedocument.theme+xml");
    // The number lies past the ids of the sheets, which the tests number from 1: three sheets give
    // rId6, none gives rId3.
    w.AddRelationship(packageTheme ? u"/theme/theme/themeManager.xml" : u"/xl/workbook.xml", ns.ThemeRel(),
                      sheetCount + 3);
    w.WriteStartRootNs(u"theme", u"a", DrawingNs());
    {
        TPrefixScope prefix(w, u"a");
        w.WriteAttrText(u"name", theme.GetName());
        const TThemeElements &elements = *theme.Elements();
        w.OpenElement(u"themeElements");

        const IThemeColorScheme &colors = *elements.ColorScheme();
        w.OpenElement(u"clrScheme");
        w.WriteAttrText(u"name", colors.GetName());
        // The order is the schema's, dark before light, while the model keeps light first: dk1
        // reads slot 1 and lt1 slot 0. Sorting by slot would put the elements out of sequence.
        static const std::pair<const char16_t *, int> colorSlots[] = {
            {u"dk1", 1},     {u"lt1", 0},     {u"dk2", 3},     {u"lt2", 2},     {u"accent1", 4},
            {u"accent2", 5}, {u"accent3", 6}, {u"accent4", 7}, {u"accent5", 8}, {u"accent6", 9},
            {u"hlink", 10},  {u"folHlink", 11}};
        for (const auto &[name, slot] : colorSlots) {
            w.OpenElement(name);
            WriteColor(colors.GetColor(slot));
            w.CloseElement();
        }
        w.WriteFutureStorage(kept.ColorScheme);
        w.CloseElement();

        const TThemeFontScheme &fonts = *elements.FontScheme();
        w.OpenElement(u"fontScheme");
        w.WriteAttrText(u"name", fonts.GetName());
        WriteFontCollection(u"majorFont", fonts.MajorFont(), kept.MajorFont);
        WriteFontCollection(u"minorFont", fonts.MinorFont(), kept.MinorFont);
        w.WriteFutureStorage(kept.FontScheme);
        w.CloseElement();

        TThemeFormatScheme &formats = *elements.FormatScheme();
        w.OpenElement(u"fmtScheme");
        w.WriteAttrText(u"name", formats.GetName());
        auto fills = [&](const std::u16string &name, TFillStyleList &list, TFillStylePtr (*defaults)(int)) {
            w.OpenElementEx(name, false);
            // The schema asks for at least three entries. With two fills, index 2 gets
            // defaults(2); five fills are all written. A null entry inside the list is replaced in
            // the same way.
            for (int i = 0; i < std::max(3, list.Count()); ++i) {
                TFillStylePtr fill = i < list.Count() ? list.GetItem(i) : nullptr;
                if (!fill)
                    fill = defaults(i);
                WriteFill(fill.get(), true);
            }
            w.CloseElement();
        };
        fills(u"fillStyleLst", formats.FillStyles(), &DefaultFillStyle);
        w.OpenElementEx(u"lnStyleLst", false);
        TLineStyleList &lines = formats.LineStyles();
        for (int i = 0; i < std::max(3, lines.Count()); ++i) {
            TLineStylePtr line = i < lines.Count() ? lines.GetItem(i) : nullptr;
            if (!line)
                line = DefaultLineStyle(i);
            WriteLine(line.get(), true, false);
        }
        w.CloseElement();
        w.OpenElementEx(u"effectStyleLst", false);
        TEffectStyleList &effects = formats.EffectStyles();
        // A missing effect style is passed on as null and comes out as an empty effect list, not
        // as a default style.
        for (int i = 0; i < std::max(3, effects.Count()); ++i) {
            w.OpenElementEx(u"effectStyle", false);
            WriteEffectStyle(i < effects.Count() ? effects.GetItem(i) : nullptr, false);
            w.CloseElement();
        }
        w.CloseElement();
        fills(u"bgFillStyleLst", formats.BackgroundFillStyles(), &DefaultBackgroundFillStyle);
        w.CloseElement();

        w.WriteFutureStorage(kept.ThemeElements);
        w.CloseElement();
        w.WriteFutureStorage(kept.Theme);
    }
    w.WriteEndRoot();
}

void TXlsxDrawingWriter::WriteFontCollection(const std::u16string &name, const TThemeFont &font,
                                             const TFutureStorage *kept) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(name);
    const std::pair<const char16_t *, const TThemeTextFont *> faces[] = {
        {u"latin", &font.Latin}, {u"ea", &font.EastAsian}, {u"cs", &font.ComplexScript}};
    // The three faces are written even when their typeface is empty; the script fonts follow, then
    // the kept XML.
    for (const auto &[faceName, face] : faces)
        WriteTextFont(faceName, NullableTThemeTextFont(*face));
    for (const std::u16string &script : font.Scripts()) {
        w.OpenElement(u"font");
        w.WriteAttrText(u"script", script);
        w.WriteAttrText(u"typeface", font.GetScriptFont(script));
        w.CloseElement();
    }
    w.WriteFutureStorage(kept);
    w.CloseElement();
}

// Gives a stand-alone theme package its start: the relationship from the package itself, with an
// empty source, leads to this part, and the theme part then hangs on it. The root stays empty.
void TXlsxDrawingWriter::WriteThemeManagerPart() {
    TOpenXmlWriter &w = FWriter;
    w.CreateXmlPart(u"/theme/theme/themeManager.xml",
                    u"application/vnd.openxmlformats-officedocument.themeManager+xml");
    w.AddRelationship(u"", w.Namespaces().OfficeDocumentRel(), 1);
    w.WriteStartRootNs(u"themeManager", u"a", DrawingNs());
    w.WriteEndRoot();
}

} // namespace sheet
