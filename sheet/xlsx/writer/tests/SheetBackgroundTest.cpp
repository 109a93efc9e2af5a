// A sheet's background picture saved as .xlsx: the picture element names an image relationship
// to a media part holding the same bytes, the loader reads it back, LibreOffice reads it and
// writes it into its own package, and a picture that cannot be written still takes its
// relationship number on both sides.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "WriterTestSupport.h"
#include "sheet/model/formats/drawing/ImageProperties.h"
#include "sheet/model/values/SheetKind.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/records/BackgroundPicture.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

using namespace writertest;

// Gives one-sheet workbooks a background picture, saves them as .xlsx and looks into the package
// for the sheet XML, the relationships and the media parts. The fixture tests work in memory:
// SetBackground puts a record into the sheet and Save returns the package to inspect. The peer
// tests build their own TXlsFile and go through files in a temporary folder. The pictures made
// here are 8x5 pixels of one colour, so a test can compare bytes where the picture passes through
// untouched, or the size and one pixel where it is encoded anew.
TBytes Image(QColor color, const char *format) {
    QImage image(8, 5, QImage::Format_RGB32);
    image.fill(color);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return TBytes(data.begin(), data.end());
}

// Qt writes no GIF: a 1x1 one by hand.
TBytes Gif() {
    return {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
            0x00, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
            0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
}

bool Contains(const std::string &text, const std::string &what) {
    return text.find(what) != std::string::npos;
}

class SheetBackground : public TOneSheetBook {
protected:
    // The record goes into the sheet with the type and bytes exactly as given, which lets a test
    // pair xitUnknown with four bytes, or xitPng with none.
    void SetBackground(int imageType, TBytes bytes) {
        Sheet().SetBackgroundPicture(TBgPicRecord::Create(imageType, std::move(bytes)));
    }
    // Holds the book as it is at the moment of the call; a change made afterwards needs another
    // Save to be seen.
    TPackage Save() {
        TMemoryStream stream;
        Book.WriteWorkbookStream(stream, ffXlsx);
        return TPackage(stream.Data());
    }
    std::string SheetXml(TPackage &package) { return package.Text(u"/xl/worksheets/sheet1.xml"); }
};

TEST_F(SheetBackground, PictureElementRelationshipAndMediaPartCarryTheBytes) {
    const struct {
        const char *Format;
        int Type;
        TBytes Bytes;
        std::u16string Media, ContentType;
    } cases[] = {
        {"PNG", xitPng, Image(Qt::darkCyan, "PNG"), u"/xl/media/image1.png", u"image/png"},
        {"JPEG", xitJpeg, Image(Qt::darkCyan, "JPEG"), u"/xl/media/image1.jpeg", u"image/jpeg"},
        {"GIF", xitGif, Gif(), u"/xl/media/image1.gif", u"image/gif"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Format);
        // A new book for each case starts the numbering again, so the media part is image1 and the
        // relationship rId1 every time.
        Book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
        const TBytes &bytes = c.Bytes;
        SetBackground(c.Type, bytes);
        TPackage package = Save();
        const std::string sheet = SheetXml(package);
        EXPECT_TRUE(Contains(sheet, "<picture r:id=\"rId1\"/>")) << sheet;
        // After the page setup and before the sheet's end.
        EXPECT_LT(sheet.find("<pageMargins"), sheet.find("<picture")) << sheet;
        // The relationship's target is relative to the worksheets folder: the name after the last
        // slash of "/xl/media/image1.png" gives "rId1 ../media/image1.png image".
        EXPECT_EQ(package.Rels(u"/xl/worksheets/sheet1.xml"),
                  std::vector<std::string>{"rId1 ../media/" + S(c.Media.substr(c.Media.rfind(u'/') + 1)) + " image"});
        // Stops the test here if the part is missing, as the reader fetched next is dereferenced.
        ASSERT_TRUE(package.Has(c.Media));
        std::unique_ptr<TPackagePartReader> part = package.Reader.GetPart(c.Media);
        const std::string stored = ReadWhole(part->Stream());
        // The bytes must be identical, so a writer that decoded and encoded the picture again
        // would fail, most visibly with JPEG.
        EXPECT_EQ(TBytes(stored.begin(), stored.end()), bytes);
        EXPECT_EQ(part->ContentType(), c.ContentType);

        TXlsFile again;
        TMemoryStream in(package.Bytes);
        again.ReadWorkbookStream(in);
        again.SetActiveSheet(1);
        // Starts as a type that no case uses, so the last check passes only if the loader has set
        // it. SheetBackground fills it by reference and has to run before it is compared.
        int type = xitUnknown;
        EXPECT_EQ(again.SheetBackground(type), bytes);
        EXPECT_EQ(type, c.Type);
    }
}

// The picture's number is taken whether or not it is written, so the control after it keeps its
// number in the sheet part and in the relationships.
TEST_F(SheetBackground, AnUnwrittenPictureStillTakesItsNumber) {
    const struct {
        const char *Name;
        bool HasRecord;
        int Type;
        TBytes Bytes;
        bool Written;
        const char *ControlId;
    } cases[] = {
        // The control's VML drawing takes rId1.
        {"no background", false, xitPng, {}, false, "rId2"},
        {"png", true, xitPng, Image(Qt::red, "PNG"), true, "rId3"},
        {"unknown type", true, xitUnknown, {1, 2, 3, 4}, false, "rId3"},
        {"no bytes", true, xitPng, {}, false, "rId3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
        // Having no record at all differs from having one without bytes: only the latter uses up a
        // number.
        if (c.HasRecord)
            SetBackground(c.Type, c.Bytes);
        Book.AddCheckbox(TClientAnchor::Create(atMoveAndResize, 1, 0, 5, 0, 2, 0, 7, 0), u"Tick",
                         TRichString::Create(u"Tick"), 0, TCellAddress());
        TPackage package = Save();
        const std::string sheet = SheetXml(package);
        EXPECT_EQ(Contains(sheet, "<picture "), c.Written) << sheet;
        EXPECT_TRUE(
            Contains(sheet, std::string("<control name=\"Tick\" shapeId=\"1025\" r:id=\"") + c.ControlId + "\""))
            << sheet;
        // Gathered over all the sheet's relationships: one must lead from the control's id to its
        // properties part, and one may lead to a media part only when the picture is written. For
        // "unknown type" the number before rId3 is therefore skipped, not given to a picture.
        bool related = false, media = false;
        for (const std::string &rel : package.Rels(u"/xl/worksheets/sheet1.xml")) {
            // Searching backwards from position 0 tests only the start of the text, and the added
            // space keeps "rId2" from matching "rId20".
            if (rel.rfind(c.ControlId + std::string(" "), 0) == 0) {
                EXPECT_TRUE(Contains(rel, "ctrlProp")) << rel;
                related = true;
            }
            media = media || Contains(rel, "media/");
        }
        EXPECT_TRUE(related);
        EXPECT_EQ(media, c.Written);
    }
}

TEST_F(SheetBackground, DialogSheetsWriteNone) {
    // This flag is what makes the sheet a dialog sheet; the assertion after it confirms that
    // before the test relies on it.
    Sheet().SetWsBoolFlag(0x0010, true);
    ASSERT_EQ(Sheet().SheetKind(), skDialog);
    SetBackground(xitPng, Image(Qt::red, "PNG"));
    TPackage package = Save();
    // A dialog sheet is saved in a folder of its own, so SheetXml, which reads from worksheets,
    // does not serve here.
    const std::string sheet = package.Text(u"/xl/dialogsheets/sheet1.xml");
    // An empty text would satisfy the check for a missing picture element without proving
    // anything.
    ASSERT_FALSE(sheet.empty());
    EXPECT_FALSE(Contains(sheet, "<picture")) << sheet;
    EXPECT_TRUE(package.Rels(u"/xl/dialogsheets/sheet1.xml").empty());
    EXPECT_FALSE(package.Has(u"/xl/media/image1.png"));
}

TEST_F(SheetBackground, PicturesOfTheDrawingAndTheBackgroundGetTheirOwnMediaParts) {
    // Two colours give two different byte strings, so swapped media parts would be noticed.
    const TBytes drawn = Image(Qt::red, "PNG"), background = Image(Qt::blue, "PNG");
    TImageProperties properties;
    properties.Anchor = TClientAnchor::CreateFromSize(atMoveAndResize, 2, 0, 2, 0, 4, 6, &Book);
    Book.PlaceImage(drawn, xitPng, properties);
    SetBackground(xitPng, background);
    TPackage package = Save();
    std::vector<TBytes> media;
    for (const char16_t *name : {u"/xl/media/image1.png", u"/xl/media/image2.png"}) {
        ASSERT_TRUE(package.Has(name)) << S(name);
        const std::string bytes = ReadWhole(package.Reader.GetPart(name)->Stream());
        media.emplace_back(bytes.begin(), bytes.end());
    }
    // The drawing's picture comes first as image1 and the background second as image2, although
    // both are PNGs of the same size.
    EXPECT_EQ(media, (std::vector<TBytes>{drawn, background}));
    // The sheet's rId1 is already taken when the background gets its number; the drawn picture's
    // own media link belongs to the drawing part.
    EXPECT_TRUE(Contains(SheetXml(package), "<picture r:id=\"rId2\"/>"));
}

TEST(SheetBackgroundPeer, LibreOfficeOpensTheSavedPackage) {
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    // One cell with text gives the CSV conversion something to show that the package was opened
    // and its sheet read.
    book.WriteCellText(1, 1, -1, u"Pump");
    const TBytes png = Image(Qt::green, "PNG");
    book.SetSheetBackground(&png, xitPng);
    const std::string path = folder.File("background.xlsx");
    book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic, nullptr, u'\t');
    ConvertWithLibreOffice(folder, path, "csv", "csv");
    EXPECT_EQ(folder.Read("csv/background.csv"), "Pump\n");
    // LibreOffice writes the background it read from our package into its own, and our loader
    // reads that one back.
    const std::string xlsx = ConvertWithLibreOffice(folder, path, "xlsx", "xlsx");
    TXlsFile again(Utf8ToUtf16(xlsx));
    EXPECT_EQ(CellValueToText(again.ReadCell(1, 1)), u"Pump");
    int type = xitUnknown;
    // The bytes are not compared with the original, as LibreOffice may encode the picture in its
    // own way; the type, size and colour have to survive.
    const TBytes back = again.SheetBackground(type);
    EXPECT_EQ(type, xitPng);
    QImage image;
    ASSERT_TRUE(image.loadFromData(back.data(), static_cast<int>(back.size())));
    EXPECT_EQ(image.size(), QSize(8, 5));
    // One pixel inside the 8x5 area is enough because the picture has a single colour, and PNG is
    // lossless, so the colour must match exactly.
    EXPECT_EQ(image.pixelColor(3, 2), QColor(Qt::green));
}

// A background read from an .xls is its bitmap; the .xlsx holds it as a PNG of the same pixels.
TEST(SheetBackgroundPeer, XlsBackgroundReachesTheXlsx) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    const TBytes png = Image(Qt::magenta, "PNG");
    book.SetSheetBackground(&png, xitPng);
    // The detour through .xls replaces the PNG by a bitmap, so the picture saved from fromXls has
    // to be encoded again.
    book.WriteWorkbookFile(Utf8ToUtf16(folder.File("start.xls")), ffAutomatic, nullptr, u'\t');
    TXlsFile fromXls(Utf8ToUtf16(folder.File("start.xls")));
    TMemoryStream stream;
    fromXls.WriteWorkbookStream(stream, ffXlsx);
    TPackage package(stream.Data());
    EXPECT_TRUE(Contains(package.Text(u"/xl/worksheets/sheet1.xml"), "<picture r:id=\"rId1\"/>"));
    ASSERT_TRUE(package.Has(u"/xl/media/image1.png"));
    const std::string stored = ReadWhole(package.Reader.GetPart(u"/xl/media/image1.png")->Stream());
    QImage image;
    // Decoding the stored part proves that it is a readable picture; its bytes need not equal
    // those of the PNG set at the start.
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar *>(stored.data()), static_cast<int>(stored.size())));
    EXPECT_EQ(image.size(), QSize(8, 5));
    EXPECT_EQ(image.pixelColor(3, 2), QColor(Qt::magenta));
}

} // namespace
} // namespace sheet
