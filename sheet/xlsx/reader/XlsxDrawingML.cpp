// Colours, fills, lines, effects and picture fills of DrawingML.
#include "sheet/xlsx/reader/XlsxDrawingML.h"

#include <algorithm>
#include <map>

#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/drawing/DrawingValueNames.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Builds colour, fill, line, effect, picture-fill and hyperlink models out of DrawingML XML. The
// functions outside the class turn attribute names into model numbers through tables that are
// built once and then reused. The class methods share a single reader: each takes the element it
// stands on, reads the attributes, then consumes the children or skips the element, so attributes
// must be fetched before anything moves the reader. ReadColor sits beneath fills, effects and
// colour changes, and ReadFill beneath lines, fill lists and overlays. ReadFill and ReadEffect
// return false without moving when the element is not theirs, and the caller must then consume it.
std::map<std::u16string, int> NameTable(std::u16string (*name)(int), int first, int last) {
    std::map<std::u16string, int> table;
    // Both ends of the range are included. An index with an empty name gets no entry, so numbering
    // with gaps can be covered by one wide range, and emplace keeps the lowest index when two
    // share a name.
    for (int i = first; i <= last; ++i)
        if (const std::u16string n = name(i); !n.empty())
            table.emplace(n, i);
    return table;
}

int Lookup(const std::map<std::u16string, int> &table, const std::u16string &name, int otherwise) {
    const auto it = table.find(name);
    return it == table.end() ? otherwise : it->second;
}

// The ordinal of a value in a list of names, otherwise when it is none of them.
template <std::size_t N> int Ordinal(const char16_t *const (&names)[N], const std::u16string &value, int otherwise) {
    // The position in the array is the value stored in the model, so reordering or inserting names
    // changes what is read. The match is exact and case-sensitive.
    for (std::size_t i = 0; i < N; ++i)
        if (value == names[i])
            return static_cast<int>(i);
    return otherwise;
}

// The long spellings of the preset colours: "darkBlue" for "dkBlue", "lightGrey" for "ltGray".
std::u16string ShortPresetName(std::u16string name) {
    // The capital after the prefix is required, so "darkBlue" becomes "dkBlue" while "dark" and
    // "darkblue" stay as they are. The size test comes first because it guards the character
    // access after it.
    static const std::pair<std::u16string_view, std::u16string_view> prefixes[] = {
        {u"dark", u"dk"}, {u"light", u"lt"}, {u"medium", u"med"}};
    for (const auto &[from, to] : prefixes)
        if (name.size() > from.size() && name.compare(0, from.size(), from) == 0 && name[from.size()] >= u'A' &&
            name[from.size()] <= u'Z') {
            name = std::u16string(to) + name.substr(from.size());
            // The name has just been rewritten, so the loop stops and at most one prefix is
            // shortened.
            break;
        }
    // Only the last two letters of the word are replaced, which keeps the case of its first
    // letter: "ltGrey" has "Grey" at 2, so the two characters at 4 become "ay" and the result is
    // "ltGray".
    for (const std::u16string_view grey : {u"Grey", u"grey"})
        if (const auto at = name.find(grey); at != std::u16string::npos)
            name.replace(at + 2, 2, u"ay");
    return name;
}

// Accepts one to eight hex digits, so the shifts stay within 32 bits. Digits accumulate from the
// left: "1F" gives 1, then 1 * 16 + 15 = 31. On a bad digit, value already holds the digits before
// it, so callers must test the result before using it.
bool ParseHex(const std::u16string &text, std::uint32_t &value) {
    if (text.empty() || text.size() > 8)
        return false;
    value = 0;
    for (const char16_t c : text) {
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}

// The image part an embed relationship names; a missing or unreadable one gives no bytes.
TPartBytes EmbeddedPart(TOpenXmlReader &reader) {
    // Both the relationship lookup and the part read are inside the try, so an Exception from
    // either ends in the empty result below. Exceptions of unrelated types still reach the caller.
    try {
        if (!reader.GetAttrRelId(u"embed").empty())
            return reader.ReadLinkedPartBytes(u"embed");
    } catch (const Exception &) {
    }
    return {};
}

// x counts 1 and y counts 2, so "xy" is their sum, 3. An absent or unknown value means no flip.
// Gradients and tiled pictures share this numbering.
int FlipOf(const std::u16string &flip) { return flip == u"x" ? 1 : flip == u"y" ? 2 : flip == u"xy" ? 3 : 0; }

} // namespace

