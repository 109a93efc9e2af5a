// The bitmap file reader of the imaging unit: reads a BMP (Windows or the older OS/2 header)
// into a self-contained record and normalises it so that the strip bitmaps only meet 1-, 4-,
// 8- and 24-bit uncompressed rows (16/32-bit pixels widened, run-length rows expanded). Every
// size and offset taken from a file is checked before it is used.
#pragma once

#include "shared/services/imaging/Stream.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

constexpr std::uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;

class EDIBUtilsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

#pragma pack(push, 1)
struct TBitmapFileHeader {
    std::uint16_t bfType;
    std::uint32_t bfSize;
    std::uint16_t bfReserved1;
    std::uint16_t bfReserved2;
    std::uint32_t bfOffBits;
};

struct TBitmapInfoHeader {
    std::uint32_t biSize;
    std::int32_t biWidth;
    std::int32_t biHeight;
    std::uint16_t biPlanes;
    std::uint16_t biBitCount;
    std::uint32_t biCompression;
    std::uint32_t biSizeImage;
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed;
    std::uint32_t biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(TBitmapFileHeader) == 14 && sizeof(TBitmapInfoHeader) == 40);

struct TSepDIB {
    // Pixel rows as in the file (bottom-up unless the height is negative), rows padded to 4 bytes.
    std::vector<std::uint8_t> Bits;
    TBitmapInfoHeader W3Head{};
    // Three bit-field masks (with BI_BITFIELDS) and then up to 256 colours blue, green, red, 0.
    std::array<std::uint8_t, 1036> W3HeadInfo{};

    int Width() const { return W3Head.biWidth; }
    int AbsHeight() const { return W3Head.biHeight < 0 ? -W3Head.biHeight : W3Head.biHeight; }
    int BitCount() const { return W3Head.biBitCount; }
    // ((bits x width + 31) div 32) x 4 bytes.
    std::int64_t Stride() const;
    std::uint32_t Mask(int index) const;
    const std::uint8_t *ColorTable() const;
    std::uint8_t *ColorTable();
    // Colours used, or the number of colours of the bit count when that is 0; at most 256.
    int ColorCount() const;
};

// 2, 16 and 256 for 1, 4 and 8 bits; 0 for every other bit count.
int NumColorsOf(int bitCount);
std::int64_t DIBStride(int bitCount, int width);

void LoadDIBFromStream(TSepDIB &dib, TStream &stream);
// 16- or 32-bit pixels (plain or with bit-field masks) into 24-bit rows.
void Convert16Or32BitTo24Bit(const TSepDIB &source, TSepDIB &target);
void Convert4BitRLETo4BitRGB(const TSepDIB &source, TSepDIB &target);
void Convert8BitRLETo8BitRGB(const TSepDIB &source, TSepDIB &target);
// The record's colours as 0xAARRGGBB values, opaque.
std::vector<std::uint32_t> CreateDIBPalette(const TSepDIB &dib);
