// The cells of a sheet as their records: ROW records and cell records in the order read, their cell
// formats held as indexes of the model's cell XFs and written as the saved XF table numbers them;
// text cells point at the shared string table, so strings can be shared, dropped and renumbered.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "sheet/xls/records/BaseRecordList.h"

namespace sheet {

class TSSTEntry;
class TSaveData;
class TBiff8XFMap;

constexpr int LabelSSTCellRecordId = 0x00FD;
constexpr int DimensionsRecordId = 0x0200;

// Calls change for every cell-format field of a record body that carries some (cells, MULRK,
// MULBLANK, ROW with its own format, COLINFO).
void ForEachCellXF(int id, TBytes &body, const std::function<void(std::uint16_t &xf)> &change);

// A record whose cell formats are model indexes in memory and file indexes on disk.
class TXFMappedRecord : public TxBaseRecord {
public:
    // body's cell formats are file positions; they are turned into model indexes through map.
    TXFMappedRecord(int id, TBytes body, std::unique_ptr<TContinueRecord> &chain, const TBiff8XFMap *map);
    std::u16string ClassName() const override { return u"TXFMappedRecord"; }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;

protected:
    TXFMappedRecord(const TXFMappedRecord &other) = default;
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::unique_ptr<TxBaseRecord>(new TXFMappedRecord(*this));
    }
    // The body as written, before the cell formats are renumbered.
    virtual TBytes BodyToWrite() const { return Data; }
};

// A text cell: row, column and format, and the shared string it shows (one reference held).
class TLabelSSTCell : public TXFMappedRecord {
public:
    TLabelSSTCell(TBytes body, std::unique_ptr<TContinueRecord> &chain, const TBiff8XFMap *map, TSSTEntry *entry);
    ~TLabelSSTCell() override;
    std::u16string ClassName() const override { return u"TLabelSSTCell"; }
    TSSTEntry *Entry() const { return FEntry; }

protected:
    TLabelSSTCell(const TLabelSSTCell &other);
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::unique_ptr<TxBaseRecord>(new TLabelSSTCell(*this));
    }
    TBytes BodyToWrite() const override;

private:
    TSSTEntry *FEntry;
};

class TCellList : public TZoduVerObject {
public:
    explicit TCellList(bool macroCells) : FMacroCells(macroCells) {}
    std::u16string ClassName() const override { return u"TCellList"; }

    void AddLoadedRecord(std::unique_ptr<TBaseRecord> record) { FRecords.AddRecord(std::move(record)); }
    void SetDimensions(std::unique_ptr<TBaseRecord> record) { FDimensions = std::move(record); }
    const TBaseRecord *Dimensions() const { return FDimensions.get(); }
    const TMiscRecordList &Records() const { return FRecords; }
    bool MacroCells() const { return FMacroCells; }
    void CopyFrom(const TCellList &other, const TSheetInfo *sheetInfo);
    // DIMENSIONS (an empty one when none was read), then the rows and cells.
    void WriteRecords(IDataStream &stream, TSaveData *saveData);

private:
    bool FMacroCells;
    std::unique_ptr<TBaseRecord> FDimensions;
    TMiscRecordList FRecords;
};

} // namespace sheet
