// Picture formats, headers and conversions.
#include "sheet/model/images/ImageData.h"

#include <QBuffer>
#include <QImage>

#include "sheet/model/core/Exceptions.h"

namespace sheet {

namespace {

// Recognises pictures by their leading bytes, re-encodes them as PNG through QImage and moves
// bitmaps between the file form and the form without a file header. NormalizeImageType takes a
// picture's type, as DetectImageType reports it, and decides whether a conversion is needed. The
// bitmap functions share DibBitCount and PaletteColours, which tell the 12-byte core header from
// longer ones by its size field. Their header reads go through U16 and U32, which throw
// ERangeError past the end, while the JPEG orientation search checks lengths itself and falls back
// to joNormal.
constexpr std::uint8_t EmfSignature[] = {0x20, 0x45, 0x4D, 0x46};
constexpr std::uint8_t PngSignature[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::uint8_t JpegSignature[] = {0xFF, 0xD8, 0xFF};
constexpr std::uint8_t WmfSignature[] = {0xD7, 0xCD, 0xC6, 0x9A};
constexpr std::uint8_t BmpSignature[] = {'B', 'M'};
constexpr std::uint8_t TiffBigSignature[] = {'M', 'M', 0x00, 0x2A};
constexpr std::uint8_t TiffLittleSignature[] = {'I', 'I', 0x2A, 0x00};
constexpr std::uint8_t GifSignature[] = {'G', 'I', 'F'};
constexpr std::uint8_t OleObjectSignature[] = {0x15, 0x1C};
constexpr std::uint8_t ExifSignature[] = {'E', 'x', 'i', 'f', 0, 0};

constexpr std::size_t BmpFileHeaderSize = 14;
constexpr std::size_t CoreHeaderSize = 12;
constexpr int MaxOleHeaderScan = 512;

// A position equal to the size passes when count is 0, which callers use to check a start alone.
void CheckPosition(std::span<const std::uint8_t> data, std::size_t position, std::size_t count) {
    if (position > data.size() || count > data.size() - position)
        throw ERangeError();
}

std::uint16_t U16(std::span<const std::uint8_t> data, std::size_t at) {
    CheckPosition(data, at, 2);
    return ReadUInt16LE(data, at);
}

std::uint32_t U32(std::span<const std::uint8_t> data, std::size_t at) {
    CheckPosition(data, at, 4);
    return ReadUInt32LE(data, at);
}

// Does no range check, so callers must first make sure that both bytes exist.
std::uint16_t U16Big(std::span<const std::uint8_t> data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] << 8 | data[at + 1]);
}

void Put32(TBytes &bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Entries of the colour table after a bitmap header: only for 8 bits per pixel or fewer, as many
// as the header says it uses when it says so.
std::uint32_t PaletteColours(std::span<const std::uint8_t> data, std::size_t header) {
    const int bits = DibBitCount(data, header);
    if (bits > 8)
        return 0;
    const std::uint32_t full = 1u << bits;
    // The count of used colours sits 32 bytes into the longer header and is read only if the data
    // reaches that far. At 8 bits per pixel a count of 16 gives 16, while 0 or anything from 256
    // up gives the full 256.
    if (U16(data, header) > CoreHeaderSize && header + 36 <= data.size()) {
        const std::uint32_t used = U32(data, header + 32);
        if (used > 0 && used < full)
            return used;
    }
    return full;
}

} // namespace

bool BytesStartWith(std::span<const std::uint8_t> data, std::span<const std::uint8_t> signature, std::size_t position) {
    // At least one byte must follow the signature, so data that consists of the signature alone
    // does not match.
    if (position >= data.size() || data.size() - position <= signature.size())
        return false;
    return std::equal(signature.begin(), signature.end(), data.begin() + static_cast<std::ptrdiff_t>(position));
}

TXlsImgType DetectImageType(std::span<const std::uint8_t> data, std::size_t position) {
    // The EMF mark lies 40 bytes into the header. The other signatures stand at the very start.
    if (BytesStartWith(data, EmfSignature, position + 40))
        return xitEmf;
    if (BytesStartWith(data, PngSignature, position))
        return xitPng;
    if (BytesStartWith(data, JpegSignature, position))
        return xitJpeg;
    if (BytesStartWith(data, WmfSignature, position))
        return xitWmf;
    if (BytesStartWith(data, BmpSignature, position))
        return xitBmp;
    if (BytesStartWith(data, TiffBigSignature, position) || BytesStartWith(data, TiffLittleSignature, position))
        return xitTiff;
    if (BytesStartWith(data, GifSignature, position))
        return xitGif;
    return xitUnknown;
}

TBytes StripOleObjectHeader(const TBytes &data) {
    if (data.size() < 4 || data[0] != OleObjectSignature[0] || data[1] != OleObjectSignature[1])
        return data;
    // Bytes 2 and 3 give the header length, and the search begins one byte before that point,
    // clamped to 0. A length of 30 starts at 29. The first of up to 512 positions that looks like
    // a picture wins, and without one the data comes back whole.
    const long start = static_cast<long>(ReadUInt16LE(data, 2)) - 1;
    for (long at = std::max(start, 0L), n = 0; n < MaxOleHeaderScan && at < static_cast<long>(data.size()); ++at, ++n)
        if (DetectImageType(data, static_cast<std::size_t>(at)) != xitUnknown)
            return TBytes(data.begin() + at, data.end());
    return data;
}

TBytes ConvertImageToPng(std::span<const std::uint8_t> data, TXlsImgType &type) {
    QImage image;
    // The decoder finds the format from the contents and ignores the incoming type, which changes
    // only after the conversion has succeeded.
    if (!image.loadFromData(data.data(), static_cast<int>(data.size())))
        throw EConvertError(u"The picture is in a format that cannot be decoded.");
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw EConvertError(u"The picture could not be encoded as PNG.");
    type = xitPng;
    return TBytes(png.begin(), png.end());
}

bool RecolourTwoColourImage(std::span<const std::uint8_t> data, std::uint32_t foreground, std::uint32_t background,
                            TBytes &png) {
    QImage image;
    if (!image.loadFromData(data.data(), static_cast<int>(data.size())))
        return false;
    // This format has one 32-bit QRgb per pixel, which the cast of the scan line below depends on.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // The source's alpha is ignored, and the new colours bring their own. Pure red has a grey
        // value of 87 and so turns into the foreground.
        for (int x = 0; x < image.width(); ++x)
            line[x] = qGray(line[x]) < 128 ? foreground : background;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return false;
    png.assign(bytes.begin(), bytes.end());
    return true;
}

// A BMP stays as it is only when the caller allows it and it has at most 24 bits per pixel. GIF,
// TIFF and unknown data are converted, and the other types are left alone. When the conversion
// throws, data and type keep their old values.
void NormalizeImageType(TBytes &data, TXlsImgType &type, bool keepTrueColorBmp) {
    if (type == xitBmp) {
        if (keepTrueColorBmp && !BmpNeedsAlpha(data, 0))
            return;
    } else if (type != xitGif && type != xitTiff && type != xitUnknown) {
        return;
    }
    data = ConvertImageToPng(data, type);
}

bool BmpNeedsAlpha(std::span<const std::uint8_t> data, std::size_t position) {
    // Accepts a bitmap with or without its file header and moves on to the information header if
    // there is one.
    if (BytesStartWith(data, BmpSignature, position))
        position += BmpFileHeaderSize;
    return DibBitCount(data, position) > 24;
}

int DibBitCount(std::span<const std::uint8_t> data, std::size_t position) {
    // The core header has 16-bit dimensions, which puts its bit count at offset 10. The longer
    // headers use 32-bit ones, which puts it at 14.
    return U16(data, position) > CoreHeaderSize ? U16(data, position + 14) : U16(data, position + 10);
}

TBytes DibToBmp(std::span<const std::uint8_t> data, std::size_t position) {
    CheckPosition(data, position, 0);
    const std::uint32_t headerSize = U32(data, position);
    const std::uint32_t entrySize = headerSize > CoreHeaderSize ? 4 : 3;
    // Offset of the pixels from the start of the file. A 40-byte header with 256 colours gives 40
    // + 256 * 4 + 14 = 1078. The sum is done in 64 bits so that a huge header size cannot wrap it.
    const std::uint64_t pixels =
        std::uint64_t(headerSize) + std::uint64_t(PaletteColours(data, position)) * entrySize + BmpFileHeaderSize;
    TBytes bmp(data.size() - position + BmpFileHeaderSize);
    std::copy(data.begin() + static_cast<std::ptrdiff_t>(position), data.end(), bmp.begin() + BmpFileHeaderSize);
    bmp[0] = 'B';
    bmp[1] = 'M';
    Put32(bmp, 2, static_cast<std::uint32_t>(bmp.size()));
    Put32(bmp, 6, 0);
    Put32(bmp, 10, static_cast<std::uint32_t>(pixels));
    return bmp;
}

bool BmpToCoreDib(std::span<const std::uint8_t> bmp, TStream &output) {
    const std::uint16_t headerSize = U16(bmp, BmpFileHeaderSize);
    if (headerSize < CoreHeaderSize)
        return false;
    // Already a core header, so everything after the file header can be copied unchanged.
    if (headerSize == CoreHeaderSize) {
        WriteFully(output, bmp.data() + BmpFileHeaderSize, static_cast<std::int64_t>(bmp.size() - BmpFileHeaderSize));
        return true;
    }
    const std::int32_t width = static_cast<std::int32_t>(U32(bmp, 18));
    const std::int32_t height = static_cast<std::int32_t>(U32(bmp, 22));
    // The core header stores 16-bit dimensions, so larger ones are refused. A negative height,
    // which marks a bitmap stored top down, is refused as well. Nothing has been written at this
    // point.
    if (width < 0 || width > 32766 || height < 0 || height > 32766)
        return false;
    CheckPosition(bmp, 26, 4);
    const std::size_t rest = BmpFileHeaderSize + headerSize;
    CheckPosition(bmp, rest, 0);
    // The core header's colour table holds three bytes per colour, the information header's four,
    // and always the full table, since a core header cannot say it uses fewer.
    const std::size_t colours = PaletteColours(bmp, BmpFileHeaderSize);
    const int bits = DibBitCount(bmp, BmpFileHeaderSize);
    const std::size_t fullTable = bits <= 8 ? std::size_t(1) << bits : 0;
    CheckPosition(bmp, rest, colours * 4);
    TBytes out;
    out.reserve(CoreHeaderSize + fullTable * 3 + (bmp.size() - rest));
    out.insert(out.end(), {static_cast<std::uint8_t>(CoreHeaderSize), 0, 0, 0});
    // Each dimension goes out as two bytes, low one first: 300 becomes 44 and 1.
    for (std::int32_t v : {width, height}) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    // Planes and bit count have the same layout in both headers and are carried over together.
    out.insert(out.end(), bmp.begin() + 26, bmp.begin() + 30);
    // Takes the three colour bytes of each entry and skips the fourth.
    for (std::size_t i = 0; i < colours; ++i)
        out.insert(out.end(), bmp.begin() + static_cast<std::ptrdiff_t>(rest + i * 4),
                   bmp.begin() + static_cast<std::ptrdiff_t>(rest + i * 4 + 3));
    // Fills the table up with black. 16 used colours out of 256 add 240 * 3 = 720 zero bytes,
    // without which a reader would take pixels for colours.
    out.resize(out.size() + (fullTable - colours) * 3, 0);
    out.insert(out.end(), bmp.begin() + static_cast<std::ptrdiff_t>(rest + colours * 4), bmp.end());
    WriteFully(output, out.data(), static_cast<std::int64_t>(out.size()));
    return true;
}

namespace {

TJpegOrientation TiffOrientation(std::span<const std::uint8_t> data, std::size_t tiff) {
    if (tiff > data.size() || data.size() - tiff < 9)
        return joNormal;
    const bool big = data[tiff] == 'M' && data[tiff + 1] == 'M';
    if (!big && !(data[tiff] == 'I' && data[tiff + 1] == 'I'))
        return joNormal;
    auto u16 = [&](std::size_t at) { return big ? U16Big(data, at) : ReadUInt16LE(data, at); };
    auto u32 = [&](std::size_t at) {
        return big ? std::uint32_t(U16Big(data, at)) << 16 | U16Big(data, at + 2) : ReadUInt32LE(data, at);
    };
    if (u16(tiff + 2) != 42)
        return joNormal;
    // Offsets inside the TIFF block count from its own start, not from the start of the JPEG. The
    // 64-bit sum keeps a large offset from wrapping past the check below.
    const std::uint64_t directory = tiff + std::uint64_t(u32(tiff + 4));
    if (directory + 2 > data.size())
        return joNormal;
    const int entries = u16(directory);
    for (int i = 0; i < entries; ++i) {
        // The directory is a two-byte entry count followed by entries of 12 bytes: tag, type,
        // count and value.
        const std::uint64_t entry = directory + 2 + std::uint64_t(i) * 12;
        if (entry + 12 > data.size())
            return joNormal;
        if (u16(entry) != 274)
            continue;
        // The orientation tag must hold exactly one 16-bit number, which then sits in the first
        // two bytes of the value field.
        if (u16(entry + 2) != 3 || u32(entry + 4) != 1)
            return joNormal;
        const int value = u16(entry + 8);
        // The file counts orientations from 1 and the enumeration from 0, so 6 becomes 5. A value
        // of 1 or one out of range means joNormal.
        return value >= 2 && value <= 8 ? static_cast<TJpegOrientation>(value - 1) : joNormal;
    }
    return joNormal;
}

} // namespace

TJpegOrientation GetJpegOrientation(std::span<const std::uint8_t> data) {
    if (data.size() < 4 || !std::equal(std::begin(JpegSignature), std::end(JpegSignature), data.begin()))
        return joNormal;
    // Skips the two-byte start marker, so that at points to the first segment.
    std::size_t at = 2;
    for (;;) {
        if (at + 4 > data.size() || data[at] != 0xFF)
            return joNormal;
        const std::uint8_t marker = data[at + 1];
        // Application segments have markers from 0xE0 up. The search ends at the first lower one,
        // such as the tables or the frame header, and so never reaches the compressed data.
        if (marker < 0xE0)
            return joNormal;
        const std::size_t length = U16Big(data, at + 2);
        // The Exif mark follows the marker and length, four bytes in. Its own six bytes put the
        // TIFF header at at + 10.
        if (marker == 0xE1 && BytesStartWith(data, ExifSignature, at + 4))
            return TiffOrientation(data, at + 10);
        // The length counts its own two bytes but not the marker. A segment at 2 with length 16
        // leads to 20. Even a length of 0 moves on by two bytes, so the loop always ends.
        at += 2 + length;
    }
}

} // namespace sheet
