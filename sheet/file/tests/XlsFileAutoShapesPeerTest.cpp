// Autoshapes and connectors added from descriptions through the workbook object: what is refused,
// shape kinds, texts and names, places in the z-order and among a group's members, connectors
// joined to their shapes (also when described before them), saved as .xls and read back by us and
// through LibreOffice's .xlsx of our file.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/model/drawingml/Effects.h"
#include "sheet/model/drawingml/PictureFills.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/file/tests/SheetObjectAnchors.h"
#include "sheet/file/tests/SheetObjectFormulas.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/workbook/presets/ShapeOutline.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

constexpr int Rectangle = 1, Ellipse = 3, StraightConnector = 32;

std::u16string U(const std::string &text) {
    return Utf8ToUtf16(text);
}

TClientAnchor Cells(int row1, int col1, int row2, int col2) {
    return TClientAnchor::Create(atMoveAndResize, row1, 0, col1, 0, row2, 0, col2, 0);
}

// An autoshape description: the kind comes from the call that adds it.
IObjectProperties Shape(const std::u16string &name, const std::u16string &text,
                        const TClientAnchor &anchor = Cells(1, 1, 3, 3)) {
    IObjectProperties p = NewObjectProperties();
    p->ObjectType = 30;
    p->ShapeName = name;
    p->Anchor = anchor;
    p->TextBody.Text = TDrawingRichString::FromText(text);
    p->ShapeOptions = NewShapeProperties();
    return p;
}

IObjectProperties Connector(const std::u16string &name, std::int64_t start, std::int64_t end) {
    IObjectProperties p = Shape(name, u"");
    p->ShapeOptions->ShapeType = StraightConnector;
    p->ShapeOptions->IsConnector = true;
    p->ShapeOptions->ConnectionStart = TConnectorEnd::Create(static_cast<std::int32_t>(start), 3);
    p->ShapeOptions->ConnectionEnd = TConnectorEnd::Create(static_cast<std::int32_t>(end), 1);
    return p;
}

// A member of a group at (left, top) in the group's coordinates, 100 x 100.
IObjectProperties Member(IObjectProperties p, std::int64_t left, std::int64_t top) {
    p->Offset = TDrawingPoint::Create(TDrawingCoordinate::Create(left), TDrawingCoordinate::Create(top));
    p->Extent = TUISize{100, 100};
    return p;
}

std::string LibreOfficeShapes(const TTempFolder &folder, const std::string &xls) {
    const std::string name = xls.substr(xls.rfind('/') + 1);
    std::string view;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_shapes.py",
                          ConvertWithLibreOffice(folder, xls, "xlsx", "xlsx-" + name),
                          ConvertWithLibreOffice(folder, xls, "fods", "fods-" + name)},
                         &view),
              0)
        << view;
    return view;
}

TEST(XlsFileAutoShapes, WhatCannotBeAddedIsRefusedAndAddsNothing) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    IObjectProperties bare = NewObjectProperties();
    bare->Anchor = Cells(1, 1, 2, 2);
    EXPECT_EQ(CoreErrorOf([&] { book.AddAutoShape(Rectangle, *bare, 1, 1); }), 170);
    IObjectProperties loose = Shape(u"Loose", u"");
    loose->Anchor = TClientAnchor::Null();
    EXPECT_EQ(CoreErrorOf([&] { book.AddAutoShape(Rectangle, *loose, 1, 1); }), 170);
    // The anchor keeps its span, so its last cell must fit on the sheet as well.
    EXPECT_EQ(CoreErrorOf([&] { book.AddAutoShape(Rectangle, *Shape(u"Low", u""), 0, 1); }), 3);
    EXPECT_EQ(CoreErrorOf([&] { book.AddAutoShape(Rectangle, *Shape(u"Wide", u""), 1, 16384); }), 4);
    const int plain = book.AddAutoShape(Rectangle, *Shape(u"Plain", u""), 1, 1);
    // Only a group's own shape names a parent.
    EXPECT_EQ(AdapterErrorOf([&] {
                  book.AddAutoShapeAt(Rectangle, *Shape(u"Orphan", u""), 1, 1, book.ObjectShapeIdAt(plain), 0);
              }),
              58);
    EXPECT_EQ(AdapterErrorOf([&] { book.AddAutoShapeAt(Rectangle, *Shape(u"Orphan", u""), 1, 1, 999999, 0); }), 58);
    EXPECT_EQ(book.ObjectCount(), 1);
}

