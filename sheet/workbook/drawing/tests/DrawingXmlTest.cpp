// The DrawingML the drawing writer produces for colours, fills, lines, effects, geometry,
// transforms, shape properties and text, compared with the exact XML the format expects.
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/drawing/DrawingValueNames.h"

using namespace sheet;
using namespace drawingtest;

namespace {

// ORs in a full alpha byte, so 0xFF8000 is held as 0xFFFF8000 and the expected XML still shows
// only the six colour digits. Transparency in these tests therefore comes only from a ctAlpha
// transform, never from the number passed in.
TDrawingColor Rgb(std::uint32_t rgb, std::vector<TColorTransform> transforms = {}) {
    TDrawingColor c = TDrawingColor::FromRgb(0xFF000000 | rgb);
    c.TransformList = std::move(transforms);
    return c;
}

// The slot is stored unchecked, which lets the tests pass -1 for the placeholder colour and 300
// for a number without a name.
TDrawingColor Scheme(int slot) {
    TDrawingColor c;
    c.Kind = dcTheme;
    c.Theme = slot;
    return c;
}

// A guide with an empty name is written as its number where a named one is written as its name:
// Literal(50) gives y="50", while the guide named "size" gives y="size".
IShapeGuide Literal(double value) {
    return CreateShapeGuide(u"", std::make_unique<TShapeVal>(value));
}

// One row of a table test. Write often captures the test's locals by reference, so those objects
// have to live until CheckCases returns. Expected holds the body without its root, with empty
// elements in the tidied "<x/>" form.
struct TXmlCase {
    const char *Name;
    bool Strict;
    std::function<void(TXlsxDrawingWriter &)> Write;
    std::string Expected;
};

// Each case runs through its own Fragment call, so stream, XML writer and drawing writer are new
// and no prefix or deferred element carries over to the next case. EXPECT_EQ lets the remaining
// cases run after a mismatch, and the name tells which row differed.
void CheckCases(const std::vector<TXmlCase> &cases) {
    for (const TXmlCase &c : cases)
        EXPECT_EQ(Fragment(c.Strict, [&](TXlsxDrawingWriter &d, TOpenXmlWriter &) { c.Write(d); }), c.Expected)
            << c.Name;
}

} // namespace

