// Shapes, connectors and groups of drawing parts read into the sheet's drawing: transform and
// rotation, geometry, fills, lines, text runs and insets, names and links, connector ends, nested
// groups, and a damaged shape that costs only itself.
#include <gtest/gtest.h>

#include <algorithm>

#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/formats/drawing/ShapeProperties.h"
#include "sheet/workbook/shapes/MsObj.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"
#include "sheet/workbook/presets/ShapeTypes.h"

namespace sheet {
namespace {

// The tests build drawing XML from nested string helpers: a shape goes into an anchor, the anchors
// into a drawing part, and Load wraps the part in a one-sheet package and opens it from memory.
// The checks then go through DrawingOf to the sheet's drawing and look at its shape properties and
// its numbered escher options. Tests about saving also unzip the written drawing part and search
// its text, and some of them load the saved file again. Some tests patch the helpers' output by
// searching for exact pieces of it, so the wording of the helpers matters.
const std::string Xdr = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
const std::string A = "http://schemas.openxmlformats.org/drawingml/2006/main";

// The root declares the xdr, a and r prefixes, so fragments may use them freely. A fragment with
// another prefix has to declare it itself, as the slicer frames do.
std::string Part(const std::string &anchors) {
    return "<xdr:wsDr xmlns:xdr=\"" + Xdr + "\" xmlns:a=\"" + A + "\" xmlns:r=\"" + RelNs + "\">" + anchors +
           "</xdr:wsDr>";
}

// Columns and rows are zero-based here, as in the file format, while the tests check one-based
// anchors: Anchor(1, 2, 4, 6, ...) reads back as column 2, row 3 to column 5, row 7. Zero offsets
// put both corners exactly on cell borders.
std::string Anchor(int fromCol, int fromRow, int toCol, int toRow, const std::string &object) {
    auto marker = [](const char *name, int col, int row) {
        return std::string("<xdr:") + name + "><xdr:col>" + std::to_string(col) + "</xdr:col><xdr:colOff>0</xdr:colOff>" +
               "<xdr:row>" + std::to_string(row) + "</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:" + name + ">";
    };
    return "<xdr:twoCellAnchor>" + marker("from", fromCol, fromRow) + marker("to", toCol, toRow) + object +
           "<xdr:clientData/></xdr:twoCellAnchor>";
}

// nvExtra has to end the start tag of cNvPr, which is why its default is ">" and why callers pass
// their attributes with a closing ">". An empty text leaves out the text body. Tests search the
// result for textlink="", <xdr:spPr> and </xdr:sp>; if one of these were written differently here,
// the search would find nothing and the replace or insert would throw.
std::string Shape(int id, const std::string &name, const std::string &spPr, const std::string &text = "",
                  const std::string &nvExtra = ">") {
    return "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + name +
           "\"" + nvExtra + "</xdr:cNvPr><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr>" + spPr + "</xdr:spPr>" +
           (text.empty() ? "" : "<xdr:txBody><a:bodyPr/><a:lstStyle/>" + text + "</xdr:txBody>") + "</xdr:sp>";
}

// Sizes are in EMU, 9525 to a pixel at 96 dpi, so 952500 by 476250 is 100 by 50 pixels. The attrs
// text follows the tag name directly and therefore has to start with a space.
std::string Xfrm(long x, long y, long cx, long cy, const std::string &attrs = "") {
    return "<a:xfrm" + attrs + "><a:off x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\"/><a:ext cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"/></a:xfrm>";
}

TXlsFile &Load(TXlsFile &file, const std::string &drawing) {
    // The rId9 in the worksheet has to match the sheet's relationship to the drawing. The
    // drawing's own relationships hold just rId1, an external hyperlink, so a fragment that uses
    // another id points to nothing.
    TTestPackage package;
    package.Sheets.push_back({"S", Worksheet("<sheetData/><drawing r:id=\"rId9\"/>"), "",
                              "<Relationship Id=\"rId9\" Type=\"" + OfficeRel("drawing") +
                                  "\" Target=\"../drawings/drawing1.xml\"/>"});
    package.Extra.push_back({"xl/drawings/drawing1.xml", drawing});
    package.Extra.push_back({"xl/drawings/_rels/drawing1.xml.rels",
                             RelsXml({{"rId1", OfficeRel("hyperlink"), "https://example.com/", "External"}})});
    OpenBytes(file, package.Build());
    // The active sheet is chosen by a one-based number, while Sheets().Item counts from 0; both
    // mean the package's single sheet.
    file.SetActiveSheet(1);
    return file;
}

// EXPECT is used because GoogleTest's ASSERT macros need a function that returns void. The
// reference leads into the file's workbook, so the file has to outlive it.
TDrawing &DrawingOf(TXlsFile &file) {
    TDrawing *drawing = file.Workbook().Sheets().Item(0).Drawing();
    EXPECT_TRUE(drawing);
    return *drawing;
}

// Angles are in 60000ths of a degree, so 5400000 is 90 degrees, and the line width of 25400 EMU is
// 2 points at 12700 EMU each. The horizontal flip is there to change the sign of the stored angle.
const std::string BoxProperties =
    Xfrm(0, 0, 952500, 476250, " rot=\"5400000\" flipH=\"1\"") +
    "<a:prstGeom prst=\"roundRect\"><a:avLst><a:gd name=\"adj\" fmla=\"val 25000\"/></a:avLst></a:prstGeom>"
    "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>"
    "<a:ln w=\"25400\"><a:solidFill><a:srgbClr val=\"0000FF\"/></a:solidFill><a:prstDash val=\"dash\"/></a:ln>";
// The a:br between the runs is what has to come back as the line feed in "Hello\nWorld". Font
// sizes are in hundredths of a point, so 1400 is 14 points.
const std::string BoxText = "<a:p><a:pPr algn=\"ctr\"/><a:r><a:rPr lang=\"en-US\" sz=\"1400\" b=\"1\"/><a:t>Hello</a:t>"
                            "</a:r><a:br/><a:r><a:rPr i=\"1\"/><a:t>World</a:t></a:r></a:p>";

TEST(XlsxDrawingShapes, ShapeWithTransformGeometryFillLineAndText) {
    TXlsFile file;
    Load(file, Part(Anchor(1, 2, 4, 6,
                           Shape(2, "Box", BoxProperties, BoxText,
                                 " descr=\"A box\" title=\"Title\"><a:hlinkClick r:id=\"rId1\" tooltip=\"Go\"/>"))));
    TDrawing &drawing = DrawingOf(file);
    ASSERT_EQ(drawing.ObjectCount(), 1);
    const TEscherOPTRecord &opt = *drawing.OPTOfObject(0);
    EXPECT_EQ(opt.ShapeType(), ShapeTypeByName(u"roundRect"));
    // 5400000 / 60000 gives 90 degrees, and the single flip reverses the direction, so the option
    // holds -90.
    EXPECT_DOUBLE_EQ(opt.GetShapeOptions()->GetFixed(0x0004, 0), -90);
    EXPECT_EQ(opt.GetShapeOptions()->GetString(0x0381, u""), u"A box");
    EXPECT_EQ(opt.Title, u"Title");
    const IShapeProperties shape = drawing.ShapePropertiesOf(0, u"", nullptr);
    EXPECT_TRUE(shape->FlipHorizontal);
    EXPECT_FALSE(shape->FlipVertical);
    EXPECT_EQ(shape->Name, u"Box");
    EXPECT_EQ(shape->Text.TextOf(), u"Hello\nWorld");
    const TClientAnchor anchor = drawing.GetObjectAnchor(0, u"").ToOneBased();
    EXPECT_EQ(anchor.Col1, 2);
    EXPECT_EQ(anchor.Row1, 3);
    EXPECT_EQ(anchor.Col2, 5);
    EXPECT_EQ(anchor.Row2, 7);
    // The escher options hold the colours: red inside, blue outline 2 points wide, dashed.
    EXPECT_EQ(opt.GetShapeOptions()->GetUInt(0x0181, 0), 0x0000FFu);
    // The colour options keep red in the lowest byte, the reverse of srgbClr: 0000FF in the XML
    // becomes 0xFF0000 here.
    EXPECT_EQ(opt.GetShapeOptions()->GetUInt(0x01C0, 0), 0xFF0000u);
    EXPECT_EQ(opt.GetShapeOptions()->GetInt(0x01CB, 0), 25400);
    EXPECT_NE(opt.GetShapeOptions()->GetInt(0x01CE, 0), 0);
}

// A shape's textlink ties its text to a cell of its own sheet or of another.
TEST(XlsxDrawingShapes, TextLinksTieTheShapeTextToACell) {
    // Formula is the expected text with its equals sign; an empty one means that the shape must
    // have no link at all.
    struct {
        const char *Link;
        std::u16string Formula;
    } const cases[] = {
        {"", u""},
        {"S!$B$2", u"=S!$B$2"},
        {"$A$1", u"=$A$1"},
    };
    for (const auto &c : cases) {
        std::string shape = Shape(2, "Linked", Xfrm(0, 0, 10, 10), BoxText);
        // The 11 characters replaced are exactly textlink="" as Shape writes it, so the attribute
        // is swapped, not added a second time.
        shape.replace(shape.find("textlink=\"\""), 11, std::string("textlink=\"") + c.Link + "\"");
        TXlsFile file;
        Load(file, Part(Anchor(1, 1, 3, 3, shape)));
        TDrawing &drawing = DrawingOf(file);
        ASSERT_EQ(drawing.ObjectCount(), 1) << c.Link;
        // The link sits deep in the records: the shape's container holds a client text box, which
        // holds the text object. Both casts give null for a record of another type, so each step
        // is asserted before the next one uses it.
        auto *container = dynamic_cast<TEscherSpContainerRecord *>(drawing.TopContainer(0));
        ASSERT_TRUE(container) << c.Link;
        auto *box = dynamic_cast<TEscherClientTextBoxRecord *>(container->FindChild(EscherClientTextboxId));
        ASSERT_TRUE(box && box->Txo()) << c.Link;
        const TTXO &text = *box->Txo();
        // The formula text comes without an equals sign, so it is added here. Asking
        // HasLinkFormula first lets the case without a link compare as an empty string.
        EXPECT_EQ(text.HasLinkFormula() ? u"=" + ControlFormulaText(&file, 1, text.LinkTokens()) : u"", c.Formula)
            << c.Link;
    }
}

TEST(XlsxDrawingShapes, UnturnedHiddenShapeWithTitleAndDescription) {
    TXlsFile file;
    Load(file, Part(Anchor(1, 1, 3, 3,
                           Shape(2, "Quiet", Xfrm(0, 0, 10, 10, " rot=\"0\""), "",
                                 " hidden=\"1\" title=\"T\" descr=\"D\">"))));
    TDrawing &drawing = DrawingOf(file);
    ASSERT_EQ(drawing.ObjectCount(), 1);
    // The key list is searched because reading the option with a default of 0 could not tell a
    // missing angle from a stored zero.
    const std::vector<int> keys = drawing.OPTOfObject(0)->GetShapeOptions()->GetKeys();
    EXPECT_EQ(std::find(keys.begin(), keys.end(), 0x0004), keys.end()) << "no angle, no rotation option";
    // This call counts objects from 1, so it means the same shape as OPTOfObject(0) above.
    const std::shared_ptr<TObjectProperties> object = file.ObjectPropertiesAt(1, u"", false);
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->Hidden);
    EXPECT_EQ(object->Title, u"T");
    EXPECT_EQ(object->AltText, u"D");
}

TEST(XlsxDrawingShapes, ConnectorEndsNameTheShapesTheyJoin) {
    // The ids 2 and 3 are the cNvPr ids of the two shapes, and idx is the connection site on each:
    // the line starts at site 3 of "First" and ends at site 1 of "Second".
    const std::string connector =
        "<xdr:cxnSp macro=\"\"><xdr:nvCxnSpPr><xdr:cNvPr id=\"4\" name=\"Line\"/><xdr:cNvCxnSpPr>"
        "<a:stCxn id=\"2\" idx=\"3\"/><a:endCxn id=\"3\" idx=\"1\"/></xdr:cNvCxnSpPr></xdr:nvCxnSpPr><xdr:spPr>" +
        Xfrm(0, 0, 100, 100) + "<a:prstGeom prst=\"straightConnector1\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:cxnSp>";
    TXlsFile file;
    // The connector comes before the second shape it joins.
    Load(file, Part(Anchor(1, 1, 2, 2, Shape(2, "First", Xfrm(0, 0, 10, 10))) + Anchor(2, 2, 5, 5, connector) +
                    Anchor(5, 5, 6, 6, Shape(3, "Second", Xfrm(0, 0, 10, 10)))));
    TDrawing &drawing = DrawingOf(file);
    ASSERT_EQ(drawing.ObjectCount(), 3);
    const IShapeProperties line = drawing.ShapePropertiesOf(1, u"", nullptr);
    EXPECT_TRUE(line->IsConnector);
    ASSERT_TRUE(line->ConnectionStart.IsConnected());
    // The loaded end holds the shape id the drawing uses, not the id from the XML, so it is
    // compared with ObjectShapeId. Objects keep the order of their anchors: 0 is "First", 1 the
    // line and 2 "Second".
    EXPECT_EQ(line->ConnectionStart.ShapeId(), drawing.ObjectShapeId(0));
    EXPECT_EQ(line->ConnectionStart.SiteIndex(), 3);
    // This end names a shape that is read after the connector, so it can be resolved only once the
    // later shape is known.
    EXPECT_EQ(line->ConnectionEnd.ShapeId(), drawing.ObjectShapeId(2));
    EXPECT_EQ(line->ConnectionEnd.SiteIndex(), 1);
}

TEST(XlsxDrawingShapes, NestedGroupsKeepTheirMembersInOrder) {
    // A group maps its child space (chOff, chExt) onto its own extent. "Deep" is 50 wide in a
    // space of 100 that covers 500 units of the outer group, so it is 250 there, and the outer
    // scale of 952500 / 1000 makes that 238125 EMU. The checks below look at structure and text,
    // not at these sizes.
    const std::string inner = "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"6\" name=\"Inner\"/><xdr:cNvGrpSpPr/>"
                              "</xdr:nvGrpSpPr><xdr:grpSpPr><a:xfrm><a:off x=\"500\" y=\"500\"/><a:ext cx=\"500\" "
                              "cy=\"500\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"100\" cy=\"100\"/></a:xfrm>"
                              "</xdr:grpSpPr>" +
                              Shape(7, "Deep", Xfrm(0, 0, 50, 50), "<a:p><a:r><a:t>deep</a:t></a:r></a:p>") +
                              "</xdr:grpSp>";
    // The unknown element stands between the two members on purpose: it must neither end the group
    // nor count as a child, and the inner group after it still has to be read.
    const std::string group = "<xdr:grpSp><xdr:nvGrpSpPr><xdr:cNvPr id=\"5\" name=\"Outer\"/><xdr:cNvGrpSpPr/>"
                              "</xdr:nvGrpSpPr><xdr:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"952500\" "
                              "cy=\"952500\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"1000\" cy=\"1000\"/></a:xfrm>"
                              "</xdr:grpSpPr>" +
                              Shape(8, "Top", Xfrm(0, 0, 500, 500), "<a:p><a:r><a:t>top</a:t></a:r></a:p>") +
                              "<xdr:unknownThing/>" + inner + "</xdr:grpSp>";
    TXlsFile file;
    Load(file, Part(Anchor(1, 1, 6, 8, group)));
    TDrawing &drawing = DrawingOf(file);
    // A group is one object of the drawing; its members are reached only through its properties.
    ASSERT_EQ(drawing.ObjectCount(), 1);
    const IShapeProperties outer = drawing.ShapePropertiesOf(0, u"", nullptr);
    ASSERT_EQ(outer->ChildCount(), 2);
    // GetChild counts from 1, so child 1 is the shape "Top" and child 2 the inner group.
    EXPECT_EQ(outer->GetChild(1)->Text.TextOf(), u"top");
    const IShapeProperties &nested = outer->GetChild(2);
    ASSERT_EQ(nested->ChildCount(), 1);
    EXPECT_EQ(nested->GetChild(1)->Text.TextOf(), u"deep");
}

TEST(XlsxDrawingShapes, PictureFrameTurnsFlipsAndHasItsOutline) {
    // The picture's rId7 has no entry in the relationships Load writes, so there are no image
    // bytes to find. The frame still has to load with its transform and outline.
    TXlsFile file;
    Load(file, Part(Anchor(1, 1, 3, 3,
                           "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"3\" name=\"Pic\"/><xdr:cNvPicPr/></xdr:nvPicPr>"
                           "<xdr:blipFill><a:blip r:embed=\"rId7\"/></xdr:blipFill><xdr:spPr>" +
                               Xfrm(0, 0, 10, 10, " rot=\"2700000\" flipV=\"1\"") +
                               "<a:ln w=\"19050\"><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill></a:ln>"
                               "</xdr:spPr></xdr:pic>")));
    TDrawing &drawing = DrawingOf(file);
    ASSERT_EQ(drawing.ObjectCount(), 1);
    const TShapeOptionListPtr options = drawing.OPTOfObject(0)->GetShapeOptions();
    // One flip turns the angle the other way.
    EXPECT_DOUBLE_EQ(options->GetFixed(0x0004, 0), -45);
    EXPECT_TRUE(drawing.ShapePropertiesOf(0, u"", nullptr)->FlipVertical);
    // Green reads the same in both byte orders, so this checks the colour but not the order. The
    // width of 19050 EMU in the next check is 1.5 points.
    EXPECT_EQ(options->GetUInt(0x01C0, 0), 0x00FF00u);
    EXPECT_EQ(options->GetInt(0x01CB, 0), 19050);
}

TEST(XlsxDrawingShapes, DamagedShapeCostsOnlyItselfAndWhatFollows) {
    TXlsFile file;
    // The second anchor closes nvSpPr while cNvPr is still open, so the XML stops being
    // well-formed there and nothing after it can be parsed. The shape read before that point has
    // to stay.
    Load(file, Part(Anchor(1, 1, 2, 2, Shape(2, "Kept", Xfrm(0, 0, 10, 10))) +
                    "<xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col></xdr:from><xdr:sp><xdr:nvSpPr>"
                    "<xdr:cNvPr id=\"3\" name=\"Broken\"></xdr:nvSpPr></xdr:sp>"));
    EXPECT_EQ(DrawingOf(file).ObjectCount(), 1);
    EXPECT_EQ(DrawingOf(file).ObjectName(0), u"Kept");
    // A shape without an id is dropped; the ones around it stay.
    TXlsFile noId;
    Load(noId, Part(Anchor(1, 1, 2, 2, "<xdr:sp><xdr:nvSpPr><xdr:cNvPr name=\"NoId\"/></xdr:nvSpPr></xdr:sp>")));
    // A sheet with no drawing and one with an empty drawing are both accepted. DrawingOf is not
    // used because it records a failure when there is no drawing.
    EXPECT_TRUE(!noId.Workbook().Sheets().Item(0).Drawing() ||
                noId.Workbook().Sheets().Item(0).Drawing()->ObjectCount() == 0);
}

// The black-and-white mode of spPr becomes its drawing option; colour, the default, leaves none.
TEST(XlsxDrawingShapes, BlackAndWhiteModes) {
    // A value of -1 means that the option must be absent. Mode names are case-sensitive, so
    // "Hidden" is unknown and leaves no option, while "hidden" gives 10.
    const std::pair<const char *, int> cases[] = {{"clr", -1}, {"auto", 1},  {"blackWhite", 7},
                                                  {"white", 9}, {"hidden", 10}, {"Hidden", -1}};
    for (const auto &[mode, value] : cases) {
        std::string shape = Shape(2, "Mode", Xfrm(0, 0, 952500, 476250) + "<a:prstGeom prst=\"rect\"/>");
        // The 10 characters replaced are the whole start tag <xdr:spPr>, which becomes the same
        // tag with the mode as an attribute.
        shape.replace(shape.find("<xdr:spPr>"), 10, std::string("<xdr:spPr bwMode=\"") + mode + "\">");
        TXlsFile file;
        Load(file, Part(Anchor(1, 2, 4, 6, shape)));
        TDrawing *drawing = file.Workbook().Sheets().Item(0).Drawing();
        ASSERT_TRUE(drawing && drawing->ObjectCount() == 1) << mode;
        const auto options = drawing->OPTOfObject(0)->GetShapeOptions();
        ASSERT_TRUE(options) << mode;
        const std::vector<int> keys = options->GetKeys();
        // Absence is checked in the key list. For the other cases the default of -1 matches none
        // of the expected values, so a missing option fails the comparison.
        if (value < 0)
            EXPECT_EQ(std::find(keys.begin(), keys.end(), 0x0304), keys.end()) << mode;
        else
            EXPECT_EQ(options->GetInt(0x0304, -1), value) << mode;
    }
}

TEST(XlsxDrawingShapes, StyleReferencesAtTheBackgroundBoundary) {
    // LineIdx and FillIdx go into the XML and the other members are what must come out. Below 1000
    // the style index is idx - 1, so 999 gives 998; above 1000 it is idx - 1001, so fill 1003
    // gives 2 with the background flag set. The values 0 and 1000 choose no style.
    struct TCase {
        int LineIdx, FillIdx;
        bool HasLine;
        int LineIndex;
        bool Background;
        int FillIndex;
        bool HasFill;
    };
    // 1000 is the first background entry's "no style" and 1001 its first style.
    const TCase cases[] = {{0, 0, false, 0, false, 0, false},      {1, 1, true, 0, false, 0, true},
                           {3, 2, true, 2, false, 1, true},        {999, 999, true, 998, false, 998, true},
                           {1000, 1000, false, 0, true, 0, false}, {1001, 1001, true, 0, true, 0, true},
                           {1002, 1003, true, 1, true, 2, true}};
    for (const TCase &c : cases) {
        const std::string style = "<xdr:style><a:lnRef idx=\"" + std::to_string(c.LineIdx) +
                                  "\"><a:schemeClr val=\"accent1\"/></a:lnRef><a:fillRef idx=\"" +
                                  std::to_string(c.FillIdx) + "\"><a:schemeClr val=\"accent2\"/></a:fillRef>"
                                  "<a:effectRef idx=\"0\"><a:schemeClr val=\"accent1\"/></a:effectRef>"
                                  "<a:fontRef idx=\"minor\"><a:schemeClr val=\"lt1\"/></a:fontRef></xdr:style>";
        std::string shape = Shape(2, "Styled", Xfrm(0, 0, 952500, 476250) + "<a:prstGeom prst=\"rect\"/>");
        // The style goes right before the closing tag. Shape was called without text, so this
        // places it directly after spPr, where the schema expects it.
        shape.insert(shape.find("</xdr:sp>"), style);
        TXlsFile file;
        Load(file, Part(Anchor(1, 2, 4, 6, shape)));
        const IShapeProperties props = DrawingOf(file).ShapePropertiesOf(0, u"", nullptr);
        ASSERT_TRUE(props && props->Line && props->Fill) << c.LineIdx;
        // The index alone is not enough: it is 0 both for idx 0, which has no line, and for idx 1,
        // the first style. HasLine tells them apart, as HasFill does for fills.
        EXPECT_EQ(props->Line->HasLine(), c.HasLine) << c.LineIdx;
        EXPECT_EQ(props->Line->StyleIndex(), c.LineIndex) << c.LineIdx;
        EXPECT_EQ(props->Fill->UseBackgroundStyle(), c.Background) << c.FillIdx;
        EXPECT_EQ(props->Fill->StyleIndex(), c.FillIndex) << c.FillIdx;
        EXPECT_EQ(props->Fill->HasFill(), c.HasFill) << c.FillIdx;
    }
}

// The insets of a text body are the box's margins, through a save and in the saved drawing part,
// which writes the body properties as they were read.
TEST(XlsxDrawingShapes, TextInsetsComeBackAfterSaving) {
    struct TCase {
        const char *Attributes;
        int Left, Top, Right, Bottom;
    };
    // Missing attributes mean the format's defaults, 91440 EMU (0.1 inch) left and right and 45720
    // (0.05 inch) top and bottom. The last case writes a default out in full, sets the top one
    // unit below its default and leaves the other two out.
    const TCase cases[] = {
        {"", 91440, 45720, 91440, 45720},
        {" lIns=\"12600\" tIns=\"12600\" rIns=\"12600\" bIns=\"12600\"", 12600, 12600, 12600, 12600},
        {" lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\"", 0, 0, 0, 0},
        {" lIns=\"91440\" tIns=\"45719\"", 91440, 45719, 91440, 45720},
    };
    // Spaces are removed from both the written part and the searched text, so the spacing the
    // writer puts between attributes or before "/>" makes no difference.
    const auto compact = [](std::string text) {
        std::erase(text, ' ');
        return text;
    };
    TTempFolder folder;
    int n = 0;
    for (const TCase &c : cases) {
        std::string shape = Shape(2, "Box", Xfrm(0, 0, 952500, 476250) + "<a:prstGeom prst=\"rect\"/>");
        // The body is inserted by hand because the one Shape writes has a bodyPr without
        // attributes.
        shape.insert(shape.find("</xdr:sp>"), std::string("<xdr:txBody><a:bodyPr") + c.Attributes +
                                                  "/><a:lstStyle/><a:p><a:r><a:t>Inset</a:t></a:r></a:p></xdr:txBody>");
        TXlsFile loaded;
        Load(loaded, Part(Anchor(1, 2, 4, 6, shape)));
        // The counter gives each case its own file, so no case can read what an earlier one saved.
        const std::string saved = folder.File("insets" + std::to_string(++n) + ".xlsx");
        loaded.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
        std::string part;
        ASSERT_EQ(RunProgram({"/usr/bin/unzip", "-p", saved, "xl/drawings/drawing1.xml"}, &part), 0);
        // The search includes the closing "/>", so a bodyPr with extra attributes would not match:
        // the case without attributes has to be written as a bare bodyPr, without its defaults.
        EXPECT_NE(compact(part).find(compact(std::string("<a:bodyPr") + c.Attributes + "/>")), std::string::npos)
            << c.Attributes << "\n"
            << part;
        TXlsFile again;
        again.ReadWorkbookFile(Utf8ToUtf16(saved));
        again.SetActiveSheet(1);
        // The same checks run on the file that was saved and on the one read back, so saving must
        // not disturb the loaded options either. The defaults passed below equal the format's, so
        // an inset that is not stored counts as its default.
        for (TXlsFile *file : {&loaded, &again}) {
            const TShapeOptionListPtr o = DrawingOf(*file).OPTOfObject(0)->GetShapeOptions();
            EXPECT_EQ(o->GetInt(0x0081, 91440), c.Left) << c.Attributes;
            EXPECT_EQ(o->GetInt(0x0082, 45720), c.Top) << c.Attributes;
            EXPECT_EQ(o->GetInt(0x0083, 91440), c.Right) << c.Attributes;
            EXPECT_EQ(o->GetInt(0x0084, 45720), c.Bottom) << c.Attributes;
        }
    }
}

// A text or text option set through the workbook object replaces the text body as read: the save
// writes the new margin, and new runs of the same text.
TEST(XlsxDrawingShapes, AnEditedTextBodyIsWrittenFromTheEdit) {
    std::string shape = Shape(2, "Box", Xfrm(0, 0, 952500, 476250) + "<a:prstGeom prst=\"rect\"/>");
    shape.insert(shape.find("</xdr:sp>"), "<xdr:txBody><a:bodyPr lIns=\"12600\"/><a:lstStyle/><a:p><a:r>"
                                          "<a:rPr lang=\"en-US\"/><a:t>Inset</a:t></a:r></a:p></xdr:txBody>");
    TTempFolder folder;
    // Spaces are erased from the returned part, so the searches below are written without them, as
    // in "<a:bodyPrlIns=".
    const auto saved = [&](TXlsFile &book, const std::string &name) {
        const std::string path = folder.File(name);
        book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic, nullptr, u'\t');
        std::string part;
        EXPECT_EQ(RunProgram({"/usr/bin/unzip", "-p", path, "xl/drawings/drawing1.xml"}, &part), 0);
        std::erase(part, ' ');
        return part;
    };
    // This unedited file is the control: its body comes back with the lang attribute, so the loss
    // of lang after the edit of the runs can be put down to the edit.
    TXlsFile kept;
    Load(kept, Part(Anchor(1, 2, 4, 6, shape)));
    const std::string asRead = saved(kept, "kept.xlsx");
    EXPECT_NE(asRead.find("<a:bodyPrlIns=\"12600\"/>"), std::string::npos) << asRead;
    EXPECT_NE(asRead.find("lang=\"en-US\""), std::string::npos) << asRead;

