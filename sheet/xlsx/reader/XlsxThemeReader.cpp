// Theme parts: colour containers with their transforms, font collections, and the kept XML of
// everything else, in the storage of the element it stood in.
#include "sheet/xlsx/reader/XlsxThemeReader.h"

#include <map>

#include "sheet/model/core/Streams.h"
#include "sheet/model/drawingml/ThemeColorScheme.h"
#include "sheet/xlsx/drawing/DrawingValueNames.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Name -> number of a numbered DrawingML list.
std::map<std::u16string, int> NameTable(std::u16string (*name)(int), int first, int last) {
    std::map<std::u16string, int> table;
    for (int i = first; i <= last; ++i)
        if (const std::u16string n = name(i); !n.empty())
            table.emplace(n, i);
    return table;
}

int Lookup(const std::map<std::u16string, int> &table, const std::u16string &name) {
    auto it = table.find(name);
    return it == table.end() ? 0 : it->second;
}

std::vector<TColorTransform> ReadTransforms(TOpenXmlReader &r) {
    std::vector<TColorTransform> transforms;
    r.ReadChildren([&] {
        const std::u16string local = r.LocalName();
        static const std::map<std::u16string, int> kinds = NameTable(&ColorTransformName, 0, 27);
        if (const auto it = kinds.find(local); it != kinds.end()) {
            const int kind = it->second;
            const double value = kind == 8 || kind == 9 ? r.GetAttrAngle(u"val", 0) : r.GetAttrPercent(u"val", 0);
            transforms.push_back(TColorTransform::Create(kind, value));
        }
        r.SkipElement();
    });
    return transforms;
}

// One colour element (srgbClr, sysClr, ...); false, skipped, for any other element.
bool ReadColor(TOpenXmlReader &r, TDrawingColor &color) {
    static const std::map<std::u16string, int> presets = NameTable(&PresetColorName, 1, 140);
    static const std::map<std::u16string, int> systems = NameTable(&SystemColorName, 1, 30);
    const std::u16string local = r.LocalName();
    if (local == u"srgbClr") {
        color = TDrawingColor::FromRgb(0xFF000000u | static_cast<std::uint32_t>(r.GetAttrHex(u"val", 0) & 0xFFFFFF));
    } else if (local == u"sysClr") {
        const int system = Lookup(systems, r.GetAttrText(u"val"));
        if (system == 0)
            RaiseInvalidFile(u"theme colour: unknown system colour \"" + r.GetAttrText(u"val") + u"\"");
        color = TDrawingColor::FromSystem(system);
    } else if (local == u"schemeClr") {
        static const std::map<std::u16string, int> slots = NameTable(&SchemeColorName, -1, 259);
        const std::u16string name = r.GetAttrText(u"val");
        const auto it = slots.find(name);
        if (it == slots.end())
            RaiseInvalidFile(u"theme colour: unknown scheme colour \"" + name + u"\"");
        color = TDrawingColor::FromTheme(it->second);
    } else if (local == u"prstClr") {
        const int preset = Lookup(presets, r.GetAttrText(u"val"));
        if (preset == 0)
            RaiseInvalidFile(u"theme colour: unknown preset colour \"" + r.GetAttrText(u"val") + u"\"");
        color = TDrawingColor::FromPreset(preset);
    } else if (local == u"hslClr") {
        color = TDrawingColor::FromHsl(
            THSLColor::Create(r.GetAttrAngle(u"hue", 0), r.GetAttrPercent(u"sat", 0), r.GetAttrPercent(u"lum", 0)));
    } else if (local == u"scrgbClr") {
        color = TDrawingColor::FromScRgb(
            TScRGBColor::Create(r.GetAttrPercent(u"r", 0), r.GetAttrPercent(u"g", 0), r.GetAttrPercent(u"b", 0)));
    } else {
        r.SkipElement();
        return false;
    }
    color.TransformList = ReadTransforms(r);
    return true;
}

void ReadColorScheme(TOpenXmlReader &r, TThemeRecord &record) {
    IThemeColorScheme &scheme = *record.Theme->Elements()->ColorScheme();
    scheme.SetName(r.GetAttrText(u"name"));
    r.ReadChildren([&] {
        const std::u16string local = r.LocalName();
        for (int slot = 0; slot <= 11; ++slot)
            if (local == ThemeColorElementName(slot)) {
                bool found = false;
                TDrawingColor color;
                r.ReadChildren([&] { found = ReadColor(r, color) || found; });
                if (!found)
                    RaiseInvalidFile(u"theme colour \"" + local + u"\" holds no colour");
                scheme.SetColor(slot, color);
                return;
            }
        record.KeepColorSchemeElement(std::make_unique<TFutureStorageRecord>(r.ReadElementXml()));
    });
}

