// A record source offered as a report data table. Sorting, row filters, distinct views and
// master-detail filtering are done here over the record source by collecting bookmarks; a plain
// table with none of these reads the record source directly.
#pragma once

#include <memory>

#include "sheet/report/engine/RecordSource.h"
#include "sheet/report/engine/VirtualDataTable.h"

namespace sheet {

struct TColumnAndOrder {
    std::u16string Column;
    bool Descending = false;
};

// "Name, Amount DESC": columns separated by ",", each optionally followed by ASC or DESC.
std::vector<TColumnAndOrder> ParseSortText(const std::u16string &sort);

class TVozoFeederVirtualTable : public TVirtualDataTable {
public:
    TVozoFeederVirtualTable(std::u16string name, bool countByScan, bool ownsRecordSource, TVozoFeeder *recordSource,
                            TVirtualDataTable *createdBy);
    TVozoFeederVirtualTable(std::u16string name, bool countByScan, bool ownsRecordSource, TVozoFeeder *recordSource,
                            TVirtualDataTable *createdBy, std::vector<std::u16string> filters,
                            std::vector<int> distinctColumns);
    ~TVozoFeederVirtualTable() override;

    int ColumnCount() override;
    int GetColumn(const std::u16string &columnName) override;
    std::u16string GetColumnName(int columnIndex) override;
    std::u16string GetColumnCaption(int columnIndex) override;
    std::unique_ptr<TVirtualDataTableState> CreateState(const std::u16string &sort,
                                                        const std::vector<TMasterDetailLink> &links,
                                                        TSplitLink *splitLink) override;
    // The filter is compiled here, so that a bad one fails where it is declared.
    std::unique_ptr<TVirtualDataTable> FilterData(const std::u16string &newTableName,
                                                  const std::u16string &rowFilter) override;
    std::unique_ptr<TVirtualDataTable> GetDistinct(const std::u16string &newTableName,
                                                   const std::vector<int> &columns) override;

    TVozoFeeder *RecordSource() const { return FRecordSource; }
    const std::vector<std::u16string> &Filters() const { return FFilters; }
    const std::vector<int> &DistinctColumns() const { return FDistinctColumns; }
    bool CountByScan() const { return FCountByScan; }

private:
    // An owned record source lives as long as the last table over it: a filtered or distinct
    // table may outlive the table it was made from.
    std::shared_ptr<TVozoFeeder> FKeep;
    std::vector<std::u16string> FFilters;
    std::vector<int> FDistinctColumns;
    bool FCountByScan;
    TVozoFeeder *FRecordSource;
    bool FWasActive;

    void EnsureOpen();
};

// The value of the current record's field as the report sees it.
TReportValue ReadVozoField(TVozoFeeder &recordSource, int field);

} // namespace sheet
