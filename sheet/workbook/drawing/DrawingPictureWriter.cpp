// Pictures ("xdr:pic"), the blip of any picture fill, and the image relationships and media parts
// behind them: identical bytes share one media part, and a part relates to an image only once.
#include <cmath>

#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/drawing/DrawingValueNames.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"

namespace sheet {

namespace {

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid for callers to hold.
const std::u16string &A14() {
    static const std::u16string uri = OfficeUri(u"drawing/2010/main");
    return uri;
}

// DrawingML counts percentages in thousandths of a percent, so 0.5 becomes "50000". lround rounds
// to the nearest whole unit where a plain cast would cut the fraction off.
std::u16string PercentText(double fraction) {
    return IntToString(static_cast<int>(std::lround(fraction * 100000)));
}

// The picture's own adjustments as blip transforms: its transparent colour, luminance and grey
// scale; none when it has none.
std::unique_ptr<TBlipTransformList> PictureTransforms(const TShapeOptionList &o) {
    std::vector<std::unique_ptr<TBlipTransform>> list;
    // The default of -1 stands for "no transparent colour" and fails the range test below, as does
    // a value with bits above the low 24; neither adds a colour change.
    const std::int64_t transparent = o.GetLong(0x0107, -1);
    if (transparent >= 0 && transparent <= 0xFFFFFF) {
        // The option holds red in its lowest byte, while FromRgb takes alpha on top and blue
        // lowest, so the outer bytes swap and green stays. With alpha 0xFF, 0x332211 becomes
        // 0xFF112233.
        const auto rgb = [&](std::uint32_t alpha) {
            const auto op = static_cast<std::uint32_t>(transparent);
            return TDrawingColor::FromRgb(alpha << 24 | (op & 0xFF) << 16 | (op & 0xFF00) | ((op >> 16) & 0xFF));
        };
        // The colour turns into itself with no opacity.
        list.push_back(std::make_unique<TColorChangeBlipTransform>(
            rgb(0xFF), TDrawingColor::WithTransforms(rgb(0xFF), {TColorTransform::Create(ctAlpha, 0)}), true));
    }
    // 0x10000 is neutral contrast and 0 neutral brightness. They double as the defaults, so a
    // missing option and a neutral one both leave their attribute out, and no element is made when
    // both are neutral.
    const std::int32_t contrast = o.GetInt(0x0108, 0x10000), brightness = o.GetInt(0x0109, 0);
    if (contrast != 0x10000 || brightness != 0) {
        std::u16string xml = u"<a:lum";
        if (brightness != 0)
            xml += u" bright=\"" + PercentText(LumBrightnessOfPicture(brightness)) + u"\"";
        if (contrast != 0x10000)
            xml += u" contrast=\"" + PercentText(LumContrastOfPicture(contrast)) + u"\"";
        // The element travels as finished XML, prefix included, because WriteBlipTransforms copies
        // an unknown transform's text straight to the output.
        list.push_back(std::make_unique<TUnknownBlipTransform>(u"lum", xml + u" />"));
    }
    // Both bits, 0x00040000 and 0x00000004, have to be set; either alone leaves the picture in
    // colour.
    if ((o.GetUInt(0x013F, 0) & 0x00040004u) == 0x00040004u)
        list.push_back(std::make_unique<TUnknownBlipTransform>(u"grayscl", u"<a:grayscl />"));
    // Null rather than an empty list: WriteBlipTransforms takes null as "nothing to write".
    return list.empty() ? nullptr : std::make_unique<TBlipTransformList>(std::move(list));
}

} // namespace

// The object's Options must be set, as they are read without a check. Transforms already on the
// object replace those derived from the options; the two sets are not merged.
IBlipFill BlipFillFromShapeOptions(const TXlsxDrawingObject &object) {
    const TShapeOptionList &o = *object.Options;
    const std::unique_ptr<TBlipTransformList> own = object.BlipTransforms ? nullptr : PictureTransforms(o);
    IBlip blip = CreateBlip(
        object.BlipCompression, object.PictureBytes, o.GetString(0x0105, u""), ImageContentType(object.PictureKind),
        object.BlipTransforms ? object.BlipTransforms.get() : own.get(), object.StoreNumber, object.PhotoLayer.get(),
        object.BlipExtensionXml);
    // Crops are 16.16 fixed-point fractions of the picture: 0x4000 is 16384 / 65536 = 0.25, a
    // quarter cut from that edge. A missing option gives 0, which cuts nothing.
    const auto crop = [&](int id) { return o.GetInt(id, 0) / 65536.0; };
    // The option ids do not run in the order of the rectangle's arguments; sorting them by number
    // would move each crop to another edge.
    return CreateBlipFill(0, true, blip,
                          TDrawingRelativeRect::Create(crop(0x0102), crop(0x0100), crop(0x0103), crop(0x0101)),
                          std::make_unique<TBlipFillStretch>());
}

// The children follow the schema's order for a picture: non-visual properties, blip fill, shape
// properties. Readers may reject the part if they are swapped.
void TXlsxDrawingWriter::WritePicture(const TSheetAndNumber &, const TXlsxDrawingObject &object) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"pic");
    w.WriteAttrText(u"macro", object.Macro);
    if (object.Published)
        w.WriteAttrText(u"fPublished", u"1");
    w.OpenElementEx(u"nvPicPr", false);
    WriteNonVisualProperties(object, true);
    w.OpenElementEx(u"cNvPicPr", false);
    if (!object.PreferRelativeResize)
        w.WriteAttrText(u"preferRelativeResize", u"0");
    {
        // The locks belong to the main DrawingML namespace, unlike the picture elements around
        // them, so the "a" prefix is in force for this block only.
        TPrefixScope prefix(w, u"a");
        w.OpenElement(u"picLocks");
        if (object.LockAspectRatio)
            w.WriteAttrText(u"noChangeAspect", u"1");
        // A camera picture shows a live cell range. The range and the shape's id go into an
        // extension nested in the locks, so the three closes below end cameraTool, ext and extLst
        // in turn.
        if (object.IsCamera) {
            w.OpenElementEx(u"extLst", false);
            w.OpenElementEx(u"ext", false);
            w.WriteAttrText(u"uri", u"{84589F7E-364E-4C9E-8A38-B11213B215E9}");
            w.OpenElementNs(u"cameraTool", u"a14", A14(), false);
            w.WriteAttrText(u"cellRange", object.CameraRange);
            w.WriteAttrText(u"spid", ShapeSpid(object.ShapeId));
            w.CloseElement();
            w.CloseElement();
            w.CloseElement();
        }
        w.CloseElement();
    }
    w.CloseElement();
    w.CloseElement();
    if (object.HasPictureOptions()) {
        w.OpenElementEx(u"blipFill", false);
        // The scope starts after blipFill is opened, so blipFill keeps the picture's own prefix
        // and only its content gets "a".
        TPrefixScope prefix(w, u"a");
        WriteBlipFillContent(*BlipFillFromShapeOptions(object));
        w.CloseElement();
    }
    WriteShapeProperties(object);
    w.CloseElement();
}

