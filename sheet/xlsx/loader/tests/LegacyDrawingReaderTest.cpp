// The legacy VML parts and the comments part of a sheet: shape types, comment boxes joined to
// their comments, controls handed on by shape id, client data, lengths and colours of the shape
// attributes, and header and footer pictures.
#include <gtest/gtest.h>

#include "sheet/model/drawingml/FillStyles.h"
#include "sheet/model/drawingml/LineStyles.h"
#include "sheet/workbook/shapes/NoteList.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/xlsx/loader/LegacyShapeHolders.h"
#include "sheet/xlsx/loader/XlsxLegacyDrawingReader.h"
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"

namespace sheet {
namespace {

// The length is given because the data contains zero bytes; without it the string would end at the
// first of them.
const std::string Png = std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82", 69);

// Opens the root element and leaves it open, so every test adds its shapes and then "</xml>".
const std::string VmlHead = "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                            "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">";

// Shapes refer to these by type="#id" and take over what they don't state themselves. The second
// type is unfilled and locks the aspect ratio, and the button test finds both settings on a shape
// that gives neither.
const std::string ShapeType = "<v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
                              "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/></v:shapetype>"
                              "<v:shapetype id=\"_x0000_t201\" o:spt=\"201\" filled=\"f\"><o:lock aspectratio=\"t\"/>"
                              "</v:shapetype>";

// Row and column are 0-based, as VML client data has them: (1, 2) is cell C2. The anchor is eight
// numbers: column, offset, row and offset of the first corner, then the same for the second.
std::string NoteShape(const std::string &id, int row, int col, const std::string &anchor) {
    return "<v:shape id=\"" + id + "\" type=\"#_x0000_t202\" style=\"position:absolute;visibility:hidden\" "
           "fillcolor=\"#ffffe1\" o:insetmode=\"auto\"><v:fill color2=\"#ffffe1\"/><v:shadow on=\"t\" color=\"black\" "
           "obscured=\"t\"/><v:textbox style=\"mso-direction-alt:auto\"><div style=\"text-align:left\"></div></v:textbox>"
           "<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/><x:Anchor>" + anchor +
           "</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>" + std::to_string(row) + "</x:Row><x:Column>" +
           std::to_string(col) + "</x:Column></x:ClientData></v:shape>";
}

// Three controls: a button with most of the optional settings, a multiple selection list, and a
// check box whose anchor has seven numbers instead of eight.
const std::string ButtonShape =
    "<v:shape id=\"Button 1\" o:spid=\"_x0000_s1025\" type=\"#_x0000_t201\" strokecolor=\"windowText [64]\" "
    "strokeweight=\"1pt\" fillcolor=\"buttonFace [67]\" o:button=\"t\"><v:stroke dashstyle=\"dash\" endcap=\"round\"/>"
    "<v:textbox style=\"mso-fit-shape-to-text:t\"><div><font face=\"Arial\">Go</font></div></v:textbox>"
    "<x:ClientData ObjectType=\"Button\"><x:Anchor>1, 10, 4, 5, 3, 20, 6, 2</x:Anchor><x:PrintObject>False</x:PrintObject>"
    "<x:FmlaMacro>[0]!Run</x:FmlaMacro><x:TextHAlign>Center</x:TextHAlign></x:ClientData></v:shape>"
    "<v:shape id=\"List 2\" o:spid=\"_x0000_s1026\" type=\"#_x0000_t201\"><x:ClientData ObjectType=\"List\">"
    "<x:Anchor>1, 0, 8, 0, 2, 0, 12, 0</x:Anchor><x:FmlaRange>$A$1:$A$5</x:FmlaRange><x:SelType>Multi</x:SelType>"
    "<x:MultiSel>3,1</x:MultiSel><x:Sel>2</x:Sel></x:ClientData></v:shape>"
    "<v:shape id=\"Lost\" o:spid=\"_x0000_s1027\"><x:ClientData ObjectType=\"Checkbox\"><x:Anchor>1, 0, 8, 0, 2, 0, 12</x:Anchor>"
    "</x:ClientData></v:shape>";

// Each comment covers one case: C2 has a box and a listed author, E9 has no box in these tests,
// and C3 names author 7 where only 0 and 1 exist. The extension at the end is what
// NoteFutureStorage is expected to hold.
const std::string CommentsXml =
    "<comments xmlns=\"" + SpreadsheetNs + "\"><authors><author>Ann</author><author>Bob</author></authors><commentList>"
    "<comment ref=\"C2\" authorId=\"1\"><text><r><rPr><b/></rPr><t>Bob:</t></r><r><t> check</t></r></text></comment>"
    "<comment ref=\"E9\" authorId=\"0\"><text><t>no box</t></text></comment>"
    "<comment ref=\"C3\" authorId=\"7\"><text><t>nobody</t></text></comment></commentList>"
    "<extLst><ext uri=\"{X}\"/></extLst></comments>";

// A one-sheet workbook whose sheet relates to two VML parts and a comments part. The argument vml
// becomes the part for the sheet's own shapes (rId1), and hf the one for header and footer
// pictures (rId3), which has its own relationship to the image.
struct TVmlBook : TLoaderBook {
    explicit TVmlBook(const std::string &vml, const std::string &hf = "")
        : TLoaderBook({{"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"" + SpreadsheetNs + "\"/>"},
                       {"xl/worksheets/_rels/sheet1.xml.rels",
                        RelsXml({{"rId1", OfficeRel("vmlDrawing"), "../drawings/vmlDrawing1.vml", ""},
                                 {"rId2", OfficeRel("comments"), "../comments1.xml", ""},
                                 {"rId3", OfficeRel("vmlDrawing"), "../drawings/vmlDrawing2.vml", ""}})},
                       {"xl/drawings/vmlDrawing1.vml", vml},
                       {"xl/drawings/vmlDrawing2.vml", hf},
                       {"xl/drawings/_rels/vmlDrawing2.vml.rels",
                        RelsXml({{"rId1", OfficeRel("image"), "../media/image1.png", ""}})},
                       {"xl/media/image1.png", Png},
                       {"xl/comments1.xml", CommentsXml}},
                      {{"rId1", OfficeRel("worksheet"), "worksheets/sheet1.xml", ""}}) {
        // The ids the tests pass, such as rId1 and rId3, are relationships of the sheet part, so
        // that part is selected before anything is read.
        Reader().SelectPart(u"/xl/worksheets/sheet1.xml", Reader().Namespaces().MainNamespace());
    }
    // Every call makes a new reader. What one step leaves for the next is kept in Locator, Info
    // and the sheet, not in the reader.
    TXlsxLegacyDrawingReader Vml() { return TXlsxLegacyDrawingReader(Reader(), File, Globals()); }
    // ReadShapes fills this with the comment boxes and ReadComments looks them up, so the shapes
    // have to be read first. In the other order no comment would find its box.
    TCommentLocator Locator;
    // Its ObjectLoader receives the shapes that are not comment boxes.
    TLegacyInfo Info;
    void ReadShapes() { Vml().ReadLegacyDrawings({u"rId1"}, 0, Locator, Info, Sheet()); }
};

TEST(LegacyDrawingReader, CommentsJoinTheirBoxesByCell) {
    TVmlBook book(VmlHead + ShapeType + NoteShape("_x0000_s1030", 1, 2, "3, 15, 0, 10, 5, 15, 4, 4") +
                  NoteShape("_x0000_s1031", 2, 2, "3, 15, 1, 10, 5, 15, 5, 4") + "</xml>");
    book.ReadShapes();
    ASSERT_EQ(book.Locator.Count(), 2);
    // The locator counts cells from 1 while the VML and the note list count from 0. The box
    // written for (1, 2) is therefore found at (2, 3), and its note below at (1, 2).
    ASSERT_NE(book.Locator.TryFindBox(2, 3), nullptr);
    // Comes from "visibility:hidden" in the shape's style.
    EXPECT_TRUE(book.Locator.TryFindBox(2, 3)->Hidden);
    EXPECT_EQ(book.Info.ObjectLoader.Count(), 0) << "comment boxes are not drawing objects";
    book.Vml().ReadComments(book.Sheet(), 0, book.Locator, false);
    const TNoteList &notes = book.Sheet().Notes();
    // Three comments are in the part, but only those for C2 and C3 have a box.
    EXPECT_EQ(notes.NoteCount(), 2);
    const TNoteRecord *note = notes.NoteAt(1, 2);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->Author, u"Bob");
    EXPECT_EQ(notes.NoteAt(8, 4), nullptr) << "a comment without a box is not loaded";
    ASSERT_NE(notes.NoteAt(2, 2), nullptr);
    EXPECT_EQ(notes.NoteAt(2, 2)->Author, u"") << "an author index outside the list gives no author";
    ASSERT_NE(book.Sheet().Xlsx.NoteFutureStorage, nullptr);
    EXPECT_EQ(book.Sheet().Xlsx.NoteFutureStorage->Count(), 1);
}

TEST(LegacyDrawingReader, ControlsGoToTheObjectLoaderByShapeId) {
    TVmlBook book(VmlHead + ShapeType + ButtonShape + "</xml>");
    book.ReadShapes();
    TObjPropLoader &loader = book.Info.ObjectLoader;
    ASSERT_EQ(loader.Count(), 2) << "the object with seven anchor numbers is dropped";
    EXPECT_TRUE(loader.HasPending());
    // The number is the end of o:spid, "_x0000_s1025". The id attribute, "Button 1", becomes the
    // shape name instead.
    IObjectProperties button = loader.TryFindShape(1025);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->ObjectType, 7);
    EXPECT_EQ(button->ShapeName, u"Button 1");
    EXPECT_FALSE(button->Print);
    EXPECT_EQ(button->Macro, u"Run") << "book 0 is the workbook itself";
    ASSERT_NE(button->TextProperties, nullptr);
    // "Center" in the client data is stored as 2.
    EXPECT_EQ(button->TextProperties->HAlign, 2);
    // Set by "mso-fit-shape-to-text:t" in the text box style.
    EXPECT_TRUE(button->AutoSize);
    EXPECT_TRUE(button->LockAspectRatio) << "from its shape type";
    ASSERT_NE(button->Fill, nullptr);
    EXPECT_FALSE(button->Fill->HasFill()) << "its shape type is not filled";
    ASSERT_NE(button->Line, nullptr);
    ASSERT_NE(button->Line->OwnLineStyle(), nullptr);
    // One point is 12700 EMU.
    EXPECT_EQ(button->Line->OwnLineStyle()->Width.Value(), 12700);
    EXPECT_FALSE(button->Anchor.IsNull());
    // From the anchor "1, 10, 4, 5, 3, 20, 6, 2": the first number is the column, the third the
    // row, and the seventh the row of the second corner.
    EXPECT_EQ(button->Anchor.Row1, 4) << "0-based cells, as drawing objects are described";
    EXPECT_EQ(button->Anchor.Col1, 1);
    EXPECT_EQ(button->Anchor.Row2, 6);
    EXPECT_EQ(button->ShapeOptions->ObjectType, 7);
    IObjectProperties list = loader.TryFindShape(1026);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->ComboBox, nullptr);
    EXPECT_EQ(list->ComboBox->SelectionType, lstMulti);
    // The items of "3,1" count from 1 and may come in any order. The vector is as long as the
    // highest item, so positions 0 and 2 of three are set.
    EXPECT_EQ(list->ComboBox->MultiSelection, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(list->ComboBox->Selected, 2);
    loader.TakeShape(1025);
    // IsTaken goes by position in the loader, not by shape id: the button was the first shape
    // added. Taking it leaves the list as the one pending shape.
    EXPECT_TRUE(loader.IsTaken(0));
    EXPECT_EQ(loader.PendingCount(), 1);
}

