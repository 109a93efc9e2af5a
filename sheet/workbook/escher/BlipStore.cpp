// Blip store, picture records and picture extraction.
#include "sheet/workbook/escher/BlipStore.h"

#include <array>

#include "sheet/model/core/StrUtils.h"
#include "sheet/workbook/escher/Compressor.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Keeps a workbook's pictures as reference-counted records in one container and turns a stored
// blip back into a picture file. One table maps image types to format numbers for the lookup
// functions. A record is filled by SetBlipData or checked by CheckLoaded after loading; when its
// last reference goes, ReleaseRef takes it out of the container, found through the shared group
// cache, and renumbers the rest. SavePicture goes through ExtractPicture, which skips the
// identifiers before the data and writes a bitmap with a rebuilt file header, a metafile through
// WriteMetafilePicture, or the plain bytes.
struct TBlipKind {
    // -1 marks a number the kind lacks. An instance read from a blip header is 12 bits wide and
    // not negative, so it cannot match -1 by accident.
    int ImageType, WinType, RecordType, Instance, TwoIdInstance, OtherTwoIdInstance;
};

const std::array<TBlipKind, 7> BlipKinds = {{{xitEmf, 2, 0xF01A, 0x3D4, 0x3D5, -1},
                                             {xitWmf, 3, 0xF01B, 0x216, 0x217, -1},
                                             {xitJpeg, 5, 0xF01D, 0x46A, 0x46B, 0x6E3},
                                             {xitPng, 6, 0xF01E, 0x6E0, 0x6E1, -1},
                                             {xitBmp, 7, 0xF01F, 0x7A8, 0x7A9, -1},
                                             {xitPict, -1, -1, -1, 0x543, -1},
                                             {xitTiff, -1, -1, -1, 0x6E5, -1}}};

const TBlipKind *KindOf(int imageType) {
    for (const TBlipKind &k : BlipKinds)
        if (k.ImageType == imageType)
            return &k;
    return nullptr;
}

constexpr std::size_t MetafileHeaderSize = 34;

[[noreturn]] void RaiseDamagedBlip(std::u16string_view what) {
    RaiseDamagedEscher(EscherBSEId, -1, what);
}

void Put16(TBytes &b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(TBytes &b, std::size_t at, std::uint32_t v) {
    Put16(b, at, v);
    Put16(b, at + 2, v >> 16);
}

// Raises unless count bytes are present from at. The offset is tested first, because body.size() -
// at would wrap around for an offset past the end. A count of 0 still checks that the offset lies
// within the body or at its end.
void NeedBytes(const TBytes &body, std::size_t at, std::size_t count, std::u16string_view what) {
    if (at > body.size() || body.size() - at < count)
        RaiseDamagedBlip(std::u16string(what) + u" needs " + IntToString(static_cast<std::int64_t>(count)) +
                         u" bytes at blip offset " + IntToString(static_cast<std::int64_t>(at)) + u", the record has " +
                         IntToString(static_cast<std::int64_t>(body.size())));
}

// Header and palette bytes in front of the pixels of a DIB that starts at at.
std::int64_t DibBitsOffset(const TBytes &body, std::size_t at) {
    NeedBytes(body, at, 12, u"bitmap header");
    const std::uint32_t headerSize = ReadUInt16LE(body, at);
    // The 12-byte header has 3-byte palette entries: 4 bits a pixel gives 12 + 16 * 3 = 60.
    if (headerSize == 12) {
        const std::uint32_t bits = ReadUInt16LE(body, at + 10);
        // A core header carries a palette only up to 8 bits a pixel.
        return 12 + (bits <= 8 ? (std::int64_t{1} << bits) * 3 : 0);
    }
    // 36 bytes reach just past the colour count at offset 32, the last field read here.
    NeedBytes(body, at, 36, u"bitmap header");
    const std::uint32_t bits = ReadUInt16LE(body, at + 14);
    const std::uint32_t compression = ReadUInt32LE(body, at + 16);
    const std::uint32_t used = ReadUInt32LE(body, at + 32);
    // Below 16 bits a pixel the palette is full unless the header gives a count; a count of 0 or
    // above 65536 is ignored. A 40-byte header with 8 bits and count 0 gives 40 + 256 * 4 = 1064.
    std::int64_t entries = bits < 16 ? std::int64_t{1} << bits : 0;
    if (used != 0 && used <= 1u << 16)
        entries = used;
    // Colour masks add to the offset only behind a 40-byte header; with a longer header nothing is
    // added for them.
    std::int64_t masks = 0;
    if (headerSize == 40 && compression == 3)
        masks = 12;
    else if (headerSize == 40 && compression == 6)
        masks = 16;
    return headerSize + masks + entries * 4;
}

void WriteBytes(TStream &stream, const TBytes &bytes, std::size_t from) {
    if (from < bytes.size())
        WriteFully(stream, bytes.data() + from, static_cast<std::int64_t>(bytes.size() - from));
}

} // namespace

