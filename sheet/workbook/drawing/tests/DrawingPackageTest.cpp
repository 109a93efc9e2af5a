// Drawing, image, chart, web-extension and theme parts written into whole packages: part names,
// relationship numbering over the save, anchors and compatibility wrappers; and workbooks with
// pictures, shapes and a theme opened by openpyxl and rendered and re-saved by LibreOffice.
#include <gtest/gtest.h>

#include <filesystem>

#include "sheet/storage/package/tests/PackageTestSupport.h"
#include "DrawingTestSupport.h"
#include "sheet/storage/package/PackageReader.h"

// After the model headers: Qt's keyword macros would rename their parameters.
#include <QBuffer>
#include <QColor>
#include <QImage>

using namespace sheet;
using namespace drawingtest;

namespace {

// Builds whole packages in memory, reads them back and compares their XML text, part names and
// relationships with expected strings. SaveWorkbook plays the workbook writer: it writes workbook
// and sheet parts by hand, lets one drawing writer add theme and drawings, and ends with the
// charts and web extensions those drawings collected. TPackage then reads the bytes. Many expected
// ids depend on the writer's counter, which starts at the stored picture count, so an extra object
// or another order shifts them. Two tests hand a saved workbook to openpyxl and LibreOffice where
// these are installed.
const char16_t *const MainType = u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
const char16_t *const SheetType = u"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

// Encodes a one-colour picture in memory, so the tests need no image files. The result is PNG data
// whatever PictureKind an object later claims.
TByteArray Png(QColor color, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return TByteArray(data.begin(), data.end());
}

void WriteTextPart(TOpenXmlWriter &w, const std::u16string &name, const std::u16string &type, const std::string &text) {
    WriteFully(w.CreatePartStream(name, type), text.data(), static_cast<std::int64_t>(text.size()));
}

// Constant sizes make the expected EMU values easy to derive: at 9525 EMU per pixel a column of 64
// pixels is 609600 and a row of 20 pixels is 190500.
TXlsxDrawingSheet Worksheet(std::vector<TXlsxDrawingObjectPtr> objects, int kind = 0) {
    TXlsxDrawingSheet sheet;
    sheet.Kind = kind;
    sheet.Objects = std::move(objects);
    sheet.ColumnWidthPx = [](int) { return 64.0; };
    sheet.RowHeightPx = [](int) { return 20.0; };
    return sheet;
}

// Takes column before row, whereas Create wants row before column. Cells count from 1 and are
// written from 0. With zero offsets the far corner is the top left of its cell, so that cell is
// not covered: Cells(1, 1, 3, 5) spans two columns and four rows.
TClientAnchor Cells(int col1, int row1, int col2, int row2, int behaviour = atMoveAndResize) {
    return TClientAnchor::Create(behaviour, row1, 0, col1, 0, row2, 0, col2, 0);
}

// Writes "c:chartSpace" with the user-shapes relationship as the chart-part writer does.
class TTestChartWriter : public IXlsxChartPartWriter {
public:
    void WriteChartSpace(TXlsxDrawingWriter &drawing, const TXlsxChartSpace &chart, int n) override {
        TOpenXmlWriter &w = drawing.Writer();
        w.WriteStartRootNs(u"chartSpace", u"c", w.Namespaces().Uri(TOfficeNamespace::Chart));
        w.OpenElementNs(u"chart", u"c", u"", false);
        w.CloseElement();
        if (!chart.UserShapes.empty()) {
            // The same n names the target part, forms the relationship id and goes into r:id, so
            // the three agree: n 10 gives chartdrawing10.xml and rId10. A chart without user
            // shapes gets no relationship.
            w.AddRelationshipFromCurrent(MakeRelativePath(w.CurrentPartName(), ChartDrawingPartName(n)), 0,
                                         w.RelationshipId(n), w.Namespaces().Uri(TOfficeNamespace::ChartUserShapesRel));
            w.OpenElementNs(u"userShapes", u"c", u"", false);
            w.WriteAttrRelId(u"id", n);
            w.CloseElement();
        }
        w.WriteEndRoot();
    }
};

// Filled by position in the tests, as in {false, 6}, so a new field belongs at the end.
struct TSaveOptions {
    bool Strict = false;
    int StoredPictures = 0;
    TThemePtr Theme = CreateTheme();
};

// A workbook of the given sheets, each with its drawing, the theme and the collected parts.
TBytes SaveWorkbook(const std::vector<TXlsxDrawingSheet> &sheets, const TSaveOptions &options = {}) {
    const TOpenXmlNamespaces &ns = OpenXmlNamespaceTable(options.Strict);
    TMemoryStream stream;
    {
        // The inner block ends both writers before the stream is read. A zip package gets its
        // directory at the end, so Close has to come before Data.
        TOpenXmlWriter w(&stream, ns, true);
        TXlsxDrawingWriter drawing(w, options.StoredPictures);
        std::string sheetList;
        // Sheet 1 gets rId1 here, sheet 2 rId2 and so on, and the relationship added in the later
        // loop must use the same number.
        for (std::size_t i = 1; i <= sheets.size(); ++i)
            sheetList += "<sheet name=\"Sheet" + std::to_string(i) + "\" sheetId=\"" + std::to_string(i) +
                         "\" r:id=\"rId" + std::to_string(i) + "\"/>";
        WriteTextPart(w, u"/xl/workbook.xml", MainType,
                      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><workbook xmlns=\"" +
                          S(ns.MainNamespace()) + "\" xmlns:r=\"" + S(ns.RelationshipsNamespace()) + "\"><sheets>" +
                          sheetList + "</sheets></workbook>");
        w.AddPartRelationship(u"", u"xl/workbook.xml", u"rId1", ns.OfficeDocumentRel(), 0);
        drawing.WriteThemePart(false, *options.Theme, {}, static_cast<int>(sheets.size()));
        for (std::size_t i = 1; i <= sheets.size(); ++i) {
            const std::u16string sheetPart = u"/xl/worksheets/sheet" + IntToString(static_cast<int>(i)) + u".xml";
            // The sheet text refers to its drawing as rId1, which is why WriteDrawingPart gets 1
            // as its relationship number.
            WriteTextPart(w, sheetPart, SheetType,
                          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><worksheet xmlns=\"" +
                              S(ns.MainNamespace()) + "\" xmlns:r=\"" + S(ns.RelationshipsNamespace()) +
                              "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData>"
                              "<drawing r:id=\"rId1\"/></worksheet>");
            w.AddPartRelationship(u"/xl/workbook.xml", u"worksheets/sheet" + IntToString(static_cast<int>(i)) + u".xml",
                                  u"rId" + IntToString(static_cast<int>(i)), ns.WorksheetRel(), 0);
            // Relationships are kept per part, so what one drawing has written must not count for
            // the next.
            drawing.ResetWrittenTargets();
            drawing.WriteDrawingPart(1, sheets[i - 1], sheetPart, static_cast<int>(i));
        }
        TTestChartWriter charts;
        // Drawing parts merely note the charts and web extensions they refer to, so these two
        // calls come after the last sheet and before Close.
        drawing.WriteChartParts(charts);
        drawing.WriteWebExtensionParts();
        w.Close();
    }
    return stream.Data();
}

struct TPackage {
    explicit TPackage(TBytes bytes) : Bytes(std::move(bytes)), Stream(Bytes), Reader(Stream) {}
    bool Has(const std::u16string &name) { return Reader.PartExists(name); }
    std::string Text(const std::u16string &name) {
        std::unique_ptr<TPackagePartReader> part = Reader.GetPart(name);
        // A missing part is reported here without ending the test, and the empty text keeps the
        // checks that follow from using a null reader.
        EXPECT_TRUE(part) << S(name);
        return part ? Tidy(ReadWhole(part->Stream())) : "";
    }
    // "id target type-tail" per relationship, sorted by id.
    std::vector<std::string> Rels(const std::u16string &name) {
        std::vector<std::string> lines;
        for (const auto &entry : Reader.GetRelationships(name)) {
            const TRelationship &r = entry.value;
            // Keeps what follows the last slash of the type, such as image or hyperlink. Without a
            // slash rfind gives npos, and npos + 1 wraps to 0, so the whole type stays.
            lines.push_back(S(r.Id) + " " + S(r.Target) + " " + S(r.Type.substr(r.Type.rfind(u'/') + 1)) +
                            (r.External ? " External" : ""));
        }
        // Plain text order, in which rId10 comes before rId2; expected lists have to be written
        // the same way.
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    // Members are built in declaration order, whatever the initialiser list says. Stream is made
    // from Bytes and Reader from Stream, so the three must keep this order.
    TBytes Bytes;
    TMemoryStream Stream;
    TPackageReader Reader;
};

std::size_t Count(const std::string &text, const std::string &what) {
    std::size_t n = 0;
    // The search goes on one character after a match, so overlapping matches count too: aa is
    // found twice in aaa.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Makes a picture object that passes the writer's filter: with a fresh option list, lacking the
// option set here, it would be skipped. Kind 3 leads to a .png part and kind 2 to a .jpeg one. A
// store number of -1 makes the writer take the next number of its counter, while 2 fixes both rId2
// and image2.
TXlsxDrawingObjectPtr Picture(std::int64_t id, const TByteArray &bytes, int store = -1) {
    auto pic = NewObject(8, id, PictureFrameShapeType);
    pic->Options->SetLong(0x0104, 1, 0);
    pic->PictureBytes = bytes;
    pic->PictureKind = 3;
    pic->StoreNumber = store;
    pic->LockAspectRatio = true;
    return pic;
}

// Create copies the sheet and lets SheetAndNumber.Sheet point into that copy. Clear assigns a
// fresh record, so the pointer goes together with the copy it depends on and the number falls back
// to 0.
TEST(DrawingReferenceRecords, ClearedRecordsHoldNothing) {
    TXlsxDrawingSheet sheet;
    auto chart = std::make_shared<TXlsxChartSpace>();
    TPartsAndRelationships parts;
    TXlsxChartAndUri reference = TXlsxChartAndUri::Create(u"/xl/charts/chart1.xml", chart,
                                                          TSheetAndNumber::Create(&sheet, 2));
    EXPECT_EQ(reference.SheetAndNumber.SheetNumber, 2);
    reference.Clear();
    EXPECT_EQ(reference.Uri, u"");
    EXPECT_EQ(reference.ChartSpace, nullptr);
    EXPECT_EQ(reference.SheetAndNumber.Sheet, nullptr);
    EXPECT_EQ(reference.SheetAndNumber.SheetNumber, 0);
    TXlsxWebExtAndUri extension = TXlsxWebExtAndUri::Create(u"rId3", u"/xl/drawings/drawing1.xml", &parts);
    EXPECT_EQ(extension.SourceUri, u"/xl/drawings/drawing1.xml");
    extension.Clear();
    EXPECT_EQ(extension.RelationshipId, u"");
    EXPECT_EQ(extension.SourceUri, u"");
    EXPECT_EQ(extension.Parts, nullptr);
}

} // namespace

// The counter starts at 6. The first red picture takes 7 for its id and its part. The second has
// the same bytes, so it gets id 8 but points to image7.png again, and no image8 exists. The two
// stored pictures use store number 2 and share one relationship. The blue one takes 9.
TEST(DrawingPictures, IdenticalBytesShareOneMediaPart) {
    const TByteArray red = Png(Qt::red, 8, 8);
    auto first = Picture(2, red), second = Picture(3, red), stored1 = Picture(4, red, 2), stored2 = Picture(5, red, 2);
    for (auto *p : {&first, &second, &stored1, &stored2})
        (*p)->Anchor = Cells(1, 1, 3, 5);
    auto uncropped = Picture(6, Png(Qt::blue, 4, 4));
    // The bytes are PNG; the kind alone decides the .jpeg name expected below.
    uncropped->PictureKind = 2;
    uncropped->Anchor = Cells(4, 1, 5, 2);
    TPackage package(SaveWorkbook({Worksheet({first, second, stored1, stored2, uncropped})}, {false, 6}));
    EXPECT_EQ(package.Rels(u"/xl/drawings/drawing1.xml"),
              (std::vector<std::string>{"rId2 ../media/image2.png image", "rId7 ../media/image7.png image",
                                        "rId8 ../media/image7.png image", "rId9 ../media/image9.jpeg image"}));
    EXPECT_TRUE(package.Has(u"/xl/media/image7.png"));
    EXPECT_TRUE(package.Has(u"/xl/media/image9.jpeg"));
    EXPECT_FALSE(package.Has(u"/xl/media/image8.png"));
    const std::string xml = package.Text(u"/xl/drawings/drawing1.xml");
    // Two pictures embed rId2, yet the relationship list above holds it once.
    EXPECT_EQ(Count(xml, R"(r:embed="rId2")"), 2u);
    EXPECT_NE(xml.find(R"(<xdr:cNvPicPr><a:picLocks noChangeAspect="1"/></xdr:cNvPicPr>)"), std::string::npos);
    EXPECT_NE(xml.find(R"(<xdr:blipFill rotWithShape="1"><a:blip xmlns:r=")" + S(OpenXmlNamespaceTable(false).RelationshipsNamespace()) +
                           R"(" r:embed="rId9"/><a:srcRect/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>)"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find(R"(<xdr:cNvPr id="2" name="Picture 2"/>)"), std::string::npos);
}

TEST(DrawingPictures, PhotoLayerTransformsAndCompression) {
    auto pic = Picture(2, Png(Qt::red, 4, 4));
    pic->Anchor = Cells(1, 1, 2, 2);
    pic->BlipCompression = bcPrint;
    const TByteArray layerBytes = {1, 2, 3};
    // The layer's own extension list, as a reader keeps it: one transform, written back once.
    TBlipTransformList::Slots layerTransforms;
    layerTransforms.push_back(
        std::make_unique<TUnknownBlipTransform>(u"extLst", u"<a:extLst><a:ext uri=\"{Y}\"/></a:extLst>"));
    const TBlipTransformList layerList(std::move(layerTransforms));
    // The layer gets its bytes and content type apart from the picture, so it becomes a second
    // image part, hdphoto2.wdp, with its own relationship rId2. The transform list is passed by
    // address and stays in scope until the save is done.
    pic->PhotoLayer = std::make_shared<TBlipPhotoLayer>(layerBytes, u"", u"image/vnd.ms-photo", &layerList);
    TBlipTransformList::Slots transforms;
    // Fractions are written in thousandths of a percent, so 0.5 becomes 50000.
    transforms.push_back(std::make_unique<TAlphaModFixBlipTransform>(0.5));
    // The two colours differ just in their alpha byte. The written srgbClr has six digits, so both
    // come out as FFFFFF.
    transforms.push_back(std::make_unique<TColorChangeBlipTransform>(TDrawingColor::FromRgb(0xFFFFFFFF),
                                                                TDrawingColor::FromRgb(0x00FFFFFF), false));
    pic->BlipTransforms = std::make_shared<TBlipTransformList>(std::move(transforms));
    // A fixed-point number with 16 fraction bits: 0x8000 / 0x10000 is 0.5, which the source
    // rectangle shows as t="50000".
    pic->Options->SetLong(0x0100, 0x8000, 0);
    TPackage package(SaveWorkbook({Worksheet({pic})}));
    const std::string xml = package.Text(u"/xl/drawings/drawing1.xml");
    EXPECT_NE(xml.find(R"(cstate="print")"), std::string::npos);
    EXPECT_NE(xml.find(R"(<a:alphaModFix amt="50000"/><a:clrChange useA="0"><a:clrFrom><a:srgbClr val="FFFFFF"/>)"
                       R"(</a:clrFrom><a:clrTo><a:srgbClr val="FFFFFF"/></a:clrTo></a:clrChange><a:extLst>)"
                       R"(<a:ext uri="{BEBA8EAE-BF5A-486C-A8C5-ECC9F3942E4B}"><a14:imgProps )"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find(R"(<a:srcRect t="50000"/>)"), std::string::npos);
    EXPECT_NE(xml.find(R"(<a:extLst><a:ext uri="{Y}"/></a:extLst></a14:imgLayer>)"), std::string::npos) << xml;
    // First and last occurrence at the same place means the layer's list was not written a second
    // time.
    EXPECT_EQ(xml.find(R"({Y})"), xml.rfind(R"({Y})")) << "once";
    EXPECT_EQ(package.Rels(u"/xl/drawings/drawing1.xml"),
              (std::vector<std::string>{"rId1 ../media/image1.png image", "rId2 ../media/hdphoto2.wdp hdphoto"}));
    EXPECT_TRUE(package.Has(u"/xl/media/hdphoto2.wdp"));
}

// Changes one object step by step, so the order of the checks matters. A picture with a fresh
// option list is refused; as type 2 the same object is accepted on a worksheet, refused on sheet
// kind 2, and refused on a worksheet too once it has no client data.
TEST(DrawingPictures, PictureWithoutPictureOptionsIsNotWritten) {
    auto pic = Picture(2, Png(Qt::red, 2, 2));
    pic->Options = NewShapeOptionList();
    EXPECT_FALSE(ShouldWriteDrawingObject(0, *pic, false));
    pic->ObjectType = 2;
    EXPECT_TRUE(ShouldWriteDrawingObject(0, *pic, false));
    EXPECT_FALSE(ShouldWriteDrawingObject(2, *pic, false));
    pic->HasClientData = false;
    EXPECT_FALSE(ShouldWriteDrawingObject(0, *pic, false));
}

// Puts objects with differing anchors on one sheet and saves it under both namespace tables.
// Horizontal offsets count in 1024ths of the column width, so 512 is half a column, or 32 pixels
// and 304800 EMU.
TEST(DrawingParts, AnchorsNamesAndCompatibilityWrappers) {
    auto rect = NewObject(30, 3, 1);
    TClientAnchor anchor = Cells(2, 2, 3, 4);
    // A full 1024 stays in column 2, as offset 609600, and doesn't become column 3 with offset 0.
    anchor.SetDx1(1024);
    anchor.SetDx2(40); // 2.5 pixels of a 64-pixel column: halves go to the even pixel
    rect->Anchor = anchor;
    auto oneCell = NewObject(3, 7, 3);
    oneCell->Anchor = Cells(1, 1, 2, 3, atMoveDontResize);
    // The one-cell form has a start cell and a size in place of an end cell: one column and two
    // rows give 609600 by 381000.
    oneCell->Anchor.CellAnchorType = caOneCell;
    auto keepsSize = NewObject(2, 8, 1);
    keepsSize->Anchor = Cells(1, 1, 2, 2, atMoveDontResize);
    keepsSize->Locked = false;
    // Half a pixel rounds to the even neighbour: 1.5 goes up to 2, as 2.5 above goes down to 2.
    // Both offsets end at 19050 EMU.
    keepsSize->Anchor.SetDx2(24); // 1.5 pixels
    auto button = NewObject(7, 1025, 201);
    button->Anchor = Cells(5, 5, 6, 6);
    auto absolute = NewObject(2, 9, 1);
    absolute->Anchor = Cells(1, 1, 2, 2, atDontMoveDontResize);
    auto narrow = NewObject(3, 6, 3); // half of one 64-pixel column
    narrow->Anchor = Cells(1, 1, 1, 2, atMoveDontResize);
    narrow->Anchor.CellAnchorType = caOneCell;
    narrow->Anchor.SetDx2(512);
    auto note = NewObject(25, 1026, 202);
    note->Anchor = Cells(1, 1, 2, 2);
    note->TextObject = TDrawingTextObject{TDrawingRichString::FromText(u"note"), 1, 0, u""};

    for (bool strict : {false, true}) {
        TXlsxDrawingSheet sheet = Worksheet({rect, oneCell, keepsSize, button, absolute, narrow});
        // The note is kept apart from Objects. It shows up in the strict drawing, and the
        // transitional one is expected to leave it out.
        sheet.Notes = {note};
        TPackage package(SaveWorkbook({sheet}, {strict}));
        const std::string xml = package.Text(u"/xl/drawings/drawing1.xml");
        SCOPED_TRACE(strict ? "strict" : "transitional");
        EXPECT_NE(xml.find("<xdr:twoCellAnchor><xdr:from><xdr:col>1</xdr:col><xdr:colOff>609600</xdr:colOff>"
                           "<xdr:row>1</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from>"),
                  std::string::npos)
            << xml;
        EXPECT_NE(xml.find("<xdr:to><xdr:col>2</xdr:col><xdr:colOff>19050</xdr:colOff><xdr:row>3</xdr:row>"),
                  std::string::npos)
            << xml;
        EXPECT_NE(xml.find("<xdr:to><xdr:col>1</xdr:col><xdr:colOff>19050</xdr:colOff><xdr:row>1</xdr:row>"),
                  std::string::npos)
            << xml;
        EXPECT_NE(xml.find(R"(<xdr:cNvPr id="3" name="Rectangle 3"/>)"), std::string::npos);
        EXPECT_NE(xml.find(R"(<xdr:oneCellAnchor><xdr:from><xdr:col>0</xdr:col>)"), std::string::npos);
        EXPECT_NE(xml.find(R"(<xdr:ext cx="609600" cy="381000"/>)"), std::string::npos) << xml;
        EXPECT_NE(xml.find(R"(<xdr:twoCellAnchor editAs="oneCell">)"), std::string::npos);
        EXPECT_NE(xml.find(R"(<xdr:twoCellAnchor editAs="absolute">)"), std::string::npos);
        EXPECT_NE(xml.find(R"(<xdr:ext cx="304800" )"), std::string::npos) << xml;
        EXPECT_NE(xml.find(R"(<xdr:clientData fLocksWithSheet="0"/>)"), std::string::npos);
        // Six objects are written in the transitional form, and the unlocked one has an attribute
        // on its clientData, which leaves five plain ones. The strict form adds the note and so
        // reaches six.
        EXPECT_EQ(Count(xml, "<xdr:clientData/>"), strict ? 6u : 5u);
        const std::string choice = "<mc:AlternateContent xmlns:mc=\"http://schemas.openxmlformats.org/"
                                   "markup-compatibility/2006\"><mc:Choice xmlns:a14=\"http://schemas.microsoft.com/"
                                   "office/drawing/2010/main\" Requires=\"a14\"><xdr:twoCellAnchor>";
        // The wrapper goes around the whole anchor, and its fallback is empty, so a reader that
        // doesn't know a14 sees no object there.
        EXPECT_NE(xml.find(choice), std::string::npos) << xml;
        EXPECT_NE(xml.find("</xdr:twoCellAnchor></mc:Choice><mc:Fallback/></mc:AlternateContent>"), std::string::npos);
        if (!strict) {
            // The spid is the legacy shape id 1025 behind a NUL character and an s; the XML writer
            // escapes the NUL as _x0000_.
            EXPECT_NE(xml.find(R"(<xdr:cNvPr id="1025" name="Button 1025" hidden="1"><a:extLst>)"
                               R"(<a:ext uri="{63B3BB69-23CF-44E3-9099-C40C66FF867C}"><a14:compatExt )"
                               R"(spid="_x0000_s1025"/></a:ext></a:extLst></xdr:cNvPr>)"),
                      std::string::npos)
                << xml;
            EXPECT_EQ(xml.find("Comment 1026"), std::string::npos);
        } else {
            EXPECT_NE(xml.find(R"(<xdr:cNvPr id="1025" name="Button 1025"/>)"), std::string::npos) << xml;
            EXPECT_NE(xml.find(R"(<xdr:cNvPr id="1026" name="Comment 1026"/>)"), std::string::npos);
            EXPECT_NE(xml.find(R"(type="TxLink">)"), std::string::npos);
        }
    }
}

// The hidden flag counts only with its use bit; an anchor whose far corner lies before its near one
// gives the object no size.
TEST(DrawingParts, HiddenFlagWithItsUseBitAndBackwardAnchors) {
    // The hidden bit is 0x2 and its use bit 0x20000. Both are set in the first and last rows; the
    // extra bit 0x8 of the last row changes nothing.
    const struct {
        std::uint32_t Flags;
        bool Hidden;
    } flags[] = {{0x20002, true}, {0x20000, false}, {0x00002, false}, {0x2000A, true}};
    std::vector<TXlsxDrawingObjectPtr> objects;
    for (std::size_t i = 0; i < std::size(flags); ++i) {
        auto shape = NewObject(2, static_cast<std::int64_t>(10 + i), 1);
        shape->Anchor = Cells(1, 1, 2, 2);
        shape->Options->SetLong(0x03BF, flags[i].Flags, 0);
        objects.push_back(shape);
    }
    auto backward = NewObject(3, 20, 3);
    // Runs from column 4 back to 2 and from row 6 back to 3. Taken as they are, the differences
    // would be negative; the expected extent is 0 in both directions.
    backward->Anchor = Cells(4, 6, 2, 3, atMoveDontResize);
    backward->Anchor.CellAnchorType = caOneCell;
    objects.push_back(backward);
    TPackage package(SaveWorkbook({Worksheet(objects)}));
    const std::string xml = package.Text(u"/xl/drawings/drawing1.xml");
    for (std::size_t i = 0; i < std::size(flags); ++i) {
        const std::string id = std::to_string(10 + i);
        EXPECT_EQ(xml.find("<xdr:cNvPr id=\"" + id + "\" name=\"Rectangle " + id + "\" hidden=\"1\"/>") !=
                      std::string::npos,
                  flags[i].Hidden)
            << std::hex << flags[i].Flags << "\n"
            << xml;
    }
    EXPECT_NE(xml.find(R"(<xdr:ext cx="0" cy="0"/>)"), std::string::npos) << xml;
}

// A group has two rectangles: where it lies and the coordinate space of its members. The outer
// group uses GroupRect for both. The inner one lies in 500 by 500 units of its parent while its
// members count in 1000 by 1000, so they appear at half size.
TEST(DrawingParts, GroupsNestWithoutAnchorsAndConnectorsNameTheirEnds) {
    auto inner = NewObject(0, 11, 0);
    inner->GroupRect = {0, 0, 1000, 1000};
    inner->ChildAnchor = std::array<std::int64_t, 4>{0, 0, 500, 500};
    auto leaf = NewObject(3, 12, 3);
    leaf->ChildAnchor = std::array<std::int64_t, 4>{10, 20, 110, 220};
    inner->Members = {leaf};
    auto connector = NewObject(1, 13, 32);
    connector->ShapeFlags = DrawingConnector;
    connector->ChildAnchor = std::array<std::int64_t, 4>{0, 0, 100, 0};
    // Names the shape with id 12 and its connection site 2. The shape sits in another group, which
    // doesn't matter since the link goes by id. With no end set, endCxn is left out.
    connector->ConnectionStart = TDrawingConnection{12, 2};
    auto outer = NewObject(0, 10, 0);
    outer->GroupRect = {0, 0, 2000, 1000};
    outer->Anchor = Cells(1, 1, 4, 8);
    outer->Members = {inner, connector};
    TPackage package(SaveWorkbook({Worksheet({outer})}));
    const std::string xml = package.Text(u"/xl/drawings/drawing1.xml");
    EXPECT_EQ(Count(xml, "<xdr:grpSp>"), 2u);
    // Members are placed by ChildAnchor, so the one cell anchor and the one clientData belong to
    // the outer group.
    EXPECT_EQ(Count(xml, "<xdr:twoCellAnchor>"), 1u) << xml;
    EXPECT_EQ(Count(xml, "<xdr:clientData/>"), 1u);
    EXPECT_NE(xml.find(R"(<xdr:grpSpPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="2000" cy="1000"/>)"
                       R"(<a:chOff x="0" y="0"/><a:chExt cx="2000" cy="1000"/></a:xfrm></xdr:grpSpPr>)"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find(R"(<a:off x="0" y="0"/><a:ext cx="500" cy="500"/><a:chOff x="0" y="0"/>)"
                       R"(<a:chExt cx="1000" cy="1000"/>)"),
              std::string::npos);
    EXPECT_NE(xml.find(R"(<xdr:cxnSp><xdr:nvCxnSpPr><xdr:cNvPr id="13" name="Line 13"/><xdr:cNvCxnSpPr>)"
                       R"(<a:stCxn id="12" idx="2"/></xdr:cNvCxnSpPr></xdr:nvCxnSpPr>)"),
              std::string::npos)
        << xml;
}

TEST(DrawingParts, ShapeStyleHyperlinksAndKeptParagraphs) {
    auto shape = NewObject(2, 4, 1);
    shape->Anchor = Cells(1, 1, 2, 2);
    TDrawingColor accent = TDrawingColor::FromTheme(4), background = TDrawingColor::FromTheme(4);
    background.Theme = 256;
    // The two middle references have no colour, so they are written as empty elements. The font
    // reference turns index 1 into the word minor.
    shape->StyleRefs = TDrawingStyleRefs{{2, accent}, {1, {}}, {0, {}}, {1, background}};
    shape->ClickHyperlink = TDrawingHyperlink::Create(u"#Sheet2!A1", u"", u"tip", u"", false, true, false);
    shape->HoverHyperlink = TDrawingHyperlink::Create(u"file:///tmp/x.txt", u"", u"", u"", false, true, false);
    TTxPr kept;
    TDrawingTextParagraph p = Paragraph(u"kept");
    // Differs from the run text, so the searches below can tell by the words which of the two was
    // written.
    p.PreservedXml = u"<a:r><a:t>from the file</a:t></a:r>";
    kept.Text = TDrawingRichString::SetParagraphs({p});
    shape->KeptText = kept;
    TPackage package(SaveWorkbook({Worksheet({shape})}));
    const std::string xml = package.Text(u"/xl/drawings/drawing1.xml");
    EXPECT_NE(xml.find(R"(<xdr:style><a:lnRef idx="2"><a:schemeClr val="accent1"/></a:lnRef><a:fillRef idx="1"/>)"
                       R"(<a:effectRef idx="0"/><a:fontRef idx="minor"><a:schemeClr val="bg1"/></a:fontRef></xdr:style>)"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find(R"(r:id="rId1" tooltip="tip"/><a:hlinkHover )"), std::string::npos);
    // Kept paragraphs go into the Choice; the fallback has the runs.
    EXPECT_NE(xml.find("<a:p><a:r><a:t>from the file</a:t></a:r></a:p>"), std::string::npos);
    EXPECT_NE(xml.find("<mc:Fallback><xdr:sp>"), std::string::npos);
    EXPECT_NE(xml.find("<a:t>kept</a:t>"), std::string::npos);
    // The shape is written twice, in the Choice and in the Fallback, and each copy adds its two
    // links, hence four ids. A target inside the workbook, starting with #, isn't marked external.
    EXPECT_EQ(package.Rels(u"/xl/drawings/drawing1.xml"),
              (std::vector<std::string>{"rId1 #Sheet2!A1 hyperlink", "rId2 file:///tmp/x.txt hyperlink External",
                                        "rId3 #Sheet2!A1 hyperlink", "rId4 file:///tmp/x.txt hyperlink External"}));
}

// Chart parts are numbered 1 and 2 on their own, while relationship ids come from the save
// counter, which starts at 6. The two drawings take 7 and 8. When the chart parts are written, the
// first takes 9 and the second 10, so the user shapes end up in chartdrawing10.xml.
TEST(DrawingCharts, ChartPartsFollowTheSaveCounter) {
    auto chartWith = std::make_shared<TXlsxChartSpace>();
    auto userShape = NewObject(6, 2, 202);
    userShape->TextObject = TDrawingTextObject{TDrawingRichString::FromText(u"label"), 1, 0, u""};
    auto relative = NewObject(2, 3, 1);
    // The first shape keeps an absolute size, given by the last two values in EMU. The second ends
    // at a fraction of the chart, here 0.75 across and the full height.
    chartWith->UserShapes = {{userShape, true, 0.1, 0.2, 0, 0, 914400, 457200}, {relative, false, 0.5, 0.5, 0.75, 1}};
    auto first = NewObject(5, 2, 0);
    first->Chart = std::make_shared<TXlsxChartSpace>();
    first->Anchor = Cells(1, 1, 5, 10);
    auto second = NewObject(5, 2, 0);
    second->Chart = chartWith;
    second->Anchor = Cells(1, 1, 5, 10);
    TPackage package(SaveWorkbook({Worksheet({first}), Worksheet({second})}, {false, 6}));
    EXPECT_EQ(package.Rels(u"/xl/drawings/drawing1.xml"),
              (std::vector<std::string>{"rId7 ../charts/chart1.xml chart"}));
    EXPECT_EQ(package.Rels(u"/xl/drawings/drawing2.xml"),
              (std::vector<std::string>{"rId8 ../charts/chart2.xml chart"}));
    EXPECT_EQ(package.Rels(u"/xl/charts/chart1.xml"), std::vector<std::string>{});
    EXPECT_EQ(package.Rels(u"/xl/charts/chart2.xml"),
              (std::vector<std::string>{"rId10 ../drawings/chartdrawing10.xml chartUserShapes"}));
    EXPECT_FALSE(package.Has(u"/xl/drawings/chartdrawing9.xml"));
    const std::string frame = package.Text(u"/xl/drawings/drawing1.xml");
    EXPECT_NE(frame.find(R"(<xdr:graphicFrame><xdr:nvGraphicFramePr><xdr:cNvPr id="2" name="Chart 2"/>)"
                         R"(<xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x="0" y="0"/>)"
                         R"(<a:ext cx="0" cy="0"/></xdr:xfrm><a:graphic><a:graphicData )"
                         R"(uri="http://schemas.openxmlformats.org/drawingml/2006/chart"><c:chart )"),
              std::string::npos)
        << frame;
    const std::string shapes = package.Text(u"/xl/drawings/chartdrawing10.xml");
    EXPECT_NE(shapes.find(R"(<cdr:absSizeAnchor xmlns:cdr="http://schemas.openxmlformats.org/drawingml/2006/)"
                          R"(chartDrawing"><cdr:from><cdr:x>0.1</cdr:x><cdr:y>0.2</cdr:y></cdr:from>)"
                          R"(<cdr:ext cx="914400" cy="457200"/><cdr:sp>)"),
              std::string::npos)
        << shapes;
    EXPECT_NE(shapes.find(R"(<cdr:to><cdr:x>0.75</cdr:x><cdr:y>1</cdr:y></cdr:to>)"), std::string::npos);
    EXPECT_NE(shapes.find(R"(<cdr:relSizeAnchor xmlns:cdr="http://schemas.openxmlformats.org/drawingml/2006/)"
                          R"(chartDrawing"><cdr:from><cdr:x>0.5</cdr:x><cdr:y>0.5</cdr:y></cdr:from><cdr:to>)"),
              std::string::npos)
        << shapes;
    // Anchors in a chart drawing have no clientData, in contrast to those on a sheet.
    EXPECT_EQ(shapes.find("clientData"), std::string::npos);
}

TEST(DrawingCharts, ChartSheetsAndSlicersAreGraphicFrames) {
    auto chart = NewObject(5, 1, 0);
    chart->Chart = std::make_shared<TXlsxChartSpace>();
    chart->Anchor = Cells(1, 1, 3, 6);
    // Two and a half columns make 160 pixels, or 1524000 EMU, and five rows make 100 pixels, or
    // 952500. On a chart sheet this is the size of an absolute anchor at 0, 0.
    chart->Anchor.SetDx2(512);
    chart->LockAspectRatio = true;
    TXlsxDrawingSheet chartSheet = Worksheet({}, 1);
    // A chart sheet takes its one chart from ChartSheetObject; the list of objects stays empty.
    chartSheet.ChartSheetObject = chart;
    auto slicer = NewObject(30, 9, 201);
    // The extension's XML is put into graphicData as it stands, and the uri expected there equals
    // its namespace. Readers that don't know it get the plain shape of the fallback.
    slicer->Extension = std::make_shared<TXlsxObjectExtension>(
        u"<sle:slicer xmlns:sle=\"http://schemas.microsoft.com/office/drawing/2010/slicer\" name=\"S\"/>", etSlicer);
    slicer->Anchor = Cells(1, 1, 2, 4);
    TPackage package(SaveWorkbook({chartSheet, Worksheet({slicer})}));
    const std::string sheet = package.Text(u"/xl/drawings/drawing1.xml");
    EXPECT_NE(sheet.find(R"(<xdr:absoluteAnchor><xdr:pos x="0" y="0"/><xdr:ext cx="1524000" cy="952500"/>)"
                         R"(<xdr:graphicFrame><xdr:nvGraphicFramePr><xdr:cNvPr id="1" name="Chart 1"/>)"
                         R"(<xdr:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect="1"/></xdr:cNvGraphicFramePr>)"),
              std::string::npos)
        << sheet;
    EXPECT_TRUE(package.Has(u"/xl/charts/chart1.xml"));
    const std::string slicers = package.Text(u"/xl/drawings/drawing2.xml");
    EXPECT_NE(slicers.find(R"(<a:graphicData uri="http://schemas.microsoft.com/office/drawing/2010/slicer">)"
                           R"(<sle:slicer )"),
              std::string::npos)
        << slicers;
    EXPECT_NE(slicers.find(R"(</mc:Choice><mc:Fallback><xdr:sp>)"), std::string::npos);
    EXPECT_NE(slicers.find(R"(<xdr:clientData fPrintsWithSheet="0"/>)"), std::string::npos);
}

TEST(DrawingCharts, WebExtensionTreesAreWrittenWithTheirIds) {
    TPartsAndRelationships tree;
    // The id rIdX is not carried over: the drawing takes its next number, rId1. The relative
    // target comes out as an absolute part name.
    tree.Relationship = {u"rIdX", u"../webextensions/webextension1.xml", OfficeUri(u"2011/relationships/webextension"),
                         false};
    tree.ContentType = u"application/vnd.ms-office.webextension+xml";
    const std::string body = "<we:webextension xmlns:we=\"http://schemas.microsoft.com/office/webextensions/"
                             "webextension/2010/11\" id=\"{1}\"/>";
    tree.Bytes = TBytes(body.begin(), body.end());
    auto addIn = NewObject(8, 5, PictureFrameShapeType);
    addIn->Extension = std::make_shared<TXlsxObjectExtension>(u"", etWebExtension);
    // The object holds just the address of the tree, and the parts are written after the drawings,
    // so the tree has to live until the save ends.
    addIn->WebExtensionParts = &tree;
    // The picture is for the fallback, which is written as an ordinary pic element with its own
    // image part.
    addIn->Options->SetLong(0x0104, 1, 0);
    addIn->PictureBytes = Png(Qt::gray, 2, 2);
    addIn->PictureKind = 3;
    addIn->Anchor = Cells(1, 1, 3, 3);
    TPackage package(SaveWorkbook({Worksheet({addIn})}));
    const std::string xml = package.Text(u"/xl/drawings/drawing1.xml");
    EXPECT_NE(xml.find(R"(<mc:Choice xmlns:we="http://schemas.microsoft.com/office/webextensions/webextension/2010/11")"
                       R"( Requires="we"><xdr:graphicFrame>)"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find(R"(<we:webextensionref xmlns:r=")"), std::string::npos);
    EXPECT_NE(xml.find(R"(r:id="rId1"/></a:graphicData>)"), std::string::npos);
    EXPECT_NE(xml.find("<mc:Fallback><xdr:pic>"), std::string::npos);
    EXPECT_EQ(package.Rels(u"/xl/drawings/drawing1.xml"),
              (std::vector<std::string>{"rId1 /xl/webextensions/webextension1.xml webextension",
                                        "rId2 ../media/image2.png image"}));
    EXPECT_EQ(package.Text(u"/xl/webextensions/webextension1.xml"), body);
}

TEST(DrawingTheme, ThemePartOrderDefaultsAndRelationship) {
    TThemePtr theme = CreateTheme();
    TFillStyleList &fills = theme->Elements()->FormatScheme()->FillStyles();
    // Two fills are left in the list, one short of the three that the theme part must hold.
    fills.Clear();
    fills.Add(CreateSolidFill(TDrawingColor::FromRgb(0xFF123456)));
    fills.Add(CreateSolidFill(TDrawingColor::FromRgb(0xFF654321)));
    TPackage package(SaveWorkbook({Worksheet({}), Worksheet({}), Worksheet({})}, {false, 0, theme}));
    const std::vector<std::string> rels = package.Rels(u"/xl/workbook.xml");
    EXPECT_NE(std::find(rels.begin(), rels.end(), "rId6 theme/theme1.xml theme"), rels.end());
    const std::string xml = package.Text(u"/xl/theme/theme1.xml");
    const std::size_t dk1 = xml.find("<a:dk1>"), lt1 = xml.find("<a:lt1>"), dk2 = xml.find("<a:dk2>"),
                      lt2 = xml.find("<a:lt2>");
    EXPECT_TRUE(dk1 < lt1 && lt1 < dk2 && dk2 < lt2) << xml;
    const std::size_t list = xml.find("<a:fillStyleLst>");
    const std::string fillList = xml.substr(list, xml.find("</a:fillStyleLst>") - list);
    // Counts solid and gradient fills together, so the check doesn't depend on the kind of the
    // default fill that makes up the third.
    EXPECT_EQ(Count(fillList, "<a:solidFill>") + Count(fillList, "<a:gradFill"), 3u) << fillList;
    EXPECT_NE(fillList.find(R"(<a:srgbClr val="654321"/>)"), std::string::npos);
    EXPECT_EQ(Count(xml, "<a:effectStyle>"), 3u);
    EXPECT_NE(xml.find(R"(<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Office Theme">)"),
              std::string::npos);
    EXPECT_NE(xml.find(R"(<a:majorFont><a:latin typeface=")"), std::string::npos);
}

TEST(DrawingTheme, KeptXmlGoesBackInPlace) {
    // The storages own the kept XML, and TThemeKeptXml holds bare pointers to them. They must
    // outlive WriteThemePart, and get() is called after the records are added because the pointers
    // are null before that.
    std::unique_ptr<TFutureStorage> colors, major, elements, theme;
    TFutureStorage::AppendRecord(colors, std::make_unique<TFutureStorageRecord>(u"<a:extLst><a:ext uri=\"c\"/></a:extLst>"));
    TFutureStorage::AppendRecord(major, std::make_unique<TFutureStorageRecord>(u"<a:extLst><a:ext uri=\"m\"/></a:extLst>"));
    TFutureStorage::AppendRecord(elements, std::make_unique<TFutureStorageRecord>(u"<a:extLst><a:ext uri=\"e\"/></a:extLst>"));
    TFutureStorage::AppendRecord(theme, std::make_unique<TFutureStorageRecord>(u"<a:objectDefaults/>"));
    TThemeKeptXml kept;
    kept.ColorScheme = colors.get();
    kept.MajorFont = major.get();
    kept.ThemeElements = elements.get();
    kept.Theme = theme.get();
    TMemoryStream stream;
    {
        TOpenXmlWriter w(&stream, OpenXmlNamespaceTable(false), true);
        TXlsxDrawingWriter drawing(w, 0);
        drawing.WriteThemePart(false, *CreateTheme(), kept, 1);
        w.Close();
    }
    TPackage package(stream.Data());
    const std::string xml = package.Text(u"/xl/theme/theme1.xml");
    EXPECT_NE(xml.find(R"(</a:folHlink><a:extLst><a:ext uri="c"/></a:extLst></a:clrScheme>)"), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(<a:extLst><a:ext uri="m"/></a:extLst></a:majorFont><a:minorFont>)"), std::string::npos);
    EXPECT_NE(xml.find(R"(</a:fmtScheme><a:extLst><a:ext uri="e"/></a:extLst></a:themeElements><a:objectDefaults/>)"
                       R"(</a:theme>)"),
              std::string::npos);
}

TEST(DrawingTheme, EmptyListsAndFacesFallBackToTheirDefaults) {
    TThemePtr theme = CreateTheme();
    TThemeFormatScheme &formats = *theme->Elements()->FormatScheme();
    formats.FillStyles().Clear();
    formats.FillStyles().Add(CreateSolidFill(TDrawingColor::FromRgb(0xFF123456)));
    formats.FillStyles().Add(CreateSolidFill(TDrawingColor::FromRgb(0xFF654321)));
    // Left without any entry, so the three effect styles expected below come from the filling-up
    // alone.
    formats.EffectStyles().Clear();
    // The first two faces are empty and still written, with a typeface attribute alone. The third
    // has a panose and a pitch family; its last value, 0, leaves no attribute.
    auto minor = std::make_unique<TThemeFont>(TThemeTextFont::Create(u"", u"", 0, 0),
                                              TThemeTextFont::Create(u"", u"", 0, 0),
                                              TThemeTextFont::Create(u"Arial", u"020B0604020202020204", 34, 0));
    // Script fonts are set before the font is moved into the theme, as minor is null after that.
    // The expected text lists them in the order they were added, Jpan before Arab.
    minor->SetScriptFont(u"Jpan", u"MS Gothic");
    minor->SetScriptFont(u"Arab", u"Times New Roman");
    theme->Elements()->FontScheme()->SetMinorFont(std::move(minor));
    std::unique_ptr<TFutureStorage> minorKept, schemeKept;
    TFutureStorage::AppendRecord(minorKept, std::make_unique<TFutureStorageRecord>(u"<a:extLst><a:ext uri=\"n\"/></a:extLst>"));
    TFutureStorage::AppendRecord(schemeKept, std::make_unique<TFutureStorageRecord>(u"<a:extLst><a:ext uri=\"f\"/></a:extLst>"));
    TThemeKeptXml kept;
    kept.MinorFont = minorKept.get();
    kept.FontScheme = schemeKept.get();
    TMemoryStream stream;
    {
        TOpenXmlWriter w(&stream, OpenXmlNamespaceTable(false), true);
        TXlsxDrawingWriter drawing(w, 0);
        drawing.WriteThemePart(false, *theme, kept, 1);
        w.Close();
    }
    const std::string xml = TPackage(stream.Data()).Text(u"/xl/theme/theme1.xml");
    // The third fill is the default third fill: a shaded gradient.
    const std::size_t list = xml.find("<a:fillStyleLst>");
    const std::string fillList = xml.substr(list, xml.find("</a:fillStyleLst>") - list);
    const std::size_t third = fillList.find("<a:gradFill");
    // Asserted, since the next search starts at this position and would be meaningless from npos.
    ASSERT_NE(third, std::string::npos) << fillList;
    EXPECT_GT(third, fillList.find(R"(<a:srgbClr val="654321"/>)"));
    EXPECT_NE(fillList.find(R"(<a:shade val="51000"/>)", third), std::string::npos) << fillList;
    EXPECT_EQ(Count(xml, "<a:effectStyle><a:effectLst/></a:effectStyle>"), 3u) << xml;
    EXPECT_NE(xml.find(R"(<a:minorFont><a:latin typeface=""/><a:ea typeface=""/>)"
                       R"(<a:cs typeface="Arial" panose="020B0604020202020204" pitchFamily="34"/>)"
                       R"(<a:font script="Jpan" typeface="MS Gothic"/><a:font script="Arab" typeface="Times New Roman"/>)"
                       R"(<a:extLst><a:ext uri="n"/></a:extLst></a:minorFont><a:extLst><a:ext uri="f"/></a:extLst>)"
                       R"(</a:fontScheme>)"),
              std::string::npos)
        << xml;
}

// The manager part is written first: the package points to it and it points to the theme. With a
// sheet count of 0 the theme's relationship is rId3.
TEST(DrawingTheme, StandAloneThemePackageHasTwoParts) {
    TMemoryStream stream;
    {
        TOpenXmlWriter w(&stream, OpenXmlNamespaceTable(false), true);
        TXlsxDrawingWriter drawing(w, 0);
        drawing.WriteThemeManagerPart();
        drawing.WriteThemePart(true, *CreateTheme(), {}, 0);
        w.Close();
    }
    TPackage package(stream.Data());
    EXPECT_EQ(package.Rels(u""), (std::vector<std::string>{"rId1 theme/theme/themeManager.xml officeDocument"}));
    EXPECT_EQ(package.Rels(u"/theme/theme/themeManager.xml"), (std::vector<std::string>{"rId3 theme1.xml theme"}));
    EXPECT_NE(package.Text(u"/theme/theme/themeManager.xml").find("<a:themeManager "), std::string::npos);
    EXPECT_TRUE(package.Has(u"/theme/theme/theme1.xml"));
}

namespace {

// A sheet with a red picture, a green rectangle with a dashed line and bold text, a blue ellipse
// with a gradient and a custom triangle; the colours are what the rendering is searched for.
TXlsxDrawingSheet ShapesSheet() {
    auto picture = Picture(2, Png(QColor(255, 0, 0), 120, 80));
    picture->Anchor = Cells(1, 2, 3, 8);
    auto rect = NewObject(30, 3, 1);
    rect->Anchor = Cells(4, 2, 7, 8);
    rect->Fill = CreateSolidFill(TDrawingColor::FromRgb(0xFF00B050));
    // The line is 25400 EMU wide, which is 2 points at 12700 EMU per point.
    rect->Line = CreateLineStyle(CreateSolidFill(TDrawingColor::FromRgb(0xFF000000)), NullableInt32(25400),
                                 NullableTPenAlignment(), NullableTLineCap(), NullableTCompoundLineType(),
                                 NullableTLineDashing(ldDash));
    TDrawingTextProperties bold;
    bold.Attributes.Bold = true;
    bold.Attributes.Size = 1800;
    bold.Fill = CreateSolidFill(TDrawingColor::FromRgb(0xFFFFFFFF));
    rect->TextObject = TDrawingTextObject{
        TDrawingRichString::SetParagraphs({TDrawingTextParagraph({TDrawingTextRun::Create(u"Hello shapes", bold)},
                                                                 TDrawingParagraphProperties::DefaultParagraphProperties(),
                                                                 {})}),
        2, 1, u""};
    auto ellipse = NewObject(3, 4, 3);
    ellipse->Anchor = Cells(8, 2, 10, 8);
    ellipse->Geometry = NewShapeGeom(u"ellipse");
    // Both ends of the gradient lie within 40 of the blue 230 searched for later: 0xFF is 255 and
    // 0xC0 is 192. A darker end would drop pixels from the count.
    ellipse->Fill = CreateGradientFill({}, true, fmNone,
                                       {TDrawingGradientStop::Create(TDrawingColor::FromRgb(0xFF0000FF), 0),
                                        TDrawingGradientStop::Create(TDrawingColor::FromRgb(0xFF0000C0), 1)},
                                       std::make_unique<TDrawingLinearGradient>(90, true));
    auto triangle = NewObject(30, 5, 0);
    triangle->Anchor = Cells(1, 10, 3, 16);
    auto geometry = NewShapeGeom(u"");
    // The path has its own space of 100 by 100, stretched over the anchor. The actions go from the
    // top middle to the lower right and lower left corners, and the close draws the last side.
    auto path = std::make_unique<TShapePath>(true, pfNorm, true, 100, 100);
    // Makes an unnamed guide with a fixed value, since points take guides and not plain numbers.
    auto lit = [](double v) { return CreateShapeGuide(u"", std::make_unique<TShapeVal>(v)); };
    path->Actions.push_back(std::make_unique<TShapeActionMoveTo>(TShapePoint::Create(lit(50), lit(0))));
    path->Actions.push_back(std::make_unique<TShapeActionLineTo>(TShapePoint::Create(lit(100), lit(100))));
    path->Actions.push_back(std::make_unique<TShapeActionLineTo>(TShapePoint::Create(lit(0), lit(100))));
    path->Actions.push_back(std::make_unique<TShapeActionClose>());
    geometry->Paths().push_back(std::move(path));
    triangle->Geometry = geometry;
    triangle->Fill = CreateSolidFill(TDrawingColor::FromRgb(0xFFFFC000));
    return Worksheet({picture, rect, ellipse, triangle});
}

std::string SaveShapesWorkbook(TTempFolder &folder) {
    const std::string file = folder.File("shapes.xlsx");
    const TBytes bytes = SaveWorkbook({ShapesSheet()});
    TFileStream out(file, true);
    WriteFully(out, bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return file;
}

// Pixels of a rendered page near a colour.
int PixelsNear(const QImage &image, QColor color) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A tolerance below 40 per channel accepts small shifts from rendering and from
            // blending at edges.
            if (std::abs(c.red() - color.red()) < 40 && std::abs(c.green() - color.green()) < 40 &&
                std::abs(c.blue() - color.blue()) < 40)
                ++n;
        }
    return n;
}

// Prints the number of pictures, the anchor's start column and row and its end column, then
// whether a theme was loaded that contains the expected name. openpyxl counts anchor cells from 0.
const char *const OpenpyxlDrawing = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
print(len(ws._images), ws._images[0].anchor._from.col, ws._images[0].anchor._from.row, ws._images[0].anchor.to.col)
print(wb.loaded_theme is not None and b'Office Theme' in wb.loaded_theme)
)";

// The re-saved package still draws: picture, shapes and media of its drawing parts.
const char *const DrawingSummary = R"(
import sys, zipfile, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
xdr = '{http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing}'
pics = sps = 0
for n in z.namelist():
    if n.startswith('xl/drawings/') and n.endswith('.xml'):
        root = ET.fromstring(z.read(n))
        pics += len(list(root.iter(xdr + 'pic')))
        sps += len(list(root.iter(xdr + 'sp')))
media = [n for n in z.namelist() if n.startswith('xl/media/')]
print(pics, sps, len(media))
)";

} // namespace

TEST(DrawingPeers, OpenpyxlSeesThePictureAndTheTheme) {
    if (!HasOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    TTempFolder folder;
    const std::string file = SaveShapesWorkbook(folder);
    std::string output;
    ASSERT_EQ(RunPython(OpenpyxlDrawing, {file}, &output), 0) << output;
    // The picture's Cells(1, 2, 3, 8) read from 0: start column 0, row 1, end column 2.
    EXPECT_EQ(output, "1 0 1 2\nTrue\n");
}

TEST(DrawingPeers, LibreOfficeRendersAndKeepsTheDrawing) {
    if (!HasLibreOffice() || access("/usr/bin/pdftoppm", X_OK) != 0)
        GTEST_SKIP() << "LibreOffice or poppler-utils is not installed";
    TTempFolder folder;
    const std::string file = SaveShapesWorkbook(folder);
    ASSERT_EQ(ConvertWithLibreOffice(folder.Path(), file, "pdf"), 0);
    // Renders page 1 at 60 dots per inch. pdftoppm adds the page number to the given prefix, which
    // yields page-1.png.
    ASSERT_EQ(RunProgram({"/usr/bin/pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", folder.File("out/shapes.pdf"),
                          folder.File("page")}),
              0);
    QImage page(QString::fromStdString(folder.File("page-1.png")));
    ASSERT_FALSE(page.isNull());
    // The limits are far below the areas to be expected: at 96 pixels per inch the picture covers
    // 128 by 120 pixels, which would be about 80 by 75, or 6000, at 60 dots per inch.
    EXPECT_GT(PixelsNear(page, QColor(255, 0, 0)), 500) << "picture";
    EXPECT_GT(PixelsNear(page, QColor(0, 176, 80)), 500) << "rectangle";
    EXPECT_GT(PixelsNear(page, QColor(0, 0, 230)), 300) << "ellipse";
    EXPECT_GT(PixelsNear(page, QColor(255, 192, 0)), 300) << "triangle";

    // The converter puts its result into an out folder below the path it gets, so a second folder
    // keeps the two conversions apart.
    std::filesystem::create_directories(folder.Path() + "/resave");
    ASSERT_EQ(ConvertWithLibreOffice(folder.Path() + "/resave", file, "xlsx:Calc Office Open XML"), 0);
    std::string output;
    ASSERT_EQ(RunPython(DrawingSummary, {folder.Path() + "/resave/out/shapes.xlsx"}, &output), 0) << output;
    // One picture, three shapes and a single media file survive the round trip.
    EXPECT_EQ(output, "1 3 1\n");
}

TEST(DrawingParts, WhichObjectTypesASheetKindWrites) {
    struct TCase {
        int Type;
        bool BuiltInDropDown;
        // Sheet kinds 0 (worksheet), 1 (chart sheet) and 2 (a dialog sheet, as every other kind).
        bool Worksheet, ChartSheet, DialogSheet, Strict;
    };
    // Type 20 has two rows: the built-in drop-down flag alone keeps the object from being written.
    // Type 25, the note, is written in the strict form alone. Of the listed types just 0 is
    // written on sheet kind 2, and the last six rows are refused everywhere. The strict column is
    // checked on a worksheet.
    const TCase cases[] = {
        {0, false, true, true, true, true},     {1, false, true, true, false, true},
        {19, false, true, true, false, true},   {30, false, true, true, false, true},
        {20, false, true, false, false, true},  {20, true, false, false, false, false},
        {25, false, false, false, false, true}, {10, false, false, false, false, false},
        {15, false, false, false, false, false}, {21, false, false, false, false, false},
        {29, false, false, false, false, false}, {31, false, false, false, false, false},
        {-2, false, false, false, false, false},
    };
    for (const TCase &c : cases) {
        auto object = NewObject(c.Type, 1, 1);
        object->IsBuiltInDropDown = c.BuiltInDropDown;
        EXPECT_EQ(ShouldWriteDrawingObject(0, *object, false), c.Worksheet) << c.Type;
        EXPECT_EQ(ShouldWriteDrawingObject(1, *object, false), c.ChartSheet) << c.Type;
        EXPECT_EQ(ShouldWriteDrawingObject(2, *object, false), c.DialogSheet) << c.Type;
        EXPECT_EQ(ShouldWriteDrawingObject(0, *object, true), c.Strict) << c.Type;
    }
}
