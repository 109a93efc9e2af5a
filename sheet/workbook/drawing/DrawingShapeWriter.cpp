// Shape properties ("spPr"), the transform shared by shapes, pictures, groups and graphic frames,
// and preset or custom geometry.
#include <cmath>

#include "sheet/workbook/drawing/XlsxDrawingWriter.h"

namespace sheet {

namespace {

// Modes 2 to 10 map to table entries 0 to 8, so 2 is "gray" and 10 is "hidden". Any other mode,
// including the 0 read when the option is missing, gives null and the caller omits the attribute.
const char16_t *BlackWhiteModeName(int mode) {
    static const char16_t *const names[] = {u"gray",       u"ltGray", u"invGray", u"grayWhite", u"blackGray",
                                            u"blackWhite", u"black",  u"white",   u"hidden"};
    return mode >= 2 && mode <= 10 ? names[mode - 2] : nullptr;
}

// A shape turned by about a quarter keeps its rectangle in the group turned about its centre.
std::array<std::int64_t, 4> ChildBounds(const std::array<std::int64_t, 4> &r, double rotation) {
    // fmod keeps the sign of its input, so a negative remainder is lifted into 0 to 360: -90
    // becomes 270 and falls in the second band below.
    double angle = std::fmod(rotation, 360.0);
    if (angle < 0)
        angle += 360;
    // The bands include their lower bound and exclude the upper: 45 swaps the sides, 135 does not.
    // The negated form also returns the rectangle unchanged for a NaN angle.
    if (!((angle >= 45 && angle < 135) || (angle >= 225 && angle < 315)))
        return r;
    const double cx = (r[0] + r[2]) / 2.0, cy = (r[1] + r[3]) / 2.0;
    const double halfW = (r[2] - r[0]) / 2.0, halfH = (r[3] - r[1]) / 2.0;
    // The centre stays and the half sizes trade places. At 90 degrees {0, 0, 400, 200} has centre
    // (200, 100) and halves 200 and 100, which gives {100, -100, 300, 300}: 200 wide and 400 high.
    return {std::llround(cx - halfH), std::llround(cy - halfW), std::llround(cx + halfH), std::llround(cy + halfW)};
}

// Guides are optional in points, limits and text rectangles; a null one yields empty text instead
// of being dereferenced.
std::u16string Arg(const IShapeGuide &guide) {
    return guide ? guide->GetXlsxArg() : u"";
}

} // namespace

// The children follow the schema's sequence: transform, geometry, fill, line, effects, extensions.
// Options must be set, while a null fill, line or effect style just leaves its element out.
void TXlsxDrawingWriter::WriteShapeProperties(const TXlsxDrawingObject &object) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"spPr", false);
    if (const char16_t *mode = BlackWhiteModeName(object.Options->GetInt(0x0304, 0)))
        w.WriteAttrText(u"bwMode", mode);
    {
        TPrefixScope prefix(w, u"a");
        // No fallback is passed, so the transform has no child coordinate space, and an object
        // without a child anchor gets zero offset and size.
        WriteTransform(&object, nullptr, true);
        WriteGeometry(object.Geometry.get());
        if (object.Fill)
            WriteFill(object.Fill.get(), object.FillVisible);
        if (object.Line)
            WriteLine(object.Line.get(), object.LineVisible, false);
        if (object.EffectStyle)
            WriteEffectStyle(object.EffectStyle.get(), true);
        // Bit 0x02 of the option turns into the bool for an obscured shadow. The visibility flags
        // go along so that a hidden fill or line can be kept in an extension.
        WriteShapeExtensions(object.Options->GetUInt(0x023F, 0) & 0x02, object.Fill.get(), object.FillVisible,
                             object.Line.get(), object.LineVisible);
    }
    w.CloseElement();
}

// Chart elements are placed by the chart's layout, so unlike WriteShapeProperties this writes no
// transform, geometry or black-and-white mode.
void TXlsxDrawingWriter::WriteChartShapeProperties(const TFillStylePtr &fill, bool fillVisible,
                                                   const TLineStylePtr &line, bool lineVisible,
                                                   const TEffectStyle *effects, bool shadowObscured) {
    TOpenXmlWriter &w = FWriter;
    w.OpenElementEx(u"spPr", false);
    {
        TPrefixScope prefix(w, u"a");
        if (fill)
            WriteFill(fill.get(), fillVisible);
        if (line)
            WriteLine(line.get(), lineVisible, true);
        if (effects)
            WriteEffectStyle(effects, true);
        WriteShapeExtensions(shadowObscured, fill.get(), fillVisible, line.get(), lineVisible);
    }
    w.CloseElement();
}

