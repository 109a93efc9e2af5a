// Colours with their transforms, fills, lines and effects in DrawingML. Every element goes out in
// the writer's default prefix, which the callers have set to "a".
#include <limits>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/workbook/drawing/DrawingValueNames.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr std::int64_t Always = std::numeric_limits<std::int64_t>::min();

const char16_t *FlipName(int flip) {
    switch (flip) {
    case fmX:
        return u"x";
    case fmY:
        return u"y";
    case fmXY:
        return u"xy";
    default:
        return u"none";
    }
}

const char16_t *ArrowTypeName(int type) {
    static const char16_t *const names[] = {u"none", u"triangle", u"stealth", u"diamond", u"oval", u"arrow"};
    return type >= 1 && type <= 5 ? names[type] : u"none";
}

const char16_t *ArrowSizeName(int size) {
    return size == 0 ? u"sm" : (size == 2 ? u"lg" : u"med");
}

// Scale, skew, alignment and rotation of an outer shadow or a reflection.
template <class TEffect> void WriteShadowPlacement(TOpenXmlWriter &w, const TEffect &e) {
    w.WriteAttrPercentIfNotDefault(u"sx", 1, e.ScaleX);
    w.WriteAttrPercentIfNotDefault(u"sy", 1, e.ScaleY);
    w.WriteAttrAngleClamped90(u"kx", 0, e.SkewX);
    w.WriteAttrAngleClamped90(u"ky", 0, e.SkewY);
    if (const char16_t *algn = RectAlignName(e.Alignment, true))
        w.WriteAttrText(u"algn", algn);
    w.WriteAttrBoolIfNotDefault(u"rotWithShape", e.RotateWithShape, true);
}

} // namespace

void TXlsxDrawingWriter::WriteColor(const TDrawingColor &color) {
    TOpenXmlWriter &w = FWriter;
    switch (color.Kind) {
    case dcHSL:
        w.OpenElement(u"hslClr");
        w.WriteAttrAngleClamped360(u"hue", Always, color.Hsl.Hue);
        w.WriteAttrPercent(u"sat", color.Hsl.Saturation);
        w.WriteAttrPercent(u"lum", color.Hsl.Lightness);
        break;
    case dcPreset:
        w.OpenElement(u"prstClr");
        w.WriteAttrText(u"val", PresetColorName(color.Preset));
        break;
    case dcRGB:
        w.OpenElement(u"srgbClr");
        w.WriteAttrArgb(u"val", false, color.Rgb & 0xFFFFFF);
        break;
    case dcScRGB:
        w.OpenElement(u"scrgbClr");
        w.WriteAttrPercent(u"r", color.ScRgb.Red);
        w.WriteAttrPercent(u"g", color.ScRgb.Green);
        w.WriteAttrPercent(u"b", color.ScRgb.Blue);
        break;
    case dcSystem:
        w.OpenElement(u"sysClr");
        w.WriteAttrText(u"val", SystemColorName(color.System));
        w.WriteAttrArgb(u"lastClr", false, SystemColorToColor(color.System).ToArgb() & 0xFFFFFF);
        break;
    case dcTheme:
        w.OpenElement(u"schemeClr");
        w.WriteAttrText(u"val", SchemeColorName(color.Theme));
        break;
    default:
        RaiseXlsAdapterError(0);
    }
    WriteColorTransforms(color.TransformList);
    w.CloseElement();
}

void TXlsxDrawingWriter::WriteColorTransforms(const std::vector<TColorTransform> &transforms) {
    TOpenXmlWriter &w = FWriter;
    for (const TColorTransform &t : transforms) {
        if (t.Kind < 0 || t.Kind > 27)
            RaiseCoreError(0);
        const bool empty = t.Kind == 2 || t.Kind == 3 || t.Kind == 4 || t.Kind == 26 || t.Kind == 27;
        w.OpenElementEx(ColorTransformName(t.Kind), !empty);
        if (t.Kind == 8 || t.Kind == 9)
            w.WriteAttrAngleClamped360(u"val", Always, t.Value);
        else if (!empty)
            w.WriteAttrPercent(u"val", t.Value);
        w.CloseElement();
    }
}

