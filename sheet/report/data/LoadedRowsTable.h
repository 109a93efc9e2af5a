// A template table that the report data loader fills with raw rows, kept in the order offered,
// and that the report engine reads as an in-memory data table, loaded on its first read so that
// a failing source is reported at the cell that needed it. "ROW_DATETIME" reads as the
// row's time; bytes read as empty cells. Bucketed modes are the report data table's and are
// refused here.
#pragma once

#include "sheet/report/data/ReportDataTarget.h"
#include "sheet/report/engine/MemoryDataTable.h"

#include <functional>

namespace sheet {

class TLoadedRowsTable : public TMemoryDataTable, public TReportDataTarget {
public:
    // load fills the table (the loader's DoNotify with this table as its target).
    TLoadedRowsTable(std::u16string tableName, std::function<void(TLoadedRowsTable &)> load);

    void Init(const std::string &repMode, const TStringList &columns, TDateTime dt1, TDateTime dt2,
              const std::string &keyColumn, const TStringList &fixLines) override;
    int TimeIndex() const override { return FTimeIndex; }
    int RTimeIndex() const override { return FRTimeIndex; }
    bool Insert(TLoadedRow &row) override;

protected:
    // EZoduVerException naming the table and the source's reason when the load fails.
    void Load() override;

private:
    std::function<void(TLoadedRowsTable &)> FLoad;
    int FTimeIndex = -1;
    int FRTimeIndex = -1;
};

} // namespace sheet