// The table is filled on the first call and reused afterwards. Its range has to reach 259 because
// "bg1" to "tx2" sit at 256 to 259, well apart from the theme slots 0 to 11. Since 0 is a real
// slot, unknown names give -1.
int SchemeColorIndex(const std::u16string &name) {
    static const std::map<std::u16string, int> slots = [] {
        auto table = NameTable(&SchemeColorName, 0, 259);
        return table;
    }();
    return Lookup(slots, name, -1);
}

// "folHlink" gives 11 and passes. "bg1" gives 256 and an unknown name gives -1, and both fall back
// to 0, so a caller cannot tell such a fallback from a real slot 0.
int ChartSchemeColorIndex(const std::u16string &name) {
    const int index = SchemeColorIndex(name);
    return index >= 0 && index <= 11 ? index : 0;
}

// The name is tried as written first and shortened only when that fails, so "dkBlue" matches
// directly and "darkBlue" on the second lookup. Indexes start at 1, which leaves 0 free to mean
// unknown.
int PresetColorIndex(const std::u16string &name) {
    static const std::map<std::u16string, int> presets = NameTable(&PresetColorName, 1, 140);
    const int index = Lookup(presets, name, 0);
    return index != 0 ? index : Lookup(presets, ShortPresetName(name), 0);
}

int SystemColorIndex(const std::u16string &name) {
    static const std::map<std::u16string, int> systems = NameTable(&SystemColorName, 1, 30);
    return Lookup(systems, name, 0);
}

// The names run row by row from the top left, so "ctr" is 4 and "b" is 7. Callers pass their
// default as such a position: shadows and reflections use 7, picture tiles use 0.
int RectAlignmentOf(const std::u16string &name, int defaultValue) {
    static const char16_t *const names[] = {u"tl", u"t", u"tr", u"l", u"ctr", u"r", u"bl", u"b", u"br"};
    return Ordinal(names, name, defaultValue);
}

// The reader is held by reference, so it must outlive this object, and other code using the same
// reader moves the position seen here.
TXlsxDrawingML::TXlsxDrawingML(TOpenXmlReader &reader, std::function<std::uint32_t(int)> palette)
    : FReader(reader), FPalette(std::move(palette)) {}

// Colours.

std::vector<TColorTransform> TXlsxDrawingML::ReadColorTransforms() {
    // Transforms are kept in document order, and children whose names are not in the table are
    // dropped. The whole content of the current element is consumed, so ReadColor relies on this
    // call to move past each colour element.
    static const std::map<std::u16string, int> kinds = NameTable(&ColorTransformName, 0, 27);
    std::vector<TColorTransform> transforms;
    FReader.ReadChildren([&] {
        const int kind = Lookup(kinds, FReader.LocalName(), -1);
        if (kind >= 0) {
            // These kinds carry no value and are stored with 0. Kinds 8 and 9 read val as an angle
            // and the rest read it as a percentage, so a change to the numbering of
            // ColorTransformName has to be followed here.
            const bool none = kind == 2 || kind == 3 || kind == 4 || kind == 26 || kind == 27;
            const bool angle = kind == 8 || kind == 9;
            const double value = none ? 0 : angle ? FReader.GetAttrAngle(u"val", 0) : FReader.GetAttrPercent(u"val", 0);
            transforms.push_back(TColorTransform::Create(kind, value));
        }
        FReader.SkipElement();
    });
    return transforms;
}

