// DrawingML values read from fragments: colours and their transforms, fills, lines, effects, text
// bodies, and a whole theme part with its colour, font and format schemes.
#include <gtest/gtest.h>

#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/workbook/styles/ThemeRecord.h"
#include "sheet/xlsx/reader/XlsxDrawingML.h"
#include "sheet/xlsx/reader/XlsxThemeReader.h"

namespace sheet {
namespace {

// Has to be defined before ThemeXml below, which is built from it during static initialisation;
// within one source file that runs in order of definition.
const std::string A = "http://schemas.openxmlformats.org/drawingml/2006/main";

// The reader on the root element of the XML, whose unprefixed names are DrawingML's.
struct TFragment {
    // Puts the reader on the root element, ready for a read method to be called on ML. The default
    // namespace is set before the first element is read, so names are compared as DrawingML names
    // from the root on. The palette may be left out by tests that need no legacy colour indexes.
    explicit TFragment(const std::string &xml, std::function<std::uint32_t(int)> palette = {})
        : Stream(TBytes(xml.begin(), xml.end())), Reader(TOpenXmlReader::CreateOnXmlStream(Stream)),
          ML(*Reader, std::move(palette)) {
        Reader->SetDefaultNamespace(Reader->Namespaces().DrawingMainNamespace());
        Reader->ReadNextElement();
    }
    // The order of these three members matters. They are initialised as declared, so the reader
    // finds a finished stream and ML a finished reader, and they are destroyed in reverse, so
    // neither outlives what it reads from.
    TMemoryStream Stream;
    std::unique_ptr<TOpenXmlReader> Reader;
    TXlsxDrawingML ML;
};

// Inserts the namespace declaration right after the root's name: "<ln w=.../>" becomes "<ln
// xmlns=... w=.../>". Nested unprefixed elements inherit it. The element must contain a space, a
// slash or a closing bracket, otherwise substr is called past the end and throws.
std::string InA(const std::string &element) {
    const std::size_t end = element.find_first_of(" />", 1);
    return element.substr(0, end) + " xmlns=\"" + A + "\"" + element.substr(end);
}

// The RGB value is white, which none of the cases using this helper expects, so a reader that
// ignored the index would fail them.
std::string Legacy(int index) {
    return "<a><srgbClr xmlns:a14=\"http://schemas.microsoft.com/office/drawing/2010/main\" val=\"FFFFFF\" "
           "a14:legacySpreadsheetColorIndex=\"" +
           std::to_string(index) + "\"/></a>";
}

// One input element with the colour it should give. Kind decides how Value is to be understood,
// and Transforms lists the expected transforms in document order.
struct TColorCase {
    std::string Xml;
    int Kind;
    int Value; // theme, preset or system index, or the RGB
    std::vector<TColorTransform> Transforms;
};

// Runs ReadColor over the base colour kinds. The name of the outer element varies on purpose
// (solidFill, fgClr, dk1, a), since ReadColor is called on the container and looks at what is
// inside.
TEST(DrawingMLColor, ContainersGiveTheBaseColourAndItsTransforms) {
    // Transform values appear in both notations: "75000" is in thousandths of a percent and gives
    // 0.75, while "50%" gives 0.5. The hue offset is an angle in 60000ths of a degree, so 60000
    // gives 1. The two spellings of dark slate grey must give the same index, 39.
    const TColorCase cases[] = {
        {"<solidFill><schemeClr val=\"accent1\"><lumMod val=\"75000\"/></schemeClr></solidFill>",
         dcTheme,
         4,
         {TColorTransform::Create(16, 0.75)}},
        {"<solidFill><srgbClr val=\"FF0000\"><alpha val=\"50%\"/></srgbClr></solidFill>",
         dcRGB,
         0xFF0000,
         {TColorTransform::Create(5, 0.5)}},
        {"<fgClr><prstClr val=\"darkSlateGrey\"/></fgClr>", dcPreset, 39, {}},
        {"<fgClr><prstClr val=\"dkSlateGray\"/></fgClr>", dcPreset, 39, {}},
        {"<dk1><sysClr val=\"windowText\" lastClr=\"000000\"/></dk1>", dcSystem, 30, {}},
        // The ends of the preset and system lists; a name of neither is the automatic colour.
        {"<a><prstClr val=\"aliceBlue\"/></a>", dcPreset, 1, {}},
        {"<a><prstClr val=\"yellowGreen\"/></a>", dcPreset, 140, {}},
        {"<a><prstClr val=\"yellowGreenish\"/></a>", dcRGB, 0x000000, {}},
        {"<a><sysClr val=\"3dDkShadow\"/></a>", dcSystem, 1, {}},
        {"<a><sysClr val=\"windowTexts\"/></a>", dcRGB, 0x000000, {}},
        {"<a><schemeClr val=\"phClr\"><shade val=\"50000\"/><comp/><hueOff val=\"60000\"/></schemeClr></a>",
         dcTheme,
         -1,
         {TColorTransform::Create(1, 0.5), TColorTransform::Create(2, 0), TColorTransform::Create(9, 1)}},
        // The second base colour wins, with its own transforms.
        {"<a><srgbClr val=\"00FF00\"><tint val=\"10000\"/></srgbClr><schemeClr val=\"tx2\"/></a>", dcTheme, 259, {}},
        {"<a><srgbClr val=\"zz\"/></a>", dcRGB, 0x000000, {}},
        // A legacy index stands for the colour: the eight fixed ones, then the palette from 8 on.
        {Legacy(10), dcRGB, 0x030303, {}},
        {Legacy(8), dcRGB, 0x010101, {}},
        {Legacy(7), dcPreset, 3, {}},
        {Legacy(0), dcPreset, 8, {}},
        {Legacy(-1), dcRGB, 0x000000, {TColorTransform::Create(5, 0)}},
    };
    // Palette colour i is i in each channel.
    const auto palette = [](int index) { return 0x010101u * static_cast<std::uint32_t>(index); };
    // With this palette the colour shows which entry was asked for: legacy index 8 comes back as
    // 0x010101, which is entry 1, and index 10 as 0x030303, entry 3.
    for (const TColorCase &c : cases) {
        // A new fragment for each case, since a reader goes through its stream once.
        TFragment f(InA(c.Xml), palette);
        const TDrawingColor color = f.ML.ReadColor();
        // Adds the XML to the message of a failing check, as the loop would otherwise not tell
        // which case it was.
        SCOPED_TRACE(c.Xml);
        // An assertion, not an expectation, because the field compared next is chosen by the
        // expected kind and would mean nothing for another one.
        ASSERT_EQ(color.Kind, c.Kind);
        // The mask drops the alpha byte, so the table can state plain RGB values such as 0xFF0000.
        const int value = c.Kind == dcTheme    ? color.Theme
                          : c.Kind == dcPreset ? color.Preset
                          : c.Kind == dcSystem ? color.System
                                               : static_cast<int>(color.Rgb & 0xFFFFFF);
        EXPECT_EQ(value, c.Value);
        EXPECT_EQ(color.TransformList, c.Transforms);
        // ReadColor has to consume its whole container. Callers such as ReadColorScheme rely on
        // that when they go on to the next child.
        EXPECT_TRUE(f.Reader->AtEndOfPart());
    }
    // The index of accent6, 9, fits accent1 being theme colour 4 in the cases above, five places
    // earlier.
    EXPECT_EQ(ChartSchemeColorIndex(u"tx1"), 0);
    EXPECT_EQ(ChartSchemeColorIndex(u"accent6"), 9);
    EXPECT_EQ(PresetColorIndex(u"aliceBlue"), 1);
    EXPECT_EQ(PresetColorIndex(u"yellowGreen"), 140);
    // The long and the short spelling are two names for one entry.
    EXPECT_EQ(PresetColorIndex(u"mediumBlue"), PresetColorIndex(u"medBlue"));
}

// Each block reads one kind of fill through ReadFill or ReadPictureFill and then casts the result
// to the concrete style. A cast to a reference throws if the kind is wrong, which fails the test
// at that point.
TEST(DrawingMLFill, EachFillElementGivesItsStyle) {
    {
        // No colours are given, so this also covers the defaults: opaque black in front and opaque
        // white behind.
        TFragment f(InA("<pattFill prst=\"wave\"/>"));
        TFillStylePtr fill;
        ASSERT_TRUE(f.ML.ReadFill(fill));
        const auto &pattern = dynamic_cast<const TPatternFill &>(*fill);
        EXPECT_EQ(pattern.Pattern, 51);
        EXPECT_EQ(pattern.ForegroundColor, TDrawingColor::FromRgb(0xFF000000));
        EXPECT_EQ(pattern.BackgroundColor, TDrawingColor::FromRgb(0xFFFFFFFF));
    }
    {
        TFragment f(InA("<gradFill flip=\"xy\" rotWithShape=\"0\"><gsLst><gs pos=\"0\"><srgbClr val=\"FF0000\"/></gs>"
                        "<gs pos=\"100000\"><schemeClr val=\"accent2\"/></gs></gsLst>"
                        "<path path=\"circle\"><fillToRect l=\"50000\" t=\"50000\" r=\"50000\" b=\"50000\"/></path>"
                        "</gradFill>"));
        TFillStylePtr fill;
        ASSERT_TRUE(f.ML.ReadFill(fill));
        const auto &gradient = dynamic_cast<const TGradientFill &>(*fill);
        // Flip "xy" is the combination of both directions, 3.
        EXPECT_EQ(gradient.Flip, 3);
        EXPECT_FALSE(gradient.RotateWithShape);
        // Asserted because the checks that follow index the second stop.
        ASSERT_EQ(gradient.Stops().size(), 2u);
        EXPECT_EQ(gradient.Stops()[1].Color, TDrawingColor::FromTheme(5));
        // Stop positions are thousandths of a percent: 100000 is 1.0, the end of the gradient.
        EXPECT_DOUBLE_EQ(gradient.Stops()[1].Position, 1.0);
        // A path child must give a path gradient. The pointer cast yields null for any other
        // definition, which the assertion catches before the pointer is used.
        const auto *path = dynamic_cast<const TDrawingPathGradient *>(gradient.GradientDef());
        ASSERT_TRUE(path);
        EXPECT_EQ(path->Path, 1);
        EXPECT_EQ(path->FillToRect.Value(), TDrawingRelativeRect::Create(0.5, 0.5, 0.5, 0.5));
    }
    {
        TFragment f(InA("<gradFill><gsLst><gs pos=\"0\"><srgbClr val=\"FF0000\"/></gs></gsLst>"
                        "<lin ang=\"5400000\" scaled=\"1\"/></gradFill>"));
        TFillStylePtr fill;
        ASSERT_TRUE(f.ML.ReadFill(fill));
        const auto *lin = dynamic_cast<const TDrawingLinearGradient *>(
            dynamic_cast<const TGradientFill &>(*fill).GradientDef());
        ASSERT_TRUE(lin);
        // Angles are stored in 60000ths of a degree, so 5400000 is 90.
        EXPECT_DOUBLE_EQ(lin->Angle, 90);
        EXPECT_TRUE(lin->Scaled);
    }
    {
        // An empty solid fill is claimed and yields nothing; a group fill is a fill of its own kind.
        TFragment f(InA("<a><solidFill/><grpFill/><noFill/><other/></a>"));
        // Steps from the wrapper onto its first child, the empty solidFill.
        f.Reader->ReadNextElement();
        // Starts out as a real fill, so that the null seen after the call can only come from
        // ReadFill having replaced it.
        TFillStylePtr fill = CreateNoFill();
        ASSERT_TRUE(f.ML.ReadFill(fill));
        EXPECT_FALSE(fill);
        // Nothing moves the reader between these calls: a claimed fill is consumed, which leaves
        // the reader on its next sibling.
        ASSERT_TRUE(f.ML.ReadFill(fill));
        EXPECT_EQ(fill->FillType(), ftGroup);
        // A group fill sorts before a solid fill.
        EXPECT_EQ(fill->CompareTo(CreateSolidFill(TDrawingColor()).get()), -1);
        ASSERT_TRUE(f.ML.ReadFill(fill));
        EXPECT_EQ(fill->FillType(), ftNoFill);
        // When ReadFill declines an element it must leave the reader on it, as the name check
        // after this shows. ReadTextProperties depends on that, since it goes on to compare the
        // same element's name.
        EXPECT_FALSE(f.ML.ReadFill(fill));
        EXPECT_EQ(f.Reader->LocalName(), u"other");
    }
    {
        // A colour change needs both colours; the blip's extension list is no transform, a layer's
        // own is kept whole as one.
        TFragment f(
            InA("<blipFill><blip><alphaModFix amt=\"40000\"/><clrChange><clrFrom><srgbClr val=\"FF0000\"/>"
                "</clrFrom></clrChange><clrChange useA=\"0\"><clrFrom><srgbClr val=\"FFFFFF\"/></clrFrom>"
                "<clrTo><srgbClr val=\"000000\"/></clrTo></clrChange><grayscl/><extLst><ext uri=\"{X}\"/>"
                "<ext uri=\"{BEBA8EAE-BF5A-486C-A8C5-ECC9F3942E4B}\"><imgProps><imgLayer><biLevel thresh=\"5\"/>"
                "<extLst><ext uri=\"{Y}\"/></extLst></imgLayer></imgProps></ext></extLst></blip>"
                "<stretch><fillRect l=\"10000\" b=\"-20000\"/></stretch></blipFill>"));
        const IBlipFill fill = f.ML.ReadPictureFill();
        const TBlipTransformList *list = fill->Blip()->Transforms.get();
        ASSERT_TRUE(list);
        // Three of the five children count as transforms: alphaModFix, the second clrChange and
        // grayscl. The first clrChange has no clrTo and is dropped, and extLst is not a transform
        // here.
        ASSERT_EQ(list->Count(), 3);
        // An amount of 40000 is 40 percent, read as 0.4.
        EXPECT_DOUBLE_EQ(dynamic_cast<const TAlphaModFixBlipTransform &>(*list->GetItem(0)).Amount, 0.4);
        const auto &change = dynamic_cast<const TColorChangeBlipTransform &>(*list->GetItem(1));
        EXPECT_FALSE(change.UseAlpha);
        EXPECT_EQ(change.ToColor, TDrawingColor::FromRgb(0xFF000000));
        // A transform without a type of its own is kept under its element name, in its place in
        // the list.
        EXPECT_EQ(dynamic_cast<const TUnknownBlipTransform &>(*list->GetItem(2)).ElementName, u"grayscl");
        // The blip has two ext elements but keeps one as XML, while the imgLayer found in the list
        // is read into PhotoLayer.
        EXPECT_EQ(fill->Blip()->ExtensionXml.size(), 1u);
        ASSERT_TRUE(fill->Blip()->PhotoLayer);
        const TBlipTransformList *layer = fill->Blip()->PhotoLayer->Transforms.get();
        ASSERT_TRUE(layer);
        // Inside the layer the count does include extLst, next to biLevel, and its XML is kept
        // whole.
        ASSERT_EQ(layer->Count(), 2);
        EXPECT_EQ(dynamic_cast<const TUnknownBlipTransform &>(*layer->GetItem(0)).ElementName, u"biLevel");
        const auto &own = dynamic_cast<const TUnknownBlipTransform &>(*layer->GetItem(1));
        EXPECT_EQ(own.ElementName, u"extLst");
        EXPECT_NE(own.ElementXml.find(u"{Y}"), std::u16string::npos);
        const auto *stretch = dynamic_cast<const TBlipFillStretch *>(fill->FillMode());
        ASSERT_TRUE(stretch);
        // The sides are given as left, top, right and bottom. Missing ones are 0, and negative
        // values are allowed: b="-20000" gives -0.2.
        EXPECT_EQ(stretch->FillRect, TDrawingRelativeRect::Create(0.1, 0, 0, -0.2));
    }
    {
        // A gradient whose stop list is empty is an error, not an empty fill.
        TFragment f(InA("<gradFill><gsLst/></gradFill>"));
        TFillStylePtr fill;
        EXPECT_THROW(f.ML.ReadFill(fill), Exception);
    }
}

// The first and last names of a table show that no entry is missing or shifted. A name outside the
// table shows the fallback, and one that differs just in case shows that the comparison is exact.
TEST(DrawingMLFill, PatternAndDashNamesAtTheEndsOfTheirLists) {
    // The fallback index is 22, the same as "cross". "Wave" falls back to it although "wave" is a
    // pattern of its own, index 51.
    for (const auto &[name, index] : {std::pair{"pct5", 0}, {"pct10", 1}, {"cross", 22}, {"dnDiag", 23},
                                      {"zigZag", 53}, {"Wave", 22}, {"", 22}}) {
        TFragment f(InA(std::string("<pattFill prst=\"") + name + "\"/>"));
        TFillStylePtr fill;
        ASSERT_TRUE(f.ML.ReadFill(fill)) << name;
        EXPECT_EQ(dynamic_cast<const TPatternFill &>(*fill).Pattern, index) << name;
    }
    // A prstDash with an unknown or empty name still sets the dashing, to 0 for solid. That
    // differs from a line without prstDash, whose dashing stays null.
    for (const auto &[name, dashing] : {std::pair{"solid", 0}, {"sysDash", 1}, {"lgDashDotDot", 10},
                                        {"lgDashDotDotDot", 0}, {"", 0}}) {
        TFragment f(InA(std::string("<ln><prstDash val=\"") + name + "\"/></ln>"));
        EXPECT_EQ(f.ML.ReadLine()->Dashing.Value(), dashing) << name;
    }
    // Arrow ends and their sizes, and what no table names.
    TFragment f(InA("<ln><headEnd type=\"arrow\" w=\"sm\" len=\"lg\"/><tailEnd type=\"Arrow\" w=\"huge\"/></ln>"));
    const TLineStylePtr line = f.ML.ReadLine();
    // The arguments are type, length and width, so len="lg" gives the 2 and w="sm" the 0.
    EXPECT_EQ(line->HeadArrow.Value(), TLineArrow::Create(5, 2, 0));
    // "Arrow" with a capital is not a known type and gives 0. The unknown width "huge" and the
    // missing length both become 1, the middle size.
    EXPECT_EQ(line->TailArrow.Value(), TLineArrow::Create(0, 1, 1));
}

// Puts each attribute and each kind of child into one line, in an order that a strict schema would
// not use, so the reading must not depend on the order of the children.
TEST(DrawingMLLine, WidthCapCompoundDashJoinEndsAndKeptChildren) {
    TFragment f(InA("<ln w=\"12700\" cap=\"rnd\" cmpd=\"dbl\" algn=\"in\"><noFill/><prstDash val=\"lgDashDot\"/>"
                    "<miter lim=\"800000\"/><headEnd/><tailEnd type=\"stealth\" w=\"lg\" len=\"sm\"/>"
                    "<custDash><ds d=\"100000\" sp=\"50000\"/></custDash></ln>"));
    const TLineStylePtr line = f.ML.ReadLine();
    // The width is taken over in EMU as written, without conversion.
    EXPECT_EQ(line->Width.Value(), 12700);
    EXPECT_EQ(line->LineCap.Value(), lcRound);
    EXPECT_EQ(line->CompoundType.Value(), clDouble);
    EXPECT_EQ(line->PenAlignment.Value(), paInset);
    EXPECT_EQ(line->Fill->FillType(), ftNoFill);
    EXPECT_EQ(line->Dashing.Value(), ldLongDashDot);
    EXPECT_EQ(line->Join.Value(), ljMiter);
    // The limit is in thousandths of a percent: 800000 is 800 percent, a ratio of 8.
    EXPECT_DOUBLE_EQ(line->MiterLimit.Value(), 8);
    // A headEnd without attributes still produces an arrow value, with type 0 and middle sizes,
    // instead of staying null.
    EXPECT_EQ(line->HeadArrow.Value(), TLineArrow::Create(0, 1, 1));
    EXPECT_EQ(line->TailArrow.Value(), TLineArrow::Create(2, 0, 2));
    // custDash has no field in the model, so it is kept as XML next to the preset dash and does
    // not replace it.
    ASSERT_EQ(line->PreservedElements.size(), 1u);
    EXPECT_NE(line->PreservedElements[0].find(u"custDash"), std::u16string::npos);

    // An empty line states nothing, and its properties must stay null so that this can be told
    // from a line that states its defaults.
    TFragment empty(InA("<ln/>"));
    const TLineStylePtr none = empty.ML.ReadLine();
    EXPECT_TRUE(none->Width.IsNull());
    EXPECT_TRUE(none->Dashing.IsNull());
    EXPECT_FALSE(none->Fill);
}

TEST(DrawingMLEffect, ListsGraphsAnd3DPieces) {
    TFragment f(InA("<spPr><effectLst><outerShdw blurRad=\"40000\" dist=\"23000\" dir=\"5400000\" "
                    "rotWithShape=\"0\"><srgbClr val=\"000000\"><alpha val=\"35000\"/></srgbClr></outerShdw>"
                    "<prstShdw prst=\"shdw7\"><prstClr val=\"black\"/></prstShdw><futureEffect/>"
                    "<softEdge rad=\"12700\"/></effectLst><scene3d><camera prst=\"orthographicFront\"/></scene3d>"
                    "</spPr>"));
    // ReadEffect works on the element the reader stands on, so the spPr wrapper is stepped into
    // first.
    f.Reader->ReadNextElement();
    std::shared_ptr<TEffectStyle> style;
    // Called twice because the effect list and the 3D scene are sibling elements. The first call
    // takes effectLst and the second scene3d, and both go into the same style object.
    ASSERT_TRUE(f.ML.ReadEffect(style));
    ASSERT_TRUE(f.ML.ReadEffect(style));
    const TEffectList *list = style->Effects->EffectList();
    ASSERT_TRUE(list);
    // The list holds its effects by kind, so they are fetched by slot and not by their position in
    // the XML.
    const auto &shadow = dynamic_cast<const TOuterShadowEffect &>(*list->Get(TEffectList::OuterShadow));
    EXPECT_EQ(shadow.BlurRadius, 40000);
    EXPECT_EQ(shadow.Distance, 23000);
    EXPECT_DOUBLE_EQ(shadow.Direction, 90);
    // No algn is given, so this is the default alignment, 7.
    EXPECT_EQ(shadow.Alignment, 7);
    EXPECT_FALSE(shadow.RotateWithShape);
    EXPECT_EQ(shadow.Color.TransformList, std::vector<TColorTransform>{TColorTransform::Create(5, 0.35)});
    // Preset shadows are numbered from 0, so "shdw7" is 6.
    EXPECT_EQ(dynamic_cast<const TPresetShadowEffect &>(*list->Get(TEffectList::PresetShadow)).Preset, 6);
    // softEdge stands after the unknown futureEffect, so this also shows that an unknown effect is
    // passed over without losing the ones after it.
    EXPECT_EQ(dynamic_cast<const TSoftEdgesEffect &>(*list->Get(TEffectList::SoftEdges)).Radius, 12700);
    EXPECT_NE(style->Scene3DXml.find(u"orthographicFront"), std::u16string::npos);
}

// The first and last preset names, one past the last, and a name outside the set, each with an
// outer shadow's alignment at an end of the alignment names or outside them (its default is "b").
TEST(DrawingMLEffect, PresetShadowNamesAndShadowAlignments) {
    struct TCase {
        const char *Prst, *Algn;
        int Preset, Alignment;
    };
    // A preset name outside shdw1 to shdw20 falls back to 0, the same value as "shdw1", while an
    // unknown alignment falls back to 7 and not to entry 0.
    for (const TCase &c : {TCase{"shdw1", "tl", 0, 0}, TCase{"shdw20", "br", 19, 8}, TCase{"shdw21", "ctr", 0, 4},
                           TCase{"shadow", "bottom", 0, 7}}) {
        TFragment f(InA(std::string("<effectLst><prstShdw prst=\"") + c.Prst +
                        "\"><prstClr val=\"black\"/></prstShdw><outerShdw algn=\"" + c.Algn +
                        "\"><prstClr val=\"black\"/></outerShdw></effectLst>"));
        std::shared_ptr<TEffectStyle> style;
        ASSERT_TRUE(f.ML.ReadEffect(style)) << c.Prst;
        const TEffectList *list = style->Effects->EffectList();
        EXPECT_EQ(dynamic_cast<const TPresetShadowEffect &>(*list->Get(TEffectList::PresetShadow)).Preset, c.Preset)
            << c.Prst;
        EXPECT_EQ(dynamic_cast<const TOuterShadowEffect &>(*list->Get(TEffectList::OuterShadow)).Alignment,
                  c.Alignment)
            << c.Algn;
    }
}

// Effects without attributes take the attribute defaults; a fill overlay whose last child is no fill
// is none.
TEST(DrawingMLEffect, AttributeDefaultsAndFillOverlays) {
    TFragment f(InA("<effectLst><blur/><reflection/><fillOverlay blend=\"screen\"><solidFill><srgbClr "
                    "val=\"FF0000\"/></solidFill></fillOverlay><innerShdw><prstClr val=\"black\"/></innerShdw>"
                    "</effectLst>"));
    std::shared_ptr<TEffectStyle> style;
    ASSERT_TRUE(f.ML.ReadEffect(style));
    const TEffectList &list = *style->Effects->EffectList();
    // The slot must be filled even though blur has no attributes: the element alone makes the
    // effect present.
    const auto &blur = dynamic_cast<const TBlurEffect &>(*list.Get(TEffectList::Blur));
    EXPECT_EQ(blur.Radius, 0);
    EXPECT_TRUE(blur.Grow);
    const auto &reflection = dynamic_cast<const TReflectionEffect &>(*list.Get(TEffectList::Reflection));
    EXPECT_EQ(reflection.BlurRadius, 0);
    // The defaults describe a reflection that fades from opaque at the start to transparent at the
    // end, straight down (90 degrees) and unscaled.
    EXPECT_DOUBLE_EQ(reflection.StartOpacity, 1);
    EXPECT_DOUBLE_EQ(reflection.StartPosition, 0);
    EXPECT_DOUBLE_EQ(reflection.EndOpacity, 0);
    EXPECT_DOUBLE_EQ(reflection.EndPosition, 1);
    EXPECT_DOUBLE_EQ(reflection.FadeDirection, 90);
    EXPECT_DOUBLE_EQ(reflection.ScaleX, 1);
    EXPECT_DOUBLE_EQ(reflection.ScaleY, 1);
    EXPECT_EQ(reflection.Alignment, 7);
    EXPECT_TRUE(reflection.RotateWithShape);
    const auto &overlay = dynamic_cast<const TFillOverlayEffect &>(*list.Get(TEffectList::FillOverlay));
    // The blend mode is a position in its name list, where "screen" is 2.
    EXPECT_EQ(overlay.Blend, 2);
    ASSERT_TRUE(overlay.Fill);
    EXPECT_EQ(overlay.Fill->FillType(), ftSolid);
    const auto &inner = dynamic_cast<const TInnerShadowEffect &>(*list.Get(TEffectList::InnerShadow));
    EXPECT_EQ(inner.BlurRadius, 0);
    EXPECT_EQ(inner.Distance, 0);
    EXPECT_DOUBLE_EQ(inner.Direction, 0);

    TFragment last(InA("<effectLst><fillOverlay blend=\"bogus\"><solidFill><srgbClr val=\"FF0000\"/></solidFill>"
                       "<ln/></fillOverlay></effectLst>"));
    std::shared_ptr<TEffectStyle> none;
    // The effect list is still claimed, and the style still has a list object; just the overlay
    // slot is empty. An effectLst without children, as in the next test, gives no list at all.
    ASSERT_TRUE(last.ML.ReadEffect(none));
    EXPECT_FALSE(none->Effects->EffectList()->Get(TEffectList::FillOverlay));
}

// An empty effect list after a full one leaves the style with no list; other elements are not claimed.
TEST(DrawingMLEffect, EmptyListReplacesTheEarlierOne) {
    TFragment f(InA("<spPr><effectLst><glow rad=\"10\"><prstClr val=\"red\"/></glow></effectLst><effectLst/>"
                    "<ln/></spPr>"));
    f.Reader->ReadNextElement();
    std::shared_ptr<TEffectStyle> style;
    ASSERT_TRUE(f.ML.ReadEffect(style));
    // Confirms that the first list was stored; without this the later check for no list would also
    // pass if nothing had ever been read.
    ASSERT_TRUE(style->Effects->EffectList());
    ASSERT_TRUE(f.ML.ReadEffect(style));
    EXPECT_FALSE(style->Effects->EffectList());
    // ln is not an effect, so the call returns false and leaves the reader on it for another
    // method to read.
    EXPECT_FALSE(f.ML.ReadEffect(style));
    EXPECT_EQ(f.Reader->LocalName(), u"ln");
}

// Each compression state name, a name outside them and none at all; a blip with no image part keeps no bytes.
TEST(DrawingMLBlip, CompressionStates) {
    // A missing attribute, "none" and the wrongly cased "HQPRINT" all end as bcNone, so an unknown
    // state cannot be told from a missing one after reading.
    const std::pair<const char *, int> cases[] = {
        {"", bcNone},         {" cstate=\"none\"", bcNone},       {" cstate=\"email\"", bcEmail},
        {" cstate=\"screen\"", bcScreen}, {" cstate=\"print\"", bcPrint}, {" cstate=\"hqprint\"", bcHqPrint},
        {" cstate=\"HQPRINT\"", bcNone}};
    for (const auto &[attribute, state] : cases) {
        TFragment f(InA(std::string("<blipFill><blip") + attribute + "/></blipFill>"));
        const IBlipFill fill = f.ML.ReadPictureFill();
        // Checks the fill before its blip, so that a null fill fails the assertion instead of
        // being dereferenced.
        ASSERT_TRUE(fill && fill->Blip()) << attribute;
        EXPECT_EQ(fill->Blip()->Compression, state) << attribute;
        EXPECT_TRUE(fill->Blip()->Data.empty()) << attribute;
    }
}

// A body that touches most branches of ReadTextBody and the methods under it, followed by one
// without paragraphs.
TEST(DrawingMLText, BodyParagraphsRunsAndAlignment) {
    TFragment f(InA(
        "<txBody><bodyPr wrap=\"none\" anchor=\"b\" vert=\"eaVert\" rot=\"-5400000\"><spAutoFit/></bodyPr><lstStyle/>"
        "<p><pPr algn=\"r\" marL=\"10\"/><r><rPr lang=\"en-US\" sz=\"1400\" b=\"1\" u=\"sng\">"
        "<solidFill><srgbClr val=\"0000FF\"/></solidFill><latin typeface=\"Arial\"/><uFill/></rPr>"
        "<t>Hello</t></r><br/><r><rPr i=\"1\"/><t>World</t></r>"
        "<fld id=\"{1}\" type=\"slidenum\"><t>7</t></fld><fld id=\"{2}\" type=\"TxLink\"><t>Cell</t></fld>"
        "<endParaRPr sz=\"900\"/></p><p/></txBody>"));
    TTxPr body;
    TObjectTextProperties options;
    f.ML.ReadTextBody(body, &options);
    EXPECT_FALSE(body.Body.Wrap);
    EXPECT_TRUE(body.Body.AutoFit);
    EXPECT_EQ(body.Body.Anchor, baBottom);
    EXPECT_DOUBLE_EQ(body.Body.Rotation.Value(), -90);
    EXPECT_EQ(body.Body.LeftInset.Emu, 91440);
    // No insets are given, so these are the defaults, which differ between the horizontal and the
    // vertical sides.
    EXPECT_EQ(body.Body.BottomInset.Emu, 45720);
    EXPECT_EQ(body.Body.VerticalType, tvtEastAsianVertical);
    EXPECT_EQ(options.VAlign, 2);
    // From algn="r" of the first paragraph. The body properties alone would have given 1, as
    // anchorCtr is not set.
    EXPECT_EQ(options.HAlign, 3);
    // The empty p counts as a paragraph of its own.
    ASSERT_EQ(body.Text.ParagraphCount(), 2);
    const TDrawingTextParagraph p = body.Text.GetParagraph(0);
    EXPECT_EQ(p.Properties.MarginLeft, 10);
    // The pPr does not state an indent, so the value seeded by ReadParagraph shows through, while
    // its marL replaced the seeded margin.
    EXPECT_EQ(p.Properties.Indent.Emu, -342900);
    // Two text runs, the line break and the TxLink field. The slide number field is dropped
    // together with its text "7".
    ASSERT_EQ(p.RunCount(), 4);
    EXPECT_EQ(p.GetRun(0).Text, u"Hello");
    EXPECT_EQ(p.GetRun(1).Text, u"\n");
    EXPECT_EQ(p.GetRun(2).Text, u"World");
    EXPECT_EQ(p.GetRun(3).Text, u"Cell");
    const TDrawingTextAttributes &a = p.GetRun(0).Properties.Attributes;
    // Sizes are kept as written, in hundredths of a point: 1400 is 14 points.
    EXPECT_EQ(a.Size.Value(), 1400);
    EXPECT_TRUE(a.Bold.Value());
    EXPECT_EQ(a.Underline.Value(), dulSingle);
    EXPECT_EQ(a.Language, u"en-US");
    EXPECT_EQ(p.GetRun(0).Properties.Latin.Value().Typeface, u"Arial");
    // uFill is empty here, yet its presence has to be recorded, since its XML is what is kept.
    EXPECT_TRUE(p.GetRun(0).Properties.UnderlineXml.IsSet());
    EXPECT_EQ(dynamic_cast<const TSolidFill &>(*p.GetRun(0).Properties.Fill).Color, TDrawingColor::FromRgb(0xFF0000FF));
    EXPECT_TRUE(p.GetRun(2).Properties.Attributes.Italic.Value());
    EXPECT_EQ(p.EndProperties.Attributes.Size.Value(), 900);
    // The first newline is the br run. The last one separates the two paragraphs, the second of
    // which adds no text.
    EXPECT_EQ(body.Text.Text(), u"Hello\nWorldCell\n");

    // Anchor and vertical type have names outside their tables, so both take their fallbacks, and
    // there is no paragraph to override the alignment.
    TFragment plain(
        InA("<txBody><bodyPr anchorCtr=\"1\" anchor=\"middle\" vert=\"sideways\"><normAutofit/></bodyPr></txBody>"));
    TTxPr noText;
    TObjectTextProperties centred;
    plain.ML.ReadTextBody(noText, &centred);
    EXPECT_FALSE(noText.Body.AutoFit);
    EXPECT_TRUE(noText.Body.Wrap);
    EXPECT_EQ(noText.Body.Anchor, baTop);
    EXPECT_EQ(noText.Body.VerticalType, tvtHorizontal);
    // A top anchor that is also centred has a code of its own, 3, beyond the three plain anchors.
    EXPECT_EQ(noText.Body.DrawingAnchorCode(), 3);
    // Stays at the 2 that ReadBodyProperties set for anchorCtr, because ReadTextBody found no
    // paragraph.
    EXPECT_EQ(centred.HAlign, 2);
    EXPECT_NE(noText.Body.Xml.find(u"normAutofit"), std::u16string::npos);
}

TEST(DrawingMLText, AlignmentAndUnderlineNamesAtTheEndsOfTheirLists) {
    // The first paragraph's alignment gives the shape's, also against a centred anchor.
    for (const auto &[algn, align] : {std::pair{"", 1}, {" algn=\"l\"", 1}, {" algn=\"ctr\"", 2},
                                      {" algn=\"r\"", 3}, {" algn=\"just\"", 5}, {" algn=\"justLow\"", 5},
                                      {" algn=\"dist\"", 7}, {" algn=\"thaiDist\"", 1}, {" algn=\"centre\"", 1}}) {
        // With anchorCtr set, HAlign starts at 2 in each case. A result of 1 therefore shows that
        // the paragraph step wrote it, also when algn is missing or unknown.
        TFragment f(InA(std::string("<txBody><bodyPr anchorCtr=\"1\"/><p><pPr") + algn +
                        "/><r><t>x</t></r></p></txBody>"));
        TTxPr body;
        TObjectTextProperties options;
        f.ML.ReadTextBody(body, &options);
        EXPECT_EQ(options.HAlign, align) << algn;
    }
    // The last two names are neighbours at the end of the table, 16 and 17. "none" must come out
    // as a stated value of 0, not as unset.
    for (const auto &[u, style] : {std::pair{"none", 0}, {"words", 1}, {"wavyHeavy", 16}, {"wavyDbl", 17}}) {
        TFragment f(InA(std::string("<txBody><bodyPr/><p><r><rPr u=\"") + u + "\"/><t>x</t></r></p></txBody>"));
        TTxPr body;
        // A null options pointer is allowed when the caller wants just the text.
        f.ML.ReadTextBody(body, nullptr);
        EXPECT_EQ(body.Text.GetParagraph(0).GetRun(0).Properties.Attributes.Underline.Value(), style) << u;
    }
    // An unknown underline leaves the property null, unlike "none" above.
    TFragment f(InA("<txBody><bodyPr/><p><r><rPr u=\"wavyTriple\"/><t>x</t></r></p></txBody>"));
    TTxPr body;
    f.ML.ReadTextBody(body, nullptr);
    EXPECT_TRUE(body.Text.GetParagraph(0).GetRun(0).Properties.Attributes.Underline.IsNull());
}

// Unlike the fragments, this part uses the "a" prefix, so elements must be recognised by
// namespace. It plants an element unknown to the model at several levels (colour scheme, major
// font, format scheme, and after the theme elements) to show which of them are kept and where.
const std::string ThemeXml =
    "<a:theme xmlns:a=\"" + A + "\" name=\"Test Theme\"><a:themeElements><a:clrScheme name=\"Mine\">"
    "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1><a:lt1><a:srgbClr val=\"FFFFFE\"/></a:lt1>"
    "<a:dk2><a:srgbClr val=\"1F497D\"/></a:dk2><a:lt2><a:srgbClr val=\"EEECE1\"/></a:lt2>"
    "<a:accent1><a:srgbClr val=\"4F81BD\"/></a:accent1><a:accent2><a:srgbClr val=\"C0504D\"/></a:accent2>"
    "<a:accent3><a:srgbClr val=\"9BBB59\"/></a:accent3><a:accent4><a:srgbClr val=\"8064A2\"/></a:accent4>"
    "<a:accent5><a:srgbClr val=\"4BACC6\"/></a:accent5><a:accent6><a:srgbClr val=\"F79646\"/></a:accent6>"
    "<a:hlink><a:srgbClr val=\"0000FF\"/></a:hlink><a:folHlink><a:srgbClr val=\"954F72\"/></a:folHlink>"
    "<a:extLst><a:ext uri=\"{X}\"/></a:extLst></a:clrScheme>"
    "<a:fontScheme name=\"Fonts\"><a:majorFont><a:latin typeface=\"Cambria\" panose=\"02040503050406030204\"/>"
    "<a:ea typeface=\"\"/><a:cs typeface=\"\"/><a:font script=\"Jpan\" typeface=\"MS Mincho\"/>"
    "<a:font script=\"Hang\" typeface=\"Batang\"/><a:extLst><a:ext uri=\"{F}\"/></a:extLst></a:majorFont><a:minorFont><a:latin typeface=\"Calibri\"/>"
    "<a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont></a:fontScheme>"
    "<a:fmtScheme name=\"Formats\"><a:fillStyleLst><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
    "<a:gradFill><a:gsLst><a:gs pos=\"0\"><a:schemeClr val=\"phClr\"><a:tint val=\"50000\"/></a:schemeClr></a:gs>"
    "</a:gsLst><a:lin ang=\"16200000\" scaled=\"1\"/></a:gradFill><a:pattFill prst=\"pct5\"/></a:fillStyleLst>"
    "<a:lnStyleLst><a:ln w=\"9525\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>"
    "<a:ln w=\"25400\"/><a:ln w=\"38100\"/></a:lnStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst/>"
    "</a:effectStyle><a:effectStyle><a:effectLst><a:glow rad=\"10\"><a:schemeClr val=\"phClr\"/></a:glow>"
    "</a:effectLst><a:scene3d><a:camera prst=\"orthographicFront\"/></a:scene3d></a:effectStyle>"
    "</a:effectStyleLst><a:bgFillStyleLst><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>"
    "<a:noFill/></a:bgFillStyleLst><a:unknown/></a:fmtScheme></a:themeElements><a:objectDefaults/></a:theme>";

TEST(DrawingMLTheme, ColoursFontsAndStyleListsEqualThePart) {
    TThemeRecord record;
    // Reads the part twice into the same record, with a new stream and reader each time. The
    // checks after the loop then show which contents are replaced on a second read and not added
    // to.
    for (int pass = 0; pass < 2; ++pass) {
        TMemoryStream stream(TBytes(ThemeXml.begin(), ThemeXml.end()));
        auto reader = TOpenXmlReader::CreateOnXmlStream(stream);
        ReadXlsxTheme(*reader, record);
        if (pass == 0) {
            // Counts after a single read: the major font has one child the model does not hold,
            // its extension list, while the two font elements went into the script table.
            ASSERT_TRUE(record.MajorFontElements);
            EXPECT_EQ(record.MajorFontElements->Count(), 1);
            // Only the scheme's extension list is kept: each of the twelve colours is the model's.
            ASSERT_TRUE(record.ColorSchemeElements);
            EXPECT_EQ(record.ColorSchemeElements->Count(), 1);
        }
    }
    const TTheme &theme = *record.Theme;
    EXPECT_EQ(theme.GetName(), u"Test Theme");
    IThemeColorScheme &colors = *theme.Elements()->ColorScheme();
    EXPECT_EQ(colors.GetName(), u"Mine");
    // Slot 1 is dk1, given as a system colour. It keeps its kind and index instead of being turned
    // into the RGB of lastClr.
    EXPECT_EQ(colors.GetColor(1), TDrawingColor::FromSystem(30));
    // Listed by slot, not in the order of the part: lt1, dk1, lt2, dk2, the six accents and the
    // two link colours. The 0 in second place just fills the position that the loop leaves out.
    const std::uint32_t rgb[] = {0xFFFFFE, 0, 0xEEECE1, 0x1F497D, 0x4F81BD, 0xC0504D,
                                 0x9BBB59, 0x8064A2, 0x4BACC6, 0xF79646, 0x0000FF, 0x954F72};
    for (int slot = 0; slot < 12; ++slot) {
        if (slot == 1)
            continue;
        // The part gives six hex digits, and the stored colour carries full alpha on top of them.
        EXPECT_EQ(colors.GetColor(slot), TDrawingColor::FromRgb(0xFF000000 | rgb[slot])) << slot;
    }
    const TThemeFontScheme &fonts = *theme.Elements()->FontScheme();
    EXPECT_EQ(fonts.MajorFont().Latin.Typeface, u"Cambria");
    EXPECT_EQ(fonts.MajorFont().Latin.Panose, u"02040503050406030204");
    EXPECT_EQ(fonts.MinorFont().Latin.Typeface, u"Calibri");
    // Scripts come back in the order of the part, each once, even though the record was read into
    // twice.
    EXPECT_EQ(fonts.MajorFont().Scripts(), (std::vector<std::u16string>{u"Jpan", u"Hang"}));
    // The minor font has no unknown children, so no storage is made for it. It also shows that the
    // major font's extension list was not filed under the wrong font.
    EXPECT_FALSE(record.MinorFontElements);
    // The theme's own kept children are those after its elements, once however often it is read.
    ASSERT_TRUE(record.ThemeElements);
    EXPECT_EQ(record.ThemeElements->Count(), 1);
    EXPECT_FALSE(record.ThemeElementsElements); // the format scheme's unknown child is dropped
    TThemeFormatScheme &formats = *theme.Elements()->FormatScheme();
    EXPECT_EQ(formats.GetName(), u"Formats");
    // Read twice, the lists hold the part's entries once.
    ASSERT_EQ(formats.FillStyles().Count(), 3);
    EXPECT_EQ(formats.FillStyles().GetItem(1)->FillType(), ftGradient);
    EXPECT_EQ(dynamic_cast<const TPatternFill &>(*formats.FillStyles().GetItem(2)).Pattern, 0);
    ASSERT_EQ(formats.LineStyles().Count(), 3);
    EXPECT_EQ(formats.LineStyles().GetItem(2)->Width.Value(), 38100);
    ASSERT_EQ(formats.EffectStyles().Count(), 2);
    // An effect style with an empty effectLst still counts as an entry but has no list, so the
    // second style keeps its position.
    EXPECT_FALSE(formats.EffectStyles().GetItem(0)->Effects->EffectList());
    EXPECT_TRUE(formats.EffectStyles().GetItem(1)->Effects->EffectList()->Get(TEffectList::Glow));
    ASSERT_EQ(formats.BackgroundFillStyles().Count(), 2);
    EXPECT_EQ(formats.BackgroundFillStyles().GetItem(1)->FillType(), ftNoFill);
    EXPECT_TRUE(record.ColorSchemeElements);
}

} // namespace
} // namespace sheet
