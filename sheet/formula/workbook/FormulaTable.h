// What the formula engine needs of a worksheet table (list object): its range, header and totals
// rows, and its columns by position, id and name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/model/values/CellAddress.h"

namespace sheet {

struct TFormulaTableColumn {
    std::u16string Name;
    int Id = 0;
    bool operator==(const TFormulaTableColumn &) const = default;
    int GetHashCode() const;
};

class IFormulaTable {
public:
    virtual ~IFormulaTable() = default;
    virtual std::u16string Name() const = 0;
    virtual TXlsCellRange GetRange() const = 0; // 1-based, header and totals rows included
    virtual bool HasHeaderRow() const = 0;
    virtual bool HasTotalsRow() const = 0;
    virtual int ColumnCount() const = 0;
    // Core error 5 outside 0..ColumnCount-1.
    virtual TFormulaTableColumn ColumnAt(int position) const = 0;
    // 0 when no column has that name (compared ignoring case).
    virtual int ColumnByName(const std::u16string &name) const = 0;
    virtual bool ColumnById(int id, TFormulaTableColumn &column) const = 0;
    // 1-based sheet column of the column with that id, -1 when there is none.
    virtual int SheetColumnOfId(int id) const = 0;
};

// A table held in memory: what the workbook model builds from a file or the API.
class TFormulaTable : public IFormulaTable {
public:
    TFormulaTable(std::u16string name, TXlsCellRange range, bool headerRow, bool totalsRow,
                     std::vector<TFormulaTableColumn> columns);

    std::u16string Name() const override { return FName; }
    TXlsCellRange GetRange() const override { return FRange; }
    bool HasHeaderRow() const override { return FHeaderRow; }
    bool HasTotalsRow() const override { return FTotalsRow; }
    int ColumnCount() const override { return static_cast<int>(FColumns.size()); }
    TFormulaTableColumn ColumnAt(int position) const override;
    int ColumnByName(const std::u16string &name) const override;
    bool ColumnById(int id, TFormulaTableColumn &column) const override;
    int SheetColumnOfId(int id) const override;

    void RenameColumn(int position, std::u16string name);
    void DeleteColumn(int position); // the columns to its right keep their sheet columns
    void SetName(std::u16string name) { FName = std::move(name); }

private:
    std::u16string FName;
    TXlsCellRange FRange;
    bool FHeaderRow, FTotalsRow;
    std::vector<TFormulaTableColumn> FColumns;
    std::vector<int> FSheetColumns;
};

} // namespace sheet
