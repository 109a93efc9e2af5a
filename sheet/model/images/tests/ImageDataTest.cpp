// Picture format detection, database object headers, bitmap headers, EXIF orientation and the PNG
// conversion, with ImageMagick's identify reading what we convert.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QBuffer>
#include <QImage>
#include <fstream>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/images/ByteStreams.h"
#include "sheet/model/images/ImageData.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Runs picture functions and byte streams over small inputs built in memory, mostly as tables of
// named cases looped through one check, so that a failure prints its case. Qt encodes the ordinary
// pictures, and the helpers lay out by hand the 32-bit bitmap, the GIF and the EXIF block.
// Expected values are numbers worked out from the formats, or come from another reader: Qt opens
// the rebuilt bitmap, and identify, where installed, reads the converted PNGs.
TBytes Encoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return TBytes(bytes.begin(), bytes.end());
}

// The unequal sides, 5 by 3, make a swap of width and height visible. The half-transparent alpha
// is lost in formats without an alpha channel, such as RGB32 and RGB888.
QImage Sample(QImage::Format format) {
    QImage image(5, 3, format);
    image.fill(QColor(10, 200, 30, 128));
    return image;
}

// A 2x1 bitmap of 32 bits per pixel, which Qt reads but does not write.
TBytes Bmp32() {
    // 14 bytes of file header and 40 of info header put the pixels at 54; two pixels of 4 bytes
    // make 62 bytes in all. The values fit in one byte, so only the low byte of each little-endian
    // field is set.
    TBytes b(54 + 8, 0);
    b[0] = 'B', b[1] = 'M', b[2] = static_cast<std::uint8_t>(b.size()), b[10] = 54;
    b[14] = 40, b[18] = 2, b[22] = 1, b[26] = 1, b[28] = 32;
    for (int i = 54; i < 62; ++i)
        b[i] = static_cast<std::uint8_t>(0x40 + i);
    return b;
}

// A 1x1 GIF89a.
const TBytes Gif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF,
                    0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
                    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

// Writes the low byte first or last: 274 (0x0112) is stored as 01 12 when big, as 12 01 otherwise.
void Put16(TBytes &b, std::size_t at, int v, bool big) {
    b[at + (big ? 1 : 0)] = static_cast<std::uint8_t>(v);
    b[at + (big ? 0 : 1)] = static_cast<std::uint8_t>(v >> 8);
}

// A JPEG head with an EXIF block whose first directory holds one orientation entry.
TBytes JpegWithOrientation(int value, bool big, int type = 3, int count = 1) {
    TBytes b = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00}; // SOI, an APP0 of 2 data bytes
    // Offsets of the segment and of the TIFF data are kept because the segment length is filled in
    // last and the directory offset counts from the byte-order mark.
    const std::size_t app1 = b.size();
    b.insert(b.end(), {0xFF, 0xE1, 0x00, 0x00, 'E', 'x', 'i', 'f', 0, 0});
    const std::size_t tiff = b.size();
    b.insert(b.end(),
             big ? std::initializer_list<std::uint8_t>{'M', 'M'} : std::initializer_list<std::uint8_t>{'I', 'I'});
    // After the two order letters: 6 bytes for the number 42 and the directory offset, 2 for the
    // entry count, 12 for the entry and 4 for the next directory's offset. The resize fills with
    // zeros, so that last offset says there is no further directory.
    b.resize(b.size() + 6 + 2 + 12 + 4);
    Put16(b, tiff + 2, 42, big);
    b[tiff + (big ? 7 : 4)] = 8; // directory at 8
    Put16(b, tiff + 8, 1, big);
    Put16(b, tiff + 10, 274, big);
    Put16(b, tiff + 12, type, big);
    // The count is a 4-byte field at 14 to 17, so its low byte is at 17 in big-endian order and at
    // 14 in little-endian.
    b[tiff + (big ? 17 : 14)] = static_cast<std::uint8_t>(count);
    // A short sits in the first two bytes of the 4-byte value field in both orders. In
    // little-endian order the field also reads as the same number when taken as a long, so the
    // "long type" case differs from a valid one by its type alone.
    Put16(b, tiff + 18, value, big);
    // JPEG lengths are big-endian whatever the EXIF order, and count their own two bytes but not
    // the marker: 44 - 8 - 2 = 34.
    Put16(b, app1 + 2, static_cast<int>(b.size() - app1 - 2), true);
    b.insert(b.end(), {0xFF, 0xDB, 0x00, 0x02});
    return b;
}

