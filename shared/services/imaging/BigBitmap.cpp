// Strips, BMP files, clipboard blocks and drawing (strip by strip or banded) of TBigBitmap.
#include "shared/services/imaging/BigBitmap.h"

#include "shared/services/imaging/DIBUtils.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace {

// Keeps one large picture as a stack of uncompressed strips, the topmost first, each at most 8 MiB
// of pixels. SetBitmaps and LoadFromStream cut the picture into strips; files, the clipboard and
// exchange with TBitmap all pass through LoadFromStream and SaveToStream, so the BMP layout is
// handled there. All strips share width, depth and colour table, and all but the last have the
// same height, which lets a row number be turned into a strip by division. Drawing either
// stretches the strips one by one or resamples them into small bands.
constexpr std::int64_t kStripBytes = 8388608;
constexpr std::int64_t kMaxRowTerm = 522239;
const char *const kDibMime = "image/bmp";

std::uint32_t Rgb(int r, int g, int b) {
    return 0xFF000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

// The colours a new strip of a depth starts with, as the class library gives new bitmaps.
std::vector<std::uint32_t> DefaultPalette(int bits) {
    static const std::uint32_t vga[16] = {Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
                                          Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(192, 192, 192),
                                          Rgb(128, 128, 128), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
                                          Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255)};
    if (bits == 1)
        return {Rgb(0, 0, 0), Rgb(255, 255, 255)};
    if (bits == 4)
        return {vga, vga + 16};
    if (bits != 8)
        return {};
    // 16 fixed colours and a 6 x 6 x 6 cube make 232 entries; cube colour (r, g, b) sits at 16 +
    // 36r + 6g + b. Black and white occur in both parts.
    std::vector<std::uint32_t> p(vga, vga + 16);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p.push_back(Rgb(r * 51, g * 51, b * 51));
    // Fills the remaining 24 entries with greys from 10 to 240.
    for (int i = 1; p.size() < 256; ++i)
        p.push_back(Rgb(i * 10, i * 10, i * 10));
    return p;
}

// Picks the entry with the smallest squared distance over red, green and blue, ignoring alpha. On
// a tie the lowest index wins, so white in the default 8-bit table gives 15, not its second place
// in the cube. An empty table gives 0.
int Nearest(const std::vector<std::uint32_t> &palette, std::uint32_t rgb) {
    int best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < palette.size(); ++i) {
        long dr = long((palette[i] >> 16) & 255) - long((rgb >> 16) & 255);
        long dg = long((palette[i] >> 8) & 255) - long((rgb >> 8) & 255);
        long db = long(palette[i] & 255) - long(rgb & 255);
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance)
            best = int(i), bestDistance = d;
        if (d == 0)
            break;
    }
    return best;
}

// Writes byte by byte, so the result is little-endian as BMP files need, whatever the machine's
// own order.
void Put16(std::uint8_t *p, unsigned v) {
    p[0] = std::uint8_t(v), p[1] = std::uint8_t(v >> 8);
}
void Put32(std::uint8_t *p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

// Puts swapped edges in order. A rectangle with Right below Left or Bottom below Top asks for a
// mirrored picture, which StretchImage handles separately.
TRect Normalised(const TRect &r) {
    return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
}

} // namespace

// ---- strips

TDIBStrip::TDIBStrip(int width, int height, int bits, std::vector<std::uint32_t> palette)
    : FWidth(width), FHeight(height), FBits(bits), FStride(DIBStride(bits, width)),
      FPixels(size_t(FStride * height), 0) {
    SetPalette(std::move(palette));
}

// Up to 8 bits the table always ends up with exactly 2^bits entries, longer ones being cut, so
// every index a pixel can hold has a colour. At 24 bits the pixels carry their colours and no
// table is kept.
void TDIBStrip::SetPalette(std::vector<std::uint32_t> palette) {
    if (FBits > 8) {
        FPalette.clear();
        return;
    }
    // Pixel values beyond a short table still name a colour: black, as devices show them.
    palette.resize(size_t(1) << FBits, 0xFF000000u);
    FPalette = std::move(palette);
}