// Reads the container's child elements, and a later colour child replaces an earlier one. The
// container is consumed, so its own attributes must be read before the call. hadContent lets a
// caller tell an empty container from one that holds a colour, as both can yield the default
// colour.
TDrawingColor TXlsxDrawingML::ReadColor(bool *hadContent) {
    TDrawingColor color;
    // This has to be asked before ReadChildren moves the reader off the container.
    if (hadContent)
        *hadContent = !FReader.IsEmptyElement();
    FReader.ReadChildren([&] {
        const std::u16string local = FReader.LocalName();
        if (local == u"srgbClr") {
            const std::u16string legacy =
                FReader.GetAttrTextNs(u"legacySpreadsheetColorIndex", OfficeUri(u"drawing/2010/main"));
            std::uint32_t rgb = 0;
            int n = 0;
            // A legacy index that parses as an integer takes precedence over val. 0 to 7 pick from
            // the preset list, so 0 gives preset 8; larger ones go to the palette less 7, so 8
            // asks for entry 1 and 9 for entry 2. Text that is not an integer falls through to
            // val.
            if (!legacy.empty() && TryTextToInt(legacy, n)) {
                static const int presets[] = {8, 137, 114, 64, 10, 139, 46, 3};
                if (n >= 0 && n <= 7)
                    color = TDrawingColor::FromPreset(presets[n]);
                else if (n > 7)
                    color = TDrawingColor::FromRgb(0xFF000000u | (FPalette ? FPalette(n - 7) & 0xFFFFFF : 0));
                else
                    color = TDrawingColor::EmptyColor();
            } else if (ParseHex(FReader.GetAttrText(u"val"), rgb)) {
                // Only the low 24 bits of val count and alpha is set to opaque, so an eight-digit
                // value loses its top byte. Transparency comes from the transforms instead.
                color = TDrawingColor::FromRgb(0xFF000000u | (rgb & 0xFFFFFF));
            } else {
                color = TDrawingColor();
            }
        } else if (local == u"schemeClr") {
            color = TDrawingColor::FromTheme(SchemeColorIndex(FReader.GetAttrText(u"val")));
        } else if (local == u"sysClr") {
            // An unknown system colour cannot be held; it reads as the automatic colour.
            const int system = SystemColorIndex(FReader.GetAttrText(u"val"));
            color = system ? TDrawingColor::FromSystem(system) : TDrawingColor();
        } else if (local == u"prstClr") {
            // PresetColorIndex returns 0 for an unknown name, which is tested here so that it
            // becomes the default colour instead of a preset numbered 0.
            const int preset = PresetColorIndex(FReader.GetAttrText(u"val"));
            color = preset ? TDrawingColor::FromPreset(preset) : TDrawingColor();
        } else if (local == u"hslClr") {
            color = TDrawingColor::FromHsl(THSLColor::Create(
                FReader.GetAttrAngle(u"hue", 0), FReader.GetAttrPercent(u"sat", 0), FReader.GetAttrPercent(u"lum", 0)));
        } else if (local == u"scrgbClr") {
            color = TDrawingColor::FromScRgb(TScRGBColor::Create(
                FReader.GetAttrPercent(u"r", 0), FReader.GetAttrPercent(u"g", 0), FReader.GetAttrPercent(u"b", 0)));
        }
        // The transforms are children of the colour element, so they can only be read after the
        // branches above have taken its attributes.
        std::vector<TColorTransform> transforms = ReadColorTransforms();
        // Of the base colours only the empty one (a negative legacy index) has a transform, its alpha.
        if (local == u"srgbClr")
            transforms.insert(transforms.begin(), color.TransformList.begin(), color.TransformList.end());
        color.TransformList = std::move(transforms);
    });
    return color;
}

// Fills.

bool TXlsxDrawingML::ReadFill(TFillStylePtr &fill) {
    // True means the element was recognised and consumed, not that a fill exists: an empty
    // solidFill sets fill to null and still returns true. On false the reader has not moved and
    // fill is untouched, so callers can go on to test the same element for other names.
    const std::u16string local = FReader.LocalName();
    if (local == u"noFill") {
        fill = CreateNoFill();
        FReader.SkipElement();
    } else if (local == u"grpFill") {
        fill = CreateGroupFill();
        FReader.SkipElement();
    } else if (local == u"solidFill") {
        bool had = false;
        const TDrawingColor color = ReadColor(&had);
        fill = had ? CreateSolidFill(color) : nullptr;
    } else if (local == u"gradFill") {
        fill = ReadGradient();
    } else if (local == u"pattFill") {
        fill = ReadPattern();
    } else if (local == u"blipFill") {
        fill = ReadBlipFill();
    } else {
        return false;
    }
    return true;
}

