// What the formula layer asks of a sheet's cell store: the array and data-table records behind a
// formula cell, and the workbook the cells belong to.
#pragma once

namespace sheet {

class TArrayRecord;
class TParsedTokenList;
class TTableRecord;
class TWorkbookGlobals;

class ICellList {
public:
    virtual ~ICellList() = default;
    // False for a position outside the sheet, no cell, no formula or a formula without ARRAY.
    virtual bool TryGetArrayRecord(int row, int col, TArrayRecord *&array) const = 0;
    // False for a position outside the sheet, no cell, no formula or a formula without TABLE.
    virtual bool TryGetTableRecord(int row, int col, TTableRecord *&table) const = 0;
    // Adapter error 37 for a row outside the rows held, 38 for a bad column, 40 when the cell holds
    // no formula and 8 when the formula has no TABLE record.
    virtual TTableRecord &TableRecordAt(int row, int col) const = 0;
    // The array formula of the anchor cell; the errors of TableRecordAt, 8 naming the array token.
    virtual TParsedTokenList &ArrayFormulaTokens(int row, int col) const = 0;
    virtual TWorkbookGlobals *Globals() const = 0;
};

} // namespace sheet
