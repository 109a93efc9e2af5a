// BITMAP records and the deleted-name map.
#include "sheet/workbook/records/BackgroundPicture.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>

#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Turns a sheet's background picture into the blob of a BITMAP record and back into a displayable
// picture. A record comes either from a file, with its 8-byte blob header still in Data, or from
// plain picture bytes; IsBiffForm tells the two apart. Blob checks the length, converts if needed
// and caches the result, and both sizes and WriteBiff work from that cache. GetPicture goes the
// other way, straight from Data, so it does not make the length check.
constexpr std::size_t BlobHeader = 8, FileHeader = 14;

bool HasFileHeader(const TBytes &b) {
    return b.size() >= FileHeader && b[0] == 'B' && b[1] == 'M';
}

// Bits per pixel of a device-independent bitmap at offset; 0 when there is no header.
int BitCount(const TBytes &b, std::size_t at) {
    // A 12-byte core header has its bit count at offset 10; longer headers have it at offset 14
    // and so need 16 bytes.
    if (b.size() < at + 12)
        return 0;
    const std::uint32_t size = ReadUInt32LE(b, at);
    if (size == 12)
        return ReadUInt16LE(b, at + 10);
    return b.size() >= at + 16 ? ReadUInt16LE(b, at + 14) : 0;
}

TBytes BlobOf(const TBytes &bitmap) {
    // Four fixed bytes, then the bitmap's length, low byte first, which CreateFromFile and Blob
    // read back at offset 4.
    TBytes blob = {9, 0, 1, 0};
    const std::uint32_t lcb = static_cast<std::uint32_t>(bitmap.size());
    for (int i = 0; i < 4; ++i)
        blob.push_back(static_cast<std::uint8_t>(lcb >> (8 * i)));
    blob.insert(blob.end(), bitmap.begin(), bitmap.end());
    return blob;
}

// Any picture as a 24-bit bitmap with the 12-byte core header; empty when it cannot be.
TBytes CoreBitmap(const TBytes &picture) {
    QImage image;
    if (!image.loadFromData(picture.data(), static_cast<int>(picture.size())))
        return {};
    // Width and height go into 16-bit fields of the core header, so larger pictures are given up.
    if (image.width() > 32766 || image.height() > 32766)
        return {};
    image = image.convertToFormat(QImage::Format_RGB888);
    // Rows are padded to a multiple of 4 bytes: a width of 5 takes 15 bytes and is stored in 16.
    const int stride = (image.width() * 3 + 3) & ~3;
    TBytes bitmap = {12, 0, 0, 0};
    auto put16 = [&](int v) {
        bitmap.push_back(static_cast<std::uint8_t>(v));
        bitmap.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    put16(image.width());
    put16(image.height());
    put16(1);
    put16(24);
    // Bitmap rows run from bottom to top and pixels are stored blue, green, red, so both orders
    // are reversed from QImage's.
    for (int y = image.height() - 1; y >= 0; --y) {
        const uchar *line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            bitmap.push_back(line[3 * x + 2]);
            bitmap.push_back(line[3 * x + 1]);
            bitmap.push_back(line[3 * x]);
        }
        bitmap.resize(bitmap.size() + static_cast<std::size_t>(stride - image.width() * 3), 0);
    }
    return bitmap;
}

} // namespace

std::unique_ptr<TBgPicRecord> TBgPicRecord::CreateFromFile(const TBytes &data, const TContinueRecord *continues) {
    CheckBodyHolds(data, 0, BlobHeader, u"BITMAP");
    auto record = std::make_unique<TBgPicRecord>();
    record->ImageType = BitmapPictureType;
    record->IsBiffForm = true;
    // The declared length covers the bitmap alone; adding the header makes it comparable with
    // Data.
    const std::size_t declared = std::size_t(ReadUInt32LE(data, 4)) + BlobHeader;
    // Sized by what the file holds, not by what it declares.
    std::size_t held = data.size();
    for (const TxBaseRecord *c = continues; c; c = c->Continue())
        held += c->Data.size();
    record->Data.reserve(std::min(declared, held));
    auto append = [&](const TBytes &part) {
        // Data stops at the declared size while LoadedLength counts everything offered, so Blob
        // can notice a surplus as well as a shortage. With 108 declared and parts of 100 and 20,
        // Data ends at 108 and LoadedLength at 120. The inner min keeps the unsigned subtraction
        // from wrapping.
        const std::size_t room = declared - std::min(declared, record->Data.size());
        record->Data.insert(record->Data.end(), part.begin(),
                            part.begin() + static_cast<std::ptrdiff_t>(std::min(room, part.size())));
        record->LoadedLength += part.size();
    };
    append(data);
    for (const TxBaseRecord *c = continues; c; c = c->Continue())
        if (!c->Data.empty())
            append(c->Data);
    return record;
}

std::unique_ptr<TBgPicRecord> TBgPicRecord::Create(int pictureType, TBytes bytes) {
    auto record = std::make_unique<TBgPicRecord>();
    // Taken before the move, which leaves bytes without a dependable size.
    record->LoadedLength = bytes.size();
    record->Data = std::move(bytes);
    record->ImageType = pictureType;
    record->IsBiffForm = false;
    return record;
}

TBgPicRecord::TBgPicRecord(const TBgPicRecord &other)
    : TBaseRecord(other), Data(other.Data), ImageType(other.ImageType), IsBiffForm(other.IsBiffForm),
      LoadedLength(other.LoadedLength), FBlob(other.FBlob ? std::make_unique<TBytes>(*other.FBlob) : nullptr) {}