// The caller has already opened the surrounding fill element and closes it afterwards. The
// attributes here land on that element, so they must come before the first child.
void TXlsxDrawingWriter::WriteBlipFillContent(const TBlipFill &fill) {
    TOpenXmlWriter &w = FWriter;
    w.WriteAttrIntIfNotDefault(u"dpi", fill.Dpi(), 0);
    w.WriteAttrBool(u"rotWithShape", fill.RotateWithShape());
    if (fill.Blip())
        WriteBlip(*fill.Blip());
    if (fill.SourceRect().HasValue())
        WriteRelativeRect(u"srcRect", fill.SourceRect().Value());
    // Tile and stretch exclude each other. A fill mode that is neither, or is missing, writes no
    // element after the source rectangle.
    if (const TBlipFillTile *tile = AsBlipFillTile(fill.FillMode())) {
        static const char16_t *const flips[] = {u"none", u"x", u"y", u"xy"};
        w.OpenElement(u"tile");
        w.WriteAttrInt64(u"tx", tile->OffsetX.Emu);
        w.WriteAttrInt64(u"ty", tile->OffsetY.Emu);
        w.WriteAttrPercent(u"sx", tile->ScaleX);
        w.WriteAttrPercent(u"sy", tile->ScaleY);
        // The range test guards the table index: 3 gives "xy", while 0 or anything outside 1 to 3
        // gives "none".
        w.WriteAttrText(u"flip", tile->Flip >= 1 && tile->Flip <= 3 ? flips[tile->Flip] : u"none");
        w.WriteAttrText(u"algn", RectAlignName(tile->Alignment, false));
        w.CloseElement();
    } else if (auto *stretch = dynamic_cast<const TBlipFillStretch *>(fill.FillMode())) {
        w.OpenElement(u"stretch");
        WriteRelativeRect(u"fillRect", stretch->FillRect);
        w.CloseElement();
    }
}

