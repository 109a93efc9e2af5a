/*
 * Reads dxf elements into DXF records, storing next to each value a flag that says whether the XML
 * gave it. The list reader appends one record per dxf, and the single reader hands each child
 * element to the helper for its part. Fonts, alignment and protection are read straight from the
 * package reader. Fill and border instead pass through a second XML reader over a copy of the
 * element's text, because the shared fill and border classes take that reader type. Each helper
 * has to consume its element, since the loop over the children goes on from wherever the reader
 * then stands.
 */
#include "sheet/workbook/xlsxstyles/XlsxDifferentialFormats.h"

#include <algorithm>
#include <iterator>

#include "sheet/model/core/Streams.h"
#include "sheet/workbook/condfmt/DXFRecord.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/xlsxstyles/XlsxRichText.h"
#include "sheet/workbook/xlsxstyles/XlsxFillBorder.h"
#include "sheet/storage/xml/XmlReader.h"

namespace sheet {

namespace {

// The position of a name is the number stored in the alignment, so the order must not change:
// "center" is found at 2 and stored as 2.
constexpr std::u16string_view HorizontalNames[] = {u"general", u"left",    u"center",           u"right",
                                                   u"fill",    u"justify", u"centerContinuous", u"distributed"};
constexpr std::u16string_view VerticalNames[] = {u"top", u"center", u"bottom", u"justify", u"distributed"};

// Returns the position of the name in the table, or missing when the table does not hold it.
template <std::size_t N> int IndexOfName(const std::u16string_view (&names)[N], const std::u16string &name, int missing) {
    auto found = std::find(std::begin(names), std::end(names), name);
    return found == std::end(names) ? missing : static_cast<int>(found - std::begin(names));
}

// The fill and border readers work on the bare XML reader: the element's text is read again on
// its own, as UTF-16 with its byte-order mark.
template <class F> void ReadElementAgain(TOpenXmlReader &reader, F read) {
    // Takes the whole element from the outer reader, so nothing that read does can move the outer
    // reader any further.
    const std::u16string xml = reader.ReadElementXml();
    // FF FE marks little-endian order, so the loop must push the low byte of each unit first: "A",
    // 0x0041, becomes 41 00.
    TBytes bytes{0xFF, 0xFE};
    bytes.reserve(2 + xml.size() * 2);
    for (char16_t c : xml) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    TMemoryStream stream(std::move(bytes));
    TXmlReader again(stream);
    // Moves onto the element's own start tag, where ReadFill and LoadFromXml expect to begin.
    again.NextTag();
    read(again);
}

// Every attribute is tested for presence first, because a value equal to the default still counts
// as given: wrapText="0" has to switch wrapping off, while a missing wrapText leaves the cell's
// own setting.
void ReadAlignment(TOpenXmlReader &reader, TDXFRecord &dxf) {
    TZvCellAlignment &a = dxf.Alignment;
    TZvApplyCellAlignment &given = dxf.ApplyAlignment;
    if (reader.HasAttribute(u"horizontal"))
        a.Horizontal = IndexOfName(HorizontalNames, reader.GetAttrText(u"horizontal"), haGeneral), given.Horizontal = true;
    if (reader.HasAttribute(u"vertical"))
        a.Vertical = IndexOfName(VerticalNames, reader.GetAttrText(u"vertical"), vaBottom), given.Vertical = true;
    // Clamped before the cast to a byte, which would otherwise wrap: 300 is stored as 255, not as
    // 44.
    if (reader.HasAttribute(u"textRotation"))
        a.Rotation = static_cast<std::uint8_t>(std::clamp(reader.GetAttrInt(u"textRotation", 0), 0, 255)),
        given.Rotation = true;
    if (reader.HasAttribute(u"wrapText"))
        a.Wrap = reader.GetAttrBool(u"wrapText", false), given.Wrap = true;
    if (reader.HasAttribute(u"indent"))
        a.Indent = static_cast<std::uint8_t>(std::clamp(reader.GetAttrInt(u"indent", 0), 0, 255)), given.Indent = true;
    if (reader.HasAttribute(u"relativeIndent"))
        a.RelativeIndent = reader.GetAttrInt(u"relativeIndent", 0), given.RelativeIndent = true;
    if (reader.HasAttribute(u"shrinkToFit"))
        a.Shrink = reader.GetAttrBool(u"shrinkToFit", false), given.Shrink = true;
    if (reader.HasAttribute(u"readingOrder"))
        a.ReadingOrder = static_cast<std::uint8_t>(std::clamp(reader.GetAttrInt(u"readingOrder", 0), 0, 2)),
        given.ReadingOrder = true;
    // Comes last, because the attributes can be read only while the reader stands on the element.
    reader.SkipElement();
}

void ReadProtection(TOpenXmlReader &reader, TDXFRecord &dxf) {
    if (reader.HasAttribute(u"locked"))
        dxf.Protection.Locked = reader.GetAttrBool(u"locked", true), dxf.ApplyLocked = true;
    if (reader.HasAttribute(u"hidden"))
        dxf.Protection.Hidden = reader.GetAttrBool(u"hidden", false), dxf.ApplyHidden = true;
    reader.SkipElement();
}

void ReadBorder(TOpenXmlReader &reader, TDXFRecord &dxf) {
    // Has to come before the reading, since the borders and OutsideBorders are filled in below.
    dxf.EnsureBorders();
    TBorderGivenParts given;
    // LoadFromXml records the outer sides and the diagonal attributes only when this is set;
    // without it every apply flag below would stay false.
    given.Differential = true;
    TInnerBorders inner;
    ReadXlsxBorder(reader, &given, &inner, dxf.Borders);
    TZvApplyBorders &apply = dxf.ApplyBorders;
    apply.Left = given.Left, apply.Right = given.Right, apply.Top = given.Top, apply.Bottom = given.Bottom;
    apply.Diagonal = given.Diagonal, apply.DiagonalStyle = given.DiagonalAttributes;
    // The inner sides have no place in Borders, so they are kept in OutsideBorders with flags of
    // their own.
    dxf.OutsideBorders->Vertical = inner.Vertical, dxf.OutsideBorders->HasVertical = inner.VerticalGiven;
    dxf.OutsideBorders->Horizontal = inner.Horizontal, dxf.OutsideBorders->HasHorizontal = inner.HorizontalGiven;
}

void ReadFill(TOpenXmlReader &reader, TDXFRecord &dxf) {
    TFillGivenParts given;
    TZvFillPattern fill;
    ReadXlsxFill(reader, true, given, fill);
    TZvApplyFillPattern apply;
    // The given flags turn into apply flags, so a fill that names only bgColor leaves the pattern
    // and the foreground of the cell alone.
    apply.Pattern = given.Pattern, apply.FgColor = given.Foreground, apply.BgColor = given.Background;
    dxf.SetFill(fill, apply);
}

} // namespace

void ReadXlsxFill(TOpenXmlReader &reader, bool differential, TFillGivenParts &given, TZvFillPattern &fill) {
    ReadElementAgain(reader, [&](TXmlReader &xml) { TXlsxFillReaderWriter::ReadFill(xml, differential, given, fill); });
}

void ReadXlsxBorder(TOpenXmlReader &reader, TBorderGivenParts *given, TInnerBorders *inner, TZvBorders &borders) {
    ReadElementAgain(reader, [&](TXmlReader &xml) { TXlsxBorderReaderWriter::LoadFromXml(xml, given, inner, borders); });
}

std::unique_ptr<TDXFRecord> ReadXlsxDifferentialFormat(TOpenXmlReader &reader) {
    auto dxf = std::make_unique<TDXFRecord>();
    reader.ReadChildren([&] {
        const std::u16string local = reader.LocalName();
        if (local == u"font") {
            // The font and its mask must be ready before the reading: ReadXlsxFontProperties looks
            // at the mask's FirstFlag on entry to decide whether to record what it finds.
            dxf->EnsureFont();
            ReadXlsxFontProperties(reader, dxf->Font, dxf->ApplyFont);
        } else if (local == u"numFmt") {
            // A missing or negative numFmtId becomes 0. The attributes are read before SkipElement
            // leaves the element.
            dxf->SetNumberFormat(TFormatRecord::Create(reader.GetAttrText(u"formatCode"), u"dxf", true,
                                                       std::max(0, reader.GetAttrInt(u"numFmtId", 0))));
            reader.SkipElement();
        } else if (local == u"fill") {
            ReadFill(reader, *dxf);
        } else if (local == u"alignment") {
            ReadAlignment(reader, *dxf);
        } else if (local == u"border") {
            ReadBorder(reader, *dxf);
        } else if (local == u"protection") {
            ReadProtection(reader, *dxf);
        } else {
            // Children of any other name are kept as raw XML instead of being dropped.
            dxf->AddFutureRecord(std::make_unique<TFutureStorageRecord>(reader.ReadElementXml()));
        }
    });
    return dxf;
}

void ReadXlsxDifferentialFormats(TOpenXmlReader &reader, TDXFRecordList &formats) {
    reader.ReadChildren([&] {
        // Only dxf elements take a position in the list; anything else is passed over and does not
        // shift the numbering.
        if (reader.LocalName() == u"dxf")
            formats.AddRecord(ReadXlsxDifferentialFormat(reader));
        else
            reader.SkipElement();
    });
}

} // namespace sheet
