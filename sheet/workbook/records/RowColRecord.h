// The root of every record placed at a row and column of a sheet, the checked index shift of
// inserts and moves, and the evaluation stamps of formula cells.
#pragma once

#include <cstdint>

#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

class TCellRecord;
class TFormulaRecord;
class TSSTEntry;

class TBaseRowColRecord : public TBaseRecord {
public:
    std::u16string ClassName() const override { return u"TBaseRowColRecord"; }
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *) const override { return ShallowCopy(); }
    std::int64_t FullSize() const override { return BodySize() + 4; }
    std::int64_t BodySize() const override { return 4; }
    virtual bool CopiesWithFormulasOnly() const { return false; }
    virtual int PocketId() const = 0;
    virtual int CellKind() const { return 0; }
    virtual void OffsetForCopy(int /*rowOffset*/, int /*colOffset*/) {}
    // What a dynamic_cast would find, told by the record itself: loops over every cell of a sheet
    // ask this of each one, and a failed cast costs a walk over the class tree.
    virtual TCellRecord *AsCellRecord() { return nullptr; }
    virtual TFormulaRecord *AsFormulaRecord() { return nullptr; }
    virtual TSSTEntry *AsSharedString() { return nullptr; }
    // A record of the plain value kinds (number, text, Boolean or error, blank), which no subclass
    // turns into a formula.
    virtual bool IsPlainValue() const { return false; }
};

// Adds delta to index; adapter error errorCode (49 rows, 50 columns) with the 1-based result and
// limit when the result leaves 0..maxIndex.
void OffsetIndexChecked(int &index, int delta, int maxIndex, int errorCode);

// Stamps run 1..65534 and never give 0 (cleared) or 65535.
inline std::uint16_t NextStamp(std::uint16_t stamp) {
    return stamp > 0xFFFD ? 1 : static_cast<std::uint16_t>(stamp + 1);
}
inline bool StampsEqual(std::uint16_t a, std::uint16_t b) {
    return a == b;
}

} // namespace sheet