// Row 0 is the top row of the strip. At 1 bit the leftmost pixel is the highest bit: x = 10 reads
// byte 1 shifted right by 5. At 4 bits an even x is the upper half of its byte. 24-bit pixels are
// stored blue, green, red.
std::uint32_t TDIBStrip::PixelRgb(int x, int row) const {
    const std::uint8_t *line = ScanLine(row);
    switch (FBits) {
    case 1:
        return FPalette[(line[x / 8] >> (7 - x % 8)) & 1];
    case 4:
        return FPalette[(x & 1) ? line[x / 2] & 15 : line[x / 2] >> 4];
    case 8:
        return FPalette[line[x]];
    default:
        return Rgb(line[3 * x + 2], line[3 * x + 1], line[3 * x]);
    }
}

// Below 24 bits the nearest table entry is stored, so reading the pixel back may give another
// colour. At 4 bits and 1 bit the neighbours in the same byte are kept.
void TDIBStrip::SetPixelRgb(int x, int row, std::uint32_t rgb) {
    std::uint8_t *line = ScanLine(row);
    if (FBits == 24) {
        line[3 * x] = std::uint8_t(rgb), line[3 * x + 1] = std::uint8_t(rgb >> 8),
                 line[3 * x + 2] = std::uint8_t(rgb >> 16);
        return;
    }
    int v = Nearest(FPalette, rgb);
    if (FBits == 8)
        line[x] = std::uint8_t(v);
    else if (FBits == 4)
        line[x / 2] = std::uint8_t((x & 1) ? (line[x / 2] & 0xF0) | v : (line[x / 2] & 0x0F) | v << 4);
    else
        line[x / 8] = std::uint8_t(v ? line[x / 8] | (0x80 >> (x % 8)) : line[x / 8] & ~(0x80 >> (x % 8)));
}

QImage TDIBStrip::ToImage() const {
    QList<QRgb> table(FPalette.begin(), FPalette.end());
    if (FBits == 24) {
        // This image only borrows the strip's memory; copy() gives the caller pixels that outlive
        // the strip.
        QImage image(FPixels.data(), FWidth, FHeight, qsizetype(FStride), QImage::Format_BGR888);
        return image.copy();
    }
    if (FBits == 1) {
        QImage image(FPixels.data(), FWidth, FHeight, qsizetype(FStride), QImage::Format_Mono);
        image.setColorTable(table);
        return image.copy();
    }
    // Qt has no 4-bit format, so such pixels are spread to one byte each; 8-bit rows are copied as
    // they are. Going row by row allows for different row lengths in the two buffers.
    QImage image(FWidth, FHeight, QImage::Format_Indexed8);
    image.setColorTable(table);
    for (int y = 0; y < FHeight; ++y) {
        const std::uint8_t *in = ScanLine(y);
        uchar *out = image.scanLine(y);
        if (FBits == 8)
            std::memcpy(out, in, size_t(FWidth));
        else
            for (int x = 0; x < FWidth; ++x)
                out[x] = (x & 1) ? in[x / 2] & 15 : in[x / 2] >> 4;
    }
    return image;
}

// Takes back what was painted on an image from ToImage. The image must be at least as large as the
// strip, because its rows are read without a size check.
void TDIBStrip::FromImage(const QImage &painted) {
    if (FBits == 24) {
        QImage image = painted.convertToFormat(QImage::Format_BGR888);
        for (int y = 0; y < FHeight; ++y)
            std::memcpy(ScanLine(y), image.constScanLine(y), size_t(3 * FWidth));
        return;
    }
    QImage image = painted.convertToFormat(QImage::Format_RGB32);
    // Exact colours map straight back; new ones to the nearest entry of the strip's table.
    for (int y = 0; y < FHeight; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // Pixels whose colour did not change keep their index. This matters where a table lists a
        // colour twice: in the default 8-bit table an index 16 (black) would otherwise turn into
        // 0.
        for (int x = 0; x < FWidth; ++x)
            if ((PixelRgb(x, y) & 0xFFFFFF) != (line[x] & 0xFFFFFF))
                SetPixelRgb(x, y, line[x]);
    }
}