// Kinds without a number of their own, and types not in the table, give 1.
int WinBlipTypeOf(int imageType) {
    const TBlipKind *k = KindOf(imageType);
    return k && k->WinType > 0 ? k->WinType : 1;
}

int BlipRecordTypeOf(int imageType) {
    const TBlipKind *k = KindOf(imageType);
    return k && k->RecordType > 0 ? k->RecordType : 0xF019;
}

int BlipInstanceOf(int imageType) {
    const TBlipKind *k = KindOf(imageType);
    return k && k->Instance > 0 ? k->Instance : 0;
}

// The reverse of WinBlipTypeOf for types that have a number; a number not in the table gives
// xitUnknown.
int ImageTypeOf(int winBlipType) {
    for (const TBlipKind &k : BlipKinds)
        if (k.WinType == winBlipType)
            return k.ImageType;
    return xitUnknown;
}

TEscherBStoreRecord::TEscherBStoreRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache,
                                         TEscherDwgCache *dwgCache, TEscherContainerRecord *parent)
    : TEscherContainerRecord(header, groupCache, dwgCache, parent) {
    if (groupCache)
        groupCache->RegisterInCache(this);
}

TEscherBStoreRecord::~TEscherBStoreRecord() {
    // The cache may already point at another store, so the pointer is cleared only when it is this
    // one.
    if (DwgGroupCache && DwgGroupCache->BStore == this)
        DwgGroupCache->BStore = nullptr;
}

TEscherRecordPtr TEscherBStoreRecord::ShallowCopy() const {
    return TEscherRecordPtr(new TEscherBStoreRecord(*this));
}

TEscherRecordPtr TEscherBStoreRecord::CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset,
                                                   TSheetInfo *sheetInfo, TEscherDwgGroupCache *groupCache,
                                                   TEscherDwgCache *dwgCache) const {
    TEscherRecordPtr copy =
        TEscherContainerRecord::CopyForSheet(rowOffset, colOffset, sheetInfo, groupCache, dwgCache);
    // The copy constructor does not register, unlike the public one, so the copy is made known to
    // the target cache here.
    if (groupCache)
        groupCache->RegisterInCache(static_cast<TEscherBStoreRecord *>(copy.get()));
    return copy;
}

void TEscherBStoreRecord::NumberBlips() {
    // The index follows the position among the children, so a child that is not a BSE still uses
    // up a number.
    for (int i = 0; i < Children.ItemCount(); ++i)
        if (auto *bse = dynamic_cast<TEscherBSERecord *>(Children.ItemAt(i)))
            bse->BlipIndex = i + 1;
}

TEscherRecordPtr TEscherBSERecord::CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset,
                                                TSheetInfo *sheetInfo, TEscherDwgGroupCache *groupCache,
                                                TEscherDwgCache *dwgCache) const {
    TEscherRecordPtr copy = TEscherDataRecord::CopyForSheet(rowOffset, colOffset, sheetInfo, groupCache, dwgCache);
    static_cast<TEscherBSERecord *>(copy.get())->SetBodyUInt32(24, 0);
    return copy;
}

