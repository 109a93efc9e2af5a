// Pictures as the workbook stores and loads them: the format from the first bytes, the object
// header that databases put in front of pictures, PNG in place of formats a spreadsheet file
// cannot hold, the bitmaps of binary records (a header without the BMP file header) turned into
// BMP files and back, and the orientation a JPEG's EXIF block asks for. Stateless; positions
// outside the data raise ERangeError.
#pragma once

#include <cstdint>
#include <span>

#include "sheet/model/core/Streams.h"
#include "sheet/model/images/ImageType.h"

namespace sheet {

// 0 normal, 1 to 7 for EXIF orientations 2 to 8.
enum TJpegOrientation : int {
    joNormal = 0,
    joFlipHorizontal = 1,
    joRotate180 = 2,
    joFlipVertical = 3,
    joTranspose = 4,
    joRotate90 = 5,
    joTransverse = 6,
    joRotate270 = 7
};

// The signature at position, with at least one byte after it.
bool BytesStartWith(std::span<const std::uint8_t> data, std::span<const std::uint8_t> signature, std::size_t position);
TXlsImgType DetectImageType(std::span<const std::uint8_t> data, std::size_t position = 0);
TBytes StripOleObjectHeader(const TBytes &data);
// Anything Qt's image readers decode; EConvertError for what they cannot.
TBytes ConvertImageToPng(std::span<const std::uint8_t> data, TXlsImgType &type);
// A two-colour bitmap drawn in two colours (ARGB): its dark pixels in foreground, its light ones
// in background, as PNG; false, with png untouched, for what Qt's image readers cannot decode.
bool RecolourTwoColourImage(std::span<const std::uint8_t> data, std::uint32_t foreground, std::uint32_t background,
                            TBytes &png);
// GIF, TIFF, unrecognised data and bitmaps become PNG; with keepTrueColorBmp a bitmap of at most
// 24 bits per pixel stays.
void NormalizeImageType(TBytes &data, TXlsImgType &type, bool keepTrueColorBmp);
bool BmpNeedsAlpha(std::span<const std::uint8_t> data, std::size_t position);
int DibBitCount(std::span<const std::uint8_t> data, std::size_t position);
TBytes DibToBmp(std::span<const std::uint8_t> data, std::size_t position);
// The bitmap with a 12-byte core header; false (nothing written) when it cannot be one.
bool BmpToCoreDib(std::span<const std::uint8_t> bmp, TStream &output);
TJpegOrientation GetJpegOrientation(std::span<const std::uint8_t> data);

} // namespace sheet