// ---- pixel formats

TPixelFormat BBPixelFormatToPixelFormat(TBigBitmapPixelFormat format) {
    switch (format) {
    case bbpf1bit:
        return pf1bit;
    case bbpf4bit:
        return pf4bit;
    case bbpf8bit:
        return pf8bit;
    case bbpf24bit:
        return pf24bit;
    }
    throw EBigBitmapError("BBPixelFormatToPixelFormat: Invalid Pixel Format");
}

TBigBitmapPixelFormat PixelFormatToBBPixelFormat(TPixelFormat format) {
    switch (format) {
    case pf1bit:
        return bbpf1bit;
    case pf4bit:
        return bbpf4bit;
    case pf8bit:
        return bbpf8bit;
    case pf24bit:
        return bbpf24bit;
    default:
        throw EBigBitmapError("PixelFormatToBBPixelFormat: Invalid Pixel Format");
    }
}

int BBPixelBits(TBigBitmapPixelFormat format) {
    switch (format) {
    case bbpf1bit:
        return 1;
    case bbpf4bit:
        return 4;
    case bbpf8bit:
        return 8;
    case bbpf24bit:
        return 24;
    }
    throw EBigBitmapError("TBigBitmap.GetPixelBits: Invalid Pixel Format");
}

namespace {

// Accepts only the depths a strip can hold; LoadFromStream turns 16 and 32 bits into 24 before it
// asks.
TBigBitmapPixelFormat FormatOfBits(int bits) {
    switch (bits) {
    case 1:
        return bbpf1bit;
    case 4:
        return bbpf4bit;
    case 8:
        return bbpf8bit;
    case 24:
        return bbpf24bit;
    default:
        throw EBigBitmapError("TBigBitmap.GetPixelBits: Invalid Pixel Format");
    }
}

// Rows that fit into one strip. 24 bits at width 1000 take 3000 bytes a row, so 2796 rows fit, and
// a height of 6000 gives strips of 2796, 2796 and 408. The width must be above zero, as the row
// length is the divisor. The row limit its callers check keeps a row below 64 KiB, so the result
// is at least 1 for a nonzero height.
int StripRows(int bits, int width, int height) {
    std::int64_t stride = DIBStride(bits, width);
    return int(std::min<std::int64_t>(kStripBytes / stride, height));
}

} // namespace

// ---- the picture

TBigBitmap::TBigBitmap() : FCanvas(std::make_unique<TBigBitmapCanvas>(this)) {}

TBigBitmap::~TBigBitmap() = default;

// Any mode is accepted here, even the current one, and marks the picture as modified; an unknown
// one is refused when Draw runs.
void TBigBitmap::SetDrawMode(TBigBitmapDrawMode mode) {
    FDrawMode = mode;
    FModified = true;
}

void TBigBitmap::SetPreview(bool preview) {
    if (preview != FPreview) {
        FPreview = preview;
        FModified = true;
    }
}

// Height of every strip except perhaps the last. It is 0 without strips, so code that divides by
// it must first check that there are some.
int TBigBitmap::StripHeight() const {
    return FBitmaps.empty() ? 0 : FBitmaps.front()->Height();
}

