// A data table whose records live in memory: what the caller fills row by row, and the base of
// the table that a query fills. Its cursors follow their masters by the linked column values,
// sort by a column list ("Name", "Name DESC", separated by ","), and count and aggregate over the
// records they show.
#pragma once

#include <functional>

#include "sheet/report/engine/VirtualDataTable.h"

namespace sheet {

class TMemoryDataTable : public TVirtualDataTable {
public:
    TMemoryDataTable(std::u16string tableName, std::vector<std::u16string> columnNames,
                     TVirtualDataTable *createdBy = nullptr);

    void AddRow(std::vector<TCellValue> values); // missing trailing values are empty
    int RowCount() { return static_cast<int>(Rows().size()); }
    const TCellValue &ValueAt(int row, int column) { return Rows()[row][column]; }

    int ColumnCount() override;
    std::unique_ptr<TVirtualDataTableState> CreateState(const std::u16string &sort,
                                                        const std::vector<TMasterDetailLink> &links,
                                                        TSplitLink *splitLink) override;
    int GetColumn(const std::u16string &columnName) override;
    std::u16string GetColumnName(int columnIndex) override;
    std::u16string GetColumnCaption(int columnIndex) override;
    // A plain copy under the new name; a row filter needs the filter language and is refused.
    std::unique_ptr<TVirtualDataTable> FilterData(const std::u16string &newTableName,
                                                  const std::u16string &rowFilter) override;
    std::unique_ptr<TVirtualDataTable> GetDistinct(const std::u16string &newTableName,
                                                   const std::vector<int> &columns) override;

protected:
    // Called before the first read: a derived table fills its records here.
    virtual void Load() {}
    const std::vector<std::vector<TCellValue>> &Rows();
    void SetColumns(std::vector<std::u16string> names) { FColumns = std::move(names); }

private:
    std::vector<std::u16string> FColumns;
    std::vector<std::vector<TCellValue>> FRows;
    bool FLoaded = false;
    void EnsureLoaded();
};

} // namespace sheet
