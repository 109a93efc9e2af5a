/*
 * Turns the VML drawing parts and comments parts of a sheet into comment boxes, control shapes,
 * header and footer pictures, and cell comments. ReadVmlPart walks a VML part, gathers its shape
 * types and hands each shape to ReadShape or ReadHeaderFooterShape. ReadShape builds an object
 * from the shape's attributes, lets child elements refine it, then sends comment boxes to the
 * locator and other objects to the legacy info. ReadComments later joins comment text to those
 * boxes by cell, so outside strict mode ReadLegacyDrawings has to fill the same locator first. The
 * reader is a forward cursor shared by all methods: attributes are read before children, and each
 * handler must consume its element.
 */
#include "sheet/xlsx/loader/XlsxLegacyDrawingReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/shapes/DrawingRichString.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/drawingml/LineStyles.h"
#include "sheet/model/drawingml/PictureFills.h"
#include "sheet/model/formats/html/RichStringHtml.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/workbook/drawing/DrawingValueNames.h"
#include "sheet/model/images/ImageData.h"
#include "sheet/workbook/shapes/CommentBoxes.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/storage/package/PartNames.h"
#include "sheet/xlsx/loader/LegacyShapeHolders.h"
#include "sheet/xlsx/loader/SheetRowColSize.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/xlsxstyles/XlsxRichText.h"