int TEscherBSERecord::CompareWith(const TEscherRecord &other) const {
    auto *o = dynamic_cast<const TEscherBSERecord *>(&other);
    if (!o)
        return TEscherDataRecord::CompareWith(other);
    if (Size != o->Size)
        return Size < o->Size ? -1 : 1;
    // Bytes 0 and 1, the type bytes, are left out. A byte missing from a short body counts as -1
    // and so sorts before any real byte.
    for (std::size_t i = 2; i < 18; ++i) {
        const int a = i < Body.size() ? Body[i] : -1, b = i < o->Body.size() ? o->Body[i] : -1;
        if (a != b)
            return a < b ? -1 : 1;
    }
    // Neither record has anything beyond the fixed part, so there are no blips left to compare.
    if (Body.size() <= BSEFixedSize && o->Body.size() <= BSEFixedSize)
        return 0;
    return CompareBodies(Body, BlipStart(), o->Body, o->BlipStart());
}

void TEscherBSERecord::CheckLoaded(std::int64_t offset) const {
    const auto size = static_cast<std::int64_t>(Body.size());
    if (size < BSEFixedSize)
        RaiseDamagedEscher(Id, offset, u"picture record of " + IntToString(size) + u" bytes, shorter than 36");
    const auto blipStart = static_cast<std::int64_t>(BlipStart());
    // A body ending exactly after the name is accepted as a record without a blip. With no name,
    // 36 bytes pass, 40 fail because 4 bytes cannot hold the 8-byte blip header, and 44 pass.
    if (blipStart > size || (blipStart < size && size - blipStart < EscherHeaderSize))
        RaiseDamagedEscher(Id, offset,
                           u"picture name of " + IntToString(NameLength()) + u" bytes and its blip header do not fit " +
                               IntToString(size) + u" bytes");
}

void TEscherBSERecord::AddRef() {
    SetBodyUInt32(24, BlipReferenceCount() + 1);
}

void TEscherBSERecord::ReleaseRef() {
    const std::uint32_t count = BlipReferenceCount();
    if (count > 0)
        SetBodyUInt32(24, count - 1);
    // A count already at 0 also leads to removal. Without a group cache or a store the record
    // stays where it is.
    if (count <= 1 && DwgGroupCache && DwgGroupCache->BStore) {
        // self keeps this record alive while the remaining ones are renumbered; it is freed at the
        // end of the block, so no member may be touched after that.
        TEscherRecordPtr self = DwgGroupCache->BStore->Children.Remove(this);
        DwgGroupCache->BStore->NumberBlips();
    }
}

std::uint8_t *TEscherBSERecord::SetBlipData(const TBytes &headerBytes, TStream &picture) {
    // Seeking to the end yields the length; the picture is then read from its start, whatever
    // position the caller left.
    const std::int64_t pictureSize = picture.Seek(0, 2);
    picture.Seek(0, 0);
    if (headerBytes.size() < BSEFixedSize)
        RaiseXlsAdapterError(0);
    const std::int64_t nameLength = headerBytes[33];
    // Size must already be set for the whole record: a 1000-byte picture with no name needs 1000 +
    // 36 + 0 + 8 = 1044.
    if (Size != pictureSize + BSEFixedSize + nameLength + EscherHeaderSize ||
        static_cast<std::int64_t>(headerBytes.size()) < BSEFixedSize + nameLength)
        RaiseXlsAdapterError(0);
    Body.assign(static_cast<std::size_t>(Size), 0);
    std::copy(headerBytes.begin(), headerBytes.begin() + BSEFixedSize + nameLength, Body.begin());
    const std::size_t blipHeader = BSEFixedSize + static_cast<std::size_t>(nameLength);
    ReadFully(picture, Body.data() + blipHeader + EscherHeaderSize, pictureSize);
    LoadedSize = Size;
    // The pointer leads into Body, so it is valid only until Body is reassigned or resized.
    return Body.data() + blipHeader;
}

void TEscherBSERecord::SavePicture(TStream *stream, int &imageTypeOut) const {
    // Set before extraction, so the caller has the type even when ExtractPicture raises.
    imageTypeOut = ImageType();
    ExtractPicture(Body, BlipStart(), stream, imageTypeOut);
}

