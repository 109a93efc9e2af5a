// The formulas of a sheet read in virtual mode that other cells may still need after their own cell
// was reported: those carrying an array formula or a data table, keyed by their anchor cell, and
// answered through the cell-list interface that formula code asks.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/workbook/cells/CellListInterface.h"

namespace sheet {

class TCellRecord;

class TVirtualCellList : public TZoduVerObject, public ICellList {
public:
    explicit TVirtualCellList(TWorkbookGlobals *globals) : FGlobals(globals) {}
    ~TVirtualCellList() override;
    TVirtualCellList(const TVirtualCellList &) = delete;
    TVirtualCellList &operator=(const TVirtualCellList &) = delete;
    std::u16string ClassName() const override { return u"TVirtualCellList"; }

    // Takes formula; a formula held for the cell before is freed.
    void AddArrayOrTable(int row, int col, TCellRecord *formula);
    // formula must also be held through AddArrayOrTable.
    void AddTable(int row, int col, TCellRecord *formula);
    void Clear();
    bool Contains(int row, int col) const;
    // True when formula is the record held for the cell.
    bool Holds(int row, int col, const TCellRecord *formula) const;

    // ICellList: lookups of cells not held answer false, and TableRecordAt and ArrayFormulaTokens
    // raise the cell list's errors since they must answer a record.
    bool TryGetArrayRecord(int row, int col, TArrayRecord *&array) const override;
    bool TryGetTableRecord(int row, int col, TTableRecord *&table) const override;
    TTableRecord &TableRecordAt(int row, int col) const override;
    TParsedTokenList &ArrayFormulaTokens(int row, int col) const override;
    TWorkbookGlobals *Globals() const override { return FGlobals; }

private:
    static std::uint64_t Key(int row, int col) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32 | static_cast<std::uint32_t>(col);
    }

    TWorkbookGlobals *FGlobals;
    std::unordered_map<std::uint64_t, TCellRecord *> FOwned;
    std::unordered_map<std::uint64_t, TCellRecord *> FTables;
};

} // namespace sheet
