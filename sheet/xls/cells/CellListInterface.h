// What the formula layer asks of a sheet's cell store: the data-table record behind a formula
// cell, and the workbook the cells belong to.
#pragma once

namespace sheet {

class TTableRecord;
class TWorkbookGlobals;

class ICellList {
public:
    virtual ~ICellList() = default;
    // False for a position outside the sheet, no cell, no formula or a formula without TABLE.
    virtual bool TryGetTableRecord(int row, int col, TTableRecord *&table) const = 0;
    // Adapter error 37 for a row outside the rows held, 38 for a bad column, 40 when the cell holds
    // no formula and 8 when the formula has no TABLE record.
    virtual TTableRecord &TableRecordAt(int row, int col) const = 0;
    virtual TWorkbookGlobals *Globals() const = 0;
};

} // namespace sheet
