// A band's view of a data table: one cursor configured for the band's place in the tree (links to
// every master above it, declared relationships, a SPLIT master), with the record-count and
// record-position pseudo columns. Also the split master table and the registry entry under which
// the report knows a table.
#pragma once

#include "sheet/report/engine/VirtualDataTable.h"

namespace sheet {

class TBand;
class TDataSourceInfo;
class TZoduVerDataSource;

// How data sources find a registered table by name; the report implements it.
class IDataTableFinder {
public:
    virtual ~IDataTableFinder() = default;
    // Returns null for an unknown name; the code that resolves relationships tests for it and
    // raises.
    virtual TDataSourceInfo *FindDataSource(const std::u16string &tableName) = 0;
};

// The pseudo columns are negative so that they cannot collide with real indexes, which start at 0.
// A failed GetColumn lookup is negative too, so its result must be tested before it is used for
// reading.
constexpr int RowCountColumn = -1;
constexpr int RowPosColumn = -2;

// Most calls pass straight to the table, which knows the columns, or to the state, which holds the
// cursor. The class itself adds the links to the masters, the pseudo columns and the range checks.
class TZoduVerDataSource {
public:
    TZoduVerDataSource(std::u16string name, TVirtualDataTable *table, const TDataRelationshipList *configRelationships,
                       const TDataRelationshipList *relationships, TBand *masterBand, const std::u16string &sort,
                       IDataTableFinder *report);
    ~TZoduVerDataSource();

    TVirtualDataTable *Table;
    // Copied from the table's OwnedByDataSource flag at construction; when set, the destructor
    // deletes the table.
    bool OwnsTable;
    std::unique_ptr<TVirtualDataTableState> State;
    // Each link refers to the state of a master, which this class does not own.
    std::vector<TMasterDetailLink> Links;
    std::u16string Name;
    // Null unless a master above splits this detail into chunks. The split table's RecordCount
    // also reads the chunk size from here.
    std::unique_ptr<TSplitLink> SplitLink;

    void MoveFirst() { State->MoveFirst(); }
    void MoveNext() { State->MoveNext(); }
    bool Eof() { return State->Eof(); }
    int RecordCount() { return State->RecordCount(); }
    int Position() { return State->Position(); }
    void SavePosition() { State->SavePosition(); }
    void RestorePosition() { State->RestorePosition(); }
    // Passes on the same links and split link the state was created with, so the detail is
    // positioned by the relations it was built for.
    void MoveMasterRecord() { State->MoveMasterRecord(Links, SplitLink.get()); }
    int FilteredRecordCount() { return State->FilteredRecordCount(Links); }

    int GetColumn(const std::u16string &name) { return Table->GetColumn(name); }
    int GetColumnOrRaise(const std::u16string &name); // core error 43
    int ColumnCount() { return Table->ColumnCount(); }
    int FullColumnCount() { return Table->FullColumnCount(); }
    int FullColumnIndex(int position) { return Table->FullColumnIndex(position); }
    std::u16string GetColumnCaption(int index) { return Table->GetColumnCaption(index); }
    int GetTableAttribute() { return Table->GetTableAttribute(); }
    TVirtualDataTable *FindDetailTable(const std::u16string &name, TVirtualDataTable *table) {
        return Table->FindDetailTable(name, table);
    }
    bool TryAggregate(int kind, int column, TCellValue &value) { return State->TryAggregate(kind, column, value); }

    void GetValue(int column, TReportValue &value);
    void GetValueAt(int row, int column, TReportValue &value);
    // Null when the table is not a split master, so it serves as a test as well as a cast.
    class TMasterSplitDataTable *AsSplitTable();

private:
    void AddDeclaredRelationships(const TDataRelationshipList *list, TBand *master, TMasterDetailLinkList &links,
                                  IDataTableFinder *report);
};

// Holds no data of its own: its records are just chunk numbers, and how many there are follows
// from the detail source attached to it.
class TMasterSplitDataTable : public TVirtualDataTable {
public:
    TMasterSplitDataTable(std::u16string name, TVirtualDataTable *createdBy, std::u16string detailTableName,
                          int splitCount)
        : TVirtualDataTable(std::move(name), createdBy), DetailTableName(std::move(detailTableName)),
          SplitCount(splitCount) {}

    std::u16string DetailTableName;
    // Not owned. While it is null, the count comes from ChunkCountWithoutDetail and the table
    // attribute is 1.
    TZoduVerDataSource *DetailSource = nullptr;
    int SplitCount;
    int ChunkCountWithoutDetail = 0;

    int GetTableAttribute() override;
    int ColumnCount() override { return 1; }
    std::unique_ptr<TVirtualDataTableState> CreateState(const std::u16string &, const std::vector<TMasterDetailLink> &,
                                                        TSplitLink *) override;
    int GetColumn(const std::u16string &columnName) override;
    std::u16string GetColumnName(int) override;
    std::u16string GetColumnCaption(int) override;
};

class TMasterSplitDataTableState : public TVirtualDataTableState {
public:
    explicit TMasterSplitDataTableState(TMasterSplitDataTable *table) : TVirtualDataTableState(table) {}
    // The position for which CachedChunkCount was computed; -1 means that nothing is cached.
    int CachedAtPosition = -1;
    int CachedChunkCount = 0;

    int RecordCount() override;
    void GetValue(int, TReportValue &value) override;
    void GetValueAt(int row, int, TReportValue &value) override;
    // There is nothing to fetch on a move, because the values are computed from Position() when
    // they are read.
    void DoMoveFirst() override {}
    void DoMoveNext() override {}
    // A new master record can change how many detail records pass the filter, even at the same
    // position, so the cached count must go.
    void MoveMasterRecord(const std::vector<TMasterDetailLink> &, TSplitLink *) override { CachedAtPosition = -1; }
    // The links are ignored, as the count already follows the filtered detail.
    int FilteredRecordCount(const std::vector<TMasterDetailLink> &) override { return RecordCount(); }
};

// Keeps a table together with its sort and ownership, and builds a fresh data source for each band
// that asks. Several bands can therefore read one registered table with separate cursors.
class TDataSourceInfo {
public:
    // The filter text is applied at once (DISTINCT, a row filter, or a renamed copy).
    TDataSourceInfo(const std::u16string &name, TVirtualDataTable *table, const std::u16string &filter,
                    const std::u16string &sort, const std::u16string &distinctSort, bool ownsTable, bool temporary,
                    IDataTableFinder *report);
    // Does not free the table. The holder of an owning entry has to call ReleaseTable first, as
    // TDataSourceInfoList does.
    ~TDataSourceInfo();
    // Copies are ruled out because two entries with the same owned table would both free it.
    TDataSourceInfo(const TDataSourceInfo &) = delete;
    TDataSourceInfo &operator=(const TDataSourceInfo &) = delete;

    TVirtualDataTable *Table;
    std::u16string Name;
    std::u16string Sort;
    // May differ from the constructor's argument: when the filter text or a new name led to a
    // replacement table, the entry owns that replacement.
    bool OwnsTable;
    bool Temporary;
    bool Distinct = false;
    IDataTableFinder *Report;

    std::unique_ptr<TZoduVerDataSource> CreateDataSource(TBand *masterBand,
                                                         const TDataRelationshipList *configRelationships,
                                                         const TDataRelationshipList *relationships);
    // Frees the table when the entry owns it.
    void ReleaseTable();
};

} // namespace sheet
