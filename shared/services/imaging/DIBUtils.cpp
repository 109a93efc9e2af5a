// BMP reading, 16/32 to 24-bit widening and run-length expansion for the strip bitmaps.
#include "shared/services/imaging/DIBUtils.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Larger headers exist only in files made to break readers.
constexpr std::uint32_t kMaxHeaderSize = 1024;

// Reads a BMP into a TSepDIB and rewrites the forms that are awkward to draw. LoadDIBFromStream
// fills the header, the masks and colours, and the pixel bytes, but converts nothing: 16- and
// 32-bit or run-length records stay as they are until one of the Convert functions is called. Each
// converter builds a separate record and moves it into its target as the last step. The TSepDIB
// accessors decide from biCompression and biBitCount where masks, colours and rows lie, so those
// fields must match the bytes. Errors in the format are thrown as EDIBUtilsError.
std::uint16_t U16(const std::uint8_t *p) {
    return std::uint16_t(p[0] | p[1] << 8);
}
// Assembles little-endian bytes without needing alignment. Each byte is widened before its shift,
// because p[3] << 24 on a plain int could run into the sign bit.
std::uint32_t U32(const std::uint8_t *p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void Fail(const char *message) {
    throw EDIBUtilsError(message);
}

// Whether bytes hold rows of stride bytes each; stride x rows may not fit in 64 bits.
bool HoldsRows(std::size_t bytes, std::int64_t stride, std::int64_t rows) {
    // Dividing avoids the product: 100 bytes with a stride of 12 give 8, so 8 rows pass and 9
    // fail. The stride test comes first to keep zero out of the division.
    return stride > 0 && bytes / std::uint64_t(stride) >= std::uint64_t(rows);
}

// A negative height is legal and means top-down rows. The smallest 32-bit value is refused because
// AbsHeight negates the height, and that value has no positive counterpart.
void CheckGeometry(const TBitmapInfoHeader &h) {
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<std::int32_t>::min())
        Fail("LoadDIBFromStream: Invalid Bitmap Size");
}

} // namespace