// Flip and rotation are attributes of gradFill itself and are taken before its children are read.
// Without lin or path the shading stays null, and if several are present the last one wins.
TFillStylePtr TXlsxDrawingML::ReadGradient() {
    const int flip = FlipOf(FReader.GetAttrText(u"flip"));
    const bool rotate = FReader.GetAttrBool(u"rotWithShape", true);
    NullableTDrawingRelativeRect tile;
    std::unique_ptr<TDrawingGradientDef> shading;
    std::vector<TDrawingGradientStop> stops;
    FReader.ReadChildren([&] {
        const std::u16string local = FReader.LocalName();
        if (local == u"gsLst") {
            // A gradient without stops cannot be drawn.
            if (FReader.IsEmptyElement())
                RaiseXlsAdapterError(4);
            FReader.ReadChildren([&] {
                if (FReader.LocalName() != u"gs") {
                    FReader.SkipElement();
                    return;
                }
                // The position must be read before ReadColor, which consumes the gs element. It is
                // then limited to 0 to 1, so a stop at 120% is stored as 1. Stops keep document
                // order and are not sorted.
                const double position = FReader.GetAttrPercent(u"pos", 0);
                const TDrawingColor color = ReadColor();
                stops.push_back(TDrawingGradientStop::Create(color, std::clamp(position, 0.0, 1.0)));
            });
        } else if (local == u"lin") {
            shading = std::make_unique<TDrawingLinearGradient>(FReader.GetAttrAngle(u"ang", 0),
                                                               FReader.GetAttrBool(u"scaled", false));
            FReader.SkipElement();
        } else if (local == u"path") {
            const std::u16string kind = FReader.GetAttrText(u"path");
            // A path kind other than circle or rect, or a missing one, is stored as 0. The kind is
            // read before the children, since fillToRect is nested inside this element.
            const int path = kind == u"circle" ? 1 : kind == u"rect" ? 2 : 0;
            NullableTDrawingRelativeRect to;
            FReader.ReadChildren([&] {
                if (FReader.LocalName() == u"fillToRect")
                    to = ReadRelativeRect();
                else
                    FReader.SkipElement();
            });
            shading = std::make_unique<TDrawingPathGradient>(to, path);
        } else if (local == u"tileRect") {
            tile = ReadRelativeRect();
        } else {
            FReader.SkipElement();
        }
    });
    return CreateGradientFill(tile, rotate, flip, std::move(stops), std::move(shading));
}

TFillStylePtr TXlsxDrawingML::ReadPattern() {
    static const std::map<std::u16string, int> patterns = NameTable(&PresetPatternName, 0, 53);
    // A missing or unknown pattern name falls back to index 22. The colours below start as opaque
    // black on opaque white and are replaced only when fgClr or bgClr is present.
    const int pattern = Lookup(patterns, FReader.GetAttrText(u"prst"), 22);
    TDrawingColor foreground = TDrawingColor::FromRgb(0xFF000000), background = TDrawingColor::FromRgb(0xFFFFFFFF);
    FReader.ReadChildren([&] {
        const std::u16string local = FReader.LocalName();
        if (local == u"fgClr")
            foreground = ReadColor();
        else if (local == u"bgClr")
            background = ReadColor();
        else
            FReader.SkipElement();
    });
    return CreatePatternFill(foreground, background, pattern);
}

// The sides are fractions and a missing one counts as 0. The element is skipped after its
// attributes are read, so callers must not skip it again.
TDrawingRelativeRect TXlsxDrawingML::ReadRelativeRect() {
    const TDrawingRelativeRect rect =
        TDrawingRelativeRect::Create(FReader.GetAttrPercent(u"l", 0), FReader.GetAttrPercent(u"t", 0),
                                     FReader.GetAttrPercent(u"r", 0), FReader.GetAttrPercent(u"b", 0));
    FReader.SkipElement();
    return rect;
}

void TXlsxDrawingML::ReadFillStyleList(TFillStyleList &list) {
    FReader.ReadChildren([&] {
        TFillStylePtr fill;
        // There are three outcomes: an unclaimed element is skipped here, a claimed one with a
        // fill is added, and a claimed one that gave null, such as an empty solidFill, adds no
        // entry.
        if (!ReadFill(fill))
            FReader.SkipElement();
        else if (fill)
            list.Add(std::move(fill));
    });
}

// Lines.

TLineArrow TXlsxDrawingML::ReadArrow() {
    static const char16_t *const types[] = {u"none", u"triangle", u"stealth", u"diamond", u"oval", u"arrow"};
    // Length and width share this scale: "sm" is 0, "lg" is 2, and anything else, including a
    // missing attribute, is the middle size 1.
    auto size = [&](const std::u16string &name) {
        const std::u16string v = FReader.GetAttrText(name);
        return v == u"sm" ? 0 : v == u"lg" ? 2 : 1;
    };
    const TLineArrow arrow =
        TLineArrow::Create(Ordinal(types, FReader.GetAttrText(u"type"), 0), size(u"len"), size(u"w"));
    FReader.SkipElement();
    return arrow;
}

