// The DrawingML geometry reader: formulas and their values, handles, sites, the text rectangle,
// paths, and the errors of malformed geometry.
#include <gtest/gtest.h>

#include <QString>
#include <cmath>

#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/presets/XlsxShapeReader.h"

using namespace sheet;

namespace {

const std::string A = "http://schemas.openxmlformats.org/drawingml/2006/main";

// Wraps a geometry's inner XML in one root element that binds the prefix "a", so the cases below
// can be written as bare children.
struct TRead {
    explicit TRead(const std::string &inner, const std::string &element = "custGeom")
        : Stream(Bytes("<a:" + element + " xmlns:a=\"" + A + "\">" + inner + "</a:" + element + ">")) {
        Reader = TOpenXmlReader::CreateOnXmlStream(Stream);
        // ReadGeometry reads the reader's current element, so the reader is moved onto the root
        // first.
        Reader->ReadNextElement();
    }
    static TBytes Bytes(const std::string &s) { return TBytes(s.begin(), s.end()); }
    // One call uses up the element, since the reader then stands after it; a second geometry needs
    // a second TRead.
    TShapeGeomPtr Read(const std::u16string &name = u"") {
        TXlsxShapeReader shapes(*Reader);
        TShapeGeomPtr geom;
        shapes.ReadGeometry(name, geom);
        return geom;
    }
    // Members are built in this order and destroyed in reverse, so the stream exists before the
    // reader made on it and outlives it.
    TMemoryStream Stream;
    std::unique_ptr<TOpenXmlReader> Reader;
};

// Widens character by character, which is right for plain ASCII such as these literals.
std::u16string U(const std::string &s) {
    return std::u16string(s.begin(), s.end());
}

// The value of the last guide of a geometry with the given adjust values and guides.
double LastGuide(const std::string &avLst, const std::string &gdLst, double w, double h) {
    TRead r("<a:avLst>" + avLst + "</a:avLst><a:gdLst>" + gdLst + "</a:gdLst>");
    auto geom = r.Read();
    const TShapeGuideList &guides = geom->Guides();
    // A fatal assertion cannot be used here, because it returns without a value and this function
    // returns a double.
    EXPECT_GT(guides.Count(), 0);
    return guides.GetItem(guides.Count() - 1)->Evaluate(0, TShapeRect::Create(0, 0, w, h), NewEvaluationId());
}

// The text goes into the attribute as it is, so a name or formula with a quote, an ampersand or an
// opening angle bracket would need escaping first.
std::string Gd(const std::string &name, const std::string &fmla) {
    return "<a:gd name=\"" + name + "\" fmla=\"" + fmla + "\"/>";
}

} // namespace

