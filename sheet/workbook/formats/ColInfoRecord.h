// The COLINFO record as read from a file: one run of columns with width, cell XF and options,
// the XF translated from its file position through the load's XF map.
#pragma once

#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

class TBiff8XFMap;

constexpr int ColInfoBodySize = 12;

class TColInfoRecord : public TxBaseRecord {
public:
    static constexpr int Id = 0x007D;
    // Adapter error 4 naming the record when the body is shorter than 12 bytes; map may be null.
    TColInfoRecord(int id, TBytes data, const TBiff8XFMap *map);
    std::u16string ClassName() const override { return u"TColInfoRecord"; }

    int FirstColumn() const { return UInt16At(0); }
    int LastColumn() const { return UInt16At(2); }
    int Width() const { return UInt16At(4); }
    int ColumnXF() const;
    int Options() const { return UInt16At(8); }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TColInfoRecord>(*this); }

private:
    const TBiff8XFMap *FMap;
};

} // namespace sheet