// Attributes that are absent or not recognised leave their nullable values unset rather than being
// given a default, so the line style can tell "not stated" from a stated value. A width of "0" is
// therefore kept as 0, while no w at all stays null.
TLineStylePtr TXlsxDrawingML::ReadLine() {
    NullableInt32 width;
    if (const std::u16string w = FReader.GetAttrText(u"w"); !w.empty())
        width = FReader.GetAttrInt(u"w", 0);
    const std::u16string algn = FReader.GetAttrText(u"algn"), cap = FReader.GetAttrText(u"cap"),
                         cmpd = FReader.GetAttrText(u"cmpd");
    NullableTPenAlignment alignment;
    if (algn == u"ctr" || algn == u"in")
        alignment = algn == u"ctr" ? paCenter : paInset;
    static const char16_t *const caps[] = {u"rnd", u"sq", u"flat"};
    static const char16_t *const compounds[] = {u"sng", u"dbl", u"thickThin", u"thinThick", u"tri"};
    NullableTLineCap lineCap;
    // -1 marks an unknown or missing name, as 0 is itself a valid position: "rnd" gives 0 and must
    // be stored.
    if (const int c = Ordinal(caps, cap, -1); c >= 0)
        lineCap = c;
    NullableTCompoundLineType compound;
    if (const int c = Ordinal(compounds, cmpd, -1); c >= 0)
        compound = c;
    TFillStylePtr fill;
    NullableTLineJoin join;
    NullableRealNumber miter;
    NullableTLineDashing dashing;
    NullableTLineArrow head, tail;
    std::vector<std::u16string> kept;
    FReader.ReadChildren([&] {
        // Each child is offered to ReadFill first. When claimed it has already been consumed, so
        // the callback must return at once; otherwise the reader still stands on it and the name
        // tests below apply. A later fill replaces an earlier one.
        TFillStylePtr read;
        if (ReadFill(read)) {
            fill = std::move(read);
            return;
        }
        const std::u16string local = FReader.LocalName();
        if (local == u"bevel" || local == u"round") {
            join = local == u"bevel" ? ljBevel : ljRound;
            FReader.SkipElement();
        } else if (local == u"miter") {
            join = ljMiter;
            miter = FReader.GetAttrNullablePercent(u"lim");
            FReader.SkipElement();
        } else if (local == u"prstDash") {
            static const char16_t *const dashes[] = {u"solid",  u"sysDash", u"sysDot",    u"sysDashDot",
                                                     u"sysDashDotDot", u"dot", u"dash", u"lgDash",
                                                     u"dashDot", u"lgDashDot", u"lgDashDotDot"};
            // The position in the list above becomes the dash value, so its order must match the
            // numbering of the dash styles. A prstDash with an unknown val is set to solid,
            // whereas a line with no prstDash leaves dashing unset.
            dashing = Ordinal(dashes, FReader.GetAttrText(u"val"), ldSolid);
            FReader.SkipElement();
        } else if (local == u"headEnd") {
            head = ReadArrow();
        } else if (local == u"tailEnd") {
            tail = ReadArrow();
        } else {
            // custDash and extension lists go back as they came.
            kept.push_back(FReader.ReadElementXml());
        }
    });
    return CreateLineStyle(std::move(fill), width, alignment, lineCap, compound, dashing, join, miter, head, tail,
                           std::move(kept));
}

void TXlsxDrawingML::ReadLineStyleList(TLineStyleList &list) {
    FReader.ReadChildren([&] {
        if (FReader.LocalName() == u"ln")
            list.Add(ReadLine());
        else
            FReader.SkipElement();
    });
}

// Effects.

bool TXlsxDrawingML::ReadEffect(std::shared_ptr<TEffectStyle> &style) {
    // The name is checked before a style is made, so an unclaimed element leaves a null style
    // null. Repeated calls with the same style gather its parts, such as an effectLst followed by
    // an sp3d.
    const std::u16string local = FReader.LocalName();
    if (local != u"effectLst" && local != u"effectDag" && local != u"scene3d" && local != u"sp3d")
        return false;
    if (!style)
        style = std::make_shared<TEffectStyle>();
    if (local == u"effectLst") {
        style->EnsureEffects();
        // ReadEffectList returns null for an empty effectLst, and that null is passed on, after
        // EnsureEffects has run.
        style->Effects->SetEffectList(ReadEffectList());
    } else if (local == u"effectDag") {
        style->EnsureEffects();
        style->Effects->SetEffectContainer(std::make_unique<TEffectContainer>(FReader.ReadElementXml()));
    } else if (local == u"scene3d") {
        style->Scene3DXml = FReader.ReadElementXml();
    } else {
        style->Shape3DXml = FReader.ReadElementXml();
    }
    return true;
}