int NumColorsOf(int bitCount) {
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// Rounds the row's bits up to whole 32-bit units. Five pixels of 24 bits are 120 bits: (120 + 31)
// / 32 = 4 units, so 16 bytes. The product is taken in 64 bits since a large width times the bit
// count can pass the range of int.
std::int64_t DIBStride(int bitCount, int width) {
    return (std::int64_t(bitCount) * width + 31) / 32 * 4;
}

std::int64_t TSepDIB::Stride() const {
    return DIBStride(W3Head.biBitCount, W3Head.biWidth);
}

// Meaningful only with BI_BITFIELDS; otherwise the same bytes are colour entries. Index 0 is red,
// 1 green and 2 blue, the order in which Convert16Or32BitTo24Bit uses them.
std::uint32_t TSepDIB::Mask(int index) const {
    return U32(W3HeadInfo.data() + 4 * index);
}

// The colours start after the 12 mask bytes with BI_BITFIELDS and at the front otherwise. Changing
// biCompression therefore moves the table, and the bytes must be moved to match.
const std::uint8_t *TSepDIB::ColorTable() const {
    return W3HeadInfo.data() + (W3Head.biCompression == BI_BITFIELDS ? 12 : 0);
}

std::uint8_t *TSepDIB::ColorTable() {
    return W3HeadInfo.data() + (W3Head.biCompression == BI_BITFIELDS ? 12 : 0);
}

int TSepDIB::ColorCount() const {
    // The limit is applied while the value is still unsigned, so a huge biClrUsed cannot turn
    // negative in the conversion to int. W3HeadInfo has room for 256 entries after the masks.
    int n = W3Head.biClrUsed ? int(std::min<std::uint32_t>(W3Head.biClrUsed, 256)) : NumColorsOf(W3Head.biBitCount);
    return std::min(n, 256);
}

// Offsets count from the position at entry, so a bitmap may sit inside a larger stream; on success
// the stream is left just past the pixel data. The record is filled step by step, so after an
// exception dib may hold a mixture of old and new content.
void LoadDIBFromStream(TSepDIB &dib, TStream &stream) {
    std::int64_t start = stream.Position();
    TBitmapFileHeader file;
    stream.ReadBuffer(&file, sizeof file);
    if (file.bfType != 19778)
        Fail("LoadDIBFromStream: File type is invalid");
    // The size field comes first in both header kinds and tells which one follows, so it is read
    // on its own.
    std::uint8_t sizeBytes[4];
    stream.ReadBuffer(sizeBytes, 4);
    std::uint32_t headerSize = U32(sizeBytes);
    // Clears what an earlier load left, and gives the 3-byte colours below their zero fourth byte.
    dib.W3HeadInfo.fill(0);
    TBitmapInfoHeader &h = dib.W3Head;
    if (headerSize < 40) {
        if (headerSize != 12)
            Fail("LoadDIBFromStream: Invalid Bitmap Header Size");
        // The old header is 12 bytes: the 4 already read and these 8, with 16-bit width and
        // height.
        std::uint8_t core[8];
        stream.ReadBuffer(core, 8);
        h = {};
        h.biWidth = U16(core);
        h.biHeight = U16(core + 2);
        h.biPlanes = U16(core + 4);
        h.biBitCount = U16(core + 6);
        if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24)
            Fail("TBigBitmap.LoadFromStream: Invalid BitCount");
        // This header has no colour count, so the table is taken to be full for the bit depth: 16
        // colours of 3 bytes, or 48 bytes, at 4 bits. At 24 bits nothing is read.
        int colors = NumColorsOf(h.biBitCount);
        std::uint8_t triples[3 * 256];
        stream.ReadBuffer(triples, 3 * colors);
        for (int i = 0; i < colors; ++i)
            std::memcpy(dib.W3HeadInfo.data() + 4 * i, triples + 3 * i, 3);
        // From here the record looks as if it came from a 40-byte header, so later code has one
        // layout to deal with.
        h.biSize = 40;
        h.biCompression = BI_RGB;
        h.biSizeImage = 0;
        h.biXPelsPerMeter = h.biYPelsPerMeter = 3780;
        h.biClrUsed = std::uint32_t(colors);
        h.biClrImportant = 0;
    } else {
        if (headerSize > kMaxHeaderSize)
            Fail("LoadDIBFromStream: Invalid Bitmap Header Size");
        std::vector<std::uint8_t> header(headerSize);
        // The size bytes were already consumed, so they are put back in front to keep the field
        // offsets right for the copy into h.
        std::memcpy(header.data(), sizeBytes, 4);
        stream.ReadBuffer(header.data() + 4, headerSize - 4);
        std::memcpy(&h, header.data(), 40);
        int bits = h.biBitCount;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            Fail("LoadDIBFromStream: Invalid BitCout");
        if (!(h.biCompression == BI_RGB || (h.biCompression == BI_RLE8 && bits == 8) ||
              (h.biCompression == BI_RLE4 && bits == 4) ||
              (h.biCompression == BI_BITFIELDS && (bits == 16 || bits == 32))))
            Fail("LoadDIBFromStream: Invalid Compression");
        if (h.biClrUsed == 0)
            h.biClrUsed = std::uint32_t(NumColorsOf(bits));
        // The count comes from the file and is cut to what W3HeadInfo can hold. Entries beyond 256
        // stay unread; the seek to bfOffBits passes over them.
        std::uint32_t colors = std::min<std::uint32_t>(h.biClrUsed, 256);
        // With a 40-byte header the masks follow it in the stream, directly before the colours,
        // which is also the layout of W3HeadInfo, so one read takes both.
        if (h.biCompression == BI_BITFIELDS && headerSize == 40) {
            stream.ReadBuffer(dib.W3HeadInfo.data(), 12 + 4 * colors);
        } else if (h.biCompression == BI_BITFIELDS) {
            // A longer header carries the masks itself at offset 40. They end at 52, so a shorter
            // one cannot contain them.
            if (headerSize < 52)
                Fail("LoadDIBFromStream: Invalid Bitmap Header Size");
            std::memcpy(dib.W3HeadInfo.data(), header.data() + 40, 12);
            stream.ReadBuffer(dib.W3HeadInfo.data() + 12, 4 * colors);
        } else {
            stream.ReadBuffer(dib.W3HeadInfo.data(), 4 * colors);
        }
        h.biClrUsed = colors;
        // The part of the header beyond 40 bytes is dropped, so the size is set to what the record
        // really keeps.
        h.biSize = 40;
    }
    CheckGeometry(h);
    if (file.bfOffBits < sizeof file + headerSize || file.bfSize < file.bfOffBits)
        Fail("LoadDIBFromStream: Invalid Bits Offset");
    // The test above keeps this from going negative. With start 100, bfOffBits 54 and bfSize 254,
    // the data begins at stream position 154 and is 200 bytes long.
    std::int64_t count = std::int64_t(file.bfSize) - file.bfOffBits;
    if (stream.Seek(start + file.bfOffBits, soBeginning) != start + file.bfOffBits ||
        stream.Size() - stream.Position() < count)
        throw EStreamError("Stream read error");
    // Room is taken only after the stream has been found to contain that many bytes, so a false
    // size in the header cannot cause a huge allocation.
    dib.Bits.assign(size_t(count), 0);
    stream.ReadBuffer(dib.Bits.data(), count);
    // Only uncompressed rows have a length that follows from the geometry. Run-length data is
    // checked by TRleExpander instead.
    bool packed = h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS;
    if (packed && !HoldsRows(dib.Bits.size(), dib.Stride(), dib.AbsHeight()))
        Fail("LoadDIBFromStream: Bitmap data is too short");
}