void TXlsxDrawingWriter::WriteBlip(const TBlip &blip) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElement(u"blip");
    if (const char16_t *state = BlipCompressionName(blip.Compression))
        w.WriteAttrText(u"cstate", state);
    // This call writes the embed attribute on the open blip, so it has to run before any child is
    // written. A store index of zero or more names an image that is already numbered; a negative
    // one leads to a lookup by bytes.
    AddImageRelationship(blip.ContentType, -1, true, &blip.Data, blip.StoreIndex);
    WriteBlipTransforms(blip.Transforms.get());
    // The extension list is opened only when it will have content: the photo layer, the kept
    // extension XML, or both in that order.
    const bool hasExtensions = blip.PhotoLayer || !blip.ExtensionXml.empty();
    if (hasExtensions) {
        w.OpenElement(u"extLst");
        if (const TBlipPhotoLayer *layer = blip.PhotoLayer.get()) {
            w.OpenElementEx(u"ext", false);
            w.WriteAttrText(u"uri", u"{BEBA8EAE-BF5A-486C-A8C5-ECC9F3942E4B}");
            w.OpenElementNs(u"imgProps", u"a14", A14(), false);
            w.OpenElementNs(u"imgLayer", u"a14", A14(), false);
            // The layer's image has no store number, so its bytes are looked up like those of any
            // unnumbered image, and its embed attribute lands on imgLayer.
            AddImageRelationship(layer->ContentType, -1, true, &layer->Data, -1);
            WriteBlipTransforms(layer->Transforms.get());
            w.CloseElement();
            w.CloseElement();
            w.CloseElement();
        }
        for (const std::u16string &xml : blip.ExtensionXml)
            w.WriteRawXml(xml);
        w.CloseElement();
    }
    w.CloseElement();
}

// Transforms are written in list order, with null entries skipped. A kind other than the three
// tested here produces no output.
void TXlsxDrawingWriter::WriteBlipTransforms(const TBlipTransformList *transforms) {
    if (!transforms)
        return;
    TOpenXmlWriter &w = FWriter;
    for (int i = 0; i < transforms->Count(); ++i) {
        const TBlipTransform *t = transforms->GetItem(i);
        if (!t)
            continue;
        if (auto *unknown = dynamic_cast<const TUnknownBlipTransform *>(t)) {
            w.WriteRawXml(unknown->ElementXml);
        } else if (auto *change = dynamic_cast<const TColorChangeBlipTransform *>(t)) {
            w.OpenElement(u"clrChange");
            // useA is true when absent, so only false needs writing.
            if (!change->UseAlpha)
                w.WriteAttrText(u"useA", u"0");
            w.OpenElement(u"clrFrom");
            WriteColor(change->FromColor);
            w.CloseElement();
            w.OpenElement(u"clrTo");
            WriteColor(change->ToColor);
            w.CloseElement();
            w.CloseElement();
        } else if (auto *alpha = dynamic_cast<const TAlphaModFixBlipTransform *>(t)) {
            w.OpenElement(u"alphaModFix");
            w.WriteAttrPercent(u"amt", alpha->Amount);
            w.CloseElement();
        }
    }
}

// Returns the relationship number used. For instance, new bytes that draw counter 7 become image 7
// with relationship 7 and a media part. The same bytes drawing counter 9 later get relationship 9,
// still lead to image 7 and queue no second part.
int TXlsxDrawingWriter::AddImageRelationship(const std::u16string &contentType, int relationshipNumber, bool writeEmbed,
                                             const TByteArray *bytes, int storeNumber) {
    TOpenXmlWriter &w = FWriter;
    int imageNumber = storeNumber;
    bool writeMedia = false;
    if (storeNumber < 0) {
        const int counter = NextRelationship();
        // Null bytes never match an earlier image: each such call takes a fresh number and queues
        // an empty part.
        auto found = bytes ? FImageNumbers.find(*bytes) : FImageNumbers.end();
        if (found != FImageNumbers.end()) {
            imageNumber = found->second;
        } else {
            imageNumber = counter;
            if (bytes)
                FImageNumbers.emplace(*bytes, counter);
            writeMedia = true;
        }
        // A number chosen by the caller wins, though the counter has been advanced by then and may
        // still number the image.
        if (relationshipNumber < 0)
            relationshipNumber = counter;
    } else if (relationshipNumber < 0) {
        relationshipNumber = storeNumber;
    }
    // Written before the duplicate check, because each blip needs its own embed attribute even
    // when the relationship already exists.
    if (writeEmbed)
        w.WriteAttrRelId(u"embed", relationshipNumber);
    // The part name is in the key because relationship ids are local to a part: the same number
    // used from two drawings needs an entry in both.
    const std::u16string key = w.CurrentPartName() + IntToString(relationshipNumber);
    if (!FWrittenImageRels.insert(key).second)
        return relationshipNumber;
    // The file name uses the image number, not the relationship number, which is how several
    // relationships can share one file.
    const std::u16string target = MediaPartName(w.CurrentPartName(), ImageFileName(contentType, imageNumber));
    const std::u16string type = contentType == u"image/vnd.ms-photo" ? OfficeUri(u"2007/relationships/hdphoto")
                                                                     : w.Namespaces().Uri(TOfficeNamespace::ImageRel);
    w.AddRelationshipFromCurrent(MakeRelativePath(w.CurrentPartName(), target), 0, w.RelationshipId(relationshipNumber),
                                 type);
    // Only bytes seen for the first time queue a media part here; an image with a store number
    // gets just its relationship.
    if (writeMedia)
        w.AddPendingPart(target, contentType, bytes ? *bytes : TByteArray());
    return relationshipNumber;
}

} // namespace sheet