void TXlsxDrawingWriter::WriteFill(const TFillStyle *fill, bool inFull) {
    if (!fill)
        return;
    TOpenXmlWriter &w = FWriter;
    switch (inFull ? fill->FillType() : ftNoFill) {
    case ftNoFill:
        w.OpenElementEx(u"noFill", false);
        break;
    case ftSolid:
        w.OpenElementEx(u"solidFill", false);
        WriteColor(static_cast<const TSolidFill *>(fill)->Color);
        break;
    case ftGradient:
        w.OpenElementEx(u"gradFill", false);
        WriteGradient(*static_cast<const TGradientFill *>(fill));
        break;
    case ftBlip:
        w.OpenElementEx(u"blipFill", false);
        WriteBlipFillContent(*static_cast<const TBlipFill *>(fill));
        break;
    case ftPattern: {
        auto &pattern = *static_cast<const TPatternFill *>(fill);
        w.OpenElementEx(u"pattFill", false);
        const std::u16string name = PresetPatternName(pattern.Pattern);
        w.WriteAttrText(u"prst", name.empty() ? u"cross" : name);
        w.OpenElement(u"fgClr");
        WriteColor(pattern.ForegroundColor);
        w.CloseElement();
        w.OpenElement(u"bgClr");
        WriteColor(pattern.BackgroundColor);
        w.CloseElement();
        break;
    }
    case ftGroup:
        w.OpenElementEx(u"grpFill", false);
        break;
    default:
        RaiseCoreError(0);
    }
    w.CloseElement();
}

void TXlsxDrawingWriter::WriteRelativeRect(const std::u16string &name, const TDrawingRelativeRect &rect) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(name, false);
    w.WriteAttrPercentIfNotDefault(u"l", 0, rect.Left);
    w.WriteAttrPercentIfNotDefault(u"t", 0, rect.Top);
    w.WriteAttrPercentIfNotDefault(u"r", 0, rect.Right);
    w.WriteAttrPercentIfNotDefault(u"b", 0, rect.Bottom);
    w.CloseElement();
}

void TXlsxDrawingWriter::WriteGradient(const TGradientFill &fill) {
    TOpenXmlWriter &w = FWriter;
    if (fill.Flip != fmNone)
        w.WriteAttrText(u"flip", FlipName(fill.Flip));
    w.WriteAttrBool(u"rotWithShape", fill.RotateWithShape);
    w.OpenElement(u"gsLst");
    for (const TDrawingGradientStop &stop : fill.Stops()) {
        w.OpenElement(u"gs");
        w.WriteAttrPercent(u"pos", stop.Position);
        WriteColor(stop.Color);
        w.CloseElement();
    }
    w.CloseElement();
    if (auto *linear = dynamic_cast<const TDrawingLinearGradient *>(fill.GradientDef())) {
        w.OpenElement(u"lin");
        w.WriteAttrAngleNormalized(u"ang", Always, linear->Angle);
        w.WriteAttrBool(u"scaled", linear->Scaled);
        w.CloseElement();
    } else if (auto *path = dynamic_cast<const TDrawingPathGradient *>(fill.GradientDef())) {
        w.OpenElement(u"path");
        w.WriteAttrText(u"path", path->Path == psCircle ? u"circle" : (path->Path == psRect ? u"rect" : u"shape"));
        if (path->FillToRect.HasValue())
            WriteRelativeRect(u"fillToRect", path->FillToRect.Value());
        w.CloseElement();
    }
    if (fill.TileRect.HasValue())
        WriteRelativeRect(u"tileRect", fill.TileRect.Value());
}

void TXlsxDrawingWriter::WriteLine(const TLineStyle *line, bool details, bool atOnce) {
    WriteLineElement(line, details, atOnce, FWriter.Namespaces().DrawingMainNamespace(), u"a", u"ln");
}

