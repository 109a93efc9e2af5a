// Blip store entries from picture bytes.
#include "sheet/workbook/shapes/BlipEntry.h"

#include <algorithm>
#include <limits>

#include <openssl/evp.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/escher/Compressor.h"

namespace sheet {

namespace {

// Turns the raw bytes of a picture into a complete store entry held in memory: a fixed part, then
// an embedded picture record with its own header, identifier and data. The MD5 of the bytes goes
// both into the fixed part and to the front of the picture data. Sizes are worked out from the
// inside outwards, so the picture data has to be finished before either header is made. A length
// that does not fit 32 bits raises a range error and is never cut.
constexpr std::size_t UidSize = 16, PlaceableSize = 22;

TBytes Md5(const TBytes &data) {
    // The buffer has room for the longest digest of the library and is then cut to the length
    // reported, 16 bytes for MD5.
    TBytes digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (!EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_md5(), nullptr))
        throw Exception(u"MD5 digest failed");
    digest.resize(length);
    return digest;
}

void Put32(TBytes &b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t Fits32(std::size_t n) {
    if (n > 0xFFFFFFFFu)
        throw ERangeError();
    return static_cast<std::uint32_t>(n);
}

// Zero when the four bytes are not all there, so a truncated metafile gives an empty frame side
// and no read past the end.
std::int32_t Int32At(const TBytes &b, std::size_t at) {
    return at + 4 <= b.size() ? static_cast<std::int32_t>(ReadUInt32LE(b, at)) : 0;
}

// A side of the frame (0.01 mm) in EMUs, within the header's signed 32-bit field: the frame is
// the file's own bytes and may hold anything.
std::uint32_t FrameExtent(std::int32_t from, std::int32_t to) {
    // Widened before subtracting, as two 32-bit values can differ by more than 32 bits hold. A
    // frame from 0 to 2540 (25.4 mm) gives 914400 EMUs, one inch.
    const std::int64_t extent = (std::int64_t{to} - from) * 360;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::clamp<std::int64_t>(
        extent, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
}

// The metafile header and the compressed metafile.
void AppendMetafile(TBytes &blip, const TBytes &picture, int imageType) {
    // The length test comes first so that the key is read only from bytes that exist.
    const bool placeable = imageType != xitEmf && picture.size() >= PlaceableSize &&
                           ReadUInt32LE(picture, 0) == PlaceableKey;
    const std::size_t from = placeable ? PlaceableSize : 0;
    TBytes bounds, size;
    if (imageType == xitWmf) {
        if (placeable) {
            // Sign-extended from 16 to 32 bits: a left bound of 0xFFFF has to become -1, not
            // 65535.
            for (std::size_t at : {6, 8, 10, 12})
                Put32(bounds, static_cast<std::uint32_t>(static_cast<std::int32_t>(
                                  static_cast<std::int16_t>(ReadUInt16LE(picture, at)))));
        } else {
            bounds.assign(16, 0);
        }
        for (int i = 0; i < 2; ++i)
            size.insert(size.end(), {0x18, 0xF0, 0xFF, 0x00});
    } else {
        // Bytes missing from a short picture are filled with zeros, so the bounds stay 16 bytes
        // long and the fields behind them keep their places.
        for (std::size_t at = 8; at < 24; ++at)
            bounds.push_back(at < picture.size() ? picture[at] : 0);
        Put32(size, FrameExtent(Int32At(picture, 24), Int32At(picture, 32)));
        Put32(size, FrameExtent(Int32At(picture, 28), Int32At(picture, 36)));
    }
    TMemoryStream packed;
    TCompressor::CompressAll(picture, from, packed);
    Put32(blip, Fits32(picture.size()));
    blip.insert(blip.end(), bounds.begin(), bounds.end());
    blip.insert(blip.end(), size.begin(), size.end());
    Put32(blip, Fits32(packed.Data().size()));
    blip.push_back(0);    // deflate
    blip.push_back(0xFE); // no filter
    blip.insert(blip.end(), packed.Data().begin(), packed.Data().end());
}

} // namespace

std::unique_ptr<TEscherBSERecord> MakeBlipStoreEntry(const TBytes &picture, int imageType,
                                                     TEscherDwgGroupCache *groupCache) {
    const TBytes uid = Md5(picture);
    TBytes blip(uid.begin(), uid.end());
    switch (imageType) {
    case xitJpeg:
    case xitPng:
        blip.push_back(0xFF);
        blip.insert(blip.end(), picture.begin(), picture.end());
        break;
    case xitBmp: {
        blip.push_back(0xFF);
        // Only a bitmap that starts with "BM" loses its 14-byte file header. The identifier still
        // covers the bytes as given, so the same bitmap with and without that header gets two
        // identifiers.
        const bool fileHeader = picture.size() >= 14 && ReadUInt16LE(picture, 0) == 0x4D42;
        blip.insert(blip.end(), picture.begin() + (fileHeader ? 14 : 0), picture.end());
        break;
    }
    default:
        // Changed in the parameter itself, because the type, instance and record lookups below use
        // it too.
        if (imageType != xitWmf && imageType != xitEmf)
            imageType = xitUnknown;
        AppendMetafile(blip, picture, imageType);
    }
    const int winType = WinBlipTypeOf(imageType);
    const std::uint32_t blipSize = Fits32(blip.size());
    TBytes body(BSEFixedSize, 0);
    body[0] = static_cast<std::uint8_t>(winType);
    body[1] = 4;
    std::copy(uid.begin(), uid.end(), body.begin() + 2);
    body[18] = 0xFF;
    // The 8 is the embedded record header. A PNG of 100 bytes makes a blip of 16 + 1 + 100 = 117,
    // an entry size of 125 and a record size of BSEFixedSize + 125.
    const std::uint32_t entrySize = Fits32(static_cast<std::size_t>(blipSize) + 8);
    for (int i = 0; i < 4; ++i)
        body[20 + i] = static_cast<std::uint8_t>(entrySize >> (8 * i));
    const auto blipHeader = MakeEscherHeader(BlipInstanceOf(imageType) << 4, BlipRecordTypeOf(imageType), blipSize);
    body.insert(body.end(), blipHeader.begin(), blipHeader.end());
    body.insert(body.end(), blip.begin(), blip.end());
    TEscherRecordHeader h;
    // The version 2 sits in the low four bits and the type above them: type 6 gives 0x62.
    h.Pre = static_cast<std::uint16_t>(2 | winType << 4);
    h.Id = EscherBSEId;
    h.Size = Fits32(BSEFixedSize + static_cast<std::size_t>(entrySize));
    auto bse = std::make_unique<TEscherBSERecord>(h, groupCache, nullptr, groupCache ? groupCache->BStore : nullptr);
    bse->Body = std::move(body);
    // The body was put in directly and not read from a stream, so the record is marked as fully
    // loaded by hand.
    bse->LoadedSize = bse->Size;
    return bse;
}

} // namespace sheet