// Shapes of three kinds with their texts at the cells asked for, one put at the bottom of the
// z-order, and a connector between two of them: kept through a save and shown by LibreOffice.
TEST(XlsFileAutoShapes, ShapesAndAConnectorReachLibreOffice) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    const int pump = book.AddAutoShape(Rectangle, *Shape(u"Pump", u"Feed pump"), 2, 2);
    const int tank = book.AddAutoShape(Ellipse, *Shape(u"Tank", u"Day tank"), 2, 7);
    EXPECT_EQ(pump, 1);
    EXPECT_EQ(tank, 2);
    // Kind 0 keeps the description's own shape type.
    IObjectProperties valve = Shape(u"Valve", u"Valve", Cells(1, 1, 2, 2));
    valve->ShapeOptions->ShapeType = 4; // a diamond
    EXPECT_EQ(book.AddAutoShapeAt(0, *valve, 8, 4, 0, 1), 1);
    ASSERT_EQ(book.ObjectCount(), 3);
    EXPECT_EQ(book.ObjectNameAt(1), u"Valve");
    EXPECT_EQ(book.ObjectNameAt(2), u"Pump");
    // 0-based in the drawing.
    const TClientAnchor at = SheetObjectAnchor(book.Workbook().Sheets().Item(0), 0);
    EXPECT_EQ(at.Row1, 7);
    EXPECT_EQ(at.Col1, 3);
    EXPECT_EQ(at.Row2, 8);
    EXPECT_EQ(at.Col2, 4);

    const int line =
        book.AddAutoShape(StraightConnector, *Connector(u"Pipe", book.ObjectShapeIdAt(2), book.ObjectShapeIdAt(3)),
                          3, 4);
    EXPECT_EQ(line, 4);
    const std::string ours = folder.File("plant.xls");
    book.WriteWorkbookFile(U(ours), ffAutomatic);
    TXlsFile again;
    again.ReadWorkbookFile(U(ours));
    ASSERT_EQ(again.ObjectCount(), 4);
    EXPECT_EQ(again.ObjectNameAt(4), u"Pipe");
    EXPECT_EQ(again.ObjectShapeIdAt(2), book.ObjectShapeIdAt(2));

    const std::string view = LibreOfficeShapes(folder, ours);
    EXPECT_NE(view.find("Sheet1 shape Valve|diamond|Valve|"), std::string::npos) << view;
    EXPECT_NE(view.find("Sheet1 shape Pump|rect|Feed pump|"), std::string::npos) << view;
    EXPECT_NE(view.find("Sheet1 shape Tank|ellipse|Day tank|"), std::string::npos) << view;
    EXPECT_NE(view.find("Sheet1 joins Pipe|Pump|Tank|apart"), std::string::npos) << view;
    // The drawing order: the valve went to the bottom.
    EXPECT_LT(view.find("shape Valve"), view.find("shape Pump")) << view;
}

// A group described with its connector before the shapes it joins: once linked again, the
// connector follows its shapes into copies of the group.
TEST(XlsFileAutoShapes, AConnectorDescribedBeforeItsShapesFollowsThemIntoCopies) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    const int marker = book.AddAutoShape(Rectangle, *Shape(u"Marker", u""), 20, 1);
    // Shape ids are handed out in turn: the group's own shape, then its members in order.
    const std::int64_t next = book.ObjectShapeIdAt(marker) + 1;
    IObjectProperties group = NewObjectProperties();
    group->ShapeName = u"Station";
    group->Anchor = Cells(2, 2, 8, 8);
    group->Offset = TDrawingPoint::Create(TDrawingCoordinate::Create(0), TDrawingCoordinate::Create(0));
    group->Extent = TUISize{400, 400};
    group->Children = std::make_shared<std::vector<IObjectProperties>>();
    group->Children->push_back(Member(Connector(u"Hose", next + 2, next + 3), 100, 100));
    IObjectProperties left = Member(Shape(u"Left", u"L"), 0, 0), right = Member(Shape(u"Right", u"R"), 300, 300);
    left->ShapeOptions->ShapeType = Rectangle;
    right->ShapeOptions->ShapeType = Ellipse;
    group->Children->push_back(left);
    group->Children->push_back(right);
    EXPECT_EQ(book.AddShapeWithProperties(*group), 2);
    ASSERT_EQ(book.ObjectShapeIdAt(2), next);
    // A member added inside the group at the first place among its members.
    EXPECT_EQ(book.AddAutoShapeAt(Ellipse, *Member(Shape(u"Gauge", u"G"), 200, 0), 1, 1, next, 1), 2);

    book.InsertCopiesOfRange(TXlsCellRange::Create(2, 2, 8, 8), 10, 2, 1, 0);
    ASSERT_EQ(book.ObjectCount(), 3);
    const std::string ours = folder.File("copies.xls");
    book.WriteWorkbookFile(U(ours), ffAutomatic);

    const std::string view = LibreOfficeShapes(folder, ours);
    // Both groups list their members in order; each connector joins the shapes of its own group.
    std::size_t from = 0;
    for (int copy = 0; copy < 2; ++copy) {
        const std::size_t at = view.find("Sheet1 group Station", from);
        ASSERT_NE(at, std::string::npos) << view;
        const std::size_t gauge = view.find("shape >Gauge|ellipse|G|", at);
        const std::size_t hose = view.find("connector >Hose", at);
        const std::size_t leftAt = view.find("shape >Left|rect|L|", at);
        EXPECT_LT(gauge, hose) << view;
        EXPECT_LT(hose, leftAt) << view;
        EXPECT_NE(leftAt, std::string::npos) << view;
        from = at + 1;
    }
    const std::string joins = "Sheet1 joins Hose|Left|Right|together";
    const std::size_t first = view.find(joins);
    ASSERT_NE(first, std::string::npos) << view;
    EXPECT_NE(view.find(joins, first + 1), std::string::npos) << view;
}

