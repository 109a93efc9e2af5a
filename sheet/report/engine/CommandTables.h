// The tables that configuration-sheet commands make out of other tables: the first N records
// (TOP), a table padded to a minimum count (ATLEAST), N empty records (ROWS), the columns of a
// table as records (COLUMNS), tables side by side (JOIN) and one after the other (UNION). All but
// COLUMNS read through cursors of the tables they wrap.
#pragma once

#include <map>

#include "sheet/report/engine/ConfigFormat.h"
#include "sheet/report/engine/VirtualDataTable.h"

namespace sheet {

// A table that shows another's columns: TOP and ATLEAST.
class TInnerDataTable : public TVirtualDataTable {
public:
    TInnerDataTable(std::u16string name, TVirtualDataTable *createdBy, bool ownsInner, TVirtualDataTable *inner)
        : TVirtualDataTable(std::move(name), createdBy), FOwnsInner(ownsInner), FInner(inner) {}
    ~TInnerDataTable() override;

    int ColumnCount() override { return FInner->ColumnCount(); }
    int GetColumn(const std::u16string &name) override { return FInner->GetColumn(name); }
    std::u16string GetColumnName(int index) override { return FInner->GetColumnName(index); }
    std::u16string GetColumnCaption(int index) override { return FInner->GetColumnCaption(index); }
    std::unique_ptr<TRelation> GetRelationWith(TVirtualDataTable *other) override {
        return FInner->GetRelationWith(other);
    }
    TVirtualDataTable *UnderlyingTable() override { return FInner->UnderlyingTable(); }
    int GetTableAttribute() override { return FInner->GetTableAttribute(); }
    // The operation applied to the inner table, wrapped like this one.
    std::unique_ptr<TVirtualDataTable> FilterData(const std::u16string &newTableName,
                                                  const std::u16string &rowFilter) override;
    std::unique_ptr<TVirtualDataTable> GetDistinct(const std::u16string &newTableName,
                                                   const std::vector<int> &columns) override;

protected:
    TVirtualDataTable *Inner() const { return FInner; }
    // The same wrapper over another inner table, which it owns.
    virtual std::unique_ptr<TVirtualDataTable> Wrap(const std::u16string &name,
                                                    std::unique_ptr<TVirtualDataTable> inner) = 0;

private:
    bool FOwnsInner;
    TVirtualDataTable *FInner;
};

// The first N records of the inner table.
class TTopDataTable : public TInnerDataTable {
public:
    TTopDataTable(std::u16string name, TVirtualDataTable *createdBy, bool ownsInner, TVirtualDataTable *inner,
                  int maxRecords)
        : TInnerDataTable(std::move(name), createdBy, ownsInner, inner), FMaxRecords(maxRecords) {}

    std::unique_ptr<TVirtualDataTableState> CreateState(const std::u16string &sort,
                                                        const std::vector<TMasterDetailLink> &links,
                                                        TSplitLink *splitLink) override;

protected:
    std::unique_ptr<TVirtualDataTable> Wrap(const std::u16string &name,
                                            std::unique_ptr<TVirtualDataTable> inner) override;

private:
    int FMaxRecords;
};

// The inner table with at least a minimum of records, the count rounded up to a multiple; the
// padding records show the default value in every column.
class TMinDataTable : public TInnerDataTable {
public:
    TMinDataTable(std::u16string name, TVirtualDataTable *createdBy, bool ownsInner, TVirtualDataTable *inner,
                  int minRecords, int multipleOf, TCellValue defaultValue)
        : TInnerDataTable(std::move(name), createdBy, ownsInner, inner), FMinRecords(minRecords),
          FMultipleOf(multipleOf), FDefault(std::move(defaultValue)) {}

    std::unique_ptr<TVirtualDataTableState> CreateState(const std::u16string &sort,
                                                        const std::vector<TMasterDetailLink> &links,
                                                        TSplitLink *splitLink) override;

protected:
    std::unique_ptr<TVirtualDataTable> Wrap(const std::u16string &name,
                                            std::unique_ptr<TVirtualDataTable> inner) override;

private:
    int FMinRecords;
    int FMultipleOf;
    TCellValue FDefault;
};

// n rounded up to a multiple of m (n itself when m is 1 or less).
int RoundUpToMultiple(int n, int m);

// N records without columns.
class TNRowsDataTable : public TVirtualDataTable {
public:
    TNRowsDataTable(std::u16string name, TVirtualDataTable *createdBy, int recordCount)
        : TVirtualDataTable(std::move(name), createdBy), FRecordCount(recordCount) {}

