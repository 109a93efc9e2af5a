// BLANK cells: a format without a value. Every blank entry of every sheet points at the one shared
// record, which releasing never frees.
#pragma once

#include "sheet/workbook/cells/CellRecords.h"

namespace sheet {

class TBlankRecord : public TCellRecord {
public:
    static constexpr int Id = 0x0201;
    static constexpr int MulBlankId = 0x00BE;
    std::u16string ClassName() const override { return u"TBlankRecord"; }
    bool IsPlainValue() const override { return true; }

    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return std::make_unique<TBlankRecord>(); }
    int RecordId() const override { return Id; }
    void Release() override;
    void WriteBiff(IDataStream &, TSaveData *, int) override {}
    std::int64_t BodySize() const override { return 6; }
    int PocketId() const override { return 1; }
    int CellKind() const override { return 2; }
    TNumericCellValue NumericValue() const override { return {0, fvEmpty, 255}; }

    // Inside a MULBLANK run: the first cell with the header, the middle cells' XF, and the last
    // XF followed by the closing column.
    static constexpr int MulFirstSize = 10, MulMidSize = 2, MulLastSize = 4;
};

TBlankRecord *SharedBlankRecord();

} // namespace sheet