void TXlsxDrawingWriter::WriteLineElement(const TLineStyle *line, bool details, bool atOnce,
                                          const std::u16string &namespaceURI, const std::u16string &prefix,
                                          const std::u16string &name) {
    if (!line)
        return;
    TOpenXmlWriter &w = FWriter;
    w.OpenElementNs(name, prefix, namespaceURI, !atOnce);
    if (details) {
        if (line->Width.HasValue())
            w.WriteAttrInt(u"w", line->Width.Value());
        if (line->LineCap.HasValue()) {
            const int cap = line->LineCap.Value();
            w.WriteAttrText(u"cap", cap == lcRound ? u"rnd" : (cap == lcSquare ? u"sq" : u"flat"));
        }
        if (line->CompoundType.HasValue()) {
            static const char16_t *const names[] = {u"sng", u"dbl", u"thickThin", u"thinThick", u"tri"};
            const int c = line->CompoundType.Value();
            w.WriteAttrText(u"cmpd", c >= 1 && c <= 4 ? names[c] : u"sng");
        }
        if (line->PenAlignment.HasValue())
            w.WriteAttrText(u"algn", line->PenAlignment.Value() == paInset ? u"in" : u"ctr");
    }
    WriteFill(line->Fill.get(), details);
    if (details) {
        if (line->Dashing.HasValue()) {
            static const char16_t *const names[] = {u"solid",  u"sysDash", u"sysDot",       u"sysDashDot",
                                                    u"sysDashDotDot", u"dot", u"dash",      u"lgDash",
                                                    u"dashDot", u"lgDashDot", u"lgDashDotDot"};
            const int d = line->Dashing.Value();
            w.OpenElement(u"prstDash");
            w.WriteAttrText(u"val", d >= 1 && d <= 10 ? names[d] : u"solid");
            w.CloseElement();
        }
        if (line->Join.HasValue()) {
            switch (line->Join.Value()) {
            case ljBevel:
                w.OpenElementEx(u"bevel", false);
                break;
            case ljMiter:
                w.OpenElementEx(u"miter", false);
                if (line->MiterLimit.HasValue())
                    w.WriteAttrPercent(u"lim", line->MiterLimit.Value());
                break;
            default:
                w.OpenElementEx(u"round", false);
                break;
            }
            w.CloseElement();
        }
        const std::pair<const char16_t *, const NullableTLineArrow *> ends[] = {{u"headEnd", &line->HeadArrow},
                                                                               {u"tailEnd", &line->TailArrow}};
        for (const auto &[endName, arrow] : ends) {
            if (!arrow->HasValue() || arrow->Value().Style == 0)
                continue;
            w.OpenElement(endName);
            w.WriteAttrText(u"type", ArrowTypeName(arrow->Value().Style));
            w.WriteAttrText(u"w", ArrowSizeName(arrow->Value().Width));
            w.WriteAttrText(u"len", ArrowSizeName(arrow->Value().Length));
            w.CloseElement();
        }
        for (const std::u16string &xml : line->PreservedElements)
            w.WriteRawXml(xml);
    }
    w.CloseElement();
}

void TXlsxDrawingWriter::WriteEffectStyle(const TEffectStyle *style, bool onlyWhenPresent) {
    const TEffectProperties *effects = style ? style->Effects.get() : nullptr;
    TOpenXmlWriter &w = FWriter;
    if (!(onlyWhenPresent && !(effects && effects->HasEffects()))) {
        if (effects && effects->EffectContainer()) {
            w.WriteRawXml(effects->EffectContainer()->Xml);
        } else {
            w.OpenElementEx(u"effectLst", false);
            if (effects && effects->EffectList())
                WriteEffectList(*effects->EffectList());
            w.CloseElement();
        }
    }
    if (style) {
        if (!style->Scene3DXml.empty())
            w.WriteRawXml(style->Scene3DXml);
        if (!style->Shape3DXml.empty())
            w.WriteRawXml(style->Shape3DXml);
    }
}