    TXlsFile margin;
    Load(margin, Part(Anchor(1, 2, 4, 6, shape)));
    // Option 0x0081 is the left inset, read as 12600 and set to 5000 here. Each edit is made on a
    // freshly loaded file, so the edits cannot mix.
    margin.SetObjectShapeOption(1, u"", 5000, 0x0081);
    const std::string moved = saved(margin, "margin.xlsx");
    EXPECT_NE(moved.find("lIns=\"5000\""), std::string::npos) << moved;

    TXlsFile runs;
    Load(runs, Part(Anchor(1, 2, 4, 6, shape)));
    TZvFont bold = runs.DefaultFont();
    bold.Style |= 1;
    // The text equals the one that was read and only its runs differ, so a save that compared
    // plain text alone would miss this edit.
    TRichString text = TRichString::Create(u"Inset");
    text.Runs = {TRTFRun::Create(2, bold)};
    runs.SetObjectRichText(1, u"", text);
    const std::string rewritten = saved(runs, "runs.xlsx");
    EXPECT_NE(rewritten.find("b=\"1\""), std::string::npos) << rewritten;
    // The lang attribute came from the XML as read and is not part of the new runs, so its absence
    // shows that the old body was not written again.
    EXPECT_EQ(rewritten.find("lang=\"en-US\""), std::string::npos) << rewritten;
}

