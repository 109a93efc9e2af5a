// A sheet's pictures in a saved package: the drawing part before the comments' VML in the sheet's
// relationship numbering, one media part per picture of the store, and each anchor at its cells.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "WriterTestSupport.h"
#include "sheet/model/formats/drawing/ImageProperties.h"
#include "sheet/workbook/escher/BlipStore.h"

using namespace sheet;
using namespace writertest;

namespace {

// Places small one-colour PNGs in a one-sheet book, saves it in memory and checks the numbering,
// media parts and anchors of the resulting package. Tests fill the book through Place, then call
// Save and read the parts as text. One test adds a comment to compete for the relationship
// numbers, and another has no picture at all, so that no drawing part may appear.
TBytes Png(QColor color) {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return TBytes(data.begin(), data.end());
}

class SheetPictures : public TOneSheetBook {
protected:
    // Row and column count from 1. The size passed to the anchor, 4 and 6, matches the height and
    // width of the picture from Png.
    void Place(const TBytes &png, int row, int col) {
        TImageProperties properties;
        properties.Anchor = TClientAnchor::CreateFromSize(atMoveAndResize, row, 0, col, 0, 4, 6, &Book);
        Book.PlaceImage(png, xitPng, properties);
    }
    TPackage Save() {
        TMemoryStream stream;
        Book.WriteWorkbookStream(stream, ffXlsx);
        return TPackage(stream.Data());
    }
};

} // namespace

TEST_F(SheetPictures, DrawingPartComesBeforeTheCommentsAndNamesEachMediaPart) {
    // The comment is added before the pictures, yet the drawing must still get rId1 and the
    // comment's VML rId2: the order of the calls does not decide the numbers.
    Book.WriteCommentAtCell(1, 1, nullptr, u"Al", u"note");
    Place(Png(Qt::red), 2, 3);
    Place(Png(Qt::blue), 5, 1);
    TPackage package = Save();
    const std::string sheet = package.Text(u"/xl/worksheets/sheet1.xml");
    const std::size_t drawing = sheet.find(R"(<drawing r:id="rId1"/>)");
    ASSERT_NE(drawing, std::string::npos) << sheet;
    EXPECT_LT(drawing, sheet.find(R"(<legacyDrawing r:id="rId2"/>)")) << sheet;
    const std::vector<std::string> rels = package.Rels(u"/xl/worksheets/sheet1.xml");
    // Guards the two indexed reads below; further relationships may follow them.
    ASSERT_GE(rels.size(), 2u);
    EXPECT_EQ(rels[0], "rId1 ../drawings/drawing1.xml drawing");
    EXPECT_EQ(rels[1].substr(0, 5), "rId2 ");
    EXPECT_NE(rels[1].find("vmlDrawing"), std::string::npos) << rels[1];
    // The drawing part numbers its own relationships from rId1 again, in the order in which the
    // pictures were placed.
    EXPECT_EQ(package.Rels(u"/xl/drawings/drawing1.xml"),
              (std::vector<std::string>{"rId1 ../media/image1.png image", "rId2 ../media/image2.png image"}));
    EXPECT_TRUE(package.Has(u"/xl/media/image1.png"));
    EXPECT_TRUE(package.Has(u"/xl/media/image2.png"));
    const std::string xml = package.Text(u"/xl/drawings/drawing1.xml");
    EXPECT_EQ(Count(xml, "<xdr:pic>"), 2u) << xml;
    // Anchors in the file count from 0, so the picture placed at row 2, column 3 starts at row 1,
    // column 2.
    EXPECT_NE(xml.find("<xdr:from><xdr:col>2</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>1</xdr:row>"),
              std::string::npos)
        << xml;
}

TEST_F(SheetPictures, ASheetWithoutPicturesHasNoDrawingPart) {
    Book.WriteCellNumber(1, 1, -1, 1);
    TPackage package = Save();
    EXPECT_EQ(package.Text(u"/xl/worksheets/sheet1.xml").find("<drawing"), std::string::npos);
    EXPECT_FALSE(package.Has(u"/xl/drawings/drawing1.xml"));
}
