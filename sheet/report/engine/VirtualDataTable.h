// The abstract data table of the report engine and its cursor: every record source a template
// names reaches the bands through these two classes, with the links that carry master-detail and
// split information into a cursor, the relationships declared between table names and the cache
// behind LOOKUP.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/report/engine/ReportValue.h"

namespace sheet {

class TVirtualDataTable;
class TVirtualDataTableState;
class TDataTableLookupCache;

struct TMasterDetailLink {
    TVirtualDataTableState *ParentState = nullptr;
    int ParentColumn = 0;
    std::u16string ChildColumnName;
};

// Two column lists that link a parent table to a child table; consumed by AddRelation.
class TRelation : public TZoduVerObject {
public:
    TRelation(TVirtualDataTable *parentTable, TVirtualDataTable *childTable, std::vector<int> parentColumns,
              std::vector<int> childColumns)
        : ParentTable(parentTable), ChildTable(childTable), ParentColumns(std::move(parentColumns)),
          ChildColumns(std::move(childColumns)) {}
    TVirtualDataTable *ParentTable;
    TVirtualDataTable *ChildTable;
    std::vector<int> ParentColumns;
    std::vector<int> ChildColumns;
};

class TMasterDetailLinkList {
public:
    int AddLink(const TMasterDetailLink &link);
    TMasterDetailLink GetLink(int index) const; // ERangeError outside the list
    bool HasChildColumn(std::u16string_view name) const;
    void AddRelation(TVirtualDataTableState *parentState, std::unique_ptr<TRelation> relation);
    std::vector<TMasterDetailLink> ToArray() const { return FLinks; }
    int Count() const { return static_cast<int>(FLinks.size()); }
    void Clear() { FLinks.clear(); }

private:
    std::vector<TMasterDetailLink> FLinks;
};

class TSplitLink : public TZoduVerObject {
public:
    TSplitLink(TVirtualDataTableState *splitState, int splitCount) : SplitState(splitState), SplitCount(splitCount) {}
    TVirtualDataTableState *SplitState;
    int SplitCount;
};

// A relationship declared by name on the configuration sheet or by the caller.
class TDataRelationship : public TZoduVerObject {
public:
    TDataRelationship(std::u16string parentTableName, std::u16string childTableName,
                      std::vector<std::u16string> parentColumnNames, std::vector<std::u16string> childColumnNames)
        : ParentTableName(std::move(parentTableName)), ChildTableName(std::move(childTableName)),
          ParentColumnNames(std::move(parentColumnNames)), ChildColumnNames(std::move(childColumnNames)) {}
    std::u16string ParentTableName, ChildTableName;
    std::vector<std::u16string> ParentColumnNames, ChildColumnNames;
};

class TDataRelationshipList {
public:
    void Add(std::unique_ptr<TDataRelationship> relationship) { FItems.push_back(std::move(relationship)); }
    void Clear() { FItems.clear(); }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    std::vector<std::unique_ptr<TDataRelationship>> FItems;
};

struct TLookupFieldDefinition {
    std::shared_ptr<const std::vector<int>> KeyColumns;
    int ValueColumn = 0;
    std::shared_ptr<const std::u16string> KeyNames;
    // Core error 177 for an empty key list.
    static TLookupFieldDefinition Create(std::vector<int> keyColumns, int valueColumn, std::u16string keyNames);
    // Same instances, same value column: every LOOKUP tag has its own entry.
    bool operator==(const TLookupFieldDefinition &o) const {
        return KeyColumns == o.KeyColumns && ValueColumn == o.ValueColumn && KeyNames == o.KeyNames;
    }
};

// Equality of key tuples: same length and equal cell values pairwise.
class TArrayOfObjectComparer {
public:
    bool operator()(const std::vector<TCellValue> &a, const std::vector<TCellValue> &b) const;
    std::size_t operator()(const std::vector<TCellValue> &a) const;
};

class TDataTableLookupCache : public TZoduVerObject {
public:
    bool HasDefinition(const TLookupFieldDefinition &definition) const;
    void Fill(TVirtualDataTableState &state, const TLookupFieldDefinition &definition);
    void Lookup(const TLookupFieldDefinition &definition, const std::vector<TCellValue> &keyValues,
                TReportValue &value) const;

private:
    using TInner =
        std::unordered_map<std::vector<TCellValue>, TReportValue, TArrayOfObjectComparer, TArrayOfObjectComparer>;
    std::vector<std::pair<TLookupFieldDefinition, std::unique_ptr<TInner>>> FEntries;
    const TInner *Find(const TLookupFieldDefinition &definition) const;
};

// A column a union asks each of its tables for, which one of them may lack: each table answers,
// once it knows, whether it has it; when none has it, the first that could say so says it.
class TColumnOfSeveral {
public:
    explicit TColumnOfSeveral(std::size_t tables) : FTables(tables) {}
    void Answer(const TVirtualDataTable *table, bool has, std::function<void()> sayMissing);

private:
    std::size_t FTables;
    std::vector<const TVirtualDataTable *> FAnswered;
    bool FFound = false;
    std::function<void()> FSayMissing;
};

class TVirtualDataTable : public TZoduVerObject {
public:
    TVirtualDataTable(std::u16string tableName, TVirtualDataTable *createdBy)
        : TableName(std::move(tableName)), CreatedBy(createdBy) {}
    ~TVirtualDataTable() override;