TEST(LegacyDrawingReader, HeaderAndFooterPicturesBySectionAndPage) {
    // The picture's place is coded in its shape id. CHEVEN is found at (2, 1), while the shape
    // with the id CX leaves (0, 1) empty. The type _x0000_t75 isn't defined in this part, and the
    // picture is still loaded.
    const std::string hf = VmlHead + ShapeType +
                           "<v:shape id=\"CHEVEN\" o:spid=\"_x0000_s2049\" type=\"#_x0000_t75\" "
                           "style=\"position:absolute;margin-left:0;margin-top:0;width:24pt;height:0.5in\">"
                           "<v:imagedata o:relid=\"rId1\" o:title=\"logo\" cropleft=\"6554f\" croptop=\"0.1\"/>"
                           "<o:lock v:ext=\"edit\" rotation=\"t\"/></v:shape>"
                           "<v:shape id=\"CX\"><v:imagedata o:relid=\"rId1\"/></v:shape></xml>";
    // The first VML part is empty, which does no harm because only rId3 is read in this test.
    TVmlBook book("", hf);
    book.Vml().ReadLegacyDrawingsHF(book.Sheet(), {u"rId3"});
    TDrawing *drawing = book.Sheet().HeaderDrawing();
    ASSERT_NE(drawing, nullptr);
    IHeaderOrFooterImageProperties even = drawing->GetHeaderImageProperties(2, 1);
    ASSERT_NE(even, nullptr);
    // Lengths become pixels at 96 to the inch: 24pt is 24 * 96 / 72 = 32, and 0.5in is 48.
    EXPECT_EQ(even->Anchor.Width, 32);
    EXPECT_EQ(even->Anchor.Height, 48);
    // Crops are kept in 65536ths. "6554f" is already in that unit and is taken as it is, while the
    // plain fraction 0.1 gives 6553.6 and is cut to 6553.
    EXPECT_EQ(even->CropArea().CropFromLeft, 6554);
    EXPECT_EQ(even->CropArea().CropFromTop, 6553);
    EXPECT_EQ(drawing->GetHeaderImageProperties(0, 1), nullptr);
}

