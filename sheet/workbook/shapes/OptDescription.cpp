/*
 * Translates hyperlinks, text body settings, outer shadows and adjust values between model objects
 * and the numbered properties of a TEscherOPTRecord. The functions keep no state between calls and
 * work on the table they are given. Links and geometry go both ways, while text bodies and shadows
 * are only written. On the way back, ReadShapeHyperlink builds on ReadHyperlinkOption and adds the
 * shape's own tip, and ReadGeometryOptions names the preset and leaves the values to the table.
 * GeometryXml uses no table and renders a geometry to text through the drawing writer.
 */
#include "sheet/workbook/shapes/OptDescription.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "sheet/model/drawingml/Effects.h"
#include "sheet/model/shapes/ObjectValues.h"
#include "sheet/model/shapes/ShapeGeometry.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/workbook/presets/ShapeOutline.h"
#include "sheet/workbook/presets/ShapeTypes.h"
#include "sheet/workbook/records/Hyperlinks.h"
#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/workbook/shapes/XlsxShapeRecord.h"

namespace sheet {

namespace {

constexpr int HyperlinkOption = 0x0382;
constexpr int TextLeftOption = 0x0081, TextTopOption = 0x0082, TextRightOption = 0x0083, TextBottomOption = 0x0084;
constexpr int WrapTextOption = 0x0085, AnchorTextOption = 0x0087, TextFlowOption = 0x0088;
// A boolean property keeps values in its low half and marks in its high half which of them are
// set, so each constant carries its bit twice: 0x20002 is bit 1 in both halves.
constexpr int TextBooleansOption = 0x00BF, FitShapeToTextValue = 0x20002, AutoTextMarginValue = 0x80008;
constexpr int ShadowColorOption = 0x0201, ShadowOffsetXOption = 0x0205, ShadowOffsetYOption = 0x0206;
constexpr int ShadowBooleansOption = 0x023F, ShadowOnValue = 0x00020002;
// The margins a text box has unless told otherwise, in EMU.
constexpr std::int32_t SideMargin = 91440, EdgeMargin = 45720;

// Values outside 32 bits stop at the nearest end instead of wrapping to the other sign: 3000000000
// becomes 2147483647.
std::int32_t Clamped(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// The binary text flow of a vertical body; -1 for one the format has no flow for.
int TextFlowOf(int verticalType) {
    // Three vertical kinds share flow 5, so the flow alone no longer tells them apart.
    switch (verticalType) {
    case tvtVertical:
        return 1;
    case tvtVertical270:
        return 2;
    case tvtWordArtVertical:
    case tvtEastAsianVertical:
    case tvtMongolianVertical:
        return 5;
    default:
        return -1;
    }
}

} // namespace

// The record's bytes are stored without a cell range, which a shape does not have;
// ReadHyperlinkOption has to put room for one back before parsing.
void WriteHyperlinkOption(const TDrawingHyperlink &link, TEscherOPTRecord &opt) {
    if (link.IsEmpty()) {
        opt.RemoveProperty(HyperlinkOption);
        return;
    }
    THLinkRecord record;
    record.SetProperties(TDrawingHyperlink::ToHyperLink(link));
    const TBytes bytes = record.ToBytes();
    opt.SetComplex(HyperlinkOption, &bytes);
}

TDrawingHyperlink ReadHyperlinkOption(const TEscherOPTRecord &opt) {
    const TBytes bytes = opt.GetComplex(HyperlinkOption);
    if (bytes.empty())
        return {};
    // The option holds the link record's body after its cell range.
    TBytes body(8, 0);
    // The link data now starts at offset 8, behind the room for the range. The range's content has
    // no effect on the result, as only the link properties are taken from the record.
    body.insert(body.end(), bytes.begin(), bytes.end());
    return TDrawingHyperlink::FromHyperLink(THLinkRecord::FromData(body)->GetProperties());
}

// A tip kept in the shape's extra record wins over the one in the link. An empty tip, a missing
// record or a table without a container leaves the option's link unchanged.
TDrawingHyperlink ReadShapeHyperlink(const TEscherOPTRecord &opt) {
    TDrawingHyperlink link = ReadHyperlinkOption(opt);
    if (const TEscherSpContainerRecord *shape = opt.Container())
        if (auto *extra = dynamic_cast<TEscherXlsxShapeRecord *>(shape->FindChild(EscherXlsxShapeId)))
            if (std::u16string tip = extra->Tooltip(); !tip.empty())
                link.Tooltip = std::move(tip);
    return link;
}

void WriteTextBodyOptions(const TBodyPr &body, TEscherOPTRecord &opt) {
    if (!body.Present)
        return;
    opt.SetInt(TextLeftOption, Clamped(body.LeftInset.Emu), SideMargin);
    opt.SetInt(TextTopOption, Clamped(body.TopInset.Emu), EdgeMargin);
    opt.SetInt(TextRightOption, Clamped(body.RightInset.Emu), SideMargin);
    opt.SetInt(TextBottomOption, Clamped(body.BottomInset.Emu), EdgeMargin);
    // 0 wraps at the shape's edge, 2 does not wrap.
    opt.SetInt(WrapTextOption, body.Wrap ? 0 : 2, 0);
    opt.SetInt(AnchorTextOption, body.DrawingAnchorCode(), 0);
    // A flow already in the table stays, and a body whose direction has no binary flow writes
    // nothing.
    if (const int flow = TextFlowOf(body.VerticalType); flow >= 0 && !opt.Has(TextFlowOption))
        opt.SetValue(TextFlowOption, static_cast<std::uint32_t>(flow));
    // The insets above hold only without automatic margins; the shape fits its text only when asked.
    const std::uint32_t cleared = AutoTextMarginValue | (body.AutoFit ? 0 : FitShapeToTextValue);
    // The other booleans of the property survive. From 0x000A000A, a body with AutoFit leaves
    // 0x00020002 and one without leaves 0. Zero is written only over an existing property, so a
    // table without one does not gain an empty entry.
    if (const std::uint32_t booleans =
            (opt.GetUInt(TextBooleansOption, 0) & ~cleared) | (body.AutoFit ? FitShapeToTextValue : 0);
        booleans || opt.Has(TextBooleansOption))
        opt.SetValue(TextBooleansOption, booleans);
}

// Without an outer shadow the table is left untouched, so a shadow it already describes stays.
void WriteShadowOptions(const IFormatsWorkbook *workbook, const TEffectProperties *effects, TEscherOPTRecord &opt) {
    const TEffectList *list = effects ? effects->EffectList() : nullptr;
    const auto *shadow = list ? dynamic_cast<const TOuterShadowEffect *>(list->Get(TEffectList::OuterShadow)) : nullptr;
    if (!shadow)
        return;
    // Colours need the workbook for their theme; without one the offsets and the switch are still
    // written.
    if (workbook)
        opt.SetColor(workbook, ShadowColorOption, shadow->Color, 0);
    // The shadow falls at its distance in its direction (degrees clockwise from the right).
    const double angle = shadow->Direction * std::numbers::pi / 180.0;
    // A distance of 38100 at 45 degrees gives 26941 on both axes, right and down.
    opt.SetInt(ShadowOffsetXOption, Clamped(std::llround(shadow->Distance * std::cos(angle))), std::nullopt);
    opt.SetInt(ShadowOffsetYOption, Clamped(std::llround(shadow->Distance * std::sin(angle))), std::nullopt);
    opt.SetBits(ShadowBooleansOption, ShadowOnValue, 0xFFFFFFFFu);
}

void WriteGeometryOptions(TShapeGeom &geometry, int shapeType, TEscherOPTRecord &opt) {
    const TGuid pass = NewEvaluationId();
    const TShapeGuideList &adjusts = geometry.AdjustValues();
    for (int i = 0; i < adjusts.Count(); ++i) {
        const IShapeGuide &guide = adjusts.GetItem(i);
        int id = 0;
        if (!guide || !AdjustNameToProperty(guide->GetName(), id))
            continue;
        std::int64_t standard = 0;
        // Guides are evaluated against an empty rectangle, so the result does not depend on the
        // shape's size.
        const auto value = static_cast<std::int64_t>(std::llround(guide->Evaluate(0, TShapeRect(), pass)));
        // The standard value passes through this call before SetInt uses it as the default, so the
        // two lines cannot change places.
        const std::int64_t binary = AdjustToBinary(id, shapeType, standard, value);
        opt.SetInt(id, Clamped(binary), Clamped(standard));
    }
}

// Without measures GetArrowExtent yields zeros, and an arrow's values are then converted like
// those of other presets, without regard to its size.
std::shared_ptr<TShapeGeom> ReadGeometryOptions(int shapeType, const TEscherOPTRecord &opt, IRowColSize *measures) {
    std::u16string preset;
    return NameByShapeType(shapeType, preset) ? opt.BuildPresetGeometry(preset, measures) : nullptr;
}

std::u16string GeometryXml(const TShapeGeom &geometry) {
    TMemoryStream stream;
    {
        // The inner block ends the writer's life after the flush, so the stream is read only once
        // nothing more can be written to it.
        TOpenXmlWriter writer(nullptr, OpenXmlNamespaceTable(false), true);
        writer.CreateXmlOnStream(stream, false);
        TXlsxDrawingWriter drawing(writer, 0);
        drawing.WriteGeometry(&geometry);
        writer.Flush();
    }
    return TUTF8Encoding().GetString(stream.Data());
}

} // namespace sheet