// What a description says beyond kind and text: alternative text, a click hyperlink with its
// screen tip, the text body's anchoring and margins, an outer shadow and the adjust value of the
// geometry; we keep them through a save and LibreOffice shows them.
TEST(XlsFileAutoShapes, LinksTextBodyShadowAndGeometryOfADescriptionReachLibreOffice) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    IObjectProperties p = Shape(u"Manual", u"Read me", Cells(1, 1, 4, 4));
    p->AltText = u"Opens the pump manual";
    p->Title = u"Manual";
    p->ClickHyperlink = TDrawingHyperlink::Create(u"https://example.com/pump", u"", u"Pump manual", u"", false,
                                                  false, false);
    TBodyPr &body = p->TextBody.Body;
    body.Present = true;
    body.Anchor = baCenter;
    body.Wrap = true;
    body.LeftInset = body.RightInset = TDrawingCoordinate::Create(12700);
    body.TopInset = body.BottomInset = TDrawingCoordinate::Create(6350);
    p->EffectStyle = std::make_shared<TEffectStyle>();
    p->EffectStyle->EnsureEffects();
    auto effects = std::make_unique<TEffectList>();
    effects->Set(TEffectList::OuterShadow, std::make_unique<TOuterShadowEffect>(TDrawingColor::FromRgb(0xFF404040), 0,
                                                                               38100, 45, 1, 1, 0, 0, 0, true));
    p->EffectStyle->Effects->SetEffectList(std::move(effects));
    p->ShapeOptions->Geometry = PresetWithAdjusts(u"roundRect", {{u"adj", 30000}});
    const int manual = book.AddAutoShape(2, *p, 3, 2);

    struct Case {
        const char *what;
        int option;
        std::int64_t value;
    };
    const Case cases[] = {
        {"left margin", 0x0081, 12700}, {"top margin", 0x0082, 6350}, {"wrapped", 0x0085, -1},
        {"centred", 0x0087, 1},         {"shadow on", 0x023F, 0x00020002},
        // 45 degrees at 38100 EMU: as far right as down.
        {"shadow right", 0x0205, 26941}, {"shadow down", 0x0206, 26941},
        // 30 % of the shorter side in the binary format's 21600ths.
        {"corner", 0x0147, 6480},
    };
    const std::string ours = folder.File("manual.xls");
    book.WriteWorkbookFile(U(ours), ffAutomatic);
    TXlsFile again;
    again.ReadWorkbookFile(U(ours));
    for (const Case &c : cases)
        EXPECT_EQ(ShapeOption(again, 1, manual, c.option), c.value) << c.what;
    // Read back as a description: the link with its tip, the preset rebuilt with its adjust value.
    EXPECT_EQ(SheetObjectDescription(again.Workbook().Sheets().Item(0), manual - 1),
              "https://example.com/pump|Pump manual|<a:prstGeom prst=\"roundRect\"><a:avLst><a:gd name=\"adj\" "
              "fmla=\"val 30000\" /></a:avLst></a:prstGeom>");

    // LibreOffice takes neither the alternative text nor the body's anchoring from an .xls shape
    // (it aligns text by the text object), so only what it reads is compared.
    const std::string view = LibreOfficeShapes(folder, ours);
    const std::size_t at = view.find("Sheet1 shape Manual|roundRect|Read me|https://example.com/pump|");
    ASSERT_NE(at, std::string::npos) << view;
    EXPECT_EQ(view.substr(view.find("|shadow|", at), 21), "|shadow|adj=val 30000") << view;
}