std::unique_ptr<TEffectList> TXlsxDrawingML::ReadEffectList() {
    // The empty element still has to be skipped, or the caller would find the reader standing on
    // it. An element that has content but no known effect gives an empty list instead of null.
    if (FReader.IsEmptyElement()) {
        FReader.SkipElement();
        return nullptr;
    }
    auto list = std::make_unique<TEffectList>();
    auto length = [&](const char16_t *name) { return FReader.GetAttrInt64(name, 0); };
    auto angle = [&](const char16_t *name, int defaultValue = 0) { return FReader.GetAttrAngle(name, defaultValue); };
    auto fraction = [&](const char16_t *name, double defaultValue) { return FReader.GetAttrPercent(name, defaultValue); };
    FReader.ReadChildren([&] {
        const std::u16string local = FReader.LocalName();
        if (local == u"blur") {
            list->Set(TEffectList::Blur, std::make_unique<TBlurEffect>(length(u"rad"), FReader.GetAttrBool(u"grow", true)));
            FReader.SkipElement();
        } else if (local == u"fillOverlay") {
            static const char16_t *const blends[] = {u"over", u"mult", u"screen", u"darken", u"lighten"};
            const int blend = Ordinal(blends, FReader.GetAttrText(u"blend"), 0);
            // ReadFill writes into a separate pointer, and the result is moved over only when the
            // child was claimed. If no fill is left at the end, null is set for the overlay.
            TFillStylePtr fill;
            FReader.ReadChildren([&] {
                TFillStylePtr read;
                if (ReadFill(read)) {
                    fill = std::move(read);
                } else {
                    fill = nullptr;
                    FReader.SkipElement();
                }
            });
            list->Set(TEffectList::FillOverlay,
                      fill ? std::make_unique<TFillOverlayEffect>(std::move(fill), blend) : nullptr);
        } else if (local == u"glow") {
            // The radius is read into a local first because C++ does not fix the order in which
            // arguments are evaluated, and ReadColor moves the reader off the element. The shadow
            // branches below take their attributes early for the same reason.
            const std::int64_t radius = length(u"rad");
            list->Set(TEffectList::Glow, std::make_unique<TGlowEffect>(ReadColor(), radius));
        } else if (local == u"innerShdw") {
            const std::int64_t blur = length(u"blurRad"), distance = length(u"dist");
            const double direction = angle(u"dir");
            list->Set(TEffectList::InnerShadow,
                      std::make_unique<TInnerShadowEffect>(ReadColor(), blur, distance, direction));
        } else if (local == u"outerShdw") {
            const std::int64_t blur = length(u"blurRad"), distance = length(u"dist");
            const double direction = angle(u"dir"), sx = fraction(u"sx", 1), sy = fraction(u"sy", 1),
                         kx = angle(u"kx"), ky = angle(u"ky");
            // Position 7 is "b", the alignment used when algn is missing or unknown.
            const int alignment = RectAlignmentOf(FReader.GetAttrText(u"algn"), 7);
            const bool rotate = FReader.GetAttrBool(u"rotWithShape", true);
            list->Set(TEffectList::OuterShadow,
                      std::make_unique<TOuterShadowEffect>(ReadColor(), blur, distance, direction, sx, sy, kx, ky,
                                                           alignment, rotate));
        } else if (local == u"prstShdw") {
            const std::u16string prst = FReader.GetAttrText(u"prst");
            int preset = 0;
            // The stored preset is one less than the number in the name: "shdw1" gives 0 and
            // "shdw20" gives 19. An unknown name also gives 0.
            for (int i = 1; i <= 20; ++i)
                if (prst == u"shdw" + IntToString(i))
                    preset = i - 1;
            const std::int64_t distance = length(u"dist");
            const double direction = angle(u"dir");
            list->Set(TEffectList::PresetShadow,
                      std::make_unique<TPresetShadowEffect>(ReadColor(), preset, distance, direction));
        } else if (local == u"reflection") {
            // A reflection has no colour to read, so its attributes can be fetched inside the
            // argument list: none of these calls moves the reader, and their order does not
            // matter. SkipElement must still come after them.
            list->Set(TEffectList::Reflection,
                      std::make_unique<TReflectionEffect>(
                          length(u"blurRad"), fraction(u"stA", 1), fraction(u"stPos", 0), fraction(u"endA", 0),
                          fraction(u"endPos", 1), length(u"dist"), angle(u"dir"), angle(u"fadeDir", 5400000),
                          fraction(u"sx", 1), fraction(u"sy", 1), angle(u"kx"), angle(u"ky"),
                          RectAlignmentOf(FReader.GetAttrText(u"algn"), 7), FReader.GetAttrBool(u"rotWithShape", true)));
            FReader.SkipElement();
        } else if (local == u"softEdge") {
            list->Set(TEffectList::SoftEdges, std::make_unique<TSoftEdgesEffect>(length(u"rad")));
            FReader.SkipElement();
        } else {
            FReader.SkipElement();
        }
    });
    return list;
}