TEST(ShapeReader, FormulasBecomeTheirOperatorClasses) {
    TShapeGeom geom(u"");
    // The parser resolves operands against this geometry while it parses. Without the guide "adj"
    // the cases that use it would raise the conversion error and not give a formula.
    geom.AdjustValues().Add(CreateShapeGuide(u"adj", std::make_unique<TShapeVal>(5)));
    // Operators match in their exact case, so "VAL" counts as unknown. The last case shows that
    // words may be parted by runs of blanks and tabs and that surplus words are ignored.
    struct {
        const char16_t *Text, *Class;
    } cases[] = {
        {u"*/ w adj 100000", u"TShapeMulDiv"},
        {u"+- 1 2 3", u"TShapeAddSub"},
        {u"+/ 1 2 3", u"TShapeAddDiv"},
        {u"?: 1 2 3", u"TShapeIfElse"},
        {u"abs -1", u"TShapeAbs"},
        {u"at2 1 2", u"TShapeArcTan"},
        {u"cat2 1 2 3", u"TShapeCosArcTan"},
        {u"cos 1 2", u"TShapeCos"},
        {u"max 1 2", u"TShapeMax"},
        {u"min 1 2", u"TShapeMin"},
        {u"mod 1 2 3", u"TShapeMod"},
        {u"pin 1 2 3", u"TShapePin"},
        {u"sat2 1 2 3", u"TShapeSinArcTan"},
        {u"sin 1 2", u"TShapeSin"},
        {u"sqrt 4", u"TShapeSqrt"},
        {u"tan 1 2", u"TShapeTan"},
        {u"val 7", u"TShapeVal"},
        {u"val adj", u"TShapeVal"},
        {u"foo 1 2", u"TShapeUndefFormula"},
        {u"VAL 1", u"TShapeUndefFormula"},
        {u"*/  w\tadj   1 extra", u"TShapeMulDiv"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseFormula(c.Text, geom)->ClassName(), c.Class) << QString::fromStdU16String(c.Text).toStdString();
}

TEST(ShapeReader, MulDivOverBuiltInWidthAdjustValueAndConstant) {
    TRead r("<a:avLst>" + Gd("adj", "val 25000") + "</a:avLst><a:gdLst>" + Gd("x1", "*/ w adj 100000") + "</a:gdLst>");
    auto geom = r.Read();
    ASSERT_EQ(geom->Guides().Count(), 1);
    const IShapeGuide &x1 = geom->Guides().GetItem(0);
    EXPECT_EQ(x1->GetName(), u"x1");
    auto *f = dynamic_cast<const TShapeMulDiv *>(x1->GetFormula());
    ASSERT_NE(f, nullptr);
    // The word "w" is no guide of this geometry and resolves to the built-in width.
    EXPECT_EQ(dynamic_cast<const TShapePresetFormula *>(f->Arg1()->GetFormula())->Kind, pgW);
    // The operand is the geometry's own adjust guide, not a new guide holding the same number.
    EXPECT_EQ(f->Arg2(), geom->AdjustValues().GetItem(0));
    EXPECT_EQ(dynamic_cast<const TShapeVal *>(f->Arg3()->GetFormula())->V, 100000);
    // A plain number becomes a guide too, one without a name, so a formula can treat its operands
    // alike.
    EXPECT_TRUE(f->Arg3()->GetName().empty());
    // 8000 * 25000 / 100000 = 2000.
    EXPECT_DOUBLE_EQ(x1->Evaluate(0, TShapeRect::Create(0, 0, 8000, 4000), NewEvaluationId()), 2000);
}

TEST(ShapeReader, UnknownFormulaKeepsItsText) {
    TShapeGeom geom(u"");
    auto f = ParseFormula(u"foo 1 2", geom);
    auto *undef = dynamic_cast<const TShapeUndefFormula *>(f.get());
    ASSERT_NE(undef, nullptr);
    // The whole text is kept, operator included, so the formula can still be identified after
    // reading.
    EXPECT_EQ(undef->Text, u"foo 1 2");
}

TEST(ShapeReader, GuideValues) {
    // The three adjust values give the cases a positive, a negative and a zero operand to refer to
    // by name.
    const std::string adj = Gd("adj", "val 50000") + Gd("neg", "val -3") + Gd("zero", "val 0");
    // The conditional takes its second operand when the first is above 0, else the third, so zero
    // and -3 both choose h. The two-operand arc tangent takes x before y: 0 and 1 give 90 degrees,
    // 5400000. The mod operator is the length of a vector, not a remainder: 3, 4 and 0 give 5. The
    // pin operator holds its middle operand between the outer two, so 50000 becomes 40000.
    struct {
        const char *Formula;
        double Expected;
    } cases[] = {
        {"*/ w 1 4", 2000},
        {"+- w 100 h", 4100},
        {"+/ w h 2", 6000},
        {"?: adj w h", 8000},
        {"?: zero w h", 4000},
        {"?: neg w h", 4000},
        {"abs neg", 3},
        {"abs -7", 7},
        {"at2 1 1", 2700000},
        {"at2 0 1", 5400000},
        {"at2 -1 0", 10800000},
        {"cat2 100 1 0", 100},
        {"cat2 100 0 1", 0},
        {"sat2 100 0 1", 100},
        {"sat2 100 1 0", 0},
        {"cos 100 0", 100},
        {"cos 100 10800000", -100},
        {"sin 100 5400000", 100},
        {"sin 100 16200000", -100},
        {"tan 100 2700000", 100},
        {"max 3 7", 7},
        {"max neg zero", 0},
        {"min 3 7", 3},
        {"mod 3 4 0", 5},
        {"mod 1 2 2", 3},
        {"pin 0 adj 40000", 40000},
        {"pin 0 neg 40", 0},
        {"pin 0 20 40", 20},
        {"sqrt 16", 4},
        {"val 42", 42},
        {"val w", 8000},
        {"val adj", 50000},
        {"*/ wd2 1 1", 4000},
        {"*/ hd4 1 1", 1000},
        {"*/ ss 1 1", 4000},
        {"*/ ls 1 1", 8000},
        {"*/ ssd8 1 1", 500},
        {"*/ cd4 1 1", 5400000},
        {"*/ 3cd4 1 1", 16200000},
        {"*/ 7cd8 1 1", 18900000},
        {"*/ cd2 1 1", 10800000},
        {"*/ r 1 1", 8000},
        {"*/ b 1 1", 4000},
        {"*/ hc 1 1", 4000},
        {"*/ vc 1 1", 2000},
        {"+- l t 0", 0},
        {"*/ wd10 1 1", 800},
        {"*/ hd3 3 1", 4000},
    };
    // The shape is 8000 x 4000, so the shorter side is 4000 and an eighth of it is 500. The small
    // tolerance is for the trigonometric cases, which do not come out exact in floating point.
    for (const auto &c : cases)
        EXPECT_NEAR(LastGuide(adj, Gd("g", c.Formula), 8000, 4000), c.Expected, 1e-6) << c.Formula;
}

// A reference is looked up among the guides read so far, so the order in the document decides its
// meaning. In the first case g1 is 100 * 1 / 2 = 50 and g2 adds 1, which makes 51.
TEST(ShapeReader, GuidesSeeOnlyWhatStandsAboveThem) {
    // g2 refers to g1 above it; the later guide of the same name replaces the earlier in the index.
    EXPECT_DOUBLE_EQ(LastGuide("", Gd("g1", "*/ w 1 2") + Gd("g2", "+- g1 1 0"), 100, 10), 51);
    EXPECT_DOUBLE_EQ(LastGuide("", Gd("g1", "val 1") + Gd("g1", "val 2") + Gd("g3", "+- g1 0 0"), 100, 10), 2);
    // A guide named as an adjust value hides it from later guides.
    EXPECT_DOUBLE_EQ(LastGuide(Gd("adj", "val 5"), Gd("adj", "val 9") + Gd("x", "val adj"), 100, 10), 9);
    // Guides do not see guides below them.
    EXPECT_THROW(LastGuide("", Gd("g1", "+- g2 0 0") + Gd("g2", "val 1"), 100, 10), sheet::EConvertError);
}

TEST(ShapeReader, BadFormulasRaiseTheConversionError) {
    // The cases are an operand too few, names that do not exist, operators with no operand at all,
    // and numbers that are not whole. A number must be written as plain digits: both 1.5 and 1e3
    // are refused.
    for (const char *fmla : {"*/ w 1", "+- nosuch 1 2", "val nosuch", "val", "sqrt", "max 1 1.5", "abs 1e3"})
        EXPECT_THROW(LastGuide("", Gd("g", fmla), 100, 10), sheet::EConvertError) << fmla;
}

TEST(ShapeReader, HandlesSitesAndTextRectangle) {
    // The document holds one handle of each kind and an unknown element between the handles and
    // the end of their list, which must be passed over without adding a handle.
    TRead r("<a:avLst>" + Gd("adj", "val 16667") + Gd("adj2", "val 5") + "</a:avLst><a:gdLst>" +
            Gd("x1", "*/ w adj 100000") +
            "</a:gdLst><a:ahLst><a:ahXY gdRefX=\"adj\" minX=\"0\" maxX=\"50000\"><a:pos x=\"x1\" y=\"t\"/></a:ahXY>"
            "<a:ahPolar gdRefAng=\"adj2\" minAng=\"0\" maxAng=\"21599999\" gdRefR=\"adj\"><a:pos x=\"hc\" y=\"vc\"/>"
            "</a:ahPolar><a:other/></a:ahLst><a:cxnLst><a:cxn ang=\"3cd4\"><a:pos x=\"hc\" y=\"t\"/></a:cxn>"
            "<a:cxn ang=\"0\"><a:pos x=\"r\" y=\"vc\"/></a:cxn></a:cxnLst><a:rect l=\"x1\" t=\"t\" r=\"r\" b=\"b\"/>");
    auto geom = r.Read(u"roundRect");
    EXPECT_EQ(geom->GetName(), u"roundRect");
    ASSERT_EQ(geom->AdjustHandles().size(), 2u);
    // The references of a handle sit in fixed slots: for this kind slot 0 takes gdRefX, slot 1
    // gdRefY and slot 3 maxX. An attribute that is absent leaves its slot null, so users of a
    // handle must check for it.
    auto *xy = dynamic_cast<TShapeAdjustHandleXY *>(geom->AdjustHandles()[0].get());
    ASSERT_NE(xy, nullptr);
    EXPECT_EQ(xy->Refs[0], geom->AdjustValues().GetItem(0));
    EXPECT_EQ(xy->Refs[1], nullptr); // no gdRefY
    EXPECT_EQ(dynamic_cast<const TShapeVal *>(xy->Refs[3]->GetFormula())->V, 50000);
    EXPECT_EQ(xy->Refs[4], nullptr);
    EXPECT_EQ(xy->Pos.X, geom->Guides().GetItem(0));
    auto *polar = dynamic_cast<TShapeAdjustHandlePolar *>(geom->AdjustHandles()[1].get());
    ASSERT_NE(polar, nullptr);
    // The polar handle keeps the radius before the angle, although the angle stands first in the
    // XML; slot 5 takes maxAng.
    EXPECT_EQ(polar->Refs[0], geom->AdjustValues().GetItem(0)); // radius
    EXPECT_EQ(polar->Refs[1], geom->AdjustValues().GetItem(1)); // angle
    EXPECT_EQ(dynamic_cast<const TShapeVal *>(polar->Refs[5]->GetFormula())->V, 21599999);
    ASSERT_EQ(geom->Connections().size(), 2u);
    const TShapeRect rect = TShapeRect::Create(0, 0, 1000, 600);
    const TGuid id = NewEvaluationId();
    // 3cd4 is three quarters of a circle: 270 degrees at 60000 to the degree make 16200000.
    EXPECT_DOUBLE_EQ(geom->Connections()[0]->Angle->Evaluate(0, rect, id), 16200000);
    EXPECT_DOUBLE_EQ(geom->Connections()[1]->Pos.X->Evaluate(0, rect, id), 1000);
    ASSERT_NE(geom->TextRect(), nullptr);
    // The left edge follows guide x1: 1000 * 16667 / 100000 = 166.67.
    EXPECT_NEAR(geom->TextRect()->Left->Evaluate(0, rect, id), 166.67, 1e-9);
    EXPECT_DOUBLE_EQ(geom->TextRect()->Bottom->Evaluate(0, rect, id), 600);
    // The reader must stand after the geometry; as nothing follows it here, that is the end of the
    // part.
    EXPECT_TRUE(r.Reader->AtEndOfPart());
}

TEST(ShapeReader, PathsWithTheirActionsAndFlags) {
    TRead r("<a:pathLst><a:path w=\"100\" h=\"200\" fill=\"darkenLess\" stroke=\"0\" extrusionOk=\"false\">"
            "<a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo><a:lnTo><a:pt x=\"100\" y=\"0\"/></a:lnTo>"
            "<a:arcTo wR=\"50\" hR=\"100\" stAng=\"0\" swAng=\"cd2\"/><a:quadBezTo><a:pt x=\"1\" y=\"2\"/>"
            "<a:pt x=\"3\" y=\"4\"/></a:quadBezTo><a:cubicBezTo><a:pt x=\"1\" y=\"2\"/><a:pt x=\"3\" y=\"4\"/>"
            "<a:pt x=\"5\" y=\"6\"/></a:cubicBezTo><a:unknown/><a:close/></a:path><a:path/><a:path fill=\"none\">"
            "<a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo></a:path></a:pathLst>");
    auto geom = r.Read();
    ASSERT_EQ(geom->Paths().size(), 3u);
    const TShapePath &p = *geom->Paths()[0];
    EXPECT_EQ(p.W, 100);
    EXPECT_EQ(p.H, 200);
    EXPECT_EQ(p.Fill, pfDarkenLess);
    // The two flags are written in the two XML spellings of false, "0" and "false", and both must
    // be understood.
    EXPECT_FALSE(p.Stroke);
    EXPECT_FALSE(p.ExtrusionOk);
    std::vector<int> kinds;
    for (const auto &a : p.Actions)
        kinds.push_back(a->ActionType);
    // The actions keep the order of the document, and the unknown element before the close adds
    // none.
    EXPECT_EQ(kinds, (std::vector<int>{saMoveTo, saLineTo, saArcTo, saQuadBezierTo, saCubicBezierTo, saClose}));
    auto &arc = static_cast<TShapeActionArcTo &>(*p.Actions[2]);
    const TShapeRect rect = TShapeRect::Create(0, 0, 10, 10);
    const TGuid id = NewEvaluationId();
    EXPECT_EQ(arc.WidthRadius->Evaluate(0, rect, id), 50);
    EXPECT_EQ(arc.HeightRadius->Evaluate(0, rect, id), 100);
    // The angle is given by the built-in name cd2, half a circle: 180 * 60000 = 10800000.
    EXPECT_EQ(arc.SwingAngle->Evaluate(0, rect, id), 10800000);
    // A cubic curve holds three points, its two control points and its end.
    EXPECT_EQ(static_cast<TShapeActionBezierTo &>(*p.Actions[4]).Points->size(), 3u);
    // An empty path is a path as created: nothing read from it.
    const TShapePath &empty = *geom->Paths()[1];
    EXPECT_EQ(empty.W, 0);
    EXPECT_FALSE(empty.Stroke);
    EXPECT_FALSE(empty.ExtrusionOk);
    EXPECT_TRUE(empty.Actions.empty());
    EXPECT_EQ(geom->Paths()[2]->Fill, pfNone);
    // A path with content takes both flags as true when the attributes are missing, unlike the
    // empty path above, where they stay false.
    EXPECT_TRUE(geom->Paths()[2]->Stroke);
    EXPECT_TRUE(geom->Paths()[2]->ExtrusionOk);
}

TEST(ShapeReader, FillModes) {
    // The match is exact in case, and a text that is not known, such as "None" or an empty one,
    // falls back to the normal fill and raises no error.
    struct {
        const char *Text;
        int Mode;
    } cases[] = {{"norm", pfNorm},       {"none", pfNone},
                 {"lighten", pfLighten}, {"lightenLess", pfLightenLess},
                 {"darken", pfDarken},   {"darkenLess", pfDarkenLess},
                 {"None", pfNorm},       {"", pfNorm}};
    for (const auto &c : cases)
        EXPECT_EQ(PathFillModeFromText(U(c.Text)), c.Mode) << c.Text;
    // A path without the fill attribute ends in the same normal fill.
    TRead r("<a:pathLst><a:path><a:close/></a:path></a:pathLst>");
    EXPECT_EQ(r.Read()->Paths()[0]->Fill, pfNorm);
}

TEST(ShapeReader, OtherNamespacesAndUnknownChildrenAreSkipped) {
    // A list counts when it has the DrawingML namespace and is a direct child of the geometry. The
    // first list fails on its namespace and is skipped together with the valid guide inside it;
    // the second lies within an unknown element. The adjust list after them must still be read,
    // with the blanks around its formula ignored.
    TRead r("<x:gdLst xmlns:x=\"urn:other\"><a:gd name=\"g\" fmla=\"val 1\"/></x:gdLst><a:extLst><a:gdLst/></a:extLst>"
            "<a:avLst><a:gd name=\"adj\" fmla=\" val 3 \"/><a:note/></a:avLst>");
    auto geom = r.Read();
    EXPECT_EQ(geom->Guides().Count(), 0);
    ASSERT_EQ(geom->AdjustValues().Count(), 1);
    EXPECT_EQ(dynamic_cast<const TShapeVal *>(geom->AdjustValues().GetItem(0)->GetFormula())->V, 3);
}

TEST(ShapeReader, EmptyElementGivesAnEmptyGeometry) {
    // The second element is there to show where the reader stops: after a self-closed geometry it
    // must stand on what follows and have consumed none of it.
    TMemoryStream stream(TRead::Bytes("<a:prstGeom xmlns:a=\"" + A + "\" prst=\"rect\"/><next/>"));
    auto reader = TOpenXmlReader::CreateOnXmlStream(stream);
    reader->ReadNextElement();
    TXlsxShapeReader shapes(*reader);
    TShapeGeomPtr geom;
    shapes.ReadGeometry(u"rect", geom);
    EXPECT_EQ(geom->AdjustValues().Count(), 0);
    EXPECT_TRUE(geom->Paths().empty());
    EXPECT_EQ(geom->TextRect(), nullptr);
    EXPECT_EQ(reader->LocalName(), u"next");
}

TEST(ShapeReader, MalformedPointsRaiseTheInternalError) {
    // Each case has the wrong number of points: a move with none, a line with two, a handle
    // without its position and a connection site with two.
    const char *cases[] = {
        "<a:pathLst><a:path><a:moveTo/></a:path></a:pathLst>",
        "<a:pathLst><a:path><a:lnTo><a:pt x=\"0\" y=\"0\"/><a:pt x=\"1\" y=\"1\"/></a:lnTo></a:path></a:pathLst>",
        "<a:ahLst><a:ahXY gdRefX=\"w\"/></a:ahLst>",
        "<a:cxnLst><a:cxn ang=\"0\"><a:pos x=\"0\" y=\"0\"/><a:pos x=\"0\" y=\"0\"/></a:cxn></a:cxnLst>",
    };
    for (const char *inner : cases) {
        TRead r(inner);
        try {
            r.Read();
            ADD_FAILURE() << inner;
        } catch (const EZoduVerCoreException &e) {
            EXPECT_EQ(e.ErrorCode(), 0) << inner;
        }
    }
}

// An element missing its point is the internal error tested above; a missing attribute of a
// required reference is a conversion error. The cases lack in turn y, swAng, ang and b. The last
// one has its attribute, but the name in it is unknown: an optional reference may be absent, not
// wrong.
TEST(ShapeReader, MissingRequiredReferencesRaiseTheConversionError) {
    const char *cases[] = {
        "<a:pathLst><a:path><a:moveTo><a:pt x=\"0\"/></a:moveTo></a:path></a:pathLst>",
        "<a:pathLst><a:path><a:arcTo wR=\"1\" hR=\"1\" stAng=\"0\"/></a:path></a:pathLst>",
        "<a:cxnLst><a:cxn><a:pos x=\"0\" y=\"0\"/></a:cxn></a:cxnLst>",
        "<a:rect l=\"0\" t=\"0\" r=\"r\"/>",
        "<a:ahLst><a:ahXY gdRefX=\"nosuch\"><a:pos x=\"0\" y=\"0\"/></a:ahXY></a:ahLst>",
    };
    for (const char *inner : cases) {
        TRead r(inner);
        EXPECT_THROW(r.Read(), sheet::EConvertError) << inner;
    }
}

TEST(ShapeReader, DefaultNamespaceComesBackAfterAnError) {
    TRead r("<a:pathLst><a:path><a:moveTo/></a:path></a:pathLst>");
    // The caller's default namespace is set to a value that the geometry does not use, so a reader
    // that leaves its own behind is noticed.
    r.Reader->SetDefaultNamespace(u"urn:before");
    // The error arises three elements deep, so the namespace has to be restored while the
    // exception passes through and not just at a normal end.
    EXPECT_THROW(r.Read(), EZoduVerCoreException);
    EXPECT_EQ(r.Reader->DefaultNamespace(), u"urn:before");
    // The same must hold when reading succeeds, here on an element without children.
    TRead ok("");
    ok.Reader->SetDefaultNamespace(u"urn:before");
    ok.Read();
    EXPECT_EQ(ok.Reader->DefaultNamespace(), u"urn:before");
}
