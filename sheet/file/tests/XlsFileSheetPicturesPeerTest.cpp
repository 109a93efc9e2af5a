// The pictures of a sheet that are not objects on its grid: the background picture and the
// pictures of page headers and footers, set, read back, removed, saved and read again, and the
// background as LibreOffice's .xlsx of our .xls holds it.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/formats/drawing/ImageProperties.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::u16string U(const std::string &text) {
    return Utf8ToUtf16(text);
}

// The single red pixel in the corner makes the picture uneven, so a mirrored or turned copy would
// not compare equal to it. The format is Qt's name for the file type, and the colour lets a test
// tell its pictures apart.
TBytes Picture(int width, int height, const char *format, QColor colour = Qt::darkCyan) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    image.setPixelColor(0, 0, Qt::red);
    QByteArray bytes;
    // The buffer writes straight into bytes and has to be open for writing before the image is
    // saved to it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return TBytes(bytes.begin(), bytes.end());
}

// Qt finds the file type from the bytes themselves. Converting to one pixel format lets pictures
// from different file types be compared by their pixels. Bytes that cannot be decoded give a null
// image, and two null images compare equal, so a comparison proves something only if one side is
// known to decode.
QImage Decoded(const TBytes &bytes) {
    QImage image;
    image.loadFromData(bytes.data(), static_cast<int>(bytes.size()));
    return image.convertToFormat(QImage::Format_RGB888);
}

// The size given here is separate from the pixel size of the picture: the tests place a 30 by 12
// logo at 300 by 120.
std::shared_ptr<THeaderOrFooterImageProperties> HeaderPicture(int width, int height, const std::u16string &file) {
    auto properties = CreateHeaderOrFooterImageProperties();
    properties->Anchor = {width, height};
    properties->FileName = file;
    return properties;
}

// The entries of a zip archive, one a line.
std::string ZipEntries(const std::string &zip) {
    std::string out;
    // The path is passed as an argument and not put into the program text, so it needs no quoting.
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, zipfile\nfor n in zipfile.ZipFile(sys.argv[1]).namelist(): print(n)", zip},
                         &out),
              0)
        << out;
    return out;
}

// A picture's transparent colour, contrast, brightness and grey scale come back from each file
// form; LibreOffice opens the package with the picture.
TEST(XlsFileSheetPictures, PictureAdjustmentsComeBackFromEachFileForm) {
    TTempFolder folder;
    // A transparent colour of -1 has to stay distinct from 0, which is black and has a row of its
    // own; the signed 64-bit type holds both -1 and any 32-bit colour. 0xC08040 has three
    // different bytes, so swapped red and blue would show, which black and white cannot reveal.
    // Contrast is 65536 when unchanged, so 98304 is one and a half times that and 32768 is half.
    const struct {
        const char *Name;
        std::int64_t Transparent;
        int Contrast, Brightness;
        bool Grey;
    } cases[] = {
        {"unchanged", -1, 65536, 0, false},
        {"all of them", 0x00C08040, 98304, 16384, true},
        {"less contrast, darker", 0x000000, 32768, -16384, false},
        {"no contrast, darkest", 0xFFFFFF, 0, -32768, false},
        {"brightest", -1, 65536, 32768, true},
    };
    const TBytes png = Picture(16, 12, "PNG");
    for (const auto &c : cases) {
        TXlsFile book(true);
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        TImageProperties props(TClientAnchor::Create(atMoveAndResize, 2, 0, 2, 0, 6, 0, 5, 0), u"pump.png");
        props.TransparentColor = c.Transparent;
        props.Contrast = c.Contrast;
        props.Brightness = c.Brightness;
        props.Grayscale = c.Grey;
        book.PlaceImage(png, xitPng, props);
        // The same book in memory is written in both forms, with ffAutomatic leaving the choice to
        // the file name. Every case uses these two names again, so each file has to be read before
        // the next case replaces it.
        for (const char *form : {"adjusted.xls", "adjusted.xlsx"}) {
            const std::string path = folder.File(form);
            book.WriteWorkbookFile(U(path), ffAutomatic);
            TXlsFile again(U(path));
            ASSERT_EQ(again.ImageCount(), 1) << c.Name << " " << form;
            const auto read = again.ImagePropertiesAt(1);
            EXPECT_EQ(read->TransparentColor, c.Transparent) << c.Name << " " << form;
            EXPECT_EQ(read->Contrast, c.Contrast) << c.Name << " " << form;
            EXPECT_EQ(read->Brightness, c.Brightness) << c.Name << " " << form;
            EXPECT_EQ(read->Grayscale, c.Grey) << c.Name << " " << form;
        }
    }
    // After the loop adjusted.xlsx holds the last case, "brightest". Only the presence of the
    // picture is checked here, not its adjustments as LibreOffice writes them.
    const std::string theirs = ConvertWithLibreOffice(folder, folder.File("adjusted.xlsx"), "xls", "theirs");
    TXlsFile converted(U(theirs));
    EXPECT_EQ(converted.ImageCount(), 1);
}

