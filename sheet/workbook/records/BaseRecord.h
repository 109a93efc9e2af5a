// The root of the BIFF record classes, the record kept as raw bytes with its chain of CONTINUE
// records, and the 4-byte record header. Every record writes itself through IDataStream.
#pragma once

#include <cstdint>
#include <memory>

#include "sheet/model/core/Streams.h"
#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/biff/DataStream.h"

namespace sheet {

class TSheetInfo;
class TSaveData;
class TPxlStream;
class TPxlSaveData;

constexpr int MaxRecordBody = 8224;    // the largest body the writers produce
constexpr int MaxReadRecordBody = 8233; // the largest body a reader accepts
// DIMENSIONS: the used range of a sheet's cells and of a chart's series data alike.
constexpr int DimensionsRecordId = 0x0200;
constexpr int BofRecordId = 0x0809;
constexpr int EofRecordId = 0x000A;
// TXO: the text object after a drawing record, read with its CONTINUE records.
constexpr int TxoRecordId = 0x01B6;

// Ids the loader attaches to the record before them as continuations.
bool IsContinueRecordId(int id);

struct TRecordHeader {
    std::uint16_t Id = 0;
    std::uint16_t Size = 0;
    // Adapter error 4 above 8233.
    int CheckedSize() const;
    void SetSize(std::uint16_t size) { Size = size; }
};

class TBaseRecord : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TBaseRecord"; }
    virtual std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *sheetInfo) const = 0;
    virtual std::unique_ptr<TBaseRecord> ShallowCopy() const = 0;
    virtual int RecordId() const = 0;
    virtual bool IsInvalidNumber() const { return false; }
    // Records shared between cells keep themselves alive here; others are freed.
    virtual void Release() { delete this; }
    virtual void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) = 0;
    virtual void WritePocket(TPxlStream &, int, TPxlSaveData *) {}
    virtual std::int64_t FullSize() const = 0;
    virtual std::int64_t BodySize() const = 0;
    virtual int CompareWith(const TBaseRecord &) const { return 0; }

    static std::unique_ptr<TBaseRecord> CopyOrNil(const TBaseRecord *record, const TSheetInfo *sheetInfo) {
        return record ? record->CopyForSheet(sheetInfo) : nullptr;
    }
    static void ReleaseIfAssigned(TBaseRecord *record) {
        if (record)
            record->Release();
    }
};

class TContinueRecord;

class TxBaseRecord : public TBaseRecord {
public:
    TxBaseRecord(int id, TBytes data) : Id(id), Data(std::move(data)) {}
    // Takes the continue chain and clears the caller's pointer.
    TxBaseRecord(int id, TBytes data, std::unique_ptr<TContinueRecord> &continueRecord);
    // Copies own their body and their continue chain.
    TxBaseRecord(const TxBaseRecord &other);
    TxBaseRecord &operator=(const TxBaseRecord &) = delete;
    ~TxBaseRecord() override;
    std::u16string ClassName() const override { return u"TxBaseRecord"; }

    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *sheetInfo) const override;
    std::unique_ptr<TBaseRecord> ShallowCopy() const override;
    int RecordId() const override { return Id; }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    std::int64_t FullSize() const override;
    std::int64_t BodySize() const override;

    // Range error outside the body.
    std::uint16_t UInt16At(std::size_t offset) const;
    std::int16_t Int16At(std::size_t offset) const { return static_cast<std::int16_t>(UInt16At(offset)); }
    void SetUInt16At(std::size_t offset, std::uint16_t value);
    std::uint32_t UInt32At(std::size_t offset) const;
    void SetUInt32At(std::size_t offset, std::uint32_t value);
    TBytes CopyDataRange(std::size_t offset, std::size_t count) const;
    int DataLength() const { return static_cast<int>(Data.size()); }
    // Core error 0 when the record already has one.
    void AddContinue(std::unique_ptr<TContinueRecord> record);
    TContinueRecord *Continue() const { return FContinue.get(); }
    std::unique_ptr<TContinueRecord> DetachContinue() { return std::move(FContinue); }
    void WriteHeaderAndData(IDataStream &stream, const TBytes &body);

    int Id;
    TBytes Data;

protected:
    // A copy of this record in its own class; every subclass with fields of its own overrides it.
    virtual std::unique_ptr<TxBaseRecord> NewOfSameClass() const;

private:
    std::unique_ptr<TContinueRecord> FContinue;
    friend class TContinueRecord;
};

class TContinueRecord : public TxBaseRecord {
public:
    using TxBaseRecord::TxBaseRecord;
    std::u16string ClassName() const override { return u"TContinueRecord"; }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override;
    friend class TxBaseRecord;
};

} // namespace sheet