void TXlsxDrawingWriter::WriteEffectList(const TEffectList &list) {
    TOpenXmlWriter &w = FWriter;
    if (auto *e = dynamic_cast<const TBlurEffect *>(list.Get(TEffectList::Blur))) {
        w.OpenElementEx(u"blur", false);
        w.WriteAttrInt64IfNotDefault(u"rad", e->Radius, 0);
        w.WriteAttrBoolIfNotDefault(u"grow", e->Grow, true);
        w.CloseElement();
    }
    if (auto *e = dynamic_cast<const TFillOverlayEffect *>(list.Get(TEffectList::FillOverlay))) {
        static const char16_t *const blends[] = {u"over", u"mult", u"screen", u"darken", u"lighten"};
        w.OpenElementEx(u"fillOverlay", false);
        if (e->Blend >= 0 && e->Blend <= 4)
            w.WriteAttrText(u"blend", blends[e->Blend]);
        WriteFill(e->Fill.get(), true);
        w.CloseElement();
    }
    if (auto *e = dynamic_cast<const TGlowEffect *>(list.Get(TEffectList::Glow))) {
        w.OpenElementEx(u"glow", false);
        w.WriteAttrInt64IfNotDefault(u"rad", e->Radius, 0);
        WriteColor(e->Color);
        w.CloseElement();
    }
    if (auto *e = dynamic_cast<const TInnerShadowEffect *>(list.Get(TEffectList::InnerShadow))) {
        w.OpenElementEx(u"innerShdw", false);
        w.WriteAttrInt64IfNotDefault(u"blurRad", e->BlurRadius, 0);
        w.WriteAttrInt64IfNotDefault(u"dist", e->Distance, 0);
        w.WriteAttrAngleNormalized(u"dir", 0, e->Direction);
        WriteColor(e->Color);
        w.CloseElement();
    }
    if (auto *e = dynamic_cast<const TOuterShadowEffect *>(list.Get(TEffectList::OuterShadow))) {
        w.OpenElementEx(u"outerShdw", false);
        w.WriteAttrInt64IfNotDefault(u"blurRad", e->BlurRadius, 0);
        w.WriteAttrInt64IfNotDefault(u"dist", e->Distance, 0);
        w.WriteAttrAngleNormalized(u"dir", 0, e->Direction);
        WriteShadowPlacement(w, *e);
        WriteColor(e->Color);
        w.CloseElement();
    }
    if (auto *e = dynamic_cast<const TPresetShadowEffect *>(list.Get(TEffectList::PresetShadow))) {
        w.OpenElementEx(u"prstShdw", false);
        if (e->Preset >= 0 && e->Preset <= 19)
            w.WriteAttrText(u"prst", u"shdw" + IntToString(e->Preset + 1));
        w.WriteAttrInt64IfNotDefault(u"dist", e->Distance, 0);
        w.WriteAttrAngleNormalized(u"dir", 0, e->Direction);
        WriteColor(e->Color);
        w.CloseElement();
    }
    if (auto *e = dynamic_cast<const TReflectionEffect *>(list.Get(TEffectList::Reflection))) {
        w.OpenElementEx(u"reflection", false);
        w.WriteAttrInt64IfNotDefault(u"blurRad", e->BlurRadius, 0);
        w.WriteAttrPercentIfNotDefault(u"stA", 1, e->StartOpacity);
        w.WriteAttrPercentIfNotDefault(u"stPos", 0, e->StartPosition);
        w.WriteAttrPercentIfNotDefault(u"endA", 0, e->EndOpacity);
        w.WriteAttrPercentIfNotDefault(u"endPos", 1, e->EndPosition);
        w.WriteAttrInt64IfNotDefault(u"dist", e->Distance, 0);
        w.WriteAttrAngleNormalized(u"dir", 0, e->Direction);
        w.WriteAttrAngleNormalized(u"fadeDir", 5400000, e->FadeDirection);
        WriteShadowPlacement(w, *e);
        w.CloseElement();
    }
    if (auto *e = dynamic_cast<const TSoftEdgesEffect *>(list.Get(TEffectList::SoftEdges))) {
        w.OpenElementEx(u"softEdge", false);
        w.WriteAttrInt64IfNotDefault(u"rad", e->Radius, 0);
        w.CloseElement();
    }
}

} // namespace sheet