TEST(XlsFileSheetPictures, TheBackgroundIsSetReadRemovedAndSaved) {
    TXlsFile book;
    book.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
    int type = -1;
    // SheetBackground returns the bytes and reports their type through its argument, so each check
    // of type has to come after the call it belongs to.
    EXPECT_TRUE(book.SheetBackground(type).empty());
    EXPECT_EQ(type, xitUnknown);

    const TBytes png = Picture(40, 24, "PNG");
    book.SetSheetBackground(&png, xitPng);
    TBytes shown = book.SheetBackground(type);
    EXPECT_EQ(type, xitPng);
    EXPECT_EQ(Decoded(shown), Decoded(png));

    // Bytes that are no picture store nothing that can be shown.
    const TBytes noise = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The second sheet is used so that the picture on the first stays in place for the saves
    // below, where one sheet must come back with a background and the other without.
    book.SetActiveSheet(2);
    book.SetSheetBackground(&noise, xitPng);
    EXPECT_TRUE(book.SheetBackground(type).empty());
    EXPECT_EQ(type, xitUnknown);
    // A null pointer removes the background, and doing so on a sheet that shows none is allowed.
    book.SetSheetBackground(nullptr, xitUnknown);
    EXPECT_TRUE(book.SheetBackground(type).empty());

    TTempFolder folder;
    book.WriteWorkbookFile(U(folder.File("background.xlsx")), ffAutomatic);
    TXlsFile package(U(folder.File("background.xlsx")));
    package.SetActiveSheet(1);
    // Pixels are compared and not bytes, so the test does not require the stored file to be
    // identical to the one given.
    EXPECT_EQ(Decoded(package.SheetBackground(type)), Decoded(png)) << "an xlsx keeps it too";
    package.SetActiveSheet(2);
    EXPECT_TRUE(package.SheetBackground(type).empty());
    book.WriteWorkbookFile(U(folder.File("background.xls")), ffAutomatic);
    TXlsFile again;
    again.ReadWorkbookFile(U(folder.File("background.xls")));
    again.SetActiveSheet(1);
    shown = again.SheetBackground(type);
    EXPECT_EQ(type, xitPng);
    EXPECT_EQ(Decoded(shown), Decoded(png));
    again.SetActiveSheet(2);
    EXPECT_TRUE(again.SheetBackground(type).empty());

    // A bitmap goes in as it is and comes back as PNG; an empty one removes the background.
    again.SetActiveSheet(1);
    const TBytes bmp = Picture(9, 5, "BMP", Qt::yellow);
    again.SetSheetBackground(&bmp, xitBmp);
    // This call also sets type, which the next line relies on: the bitmap was handed over as
    // xitBmp and comes back as xitPng.
    EXPECT_EQ(Decoded(again.SheetBackground(type)), Decoded(bmp));
    EXPECT_EQ(type, xitPng);
    const TBytes empty;
    // The pointer is not null here but the data has no bytes, which removes the background just as
    // a null pointer does.
    again.SetSheetBackground(&empty, xitBmp);
    EXPECT_TRUE(again.SheetBackground(type).empty());
}

