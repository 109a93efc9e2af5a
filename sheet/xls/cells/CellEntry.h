// One cell of a row as the cell lists keep it: XF index, column and either a cell record or, for
// numbers in RK form, the RK value itself with no record at all.
#pragma once

#include <cstdint>

#include "sheet/xls/cells/CellRecords.h"

namespace sheet {

class TCell {
public:
    TCell() = default;
    // The entry holds the record; whoever keeps the entry releases it.
    static TCell OfRecord(int col, int xf, TCellRecord *record) {
        TCell cell(col, xf, false);
        cell.FRecord = record;
        return cell;
    }
    static TCell OfRK(int col, int xf, std::int32_t rk) {
        TCell cell(col, xf, true);
        cell.FRK = rk;
        return cell;
    }

    int Col() const { return FColAndFlag & ColMask; }
    int XF() const { return FXF; }
    void SetXF(int xf) { FXF = static_cast<std::uint16_t>(xf); }
    bool IsInlineRK() const { return (FColAndFlag & InlineFlag) != 0; }
    bool IsEmpty() const { return !IsInlineRK() && !FRecord; }
    // Null for inline RK values.
    TCellRecord *Record() const { return IsInlineRK() ? nullptr : FRecord; }
    std::int32_t RK() const { return IsInlineRK() ? FRK : 0; }
    // 1 for RK values (inline or not), 2 for blanks, 0 for every other cell.
    int Kind() const { return IsInlineRK() ? 1 : (FRecord ? FRecord->CellKind() : 0); }

private:
    static constexpr std::uint16_t ColMask = 0x3FFF, InlineFlag = 0x4000;
    TCell(int col, int xf, bool inlineRK)
        : FXF(static_cast<std::uint16_t>(xf)),
          FColAndFlag(static_cast<std::uint16_t>((col & ColMask) | (inlineRK ? InlineFlag : 0))) {}
    std::uint16_t FXF = 0;
    std::uint16_t FColAndFlag = 0;
    union {
        TCellRecord *FRecord = nullptr;
        std::int32_t FRK;
    };
};

} // namespace sheet