// Options set one at a time on a shape we add: a whole value (the fill colour, blue-green-red), a
// flag of a boolean set (the shadow) and a text (the name); LibreOffice shows all three.
TEST(XlsFileAutoShapes, OptionsSetOneAtATimeReachLibreOffice) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    const int oval = book.AddAutoShapeSimple(Ellipse, Cells(2, 2, 5, 5), u"Oval");
    book.SetObjectIntProperty(oval, u"", 0x0181, 0x00336699);
    book.SetObjectFlagProperty(oval, u"", 0x023F, 1, true);
    book.SetObjectTextProperty(oval, u"@Oval", 0x0380, u"Tank");
    const std::string ours = folder.File("options.xls");
    book.WriteWorkbookFile(U(ours), ffAutomatic);

    const std::string view = LibreOfficeShapes(folder, ours);
    const std::size_t at = view.find("Sheet1 shape Tank|ellipse|");
    ASSERT_NE(at, std::string::npos) << view;
    const std::string line = view.substr(at, view.find('\n', at) - at);
    EXPECT_NE(line.find("|shadow|"), std::string::npos) << line;
    EXPECT_EQ(line.substr(line.rfind('|')), "|996633") << line;
}

// Picture objects (OBJ type 8) from descriptions: one marked as showing cells keeps its range,
// one with a picture-link flag and a class name stays an embedded control with its linked cell,
// the others are plain pictures; LibreOffice shows all three as pictures.
TEST(XlsFileAutoShapes, PictureControlsStayPictureControls) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    // A 1 x 1 PNG.
    const TBytes png = {0x89, 'P',  'N',  'G',  0x0D, 0x0A, 0x1A, 0x0A, 0,    0,    0,    0x0D, 'I',  'H',
                        'D',  'R',  0,    0,    0,    1,    0,    0,    0,    1,    8,    2,    0,    0,
                        0,    0x90, 0x77, 0x53, 0xDE, 0,    0,    0,    0x0C, 'I',  'D',  'A',  'T',  0x08,
                        0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0,    0,    0x03, 0x01, 0x01, 0,    0x18, 0xDD, 0x8D,
                        0xB0, 0,    0,    0,    0,    'I',  'E',  'N',  'D',  0xAE, 0x42, 0x60, 0x82};
    auto picture = [&](const std::u16string &name, int row) {
        IObjectProperties p = NewObjectProperties();
        p->ObjectType = 8;
        p->ShapeName = name;
        p->Anchor = Cells(row, 4, row + 2, 6);
        p->TBaseImageProperties::Fill = std::make_shared<TBlipFill>(
            0, false, CreateBlip(0, png, u"", u"image/png", nullptr), NullableTDrawingRelativeRect(), nullptr);
        return p;
    };
    IObjectProperties camera = picture(u"Camera", 1);
    camera->IsCamera = true;
    camera->LinkedCell = u"$A$1:$B$3";
    IObjectProperties control = picture(u"Image", 5);
    control->ShapeOptions = NewShapeProperties();
    control->ShapeOptions->LegacyFlag1 = true;
    control->OleProgId = u"Forms.Image.1";
    control->LinkedCell = u"$C$1";
    IObjectProperties plain = picture(u"Photo", 9);
    for (const IObjectProperties &p : {camera, control, plain})
        book.AddShapeWithProperties(*p);
    // A range that does not parse adds nothing.
    IObjectProperties broken = picture(u"Broken", 13);
    broken->IsCamera = true;
    broken->LinkedCell = u"$A$1:";
    EXPECT_ANY_THROW(book.AddShapeWithProperties(*broken));
    ASSERT_EQ(book.ObjectCount(), 3);

    const std::string ours = folder.File("pictures.xls");
    book.WriteWorkbookFile(U(ours), ffAutomatic);
    TXlsFile again;
    again.ReadWorkbookFile(U(ours));
    bool embedded = false;
    EXPECT_EQ(PictureLink(again, 1, 1, embedded), u"$A$1:$B$3");
    EXPECT_FALSE(embedded);
    PictureLink(again, 1, 2, embedded);
    EXPECT_TRUE(embedded);
    EXPECT_EQ(again.ObjectLinkedCellText(2, u""), u"$C$1");
    EXPECT_EQ(PictureLink(again, 1, 3, embedded), u"");
    EXPECT_FALSE(embedded);
    EXPECT_EQ(again.ImageCount(), 3);

    const std::string view = LibreOfficeShapes(folder, ours);
    for (const char *name : {"Camera", "Image", "Photo"})
        EXPECT_NE(view.find(std::string("Sheet1 shape ") + name + "|"), std::string::npos) << name << view;
}

} // namespace
} // namespace sheet