// Fractions are written in thousandths of a percent (0.5 gives 50000), or as a percentage in
// strict mode (50%). Angles are written in 60000ths of a degree and hue transforms are held within
// 0 to 360: -10 gives 0, and 370 gives 360 * 60000 = 21600000.
TEST(DrawingColors, EachKindWithItsTransforms) {
    // 120 degrees * 60000 = 7200000 for the hue; 0.5 and 0.25 become 50000 and 25000.
    TDrawingColor hsl = TDrawingColor::FromHsl(THSLColor::Create(120, 0.5, 0.25));
    // Preset names count from 1, so this is the first one, aliceBlue; index 0 has an empty name.
    TDrawingColor preset = TDrawingColor::FromPreset(1);
    TDrawingColor unknownScheme = Scheme(300);
    CheckCases({
        {"rgb with alpha", false, [](auto &d) { d.WriteColor(Rgb(0xFF8000, {{ctAlpha, 0.5}})); },
         R"(<a:srgbClr val="FF8000"><a:alpha val="50000"/></a:srgbClr>)"},
        {"rgb with alpha, strict", true, [](auto &d) { d.WriteColor(Rgb(0xFF8000, {{ctAlpha, 0.5}})); },
         R"(<a:srgbClr val="FF8000"><a:alpha val="50%"/></a:srgbClr>)"},
        {"hue below zero", false, [](auto &d) { d.WriteColor(Rgb(0x102030, {{ctHue, -10}, {ctComp, 0}})); },
         R"(<a:srgbClr val="102030"><a:hue val="0"/><a:comp/></a:srgbClr>)"},
        {"hue above a full turn", false, [](auto &d) { d.WriteColor(Rgb(0x102030, {{ctHueOff, 370}})); },
         R"(<a:srgbClr val="102030"><a:hueOff val="21600000"/></a:srgbClr>)"},
        {"the last transform kinds", false, [](auto &d) { d.WriteColor(Rgb(0x102030, {{26, 0}, {27, 0}})); },
         R"(<a:srgbClr val="102030"><a:gamma/><a:invGamma/></a:srgbClr>)"},
        {"hsl", false, [&](auto &d) { d.WriteColor(hsl); },
         R"(<a:hslClr hue="7200000" sat="50000" lum="25000"/>)"},
        {"preset", false, [&](auto &d) { d.WriteColor(preset); }, R"(<a:prstClr val="aliceBlue"/>)"},
        {"scheme dk1", false, [](auto &d) { d.WriteColor(Scheme(1)); }, R"(<a:schemeClr val="dk1"/>)"},
        {"placeholder", false, [](auto &d) { d.WriteColor(Scheme(-1)); }, R"(<a:schemeClr val="phClr"/>)"},
        {"scheme tx1 with shade", false, [](auto &d) {
             // The transforms come out in list order, shade before lumMod. The order matters
             // because DrawingML applies colour transforms in sequence.
             TDrawingColor c = Scheme(257);
             c.TransformList = {{ctShade, 0.75}, {ctLumMod, 0.6}};
             d.WriteColor(c);
         },
         R"(<a:schemeClr val="tx1"><a:shade val="75000"/><a:lumMod val="60000"/></a:schemeClr>)"},
        // Nothing is left of a colour without value: its element is deferred.
        {"unknown scheme number", false, [&](auto &d) { d.WriteColor(unknownScheme); }, ""},
    });
    // Kept out of the table because only the start of the element is compared: the digits after
    // lastClr are left open, so the test does not depend on the value the system colour has.
    const std::string system =
        Fragment(false, [](TXlsxDrawingWriter &d, TOpenXmlWriter &) { d.WriteColor(TDrawingColor::FromSystem(30)); });
    // rfind with position 0 can match only at the very start, which makes this a "starts with"
    // test; anything else returns npos and prints the whole XML.
    EXPECT_EQ(system.rfind(R"(<a:sysClr val="windowText" lastClr=")", 0), 0u) << system;
}

// A colour the writer cannot express must stop the save with an exception instead of leaving out
// an element. The two messages differ only in the final full stop, which shows which layer raised
// the error.
TEST(DrawingColors, UnknownKindsAbortTheSave) {
    TDrawingColor badKind = Rgb(0);
    // Overwrites the kind FromRgb set, leaving the rest of the colour valid, so the kind alone
    // causes the exception.
    badKind.Kind = 9;
    // One past each end of the transform kinds.
    TDrawingColor badTransform = Rgb(0, {{28, 1}}), belowTransforms = Rgb(0, {{-1, 1}});
    // A colour kind is the adapter's error, a transform kind the core's.
    const std::pair<TDrawingColor, std::u16string> cases[] = {{badKind, u"ZoduVer: Internal Error"},
                                                              {badTransform, u"ZoduVer: Internal Error."},
                                                              {belowTransforms, u"ZoduVer: Internal Error."}};
    for (const auto &[c, message] : cases) {
        // ADD_FAILURE is reached only when Fragment returns normally, so a colour that gets
        // written fails the test. An exception of another type is not caught here and also fails
        // it, through the test framework.
        try {
            Fragment(false, [&](TXlsxDrawingWriter &d, TOpenXmlWriter &) { d.WriteColor(c); });
            ADD_FAILURE() << "written";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

TEST(DrawingFills, FillKindsAndLines) {
    // The line angle wraps where a hue transform is cut off: 370 becomes 10 degrees, written as 10
    // * 60000 = 600000. Stop positions 0 and 1 become 0 and 100000.
    auto gradient = CreateGradientFill({}, false, fmNone,
                                       {TDrawingGradientStop::Create(Rgb(0xFF0000), 0),
                                        TDrawingGradientStop::Create(Rgb(0x0000FF), 1)},
                                       std::make_unique<TDrawingLinearGradient>(370, false));
    // Only the side of the tile rectangle that differs from zero is written, hence tileRect with
    // l="50000" alone. The stop at 0.25 becomes 25000, and theme slot 4 is accent1.
    auto path = CreateGradientFill(TDrawingRelativeRect::Create(0.5, 0, 0, 0), true, fmXY,
                                   {TDrawingGradientStop::Create(Scheme(4), 0.25)},
                                   std::make_unique<TDrawingPathGradient>(TDrawingRelativeRect::Create(0.5, 0.5, 0.5, 0.5),
                                                                          psCircle));
    // Pattern 60 lies past the last name, zigZag at 53. The writer falls back to "cross" and keeps
    // both colours, so the fill stays a pattern.
    auto pattern = CreatePatternFill(Rgb(0x000000), Rgb(0xFFFFFF), 60);
    // Shared by both line styles below and by the case that passes false to WriteFill, where even
    // a set fill is written as noFill.
    auto solid = CreateSolidFill(Rgb(0x00B050));
    // Has a width and a dash on purpose: with the visible flag false, WriteLine drops both and
    // writes only noFill inside the line element.
    auto invisibleLine = CreateLineStyle(solid, NullableInt32(12700), NullableTPenAlignment(), NullableTLineCap(),
                                         NullableTCompoundLineType(), NullableTLineDashing(ldDash));
    // The arrow arguments are type, length, width: Create(1, 0, 2) gives type="triangle" len="sm"
    // w="lg", although the XML puts w before len. The unset head arrow writes nothing, and the
    // miter limit 8.0 becomes 800000.
    auto fullLine = CreateLineStyle(solid, NullableInt32(12700), NullableTPenAlignment(paInset),
                                    NullableTLineCap(lcFlat), NullableTCompoundLineType(clDouble),
                                    NullableTLineDashing(ldDash), NullableTLineJoin(ljMiter), NullableRealNumber(8.0),
                                    NullableTLineArrow(), NullableTLineArrow(TLineArrow::Create(1, 0, 2)));
    // A null fill and a fill not written in full differ: null writes no element at all, which
    // leaves the fill unspecified, while the other writes an explicit noFill.
    CheckCases({
        {"linear gradient angle wraps", false, [&](auto &d) { d.WriteFill(gradient.get(), true); },
         R"(<a:gradFill rotWithShape="0"><a:gsLst><a:gs pos="0"><a:srgbClr val="FF0000"/></a:gs>)"
         R"(<a:gs pos="100000"><a:srgbClr val="0000FF"/></a:gs></a:gsLst><a:lin ang="600000" scaled="0"/></a:gradFill>)"},
        {"path gradient with tile", false, [&](auto &d) { d.WriteFill(path.get(), true); },
         R"(<a:gradFill flip="xy" rotWithShape="1"><a:gsLst><a:gs pos="25000"><a:schemeClr val="accent1"/></a:gs>)"
         R"(</a:gsLst><a:path path="circle"><a:fillToRect l="50000" t="50000" r="50000" b="50000"/></a:path>)"
         R"(<a:tileRect l="50000"/></a:gradFill>)"},
        {"unknown pattern", false, [&](auto &d) { d.WriteFill(pattern.get(), true); },
         R"(<a:pattFill prst="cross"><a:fgClr><a:srgbClr val="000000"/></a:fgClr>)"
         R"(<a:bgClr><a:srgbClr val="FFFFFF"/></a:bgClr></a:pattFill>)"},
        {"fill not in full", false, [&](auto &d) { d.WriteFill(solid.get(), false); }, "<a:noFill/>"},
        {"no fill at all", false, [&](auto &d) { d.WriteFill(nullptr, true); }, ""},
        {"invisible line", false, [&](auto &d) { d.WriteLine(invisibleLine.get(), false, false); },
         "<a:ln><a:noFill/></a:ln>"},
        {"line with details", false, [&](auto &d) { d.WriteLine(fullLine.get(), true, false); },
         R"(<a:ln w="12700" cap="flat" cmpd="dbl" algn="in"><a:solidFill><a:srgbClr val="00B050"/></a:solidFill>)"
         R"(<a:prstDash val="dash"/><a:miter lim="800000"/><a:tailEnd type="triangle" w="lg" len="sm"/></a:ln>)"},
    });
}

// Effects leave out each attribute that equals its default, so the expected XML shows only what
// differs. The styles cover plain values, limits at the edge, and indexes past the name table.
TEST(DrawingEffects, EffectListsAndStyles) {
    // EnsureEffects is called before Effects is dereferenced, and the finished list is then moved
    // in, so the local list pointer is empty afterwards and must not be used again.
    auto style = std::make_shared<TEffectStyle>();
    style->EnsureEffects();
    auto list = std::make_unique<TEffectList>();
    // Direction 90 becomes 5400000. Scales of 1 and skews of 0 are left out, and so is raBottom,
    // the default alignment of an outer shadow. Only the false rotation flag has to be written, as
    // rotWithShape="0".
    list->Set(TEffectList::OuterShadow, std::make_unique<TOuterShadowEffect>(Rgb(0), 38100, 25400, 90, 1, 1, 0, 0,
                                                                             raBottom, false));
    list->Set(TEffectList::SoftEdges, std::make_unique<TSoftEdgesEffect>(12700));
    style->Effects->SetEffectList(std::move(list));
    // Skews past a quarter turn stand at it; preset shadows 0 and 19 are the first and last names.
    auto edges = std::make_shared<TEffectStyle>();
    edges->EnsureEffects();
    auto edgeList = std::make_unique<TEffectList>();
    // The horizontal scale 0.5 gives sx="50000", while the vertical scale 1 is omitted. The skew
    // of 100 is cut to 90 and written as 5400000; -90 is just inside the range and gives -5400000.
    // Here the alignment is not the default, so algn="br" appears, and the true rotation flag is
    // omitted.
    edgeList->Set(TEffectList::OuterShadow,
                  std::make_unique<TOuterShadowEffect>(Rgb(0), 0, 0, 0, 0.5, 1, 100, -90, raBottomRight, true));
    // The index counts from 0 and the names from 1, so 19 is written as shdw20.
    edgeList->Set(TEffectList::PresetShadow, std::make_unique<TPresetShadowEffect>(Rgb(0), 19, 0, 0));
    edges->Effects->SetEffectList(std::move(edgeList));
    auto pastPresets = std::make_shared<TEffectStyle>();
    pastPresets->EnsureEffects();
    auto pastList = std::make_unique<TEffectList>();
    // With index 20 the prst attribute is missing, but the element and its colour are still
    // written; the effect is not dropped.
    pastList->Set(TEffectList::PresetShadow, std::make_unique<TPresetShadowEffect>(Rgb(0), 20, 0, 0));
    // Each argument, the 90 among the zeros and ones included, matches the value the writer leaves
    // out, so a bare reflection element remains. Changing one of them would add an attribute to
    // the expected XML.
    pastList->Set(TEffectList::Reflection, std::make_unique<TReflectionEffect>(0, 1, 0, 0, 1, 0, 0, 90, 1, 1, 0, 0,
                                                                               raBottom, true));
    pastPresets->Effects->SetEffectList(std::move(pastList));
    // The second argument of WriteEffectStyle decides what a null style means: false, as in a
    // theme, still writes an empty effectLst, while true, as in a shape, writes nothing.
    CheckCases({
        {"skews and the last preset shadow", false, [&](auto &d) { d.WriteEffectStyle(edges.get(), true); },
         R"(<a:effectLst><a:outerShdw sx="50000" kx="5400000" ky="-5400000" algn="br">)"
         R"(<a:srgbClr val="000000"/></a:outerShdw><a:prstShdw prst="shdw20"><a:srgbClr val="000000"/>)"
         R"(</a:prstShdw></a:effectLst>)"},
        {"preset shadow past the names, reflection at its defaults", false,
         [&](auto &d) { d.WriteEffectStyle(pastPresets.get(), true); },
         R"(<a:effectLst><a:prstShdw><a:srgbClr val="000000"/></a:prstShdw><a:reflection/></a:effectLst>)"},
        {"outer shadow aligned at the bottom", false, [&](auto &d) { d.WriteEffectStyle(style.get(), true); },
         R"(<a:effectLst><a:outerShdw blurRad="38100" dist="25400" dir="5400000" rotWithShape="0">)"
         R"(<a:srgbClr val="000000"/></a:outerShdw><a:softEdge rad="12700"/></a:effectLst>)"},
        {"no style in a theme", false, [](auto &d) { d.WriteEffectStyle(nullptr, false); }, "<a:effectLst/>"},
        {"no style in a shape", false, [](auto &d) { d.WriteEffectStyle(nullptr, true); }, ""},
    });
}

TEST(DrawingGeometry, PresetAndCustomGeometry) {
    // The geometry's name chooses the form: a non-empty name writes prstGeom with its adjust
    // values, an empty one writes custGeom with the full lists. A null geometry is written as the
    // preset "rect".
    auto preset = NewShapeGeom(u"roundRect");
    preset->AdjustValues().Add(CreateShapeGuide(u"adj", std::make_unique<TShapeVal>(16667)));
    auto custom = NewShapeGeom(u"");
    // Fill mode, width and height are written, but the two true flags are not, since true is what
    // a path has by default. The second path below sets both to false and so shows stroke="0" and
    // extrusionOk="0", while its zero sizes are left out.
    auto path = std::make_unique<TShapePath>(true, pfNorm, true, 100, 50);
    path->Actions.push_back(std::make_unique<TShapeActionMoveTo>(TShapePoint::Create(Literal(0), Literal(50))));
    path->Actions.push_back(std::make_unique<TShapeActionLineTo>(TShapePoint::Create(Literal(50), Literal(0))));
    // The first argument is the height radius and the second the width radius, so 10 and 20 come
    // out as hR="10" and wR="20". The unequal values would reveal a swap.
    path->Actions.push_back(
        std::make_unique<TShapeActionArcTo>(Literal(10), Literal(20), Literal(0), Literal(5400000)));
    path->Actions.push_back(std::make_unique<TShapeActionClose>());
    custom->Paths().push_back(std::move(path));
    custom->Paths().push_back(std::make_unique<TShapePath>(false, pfNone, false, 0, 0));
    auto handles = NewShapeGeom(u"");
    // The same guide object serves the guide list, both handles, the connection site, the text
    // rectangle and two curve points. Only the list writes its formula, "val 100"; the other
    // places write its name.
    IShapeGuide size = CreateShapeGuide(u"size", std::make_unique<TShapeVal>(100));
    // Not added to Guides, so it has no entry in gdLst; the polar handle below still writes its
    // name as gdRefAng="turn".
    IShapeGuide turn = CreateShapeGuide(u"turn", std::make_unique<TShapeVal>(0));
    // A guide without a name cannot be referred to, and the writer skips it: gdLst holds "size"
    // alone.
    handles->Guides().Add(CreateShapeGuide(u"", std::make_unique<TShapeVal>(7)));
    handles->Guides().Add(size);
    // Slots 0, 2 and 3 are gdRefX, minX and maxX. The null slots belong to the other axis and
    // write no attributes, so a handle can move along one axis only.
    handles->AdjustHandles().push_back(std::make_unique<TShapeAdjustHandleXY>(
        TShapePoint::Create(size, Literal(0)),
        std::array<IShapeGuide, 6>{size, nullptr, Literal(0), Literal(200), nullptr, nullptr}));
    // The slots hold both references first and then the limits, but the XML groups them by
    // quantity: gdRefR, minR, maxR, then gdRefAng, minAng, maxAng.
    handles->AdjustHandles().push_back(std::make_unique<TShapeAdjustHandlePolar>(
        TShapePoint::Create(Literal(1), Literal(2)),
        std::array<IShapeGuide, 6>{size, turn, Literal(0), Literal(50), Literal(0), Literal(21600000)}));
    handles->Connections().push_back(
        std::make_unique<TShapeConnection>(TShapePoint::Create(size, Literal(0)), Literal(5400000)));
    handles->SetTextRect(std::make_unique<TShapeTextRect>(Literal(0), Literal(1), size, Literal(3)));
    // Zero width is omitted while height 10 is written, so each size is decided on its own.
    auto curves = std::make_unique<TShapePath>(true, pfDarkenLess, true, 0, 10);
    // A quadratic curve takes two points and the cubic one below takes three, written in vector
    // order with the end point last.
    curves->Actions.push_back(std::make_unique<TShapeActionQuadBezierTo>(
        std::vector<TShapePoint>{TShapePoint::Create(Literal(1), Literal(2)), TShapePoint::Create(Literal(3), size)}));
    curves->Actions.push_back(std::make_unique<TShapeActionCubicBezierTo>(
        std::vector<TShapePoint>{TShapePoint::Create(Literal(1), Literal(2)), TShapePoint::Create(Literal(3), Literal(4)),
                                 TShapePoint::Create(Literal(5), Literal(6))}));
    handles->Paths().push_back(std::move(curves));
    // One past the last fill mode falls back to fill="norm" instead of failing or leaving the
    // attribute out.
    handles->Paths().push_back(std::make_unique<TShapePath>(true, pfDarkenLess + 1, true, 0, 0));
    // The guide, handle and connection lists of a custom geometry are written even when empty,
    // while the text rectangle appears only when one was set.
    CheckCases({
        {"no geometry", false, [](auto &d) { d.WriteGeometry(nullptr); },
         R"(<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>)"},
        {"preset with adjust value", false, [&](auto &d) { d.WriteGeometry(preset.get()); },
         R"(<a:prstGeom prst="roundRect"><a:avLst><a:gd name="adj" fmla="val 16667"/></a:avLst></a:prstGeom>)"},
        {"custom without guides", false, [&](auto &d) { d.WriteGeometry(custom.get()); },
         R"(<a:custGeom><a:avLst/><a:gdLst/><a:ahLst/><a:cxnLst/><a:pathLst>)"
         R"(<a:path w="100" h="50" fill="norm"><a:moveTo><a:pt x="0" y="50"/></a:moveTo>)"
         R"(<a:lnTo><a:pt x="50" y="0"/></a:lnTo><a:arcTo wR="20" hR="10" stAng="0" swAng="5400000"/><a:close/>)"
         R"(</a:path><a:path fill="none" stroke="0" extrusionOk="0"/></a:pathLst></a:custGeom>)"},
        {"unnamed guide, handles, sites, text rectangle, last fill mode and past it", false,
         [&](auto &d) { d.WriteGeometry(handles.get()); },
         R"(<a:custGeom><a:avLst/><a:gdLst><a:gd name="size" fmla="val 100"/></a:gdLst><a:ahLst>)"
         R"(<a:ahXY gdRefX="size" minX="0" maxX="200"><a:pos x="size" y="0"/></a:ahXY>)"
         R"(<a:ahPolar gdRefR="size" minR="0" maxR="50" gdRefAng="turn" minAng="0" maxAng="21600000">)"
         R"(<a:pos x="1" y="2"/></a:ahPolar></a:ahLst><a:cxnLst><a:cxn ang="5400000"><a:pos x="size" y="0"/>)"
         R"(</a:cxn></a:cxnLst><a:rect l="0" t="1" r="size" b="3"/><a:pathLst><a:path h="10" fill="darkenLess">)"
         R"(<a:quadBezTo><a:pt x="1" y="2"/><a:pt x="3" y="size"/></a:quadBezTo><a:cubicBezTo><a:pt x="1" y="2"/>)"
         R"(<a:pt x="3" y="4"/><a:pt x="5" y="6"/></a:cubicBezTo></a:path><a:path fill="norm"/></a:pathLst>)"
         R"(</a:custGeom>)"},
    });
}

TEST(DrawingShapeProperties, TransformsAndHiddenFills) {
    // A single flip reverses the sign of the turn: 30 degrees with DrawingFlipH gives -30 * 60000
    // = -1800000.
    auto rotated = NewObject(2, 3, 1);
    rotated->Options->SetFixed(0x0004, 30, 0);
    rotated->ShapeFlags = DrawingFlipH;
    // Two flips reverse the sign twice, so the same 30 degrees stay 1800000.
    auto bothFlips = NewObject(2, 6, 1);
    bothFlips->Options->SetFixed(0x0004, 30, 0);
    bothFlips->ShapeFlags = DrawingFlipH | DrawingFlipV;
    // A quarter turn swaps the extents around an unchanged centre. The anchor is 200 by 100 with
    // its centre at (100, 50); the written box is 100 by 200, so its corner is 100 - 50 = 50 and
    // 50 - 100 = -50.
    auto child = NewObject(2, 4, 1);
    child->Options->SetFixed(0x0004, 90, 0);
    child->ChildAnchor = std::array<std::int64_t, 4>{0, 0, 200, 100};
    // An invisible fill is written twice: as noFill where readers expect the fill, and in the
    // hiddenFill extension, which keeps the red so that it is not lost when the file is opened and
    // saved.
    auto hidden = NewObject(2, 5, 1);
    hidden->Fill = CreateSolidFill(Rgb(0xFF0000));
    hidden->FillVisible = false;
    hidden->Options->SetLong(0x0304, 7, 0);
    // The hidden line keeps its width and colour in the hiddenLine extension while the ordinary
    // line element says noFill. The shadowObscured extension comes first, and both share a single
    // extLst.
    auto obscured = NewObject(2, 7, 1);
    obscured->Options->SetLong(0x023F, 0x02, 0);
    obscured->Line = CreateLineStyle(CreateSolidFill(Rgb(0x0000FF)), NullableInt32(12700), NullableTPenAlignment(),
                                     NullableTLineCap(), NullableTCompoundLineType(), NullableTLineDashing());
    obscured->LineVisible = false;
    // Black-and-white modes at both ends of the named ones and just past them.
    for (const auto &[mode, attribute] : std::vector<std::pair<int, std::string>>{
             {1, "<a:spPr>"}, {2, R"(<a:spPr bwMode="gray">)"}, {10, R"(<a:spPr bwMode="hidden">)"}, {11, "<a:spPr>"}}) {
        auto shape = NewObject(2, 8, 1);
        shape->Options->SetLong(0x0304, mode, 0);
        // Only the opening tag is compared. For modes 1 and 11 the expected text includes the
        // closing bracket, which proves that no bwMode attribute was written.
        EXPECT_EQ(Fragment(false, [&](TXlsxDrawingWriter &d, TOpenXmlWriter &) { d.WriteShapeProperties(*shape); })
                      .substr(0, attribute.size()),
                  attribute)
            << mode;
    }
    // The objects without an anchor get a zero offset and extent; the xfrm element is written all
    // the same.
    CheckCases({
        {"rotation and flip", false, [&](auto &d) { d.WriteTransform(rotated.get(), nullptr, true); },
         R"(<a:xfrm rot="-1800000" flipH="1"><a:off x="0" y="0"/><a:ext cx="0" cy="0"/></a:xfrm>)"},
        {"both flips keep the turn's sign", false, [&](auto &d) { d.WriteTransform(bothFlips.get(), nullptr, true); },
         R"(<a:xfrm rot="1800000" flipH="1" flipV="1"><a:off x="0" y="0"/><a:ext cx="0" cy="0"/></a:xfrm>)"},
        {"quarter turn inside a group", false, [&](auto &d) { d.WriteTransform(child.get(), nullptr, true); },
         R"(<a:xfrm rot="5400000"><a:off x="50" y="-50"/><a:ext cx="100" cy="200"/></a:xfrm>)"},
        {"hidden solid fill", false, [&](auto &d) { d.WriteShapeProperties(*hidden); },
         R"(<a:spPr bwMode="blackWhite"><a:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/></a:xfrm>)"
         R"(<a:prstGeom prst="rect"><a:avLst/></a:prstGeom><a:noFill/><a:extLst>)"
         R"(<a:ext uri="{909E8E84-426E-40DD-AFC4-6F175D3DCCD1}"><a14:hiddenFill )"
         R"(xmlns:a14="http://schemas.microsoft.com/office/drawing/2010/main"><a:solidFill><a:srgbClr val="FF0000"/>)"
         R"(</a:solidFill></a14:hiddenFill></a:ext></a:extLst></a:spPr>)"},
        {"shadow obscured and a hidden line", false, [&](auto &d) { d.WriteShapeProperties(*obscured); },
         R"(<a:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="0" cy="0"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/>)"
         R"(</a:prstGeom><a:ln><a:noFill/></a:ln><a:extLst><a:ext uri="{53640926-AAD7-44D8-BBD7-CCE9431645EC}">)"
         R"(<a14:shadowObscured xmlns:a14="http://schemas.microsoft.com/office/drawing/2010/main" val="1"/></a:ext>)"
         R"(<a:ext uri="{91240B29-F687-4F45-9708-019B960494DF}"><a14:hiddenLine )"
         R"(xmlns:a14="http://schemas.microsoft.com/office/drawing/2010/main" w="12700"><a:solidFill>)"
         R"(<a:srgbClr val="0000FF"/></a:solidFill></a14:hiddenLine></a:ext></a:extLst></a:spPr>)"},
    });
}

TEST(DrawingText, BodiesParagraphsAndRuns) {
    auto textBox = NewObject(6, 2, 202);
    // This option gives anchor="ctr" and overrides the vertical alignment 0 of the text object
    // below, which alone would give "t".
    textBox->Options->SetLong(0x0087, 1, 0);
    // Holds both the automatic-margin bit 0x08 and its use bit 0x80000. Together they make the
    // writer put fixed insets, 18288, 22860, 0 and 0, in place of the shape's own.
    textBox->Options->SetLong(0x00BF, 0x00080008, 0);
    textBox->TextObject = TDrawingTextObject{TDrawingRichString::FromText(u"Box"), 1, 0, u""};
    auto bare = NewObject(2, 3, 1);

    // Serves only as a source of default paragraph properties: the assignment below replaces its
    // run and passes those properties on.
    TDrawingTextParagraph lines = Paragraph(u"one");
    TDrawingTextProperties bold;
    bold.Attributes.Bold = true;
    // Sizes are in hundredths of a point, so 1400 is 14 points.
    bold.Attributes.Size = 1400;
    // A run holding just a newline becomes a br element with its own run properties, not text. The
    // last run has no attributes set, so it gets no rPr.
    lines = TDrawingTextParagraph({TDrawingTextRun::Create(u"one", bold), TDrawingTextRun::Create(u"\n", bold),
                                   TDrawingTextRun::Create(u"two", {})},
                                  lines.Properties, {});
    // An explicit zero is different from an unset margin: it is written as marL="0", while the
    // margins left unset do not appear.
    lines.Properties.MarginLeft = 0;
    lines.Properties.FontAlignment = dfAuto;
    const TDrawingRichString rich = TDrawingRichString::SetParagraphs({lines});

    TDrawingTextProperties all;
    // A reference into the properties above, so each assignment below changes the object that is
    // written later. Values of false and 0 are set on purpose: they must come out as "0", not
    // vanish like unset ones.
    TDrawingTextAttributes &at = all.Attributes;
    at.Kumimoji = false;
    at.Language = u"en-US";
    at.AlternativeLanguage = u"ja-JP";
    at.Size = 1100;
    at.Bold = false;
    at.Italic = true;
    at.Underline = dulWavyDouble;
    at.Strike = dtsDouble;
    at.Kerning = 0;
    at.Capitalization = dtcAll;
    at.Spacing = TDrawingCoordinate::Create(-100);
    at.NormalizeHeight = true;
    // Written in thousandths of a percent, so 0.3 gives 30000.
    at.Baseline = 0.3;
    at.NoProof = true;
    at.Dirty = at.SpellingError = at.SmartTagClean = true;
    at.SmartTagId = 7;
    at.Bookmark = u"bm";
    TDrawingTextProperties beyond;
    // One past the last underline, wavyDbl. The attribute is left out, while the two explicit
    // "none" values beside it are still written as noStrike and none.
    beyond.Attributes.Underline = static_cast<TDrawingUnderlineStyle>(18);
    beyond.Attributes.Strike = dtsNoStrike;
    beyond.Attributes.Capitalization = dtcNone;

    // With Present set, the stored bodyPr XML is written as it stands instead of being built from
    // shape options.
    TTxPr title;
    title.Body.Present = true;
    title.Body.Xml = uR"(<a:bodyPr rot="-5400000" vert="horz"/>)";
    title.Text = TDrawingRichString::FromText(u"T");

    // The writer takes a pointer that may be null, so the held text object is dereferenced and its
    // address passed; it must be set before this line.
    const std::string box = Fragment(false, [&](TXlsxDrawingWriter &d, TOpenXmlWriter &) {
        d.WriteShapeTextBody(&*textBox->TextObject, *textBox, false, false);
    });
    // Stops before the first paragraph so that only the body properties count. Without a paragraph
    // find returns npos, the whole XML is compared and the check fails.
    EXPECT_EQ(box.substr(0, box.find("<a:p>")),
              R"(<a:txBody><a:bodyPr anchor="ctr" anchorCtr="0" lIns="18288" tIns="22860" rIns="0" bIns="0" )"
              R"(wrap="square"/>)");
    // The last argument of WriteRunProperties defers the element: empty properties written with
    // true leave nothing. An empty rich text still writes one empty paragraph, whereas a null text
    // on a shape without kept text writes no body.
    CheckCases({
        {"no text", false, [&](auto &d) { d.WriteShapeTextBody(nullptr, *bare, false, false); }, ""},
        {"runs, line break, margins", false, [&](auto &d) { d.WriteParagraphs(rich, false); },
         R"(<a:p><a:pPr marL="0" fontAlgn="auto"/><a:r><a:rPr sz="1400" b="1"/><a:t>one</a:t></a:r>)"
         R"(<a:br><a:rPr sz="1400" b="1"/></a:br><a:r><a:t>two</a:t></a:r></a:p>)"},
        {"run attributes in order", false, [&](auto &d) { d.WriteRunProperties(u"rPr", all, true); },
         R"(<a:rPr kumimoji="0" lang="en-US" altLang="ja-JP" sz="1100" b="0" i="1" u="wavyDbl" strike="dblStrike" )"
         R"(kern="0" cap="all" spc="-100" normalizeH="1" baseline="30000" noProof="1" dirty="1" err="1" )"
         R"(smtClean="1" smtId="7" bmk="bm"/>)"},
        {"underline beyond the names", false, [&](auto &d) { d.WriteRunProperties(u"rPr", beyond, false); },
         R"(<a:rPr strike="noStrike" cap="none"/>)"},
        {"deferred empty run properties", false, [](auto &d) { d.WriteRunProperties(u"endParaRPr", {}, true); }, ""},
        {"empty text", false, [](auto &d) { d.WriteParagraphs(TDrawingRichString(), false); }, "<a:p/>"},
        {"kept body properties", false, [&](auto &d) { d.WriteTextBodyElement(u"rich", title, true); },
         R"(<a:rich><a:bodyPr rot="-5400000" vert="horz"/><a:p><a:r><a:t>T</a:t></a:r></a:p></a:rich>)"},
    });
}

TEST(DrawingText, BodyPropertiesFromShapeOptions) {
    struct TBodyCase {
        // Option numbers and raw values, put on a new shape unchanged. The margins 0x0081 to
        // 0x0084 are left, top, right and bottom.
        std::vector<std::pair<int, std::int64_t>> Options;
        // Used when option 0x0087 is missing or 0. Values 1, 3 and 4 give the centre, 2 the
        // bottom, and 0 as well as the unknown 5 the top.
        int VAlign;
        // What follows the opening of bodyPr, up to the first paragraph.
        std::string Expected;
    };
    // Option 0x0087 beats VAlign from 1 upwards; 3 to 5 repeat top, centre and bottom with
    // anchorCtr="1". Insets equal to the defaults 91440 and 45720 are omitted, and a difference of
    // one is enough to write them. Autofit needs both 0x2 and 0x20000; either bit alone changes
    // nothing. Of the wrap values, only 2 gives "none".
    const std::vector<TBodyCase> cases = {
        {{}, 0, R"(anchor="t" anchorCtr="0" wrap="square"/>)"},
        {{}, 1, R"(anchor="ctr" anchorCtr="0" wrap="square"/>)"},
        {{}, 2, R"(anchor="b" anchorCtr="0" wrap="square"/>)"},
        {{}, 3, R"(anchor="ctr" anchorCtr="0" wrap="square"/>)"},
        {{}, 4, R"(anchor="ctr" anchorCtr="0" wrap="square"/>)"},
        {{}, 5, R"(anchor="t" anchorCtr="0" wrap="square"/>)"},
        {{{0x0087, 0}}, 2, R"(anchor="b" anchorCtr="0" wrap="square"/>)"},
        {{{0x0087, 1}}, 2, R"(anchor="ctr" anchorCtr="0" wrap="square"/>)"},
        {{{0x0087, 2}}, 0, R"(anchor="b" anchorCtr="0" wrap="square"/>)"},
        {{{0x0087, 3}}, 2, R"(anchor="t" anchorCtr="1" wrap="square"/>)"},
        {{{0x0087, 4}}, 0, R"(anchor="ctr" anchorCtr="1" wrap="square"/>)"},
        {{{0x0087, 5}}, 0, R"(anchor="b" anchorCtr="1" wrap="square"/>)"},
        {{{0x0087, 6}}, 2, R"(anchor="t" anchorCtr="0" wrap="square"/>)"},
        {{{0x0087, 7}}, 0, R"(anchor="b" anchorCtr="0" wrap="square"/>)"},
        {{{0x0087, 8}}, 2, R"(anchor="t" anchorCtr="0" wrap="square"/>)"},
        {{{0x0087, 9}}, 0, R"(anchor="b" anchorCtr="0" wrap="square"/>)"},
        {{{0x0081, 91440}, {0x0082, 45720}, {0x0083, 91440}, {0x0084, 45720}}, 0,
         R"(anchor="t" anchorCtr="0" wrap="square"/>)"},
        {{{0x0081, 91441}, {0x0082, 45719}, {0x0083, 0}, {0x0084, 45721}}, 0,
         R"(anchor="t" anchorCtr="0" lIns="91441" tIns="45719" rIns="0" bIns="45721" wrap="square"/>)"},
        // Without its use bit the automatic-margin bit says nothing.
        {{{0x00BF, 0x08}, {0x0081, 0}}, 0, R"(anchor="t" anchorCtr="0" lIns="0" wrap="square"/>)"},
        {{{0x00BF, 0x80008}, {0x0081, 0}}, 0,
         R"(anchor="t" anchorCtr="0" lIns="18288" tIns="22860" rIns="0" bIns="0" wrap="square"/>)"},
        {{{0x0085, 1}}, 0, R"(anchor="t" anchorCtr="0" wrap="square"/>)"},
        {{{0x0085, 2}}, 0, R"(anchor="t" anchorCtr="0" wrap="none"/>)"},
        {{{0x0085, 3}}, 0, R"(anchor="t" anchorCtr="0" wrap="square"/>)"},
        {{{0x00BF, 0x20002}}, 0, R"(anchor="t" anchorCtr="0" wrap="square"><a:spAutoFit/></a:bodyPr>)"},
        {{{0x00BF, 0x00002}}, 0, R"(anchor="t" anchorCtr="0" wrap="square"/>)"},
        {{{0x00BF, 0x20000}}, 0, R"(anchor="t" anchorCtr="0" wrap="square"/>)"},
    };
    for (const TBodyCase &c : cases) {
        auto shape = NewObject(2, 3, 1);
        for (const auto &[id, value] : c.Options)
            shape->Options->SetLong(id, value, -1);
        const TDrawingTextObject text{TDrawingRichString::FromText(u"x"), 0, c.VAlign, u""};
        const std::string xml = Fragment(false, [&](TXlsxDrawingWriter &d, TOpenXmlWriter &) {
            d.WriteShapeTextBody(&text, *shape, false, false);
        });
        // Names the failing row by its input. The numbers are decimal, so option 0x0087 with value
        // 1 reads "135=1".
        std::string options;
        for (const auto &[id, value] : c.Options)
            options += std::to_string(id) + "=" + std::to_string(value) + " ";
        EXPECT_EQ(xml.substr(0, xml.find("<a:p>")), "<a:txBody><a:bodyPr " + c.Expected)
            << options << "v=" << c.VAlign;
    }
}

// Kept text supplies the words and formatting, while the text object, when there is one, supplies
// the horizontal alignment.
TEST(DrawingText, KeptTextTakesTheObjectsAlignment) {
    auto shape = NewObject(2, 3, 1);
    TTxPr kept;
    kept.Text = TDrawingRichString::FromTextAligned(u"centred", daCenter);
    shape->KeptText = kept;
    auto body = [&](const TDrawingTextObject *text) {
        return Fragment(false, [&](TXlsxDrawingWriter &d, TOpenXmlWriter &) {
            d.WriteShapeTextBody(text, *shape, false, false);
        });
    };
    // Without a text object the kept paragraph stays centred as it was built. The body is written
    // again for the message, but only if the check fails.
    EXPECT_NE(body(nullptr).find(R"(<a:pPr algn="ctr"/>)"), std::string::npos) << body(nullptr);
    // Alignment 3 is right. The expected XML pairs algn="r" with the kept word "centred", so the
    // object's own text must not replace it.
    const TDrawingTextObject right{TDrawingRichString::FromText(u"ignored"), 3, 0, u""};
    EXPECT_NE(body(&right).find(R"(<a:pPr algn="r"/><a:r><a:t>centred</a:t>)"), std::string::npos) << body(&right);
}

TEST(DrawingText, TextLinkedNoteIsAField) {
    auto note = NewObject(25, 1025, 202);
    note->TextObject = TDrawingTextObject{TDrawingRichString::FromText(u"Note text"), 1, 0, u""};
    // The two true flags request the linked form, in which the text sits in a field element
    // instead of a plain run.
    const std::string xml = Fragment(true, [&](TXlsxDrawingWriter &d, TOpenXmlWriter &) {
        d.WriteShapeTextBody(&*note->TextObject, *note, true, true);
    });
    // The search stops at the opening brace because the id that follows is not compared; the next
    // search picks up at its closing brace.
    const std::size_t field = xml.find(R"(<a:fld id="{)");
    // An ASSERT, since the position found is the starting point of the next search and has no
    // meaning when the field is missing.
    ASSERT_NE(field, std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(}" type="TxLink">)", field), std::string::npos) << xml;
    EXPECT_NE(xml.find("<a:t>Note text</a:t></a:fld>"), std::string::npos) << xml;
}

// An unknown content type still yields a usable name, only without an extension, and
// image/vnd.ms-photo changes the stem as well as the extension. Names outside a table come back
// empty, but ImageContentType throws outside 0 to 7.
TEST(DrawingNames, NamesAndPartNames) {
    EXPECT_EQ(ImageFileName(u"image/jpeg", 4), u"image4.jpeg");
    EXPECT_EQ(ImageFileName(u"image/vnd.ms-photo", 2), u"hdphoto2.wdp");
    EXPECT_EQ(ImageFileName(u"image/unknown", 2), u"image2");
    // The media folder is a sibling of the drawing's folder, so the part name goes up one level
    // from /xl/drawings.
    EXPECT_EQ(MediaPartName(u"/xl/drawings/drawing1.xml", u"image3.png"), u"/xl/media/image3.png");
    EXPECT_EQ(ChartDrawingPartName(9), u"/xl/drawings/chartdrawing9.xml");
    EXPECT_EQ(SchemeColorName(11), u"folHlink");
    EXPECT_EQ(SchemeColorName(257), u"tx1");
    EXPECT_EQ(SchemeColorName(-1), u"phClr");
    // Slot 12 follows the last plain slot, folHlink at 11; the names resume at higher numbers such
    // as 257 for tx1.
    EXPECT_EQ(SchemeColorName(12), u"");
    EXPECT_EQ(ColorTransformName(16), u"lumMod");
    EXPECT_EQ(ColorTransformName(28), u"");
    EXPECT_EQ(ImageContentType(7), u"image/gif");
    EXPECT_THROW(ImageContentType(8), Exception);
    EXPECT_EQ(ImageContentType(0), u"image/x-emf");
    EXPECT_THROW(ImageContentType(-1), Exception);
    // The same object is tested under three object types. With types 30 and 2 the shape type 1
    // gives "Rectangle"; with -1 the result is "Undefined" although the shape type has not
    // changed.
    auto rect = NewObject(30, 3, 1);
    EXPECT_EQ(DefaultShapeBaseName(*rect), u"Rectangle");
    rect->ObjectType = 2;
    EXPECT_EQ(DefaultShapeBaseName(*rect), u"Rectangle");
    rect->ObjectType = -1;
    EXPECT_EQ(DefaultShapeBaseName(*rect), u"Undefined");
}

TEST(DrawingNames, EdgesOfTheNameTables) {
    // Each pair copies the returned name into a string, so only calls that return a non-null
    // pointer may stand here. RectAlignName falls back to "tl" for 9, one past "br" at 8.
    const std::pair<std::u16string, std::u16string> names[] = {
        {PresetColorName(140), u"yellowGreen"}, {PresetColorName(0), u""},       {PresetColorName(141), u""},
        {SystemColorName(1), u"3dDkShadow"},     {SystemColorName(31), u""},     {PresetPatternName(0), u"pct5"},
        {PresetPatternName(53), u"zigZag"},      {PresetPatternName(54), u""},   {ColorTransformName(27), u"invGamma"},
        {RectAlignName(8, true), u"br"},         {RectAlignName(7, false), u"b"}, {RectAlignName(9, true), u"tl"},
        {RectAlignName(0, true), u"tl"},         {ImageExtension(u"image/x-wmf"), u".wmf"}};
    for (const auto &[got, expected] : names) {
        EXPECT_EQ(got, expected);
    }
    // The true flag turns the default alignment, bottom, into null, which tells the caller to omit
    // the attribute; false gives "b". It is checked apart from the table because building a string
    // from a null pointer is undefined.
    EXPECT_EQ(RectAlignName(7, true), nullptr);
    EXPECT_THROW(ImageContentType(-1), Exception);
    EXPECT_EQ(ImageContentType(0), u"image/x-emf");
}

TEST(DrawingFills, FlipAndArrowNames) {
    // The fills differ only in their flip. The tile rectangle is left at its default, so no
    // tileRect appears in the shared ending below.
    auto flipped = [](int flip) {
        return CreateGradientFill({}, true, flip, {TDrawingGradientStop::Create(Rgb(0), 0)},
                                  std::make_unique<TDrawingLinearGradient>(0, true));
    };
    // Sets the head arrow, the parameter before the tail arrow used in the other line test. Length
    // and width 1 both give "med", and with no width on the line its element has no attributes.
    auto arrowed = [](int type) {
        return CreateLineStyle(CreateSolidFill(Rgb(0)), NullableInt32(), NullableTPenAlignment(), NullableTLineCap(),
                               NullableTCompoundLineType(), NullableTLineDashing(), NullableTLineJoin(),
                               NullableRealNumber(), NullableTLineArrow(TLineArrow::Create(type, 1, 1)));
    };
    // The common ending of the three gradients, closing tag included; each case adds only the
    // opening tag, where the flip shows.
    const std::string stops = R"(<a:gsLst><a:gs pos="0"><a:srgbClr val="000000"/></a:gs></a:gsLst>)"
                              R"(<a:lin ang="0" scaled="1"/></a:gradFill>)";
    // Leaves the line element open so that each case can add its arrow and the closing tag.
    const std::string solid = R"(<a:ln><a:solidFill><a:srgbClr val="000000"/></a:solidFill>)";
    // These variables own the styles while the cases use raw pointers from get(), so they have to
    // outlive the CheckCases call.
    auto fillX = flipped(fmX), fillY = flipped(fmY), fillNone = flipped(fmNone);
    // Type 5 is the last name, "arrow". Type 6 falls back to type="none" but keeps the element
    // with its sizes, while type 0 writes no headEnd at all.
    auto arrow5 = arrowed(5), arrow6 = arrowed(6), arrow0 = arrowed(0);
    CheckCases({
        {"flip x", false, [&](auto &d) { d.WriteFill(fillX.get(), true); },
         R"(<a:gradFill flip="x" rotWithShape="1">)" + stops},
        {"flip y", false, [&](auto &d) { d.WriteFill(fillY.get(), true); },
         R"(<a:gradFill flip="y" rotWithShape="1">)" + stops},
        {"no flip", false, [&](auto &d) { d.WriteFill(fillNone.get(), true); },
         R"(<a:gradFill rotWithShape="1">)" + stops},
        {"last arrow type", false, [&](auto &d) { d.WriteLine(arrow5.get(), true, false); },
         solid + R"(<a:headEnd type="arrow" w="med" len="med"/></a:ln>)"},
        {"arrow type past the table", false, [&](auto &d) { d.WriteLine(arrow6.get(), true, false); },
         solid + R"(<a:headEnd type="none" w="med" len="med"/></a:ln>)"},
        {"arrow type 0 writes no end", false, [&](auto &d) { d.WriteLine(arrow0.get(), true, false); },
         solid + "</a:ln>"},
    });
}
