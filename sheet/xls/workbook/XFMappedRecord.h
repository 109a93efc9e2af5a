// A record kept as its bytes whose cell-format field (COLINFO's) holds a model index in memory and
// the saved XF table's number on disk.
#pragma once

#include "sheet/xls/records/BaseRecord.h"

namespace sheet {

class TBiff8XFMap;

constexpr int ColInfoRecordId = 0x007D;

class TXFMappedRecord : public TxBaseRecord {
public:
    // body's cell format is a file position; it is turned into a model index through map.
    TXFMappedRecord(int id, TBytes body, std::unique_ptr<TContinueRecord> &chain, const TBiff8XFMap *map);
    std::u16string ClassName() const override { return u"TXFMappedRecord"; }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;

protected:
    TXFMappedRecord(const TXFMappedRecord &other) = default;
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::unique_ptr<TxBaseRecord>(new TXFMappedRecord(*this));
    }
};

} // namespace sheet
