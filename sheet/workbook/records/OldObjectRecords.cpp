/*
 * Decodes drawing objects and pictures from raw record bytes at fixed offsets. The object side
 * reads a type, an anchor mode and the anchor's corners; the picture side classifies the data by
 * its first two words and then rebuilds a picture stream from the body and its continuations.
 */
#include "sheet/workbook/records/OldObjectRecords.h"

#include "sheet/biff/ExcelString.h"

namespace sheet {

namespace {

constexpr std::size_t TypeOffset = 4, OptionOffset = 8, AnchorOffset = 10, AnchorEnd = 26;
constexpr std::size_t ImageHeader = 8, MetafileStart = 16;

} // namespace

// Gives -1 for a body too short to hold the type, for type 10 and for types above 20.
int TMsObj95::ObjectType() const {
    if (FData.size() < TypeOffset + 2)
        return -1;
    const int type = ReadUInt16LE(FData, TypeOffset);
    return type <= 20 && type != 10 ? type : -1;
}

// Bit 0x04 decides first: options 0x06 give 0, 0x04 gives 2, and 0x02 alone gives 3. A body
// without the option byte counts as 0 and also gives 3.
int TMsObj95::AnchorType() const {
    const int options = FData.size() > OptionOffset ? FData[OptionOffset] : 0;
    if (!(options & 0x04))
        return 3;
    return options & 0x02 ? 0 : 2;
}

TClientAnchor TMsObj95::GetAnchor() const {
    CheckBodyHolds(FData, 0, AnchorEnd, u"OBJ");
    const auto w = [&](std::size_t i) { return static_cast<int>(ReadUInt16LE(FData, AnchorOffset + 2 * i)); };
    // Left column, x offset, top row, y offset, right column, x offset, bottom row, y offset.
    return TClientAnchor::CreateFull(false, AnchorType(), w(2), w(3), w(0), w(1), w(6), w(7), w(4), w(5));
}

TImDataRecord::TImDataRecord(TBytes data, std::vector<TBytes> continues, std::unique_ptr<TMsObj95> obj)
    : FData(std::move(data)), FContinues(std::move(continues)), FObj(std::move(obj)) {}

int TImDataRecord::PictureType() const {
    if (FData.size() < 4)
        return Unknown;
    const int format = ReadUInt16LE(FData, 0), environment = ReadUInt16LE(FData, 2);
    if (format == 2 && environment == 1)
        return Metafile;
    return format == 9 ? Bitmap : Unknown;
}

TBytes TImDataRecord::PictureStream() const {
    const int type = PictureType();
    TBytes stream;
    if (type == Bitmap) {
        // PictureType has only made sure of 4 bytes, so the header is checked before the copy
        // starts behind it.
        CheckBodyHolds(FData, 0, ImageHeader, u"IMDATA");
        const std::uint32_t size = ReadUInt16LE(FData, 4) + 14u;
        stream = {'B', 'M', static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                  static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24), 0, 0, 0, 0, 0, 0, 0, 0};
        stream.insert(stream.end(), FData.begin() + ImageHeader, FData.end());
    } else if (type == Metafile) {
        CheckBodyHolds(FData, 0, MetafileStart, u"IMDATA");
        stream.assign(FData.begin() + MetafileStart, FData.end());
    } else {
        return stream;
    }
    // Continuations are appended whole and in order, as they carry on the picture data without a
    // header of their own.
    for (const TBytes &c : FContinues)
        stream.insert(stream.end(), c.begin(), c.end());
    return stream;
}

} // namespace sheet