namespace {

// The shift that brings the mask's value into 128..255 (negative: shift left).
int MaskShift(std::uint32_t mask) {
    // Large masks move right, small ones left: 0x7C00 needs 7 and becomes 248, while 0x1F needs -3
    // and also becomes 248. The mask must not be zero, since no shift brings that into range; the
    // caller rejects it first.
    int shift = 0;
    while ((mask >> shift) > 255)
        ++shift;
    while (shift <= 0 && shift > -24 && (std::uint64_t(mask) << -shift) < 128)
        --shift;
    return shift;
}

// Applies a MaskShift result to the mask or to a pixel already cut down to that mask, so both are
// scaled alike.
std::uint32_t Shifted(std::uint32_t value, int shift) {
    return shift >= 0 ? value >> shift : std::uint32_t(std::uint64_t(value) << -shift);
}

void CheckPackedBits(const TSepDIB &dib) {
    if (dib.W3Head.biWidth <= 0 || !HoldsRows(dib.Bits.size(), dib.Stride(), dib.AbsHeight()))
        Fail("LoadDIBFromStream: Bitmap data is too short");
}

} // namespace

// source and target may be the same record, because the result is complete before target is
// touched.
void Convert16Or32BitTo24Bit(const TSepDIB &source, TSepDIB &target) {
    int bits = source.BitCount();
    if (bits != 16 && bits != 32)
        Fail("TBigBitmap.LoadFromStream: Invalid BitCount");
    // Checked again here because a TSepDIB can be filled by other means than LoadDIBFromStream,
    // and the loops below index Bits without further tests.
    CheckPackedBits(source);
    std::uint32_t masks[3];
    if (source.W3Head.biCompression != BI_RGB) {
        for (int i = 0; i < 3; ++i)
            masks[i] = source.Mask(i);
    } else if (bits == 16) {
        // Plain 16-bit pixels have 5 bits per colour, with the top bit unused.
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else {
        masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
    }
    int shifts[3];
    std::uint32_t ranges[3];
    for (int i = 0; i < 3; ++i) {
        if (masks[i] == 0)
            Fail("TBigBitmap.LoadFromStream: Invalid Masks");
        shifts[i] = MaskShift(masks[i]);
        // The largest value the channel can have after the shift. It is the divisor below, and a
        // nonzero mask makes it at least 128.
        ranges[i] = Shifted(masks[i], shifts[i]);
    }
    int width = source.Width(), height = source.AbsHeight();
    std::int64_t srcStride = source.Stride();
    std::int64_t dstStride = DIBStride(24, width);
    TSepDIB result;
    result.W3Head = source.W3Head;
    result.W3HeadInfo.fill(0);
    // The colour table (if any) moves down over the masks.
    std::memcpy(result.W3HeadInfo.data(), source.ColorTable(), 4 * size_t(source.ColorCount()));
    // These fields must change together with the bytes: BI_RGB makes ColorTable start at offset 0,
    // where the colours were just copied.
    result.W3Head.biBitCount = 24;
    result.W3Head.biCompression = BI_RGB;
    result.W3Head.biSizeImage = 0;
    result.Bits.assign(size_t(dstStride * height), 0);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t *in = source.Bits.data() + y * srcStride;
        std::uint8_t *out = result.Bits.data() + y * dstStride;
        for (int x = 0; x < width; ++x) {
            // Dividing by the range makes a full channel exactly 255: with 5-bit red, 31 shifts to
            // 248 and 248 * 255 / 248 = 255, while 16 shifts to 128 and gives 131. Red goes to the
            // third byte and blue to the first.
            std::uint32_t pixel = bits == 16 ? U16(in + 2 * x) : U32(in + 4 * x);
            for (int c = 0; c < 3; ++c)
                out[3 * x + 2 - c] = std::uint8_t(Shifted(pixel & masks[c], shifts[c]) * 255 / ranges[c]);
        }
    }
    target = std::move(result);
}