TEST(XlsFileSheetPictures, HeaderAndFooterPicturesKeepTheirSlotsThroughASave) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    int type = -1;
    TBytes data;
    // An empty slot is reported by the false result, with type still -1 afterwards, and its
    // properties are a null pointer.
    EXPECT_FALSE(book.HeaderFooterImage(0, 0, type, data));
    EXPECT_EQ(type, -1);
    EXPECT_EQ(book.HeaderFooterImageProperties(0, 0), nullptr);
    // Removing what is not there changes nothing.
    book.SetHeaderFooterImage(1, 4, nullptr, xitPng, nullptr);

    // The two pictures differ in file type, size and colour, so one turning up in the other's slot
    // would be noticed.
    const TBytes logo = Picture(30, 12, "PNG"), seal = Picture(16, 16, "JPEG", Qt::blue);
    book.SetHeaderFooterImage(0, 0, HeaderPicture(300, 120, u"logo.png"), xitPng, &logo);
    book.SetHeaderFooterImage(1, 4, HeaderPicture(160, 160, u"seal.jpg"), xitJpeg, &seal);
    // This slot is filled and emptied again before saving; null data is what removes it. Neither
    // file may bring the picture back.
    book.SetHeaderFooterImage(2, 5, HeaderPicture(50, 50, u"gone.png"), xitPng, &logo);
    book.SetHeaderFooterImage(2, 5, nullptr, xitPng, nullptr);

    TTempFolder folder;
    for (const char *name : {"headers.xls", "headers.xlsx"}) {
        SCOPED_TRACE(name);
        book.WriteWorkbookFile(U(folder.File(name)), ffAutomatic);
        TXlsFile saved;
        saved.ReadWorkbookFile(U(folder.File(name)));
        ASSERT_TRUE(saved.HeaderFooterImage(0, 0, type, data));
        EXPECT_EQ(type, xitPng);
        // Here the bytes themselves must match, unlike for the background. For the JPEG this
        // matters most, as encoding it again would lose detail.
        EXPECT_EQ(data, logo);
        ASSERT_TRUE(saved.HeaderFooterImage(1, 4, type, data));
        EXPECT_EQ(type, xitJpeg);
        EXPECT_EQ(data, seal);
        EXPECT_FALSE(saved.HeaderFooterImage(2, 5, type, data));
        // Slot (0, 4) was never set; it joins the first number of the logo's slot with the second
        // of the seal's, so mixing up the two numbers would show here.
        EXPECT_FALSE(saved.HeaderFooterImage(0, 4, type, data));
        const auto seen = saved.HeaderFooterImageProperties(1, 4);
        // An empty slot gives a null pointer, so this has to hold before the properties are used.
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->Anchor.Width, 160);
        EXPECT_EQ(seen->Anchor.Height, 160);
        EXPECT_EQ(seen->FileName, u"seal.jpg");
    }
    TXlsFile again;
    again.ReadWorkbookFile(U(folder.File("headers.xls")));

    // A GIF (one red pixel; Qt writes none) is stored as PNG, as pictures on the grid are.
    const TBytes gif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0x00,
                        0x00, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
                        0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    // If Qt could not read the GIF, both sides of the pixel comparison below might be null images
    // and match without proving anything.
    ASSERT_FALSE(Decoded(gif).isNull());
    again.SetHeaderFooterImage(2, 2, HeaderPicture(80, 80, u"lamp.gif"), xitGif, &gif);
    ASSERT_TRUE(again.HeaderFooterImage(2, 2, type, data));
    EXPECT_EQ(type, xitPng);
    EXPECT_EQ(Decoded(data), Decoded(gif));

    // A slot set again keeps its place and takes the new picture and size.
    again.SetHeaderFooterImage(0, 0, HeaderPicture(200, 80, u"logo.png"), xitJpeg, &seal);
    ASSERT_TRUE(again.HeaderFooterImage(0, 0, type, data));
    // The slot held the PNG logo read from headers.xls; now it must give the bytes of the JPEG
    // seal, and the new width of 200 in place of 300.
    EXPECT_EQ(data, seal);
    EXPECT_EQ(again.HeaderFooterImageProperties(0, 0)->Anchor.Width, 200);
}

// LibreOffice reads no header or footer pictures of .xls files: the header picture is only
// there to show that it leaves the background alone.
TEST(XlsFileSheetPictures, LibreOfficeShowsTheBackgroundOfOurFileAndWritesItBackToUs) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    book.WriteCellText(1, 1, -1, u"plant");
    // The logo differs from the background in size and colour, so matching pixels below prove that
    // the exported picture is the background.
    const TBytes png = Picture(40, 24, "PNG"), logo = Picture(30, 12, "PNG", Qt::green);
    book.SetSheetBackground(&png, xitPng);
    book.SetHeaderFooterImage(0, 1, HeaderPicture(300, 120, u"logo.png"), xitPng, &logo);
    const std::string path = folder.File("ours.xls");
    book.WriteWorkbookFile(U(path), ffAutomatic);

    const std::string xlsx = ConvertWithLibreOffice(folder, path, "xlsx", "lo");
    const std::string entries = ZipEntries(xlsx);
    ASSERT_NE(entries.find("xl/media/image1.png"), std::string::npos) << entries;
    std::string sheet, rels, image;
    // Three parts of the package have to agree: the sheet names a picture by relationship id, the
    // relationships part leads to image1.png, and that entry holds the pixels. unzip -p writes an
    // entry unchanged to its output, so the picture's bytes arrive in the string as they are.
    ASSERT_EQ(RunProgram({"unzip", "-p", xlsx, "xl/worksheets/sheet1.xml"}, &sheet), 0);
    ASSERT_EQ(RunProgram({"unzip", "-p", xlsx, "xl/worksheets/_rels/sheet1.xml.rels"}, &rels), 0);
    ASSERT_EQ(RunProgram({"unzip", "-p", xlsx, "xl/media/image1.png"}, &image), 0);
    EXPECT_NE(sheet.find("<picture r:id="), std::string::npos) << sheet;
    EXPECT_NE(rels.find("Target=\"../media/image1.png\""), std::string::npos) << rels;
    EXPECT_EQ(Decoded(TBytes(image.begin(), image.end())), Decoded(png));

    // LibreOffice's own .xls of it holds the background in its own BITMAP records.
    TXlsFile theirs;
    // The conversion starts from our .xls again and not from the .xlsx checked above, so it tests
    // what LibreOffice took from our file directly.
    theirs.ReadWorkbookFile(U(ConvertWithLibreOffice(folder, path, "xls", "lo_xls")));
    int type = -1;
    EXPECT_EQ(Decoded(theirs.SheetBackground(type)), Decoded(png));
    EXPECT_EQ(type, xitPng);
}

} // namespace
} // namespace sheet