void TXlsxDrawingML::ReadEffectStyleList(TEffectStyleList &list) {
    FReader.ReadChildren([&] {
        if (FReader.LocalName() != u"effectStyle") {
            FReader.SkipElement();
            return;
        }
        // The style is made before the children are read, so an effectStyle with nothing
        // recognised in it still adds an entry and later styles keep their positions. The list
        // receives a clone, not this shared object.
        std::shared_ptr<TEffectStyle> style = std::make_shared<TEffectStyle>();
        FReader.ReadChildren([&] {
            if (!ReadEffect(style))
                FReader.SkipElement();
        });
        list.Add(style->Clone());
    });
}

// Picture fills.

IBlipFill TXlsxDrawingML::ReadPictureFill() {
    // The scope object covers the whole call below, so the names inside the picture fill are
    // matched against the DrawingML main namespace even when the surrounding part uses another
    // default. ReadFill calls ReadBlipFill directly, without this scope.
    TDefaultNamespaceScope drawingMain(FReader, FReader.Namespaces().DrawingMainNamespace());
    return ReadBlipFill();
}

IBlipFill TXlsxDrawingML::ReadBlipFill() {
    const int dpi = FReader.GetAttrInt(u"dpi", 0);
    const bool rotate = FReader.GetAttrBool(u"rotWithShape", true);
    IBlip blip;
    NullableTDrawingRelativeRect source;
    std::unique_ptr<TBlipFillMode> mode;
    FReader.ReadChildren([&] {
        const std::u16string local = FReader.LocalName();
        if (local == u"blip") {
            blip = ReadBlip(true);
        } else if (local == u"srcRect") {
            source = ReadRelativeRect();
        } else if (local == u"stretch") {
            // Any earlier mode is replaced, and a stretch without a fillRect leaves the mode null.
            // Between stretch and tile, the later one in the document decides.
            std::unique_ptr<TBlipFillMode> stretch;
            FReader.ReadChildren([&] {
                if (FReader.LocalName() == u"fillRect")
                    stretch = std::make_unique<TBlipFillStretch>(ReadRelativeRect());
                else
                    FReader.SkipElement();
            });
            mode = std::move(stretch);
        } else if (local == u"tile") {
            // A tile without algn is anchored at position 0, "tl", and missing scales count as 1,
            // which is full size.
            mode = std::make_unique<TBlipFillTile>(
                RectAlignmentOf(FReader.GetAttrText(u"algn"), 0), FlipOf(FReader.GetAttrText(u"flip")),
                FReader.GetAttrCoordinate(u"tx", {}), FReader.GetAttrCoordinate(u"ty", {}),
                FReader.GetAttrPercent(u"sx", 1), FReader.GetAttrPercent(u"sy", 1));
            FReader.SkipElement();
        } else {
            FReader.SkipElement();
        }
    });
    return CreateBlipFill(dpi, rotate, blip, source, std::move(mode));
}

IBlip TXlsxDrawingML::ReadBlip(bool withExtensions) {
    // cstate and the embed relationship are attributes of the blip, so both are read before
    // ReadChildren moves on.
    const int state = BlipCompressionOfName(FReader.GetAttrText(u"cstate"));
    // A missing or unreadable image part leaves the picture blank where it stands.
    const TPartBytes part = EmbeddedPart(FReader);
    std::vector<std::unique_ptr<TBlipTransform>> transforms;
    std::vector<std::u16string> kept;
    std::unique_ptr<TBlipPhotoLayer> layer;
    // Passing null for kept turns off extension handling, and an extLst is then stored by
    // ReadBlipChild as an unknown transform.
    FReader.ReadChildren([&] { ReadBlipChild(transforms, withExtensions ? &kept : nullptr, &layer); });
    std::unique_ptr<TBlipTransformList> list;
    if (!transforms.empty())
        list = std::make_unique<TBlipTransformList>(std::move(transforms));
    // The transform list and photo layer are passed as plain pointers, null when there is none.
    // Both stay owned here and are destroyed when this method returns, while the kept XML is moved
    // into the call.
    return CreateBlip(state, part.Bytes, part.Target, part.ContentType, list.get(), -1, layer.get(), std::move(kept));
}