namespace {

// Bytes of picture a byte of run-length data may give, and what any picture may have beyond that.
constexpr std::size_t kMaxRleExpansion = 256;
// Room that tiny inputs get in any case, as skips and early ends can leave large blank areas: 100
// bytes of data allow 25,600 + 1,048,576 bytes of picture.
constexpr std::size_t kRleSlack = 1 << 20;

// Run-length expansion of both depths; the messages differ by depth and number.
class TRleExpander {
public:
    TRleExpander(const TSepDIB &source, int bits) : FSource(source), FBits(bits) {
        FHeight = source.AbsHeight();
        FStride = source.Stride();
        // Two bytes of runs fill at most 255 pixels: a picture far larger than its data could
        // describe is a damaged or crafted file, refused before its room is taken.
        if (!HoldsRows(source.Bits.size() * kMaxRleExpansion + kRleSlack, FStride, FHeight))
            throw EDIBUtilsError(std::string(bits == 8 ? "Convert8BitRLETo8BitRGB" : "Convert4BitRLETo4BitRGB") +
                                 ": Bitmap data is too short");
        // Runs may fill the row's padding (common encoders write whole rows of the stride),
        // never beyond it.
        FWidth = int(FStride * 8 / bits);
        // Zero filling matters, since pixels passed over by skips or early line ends are never
        // written.
        FOut.assign(size_t(FStride * FHeight), 0);
    }

    // Reads byte pairs: a nonzero first byte is a run, a zero one an escape chosen by the second
    // byte. It moves FOut out at the end, so an expander serves for one call.
    std::vector<std::uint8_t> Run() {
        const std::vector<std::uint8_t> &in = FSource.Bits;
        size_t p = 0;
        int x = 0, y = 0;
        // Input that ends without an end-of-bitmap mark leaves the rest of the picture blank.
        while (p + 1 < in.size()) {
            int count = in[p], value = in[p + 1];
            p += 2;
            if (count > 0) {
                if (x + count > FWidth || y >= FHeight)
                    Bad(4);
                // At 4 bits the value holds two colours that alternate from the high half: count 3
                // with 0x5A gives 5, 10, 5, whatever column the run starts in.
                for (int i = 0; i < count; ++i, ++x)
                    Put(x, y, FBits == 8 ? value : (i & 1) ? value & 15 : value >> 4);
            } else if (value == 0) {
                // y may reach FHeight, as the last row can have its own end-of-line mark. Drawing
                // there is refused by the run and literal branches.
                if (y + 1 > FHeight)
                    Bad(1);
                x = 0, ++y;
            } else if (value == 1) {
                break;
            } else if (value == 2) {
                if (p + 1 >= in.size())
                    break;
                // A skip moves only forward. Landing exactly on FWidth or FHeight is accepted,
                // because nothing is drawn until the next code.
                int nx = x + in[p], ny = y + in[p + 1];
                p += 2;
                if (nx > FWidth || ny > FHeight)
                    Bad(2);
                x = nx, y = ny;
            } else {
                if (x + value > FWidth || y >= FHeight)
                    Bad(3);
                // Literal pixels are padded to an even number of bytes. Three 8-bit pixels use 4
                // bytes; five 4-bit pixels need 3 and use 4.
                size_t used = FBits == 8 ? size_t(value + 1) / 2 * 2 : size_t(value + 3) / 4 * 2;
                for (int i = 0; i < value; ++i, ++x) {
                    size_t at = FBits == 8 ? p + size_t(i) : p + size_t(i) / 2;
                    // Literals cut off by the end of the data read as 0; p then lies past the end
                    // and the loop stops.
                    int byte = at < in.size() ? in[at] : 0;
                    Put(x, y, FBits == 8 ? byte : (i & 1) ? byte & 15 : byte >> 4);
                }
                p += used;
            }
        }
        return std::move(FOut);
    }

private:
    // At 4 bits an even column is the high half of its byte, so x = 5 changes the low half of byte
    // 2 and keeps the pixel beside it.
    void Put(int x, int y, int value) {
        // Rows past the picture's width (the even-width rounding of 4 bits) stay in the padding.
        std::int64_t at = y * FStride + (FBits == 8 ? x : x / 2);
        if (at >= std::int64_t(FOut.size()))
            return;
        if (FBits == 8)
            FOut[size_t(at)] = std::uint8_t(value);
        else if (x & 1)
            FOut[size_t(at)] = std::uint8_t((FOut[size_t(at)] & 0xF0) | value);
        else
            FOut[size_t(at)] = std::uint8_t((FOut[size_t(at)] & 0x0F) | value << 4);
    }