std::unique_ptr<TBaseRecord> TBgPicRecord::CopyForSheet(const TSheetInfo *) const {
    auto copy = std::make_unique<TBgPicRecord>();
    copy->Data = Data;
    copy->ImageType = ImageType;
    copy->IsBiffForm = IsBiffForm;
    // Counts the kept bytes, so a surplus in the source is forgotten, while data shorter than
    // declared still fails in Blob.
    copy->LoadedLength = Data.size();
    return copy;
}

const TBytes &TBgPicRecord::Blob() const {
    // The cache is not renewed when Data changes, so Data has to be final before the first size
    // query or write.
    if (FBlob)
        return *FBlob;
    const std::size_t declared =
        IsBiffForm && Data.size() >= BlobHeader ? ReadUInt32LE(Data, 4) + BlobHeader : Data.size();
    if (LoadedLength != declared)
        RaiseInvalidFile(u"BITMAP record: its data does not match its declared size");
    TBytes blob;
    if (IsBiffForm && ImageType == BitmapPictureType) {
        // Bitmaps with a known depth of up to 24 bits keep their own header and pixels, minus the
        // file header; everything else is decoded and rebuilt as 24-bit.
        blob = Data;
    } else if (ImageType == BitmapPictureType && BitCount(Data, HasFileHeader(Data) ? FileHeader : 0) <= 24 &&
               BitCount(Data, HasFileHeader(Data) ? FileHeader : 0) > 0) {
        blob = BlobOf(HasFileHeader(Data) ? TBytes(Data.begin() + FileHeader, Data.end()) : Data);
    } else {
        const TBytes bitmap = CoreBitmap(Data);
        if (!bitmap.empty())
            blob = BlobOf(bitmap);
    }
    // This can only hit a blob taken unchanged from a file. An empty blob makes both sizes 0, and
    // WriteBiff then writes nothing.
    if (BitCount(blob, BlobHeader) > 24)
        blob.clear();
    FBlob = std::make_unique<TBytes>(std::move(blob));
    return *FBlob;
}

std::int64_t TBgPicRecord::BodySize() const {
    return static_cast<std::int64_t>(Blob().size());
}

std::int64_t TBgPicRecord::FullSize() const {
    const std::int64_t size = BodySize();
    if (size == 0)
        return 0;
    // Rounds up to whole CONTINUE records, each with its own 4-byte header: a blob of 20000 leaves
    // 11780 after the first chunk, needs 2 more records and comes to 20012. The split has to match
    // WriteBiff.
    const std::int64_t continues = size > FirstChunk ? (size - FirstChunk + ContinueChunk - 1) / ContinueChunk : 0;
    return size + 4 + 4 * continues;
}

void TBgPicRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    const TBytes &blob = Blob();
    if (blob.empty())
        return;
    std::size_t at = 0;
    // The first pass writes the BITMAP record, later ones CONTINUE; 20000 bytes go out as 8220,
    // 8212 and 3568.
    for (int id = BgPicRecordId; at < blob.size(); id = 0x003C) {
        const std::size_t n = std::min(blob.size() - at, std::size_t(id == BgPicRecordId ? FirstChunk : ContinueChunk));
        stream.WriteRecordHeader(static_cast<std::uint16_t>(id), static_cast<std::uint16_t>(n));
        stream.WriteBytesRange(blob, static_cast<int>(at), static_cast<int>(n));
        at += n;
    }
}

TBytes TBgPicRecord::GetPicture(int &pictureType) const {
    pictureType = ImageType;
    if (!IsBiffForm) {
        if (ImageType != BitmapPictureType)
            return Data;
    }
    TBytes file;
    if (IsBiffForm) {
        if (Data.size() <= BlobHeader)
            return {};
        const TBytes dib(Data.begin() + BlobHeader, Data.end());
        const int bits = BitCount(dib, 0);
        const bool core = dib.size() >= 4 && ReadUInt32LE(dib, 0) == 12;
        const std::uint32_t headerSize = dib.size() >= 4 ? ReadUInt32LE(dib, 0) : 0;
        // Only bitmaps of up to 8 bits per pixel carry a palette; an info header may say it holds
        // fewer entries than the bit count allows.
        std::uint32_t entries = bits > 0 && bits <= 8 ? 1u << bits : 0;
        // The used-entries field sits at bytes 32 to 35 of an info header; 0 there means the full
        // palette for the bit count.
        if (!core && entries > 0 && dib.size() >= 36) {
            const std::uint32_t used = ReadUInt32LE(dib, 32);
            if (used > 0 && used < entries)
                entries = used;
        }
        const std::uint32_t palette = entries * (core ? 3 : 4);
        // Pixels start after the file header, the bitmap header and the palette: 14 + 40 + 256 * 4
        // = 1078 for a full 8-bit palette behind a 40-byte header.
        const std::uint32_t offset = static_cast<std::uint32_t>(FileHeader) + headerSize + palette;
        const std::uint32_t total = static_cast<std::uint32_t>(FileHeader + dib.size());
        file = {'B', 'M'};
        for (std::uint32_t v : {total, 0u, offset})
            for (int i = 0; i < 4; ++i)
                file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        file.insert(file.end(), dib.begin(), dib.end());
    } else {
        file = Data;
    }
    QImage image;
    // On failure pictureType still names the stored type; it becomes PNG only once the conversion
    // has succeeded.
    if (!image.loadFromData(file.data(), static_cast<int>(file.size()), "BMP"))
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    pictureType = PngPictureType;
    return TBytes(png.begin(), png.end());
}

} // namespace sheet