void TXlsxDrawingML::ReadBlipChild(std::vector<std::unique_ptr<TBlipTransform>> &transforms,
                                   std::vector<std::u16string> *kept, std::unique_ptr<TBlipPhotoLayer> *layer) {
    // The name is copied first because the last branch needs it for the transform along with the
    // XML, and reading the XML moves the reader.
    const std::u16string local = FReader.LocalName();
    if (local == u"alphaModFix") {
        transforms.push_back(std::make_unique<TAlphaModFixBlipTransform>(FReader.GetAttrPercent(u"amt", 1)));
        FReader.SkipElement();
    } else if (local == u"clrChange") {
        const bool useAlpha = FReader.GetAttrBool(u"useA", true);
        bool hasFrom = false, hasTo = false;
        TDrawingColor from, to;
        FReader.ReadChildren([&] {
            const std::u16string child = FReader.LocalName();
            if (child == u"clrFrom")
                from = ReadColor(&hasFrom);
            else if (child == u"clrTo")
                to = ReadColor(&hasTo);
            else
                FReader.SkipElement();
        });
        // A colour change needs both ends. If clrFrom or clrTo is missing or empty, the transform
        // is dropped, which is why ReadColor is asked whether each had content.
        if (hasFrom && hasTo)
            transforms.push_back(std::make_unique<TColorChangeBlipTransform>(from, to, useAlpha));
    } else if (local == u"extLst" && kept) {
        ReadBlipExtensionList(*kept, *layer);
    } else {
        transforms.push_back(std::make_unique<TUnknownBlipTransform>(local, FReader.ReadElementXml()));
    }
}

void TXlsxDrawingML::ReadBlipExtensionList(std::vector<std::u16string> &kept, std::unique_ptr<TBlipPhotoLayer> &layer) {
    FReader.ReadChildren([&] {
        if (FReader.LocalName() != u"ext") {
            FReader.SkipElement();
        } else if (FReader.GetAttrText(u"uri") != u"{BEBA8EAE-BF5A-486C-A8C5-ECC9F3942E4B}") {
            kept.push_back(FReader.ReadElementXml());
        } else {
            FReader.ReadChildren([&] {
                if (FReader.LocalName() != u"imgProps") {
                    FReader.SkipElement();
                    return;
                }
                FReader.ReadChildren([&] {
                    if (FReader.LocalName() != u"imgLayer") {
                        FReader.SkipElement();
                        return;
                    }
                    // The image part is named by an attribute of imgLayer, so it is fetched before
                    // the children are read.
                    const TPartBytes part = EmbeddedPart(FReader);
                    std::vector<std::unique_ptr<TBlipTransform>> own;
                    // The layer's children go through the same method as those of a blip, but with
                    // null for kept and layer. That stops the recursion: an extLst in here becomes
                    // an unknown transform instead of being searched for another layer.
                    FReader.ReadChildren([&] { ReadBlipChild(own, nullptr, nullptr); });
                    std::unique_ptr<TBlipTransformList> list;
                    if (!own.empty())
                        list = std::make_unique<TBlipTransformList>(std::move(own));
                    layer = std::make_unique<TBlipPhotoLayer>(part.Bytes, part.Target, part.ContentType, list.get());
                });
            });
        }
    });
}

// Hyperlinks.

TDrawingHyperlink TXlsxDrawingML::ReadHyperlink() {
    TDrawingHyperlink link;
    const std::u16string id = FReader.GetAttrRelId(u"id");
    if (!id.empty()) {
        // A relationship that cannot be resolved leaves the target empty, and the link is still
        // returned with its tooltip, action and flags.
        try {
            link.Target = FReader.GetRelationshipTarget(id);
        } catch (const Exception &) {
            link.Target.clear();
        }
    }
    link.Action = FReader.GetAttrText(u"action");
    link.Tooltip = FReader.GetAttrText(u"tooltip");
    link.TargetFrame = FReader.GetAttrText(u"tgtFrame");
    link.HighlightClick = FReader.GetAttrBool(u"highlightClick", false);
    link.History = FReader.GetAttrBool(u"history", true);
    link.EndSound = FReader.GetAttrBool(u"endSnd", false);
    // The skip comes last because everything above is read from the attributes of this element.
    // Its children are passed over unread.
    FReader.SkipElement();
    return link;
}

} // namespace sheet