    // The 4-bit messages continue the numbering, so Bad(3) reports 3 at 8 bits and 7 at 4 bits.
    [[noreturn]] void Bad(int number) {
        std::string message =
            FBits == 8 ? "Convert8BitRLETo8BitRGB: Bad RLE Data " : "Convert4BitRLETo4BitRGB: Bad RLE Data ";
        throw EDIBUtilsError(message + std::to_string(FBits == 8 ? number : number + 4));
    }

    const TSepDIB &FSource;
    // FWidth is the number of pixels a padded row can hold, not the picture's width: 5 pixels of 8
    // bits have a stride of 8 bytes and give 8.
    int FBits, FWidth, FHeight;
    std::int64_t FStride;
    std::vector<std::uint8_t> FOut;
};

void ExpandRle(const TSepDIB &source, TSepDIB &target, int bits) {
    // Must precede the expander, whose constructor calls AbsHeight and allocates from these
    // values.
    if (source.W3Head.biWidth <= 0 || source.W3Head.biHeight == 0 ||
        source.W3Head.biHeight == std::numeric_limits<std::int32_t>::min())
        Fail("LoadDIBFromStream: Invalid Bitmap Size");
    TRleExpander expander(source, bits);
    std::vector<std::uint8_t> bitsOut = expander.Run();
    TSepDIB result;
    result.W3Head = source.W3Head;
    // Copied whole, since neither run-length form has masks and the colours keep their place when
    // the compression changes to BI_RGB.
    result.W3HeadInfo = source.W3HeadInfo;
    result.W3Head.biCompression = BI_RGB;
    result.W3Head.biSizeImage = 0;
    result.Bits = std::move(bitsOut);
    target = std::move(result);
}

} // namespace

void Convert4BitRLETo4BitRGB(const TSepDIB &source, TSepDIB &target) {
    if (source.BitCount() != 4 || source.W3Head.biCompression != BI_RLE4)
        Fail("Convert4BitRLETo4BitRGB: Invalid Bitcount & Compression Combination");
    ExpandRle(source, target, 4);
}

void Convert8BitRLETo8BitRGB(const TSepDIB &source, TSepDIB &target) {
    if (source.BitCount() != 8 || source.W3Head.biCompression != BI_RLE8)
        Fail("Convert8BitRLETo8BitRGB: Invalid Bitcount & Compression Combination");
    ExpandRle(source, target, 8);
}

std::vector<std::uint32_t> CreateDIBPalette(const TSepDIB &dib) {
    int n = dib.ColorCount();
    std::vector<std::uint32_t> colors(static_cast<size_t>(n));
    const std::uint8_t *table = dib.ColorTable();
    // Table entries are blue, green, red, so the bytes 0x10, 0x20, 0x30 become 0xFF302010.
    for (int i = 0; i < n; ++i)
        colors[size_t(i)] =
            0xFF000000u | std::uint32_t(table[4 * i + 2]) << 16 | std::uint32_t(table[4 * i + 1]) << 8 | table[4 * i];
    return colors;
}
