// Building a band's cursor from the masters above it, reading through it with the pseudo columns,
// and the split master table whose records are the chunks of its detail.
#include "sheet/report/engine/DataSource.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/Band.h"
#include "sheet/report/engine/DataSourceRegistry.h"
#include "sheet/report/engine/ReportTag.h"

namespace sheet {

namespace {

// The candidate or a table it was derived from has the entry table's name.
bool DerivedFrom(TVirtualDataTable *candidate, TVirtualDataTable *entryTable) {
    if (!candidate)
        return !entryTable;
    if (!entryTable)
        return false;
    // The walk goes from the view back through CreatedBy to its source and compares names exactly.
    // For a filtered view "Recent" created by "Orders", an entry table "Orders" matches on the
    // second step.
    for (TVirtualDataTable *t = candidate; t; t = t->CreatedBy)
        if (t->TableName == entryTable->TableName)
            return true;
    return false;
}

// Gives column indexes in the order of the names. One missing name either raises or empties the
// whole result, so a caller never gets half of a composite key.
std::vector<int> ResolveColumns(TVirtualDataTable *table, const std::vector<std::u16string> &names, bool raise) {
    std::vector<int> result;
    for (const auto &name : names) {
        const int column = table->GetColumn(name);
        if (column < 0) {
            if (raise)
                RaiseCoreError(43, {name, table->TableName});
            return {};
        }
        result.push_back(column);
    }
    return result;
}

} // namespace

// Walks from the nearest master band outwards, gathers the links to each master's cursor, and only
// then creates the state. Links and SplitLink hold raw pointers to the masters' states, so the
// master data sources have to outlive this one. The name parameter is moved into Name before the
// body runs, so the body must read Name.
TZoduVerDataSource::TZoduVerDataSource(std::u16string name, TVirtualDataTable *table,
                                       const TDataRelationshipList *configRelationships,
                                       const TDataRelationshipList *relationships, TBand *masterBand,
                                       const std::u16string &sort, IDataTableFinder *report)
    : Table(table), OwnsTable(table->OwnedByDataSource), Name(std::move(name)) {
    TMasterDetailLinkList links;
    bool sharesCursor = false;
    for (TBand *band = masterBand; band; band = band->MasterBand) {
        TZoduVerDataSource *master = band->DataSource.get();
        if (!master)
            continue;
        // The answer is kept until the end of the loop, because this source's own State does not
        // exist before CreateState has received the complete links.
        const bool shares = master->State->SharesCursorWith(table);
        if (auto relation = master->Table->GetRelationWith(table))
            links.AddRelation(master->State.get(), std::move(relation));
        if (auto *split = dynamic_cast<TMasterSplitDataTable *>(master->Table);
            split && dynamic_cast<TMasterSplitDataTableState *>(master->State.get()) &&
            StrEqualsByMode(split->DetailTableName, Name, 1)) {
            // A detail can be cut into chunks by one master only. A second split table up the
            // chain that names this detail raises, and the message carries both master names.
            if (SplitLink)
                RaiseCoreError(124, {Name, master->State->DataSourceName, SplitLink->SplitState->DataSourceName});
            SplitLink = std::make_unique<TSplitLink>(master->State.get(), split->SplitCount);
        }
        AddDeclaredRelationships(configRelationships, band, links, report);
        AddDeclaredRelationships(relationships, band, links, report);
        if (shares)
            sharesCursor = true;
    }
    Links = links.ToArray();
    // Links and SplitLink must be complete here, since the new state is configured from them.
    State = Table->CreateState(sort, Links, SplitLink.get());
    State->DataSourceName = Name;
    if (sharesCursor)
        State->SharesCursorWith(Table);
}

TZoduVerDataSource::~TZoduVerDataSource() {
    // The state was created by the table and received the split link, so it goes first, while both
    // still exist.
    State.reset();
    if (OwnsTable)
        delete Table;
}

void TZoduVerDataSource::AddDeclaredRelationships(const TDataRelationshipList *list, TBand *masterBand,
                                                  TMasterDetailLinkList &links, IDataTableFinder *report) {
    if (!list || !report)
        return;
    TZoduVerDataSource *master = masterBand->DataSource.get();
    // Both tables are looked up before the test for relevance, so an unknown table name raises
    // even when the relationship does not concern this band.
    for (const auto &relationship : *list) {
        TDataSourceInfo *parent = report->FindDataSource(relationship->ParentTableName);
        if (!parent || !parent->Table)
            RaiseCoreError(66, {relationship->ParentTableName});
        TDataSourceInfo *child = report->FindDataSource(relationship->ChildTableName);
        if (!child || !child->Table)
            RaiseCoreError(66, {relationship->ChildTableName});
        // The relationship is declared on registered tables, while the band may read views of
        // them. It applies when both ends descend from the declared tables; otherwise it belongs
        // to another pair of bands.
        if (!DerivedFrom(Table, child->Table) || !DerivedFrom(master->Table, parent->Table))
            continue;
        // These two results are dropped on purpose: the calls only raise when a declared column
        // does not exist in the registered tables.
        ResolveColumns(parent->Table, relationship->ParentColumnNames, true);
        ResolveColumns(child->Table, relationship->ChildColumnNames, true);
        // Indexes are resolved again on the tables really read, as a view may order its columns
        // differently or lack some. If either side lacks a key column, no link is added and no
        // error is raised.
        std::vector<int> childColumns = ResolveColumns(Table, relationship->ChildColumnNames, false);
        std::vector<int> parentColumns = ResolveColumns(master->Table, relationship->ParentColumnNames, false);
        if (!childColumns.empty() && !parentColumns.empty())
            links.AddRelation(
                master->State.get(),
                std::make_unique<TRelation>(master->Table, Table, std::move(parentColumns), std::move(childColumns)));
    }
}

int TZoduVerDataSource::GetColumnOrRaise(const std::u16string &name) {
    const int column = GetColumn(name);
    if (column < 0)
        RaiseCoreError(43, {name, Name});
    return column;
}

void TZoduVerDataSource::GetValue(int column, TReportValue &value) {
    // The count does not need a current record, so it is answered before the Eof test and works on
    // an empty or exhausted source. The position and the real columns raise there.
    if (column == RowCountColumn) {
        value = TReportValue::FromCellValue(TCellValue::FromNumber(RecordCount()));
        return;
    }
    if (Eof())
        RaiseCoreError(34);
    if (column >= 0)
        State->GetValue(column, value);
    else if (column == RowPosColumn)
        value = TReportValue::FromCellValue(TCellValue::FromNumber(Position()));
    else
        RaiseCoreError(0);
}

void TZoduVerDataSource::GetValueAt(int row, int column, TReportValue &value) {
    // The count ignores the row, so it is answered before the range checks. All other columns need
    // a row from 0 to RecordCount() - 1.
    if (column == RowCountColumn) {
        value = TReportValue::FromCellValue(TCellValue::FromNumber(RecordCount()));
        return;
    }
    if (row >= RecordCount())
        RaiseCoreError(34);
    if (row < 0)
        RaiseCoreError(35);
    if (column == RowPosColumn) {
        // The row asked for, not the cursor's: a random read must not depend on where it stands.
        value = TReportValue::FromCellValue(TCellValue::FromNumber(row));
        return;
    }
    if (column < 0)
        RaiseCoreError(4, {column});
    // The record under the cursor is read through the cursor itself; the other rows go through the
    // random read.
    if (row == Position())
        State->GetValue(column, value);
    else
        State->GetValueAt(row, column, value);
}

TMasterSplitDataTable *TZoduVerDataSource::AsSplitTable() {
    return dynamic_cast<TMasterSplitDataTable *>(Table);
}

int TMasterSplitDataTable::GetTableAttribute() {
    return DetailSource ? DetailSource->GetTableAttribute() : 1;
}

std::unique_ptr<TVirtualDataTableState>
TMasterSplitDataTable::CreateState(const std::u16string &, const std::vector<TMasterDetailLink> &, TSplitLink *) {
    return std::make_unique<TMasterSplitDataTableState>(this);
}

// The only column is the record position, at index 0; another name gives -1.
int TMasterSplitDataTable::GetColumn(const std::u16string &columnName) {
    return StrEqualsByMode(columnName, ReportTag::StrRowPosField(), 1) ? 0 : -1;
}

std::u16string TMasterSplitDataTable::GetColumnName(int) {
    return ReportTag::StrRowPosField();
}
std::u16string TMasterSplitDataTable::GetColumnCaption(int) {
    return ReportTag::StrRowPosField();
}

// The number of chunks the current detail fills. Without an attached detail source it is the fixed
// ChunkCountWithoutDetail.
int TMasterSplitDataTableState::RecordCount() {
    auto *table = static_cast<TMasterSplitDataTable *>(Table);
    if (!table->DetailSource)
        return table->ChunkCountWithoutDetail;
    // Counting the detail's filtered records is repeated only when the position has changed or
    // MoveMasterRecord has reset the cache.
    if (Position() == CachedAtPosition)
        return CachedChunkCount;
    const int n = table->DetailSource->FilteredRecordCount();
    // The detail's own split link wins over this table's SplitCount, so the count agrees with the
    // size by which the detail is really cut.
    const int s = table->DetailSource->SplitLink ? table->DetailSource->SplitLink->SplitCount : table->SplitCount;
    // Rounds up, so a partly filled last chunk counts: 10 records in chunks of 4 give (10 + 3) / 4
    // = 3. An empty detail or a chunk size of zero or less gives no chunks, which also avoids a
    // division by zero.
    CachedChunkCount = n <= 0 || s <= 0 ? 0 : (n + s - 1) / s;
    CachedAtPosition = Position();
    return CachedChunkCount;
}

// Chunks are numbered from 1 for the reader, while Position() counts from 0.
void TMasterSplitDataTableState::GetValue(int, TReportValue &value) {
    value = TReportValue::FromCellValue(TCellValue::FromNumber(Position() + 1));
}

void TMasterSplitDataTableState::GetValueAt(int row, int, TReportValue &value) {
    value = TReportValue::FromCellValue(TCellValue::FromNumber(row + 1));
}

TDataSourceInfo::TDataSourceInfo(const std::u16string &name, TVirtualDataTable *table, const std::u16string &filter,
                                 const std::u16string &sort, const std::u16string &distinctSort, bool ownsTable,
                                 bool temporary, IDataTableFinder *report)
    : Table(table), Name(name), OwnsTable(ownsTable), Temporary(temporary), Report(report) {
    bool distinct = false;
    // The call may free the given table and set OwnsTable through the reference, so from here on
    // only the returned pointer may be used.
    Table = ApplyTableFilter(table, filter, OwnsTable, name, distinct);
    Distinct = distinct;
    // A distinct view has other columns than its source, so it takes the sort text meant for it.
    Sort = distinct ? distinctSort : sort;
}

TDataSourceInfo::~TDataSourceInfo() = default;

void TDataSourceInfo::ReleaseTable() {
    // BeforeRelease has to run while the table is still whole. Clearing the pointer afterwards
    // makes a second call do nothing.
    if (OwnsTable && Table) {
        Table->BeforeRelease();
        delete Table;
    }
    Table = nullptr;
}

std::unique_ptr<TZoduVerDataSource> TDataSourceInfo::CreateDataSource(TBand *masterBand,
                                                                      const TDataRelationshipList *configRelationships,
                                                                      const TDataRelationshipList *relationships) {
    // A master above the band may offer its own detail table under this name; that table then
    // replaces the registered one, and the data source takes its name from it.
    TVirtualDataTable *table = ResolveDetailTable(masterBand, Name, Table);
    return std::make_unique<TZoduVerDataSource>(table->TableName, table, configRelationships, relationships, masterBand,
                                                Sort, Report);
}

} // namespace sheet