TThemeTextFont ReadTextFont(TOpenXmlReader &r) {
    TThemeTextFont font = TThemeTextFont::Create(r.GetAttrText(u"typeface"), r.GetAttrText(u"panose"),
                                                 r.GetAttrInt(u"pitchFamily", 0), r.GetAttrInt(u"charset", 1));
    r.SkipElement();
    return font;
}

// A majorFont or minorFont; an empty element is the default font of its kind.
void ReadFontCollection(TOpenXmlReader &r, TThemeRecord &record, bool major) {
    TThemeFontScheme &fonts = *record.Theme->Elements()->FontScheme();
    if (r.IsEmptyElement()) {
        r.SkipElement();
        major ? fonts.SetMajorFont(nullptr) : fonts.SetMinorFont(nullptr);
        return;
    }
    auto font = std::make_unique<TThemeFont>();
    std::vector<std::unique_ptr<TFutureStorageRecord>> kept;
    r.ReadChildren([&] {
        const std::u16string local = r.LocalName();
        if (local == u"latin")
            font->Latin = ReadTextFont(r);
        else if (local == u"ea")
            font->EastAsian = ReadTextFont(r);
        else if (local == u"cs")
            font->ComplexScript = ReadTextFont(r);
        else if (local == u"font") {
            font->SetScriptFont(r.GetAttrText(u"script"), r.GetAttrText(u"typeface"));
            r.SkipElement();
        } else
            kept.push_back(std::make_unique<TFutureStorageRecord>(r.ReadElementXml()));
    });
    major ? fonts.SetMajorFont(std::move(font)) : fonts.SetMinorFont(std::move(font));
    const TThemeFont &stored = major ? fonts.MajorFont() : fonts.MinorFont();
    for (auto &element : kept)
        record.KeepThemeFontElement(stored, std::move(element));
}

void ReadFontScheme(TOpenXmlReader &r, TThemeRecord &record) {
    record.Theme->Elements()->FontScheme()->SetName(r.GetAttrText(u"name"));
    r.ReadChildren([&] {
        const std::u16string local = r.LocalName();
        if (local == u"majorFont" || local == u"minorFont")
            ReadFontCollection(r, record, local == u"majorFont");
        else
            record.KeepFontSchemeElement(std::make_unique<TFutureStorageRecord>(r.ReadElementXml()));
    });
}

void ReadThemeElements(TOpenXmlReader &r, TThemeRecord &record) {
    // Only the theme's children after its elements stay kept.
    record.ThemeElements.reset();
    r.ReadChildren([&] {
        const std::u16string local = r.LocalName();
        if (local == u"clrScheme")
            ReadColorScheme(r, record);
        else if (local == u"fontScheme")
            ReadFontScheme(r, record);
        else if (local == u"fmtScheme") {
            record.Theme->Elements()->FormatScheme()->SetName(r.GetAttrText(u"name"));
            r.SkipElement();
        } else
            record.KeepThemeElementsElement(std::make_unique<TFutureStorageRecord>(r.ReadElementXml()));
    });
}

} // namespace

void ReadXlsxTheme(TOpenXmlReader &reader, TThemeRecord &theme) {
    if (!reader.ReadNextElement())
        return;
    while (!reader.AtEndOfPart()) {
        if (reader.IsEndElement()) {
            reader.ReadNextElement();
            continue;
        }
        if (reader.LocalName() != u"theme") {
            reader.SkipElement();
            continue;
        }
        theme.Theme->SetName(reader.GetAttrText(u"name"));
        reader.ReadChildren([&] {
            if (reader.LocalName() == u"themeElements")
                ReadThemeElements(reader, theme);
            else
                theme.KeepThemeElement(std::make_unique<TFutureStorageRecord>(reader.ReadElementXml()));
        });
    }
}

void TXlsxThemePackageReader::ReadThemePackage(std::span<const std::uint8_t> package, TThemeRecord &theme) {
    TMemoryStream stream(TBytes(package.begin(), package.end()));
    bool strict = false;
    std::unique_ptr<TOpenXmlReader> reader =
        TOpenXmlReader::CreateOnPackage(stream, strict, false, false, 0, u"", nullptr, false);
    const TOpenXmlNamespaces &ns = reader->Namespaces();
    const std::u16string manager = reader->GetPackageRelTarget(ns.OfficeDocumentRel());
    if (manager.empty())
        RaiseInvalidFile(u"theme package without a theme manager part");
    reader->SelectPart(manager, ns.DrawingMainNamespace());
    const std::vector<std::u16string> themes = reader->GetRelatedPartNames(ns.ThemeRel());
    if (themes.empty())
        RaiseInvalidFile(u"theme package whose theme manager relates to no theme part");
    reader->SelectPart(themes.front(), ns.DrawingMainNamespace());
    if (!reader->HasCurrentPart())
        RaiseInvalidFile(u"theme package without its part \"" + themes.front() + u"\"");
    ReadXlsxTheme(*reader, theme);
}

} // namespace sheet