// Gives a new white picture and drops the old content. All checks come first and the strips are
// built aside, so an exception leaves the old picture in place.
void TBigBitmap::SetBitmaps(int width, int height, TBigBitmapPixelFormat format) {
    if (width < 0)
        throw EBigBitmapError("TBigBitmap.SetBitmaps: Negative Width");
    if (height < 0)
        throw EBigBitmapError("TBigBitmap.SetBitmaps: Negative Height");
    int bits = BBPixelBits(format);
    // Computed in 64 bits, since bits times width can overflow an int. At 24 bits the widest row
    // allowed is 21758 pixels.
    if (std::int64_t(bits) * width + 31 > kMaxRowTerm)
        throw EBigBitmapError("TBigBitmap.SetBitmaps: Too Big Width or Too Many Pixel Bits");
    // A picture without area keeps its width, height and format but has no strips; that is why
    // other methods test FBitmaps and not the size.
    if (width == 0 || height == 0) {
        FBitmaps.clear();
        FWidth = width, FHeight = height, FPixelFormat = format;
        FModified = true;
        return;
    }
    int rows = StripRows(bits, width, height);
    TBitmapArray strips;
    std::vector<std::uint32_t> palette = DefaultPalette(bits);
    for (int top = 0; top < height; top += rows) {
        auto strip = std::make_unique<TDIBStrip>(width, std::min(rows, height - top), bits, palette);
        // Filled with the strip canvas's white brush.
        for (int y = 0; y < strip->Height(); ++y)
            if (bits == 24)
                std::memset(strip->ScanLine(y), 255, size_t(3 * width));
            else
                for (int x = 0; x < width; ++x)
                    strip->SetPixelRgb(x, y, 0xFFFFFFFF);
        strips.push_back(std::move(strip));
    }
    FBitmaps = std::move(strips);
    FWidth = width, FHeight = height, FPixelFormat = format;
    FModified = true;
    FCanvas->MoveTo(0, 0);
}

// The first strip can speak for all, since each way of building or recolouring the picture gives
// the strips the same table.
std::vector<std::uint32_t> TBigBitmap::Palette() const {
    return FBitmaps.empty() ? std::vector<std::uint32_t>{} : FBitmaps.front()->Palette();
}

// Pixel indices stay as they are, so the picture changes its colours. On a 24-bit picture the
// strips drop the table.
void TBigBitmap::SetPalette(const std::vector<std::uint32_t> &palette) {
    for (auto &strip : FBitmaps)
        strip->SetPalette(palette);
    FModified = true;
}

std::uint8_t *TBigBitmap::GetScanline(int index) {
    if (FBitmaps.empty())
        throw EBigBitmapError("TBigBitmap.GetScanline: No Bitomaps");
    if (index < 0 || index >= FHeight)
        throw EBigBitmapError("TBigBitmap.GetScanline: Index is out of Range");
    // With 2796 rows a strip, index 3000 is row 204 of the second strip. The pointer covers that
    // single row: the next row may lie in another strip, so ask again for each one.
    int rows = StripHeight();
    return FBitmaps[size_t(index / rows)]->ScanLine(index % rows);
}

// Copies the strips themselves, so the two pictures share no pixels afterwards. The draw mode
// comes along; the preview flag stays the target's own.
void TBigBitmap::Assign(const TBigBitmap &source) {
    if (&source == this)
        return;
    TBitmapArray strips;
    for (const auto &strip : source.FBitmaps)
        strips.push_back(std::make_unique<TDIBStrip>(*strip));
    FBitmaps = std::move(strips);
    FWidth = source.FWidth, FHeight = source.FHeight;
    FPixelFormat = source.FPixelFormat;
    FDrawMode = source.FDrawMode;
    FModified = true;
}

void TBigBitmap::Assign(const TBitmap &source) {
    if (source.Empty()) {
        AssignNone();
        return;
    }
    QImage image = source.ToImage();
    // Images with a colour table keep it; everything else is brought to 24 bits before it is
    // written as a BMP in memory and read back through LoadFromStream, which cuts the strips.
    if (image.format() != QImage::Format_Mono && image.format() != QImage::Format_Indexed8)
        image = image.convertToFormat(QImage::Format_RGB888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "BMP").write(image))
        throw EInvalidGraphic("Cannot write the bitmap");
    TMemoryStream stream({bytes.begin(), bytes.end()});
    LoadFromStream(stream);
}

void TBigBitmap::AssignTo(TBitmap &target) const {
    TMemoryStream stream;
    SaveToStream(stream);
    QImage image;
    // A picture without strips writes nothing, so an empty stream is no error and hands over a
    // null image.
    if (!stream.Data().empty() && !image.loadFromData(stream.Data().data(), int(stream.Data().size()), "BMP"))
        throw EInvalidGraphic("Cannot read the bitmap");
    target.Assign(image);
    // Set after the image, because decoding picks a format of its own.
    target.SetPixelFormat(BBPixelFormatToPixelFormat(FPixelFormat));
}