void TXlsxDrawingWriter::WriteShapeExtensions(bool shadowObscured, const TFillStyle *fill, bool fillVisible,
                                              const TLineStyle *line, bool lineVisible) {
    // An invisible fill or line would otherwise lose its settings, so they are stored in an
    // extension. A fill of type ftNoFill has nothing to keep; a line has no such exception.
    const bool hiddenFill = fill && fill->FillType() != ftNoFill && !fillVisible;
    const bool hiddenLine = line && !lineVisible;
    // Returning before extLst is opened avoids an empty list when none of the three cases applies.
    if (!shadowObscured && !hiddenFill && !hiddenLine)
        return;
    TOpenXmlWriter &w = FWriter;
    const std::u16string a14 = OfficeUri(u"drawing/2010/main");
    w.OpenElement(u"extLst");
    if (shadowObscured) {
        w.OpenElementEx(u"ext", false);
        w.WriteAttrText(u"uri", u"{53640926-AAD7-44D8-BBD7-CCE9431645EC}");
        w.OpenElementNs(u"shadowObscured", u"a14", a14, false);
        w.WriteAttrText(u"val", u"1");
        w.CloseElement();
        w.CloseElement();
    }
    if (hiddenFill) {
        w.OpenElementEx(u"ext", false);
        w.WriteAttrText(u"uri", u"{909E8E84-426E-40DD-AFC4-6F175D3DCCD1}");
        w.OpenElementNs(u"hiddenFill", u"a14", a14, true);
        // Passes true rather than the real visibility, so that the extension holds the fill's full
        // settings.
        WriteFill(fill, true);
        w.CloseElement();
        w.CloseElement();
    }
    if (hiddenLine) {
        w.OpenElementEx(u"ext", false);
        w.WriteAttrText(u"uri", u"{91240B29-F687-4F45-9708-019B960494DF}");
        // WriteLineElement receives the a14 namespace and the element name and has to open and
        // close hiddenLine itself; the close below belongs to ext.
        WriteLineElement(line, true, false, a14, u"a14", u"hiddenLine");
        w.CloseElement();
    }
    w.CloseElement();
}

// The fallback rectangle has two uses: it supplies the bounds when the object has no child anchor,
// and its presence adds the child coordinate space needed by groups. With neither object nor
// fallback the bounds are all zero.
void TXlsxDrawingWriter::WriteTransform(const TXlsxDrawingObject *object, const std::array<std::int64_t, 4> *fallback,
                                        bool deferred) {
    TOpenXmlWriter &w = FWriter;
    // Opened before the "a" scope begins, so xfrm takes the prefix in force at the caller while
    // off, ext and the child elements get "a".
    w.OpenElementEx(u"xfrm", deferred);
    TPrefixScope prefix(w, u"a");
    std::array<std::int64_t, 4> bounds{};
    if (object) {
        const double rotation = object->Options->GetFixed(0x0004, 0);
        const bool flipH = object->ShapeFlags & DrawingFlipH, flipV = object->ShapeFlags & DrawingFlipV;
        // Angles are stored in 60000ths of a degree: 90 degrees is 5400000.
        std::int64_t rot = std::llround(rotation * 60000);
        // A single flip mirrors the direction of the turn, so 30 degrees with only flipH is
        // written as -1800000. Two flips cancel out and keep the sign.
        if (flipH != flipV)
            rot = -rot;
        w.WriteAttrInt64IfNotDefault(u"rot", rot, 0);
        if (flipH)
            w.WriteAttrText(u"flipH", u"1");
        if (flipV)
            w.WriteAttrText(u"flipV", u"1");
        // The object's own anchor comes before the fallback. It is adjusted with the angle in
        // degrees, not with the sign-changed value written above.
        if (object->ChildAnchor)
            bounds = ChildBounds(*object->ChildAnchor, rotation);
        else if (fallback)
            bounds = *fallback;
    } else if (fallback) {
        bounds = *fallback;
    }
    w.OpenElement(u"off");
    w.WriteAttrInt64(u"x", bounds[0]);
    w.WriteAttrInt64(u"y", bounds[1]);
    w.CloseElement();
    w.OpenElement(u"ext");
    // The bounds hold edges while the element wants sizes: {100, -100, 300, 300} gives offset
    // (100, -100) and extent 200 by 400.
    w.WriteAttrInt64(u"cx", bounds[2] - bounds[0]);
    w.WriteAttrInt64(u"cy", bounds[3] - bounds[1]);
    w.CloseElement();
    // Child coordinates are the fallback rectangle itself. If the bounds came from it too,
    // children map one to one; if they came from a child anchor, the reader scales the children
    // into that anchor.
    if (fallback) {
        w.OpenElement(u"chOff");
        w.WriteAttrInt64(u"x", (*fallback)[0]);
        w.WriteAttrInt64(u"y", (*fallback)[1]);
        w.CloseElement();
        w.OpenElement(u"chExt");
        w.WriteAttrInt64(u"cx", (*fallback)[2] - (*fallback)[0]);
        w.WriteAttrInt64(u"cy", (*fallback)[3] - (*fallback)[1]);
        w.CloseElement();
    }
    w.CloseElement();
}