// Slicer and timeline frames: the graphic data as read, with the form the chosen branch asked for,
// come back in the same branch after a save, and the fallback shape stands for them elsewhere.
TEST(XlsxDrawingShapes, SlicerAndTimelineFramesComeBackAfterSaving) {
    const std::string mc = "http://schemas.openxmlformats.org/markup-compatibility/2006";
    // The frame's name is built from its id, as in "Frame2", which is how the expected table below
    // identifies it.
    const auto frame = [](int id, const std::string &uri, const std::string &content) {
        return "<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"" + std::to_string(id) +
               "\" name=\"Frame" + std::to_string(id) + "\"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr>"
               "<xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/></xdr:xfrm><a:graphic><a:graphicData uri=\"" +
               uri + "\">" + content + "</a:graphicData></a:graphic></xdr:graphicFrame>";
    };
    // Requires names a prefix, which has to be declared on the Choice for a reader to resolve it.
    // The fallback shape must not be loaded next to the chosen frame; if it were, the object count
    // below would be too high.
    const auto choice = [&](const std::string &prefix, const std::string &ns, const std::string &body) {
        return "<mc:AlternateContent xmlns:mc=\"" + mc + "\"><mc:Choice xmlns:" + prefix + "=\"" + ns +
               "\" Requires=\"" + prefix + "\">" + body + "</mc:Choice><mc:Fallback>" +
               Shape(99, "Fallback", Xfrm(0, 0, 10, 10) + "<a:prstGeom prst=\"rect\"/>") +
               "</mc:Fallback></mc:AlternateContent>";
    };
    const std::string slicerNs = "http://schemas.microsoft.com/office/drawing/2010/slicer";
    const std::string tableNs = "http://schemas.microsoft.com/office/drawing/2012/slicer";
    const std::string timeNs = "http://schemas.microsoft.com/office/drawing/2012/timeslicer";
    // Each content string declares its own namespace, so it is complete by itself and can be
    // compared word for word with the stored XML.
    const std::string region = "<sle:slicer xmlns:sle=\"" + slicerNs + "\" name=\"Region\"/>";
    // This content has the same form as the region slicer, and its frame has the same uri. Only
    // the sle15 branch around it makes it a table slicer, so the kind has to come from the branch.
    const std::string product = "<sle:slicer xmlns:sle=\"" + slicerNs + "\" name=\"Product\"/>";
    const std::string date = "<tsle:timeslicer xmlns:tsle=\"" + timeNs + "\" name=\"Date\"/>";
    const std::string bare = "<sle:slicer xmlns:sle=\"" + slicerNs + "\" name=\"Bare\"/>";
    TXlsFile loaded;
    Load(loaded, Part(Anchor(1, 1, 3, 8, choice("a14", "http://schemas.microsoft.com/office/drawing/2010/main",
                                                 frame(2, slicerNs, region))) +
                      Anchor(4, 1, 6, 8, choice("sle15", tableNs, frame(3, slicerNs, product))) +
                      Anchor(7, 1, 9, 8, choice("tsle", timeNs, frame(4, timeNs, date))) +
                      Anchor(10, 1, 12, 8, frame(5, slicerNs, bare)) +
                      Anchor(13, 1, 15, 8, frame(6, "urn:unknown", "<x:other xmlns:x=\"urn:x\"/>"))));
    TDrawing &drawing = DrawingOf(loaded);
    // The frame of unknown content adds nothing.
    ASSERT_EQ(drawing.ObjectCount(), 4);
    // The entries follow the order of the anchors. "Frame5" stands without a branch and must still
    // count as an ordinary slicer.
    const struct {
        const char *Name;
        int Kind;
        std::string Content;
    } expected[] = {{"Frame2", etSlicer, region},
                    {"Frame3", etTableSlicer, product},
                    {"Frame4", etTimeline, date},
                    {"Frame5", etSlicer, bare}};
    // The result is null when the object has no client data, no object record or no extension. The
    // pointer belongs to the drawing's records, so it is used only while the drawing is alive.
    const auto extensionOf = [](TDrawing &d, int i) -> const TXlsxObjectExtension * {
        const TEscherClientDataRecord *data = d.ClientDataOfObject(i);
        return data && data->MsObj() ? data->MsObj()->Extension.get() : nullptr;
    };
    for (int i = 0; i < 4; ++i) {
        const TXlsxObjectExtension *extension = extensionOf(drawing, i);
        ASSERT_TRUE(extension) << expected[i].Name;
        EXPECT_EQ(Utf16ToUtf8(drawing.ShapePropertiesOf(i, u"", nullptr)->Name), expected[i].Name);
        EXPECT_EQ(extension->Kind, expected[i].Kind) << expected[i].Name;
        EXPECT_EQ(Utf16ToUtf8(extension->Xml), expected[i].Content);
    }
    TTempFolder folder;
    const std::string saved = folder.File("slicers.xlsx");
    loaded.WriteWorkbookFile(Utf8ToUtf16(saved), ffAutomatic, nullptr, u'\t');
    std::string part;
    ASSERT_EQ(RunProgram({"/usr/bin/unzip", "-p", saved, "xl/drawings/drawing1.xml"}, &part), 0);
    // The last text ends in a quote and a bracket, so it matches where the namespace closes a tag,
    // as in the uri of graphicData, and not the declaration that precedes Requires.
    for (const char *text : {"Requires=\"sle15\"", "Requires=\"tsle\"", "name=\"Region\"", "name=\"Product\"",
                             "name=\"Date\"", "name=\"Bare\"", "drawing/2012/timeslicer\">"})
        EXPECT_NE(part.find(text), std::string::npos) << text << "\n" << part;
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(saved));
    again.SetActiveSheet(1);
    ASSERT_EQ(DrawingOf(again).ObjectCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const TXlsxObjectExtension *extension = extensionOf(DrawingOf(again), i);
        ASSERT_TRUE(extension) << expected[i].Name;
        // The kind is checked again after reloading because it depends on the branch: "Frame3"
        // would come back as an ordinary slicer if its Requires were lost.
        EXPECT_EQ(extension->Kind, expected[i].Kind) << expected[i].Name;
    }
    // openpyxl is optional here, so its absence leaves out just this last check and does not skip
    // the test. It has to open the file without an error; its view of the frames is not examined.
    if (RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}) == 0)
        EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c", "import openpyxl, sys; openpyxl.load_workbook(sys.argv[1])",
                              saved}),
                  0);
}

} // namespace
} // namespace sheet