// The 34-byte header holds the uncompressed size at 0, four 32-bit bounds from 4 and the
// compression byte at 32.
void WriteMetafilePicture(const TBytes &data, std::size_t position, TStream &stream, bool isEmf) {
    NeedBytes(data, position, MetafileHeaderSize, u"metafile header");
    if (!isEmf) {
        TBytes placeable(22, 0);
        Put32(placeable, 0, PlaceableKey);
        // The placeable header has 16-bit bounds, so the low half of each 32-bit side is kept.
        // Bytes 4 and 5 stay 0.
        for (int side = 0; side < 4; ++side)
            Put16(placeable, 6 + 2 * side, ReadUInt32LE(data, position + 4 + 4 * side) & 0xFFFF);
        Put16(placeable, 14, 96);
        // The checksum is the XOR of the ten 16-bit words before it, so it has to be computed
        // after the other fields are filled in.
        std::uint16_t checksum = 0;
        for (std::size_t at = 0; at < 20; at += 2)
            checksum ^= ReadUInt16LE(placeable, at);
        Put16(placeable, 20, checksum);
        WriteFully(stream, placeable.data(), 22);
    }
    const std::size_t start = position + MetafileHeaderSize;
    // Compression byte 0 means deflated data, and the declared size then caps the output. With any
    // other value the bytes are copied unchanged.
    if (data[position + 32] == 0)
        TCompressor::InflateFrom(data, start, stream, ReadUInt32LE(data, position));
    else
        WriteBytes(stream, data, start);
}

void CompressMetafile(const TBytes &data, TStream &stream, bool isEmf) {
    std::size_t from = 0;
    // The placeable header is dropped because WriteMetafilePicture builds a new one on the way
    // out.
    if (!isEmf && data.size() >= 5 && ReadUInt32LE(data, 0) == PlaceableKey)
        from = std::min<std::size_t>(22, data.size());
    TCompressor::CompressAll(data, from, stream);
}

void ExtractPicture(const TBytes &body, std::size_t blipStart, TStream *stream, int imageType) {
    NeedBytes(body, blipStart, EscherHeaderSize, u"blip header");
    // The low 4 bits of the first word are the version: 0x46A0 gives instance 0x46A.
    const int instance = ReadUInt16LE(body, blipStart) >> 4;
    const bool bitmap = imageType == xitJpeg || imageType == xitPng || imageType == xitBmp;
    // A 16-byte identifier precedes the data, with one more byte for these bitmap kinds. A second
    // identifier, shown by the instance, adds 16. For a JPEG with blipStart 36, instance 0x46A
    // gives 36 + 8 + 17 = 61 and 0x46B gives 77.
    std::size_t data = blipStart + EscherHeaderSize + (bitmap ? 17 : 16);
    if (const TBlipKind *k = KindOf(imageType); k && (instance == k->TwoIdInstance || instance == k->OtherTwoIdInstance))
        data += 16;
    // Done before the test for a null stream, so a call that wants only the type still checks the
    // layout.
    NeedBytes(body, data, 0, u"picture data");
    if (!stream)
        return;
    switch (imageType) {
    case xitBmp: {
        TBytes header(14, 0);
        header[0] = 'B';
        header[1] = 'M';
        const std::int64_t fileSize = static_cast<std::int64_t>(body.size() - data) + 14;
        if (fileSize > 0xFFFFFFFFLL)
            RaiseDamagedBlip(u"bitmap larger than 4 GB");
        Put32(header, 2, static_cast<std::uint32_t>(fileSize));
        // Pixel offsets count from the start of the file, hence the 14 bytes of the file header on
        // top of the DIB's own offset.
        Put32(header, 10, static_cast<std::uint32_t>(14 + DibBitsOffset(body, data)));
        WriteFully(*stream, header.data(), 14);
        WriteBytes(*stream, body, data);
        break;
    }
    case xitWmf:
    case xitEmf:
        WriteMetafilePicture(body, data, *stream, imageType == xitEmf);
        break;
    default:
        WriteBytes(*stream, body, data);
    }
}

} // namespace sheet