void TBigBitmap::AssignFromClipboard() {
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasFormat(kDibMime)) {
        QByteArray file = data->data(kDibMime);
        // Removes the 14-byte file header, since the clipboard form starts at the info header;
        // LoadFromClipboardFormat builds a new one. Shorter data falls through to the general
        // image below, which is taken over at 24 bits.
        if (file.size() > 14) {
            LoadFromClipboardFormat(8, std::vector<std::uint8_t>(file.begin() + 14, file.end()));
            return;
        }
    }
    QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull())
        throw EInvalidGraphic("Invalid Clipbboard Data");
    TBitmap bitmap;
    bitmap.Assign(image);
    bitmap.SetPixelFormat(pf24bit);
    Assign(bitmap);
}

// Reads a BMP of any supported kind into strips. 16 and 32 bits become 24 and run-length data is
// unpacked first, because a strip holds plain rows of fixed length. The members change only at the
// end, so a failure leaves the old picture.
void TBigBitmap::LoadFromStream(TStream &stream) {
    TSepDIB dib;
    LoadDIBFromStream(dib, stream);
    if (dib.BitCount() == 16 || dib.BitCount() == 32)
        Convert16Or32BitTo24Bit(dib, dib);
    else if (dib.W3Head.biCompression == BI_RLE4)
        Convert4BitRLETo4BitRGB(dib, dib);
    else if (dib.W3Head.biCompression == BI_RLE8)
        Convert8BitRLETo8BitRGB(dib, dib);
    int bits = dib.BitCount(), width = dib.Width(), height = dib.AbsHeight();
    if (std::int64_t(bits) * width + 31 > kMaxRowTerm)
        throw EBigBitmapError("TBigBitmap.LoadFromStream: Too Big Width or Too Many Pixel Bits");
    TBigBitmapPixelFormat format = FormatOfBits(bits);
    std::int64_t stride = DIBStride(bits, width);
    // Checked before copying, since the loop below reads height times stride bytes straight from
    // the buffer.
    if (std::int64_t(dib.Bits.size()) < stride * height)
        throw EDIBUtilsError("LoadDIBFromStream: Bitmap data is too short");
    int rows = StripRows(bits, width, height);
    bool bottomUp = dib.W3Head.biHeight > 0;
    std::vector<std::uint32_t> palette = CreateDIBPalette(dib);
    TBitmapArray strips;
    for (int top = 0; top < height; top += rows) {
        auto strip = std::make_unique<TDIBStrip>(width, std::min(rows, height - top), bits, palette);
        for (int r = 0; r < strip->Height(); ++r) {
            int imageRow = top + r;
            // A positive height in the header means the file starts with the bottom row: at height
            // 100, image row 0 is file row 99.
            int fileRow = bottomUp ? height - 1 - imageRow : imageRow;
            // Copies whole rows with their padding; file and strip both use the row length from
            // DIBStride.
            std::memcpy(strip->ScanLine(r), dib.Bits.data() + fileRow * stride, size_t(stride));
        }
        strips.push_back(std::move(strip));
    }
    FBitmaps = std::move(strips);
    FWidth = width, FHeight = height, FPixelFormat = format;
    FModified = true;
}