    std::u16string TableName;
    TVirtualDataTable *CreatedBy;
    bool OwnedByDataSource = false;

    virtual int GetTableAttribute() { return 1; }
    virtual int ColumnCount() = 0;
    virtual int FullColumnCount() { return ColumnCount(); }
    virtual void BeforeRelease() {}
    virtual std::unique_ptr<TVirtualDataTableState>
    CreateState(const std::u16string &sort, const std::vector<TMasterDetailLink> &links, TSplitLink *splitLink) = 0;
    virtual int FullColumnIndex(int position) { return position; }
    virtual int GetColumn(const std::u16string &columnName) = 0;
    // GetColumn for a union: a table that knows its columns answers at once.
    virtual int GetColumnOfSeveral(const std::u16string &columnName, const std::shared_ptr<TColumnOfSeveral> &column) {
        const int index = GetColumn(columnName);
        column->Answer(this, index >= 0, {});
        return index;
    }
    virtual std::u16string GetColumnName(int columnIndex) = 0;
    virtual std::u16string GetColumnCaption(int columnIndex) = 0;
    // Core error 126.
    virtual std::unique_ptr<TVirtualDataTable> FilterData(const std::u16string &newTableName,
                                                          const std::u16string &rowFilter);
    // Core error 128 naming DISTINCT.
    virtual std::unique_ptr<TVirtualDataTable> GetDistinct(const std::u16string &newTableName,
                                                           const std::vector<int> &columns);
    virtual TVirtualDataTable *FindDetailTable(const std::u16string &, TVirtualDataTable *) { return nullptr; }
    virtual std::unique_ptr<TRelation> GetRelationWith(TVirtualDataTable *) { return nullptr; }
    virtual void LookupValue(const TLookupFieldDefinition &definition, const std::vector<TCellValue> &keyValues,
                             const std::u16string &sort, TReportValue &value);
    virtual TVirtualDataTable *UnderlyingTable() { return this; }
    // A template cell (1-based) whose tag reads the column, for the table's later messages.
    virtual void NoteColumnCell(const std::u16string &columnName, int row, int col) {
        (void)columnName;
        (void)row;
        (void)col;
    }

private:
    std::mutex FLock;
    std::unique_ptr<TDataTableLookupCache> FLookupCache;
};

class TVirtualDataTableState : public TZoduVerObject {
public:
    explicit TVirtualDataTableState(TVirtualDataTable *table) : Table(table) {}

    int FPosition = 0;
    TVirtualDataTable *Table;
    std::u16string DataSourceName;

    virtual int Position() { return FPosition; }
    virtual int RecordCount() = 0;
    // kind: 0 sum, 1 average, 2 maximum, 3 minimum, 4 count.
    virtual bool TryAggregate(int kind, int column, TCellValue &value);
    virtual bool Eof() { return Position() >= RecordCount(); }
    virtual void GetValue(int column, TReportValue &value) = 0;
    virtual void GetValueAt(int row, int column, TReportValue &value) = 0;
    virtual void DoMoveFirst() {}
    virtual void DoMoveNext() = 0;
    // Core error 129 when a link's master has records.
    virtual void MoveMasterRecord(const std::vector<TMasterDetailLink> &links, TSplitLink *splitLink);
    virtual void GetValueForDetail(int column, TReportValue &value) { GetValue(column, value); }
    virtual void SavePosition() {}
    virtual void RestorePosition() {}
    virtual bool SharesCursorWith(TVirtualDataTable *) { return false; }
    // Core error 128 naming SPLIT.
    virtual int FilteredRecordCount(const std::vector<TMasterDetailLink> &links);

    void MoveFirst();
    void MoveNext();
};

} // namespace sheet
