// The shape-XML part of a small package read into one object: a shape anchored to cells gives its
// data but no anchor, a lone shape anchored to a chart gives its corners, through the drawing
// loader and through the record loader's entry.
#include <gtest/gtest.h>

#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/workbook/shapes/MsObj.h"
#include "sheet/xlsx/loader/XlsxDrawingLoader.h"
#include "sheet/xlsx/loader/XlsxRecordLoader.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"

namespace sheet {
namespace {

// Builds shape-part XML from small string helpers, puts it into an in-memory package and lets the
// drawing loader fill an object whose fields are then checked. Shape goes through CellAnchor into
// TwoCells, while Corner feeds RelSize, whose result ChartAnchor wraps in a root element. ReadInto
// is the usual route from XML to object; tests that need two parts, no relationship or the record
// loader build their own TLoaderBook. The strings are initialised in the order they are declared,
// so TwoCells has to stay below XdrNs, ANs and Shape.
const std::string ShapeXmlRel = "http://schemas.microsoft.com/office/2006/relationships/shapeXml";
const std::string PictureXmlRel = "http://schemas.microsoft.com/office/2006/relationships/pictureXml";
const std::string XdrNs = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
const std::string ANs = "http://schemas.openxmlformats.org/drawingml/2006/main";
const std::string ChartNs = "http://schemas.openxmlformats.org/drawingml/2006/chart";
// The strict counterpart of ChartNs; one row of the chart table puts the same anchor under it and
// expects the same corners.
const std::string StrictChartNs = "http://purl.oclc.org/ooxml/drawingml/chart";
const std::string CdrNs = "http://schemas.openxmlformats.org/drawingml/2006/chartDrawing";

// The fragment binds no prefixes itself, so it is well formed only inside a root that declares xdr
// and a, as CellAnchor does. The name, description and flip are the values the cell-anchor test
// looks for.
const std::string Shape =
    "<xdr:sp><xdr:nvSpPr><xdr:cNvPr id=\"2\" name=\"Box 1\" descr=\"A box\"/><xdr:cNvSpPr/></xdr:nvSpPr>"
    "<xdr:spPr><a:xfrm flipH=\"1\"><a:off x=\"0\" y=\"0\"/><a:ext cx=\"952500\" cy=\"476250\"/></a:xfrm>"
    "<a:prstGeom prst=\"ellipse\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:sp>";

std::string CellAnchor(const std::string &anchor) {
    return "<xdr:anchor xmlns:xdr=\"" + XdrNs + "\" xmlns:a=\"" + ANs + "\">" + anchor + "</xdr:anchor>";
}

// The anchor has complete from and to cells, column 1 row 2 to column 4 row 6, so a null Anchor
// after the read means the loader left it out and not that the XML had none.
const std::string TwoCells =
    CellAnchor("<xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>2</xdr:row>"
               "<xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>4</xdr:col><xdr:colOff>0</xdr:colOff>"
               "<xdr:row>6</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to>" +
               Shape + "<xdr:clientData fLocksWithSheet=\"0\"/></xdr:twoCellAnchor>");

// With withShape false the anchor keeps its two corners but holds no shape, which shows that the
// corners do not depend on one. The cdr prefix comes from the enclosing root.
std::string RelSize(const std::string &from, const std::string &to, bool withShape = true) {
    return "<cdr:relSizeAnchor><cdr:from>" + from + "</cdr:from><cdr:to>" + to + "</cdr:to>" +
           (withShape ? "<cdr:sp><cdr:nvSpPr><cdr:cNvPr id=\"3\" name=\"Chart box\"/><cdr:cNvSpPr/></cdr:nvSpPr>"
                        "<cdr:spPr/></cdr:sp>"
                      : "") +
           "</cdr:relSizeAnchor>";
}
std::string Corner(const std::string &x, const std::string &y) {
    return "<cdr:x>" + x + "</cdr:x><cdr:y>" + y + "</cdr:y>";
}
// The ns argument changes only what the c prefix is bound to, so a strict and a transitional part
// differ in nothing but the namespace of the root.
std::string ChartAnchor(const std::string &anchors, const std::string &ns = ChartNs) {
    return "<c:anchor xmlns:c=\"" + ns + "\" xmlns:cdr=\"" + CdrNs + "\" xmlns:a=\"" + ANs + "\">" + anchors +
           "</c:anchor>";
}

// The object as the shape-XML part of a package related by that type reads it.
void ReadInto(TObjectProperties &object, const std::string &xml, const std::string &type = ShapeXmlRel) {
    // The relationship goes in the third argument, which makes it one of the package and not of
    // the workbook. The book is gone when ReadInto returns, so the tests look only at what was put
    // into the object.
    TLoaderBook book({{"drawing/shape1.xml", xml}}, {}, {{"rId2", type, "drawing/shape1.xml", ""}});
    TXlsxDrawingLoader(book.Reader(), book.File).ReadShapeXml(object);
}

// The chart corners are stored under ShapeOptions, so an object that should receive them needs its
// shape properties before the read.
IObjectProperties ObjectWithShapeProperties() {
    IObjectProperties object = NewObjectProperties();
    object->ShapeOptions = NewShapeProperties();
    return object;
}

TEST(XlsxShapeXml, ACellAnchoredShapeGivesItsDataButNoAnchor) {
    // Both relationship types lead to the same part and must give the same result.
    for (const std::string &type : {ShapeXmlRel, PictureXmlRel}) {
        IObjectProperties object = NewObjectProperties();
        ReadInto(*object, TwoCells, type);
        EXPECT_EQ(object->ShapeName, u"Box 1") << type;
        EXPECT_EQ(object->AltText, u"A box") << type;
        EXPECT_EQ(object->ObjectType, otOfficeArt) << type;
        // The client data turns locking off and says nothing about printing, so Locked is false
        // while Print keeps its default of true.
        EXPECT_FALSE(object->Locked) << type;
        EXPECT_TRUE(object->Print) << type;
        ASSERT_TRUE(object->ShapeOptions) << type;
        EXPECT_TRUE(object->ShapeOptions->FlipHorizontal) << type;
        EXPECT_TRUE(object->Anchor.IsNull()) << type;
        EXPECT_FALSE(object->ShapeOptions->ChartAnchor.Set) << type;
    }
}

TEST(XlsxShapeXml, TheShapeXmlRelationshipComesBeforeThePictureOne) {
    // The constant is copied before the replacement, so Shape itself stays as it is. 5 is the
    // length of "Box 1"; the new name shows which of the two parts was read.
    const std::string other = CellAnchor(
        "<xdr:oneCellAnchor>" + std::string(Shape).replace(Shape.find("Box 1"), 5, "Other") + "</xdr:oneCellAnchor>");
    // The picture relationship stands first and has the lower id, so the test passes only if the
    // type decides and not the order in the package.
    TLoaderBook book(
        {{"drawing/picture1.xml", other}, {"drawing/shape1.xml", TwoCells}}, {},
        {{"rId2", PictureXmlRel, "drawing/picture1.xml", ""}, {"rId3", ShapeXmlRel, "drawing/shape1.xml", ""}});
    IObjectProperties object = NewObjectProperties();
    TXlsxDrawingLoader(book.Reader(), book.File).ReadShapeXml(*object);
    EXPECT_EQ(object->ShapeName, u"Box 1");
}

// The corners are compared only where Set is true; in the other rows the four zeros just fill the
// struct.
struct TChartCase {
    const char *Name;
    std::string Xml;
    bool Set;
    double X1, Y1, X2, Y2;
};

TEST(XlsxShapeXml, ALoneChartAnchoredShapeGivesItsCorners) {
    const std::string one = RelSize(Corner("0.125", "0.25"), Corner("0.5", "0.75"));
    // The count is of anchors, not of shapes: one anchor without a shape sets the corners, two
    // anchors set none. An absolute anchor has a size in place of a far corner, so 0.5, 0.6 is
    // followed by 0, 0.
    const TChartCase cases[] = {
        {"relative size", ChartAnchor(one), true, 0.125, 0.25, 0.5, 0.75},
        {"strict chart namespace", ChartAnchor(one, StrictChartNs), true, 0.125, 0.25, 0.5, 0.75},
        {"an anchor without a shape still counts",
         ChartAnchor(RelSize(Corner("0.1", "0.2"), Corner("0.3", "0.4"), false)), true, 0.1, 0.2, 0.3, 0.4},
        {"absolute size has no far corner",
         ChartAnchor("<cdr:absSizeAnchor><cdr:from>" + Corner("0.5", "0.6") +
                     "</cdr:from><cdr:ext cx=\"100\" cy=\"200\"/></cdr:absSizeAnchor>"),
         true, 0.5, 0.6, 0, 0},
        {"corners beyond the chart area are kept", ChartAnchor(RelSize(Corner("-2", "1.5"), Corner("7", "3"))), true,
         -2, 1.5, 7, 3},
        {"two shapes give no corners", ChartAnchor(one + one), false, 0, 0, 0, 0},
        {"no shape gives no corners", ChartAnchor("<cdr:other/>"), false, 0, 0, 0, 0},
        {"the chart-drawing namespace is not the chart's",
         "<cdr:anchor xmlns:cdr=\"" + CdrNs + "\">" + one + "</cdr:anchor>", false, 0, 0, 0, 0},
    };
    for (const TChartCase &c : cases) {
        IObjectProperties object = ObjectWithShapeProperties();
        // A name is set beforehand because the XML has a shape called "Chart box"; if the loader
        // copied that shape's data into the object, the name would change.
        object->ShapeName = u"Kept";
        ReadInto(*object, c.Xml);
        // The reference is taken after the read, so it is the state the loader left, even if it
        // had put new shape properties in place.
        const TChartShapeAnchor &anchor = object->ShapeOptions->ChartAnchor;
        EXPECT_EQ(anchor.Set, c.Set) << c.Name;
        if (c.Set) {
            EXPECT_EQ(anchor, (TChartShapeAnchor{true, c.X1, c.Y1, c.X2, c.Y2})) << c.Name;
        }
        // The shape itself is read apart and goes; the object keeps its own data.
        EXPECT_EQ(object->ShapeName, u"Kept") << c.Name;
        EXPECT_TRUE(object->Anchor.IsNull()) << c.Name;
    }
}

TEST(XlsxShapeXml, WithoutShapePropertiesTheCornersHaveNowhereToGo) {
    IObjectProperties object = NewObjectProperties();
    // The reset makes the missing properties certain, whatever a new object starts with. The
    // loader must then drop valid corners and not create properties to hold them.
    object->ShapeOptions.reset();
    ReadInto(*object, ChartAnchor(RelSize(Corner("0.1", "0.2"), Corner("0.3", "0.4"))));
    EXPECT_FALSE(object->ShapeOptions);
}

TEST(XlsxShapeXml, APackageWithoutShapeXmlLeavesTheObjectAsItWas) {
    // The part is in the package but no relationship leads to it, so a loader that looked for it
    // by its name would fail here.
    TLoaderBook book({{"drawing/shape1.xml", TwoCells}}, {});
    IObjectProperties object = ObjectWithShapeProperties();
    TXlsxDrawingLoader(book.Reader(), book.File).ReadShapeXml(*object);
    EXPECT_TRUE(object->ShapeName.empty());
    // -1 is the type the object had before the call, so nothing was assigned to it.
    EXPECT_EQ(object->ObjectType, -1);
}

TEST(XlsxShapeXml, TheRecordLoaderEntryReadsThePart) {
    TLoaderBook book({{"drawing/shape1.xml", TwoCells}}, {}, {{"rId2", ShapeXmlRel, "drawing/shape1.xml", ""}});
    IObjectProperties object = NewObjectProperties();
    // The same part goes in through the loader that the factory makes, to show that this entry
    // ends in the same reading: name taken, anchor left null.
    XlsxRecordLoaderFactory().CreateLoader(book.Reader(), book.File)->LoadShapeXml(*object);
    EXPECT_EQ(object->ShapeName, u"Box 1");
    EXPECT_TRUE(object->Anchor.IsNull());
}

TEST(XlsxShapeXml, ADamagedPartIsReportedAsAnError) {
    IObjectProperties object = NewObjectProperties();
    // Half of the text ends with elements still open, which no XML reader may accept. The test
    // asks only for a message, not for its wording.
    const std::string cut = TwoCells.substr(0, TwoCells.size() / 2);
    EXPECT_FALSE(MessageOf([&] { ReadInto(*object, cut); }).empty());
}

} // namespace
} // namespace sheet