// Writes an uncompressed BMP with a 40-byte info header, or nothing at all for a picture without
// strips.
void TBigBitmap::SaveToStream(TStream &stream) const {
    if (FBitmaps.empty())
        return;
    int bits = BBPixelBits(FPixelFormat);
    std::int64_t stride = DIBStride(bits, FWidth);
    std::vector<std::uint32_t> colors = bits > 8 ? std::vector<std::uint32_t>{} : Palette();
    // Pixels start after 14 + 40 header bytes and four bytes per colour: 1078 for an 8-bit picture
    // with its 256 entries.
    std::uint32_t offset = 54 + 4 * std::uint32_t(colors.size());
    // Bytes not set below stay zero, which among others marks the data as uncompressed.
    std::uint8_t head[54] = {'B', 'M'};
    Put32(head + 2, std::uint32_t(offset + FHeight * stride));
    Put32(head + 10, offset);
    Put32(head + 14, 40);
    Put32(head + 18, std::uint32_t(FWidth));
    Put32(head + 22, std::uint32_t(FHeight));
    Put16(head + 26, 1);
    Put16(head + 28, unsigned(bits));
    Put32(head + 46, std::uint32_t(colors.size()));
    stream.WriteBuffer(head, 54);
    std::vector<std::uint8_t> table(4 * colors.size());
    for (size_t i = 0; i < colors.size(); ++i)
        Put32(table.data() + 4 * i, colors[i] & 0xFFFFFF);
    stream.WriteBuffer(table.data(), std::int64_t(table.size()));
    // The height is written as positive, so rows must go out from the bottom up: last strip first,
    // and each strip from its last row.
    for (auto strip = FBitmaps.rbegin(); strip != FBitmaps.rend(); ++strip)
        for (int r = (*strip)->Height() - 1; r >= 0; --r)
            stream.WriteBuffer((*strip)->ScanLine(r), stride);
}

void TBigBitmap::LoadFromFile(const std::string &path) {
    TMemoryStream stream(ReadFileBytes(path.c_str()));
    LoadFromStream(stream);
}

void TBigBitmap::SaveToFile(const std::string &path) const {
    TMemoryStream stream;
    SaveToStream(stream);
    WriteFileBytes(path.c_str(), stream.Data());
}

// Reads a block that begins at the info header. A BMP reader needs the file header with the pixel
// offset, so the sizes of header, masks and colour table are worked out here and a 14-byte header
// is put in front.
void TBigBitmap::LoadFromClipboardFormat(unsigned format, const std::vector<std::uint8_t> &block) {
    if (format != 8)
        throw EInvalidGraphic("Invalid Clipbboard Data");
    if (block.size() <= 11)
        throw EInvalidGraphic("Invalid Clipbboard data");
    // Fields beyond the end of a short block read as zero instead of reading past it.
    auto u32 = [&](size_t at) {
        return at + 4 <= block.size() ? std::uint32_t(block[at]) | std::uint32_t(block[at + 1]) << 8 |
                                            std::uint32_t(block[at + 2]) << 16 | std::uint32_t(block[at + 3]) << 24
                                      : 0u;
    };
    auto u16 = [&](size_t at) { return at + 2 <= block.size() ? unsigned(block[at] | block[at + 1] << 8) : 0u; };
    std::uint32_t headerSize = u32(0);
    std::uint32_t tableSize = 0;
    if (headerSize >= 40) {
        unsigned bitsTimesPlanes = u16(14) * u16(12);
        std::uint32_t compression = u32(16), used = u32(32);
        // With a plain 40-byte header the three colour masks follow it as 12 extra bytes; longer
        // headers hold them inside.
        if (compression == BI_BITFIELDS && headerSize == 40)
            tableSize = 12;
        // The cap keeps four times the colour count within 32 bits.
        if (used != 0)
            tableSize += 4 * std::min<std::uint32_t>(used, 1 << 20);
        else if (bitsTimesPlanes == 1 || bitsTimesPlanes == 4 || bitsTimesPlanes == 8)
            tableSize += 4u << bitsTimesPlanes;
        else if (bitsTimesPlanes != 16 && bitsTimesPlanes != 24 && bitsTimesPlanes != 32)
            throw EInvalidGraphic("Invalid Clipbboard Data");
    } else {
        // The old 12-byte header has its fields at other places and three bytes per colour: 768
        // for 8 bits, against 1024 above.
        unsigned bitsTimesPlanes = u16(10) * u16(8);
        if (bitsTimesPlanes == 1 || bitsTimesPlanes == 4 || bitsTimesPlanes == 8)
            tableSize = 3u << bitsTimesPlanes;
        else if (bitsTimesPlanes != 24)
            throw EInvalidGraphic("Invalid Clipbboard Data");
    }
    std::uint8_t head[14] = {'B', 'M'};
    Put32(head + 2, std::uint32_t(block.size() + 14));
    Put32(head + 10, 14 + headerSize + tableSize);
    // The stream takes a writable pointer, so it gets a copy of the const block.
    std::vector<std::uint8_t> copy = block;
    TShiftedMemoryStream stream(head, 14, copy.data(), std::int64_t(copy.size()));
    LoadFromStream(stream);
}