TEST(LegacyDrawingReader, ScrollDataGradientsTextFlowAndStrictIntegers) {
    // The colour list mixes commas and semicolons and has stops out of order on purpose. The end
    // colours come from fillcolor and color2, so the list supplies only what lies between them.
    const std::string scroll =
        "<v:shape id=\"Scroll 1\" o:spid=\"_x0000_s1025\" type=\"#_x0000_t201\" fillcolor=\"#ff0000\" filled=\"t\">"
        "<v:fill type=\"gradient\" color2=\"#0000ff\" angle=\"90\" colors=\"0 #ff0000, 30000f #00ff00;1 #123456;0.2 #ffffff\"/>"
        "<v:textbox style=\"layout-flow:vertical;mso-layout-flow-alt:bottom-to-top\"><div>Up</div></v:textbox>"
        "<x:ClientData ObjectType=\"Scroll\"><x:Anchor>1, 0, 1, 0, 2, 0, 2, 0</x:Anchor><x:Val>5</x:Val>"
        "<x:Min>1</x:Min><x:Max>9</x:Max><x:Inc>2</x:Inc><x:Page>3</x:Page><x:Horiz/><x:NoThreeD/>"
        "<x:TextVAlign>Bottom</x:TextVAlign></x:ClientData></v:shape>"
        "<v:shape id=\"Drop 2\" o:spid=\"_x0000_s1026\" type=\"#_x0000_t201\" fillcolor=\"#00ff00\" filled=\"t\">"
        "<v:fill opacity=\"32768f\"/><v:textbox style=\"layout-flow:vertical\"/><x:ClientData ObjectType=\"Drop\">"
        "<x:Anchor>1, 0, 3, 0, 2, 0, 4, 0</x:Anchor><x:DropLines>12</x:DropLines></x:ClientData></v:shape>";
    TVmlBook book(VmlHead + ShapeType + scroll + "</xml>");
    book.ReadShapes();
    IObjectProperties bar = book.Info.ObjectLoader.TryFindShape(1025);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->ObjectType, 17);
    EXPECT_EQ(bar->Spin.Value, 5);
    EXPECT_EQ(bar->Spin.Min, 1);
    EXPECT_EQ(bar->Spin.Max, 9);
    EXPECT_EQ(bar->Spin.Increment, 2);
    EXPECT_EQ(bar->Spin.Page, 3);
    // The shape gives no value for this one, so 16 is the default.
    EXPECT_EQ(bar->Spin.Dx, 16);
    // Horiz and NoThreeD are empty elements; their presence alone switches the setting on.
    EXPECT_TRUE(bar->Spin.Horizontal);
    EXPECT_FALSE(bar->Shaded3D);
    ASSERT_NE(bar->TextProperties, nullptr);
    EXPECT_EQ(bar->TextProperties->VAlign, 2);
    // Vertical flow together with the bottom-to-top alternative gives trVertical1. The drop-down
    // below has the vertical flow alone and gets trVertical2.
    EXPECT_EQ(bar->TextProperties->Rotation, trVertical1);
    // The stops between the ends are those after the last one taken and before 1.
    ASSERT_NE(bar->Fill, nullptr);
    const auto *gradient = dynamic_cast<const TGradientFill *>(bar->Fill->OwnFill().get());
    ASSERT_NE(gradient, nullptr);
    ASSERT_NE(dynamic_cast<const TDrawingLinearGradient *>(gradient->GradientDef()), nullptr);
    EXPECT_EQ(dynamic_cast<const TDrawingLinearGradient *>(gradient->GradientDef())->Angle, 90);
    std::vector<double> positions;
    for (const TDrawingGradientStop &stop : gradient->Stops())
        positions.push_back(stop.Position);
    // Of the four listed stops only 30000 / 65536, about 0.458, is kept. The one at 0 isn't after
    // the start, the one at 1 isn't before the end, and 0.2 comes after a stop that lies further
    // on.
    EXPECT_EQ(positions, (std::vector<double>{0, 30000.0 / 65536, 1}));
    // The last stop is color2, blue, and not the #123456 that the list gives for position 1.
    EXPECT_EQ(gradient->Stops().back().Color, TDrawingColor::FromRgb(0xFF0000FFu));

    IObjectProperties drop = book.Info.ObjectLoader.TryFindShape(1026);
    ASSERT_NE(drop, nullptr);
    ASSERT_NE(drop->ComboBox, nullptr);
    EXPECT_EQ(drop->ComboBox->DropLines, 12);
    EXPECT_EQ(drop->TextProperties->Rotation, trVertical2);
    const auto *solid = drop->Fill ? dynamic_cast<const TSolidFill *>(drop->Fill->OwnFill().get()) : nullptr;
    ASSERT_NE(solid, nullptr);
    // 32768f is half of 65536, so the colour is half transparent and can't equal the plain opaque
    // green.
    EXPECT_NE(solid->Color, TDrawingColor::FromRgb(0xFF00FF00u)) << "the opacity becomes an alpha transform";

    // A client data integer that is not one fails the load.
    std::string vml = VmlHead + ShapeType + NoteShape("_x0000_s1030", 1, 2, "3, 15, 0, 10, 5, 15, 4, 4") + "</xml>";
    // The 16 is the length of "<x:Row>1</x:Row>", so exactly this element is exchanged and the
    // rest of the shape stays valid.
    vml.replace(vml.find("<x:Row>1</x:Row>"), 16, "<x:Row>one</x:Row>");
    TVmlBook strict(vml);
    // Building the book succeeds, since the VML is not parsed until ReadShapes; the error has to
    // come from there.
    EXPECT_NE(MessageOf([&] { strict.ReadShapes(); }), "");
}