void TXlsxDrawingWriter::WriteGeometry(const TShapeGeom *geometry) {
    TOpenXmlWriter &w = FWriter;
    TPrefixScope prefix(w, u"a");
    auto guides = [&](const std::u16string &listName, const TShapeGuideList &list) {
        w.OpenElementEx(listName, false);
        for (int i = 0; i < list.Count(); ++i) {
            const IShapeGuide &g = list.GetItem(i);
            // A guide is referred to by its name, so one without a name could not be used by any
            // formula and is left out.
            if (!g || g->GetName().empty())
                continue;
            w.OpenElement(u"gd");
            w.WriteAttrText(u"name", g->GetName());
            w.WriteAttrText(u"fmla", g->GetFormula() ? g->GetFormula()->XlsxFormula() : u"");
            w.CloseElement();
        }
        w.CloseElement();
    };
    auto point = [&](const std::u16string &name, const TShapePoint &p) {
        w.OpenElementEx(name, false);
        w.WriteAttrText(u"x", Arg(p.X));
        w.WriteAttrText(u"y", Arg(p.Y));
        w.CloseElement();
    };
    // Three cases: no geometry becomes a plain "rect", a named one is written as that preset with
    // its adjustments, and only a nameless one continues to the custom geometry below.
    if (!geometry || !geometry->GetName().empty()) {
        w.OpenElementEx(u"prstGeom", false);
        w.WriteAttrText(u"prst", geometry ? geometry->GetName() : u"rect");
        static const TShapeGuideList none;
        guides(u"avLst", geometry ? const_cast<TShapeGeom *>(geometry)->AdjustValues() : none);
        w.CloseElement();
        return;
    }
    // The accessors used below need a non-const object; the geometry is only read.
    auto &geom = const_cast<TShapeGeom &>(*geometry);
    w.OpenElementEx(u"custGeom", false);
    // From here the order is fixed by the schema: adjustments, guides, handles, connection sites,
    // text rectangle, paths. Apart from the text rectangle, the lists are written even when empty.
    guides(u"avLst", geom.AdjustValues());
    guides(u"gdLst", geom.Guides());
    w.OpenElementEx(u"ahLst", false);
    for (const auto &handle : geom.AdjustHandles()) {
        const bool polar = dynamic_cast<const TShapeAdjustHandlePolar *>(handle.get()) != nullptr;
        const auto &r = handle->Refs;
        w.OpenElementEx(polar ? u"ahPolar" : u"ahXY", false);
        // Row 0 names the attributes of an XY handle, row 1 those of a polar one; in each row the
        // first three belong to the first reference and the last three to the second.
        const char16_t *const names[2][6] = {{u"gdRefX", u"minX", u"maxX", u"gdRefY", u"minY", u"maxY"},
                                             {u"gdRefR", u"minR", u"maxR", u"gdRefAng", u"minAng", u"maxAng"}};
        const auto &n = names[polar ? 1 : 0];
        // Refs holds the two driven guides at 0 and 1, the limits of the first at 2 and 3, and
        // those of the second at 4 and 5. Limits are written only along with their guide, as they
        // mean nothing without it.
        if (r[0]) {
            w.WriteAttrText(n[0], r[0]->GetName());
            w.WriteAttrText(n[1], Arg(r[2]));
            w.WriteAttrText(n[2], Arg(r[3]));
        }
        if (r[1]) {
            w.WriteAttrText(n[3], r[1]->GetName());
            w.WriteAttrText(n[4], Arg(r[4]));
            w.WriteAttrText(n[5], Arg(r[5]));
        }
        point(u"pos", handle->Pos);
        w.CloseElement();
    }
    w.CloseElement();
    w.OpenElementEx(u"cxnLst", false);
    for (const auto &site : geom.Connections()) {
        w.OpenElementEx(u"cxn", false);
        w.WriteAttrText(u"ang", Arg(site->Angle));
        point(u"pos", site->Pos);
        w.CloseElement();
    }
    w.CloseElement();
    if (const TShapeTextRect *rect = geom.TextRect()) {
        w.OpenElement(u"rect");
        w.WriteAttrText(u"l", Arg(rect->Left));
        w.WriteAttrText(u"t", Arg(rect->Top));
        w.WriteAttrText(u"r", Arg(rect->Right));
        w.WriteAttrText(u"b", Arg(rect->Bottom));
        w.CloseElement();
    }
    w.OpenElementEx(u"pathLst", false);
    for (const auto &path : geom.Paths()) {
        static const char16_t *const fills[] = {u"norm", u"none", u"lighten", u"lightenLess", u"darken",
                                                u"darkenLess"};
        w.OpenElementEx(u"path", false);
        w.WriteAttrIntIfNotDefault(u"w", path->W, 0);
        w.WriteAttrIntIfNotDefault(u"h", path->H, 0);
        // Values 1 to 5 pick from the table; 0 and anything out of range become "norm".
        w.WriteAttrText(u"fill", path->Fill >= 1 && path->Fill <= 5 ? fills[path->Fill] : u"norm");
        if (!path->Stroke)
            w.WriteAttrText(u"stroke", u"0");
        if (!path->ExtrusionOk)
            w.WriteAttrText(u"extrusionOk", u"0");
        for (const auto &action : path->Actions) {
            // The casts below are unchecked, so an action's ActionType must agree with its actual
            // class. Actions have to stay in order, since each segment starts where the previous
            // one ended.
            switch (action->ActionType) {
            case saClose:
                w.OpenElementEx(u"close", false);
                w.CloseElement();
                break;
            case saMoveTo:
            case saLineTo:
                w.OpenElementEx(action->ActionType == saMoveTo ? u"moveTo" : u"lnTo", false);
                point(u"pt", static_cast<const TShapeActionPointTo &>(*action).Point);
                w.CloseElement();
                break;
            case saArcTo: {
                auto &arc = static_cast<const TShapeActionArcTo &>(*action);
                w.OpenElementEx(u"arcTo", false);
                w.WriteAttrText(u"wR", Arg(arc.WidthRadius));
                w.WriteAttrText(u"hR", Arg(arc.HeightRadius));
                w.WriteAttrText(u"stAng", Arg(arc.StartAngle));
                w.WriteAttrText(u"swAng", Arg(arc.SwingAngle));
                w.CloseElement();
                break;
            }
            case saCubicBezierTo:
            case saQuadBezierTo: {
                // Cubic and quadratic curves share one class and differ only in the element name.
                // Points are written in stored order, and a null list leaves the element empty.
                auto &bezier = static_cast<const TShapeActionBezierTo &>(*action);
                w.OpenElementEx(action->ActionType == saCubicBezierTo ? u"cubicBezTo" : u"quadBezTo", false);
                if (bezier.Points)
                    for (const TShapePoint &p : *bezier.Points)
                        point(u"pt", p);
                w.CloseElement();
                break;
            }
            // An unknown action writes nothing and the path goes on with the next one.
            default:
                break;
            }
        }
        w.CloseElement();
    }
    w.CloseElement();
    w.CloseElement();
}

} // namespace sheet