void TBigBitmap::SaveToClipboardFormat(unsigned &format, std::vector<std::uint8_t> &block) const {
    format = 8;
    block.clear();
    if (FBitmaps.empty())
        return;
    int bits = BBPixelBits(FPixelFormat);
    std::int64_t colors = bits > 8 ? 0 : std::int64_t(Palette().size());
    try {
        // Sized for exactly the file without its first 14 bytes. SaveToStream writes the file
        // header into scratch, which is dropped, and the rest lands in out.
        std::vector<std::uint8_t> out(size_t(40 + 4 * colors + FHeight * DIBStride(bits, FWidth)));
        std::uint8_t scratch[14];
        TShiftedMemoryStream stream(scratch, 14, out.data(), std::int64_t(out.size()));
        SaveToStream(stream);
        block = std::move(out);
    } catch (const std::exception &) {
        // Nothing goes on the clipboard; the caller sees an empty block.
        block.clear();
    }
}

// Offers the BMP file, which keeps depth and colour table for AssignFromClipboard, and also a
// decoded image for programs that take no BMP. The clipboard takes ownership of the data object.
void TBigBitmap::CopyToClipboard() const {
    TMemoryStream file;
    SaveToStream(file);
    auto *data = new QMimeData;
    QByteArray bytes(reinterpret_cast<const char *>(file.Data().data()), qsizetype(file.Data().size()));
    data->setData(kDibMime, bytes);
    QImage image;
    if (image.loadFromData(bytes, "BMP"))
        data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);
}

// ---- drawing

void StretchImage(TCanvas &canvas, const TRect &r, const QImage &image) {
    bool flipX = r.Right < r.Left, flipY = r.Bottom < r.Top;
    canvas.StretchDraw(Normalised(r), flipX || flipY ? image.mirrored(flipX, flipY) : image);
}

void TBigBitmap::Draw(TCanvas &canvas, const TRect &r) {
    if (FBitmaps.empty())
        return;
    if (FDrawMode == dmUseOriginalDraw)
        DrawOriginal(canvas, r);
    else if (FDrawMode == dmUseBanding)
        DrawBanding(canvas, r);
    else
        throw EBigBitmapError("TBigBitmap.Draw: Unknown Mode");
}

// Stretches each strip into its share of the target. The height is signed, so an upside-down
// rectangle works with the same formula.
void TBigBitmap::DrawOriginal(TCanvas &canvas, const TRect &r) {
    std::int64_t h = r.Bottom - r.Top;
    if (r.Right == r.Left || h == 0)
        return;
    int rows = StripHeight();
    for (size_t i = 0; i < FBitmaps.size(); ++i) {
        std::int64_t b = std::int64_t(i) * rows;
        // The bottom of a strip and the top of the next come from the same formula, so no gap
        // opens between them. A height of 6000 drawn 600 high gives edges at 0, 279 and 559; the
        // last bottom is set to the target's own, because b + rows may lie beyond the picture.
        TRect dest{r.Left, int(r.Top + h * b / FHeight), r.Right, int(r.Top + h * (b + rows) / FHeight)};
        if (i + 1 == FBitmaps.size())
            dest.Bottom = r.Bottom;
        StretchImage(canvas, dest, FBitmaps[i]->ToImage());
    }
}

// Says how many target pixels one band pixel covers along an axis. An image extent of 300 drawn at
// 1000 gives 2, one of 200 gives 4. A preview takes 4 even for an image larger than the target,
// trading detail for fewer pixels.
int BandFactor(int destExtent, int imageExtent, bool preview, bool vertical) {
    // Note the asymmetry kept from the printers' behaviour: below 256 across, 256 or less down.
    if (vertical ? destExtent <= 256 : destExtent < 256)
        return 1;
    if (preview)
        return 4;
    if (imageExtent >= destExtent)
        return 1;
    if (destExtent >= 4 * std::int64_t(imageExtent))
        return 4;
    if (destExtent >= 2 * std::int64_t(imageExtent))
        return 2;
    return 1;
}