std::string Identify(const TBytes &png) {
    TTempFolder folder;
    const std::string file = folder.File("x.png");
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // identify opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char *>(png.data()), static_cast<std::streamsize>(png.size()));
    std::string output;
    RunProgram({"/usr/bin/identify", "-format", "%m %w %h", file}, &output);
    return output;
}

} // namespace

TEST(ImageData, DetectsFormatsByTheirFirstBytes) {
    // The EMF signature, a space and the letters EMF, stands 40 bytes into the header, not at the
    // start.
    TBytes emf(60, 0);
    emf[40] = 0x20, emf[41] = 'E', emf[42] = 'M', emf[43] = 'F';
    struct {
        const char *Name;
        TBytes Data;
        TXlsImgType Expected;
    } cases[] = {
        {"png", Encoded(Sample(QImage::Format_RGB32), "PNG"), xitPng},
        {"jpeg", Encoded(Sample(QImage::Format_RGB32), "JPG"), xitJpeg},
        {"bmp", Encoded(Sample(QImage::Format_RGB32), "BMP"), xitBmp},
        {"gif", Gif, xitGif},
        {"gif letters only", {'G', 'I', 'F'}, xitUnknown},
        {"gif letters and one byte", {'G', 'I', 'F', '8'}, xitGif},
        {"jpeg signature only", {0xFF, 0xD8, 0xFF}, xitUnknown},
        {"jpeg signature and one byte", {0xFF, 0xD8, 0xFF, 0xE0}, xitJpeg},
        {"emf", emf, xitEmf},
        {"wmf", {0xD7, 0xCD, 0xC6, 0x9A, 0}, xitWmf},
        {"tiff big-endian", {'M', 'M', 0, 0x2A, 0}, xitTiff},
        {"tiff little-endian", {'I', 'I', 0x2A, 0, 0}, xitTiff},
        {"text", {'h', 'e', 'l', 'l', 'o'}, xitUnknown},
        {"empty", {}, xitUnknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DetectImageType(c.Data), c.Expected) << c.Name;
}

// The header's size field holds 79 while the picture starts at index 78. Data without the header,
// without a picture behind it, or too short to hold the size field must come back unchanged.
TEST(ImageData, DatabaseObjectHeaderIsStripped) {
    const TBytes png = Encoded(Sample(QImage::Format_RGB32), "PNG");
    TBytes wrapped = {0x15, 0x1C, 79, 0};
    wrapped.resize(78, 0x41);
    wrapped.insert(wrapped.end(), png.begin(), png.end());
    EXPECT_EQ(StripOleObjectHeader(wrapped), png);

    TBytes noPicture = {0x15, 0x1C, 79, 0};
    noPicture.resize(300, 0x41);
    EXPECT_EQ(StripOleObjectHeader(noPicture), noPicture);
    EXPECT_EQ(StripOleObjectHeader(png), png);
    EXPECT_EQ(StripOleObjectHeader({0x15, 0x1C}), (TBytes{0x15, 0x1C}));
    // The picture is looked for at 512 places from the header's end, no further.
    for (const auto [filler, found] : {std::pair{511u, true}, std::pair{512u, false}}) {
        // With 511 filler bytes the picture starts at the last of the places 0 to 511; one more
        // byte puts it out of reach and the data stays whole.
        TBytes far = {0x15, 0x1C, 79, 0};
        far.resize(78 + filler, 0x41);
        far.insert(far.end(), png.begin(), png.end());
        EXPECT_EQ(StripOleObjectHeader(far), found ? png : far) << filler;
    }
}

TEST(ImageData, NormalizingConvertsWhatAFileCannotHold) {
    const TBytes bmp24 = Encoded(Sample(QImage::Format_RGB888), "BMP");
    const TBytes bmp32 = Bmp32();
    // The table below depends on these two answers: with keeping on, the 24-bit bitmap stays and
    // the 32-bit one becomes PNG.
    ASSERT_FALSE(BmpNeedsAlpha(bmp24, 0));
    ASSERT_TRUE(BmpNeedsAlpha(bmp32, 0));
    struct {
        const char *Name;
        TBytes Data;
        TXlsImgType Type;
        bool Keep;
        TXlsImgType Expected;
    } cases[] = {
        {"24-bit bitmap kept", bmp24, xitBmp, true, xitBmp},
        {"32-bit bitmap", bmp32, xitBmp, true, xitPng},
        {"24-bit bitmap, no keeping", bmp24, xitBmp, false, xitPng},
        {"gif", Gif, xitGif, true, xitPng},
        {"jpeg stays", Encoded(Sample(QImage::Format_RGB32), "JPG"), xitJpeg, false, xitJpeg},
    };
    for (const auto &c : cases) {
        // Both arguments are changed in place, so each case works on copies and keeps its input
        // for the comparisons.
        TBytes data = c.Data;
        TXlsImgType type = c.Type;
        NormalizeImageType(data, type, c.Keep);
        EXPECT_EQ(type, c.Expected) << c.Name;
        // The reported type must agree with the bytes themselves, not just with the table.
        EXPECT_EQ(DetectImageType(data), c.Expected) << c.Name;
        if (c.Expected == c.Type) {
            EXPECT_EQ(data, c.Data) << c.Name;
        } else if (access("/usr/bin/identify", X_OK) == 0) {
            // Qt's reading of the input supplies the expected size, so the check shows that the
            // conversion kept the dimensions.
            const QImage original = QImage::fromData(c.Data.data(), static_cast<int>(c.Data.size()));
            EXPECT_EQ(Identify(data),
                      "PNG " + std::to_string(original.width()) + " " + std::to_string(original.height()))
                << c.Name;
        }
    }
    // Five bytes that match no signature are sent to the PNG conversion, which cannot decode them
    // and raises.
    TBytes junk = {1, 2, 3, 4, 5};
    TXlsImgType type = xitUnknown;
    EXPECT_THROW(NormalizeImageType(junk, type, false), sheet::EConvertError);
}

TEST(ImageData, DeviceIndependentBitmapsBecomeFiles) {
    // Builds a header followed by 64 zero bytes. The 12-byte core header has its bit count at 10
    // and no colours-used field; the longer one has them at 14 and 32.
    auto dib = [](int headerSize, int bits, std::uint32_t used = 0) {
        TBytes d(headerSize + 64, 0);
        d[0] = static_cast<std::uint8_t>(headerSize);
        if (headerSize > 12) {
            d[14] = static_cast<std::uint8_t>(bits);
            d[32] = static_cast<std::uint8_t>(used);
            d[33] = static_cast<std::uint8_t>(used >> 8);
        } else {
            d[10] = static_cast<std::uint8_t>(bits);
        }
        return d;
    };
    // The pixel offset is 14 plus the header plus the colour table: 14 + 40 + 256 * 4 = 1078 for 8
    // bits, 16 * 4 = 64 table bytes when 16 colours are declared, and 2 * 3 = 6 for a 1-bit core
    // bitmap, whose entries take 3 bytes.
    struct {
        const char *Name;
        TBytes Dib;
        std::uint32_t PixelOffset;
    } cases[] = {
        {"24-bit", dib(40, 24), 54},
        {"8-bit", dib(40, 8), 1078},
        {"8-bit using 16 colours", dib(40, 8, 16), 54 + 64},
        {"16-bit has no colour table", dib(40, 16), 54},
        {"1-bit core header", dib(12, 1), 14 + 12 + 6},
        {"32-bit", dib(40, 32), 54},
    };
    for (const auto &c : cases) {
        const TBytes bmp = DibToBmp(c.Dib, 0);
        // Only the 14-byte file header may be added. The assertion stops the test before the reads
        // below could run past a short result.
        ASSERT_EQ(bmp.size(), c.Dib.size() + 14) << c.Name;
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(ReadUInt32LE(bmp, 2), bmp.size()) << c.Name;
        EXPECT_EQ(ReadUInt32LE(bmp, 10), c.PixelOffset) << c.Name;
    }
    EXPECT_THROW(DibToBmp(TBytes{40}, 0), ERangeError);
    EXPECT_THROW(DibToBmp(dib(40, 8), 500), ERangeError);
}

TEST(ImageData, BitmapFilesBecomeCoreBitmaps) {
    // An 8-bit bitmap with a colour table, saved by Qt; its core form opens back in Qt with the same pixels.
    QImage indexed(4, 2, QImage::Format_Indexed8);
    // One red pixel at the top left of a blue picture: a reordered colour table or rows turned
    // upside down would change the pixels read back.
    indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    indexed.fill(1);
    indexed.setPixel(0, 0, 0);
    const TBytes bmp = Encoded(indexed, "BMP");
    TMemoryStream core;
    ASSERT_TRUE(BmpToCoreDib(bmp, core));
    const TBytes dib = core.Data();
    EXPECT_EQ(ReadUInt32LE(dib, 0), 12u);
    EXPECT_EQ(ReadUInt16LE(dib, 4), 4);
    EXPECT_EQ(ReadUInt16LE(dib, 6), 2);
    // The file's bitmap header starts at 14, after the file header, while the core bitmap starts
    // with its own header.
    EXPECT_EQ(DibBitCount(dib, 0), DibBitCount(bmp, 14));
    const TBytes file = DibToBmp(dib, 0);
    QImage back;
    ASSERT_TRUE(back.loadFromData(file.data(), static_cast<int>(file.size())));
    EXPECT_EQ(back.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(back.pixel(1, 0), qRgb(0, 0, 255));

    TBytes tooWide = Encoded(Sample(QImage::Format_RGB888), "BMP");
    tooWide[18] = 0xFF, tooWide[19] = 0x7F; // 32767
    TMemoryStream none;
    EXPECT_FALSE(BmpToCoreDib(tooWide, none));
    // A header size of 8 is smaller than even the 12-byte core header.
    TBytes small(30, 0);
    small[14] = 8;
    EXPECT_FALSE(BmpToCoreDib(small, none));
    // Both refused bitmaps were given this stream, so its zero size shows that neither left a
    // partial header behind.
    EXPECT_EQ(none.Size(), 0);
}

TEST(ImageData, JpegOrientationFromExif) {
    // Enum values are one less than the EXIF numbers, so 6 gives joRotate90, which is 5. Numbers
    // outside the range, another type or a count other than one fall back to joNormal.
    struct {
        const char *Name;
        TBytes Data;
        TJpegOrientation Expected;
    } cases[] = {
        {"6 little-endian", JpegWithOrientation(6, false), joRotate90},
        {"8 big-endian", JpegWithOrientation(8, true), joRotate270},
        {"1 is normal", JpegWithOrientation(1, false), joNormal},
        {"2 is the first turned", JpegWithOrientation(2, true), joFlipHorizontal},
        {"9 is not an orientation", JpegWithOrientation(9, true), joNormal},
        {"long type", JpegWithOrientation(6, false, 4), joNormal},
        {"two values", JpegWithOrientation(6, false, 3, 2), joNormal},
        {"no EXIF", Encoded(Sample(QImage::Format_RGB32), "JPG"), joNormal},
        {"not a JPEG", Gif, joNormal},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetJpegOrientation(c.Data), c.Expected) << c.Name;
    const TBytes whole = JpegWithOrientation(3, false);
    // Cut anywhere before the end of the orientation entry.
    for (std::size_t cut = 0; cut < whole.size() - 8; ++cut)
        EXPECT_EQ(GetJpegOrientation(TBytes(whole.begin(), whole.begin() + cut)), joNormal) << cut;
}

TEST(ByteStreams, ExactAndShortReads) {
    TMemoryStream source(TBytes{1, 2, 3});
    TBytes buffer(5, 0);
    // Asks for 4 bytes where 3 are left: a short read is accepted and the rest of the buffer stays
    // as it was. The next read gets nothing at all, and that raises.
    ReadBytes(source, buffer, 1, false, 4);
    EXPECT_EQ(buffer, (TBytes{0, 1, 2, 3, 0}));
    try {
        ReadBytes(source, buffer, 0, false, 2);
        ADD_FAILURE();
    } catch (const EReadError &e) {
        EXPECT_EQ(e.Message(), u"End of stream reached with 2 bytes left to read");
    }
    TMemoryStream again(TBytes{1, 2, 3});
    EXPECT_THROW(ReadBytesExact(again, buffer, 0, 4), EReadError);
    // Offset 4 plus 2 bytes goes past the 5-byte buffer, which is a range error and not a read
    // error.
    EXPECT_THROW(ReadBytes(again, buffer, 4, true, 2), ERangeError);

    TMemoryStream target;
    WriteBytes(target, TBytes{9, 8, 7}, 1, 2);
    // Little-endian two's complement: -2 is written as FE FF FF FF.
    WriteInt32(target, -2);
    WriteByte(target, 5);
    EXPECT_EQ(target.Data(), (TBytes{8, 7, 0xFE, 0xFF, 0xFF, 0xFF, 5}));

    TBytes big(10000);
    // The pattern repeats only after 256 bytes, so most misplaced or repeated pieces of the copy
    // would show.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 7);
    TMemoryStream from(big), to;
    CopyStreamData(from, to);
    EXPECT_EQ(to.Data(), big);
}
