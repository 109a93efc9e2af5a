// The report's tables as the template engine reads them: the columns are whatever the template
// asks for, in the order it first asks, and each cursor fetches its rows through the report
// core's data callback on its first row count, into a report data table of its own.
#pragma once

#include <functional>

#include "sheet/report/core/DataManager.h"
#include "sheet/report/engine/VirtualDataTable.h"

namespace sheet {

// Fills the data table with the rows of the named table for the given columns.
using TRequestTableData =
    std::function<bool(const std::u16string &tableName, const std::vector<std::u16string> &columns, TDataManager &)>;

class TMyVT : public TVirtualDataTable {
public:
    TMyVT(std::u16string definitionName, TRequestTableData dataCallback);

    std::vector<std::u16string> ColumnList;
    std::u16string DefinitionName;
    TRequestTableData DataCallback;
    int RowCount = 0; // set by the cursor that loads, read by all

    int ColumnCount() override { return 100; }
    std::unique_ptr<TVirtualDataTableState> CreateState(const std::u16string &sort,
                                                        const std::vector<TMasterDetailLink> &links,
                                                        TSplitLink *splitLink) override;
    // Every name is a column: one not yet known is added at the end.
    int GetColumn(const std::u16string &columnName) override;
    // The column is said missing only when no table of the union has it.
    int GetColumnOfSeveral(const std::u16string &columnName, const std::shared_ptr<TColumnOfSeveral> &column) override;
    std::vector<std::shared_ptr<TColumnOfSeveral>> ColumnsOfSeveral; // by column, when a union asked
    std::u16string GetColumnName(int) override { return {}; }
    std::u16string GetColumnCaption(int) override { return {}; }
    // The same definition again; the filter is not applied, which is said.
    std::unique_ptr<TVirtualDataTable> FilterData(const std::u16string &newTableName,
                                                  const std::u16string &rowFilter) override;
    // The cells that read each column, in template order: the first is named in the warning for a
    // column the source lacks, every one when the source gives the column's numbers as texts
    // (whatever its format, a cell then holds a text no formula counts).
    void NoteColumnCell(const std::u16string &columnName, int row, int col) override;
    std::vector<std::vector<std::pair<int, int>>> ColumnCells;
    // Where the table's warnings go (the cells keep what the source gave them).
    std::function<void(const std::u16string &text)> Warn;
};

class TMyVTS : public TVirtualDataTableState {
public:
    explicit TMyVTS(TMyVT *table) : TVirtualDataTableState(table), FTable(table) {}

    int RecordCount() override;
    void GetValue(int column, TReportValue &value) override;
    // Only the current row can be read.
    void GetValueAt(int row, int column, TReportValue &value) override;
    // A band that runs again over this cursor starts from its first row again.
    void DoMoveFirst() override;
    void DoMoveNext() override;

private:
    TMyVT *FTable;
    int FRowIndex = 0;
    std::unique_ptr<TDataManager> FData;
    std::vector<TReportValue> FRowValues;
    void LoadRowValues();
};

} // namespace sheet