void TBigBitmap::DrawBanding(TCanvas &canvas, const TRect &r) {
    int dw = std::abs(r.Right - r.Left), dh = std::abs(r.Bottom - r.Top);
    if (dw == 0 || dh == 0)
        return;
    int c = BandFactor(dw, FWidth, FPreview, false);
    int e = BandFactor(dh, FHeight, FPreview, true);
    int sx = r.Left < r.Right ? 1 : -1, sy = r.Top < r.Bottom ? 1 : -1;
    // A full band covers 1024 target pixels each way whatever the factor; a factor of 4 needs only
    // 256 band pixels for it.
    int bw = 1024 / c, bh = 1024 / e;
    int bits = BBPixelBits(FPixelFormat);
    QImage::Format qformat = bits == 24  ? QImage::Format_BGR888
                             : bits == 1 ? QImage::Format_Mono
                                         : QImage::Format_Indexed8;
    QImage band(bw, bh, qformat);
    if (bits <= 8) {
        std::vector<std::uint32_t> p = Palette();
        band.setColorTable(QList<QRgb>(p.begin(), p.end()));
    }
    // Neither can be zero: a factor above 1 is used only from 256 target pixels on, which leaves
    // at least 64.
    int tw = dw / c, th = dh / e; // band pixels that cover the destination
    int rows = StripHeight();
    TRect clip = canvas.ClipRect();
    for (int j = 0; j * bh < th; ++j) {
        int ph = std::min(bh, th - j * bh);
        int y0 = j * bh * e, y1 = y0 + ph * e;
        if (dh - y1 < e)
            y1 = dh;
        for (int k = 0; k * bw < tw; ++k) {
            int pw = std::min(bw, tw - k * bw);
            int x0 = k * bw * c, x1 = x0 + pw * c;
            // The division above may drop up to c - 1 pixels, and the last band takes them. With
            // dw = 2050 and c = 4, tw is 512 and the second band ends at 2048, so it is stretched
            // to 2050.
            if (dw - x1 < c)
                x1 = dw;
            TRect dest{r.Left + sx * x0, r.Top + sy * y0, r.Left + sx * x1, r.Top + sy * y1};
            // Bands outside the clip area are skipped before any pixel is fetched.
            if (IntersectRect(Normalised(dest), clip).IsEmpty())
                continue;
            for (int row = 0; row < ph; ++row) {
                uchar *out = band.scanLine(row);
                // The band is reused, and the 1-bit case below only sets bits, so old ones must be
                // cleared first.
                std::memset(out, 0, size_t(band.bytesPerLine()));
                // Picks the nearest lower image row; as j * bh + row stays below th, the result
                // stays below FHeight. Columns are chosen the same way.
                int imageRow = int(std::int64_t(j * bh + row) * FHeight / th);
                const TDIBStrip &strip = *FBitmaps[size_t(imageRow / rows)];
                const std::uint8_t *in = strip.ScanLine(imageRow % rows);
                for (int i = 0; i < pw; ++i) {
                    int col = int(std::int64_t(k * bw + i) * FWidth / tw);
                    switch (bits) {
                    case 1:
                        if ((in[col / 8] >> (7 - col % 8)) & 1)
                            out[i / 8] |= std::uint8_t(0x80 >> (i % 8));
                        break;
                    case 4:
                        out[i] = (col & 1) ? in[col / 2] & 15 : in[col / 2] >> 4;
                        break;
                    case 8:
                        out[i] = in[col];
                        break;
                    default:
                        std::memcpy(out + 3 * i, in + 3 * col, 3);
                    }
                }
            }
            // A band at the right or bottom edge may be filled only in part; the cut keeps pixels
            // left from an earlier band out of the stretch.
            StretchImage(canvas, dest, pw == bw && ph == bh ? band : band.copy(0, 0, pw, ph));
        }
    }
}
