// Small fixed records of a sheet's settings that the sheet globals hold and write in their place:
// the outline gutter (GUTS), the default row height, the synchronised-scrolling cell (SYNC) and LPR.
#pragma once

#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

constexpr int GutsRecordId = 0x0080;
constexpr int DefaultRowHeightRecordId = 0x0225;
constexpr int SyncRecordId = 0x0097;
constexpr int LprRecordId = 0x0098;
constexpr int MaxRowHeight = 8190;

class TGutsRecord : public TxBaseRecord {
public:
    // A new record: zeros, recomputed from the outline levels before it is written.
    TGutsRecord();
    // Adapter error 4 naming the record for a body shorter than 8 bytes.
    TGutsRecord(int id, TBytes data);
    std::u16string ClassName() const override { return u"TGutsRecord"; }
    int RowLevels() const { return UInt16At(4); }
    int ColLevels() const { return UInt16At(6); }
    void SetRowLevels(int maxLevel) { SetLevels(0, 4, maxLevel); }
    void SetColLevels(int maxLevel) { SetLevels(2, 6, maxLevel); }
    bool Recompute = false;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TGutsRecord>(*this); }

private:
    void SetLevels(std::size_t sizeOffset, std::size_t countOffset, int maxLevel);
};

class TDefaultRowHeightRecord : public TxBaseRecord {
public:
    TDefaultRowHeightRecord();
    // Adapter error 4 naming the record for a body shorter than 4 bytes.
    TDefaultRowHeightRecord(int id, TBytes data);
    std::u16string ClassName() const override { return u"TDefaultRowHeightRecord"; }
    int Height() const { return UInt16At(2); }
    void SetHeight(int twips); // clamped to 0..8190
    int Options() const { return UInt16At(0); }
    void SetOptions(int flags) { SetUInt16At(0, static_cast<std::uint16_t>(flags)); }
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::make_unique<TDefaultRowHeightRecord>(*this);
    }
};

class TSyncRecord : public TBaseRecord {
public:
    // Adapter error 4 naming the record for a body shorter than 4 bytes.
    static std::unique_ptr<TSyncRecord> CreateFromBiff(std::span<const std::uint8_t> body);
    static std::unique_ptr<TSyncRecord> Create(int row, int col);
    std::u16string ClassName() const override { return u"TSyncRecord"; }
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *) const override { return ShallowCopy(); }
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return std::make_unique<TSyncRecord>(*this); }
    int RecordId() const override { return SyncRecordId; }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    std::int64_t FullSize() const override { return 8; }
    std::int64_t BodySize() const override { return 4; }

    std::int32_t Row = 0, Col = 0;
};

class TLprRecord : public TxBaseRecord {
public:
    using TxBaseRecord::TxBaseRecord;
    std::u16string ClassName() const override { return u"TLprRecord"; }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TLprRecord>(*this); }
};

// WSBOOL flags of a new sheet: automatic page breaks shown, summary rows below and columns right of
// their detail, outline symbols shown.
constexpr std::uint16_t DefaultSheetFlags = 0x0001 | 0x0040 | 0x0080 | 0x0400;

} // namespace sheet