TEST(LegacyShapeHolders, MultipleSelectionListsAndSelectionTypes) {
    EXPECT_EQ(ParseMultiSelection(u"3,1"), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(ParseMultiSelection(u"").empty());
    // Items have to be positive numbers; text, zero and negative values are passed over without an
    // error.
    EXPECT_TRUE(ParseMultiSelection(u"x,0,-2").empty());
    // Letters end the item before they are counted as digits.
    EXPECT_TRUE(ParseMultiSelection(u"lllllllll,1x").empty());
    // Spaces around a number are ignored, and the unreadable second item doesn't spoil the first.
    // Item 2 alone gives a vector of two with only the last set.
    EXPECT_EQ(ParseMultiSelection(u" 2 , y"), (std::vector<bool>{false, true}));
    // Case doesn't matter: the VML above writes "Multi".
    EXPECT_EQ(SelectionTypeFromText(u"multi"), lstMulti);
    EXPECT_EQ(SelectionTypeFromText(u"Extend"), lstExtend);
    EXPECT_EQ(SelectionTypeFromText(u"single"), lstSingle);
}

// ApplyTo overwrites only what the definition provides. The spin value and the selection are set
// beforehand to show that a form without them leaves them alone.
TEST(LegacyShapeHolders, FormControlPropertiesKeepWhatTheyDoNotGive) {
    auto object = NewObjectProperties();
    object->Spin.Value = 7;
    object->EnsureComboBox();
    object->ComboBox->Selected = 3;
    TFormControlProperties form;
    form.ObjectType = 16;
    form.LinkFormula = u"";
    TControlDefinition definition;
    definition.Name = u"Spinner";
    // The definition owns its form properties, so it gets a copy of the local ones.
    definition.FormControlProperties = std::make_unique<TFormControlProperties>(form);
    definition.ApplyTo(*object);
    EXPECT_EQ(object->ObjectType, 16);
    EXPECT_EQ(object->ShapeName, u"Spinner");
    EXPECT_EQ(object->Spin.Value, 7);
    EXPECT_EQ(object->ComboBox->Selected, 3);
    // Neither the test nor the form sets the increment or the shading, so these are the defaults.
    EXPECT_EQ(object->Spin.Increment, 1);
    EXPECT_TRUE(object->Shaded3D);
    auto picture = NewObjectProperties();
    // Without form properties the definition is treated as an embedded object: the type becomes 8
    // and the ProgId is copied.
    TControlDefinition ole;
    ole.ProgId = u"Package";
    ole.ApplyTo(*picture);
    EXPECT_EQ(picture->ObjectType, 8);
    EXPECT_EQ(picture->OleProgId, u"Package");
    EXPECT_EQ(picture->EmbeddedParts, nullptr);
    // An ActiveX control's part travels with its shape; the object's OLE fields stay its own.
    auto control = NewObjectProperties();
    control->OleProgId = u"Kept";
    TControlDefinition activeX;
    activeX.IsControl = true;
    activeX.ProgId = u"Ignored";
    auto parts = std::make_shared<TPartsAndRelationships>();
    parts->ContentType = u"application/vnd.ms-office.activeX+xml";
    activeX.Parts = parts;
    activeX.ApplyTo(*control);
    EXPECT_EQ(control->ObjectType, 8);
    // Compares pointers: the object shares the very same parts as the definition.
    EXPECT_EQ(control->EmbeddedParts, parts);
    EXPECT_EQ(control->OleProgId, u"Kept");
}

// The two tables settle duplicates in opposite ways: a second comment for a shape id is refused,
// while a second box for a cell replaces the first.
TEST(LegacyShapeHolders, TheFirstCommentForAShapeAndTheLastBoxForACellStay) {
    TCommentLocator locator;
    EXPECT_TRUE(
        locator.AddCommentIfAbsent(1025, TXlsxCommentInfo{TCellAddress(1, 2), TRichString::Create(u"first"), u"Ann"}));
    // The false result is the only sign of the refusal; the checks below show that the stored
    // author and text are still the first ones.
    EXPECT_FALSE(
        locator.AddCommentIfAbsent(1025, TXlsxCommentInfo{TCellAddress(3, 4), TRichString::Create(u"second"), u"Bob"}));
    ASSERT_NE(locator.TryGetComment(1025), nullptr);
    EXPECT_EQ(locator.TryGetComment(1025)->Author, u"Ann");
    EXPECT_EQ(locator.TryGetComment(1025)->Text.ToString(), u"first");
    EXPECT_EQ(locator.TryGetComment(1026), nullptr);
    auto first = NewObjectProperties(), second = NewObjectProperties();
    locator.AddBox(2, 3, first);
    locator.AddBox(2, 3, second);
    EXPECT_EQ(locator.Count(), 1);
    // The boxes are compared by identity, since two new objects would look alike otherwise.
    EXPECT_EQ(locator.TryFindBox(2, 3), second);
    // The key is row, then column; swapping them finds nothing.
    EXPECT_EQ(locator.TryFindBox(3, 2), nullptr);
}

TEST(LegacyDrawingReader, IndexedStrokeColoursSplitAtTheSystemColours) {
    // Below 8 no colour, 8 to 63 the palette, from 64 the legacy system colours.
    std::string vml = VmlHead + ShapeType;
    // Values on both sides of each limit: 7 and 8 around the start of the palette, 63 and 64
    // around its end.
    const int indexes[] = {7, 8, 63, 64, 80};
    for (int i = 0; i < 5; ++i)
        vml += "<v:shape id=\"Box " + std::to_string(i) + "\" o:spid=\"_x0000_s" + std::to_string(1025 + i) +
               "\" type=\"#_x0000_t201\" strokecolor=\"odd [" + std::to_string(indexes[i]) +
               "]\"><x:ClientData ObjectType=\"Button\"><x:Anchor>1, 0, 1, 0, 2, 0, 2, 0</x:Anchor></x:ClientData>"
               "</v:shape>";
    TVmlBook book(vml + "</xml>");
    book.ReadShapes();
    // Falls back to opaque black when the line has no solid fill of its own. A missing shape would
    // look the same, so it is reported separately by the check inside.
    auto stroke = [&](int i) {
        IObjectProperties shape = book.Info.ObjectLoader.TryFindShape(1025 + i);
        EXPECT_NE(shape, nullptr) << i;
        const auto *fill = shape && shape->Line && shape->Line->OwnLineStyle()
                               ? dynamic_cast<const TSolidFill *>(shape->Line->OwnLineStyle()->Fill.get())
                               : nullptr;
        return fill ? fill->Color : TDrawingColor::FromRgb(0xFF000000u);
    };
    // Stroke index 8 is palette entry 0, so the entry is the index less 8 and 63 gives 55.
    const std::uint32_t first = book.Globals().PaletteColor(0), last = book.Globals().PaletteColor(55);
    // Palette colours have red in the low byte, while FromRgb takes it in the high one. Red and
    // blue are swapped and full alpha is added: 0x0000FF becomes 0xFFFF0000.
    auto rgb = [](std::uint32_t bgr) {
        return TDrawingColor::FromRgb(0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
    };
    EXPECT_EQ(stroke(0), TDrawingColor::FromRgb(0xFF000000u)) << "index 7 is not read";
    EXPECT_EQ(stroke(1), rgb(first));
    EXPECT_EQ(stroke(2), rgb(last));
    EXPECT_EQ(stroke(3), TDrawingColor::FromBiffSystemIndex(64));
    EXPECT_EQ(stroke(4), TDrawingColor::FromBiffSystemIndex(80));
}

// Stroke weights by unit and at the width's limit, and the anchor type of the two cell flags.
TEST(LegacyDrawingReader, StrokeWeightsAndAnchorTypes) {
    struct {
        const char *Weight, *Flags;
        // In EMU: 0.5in is 0.5 * 914400 = 457200, 3 mm is 3 * 36000 = 108000, and a number without
        // a unit is taken as EMU. An unknown unit, zero, an empty text and 2147483647 all give no
        // width; one less is still accepted.
        std::int64_t Width; // -1: no width
        // The flags work against their names: with neither set the shape moves and resizes with
        // the cells. SizeWithCells alone stops the resizing, and MoveWithCells stops both, with or
        // without the other. A flag with the text False counts as not set.
        int AnchorType;
    } const cases[] = {
        {"1pt", "", 12700, atMoveAndResize},
        {"2", "<x:SizeWithCells/>", 2, atMoveDontResize},
        {"1em", "<x:MoveWithCells/><x:SizeWithCells/>", -1, atDontMoveDontResize},
        {"0.5in", "<x:MoveWithCells/>", 457200, atDontMoveDontResize},
        {" 3 mm ", "<x:SizeWithCells>False</x:SizeWithCells>", 108000, atMoveAndResize},
        {"2147483646", "<x:SizeWithCells/><x:MoveWithCells/>", 2147483646, atDontMoveDontResize},
        {"2147483647", "", -1, atMoveAndResize},
        {"0", "", -1, atMoveAndResize},
        {"", "", -1, atMoveAndResize},
    };
    std::string vml = VmlHead + ShapeType;
    // The shape ids run from 1025 in the order of the cases, so the loop below finds the shape of
    // case i at 1025 + i.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        vml += "<v:shape id=\"Box " + std::to_string(i) + "\" o:spid=\"_x0000_s" + std::to_string(1025 + i) +
               "\" type=\"#_x0000_t202\" strokeweight=\"" + cases[i].Weight +
               "\"><x:ClientData ObjectType=\"Button\">" + cases[i].Flags +
               "<x:Anchor>1, 0, 1, 0, 2, 0, 2, 0</x:Anchor></x:ClientData></v:shape>";
    TVmlBook book(vml + "</xml>");
    book.ReadShapes();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Weight);
        IObjectProperties shape = book.Info.ObjectLoader.TryFindShape(static_cast<int>(1025 + i));
        ASSERT_NE(shape, nullptr);
        ASSERT_NE(shape->Line, nullptr);
        // The line style is there even when the weight gave no width; only its Width is then
        // without a value.
        ASSERT_NE(shape->Line->OwnLineStyle(), nullptr);
        const auto &width = shape->Line->OwnLineStyle()->Width;
        EXPECT_EQ(width.HasValue() ? std::int64_t(width.Value()) : -1, cases[i].Width);
        EXPECT_EQ(shape->Anchor.AnchorType, cases[i].AnchorType);
    }
}

// States 1 and 2 are kept as they are. The unknown state 3 is not an error but reads as 0, the
// same as an unticked box.
TEST(LegacyDrawingReader, CheckedTakesOnlyTheTickedAndMixedStates) {
    std::string vml = VmlHead + ShapeType;
    const char *const states[] = {"0", "1", "2", "3"};
    for (int i = 0; i < 4; ++i)
        vml += "<v:shape id=\"Check " + std::to_string(i) + "\" o:spid=\"_x0000_s" + std::to_string(1025 + i) +
               "\" type=\"#_x0000_t201\"><x:ClientData ObjectType=\"Checkbox\"><x:Anchor>1, 0, 1, 0, 2, 0, 2, 0"
               "</x:Anchor><x:Checked>" + states[i] + "</x:Checked></x:ClientData></v:shape>";
    TVmlBook book(vml + "</xml>");
    book.ReadShapes();
    const int expected[] = {0, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
        IObjectProperties box = book.Info.ObjectLoader.TryFindShape(1025 + i);
        ASSERT_NE(box, nullptr) << i;
        EXPECT_EQ(box->CheckboxState, expected[i]) << states[i];
    }
}

} // namespace
} // namespace sheet