    int ColumnCount() override { return 0; }
    int GetColumn(const std::u16string &name) override; // core error 4
    std::u16string GetColumnName(int index) override;   // core error 4
    std::u16string GetColumnCaption(int index) override;
    std::unique_ptr<TVirtualDataTableState> CreateState(const std::u16string &sort,
                                                        const std::vector<TMasterDetailLink> &links,
                                                        TSplitLink *splitLink) override;

private:
    int FRecordCount;
};

struct TPositionAndName {
    int Position;
    std::u16string Name;
};

// One record per column of a table: "Position" (0-based) and "Name".
class TColumnsDataTable : public TVirtualDataTable {
public:
    // The columns of the source, read once.
    TColumnsDataTable(std::u16string name, TVirtualDataTable *source);
    TColumnsDataTable(std::u16string name, TVirtualDataTable *createdBy, std::vector<TPositionAndName> entries)
        : TVirtualDataTable(std::move(name), createdBy), FEntries(std::move(entries)) {}

    int ColumnCount() override { return 2; }
    int GetColumn(const std::u16string &name) override; // core error 4
    std::u16string GetColumnName(int index) override;   // core error 4
    std::u16string GetColumnCaption(int index) override { return GetColumnName(index); }
    std::unique_ptr<TVirtualDataTableState> CreateState(const std::u16string &sort,
                                                        const std::vector<TMasterDetailLink> &links,
                                                        TSplitLink *splitLink) override;
    // The entries that the row filter keeps, in order.
    std::unique_ptr<TVirtualDataTable> FilterData(const std::u16string &newTableName,
                                                  const std::u16string &rowFilter) override;

private:
    std::vector<TPositionAndName> FEntries;
};

// Tables side by side: the columns of all, record i of each in record i.
class TJoinDataTable : public TVirtualDataTable {
public:
    TJoinDataTable(std::u16string name, TVirtualDataTable *createdBy, std::vector<TVirtualDataTable *> tables)
        : TVirtualDataTable(std::move(name), createdBy), FTables(std::move(tables)) {}

    int ColumnCount() override;
    // "Table.Column" looks in that table only; a plain name takes the first table that has it.
    int GetColumn(const std::u16string &name) override;
    std::u16string GetColumnName(int index) override;
    std::u16string GetColumnCaption(int index) override;
    int GetTableAttribute() override { return FTables.empty() ? 1 : FTables.front()->GetTableAttribute(); }
    std::unique_ptr<TVirtualDataTableState> CreateState(const std::u16string &sort,
                                                        const std::vector<TMasterDetailLink> &links,
                                                        TSplitLink *splitLink) override;
    const std::vector<TVirtualDataTable *> &Tables() const { return FTables; }

private:
    std::vector<TVirtualDataTable *> FTables;
    // The table of an output column and its first column's output index; false past the end.
    bool Locate(int index, int &table, int &offset);
};

struct UnionDataTableColumnMap {
    std::u16string Name;
    std::u16string Caption;
};

// Tables one after the other; the columns are the distinct names of all.
class TUnionDataTable : public TVirtualDataTable {
public:
    TUnionDataTable(std::u16string name, TVirtualDataTable *createdBy, std::vector<TVirtualDataTable *> tables);

    int ColumnCount() override { return static_cast<int>(FColumns.size()); }
    int GetColumn(const std::u16string &name) override;
    std::u16string GetColumnName(int index) override;
    std::u16string GetColumnCaption(int index) override;
    std::unique_ptr<TVirtualDataTableState> CreateState(const std::u16string &sort,
                                                        const std::vector<TMasterDetailLink> &links,
                                                        TSplitLink *splitLink) override;
    const std::vector<TVirtualDataTable *> &Tables() const { return FTables; }
    const std::vector<UnionDataTableColumnMap> &Columns() const { return FColumns; }

private:
    std::map<std::u16string, int, TCaseInsensitiveLess> FIndexes;
    std::vector<TVirtualDataTable *> FTables;
    std::vector<UnionDataTableColumnMap> FColumns;
};

} // namespace sheet