namespace sheet {

namespace {

// VmlNs covers shapes and their drawing children, OfficeNs covers attributes such as relid, spid
// and title, and ExcelNs covers ClientData and what is in it.
const std::u16string VmlNs = u"urn:schemas-microsoft-com:vml";
const std::u16string OfficeNs = u"urn:schemas-microsoft-com:office:office";
const std::u16string ExcelNs = u"urn:schemas-microsoft-com:office:excel";

using TLegacyShapeType = TXlsxLegacyDrawingReader::TShapeType;
using TShapeTypes = TXlsxLegacyDrawingReader::TShapeTypes;

// Compares the namespace URI and not the prefix, so a part may bind these namespaces to prefixes
// of its own.
bool Is(const TOpenXmlReader &reader, const std::u16string &ns, const char16_t *local) {
    return reader.NamespaceUri() == ns && reader.LocalName() == local;
}

// Attribute flags: only "t", "T", "true" and "True" are true.
bool AttrFlag(const TOpenXmlReader &reader, const std::u16string &name, bool defaultValue,
              const std::u16string &ns = std::u16string()) {
    // The two forms differ on an empty value: without a namespace an empty attribute is present
    // and gives false, while with a namespace it counts as missing and gives the default.
    const bool present = ns.empty() ? reader.HasAttribute(name) : !reader.GetAttrTextNs(name, ns).empty();
    if (!present)
        return defaultValue;
    const std::u16string v = ns.empty() ? reader.GetAttrText(name) : reader.GetAttrTextNs(name, ns);
    return v == u"t" || v == u"T" || v == u"true" || v == u"True";
}

// Element flags of client data: false only for "false", "f" and "False".
bool ElementFlag(const std::u16string &text) {
    // An empty element is true, so a bare Locked or Disabled tag switches its flag on.
    const std::u16string v = StrTrim(text);
    return !(v == u"false" || v == u"f" || v == u"False");
}

// Splits "width:108pt;visibility:hidden" into two entries. Names and values keep their case, items
// without a name or a value are dropped, and a repeated name keeps its last value.
std::map<std::u16string, std::u16string> StyleDeclarations(const std::u16string &style) {
    std::map<std::u16string, std::u16string> out;
    std::size_t start = 0;
    // The <= gives the text after the last semicolon its own turn; end is then the size, and start
    // moves one past it to stop the loop.
    while (start <= style.size()) {
        const std::size_t end = std::min(style.find(u';', start), style.size());
        const std::u16string item = StrTrim(style.substr(start, end - start));
        const std::size_t colon = item.find(u':');
        if (colon != std::u16string::npos && colon > 0 && colon + 1 < item.size())
            out[StrTrim(item.substr(0, colon))] = StrTrim(item.substr(colon + 1));
        start = end + 1;
    }
    return out;
}

// Uses invariant settings, so the user's decimal separator plays no part. An infinite or NaN
// result is a failure even though value was written, so callers that go on after false set value
// again.
bool ParseNumber(const std::u16string &text, double &value) {
    return !text.empty() && TryTextToFloat(text, value, InvariantFormatSettings().Settings()) && std::isfinite(value);
}

// Casting a double outside the 64-bit range is undefined behaviour, so values are clamped first;
// 9.2e18 lies just below the limit of about 9.223e18. Inside the range the fraction is cut toward
// zero.
std::int64_t Saturate(double v) {
    if (v >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// A length with its unit: the last two characters when they are not both digits.
bool SplitLength(const std::u16string &raw, double &number, std::u16string &unit) {
    // "12pt" gives 12 and "pt", while "100" ends in two digits and gives 100 with an empty unit.
    // Texts of one or two characters are parsed whole, so they never have a unit.
    const std::u16string text = StrTrim(raw);
    unit.clear();
    std::u16string digits = text;
    if (text.size() > 2 && !(std::iswdigit(text[text.size() - 1]) && std::iswdigit(text[text.size() - 2]))) {
        unit = text.substr(text.size() - 2);
        digits = StrTrim(text.substr(0, text.size() - 2));
    }
    return ParseNumber(digits, number);
}

// A number without a unit is taken as EMU already. With a unit it is scaled, so "0.75pt" gives
// 0.75 * 12700 = 9525. Unreadable text and unknown units give 0, which ReadShape takes as no line
// width.
std::int64_t LengthEmu(const std::u16string &text) {
    double v;
    std::u16string unit;
    if (!SplitLength(text, v, unit))
        return 0;
    static const std::map<std::u16string, double> Factors{{u"cm", 360000}, {u"in", 914400}, {u"mm", 36000},
                                                          {u"pc", 152400}, {u"pt", 12700},  {u"px", 9525}};
    if (unit.empty())
        return Saturate(v);
    auto f = Factors.find(unit);
    return f == Factors.end() ? 0 : Saturate(v * f->second);
}

// Pixels are at 96 to the inch, so "108pt" gives 108 * 96 / 72 = 144. A number without a unit is
// in pixels, fractions are cut off, and 0 also stands for unreadable text or an unknown unit.
std::int64_t LengthPixels(const std::u16string &text) {
    double v;
    std::u16string unit;
    if (!SplitLength(text, v, unit))
        return 0;
    if (unit.empty() || unit == u"px")
        return Saturate(v);
    if (unit == u"cm")
        return Saturate(v / 2.54 * 96);
    if (unit == u"in")
        return Saturate(v * 96);
    if (unit == u"mm")
        return Saturate(v / 25.4 * 96);
    if (unit == u"pc")
        return Saturate(v * 12 * 96 / 72);
    if (unit == u"pt")
        return Saturate(v * 96 / 72);
    return 0;
}

// "65536f" fixed point, "50%" or a plain number.
bool VmlFraction(const std::u16string &raw, double &value) {
    // The three notations meet in one scale: "32768f", "50%" and "0.5" all give 0.5. The range is
    // not limited here; callers test what they need.
    const std::u16string text = StrTrim(raw);
    if (text.empty())
        return false;
    if (text.back() == u'f') {
        double fixed;
        if (!ParseNumber(text.substr(0, text.size() - 1), fixed))
            return false;
        value = fixed / 65536.0;
        return true;
    }
    if (text.back() == u'%') {
        if (!ParseNumber(text.substr(0, text.size() - 1), value))
            return false;
        value /= 100;
        return true;
    }
    return ParseNumber(text, value);
}

// Crop and picture values as 16.16 fixed-point integers.
int FixedValue(const std::u16string &raw, int defaultValue) {
    // "0.25" is multiplied by 65536 and gives 16384, while "16384f" is in that scale already and
    // stays 16384. A missing attribute arrives as empty text and gives the default.
    const std::u16string text = StrTrim(raw);
    double v;
    if (!text.empty() && text.back() == u'f') {
        if (!ParseNumber(text.substr(0, text.size() - 1), v))
            return defaultValue;
    } else {
        if (!ParseNumber(text, v))
            return defaultValue;
        v *= 65536;
    }
    v = std::trunc(v);
    // The limits are tested on the double, as casting one outside the int range is undefined. The
    // minimum is written as a subtraction because 2147483648 does not fit an int before the minus
    // sign applies.
    return v >= 2147483647.0 ? 2147483647 : v <= -2147483648.0 ? -2147483647 - 1 : static_cast<int>(v);
}

// "#RRGGBB", "#RGB" or a colour name, as 0xRRGGBB.
bool PlainVmlColor(const std::u16string &raw, std::uint32_t &rgb) {
    // Fails on text in neither form, such as the bracket form that ParseColor takes apart. On
    // failure rgb may hold part of a number, so it is to be used only after true.
    const std::u16string text = StrTrim(raw);
    if (!text.empty() && text[0] == u'#') {
        std::u16string hex = text.substr(1);
        // Each digit of the short form is doubled: "#F80" becomes FF8800.
        if (hex.size() == 3)
            hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
        if (hex.size() != 6)
            return false;
        rgb = 0;
        for (char16_t c : hex) {
            const int d = HexDigitValue(c);
            if (d < 0)
                return false;
            rgb = (rgb << 4) | static_cast<std::uint32_t>(d);
        }
        return true;
    }
    static const std::map<std::u16string, std::uint32_t> Names{
        {u"black", 0x000000}, {u"silver", 0xC0C0C0}, {u"gray", 0x808080},   {u"white", 0xFFFFFF},
        {u"maroon", 0x800000}, {u"red", 0xFF0000},   {u"purple", 0x800080}, {u"fuchsia", 0xFF00FF},
        {u"green", 0x008000}, {u"lime", 0x00FF00},   {u"olive", 0x808000},  {u"yellow", 0xFFFF00},
        {u"navy", 0x000080},  {u"blue", 0x0000FF},   {u"teal", 0x008080},   {u"aqua", 0x00FFFF}};
    // Names match in any letter case, unlike the system colour names of SystemColorByName.
    auto found = Names.find(StrToLowerInvariant(text));
    if (found == Names.end())
        return false;
    rgb = found->second;
    return true;
}

// System colour names of the bracket form, as DrawingML system colours.
bool SystemColorByName(const std::u16string &name, TDrawingColor &color) {
    static const std::map<std::u16string, std::u16string> Names{
        {u"buttonFace", u"btnFace"},   {u"buttonHighlight", u"btnHighlight"}, {u"buttonShadow", u"btnShadow"},
        {u"buttonText", u"btnText"},   {u"highlight", u"highlight"},          {u"infoBackground", u"infoBk"},
        {u"scrollbar", u"scrollBar"},  {u"window", u"window"},                {u"windowFrame", u"windowFrame"},
        {u"windowText", u"windowText"}};
    auto found = Names.find(name);
    if (found == Names.end())
        return false;
    // The table holds names only; the index comes from asking SystemColorName for each of 1 to 30
    // until one matches. A name that none of them answers to fails like an unknown one.
    for (int system = 1; system <= 30; ++system)
        if (SystemColorName(system) == found->second) {
            color = TDrawingColor::FromSystem(system);
            return true;
        }
    return false;
}

// Where the box of a new comment goes on a sheet being read.
class TSheetCommentWorkbook : public ICommentWorkbook {
public:
    // Lets NewDefaultCommentProperties measure a sheet that is still being read. It keeps a
    // reference to the sizes, which therefore have to outlive it; the callers declare both side by
    // side in the right order.
    explicit TSheetCommentWorkbook(IRowColSize &sizes) : FSizes(sizes) {}
    int ActiveSheet() override { return 0; }
    // Each cell is reported as a range of its own, so merged cells have no influence on where a
    // default box goes.
    TXlsCellRange MergedRangeOfCell(int row, int col) override { return TXlsCellRange::Create(row, col, row, col); }
    IRowColSize *RowColSizes() override { return &FSizes; }

private:
    IRowColSize &FSizes;
};

} // namespace

// Colours of VML attributes: plain, or "name [index]" with the index into the palette or the
// legacy system colours.
bool TXlsxLegacyDrawingReader::ParseColor(const std::u16string &raw, TDrawingColor &color) const {
    // On false, color is left as it was. Callers build on this: they put a default in the
    // variable, such as white for the end of a gradient, and ignore the result.
    const std::u16string text = StrTrim(raw);
    const std::size_t bracket = text.find(u'[');
    std::uint32_t rgb;
    // Text without a bracket has to be a plain colour. Text that starts with the bracket comes
    // here too and fails, as an index is looked at only behind a name.
    if (bracket == std::u16string::npos || bracket == 0) {
        if (!PlainVmlColor(text, rgb))
            return false;
        color = TDrawingColor::FromRgb(0xFF000000u | rgb);
        return true;
    }
    // The name is tried before the index, so "red [10]" is red whatever the palette holds at that
    // place.
    const std::u16string head = StrTrim(text.substr(0, bracket));
    if (PlainVmlColor(head, rgb)) {
        color = TDrawingColor::FromRgb(0xFF000000u | rgb);
        return true;
    }
    if (SystemColorByName(head, color))
        return true;
    // Reached when the name is not known. The bracket must close at the very end of the text.
    const std::size_t close = text.find(u']', bracket);
    if (close == std::u16string::npos || close != text.size() - 1)
        return false;
    const std::u16string number = StrTrim(text.substr(bracket + 1, close - bracket - 1));
    int index = 0;
    // Six digits at most keep the sum below a million, so the int cannot overflow.
    if (number.empty() || number.size() > 6)
        return false;
    for (char16_t c : number) {
        if (c < u'0' || c > u'9')
            return false;
        index = index * 10 + (c - u'0');
    }
    // Indexes from 64 on are system colours; those below go to the workbook's palette.
    if (index >= 64) {
        color = TDrawingColor::FromBiffSystemIndex(index);
        return true;
    }
    // The palette starts at index 8, so "[10]" reads entry 2. Indexes 0 to 7 and those past the
    // palette's end are refused.
    if (index < 8 || index - 8 >= PaletteColorCount)
        return false;
    // Palette entries have red in the low byte and the drawing colour has blue there, so the outer
    // bytes change places: 0x0000FF becomes 0xFFFF0000, opaque red.
    const std::uint32_t bgr = FGlobals.PaletteColor(index - 8);
    color = TDrawingColor::FromRgb(0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
    return true;
}

TXlsxLegacyDrawingReader::TXlsxLegacyDrawingReader(TOpenXmlReader &reader, TExcelFile &file, TWorkbookGlobals &globals)
    : FReader(reader), FFile(file), FGlobals(globals) {}

// The callback runs with the reader standing on the shape element and has to consume it. It gets
// the types read so far, so a shape type counts only for shapes that follow it under the same
// root.
template <class F> void TXlsxLegacyDrawingReader::ReadVmlPart(const std::u16string &relationshipId, F shape) {
    FReader.EnterRelatedPart(relationshipId, VmlNs);
    TPartStateRestorer restore(FReader);
    FReader.ReadTopLevelElements([&] {
        // The local name alone decides, since the xml root of such a part need not be in the VML
        // namespace.
        if (!Is(FReader, VmlNs, u"xml") && FReader.LocalName() != u"xml") {
            FReader.SkipElement();
            return;
        }
        // Created per root element, so types of one root do not reach the shapes of another.
        TShapeTypes types;
        FReader.ReadChildren([&] {
            if (Is(FReader, VmlNs, u"shapetype"))
                ReadShapeType(types);
            else if (Is(FReader, VmlNs, u"shape"))
                shape(types);
            else
                FReader.SkipElement();
        });
    });
}

// Records the defaults that shapes of this type inherit, under the number in its spt attribute;
// ShapeTypeOf finds them by the number in a shape's type reference.
void TXlsxLegacyDrawingReader::ReadShapeType(TShapeTypes &types) {
    const std::u16string spt = FReader.GetAttrTextNs(u"spt", OfficeNs);
    int number = 0;
    bool valid = !StrTrim(spt).empty();
    // A number that does not parse costs only this type. Shapes that refer to it then fall back on
    // the default type, and the rest of the part is read as usual.
    try {
        if (valid)
            number = TextToInt(StrTrim(spt));
    } catch (const Exception &) {
        valid = false;
    }
    if (!valid) {
        FReader.SkipElement();
        return;
    }
    TLegacyShapeType type;
    type.Stroked = AttrFlag(FReader, u"stroked", true);
    type.Filled = AttrFlag(FReader, u"filled", true);
    FReader.ReadChildren([&] {
        // The flag has to be taken before SkipElement, which runs for every child, lock or not,
        // and moves the reader past it.
        if (Is(FReader, OfficeNs, u"lock"))
            type.LockAspectRatio = AttrFlag(FReader, u"aspectratio", false);
        FReader.SkipElement();
    });
    // A later type with the same number replaces the earlier one.
    types[number] = type;
}

namespace {

// The file writes the U+0000 as the escape _x0000_. The result is a reference to an entry of types
// or to the static default, so it holds only as long as the map does.
const TLegacyShapeType &ShapeTypeOf(const TShapeTypes &types, const std::u16string &ref) {
    static const TLegacyShapeType Default;
    // "#", U+0000, "t" and the number.
    if (ref.size() < 4 || ref[0] != u'#' || ref[1] != u'\0' || ref[2] != u't')
        return Default;
    int number = 0;
    for (std::size_t i = 3; i < ref.size(); ++i) {
        // The limit is tested before the next digit is added: from 100000000 the step gives at
        // most 1000000009, which still fits an int.
        if (ref[i] < u'0' || ref[i] > u'9' || number > 100000000)
            return Default;
        number = number * 10 + (ref[i] - u'0');
    }
    auto found = types.find(number);
    return found == types.end() ? Default : found->second;
}

// These numbers are what the rest of the reader tests: 25 is a comment box, and 11, 12 and 16 to
// 20 are the kinds that ReadClientData shades. -1 makes it skip the client data.
int ObjectKind(const std::u16string &type) {
    static const std::map<std::u16string, int> Kinds{{u"Button", 7}, {u"Pict", 8},   {u"Checkbox", 11}, {u"Radio", 12},
                                                     {u"Label", 14}, {u"Spin", 16},   {u"Scroll", 17},   {u"List", 18},
                                                     {u"GBox", 19},  {u"Drop", 20},   {u"Note", 25}};
    auto found = Kinds.find(StrTrim(type));
    return found == Kinds.end() ? -1 : found->second;
}

} // namespace

// Empty bytes mean no picture, either because the id is empty or because the relationship cannot
// be found; callers then keep what they had. A failure to read the part itself is not caught here.
TBytes TXlsxLegacyDrawingReader::RelatedPicture(const std::u16string &relationshipId, std::u16string &contentType,
                                                std::u16string &partName) {
    if (relationshipId.empty())
        return {};
    std::u16string target;
    try {
        target = FReader.GetRelationshipTarget(relationshipId);
    } catch (const Exception &) {
        return {};
    }
    // The target is resolved against the current part, so this has to be called while the VML part
    // that holds the relationship is still the one being read.
    partName = ResolvePartName(FReader.CurrentPartName(), target);
    TPartBytes part = FReader.ReadPartBytes(partName);
    contentType = part.ContentType;
    // A member of a local is not moved by a plain return, so without std::move the picture's bytes
    // would be copied.
    return std::move(part.Bytes);
}

// Works in three steps: the attributes set fill, line and names, the children refine them in
// document order, and then the place is worked out. Row and column stay -1 until the client data
// gives them.
void TXlsxLegacyDrawingReader::ReadShape(const TShapeTypes &types, TCommentLocator &locator, TLegacyInfo &legacyInfo,
                                         TSheet &sheet) {
    IObjectProperties object = NewObjectProperties();
    int row = -1, col = -1;
    const std::u16string id = FReader.GetAttrText(u"id");
    // An id that starts with U+0000 is a generated one and serves as the legacy id; any other id
    // is a name given to the shape.
    if (!id.empty() && id[0] == u'\0')
        object->LegacyShapeId = id;
    else
        object->ShapeName = id;
    // A spid overrides a legacy id taken from the id attribute, while a name found there is kept
    // beside it.
    if (const std::u16string spid = FReader.GetAttrTextNs(u"spid", OfficeNs); !spid.empty())
        object->LegacyShapeId = spid;
    // Supplies the stroked, filled and aspect lock values for attributes that the shape does not
    // state itself.
    const TLegacyShapeType &type = ShapeTypeOf(types, FReader.GetAttrText(u"type"));
    object->AltText = FReader.GetAttrText(u"alt");
    object->LockAspectRatio = type.LockAspectRatio;

    TDrawingColor fillColor;
    // Without a readable colour the fill still records whether the shape is filled, but carries no
    // colour. The flag also tells ReadFill whether there is a base colour.
    const bool hasFillColor = ParseColor(FReader.GetAttrText(u"fillcolor"), fillColor);
    const bool filled = AttrFlag(FReader, u"filled", type.Filled);
    object->Fill = NewShapeFill(filled, hasFillColor ? std::make_shared<TSolidFill>(fillColor) : nullptr);

    TDrawingColor strokeColor = TDrawingColor::FromRgb(0xFF000000u);
    const bool hasStrokeColor = ParseColor(FReader.GetAttrText(u"strokecolor"), strokeColor);
    const std::int64_t weight = LengthEmu(FReader.GetAttrText(u"strokeweight"));
    NullableInt32 width;
    // A missing, unreadable, zero or oversized weight leaves the width unset instead of storing a
    // zero width.
    if (weight > 0 && weight < 2147483647)
        width = NullableInt32(static_cast<std::int32_t>(weight));
    const bool stroked = AttrFlag(FReader, u"stroked", type.Stroked);
    // Kept as a function because a stroke child arrives later: ReadStroke calls it again with cap,
    // dash and join, and gets the same colour, width and stroked flag. It captures locals by
    // reference, so it must not outlive this call.
    auto makeLine = [&](NullableTLineCap cap, NullableTCompoundLineType compound, NullableTLineDashing dash,
                        NullableTLineJoin join) {
        auto fill = hasStrokeColor ? std::make_shared<TSolidFill>(strokeColor) : nullptr;
        return std::make_shared<TShapeLine>(
            stroked, std::make_shared<TLineStyle>(fill, width, NullableTPenAlignment(), cap, compound, dash, join),
            NullableTDrawingColor(), 0);
    };
    object->Line = makeLine({}, {}, {}, {});
    const auto style = StyleDeclarations(FReader.GetAttrText(u"style"));
    if (auto v = style.find(u"visibility"); v != style.end() && v->second == u"hidden")
        object->Hidden = true;

    std::u16string anchorText;
    int anchorType = 0;
    bool anchorTypeSet = false;
    TRichString text;
    bool hasText = false;
    // Children apply in the order they stand in the file, so when both a fill and an image set a
    // fill, the later one stays.
    FReader.ReadChildren([&] {
        if (Is(FReader, ExcelNs, u"ClientData"))
            ReadClientData(*object, anchorText, anchorType, anchorTypeSet, row, col);
        else if (Is(FReader, OfficeNs, u"lock")) {
            // The shape's own lock wins over its type's; without the attribute the type's value
            // stays.
            object->LockAspectRatio = AttrFlag(FReader, u"aspectratio", type.LockAspectRatio);
            FReader.SkipElement();
        } else if (Is(FReader, VmlNs, u"fill"))
            ReadFill(*object, hasFillColor ? &fillColor : nullptr);
        else if (Is(FReader, VmlNs, u"imagedata")) {
            std::u16string contentType, partName;
            TBytes bytes = RelatedPicture(FReader.GetAttrTextNs(u"relid", OfficeNs), contentType, partName);
            // An image that cannot be found leaves the fill from the attributes or an earlier
            // child in place.
            if (!bytes.empty())
                object->Fill =
                    NewShapeFill(true, CreateBlipFill(0, false, CreateBlip(bcNone, bytes, partName, contentType), {},
                                                      std::make_unique<TBlipFillStretch>()));
            // Has to be read before ReadImageData, which ends by skipping the element.
            object->Title = FReader.GetAttrTextNs(u"title", OfficeNs);
            ReadImageData(*object);
        } else if (Is(FReader, VmlNs, u"stroke")) {
            ReadStroke(*object, makeLine);
        } else if (Is(FReader, VmlNs, u"textbox")) {
            // Noted apart from the text, so that an empty text box still sets the body's text
            // while a shape without a text box leaves it alone.
            hasText = true;
            text = ReadTextBox(*object);
        } else
            FReader.SkipElement();
    });
    if (hasText)
        object->TextBody.Text = FromRichString(text, nullptr, TDrawingRichString());
    // A comment box without a place (as some writers leave it) still joins its comment, which
    // then gets the box of a new comment, in the size its style gives, if any.
    if (anchorText.empty()) {
        // Without an anchor only a comment box with a known cell goes on; other objects are left
        // out here.
        if (object->ObjectType != 25 || row < 0 || col < 0)
            return;
        const auto width = style.find(u"width"), height = style.find(u"height");
        const std::int64_t widthPx = width == style.end() ? 0 : LengthPixels(width->second);
        const std::int64_t heightPx = height == style.end() ? 0 : LengthPixels(height->second);
        // Both sizes must be readable and above zero. "width:108pt;height:59.25pt" gives 144 by 79
        // pixels.
        if (widthPx > 0 && heightPx > 0) {
            TSheetRowColSize sizes(sheet, FFile);
            TSheetCommentWorkbook measures(sizes);
            // Only the top left corner and the anchor type of the default box are used; its size
            // gives way to that of the style. The client data counts cells from 0 and the call
            // from 1, hence the + 1.
            const TClientAnchor place = NewDefaultCommentProperties(row + 1, col + 1, measures)->Anchor;
            object->Anchor = TClientAnchor::CreateFromSize(place.AnchorType, place.Row1, place.Dy1Px(sizes), place.Col1,
                                                           place.Dx1Px(sizes), static_cast<double>(heightPx),
                                                           static_cast<double>(widthPx), &sizes);
        }
        // A box without a usable size goes in with its anchor not set, which ReadComment
        // recognises by IsNull and replaces with the default.
        locator.AddBox(row + 1, col + 1, object);
        return;
    }
    std::vector<int> numbers;
    std::size_t start = 0;
    while (start <= anchorText.size()) {
        const std::size_t comma = std::min(anchorText.find(u',', start), anchorText.size());
        numbers.push_back(TextToInt(StrTrim(anchorText.substr(start, comma - start))));
        start = comma + 1;
    }
    // An anchor is two corners of four numbers each. With any other count the shape is left out.
    if (numbers.size() != 8)
        return;
    object->Anchor = AnchorFromNumbers(numbers, anchorType, object->ObjectType == 25, sheet);
    if (object->ObjectType == 25) {
        // A comment box is found again by its cell alone, so one without row or column is not
        // kept.
        if (row >= 0 && col >= 0)
            locator.AddBox(row + 1, col + 1, object);
        return;
    }
    // Drawing objects are described with 0-based cells.
    object->Anchor = object->Anchor.ToZeroBased();
    // The object type is repeated in the shape options before the object is handed to the loader.
    object->ShapeOptions = NewShapeProperties();
    object->ShapeOptions->ObjectType = object->ObjectType;
    legacyInfo.ObjectLoader.AddShape(object);
}

TClientAnchor TXlsxLegacyDrawingReader::AnchorFromNumbers(std::vector<int> n, int anchorType, bool comment,
                                                          const TSheet &sheet) {
    // Pixel offsets follow the screen scaling of the file; column and row numbers are cells and stay.
    const int scaling = FFile.ScreenScale();
    // With a scaling of 125 an offset of 15 becomes 15 * 100 / 125 = 12. Only the odd places hold
    // offsets. Comment boxes are not rescaled, and the test for a positive scaling keeps the
    // division valid. The list was passed by value, so the caller's numbers stay.
    if (!comment && scaling != 100 && scaling > 0)
        for (int i : {1, 3, 5, 7})
            n[static_cast<std::size_t>(i)] =
                static_cast<int>(std::nearbyint(static_cast<double>(n[static_cast<std::size_t>(i)]) * 100 / scaling));
    TSheetRowColSize sizes(sheet, FFile);
    // The file gives column before row, the call takes row before column, and cells go from
    // 0-based to 1-based. "1,15,0,2,3,31,4,1" becomes row 1 offset 2, column 2 offset 15, to row 5
    // offset 1, column 4 offset 31.
    return TClientAnchor::CreateFromCorners(anchorType, n[2] + 1, n[3], n[0] + 1, n[1], n[6] + 1, n[7], n[4] + 1, n[5],
                                            &sizes, false);
}

// Fills the object directly, but hands the anchor text, its type and the comment's cell back to
// ReadShape, which needs all of them together after the last child.
void TXlsxLegacyDrawingReader::ReadClientData(TObjectProperties &object, std::u16string &anchorText, int &anchorType,
                                              bool &anchorTypeSet, int &row, int &col) {
    const int kind = ObjectKind(FReader.GetAttrText(u"ObjectType"));
    // With an unknown type nothing is handed back, so ReadShape finds neither anchor nor cell and
    // leaves the shape out.
    if (kind < 0) {
        FReader.SkipElement();
        return;
    }
    object.ObjectType = kind;
    // Check boxes, option buttons, group boxes, lists and scroll controls are drawn in 3-D unless
    // the client data holds NoThreeD.
    if (kind == 11 || kind == 12 || (kind >= 16 && kind <= 20))
        object.Shaded3D = true;
    // The combo box part is made on first use, so an object without any list element does not get
    // one.
    auto list = [&]() -> TComboBoxProperties & {
        object.EnsureComboBox();
        return *object.ComboBox;
    };
    bool spinMade = false;
    // The first spin element replaces Spin with the defaults and later ones add to it. Without the
    // flag, reading Max would wipe out the Min before it.
    auto spin = [&]() -> TSpinProperties & {
        if (!spinMade)
            object.Spin = TSpinProperties::Default(), spinMade = true;
        return object.Spin;
    };
    FReader.ReadChildren([&] {
        if (FReader.NamespaceUri() != ExcelNs) {
            FReader.SkipElement();
            return;
        }
        const std::u16string name = FReader.LocalName();
        // Taken before the text is read: its presence alone makes the control horizontal, whatever
        // it contains.
        if (name == u"Horiz") {
            spin().Horizontal = true;
            FReader.SkipElement();
            return;
        }
        // This consumes the element, so names that match none of the branches below need no
        // skipping.
        const std::u16string value = FReader.ReadElementText();
        // Parsed only in the branches that want a number, as other elements hold formulas or
        // words.
        auto number = [&]() { return TextToInt(StrTrim(value)); };
        if (name == u"Anchor")
            anchorText = value;
        else if (name == u"AutoFill")
            object.AutoFill = ElementFlag(value);
        else if (name == u"AutoLine")
            object.AutoLine = ElementFlag(value);
        else if (name == u"AutoPict")
            object.AutoPict = ElementFlag(value);
        else if (name == u"Camera")
            object.IsCamera = ElementFlag(value);
        else if (name == u"DefaultSize")
            object.DefaultSize = ElementFlag(value);
        else if (name == u"Disabled")
            object.Disabled = ElementFlag(value);
        else if (name == u"Locked")
            object.Locked = ElementFlag(value);
        else if (name == u"LockText") {
            // The text properties are shared with the alignment elements here and with the
            // rotation in ReadTextBox, so whichever comes first creates them and the others add to
            // them.
            if (!object.TextProperties)
                object.TextProperties = std::make_shared<TObjectTextProperties>();
            object.TextProperties->LockText = ElementFlag(value);
        } else if (name == u"PrintObject")
            object.Print = ElementFlag(value);
        else if (name == u"Checked") {
            const int checked = number();
            // Other values, 0 included, leave the state as it was.
            if (checked == 1 || checked == 2)
                object.CheckboxState = checked;
        } else if (name == u"Row")
            row = number();
        else if (name == u"Column")
            col = number();
        else if (name == u"FmlaLink" || name == u"FmlaTxbx" || name == u"FmlaPict")
            object.LinkedCell = value;
        else if (name == u"FmlaMacro")
            object.Macro = OwnBookMacro(value);
        else if (name == u"FmlaRange")
            list().ListRange = value;
        else if (name == u"DropLines")
            list().DropLines = number();
        else if (name == u"Sel")
            list().Selected = number();
        else if (name == u"SelType")
            list().SelectionType = StrTrim(value) == u"Multi" ? lstMulti : StrTrim(value) == u"Extend" ? lstExtend : lstSingle;
        else if (name == u"MultiSel") {
            // A selection that yields no flags keeps the list's present one and does not create a
            // combo box.
            std::vector<bool> flags = ParseMultiSelection(value);
            if (!flags.empty())
                list().MultiSelection = std::move(flags);
        } else if (name == u"Val")
            spin().Value = number();
        else if (name == u"Min")
            spin().Min = number();
        else if (name == u"Max")
            spin().Max = number();
        else if (name == u"Inc")
            spin().Increment = number();
        else if (name == u"Page")
            spin().Page = number();
        else if (name == u"Dx")
            spin().Dx = number();
        else if (name == u"NoThreeD" || name == u"NoThreeD2")
            object.Shaded3D = !ElementFlag(value);
        else if (name == u"TextHAlign" || name == u"TextVAlign") {
            if (!object.TextProperties)
                object.TextProperties = std::make_shared<TObjectTextProperties>();
            const std::u16string v = StrTrim(value);
            // The two scales differ: "Center" is 2 across but 1 down. Unknown words fall back to 1
            // across and 0 down.
            if (name == u"TextHAlign")
                object.TextProperties->HAlign = v == u"Center" ? 2 : v == u"Right" ? 3 : v == u"Justify" ? 5
                                                : v == u"Distributed" ? 7 : 1;
            else
                object.TextProperties->VAlign = v == u"Center" ? 1 : v == u"Bottom" ? 2 : v == u"Justify" ? 3
                                                : v == u"Distributed" ? 4 : 0;
        } else if (name == u"MoveWithCells") {
            // The anchor type starts at 0. MoveWithCells alone gives 3 and SizeWithCells alone
            // gives 2; with both the result is 3 in either order, because the second branch looks
            // at whether a type was set before.
            if (ElementFlag(value))
                anchorType = 3, anchorTypeSet = true;
        } else if (name == u"SizeWithCells") {
            if (ElementFlag(value))
                anchorType = anchorTypeSet ? 3 : 2, anchorTypeSet = true;
        }
    });
}

// Replaces the fill that ReadShape made from the attributes, but only when this element gives
// something usable; otherwise that fill stays. A null baseColor means the shape has no readable
// fill colour.
void TXlsxLegacyDrawingReader::ReadFill(TObjectProperties &object, const TDrawingColor *baseColor) {
    double opacity = -1;
    // -1 stands for no opacity given, which keeps it apart from a real 0, fully transparent. It is
    // set again because a failed parse may have written to it.
    if (!VmlFraction(FReader.GetAttrText(u"opacity"), opacity))
        opacity = -1;
    // An element that is switched off removes the fill, whatever its type and colours say.
    if (!AttrFlag(FReader, u"on", true)) {
        object.Fill = NewShapeFill(false, nullptr);
        FReader.SkipElement();
        return;
    }
    const std::u16string type = FReader.GetAttrText(u"type");
    const TDrawingColor base = baseColor ? *baseColor : TDrawingColor::FromRgb(0xFFFFFFFFu);
    TDrawingColor color;
    if (type == u"frame" || type == u"pattern" || type == u"tile") {
        std::u16string contentType, partName;
        TBytes bytes = RelatedPicture(FReader.GetAttrTextNs(u"relid", OfficeNs), contentType, partName);
        // If the picture is missing, the earlier fill stays.
        if (!bytes.empty()) {
            std::unique_ptr<TBlipFillMode> mode;
            if (type == u"frame")
                mode = std::make_unique<TBlipFillStretch>();
            else
                mode = std::make_unique<TBlipFillTile>();
            object.Fill = NewShapeFill(true, CreateBlipFill(0, AttrFlag(FReader, u"rotate", false),
                                                            CreateBlip(bcNone, bytes, partName, contentType), {},
                                                            std::move(mode)));
        }
    } else if (type == u"gradient" || type == u"gradientRadial") {
        // ParseColor leaves its target alone on failure, so a gradient without colours of its own
        // runs from the shape's fill colour to white.
        TDrawingColor first = base, last = TDrawingColor::FromRgb(0xFFFFFFFFu);
        ParseColor(FReader.GetAttrText(u"color"), first);
        ParseColor(FReader.GetAttrText(u"color2"), last);
        // The ends are the two colours; "colors" adds the stops between them, each a position, a
        // space and a colour, joined with ";" (or ","), taken only while the positions rise below 1.
        std::vector<TDrawingGradientStop> stops{TDrawingGradientStop::Create(first, 0)};
        std::u16string colors = FReader.GetAttrText(u"colors");
        std::replace(colors.begin(), colors.end(), u',', u';');
        for (std::size_t start = 0; !colors.empty() && start <= colors.size();) {
            const std::size_t end = std::min(colors.find(u';', start), colors.size());
            const std::u16string entry = StrTrim(colors.substr(start, end - start));
            start = end + 1;
            const std::size_t space = entry.find(u' ');
            double position;
            TDrawingColor stop;
            // For "0 red;32768f yellow;1 blue" only yellow is added, at 0.5: red does not lie
            // above the first stop's 0, and blue is not below 1. Entries out of order are dropped,
            // not sorted.
            if (space != std::u16string::npos && VmlFraction(entry.substr(0, space), position) &&
                ParseColor(StrTrim(entry.substr(space + 1)), stop) && position > stops.back().Position &&
                position < 1)
                stops.push_back(TDrawingGradientStop::Create(stop, position));
        }
        // Added last, so the list always has at least two stops and its positions rise from 0 to
        // 1.
        stops.push_back(TDrawingGradientStop::Create(last, 1));
        std::unique_ptr<TDrawingGradientDef> shape;
        if (type == u"gradient") {
            double angle = 0;
            if (!ParseNumber(StrTrim(FReader.GetAttrText(u"angle")), angle))
                angle = 0;
            shape = std::make_unique<TDrawingLinearGradient>(angle, false);
        } else {
            shape = std::make_unique<TDrawingPathGradient>(NullableTDrawingRelativeRect(), psCircle);
        }
        object.Fill =
            NewShapeFill(true, CreateGradientFill(NullableTDrawingRelativeRect(), AttrFlag(FReader, u"rotate", false),
                                                  0, std::move(stops), std::move(shape)));
    } else if (ParseColor(FReader.GetAttrText(u"color"), color))
        object.Fill = NewShapeFill(true, std::make_shared<TSolidFill>(color));
    // Only a solid fill takes the opacity, be it from this element or the shape's fillcolor
    // attribute. The fill is rebuilt around a new colour with an alpha transform, so "50%" gives
    // an alpha of 0.5.
    if (opacity >= 0 && object.Fill)
        if (auto solid = std::dynamic_pointer_cast<const TSolidFill>(object.Fill->OwnFill()))
            object.Fill = NewShapeFill(object.Fill->HasFill(),
                                       std::make_shared<TSolidFill>(TDrawingColor::WithTransforms(
                                           solid->Color, {TColorTransform::Create(ctAlpha, opacity)})));
    FReader.SkipElement();
}

// Unknown or missing values leave their setting unset, which differs from naming the default value
// outright. makeLine is ReadShape's function and adds the colour, width and stroked flag that are
// not read here.
template <class F> void TXlsxLegacyDrawingReader::ReadStroke(TObjectProperties &object, F makeLine) {
    NullableTLineCap cap;
    NullableTCompoundLineType compound;
    NullableTLineDashing dash;
    NullableTLineJoin join;
    const std::u16string endcap = FReader.GetAttrText(u"endcap");
    if (endcap == u"round")
        cap = NullableTLineCap(lcRound);
    else if (endcap == u"square")
        cap = NullableTLineCap(lcSquare);
    else if (endcap == u"flat")
        cap = NullableTLineCap(lcFlat);
    const std::u16string linestyle = FReader.GetAttrText(u"linestyle");
    if (linestyle == u"single")
        compound = NullableTCompoundLineType(clSingle);
    else if (linestyle == u"thinThin")
        compound = NullableTCompoundLineType(clDouble);
    else if (linestyle == u"thickThin")
        compound = NullableTCompoundLineType(clThickThin);
    else if (linestyle == u"thinThick")
        compound = NullableTCompoundLineType(clThinThick);
    else if (linestyle == u"thickBetweenThin")
        compound = NullableTCompoundLineType(clTriple);
    static const std::map<std::u16string, int> Dashes{
        {u"solid", ldSolid},      {u"1 1", ldSysDot},           {u"dot", ldDot},
        {u"dash", ldDash},        {u"longDash", ldLongDash},    {u"dashDot", ldDashDot},
        {u"longDashDot", ldLongDashDot}, {u"longDashDotDot", ldLongDashDotDot}};
    // Only these exact names match; any other dash pattern leaves the dashing unset.
    if (auto d = Dashes.find(FReader.GetAttrText(u"dashstyle")); d != Dashes.end())
        dash = NullableTLineDashing(static_cast<TLineDashing>(d->second));
    const std::u16string joinstyle = FReader.GetAttrText(u"joinstyle");
    if (joinstyle == u"bevel")
        join = NullableTLineJoin(ljBevel);
    else if (joinstyle == u"miter")
        join = NullableTLineJoin(ljMiter);
    else if (joinstyle == u"round")
        join = NullableTLineJoin(ljRound);
    if (object.Line)
        object.Line = makeLine(cap, compound, dash, join);
    FReader.SkipElement();
}

// The style has to be read first, since taking the inner XML consumes the element. Rotation and
// auto size go to the object, and the text is returned.
TRichString TXlsxLegacyDrawingReader::ReadTextBox(TObjectProperties &object) {
    const auto style = StyleDeclarations(FReader.GetAttrText(u"style"));
    int orientation = -1;
    if (auto flow = style.find(u"layout-flow"); flow != style.end() && flow->second == u"vertical")
        orientation = 2;
    // The alternative flow is the more exact one and wins: "layout-flow:vertical" alone gives 2,
    // with "bottom-to-top" 1 and with "top-to-bottom" 3. Another word keeps what the first test
    // found.
    if (auto alt = style.find(u"mso-layout-flow-alt"); alt != style.end())
        orientation = alt->second == u"bottom-to-top" ? 1 : alt->second == u"top-to-bottom" ? 3 : orientation;
    // -1 means that the style names no direction; the text properties are then neither created nor
    // changed.
    if (orientation >= 0) {
        if (!object.TextProperties)
            object.TextProperties = std::make_shared<TObjectTextProperties>();
        object.TextProperties->Rotation = orientation;
    }
    if (auto fit = style.find(u"mso-fit-shape-to-text"); fit != style.end())
        object.AutoSize = fit->second == u"t" || fit->second == u"true" || fit->second == u"True" || fit->second == u"T";
    const std::u16string html = FReader.ReadInnerXml();
    if (StrTrim(html).empty())
        return {};
    // Font sizes of a text box are in twentieths of a point.
    return RichStringFromHtml(html, FFile.DefaultFont(), &FFile, true);
}

void TXlsxLegacyDrawingReader::ReadLegacyDrawings(const std::vector<std::u16string> &relationshipIds, int sheetIndex,
                                                  TCommentLocator &locator, TLegacyInfo &legacyInfo, TSheet &sheet) {
    // Several parts feed the same locator and legacy info, in the order of the ids.
    for (const std::u16string &id : relationshipIds)
        ReadVmlPart(id, [&](const TShapeTypes &types) { ReadShape(types, locator, legacyInfo, sheet); });
    (void)sheetIndex;
}

// The same walk as for the sheet's drawings, but the shapes are identified by their id and need
// neither anchor nor client data.
void TXlsxLegacyDrawingReader::ReadLegacyDrawingsHF(TSheet &sheet, const std::vector<std::u16string> &relationshipIds) {
    for (const std::u16string &id : relationshipIds)
        ReadVmlPart(id, [&](const TShapeTypes &types) { ReadHeaderFooterShape(types, sheet); });
}

// The id gives the place: two letters for the section, the rest for the page. "CFEVEN" is section
// 4 on page 2, and "RH" is section 2 on page 0.
void TXlsxLegacyDrawingReader::ReadHeaderFooterShape(const TShapeTypes &types, TSheet &sheet) {
    const std::u16string id = FReader.GetAttrText(u"id");
    static const std::map<std::u16string, int> Sections{{u"LH", 0}, {u"CH", 1}, {u"RH", 2},
                                                        {u"LF", 3}, {u"CF", 4}, {u"RF", 5}};
    static const std::map<std::u16string, int> Pages{{u"", 0}, {u"FIRST", 1}, {u"EVEN", 2}};
    // The length test protects both lookups, as substr(2) throws on a shorter id.
    auto section = id.size() >= 2 ? Sections.find(id.substr(0, 2)) : Sections.end();
    auto page = id.size() >= 2 ? Pages.find(id.substr(2)) : Pages.end();
    if (section == Sections.end() || page == Pages.end()) {
        FReader.SkipElement();
        return;
    }
    IHeaderOrFooterImageProperties image = CreateHeaderOrFooterImageProperties();
    const TLegacyShapeType &type = ShapeTypeOf(types, FReader.GetAttrText(u"type"));
    image->LockAspectRatio = type.LockAspectRatio;
    const auto style = StyleDeclarations(FReader.GetAttrText(u"style"));
    // The style gives the size in any VML unit and the anchor takes pixels, so "72pt" is stored as
    // 96.
    if (auto h = style.find(u"height"); h != style.end())
        image->Anchor.Height = LengthPixels(h->second);
    if (auto w = style.find(u"width"); w != style.end())
        image->Anchor.Width = LengthPixels(w->second);
    image->PreferRelativeSize = AttrFlag(FReader, u"preferrelative", true, OfficeNs);
    TBytes bytes;
    std::u16string contentType;
    FReader.ReadChildren([&] {
        if (Is(FReader, OfficeNs, u"lock")) {
            image->LockAspectRatio = AttrFlag(FReader, u"aspectratio", false);
            FReader.SkipElement();
        } else if (Is(FReader, VmlNs, u"imagedata")) {
            std::u16string partName;
            // The picture and title are fetched before ReadImageData moves the reader past the
            // element.
            bytes = RelatedPicture(FReader.GetAttrTextNs(u"relid", OfficeNs), contentType, partName);
            image->FileName = FReader.GetAttrTextNs(u"title", OfficeNs);
            ReadImageData(*image);
        } else
            FReader.SkipElement();
    });
    // Nothing on the sheet has been touched so far, so a shape without a picture does not create a
    // header drawing.
    if (bytes.empty())
        return;
    // The kind is taken from the bytes themselves, not from the content type of the part; unknown
    // kinds are left out.
    TXlsImgType imageType = DetectImageType(bytes);
    if (imageType == xitUnknown)
        return;
    NormalizeImageType(bytes, imageType, true);
    TDrawing &drawing = sheet.EnsuredHeaderDrawing();
    // The root has to exist before an image is set in the drawing.
    drawing.EnsureRoot();
    drawing.SetHeaderImage(page->second, section->second, image->Anchor, imageType, bytes, image.get());
}

// Used for both sheet shapes and header pictures through their common base. It skips the element
// at the end, so callers take their own attributes from it beforehand.
void TXlsxLegacyDrawingReader::ReadImageData(TBaseImageProperties &image) {
    TCropArea crop;
    crop.CropFromLeft = FixedValue(FReader.GetAttrText(u"cropleft"), 0);
    crop.CropFromTop = FixedValue(FReader.GetAttrText(u"croptop"), 0);
    crop.CropFromRight = FixedValue(FReader.GetAttrText(u"cropright"), 0);
    crop.CropFromBottom = FixedValue(FReader.GetAttrText(u"cropbottom"), 0);
    image.SetCropArea(crop);
    image.Brightness = FixedValue(FReader.GetAttrText(u"blacklevel"), 0);
    // The neutral gain is 65536, which is 1.0 in 16.16 fixed point; the neutral black level and
    // crops are 0.
    image.Contrast = FixedValue(FReader.GetAttrText(u"gain"), 65536);
    image.Gamma = FixedValue(FReader.GetAttrText(u"gamma"), 0);
    image.Grayscale = AttrFlag(FReader, u"grayscale", false);
    image.BiLevel = AttrFlag(FReader, u"bilevel", false);
    TDrawingColor key;
    // Only a plain RGB colour can be the transparent one; system colours are ignored. The mask
    // removes the opaque alpha that ParseColor adds, so "#FF0000" is stored as 0xFF0000.
    if (ParseColor(FReader.GetAttrText(u"chromakey"), key) && key.Kind == dcRGB)
        image.TransparentColor = key.Rgb & 0xFFFFFF;
    FReader.SkipElement();
}

void TXlsxLegacyDrawingReader::ReadComments(TSheet &sheet, int sheetIndex, TCommentLocator &locator, bool strict) {
    const std::u16string &main = FReader.Namespaces().MainNamespace();
    const std::vector<std::u16string> parts =
        FReader.GetRelatedPartNames(FReader.Namespaces().Uri(TOfficeNamespace::CommentsRel));
    for (const std::u16string &part : parts) {
        FReader.SavePartState();
        TPartStateRestorer restore(FReader);
        FReader.SelectPart(part, main);
        // Kept per part, because an authorId counts within the author list of its own part. The
        // list has to stand before the comments that use it.
        std::vector<std::u16string> authors;
        FReader.ReadTopLevelElements([&] {
            if (FReader.QualifiedName() != u"comments") {
                FReader.SkipElement();
                return;
            }
            FReader.ReadChildren([&] {
                // Elements other than the authors and the comment list are kept as raw XML in the
                // sheet's future storage.
                const std::u16string name = FReader.QualifiedName();
                if (name == u"authors")
                    FReader.ReadChildren([&] {
                        // An author with an empty name is added as well; leaving it out would
                        // shift the ids of those after it.
                        if (FReader.QualifiedName() == u"author")
                            authors.push_back(FReader.ReadElementText());
                        else
                            FReader.SkipElement();
                    });
                else if (name == u"commentList")
                    FReader.ReadChildren([&] {
                        if (FReader.QualifiedName() == u"comment")
                            ReadComment(sheet, authors, locator, strict);
                        else
                            FReader.SkipElement();
                    });
                else
                    TFutureStorage::AppendRecord(sheet.Xlsx.NoteFutureStorage,
                                                 std::make_unique<TFutureStorageRecord>(FReader.ReadElementXml()));
            });
        });
    }
    (void)sheetIndex;
}

// In strict mode the comment is only noted in the locator under its shape id. Otherwise it is
// joined to the box that ReadShape filed for its cell and added to the sheet at once.
void TXlsxLegacyDrawingReader::ReadComment(TSheet &sheet, const std::vector<std::u16string> &authors,
                                           TCommentLocator &locator, bool strict) {
    const std::u16string ref = FReader.GetAttrText(u"ref");
    const int authorId = FReader.GetAttrInt(u"authorId", -1);
    const int shapeId = FReader.GetAttrInt(u"shapeId", -1);
    TRichString text;
    FReader.ReadChildren([&] {
        if (FReader.QualifiedName() == u"text")
            text = ReadXlsxRichString(FReader, XlsxRunBaseFont(FGlobals.DefaultFont()));
        else
            FReader.SkipElement();
    });
    TCellAddress cell;
    // The address must be a plain cell; one that names a sheet is refused. The parsed row and
    // column count from 1, so "B3" is row 3 and column 2, stored as 2 and 1.
    if (!cell.TryParse(StrTrim(ref)) || !cell.Sheet.empty())
        return;
    // A missing id arrives as -1 and, like one past the end of the list, gives an empty author.
    const std::u16string author =
        authorId >= 0 && authorId < static_cast<int>(authors.size()) ? authors[static_cast<std::size_t>(authorId)]
                                                                     : std::u16string();
    if (strict) {
        // A comment without a shape id cannot be filed here. For a repeated id the first comment
        // stays.
        if (shapeId >= 0)
            locator.AddCommentIfAbsent(shapeId, TXlsxCommentInfo{TCellAddress(cell.Row - 1, cell.Col - 1), text, author});
        return;
    }
    // The locator counts cells from 1, matching the + 1 in ReadShape. A comment whose cell has no
    // box is not added.
    IObjectProperties box = locator.TryFindBox(cell.Row, cell.Col);
    if (!box)
        return;
    TCommentProperties properties;
    // The cast assigns the box to the base part only, leaving the comment's own members at their
    // defaults. It is a copy, so the anchor set below does not change the box in the locator.
    static_cast<TObjectProperties &>(properties) = *box;
    if (properties.Anchor.IsNull()) {
        TSheetRowColSize sizes(sheet, FFile);
        TSheetCommentWorkbook measures(sizes);
        properties.Anchor = NewDefaultCommentProperties(cell.Row, cell.Col, measures)->Anchor;
    }
    // Clears the cell first, so when a cell has several comments the last one read is the one that
    // stays.
    sheet.DeleteComment(cell.Row - 1, cell.Col - 1);
    // A box without an anchor stands where a new comment of its cell would.
    ApplyCommentProperties(sheet.AddComment(cell.Row - 1, cell.Col - 1, properties.Anchor.ToZeroBased(), author, u""),
                           text, properties);
}

} // namespace sheet
