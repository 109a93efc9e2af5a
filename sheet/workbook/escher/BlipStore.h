// The workbook's picture store: the BStore container of BSE records, each holding one picture's
// blip with a reference count; identical pictures are one BSE. Pictures are taken out as files:
// bitmaps with a file header, WMF with a placeable header and inflated when compressed.
#pragma once

#include "sheet/model/images/ImageType.h"
#include "sheet/workbook/escher/EscherRecord.h"

namespace sheet {

constexpr int EscherBStoreId = 0xF001;
constexpr int EscherBSEId = 0xF007;
constexpr int BSEFixedSize = 36;
constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;

int WinBlipTypeOf(int imageType);
int BlipRecordTypeOf(int imageType);
int BlipInstanceOf(int imageType);
int ImageTypeOf(int winBlipType);

class TEscherBSERecord;

class TEscherBStoreRecord : public TEscherContainerRecord {
public:
    TEscherBStoreRecord(const TEscherRecordHeader &header, TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache,
                        TEscherContainerRecord *parent);
    ~TEscherBStoreRecord() override;
    std::u16string ClassName() const override { return u"TEscherBStoreRecord"; }
    TEscherRecordPtr ShallowCopy() const override;
    TEscherRecordPtr CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                  TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const override;
    // Gives every BSE its 1-based index, the number shape properties use.
    void NumberBlips();
    int BlipCount() const { return Children.ItemCount(); }

private:
    TEscherBStoreRecord(const TEscherBStoreRecord &other) : TEscherContainerRecord(other) {}
};

class TEscherBSERecord : public TEscherDataRecord {
public:
    using TEscherDataRecord::TEscherDataRecord;
    std::u16string ClassName() const override { return u"TEscherBSERecord"; }
    TEscherRecordPtr ShallowCopy() const override { return TEscherRecordPtr(new TEscherBSERecord(*this)); }
    // The copy starts with no references.
    TEscherRecordPtr CopyForSheet(std::int64_t rowOffset, std::int64_t colOffset, TSheetInfo *sheetInfo,
                                  TEscherDwgGroupCache *groupCache, TEscherDwgCache *dwgCache) const override;
    // By size, then the picture identifier, then the bytes after the name: names take no part.
    int CompareWith(const TEscherRecord &other) const override;
    // Adapter error 4 for a body shorter than its fixed part, its name or its blip header.
    void CheckLoaded(std::int64_t offset) const;

    void AddRef();
    // At 0 the picture leaves the store and this record is freed.
    void ReleaseRef();
    std::uint32_t BlipReferenceCount() const { return BodyUInt32(24); }
    int NameLength() const { return Body.size() > 33 ? Body[33] : 0; }
    std::size_t BlipStart() const { return BSEFixedSize + static_cast<std::size_t>(NameLength()); }
    int ImageType() const { return sheet::ImageTypeOf(Body.empty() ? 0 : Body[0]); }
    // Copies the fixed part and name and the picture after them; the 8 bytes between, the blip
    // record header, are handed back for the caller to fill. Adapter error 0 when the record's size
    // does not fit the picture.
    std::uint8_t *SetBlipData(const TBytes &headerBytes, TStream &picture);
    // Writes the picture as a file to stream (may be nil when only the type is wanted).
    void SavePicture(TStream *stream, int &imageTypeOut) const;
    int BlipIndex = 0;
};

// The picture of a blip body as a file; adapter error 4 naming the blip where its parts do not fit.
void ExtractPicture(const TBytes &body, std::size_t blipStart, TStream *stream, int imageType);
// The placeable header and metafile of a WMF or EMF blip body starting at position.
void WriteMetafilePicture(const TBytes &data, std::size_t position, TStream &stream, bool isEmf);
// A WMF with a placeable header drops it; the rest is compressed.
void CompressMetafile(const TBytes &data, TStream &stream, bool isEmf);

} // namespace sheet
