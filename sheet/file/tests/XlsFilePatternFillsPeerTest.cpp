// Pattern fills whose bitmap an .xls keeps in the shape's own property table: saved as .xlsx
// they become a tiled PNG in the fill's two colours, which LibreOffice opens; texture bitmaps
// keep their own colours, and bytes that are no picture leave the shape unfilled.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <set>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

constexpr int Rectangle = 1;
constexpr std::uint32_t Red = 0x000000FF, Blue = 0x00FF0000; // operands: red in the low byte

// An 8 x 8 two-colour bitmap: a checker board whose top left pixel is black.
TBytes Checker() {
    QImage image(8, 8, QImage::Format_Mono);
    image.setColor(0, qRgb(0, 0, 0));
    image.setColor(1, qRgb(255, 255, 255));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, (x + y) % 2);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return TBytes(bytes.begin(), bytes.end());
}

void AddFilledShape(TXlsFile &book, const std::u16string &name, int row, int fillType, const TBytes &bitmap,
                    double opacity) {
    IObjectProperties p = NewObjectProperties();
    p->ObjectType = 30;
    p->ShapeName = name;
    p->Anchor = TClientAnchor::Create(atMoveAndResize, 1, 0, 1, 0, 3, 0, 3, 0);
    p->ShapeOptions = NewShapeProperties();
    book.AddAutoShape(Rectangle, *p, row, 2);
    const TDrawing &drawing = *book.Workbook().Sheets().Item(0).Drawing();
    TEscherOPTRecord &opt = *drawing.OPTOfObject(drawing.ObjectCount() - 1);
    opt.SetValue(0x0180, static_cast<std::uint32_t>(fillType));
    opt.SetValue(0x0181, Red);
    opt.SetValue(0x0183, Blue);
    opt.SetFixed(0x0182, opacity, 1.0);
    opt.SetComplex(0x0186, &bitmap);
}

std::set<QRgb> Colours(const QImage &image) {
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return colours;
}

TEST(XlsFilePatternFills, APatternBitmapOfTheTableBecomesATiledPngInTheFillColours) {
    TTempFolder folder;
    TXlsFile made;
    made.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    const TBytes checker = Checker();
    AddFilledShape(made, u"Pattern", 2, 1, checker, 1.0);
    AddFilledShape(made, u"Faded", 6, 1, checker, 0.5);
    AddFilledShape(made, u"Texture", 10, 2, checker, 1.0);
    const TBytes junk{'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
    AddFilledShape(made, u"Junk", 14, 1, junk, 1.0);
    const std::string xls = folder.File("patterns.xls");
    made.WriteWorkbookFile(Utf8ToUtf16(xls), ffAutomatic);

    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(xls));
    const std::string xlsx = folder.File("patterns.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(xlsx), ffAutomatic);
    std::string fills;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_shape_fills.py", xlsx, folder.Path()}, &fills), 0)
        << fills;
    EXPECT_EQ(fills, "Pattern blipFill tile\nFaded blipFill tile\nTexture blipFill tile\nJunk noFill \n");

    QImage pattern(QString::fromStdString(folder.File("Pattern.png")));
    ASSERT_EQ(pattern.size(), QSize(8, 8));
    // The bitmap's black pixels take the fill colour, its white ones the back colour.
    EXPECT_EQ(pattern.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(pattern.pixel(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(Colours(pattern), (std::set<QRgb>{qRgb(255, 0, 0), qRgb(0, 0, 255)}));
    QImage faded(QString::fromStdString(folder.File("Faded.png")));
    EXPECT_EQ(Colours(faded), (std::set<QRgb>{qRgba(255, 0, 0, 128), qRgba(0, 0, 255, 128)}));
    // A texture is no pattern: its picture keeps its own colours.
    QImage texture(QString::fromStdString(folder.File("Texture.bmp")));
    EXPECT_EQ(Colours(texture), (std::set<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));

    // LibreOffice opens what we wrote and fills the three shapes with their pictures.
    const std::string ods = ConvertWithLibreOffice(folder, xlsx, "fods", "lo");
    std::string view;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, xml.etree.ElementTree as ET\n"
                          "D = '{urn:oasis:names:tc:opendocument:xmlns:drawing:1.0}'\n"
                          "S = '{urn:oasis:names:tc:opendocument:xmlns:style:1.0}'\n"
                          "root = ET.parse(sys.argv[1]).getroot()\n"
                          "fills = {s.get(S + 'name'): p.get(D + 'fill') for s in root.iter(S + 'style')"
                          " for p in s.iter(S + 'graphic-properties')}\n"
                          "print(' '.join(c.get(D + 'name') + '=' + str(fills.get(c.get(D + 'style-name')))"
                          " for c in root.iter(D + 'custom-shape')))",
                          ods},
                         &view),
              0)
        << view;
    EXPECT_EQ(view, "Pattern=bitmap Faded=bitmap Texture=bitmap Junk=none\n");
}

} // namespace
} // namespace sheet
