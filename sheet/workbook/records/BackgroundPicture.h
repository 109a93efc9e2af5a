// The background picture of a worksheet: the BITMAP record, with CONTINUE records for its tail.
#pragma once

#include <memory>
#include <vector>

#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

constexpr int BgPicRecordId = 0x00E9;
constexpr int BitmapPictureType = 4;
constexpr int PngPictureType = 3;

class TBgPicRecord : public TBaseRecord {
public:
    static constexpr int FirstChunk = 8220, ContinueChunk = 8212;
    // The blob of a file: 8 header bytes, then lcb bitmap bytes over the record and its CONTINUE
    // records. Adapter error 4 for a record too short for its header.
    static std::unique_ptr<TBgPicRecord> CreateFromFile(const TBytes &data, const TContinueRecord *continues);
    // Picture bytes of any type the image services read.
    static std::unique_ptr<TBgPicRecord> Create(int pictureType, TBytes bytes);
    std::u16string ClassName() const override { return u"TBgPicRecord"; }
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *) const override;
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return std::make_unique<TBgPicRecord>(*this); }
    int RecordId() const override { return BgPicRecordId; }
    // Adapter error 4 when the file's data did not fill its declared size.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    std::int64_t FullSize() const override;
    std::int64_t BodySize() const override;
    // A file's bitmap as PNG (empty when it does not decode); other pictures as stored.
    TBytes GetPicture(int &pictureType) const;

    TBytes Data;
    int ImageType = BitmapPictureType;
    bool IsBiffForm = false;
    std::size_t LoadedLength = 0;

private:
    const TBytes &Blob() const;
    mutable std::unique_ptr<TBytes> FBlob;

public:
    TBgPicRecord() = default;
    TBgPicRecord(const TBgPicRecord &other);
};

} // namespace sheet
