// Cursors of the command tables. Random reads (GetValueAt) go to the row asked for in the inner
// table, whatever the inner cursors' positions are.
#include "sheet/report/engine/CommandTables.h"

#include <algorithm>
#include <climits>
#include <set>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/FilterParser.h"

namespace sheet {

namespace {

// Table wrappers and the cursors they create, for records that are capped, padded, generated, set
// side by side or stacked. A table holds the column layout; its CreateState builds a cursor,
// handing sort, links and split link down to the tables beneath where the wrapper has them. Moves
// then pass from the outer cursor to the inner ones, and the join and union translate an output
// column into a table and that table's own column index. Both cache their record count, so
// MoveMasterRecord has to count again. A union can gain columns while in use, because its
// GetColumn appends names that a member table answers for.
class TTopDataTableState : public TVirtualDataTableState {
public:
    TTopDataTableState(TVirtualDataTable *table, std::unique_ptr<TVirtualDataTableState> inner, int maxRecords)
        : TVirtualDataTableState(table), FInner(std::move(inner)), FMax(maxRecords) {}

    int Position() override { return FInner->Position(); }
    // The cap acts on the counts alone: with a cap of 3, ten inner records count as 3 and two
    // count as 2. Moves and reads go straight through to the inner cursor.
    int RecordCount() override { return std::min(FInner->RecordCount(), FMax); }
    int FilteredRecordCount(const std::vector<TMasterDetailLink> &links) override {
        return std::min(FInner->FilteredRecordCount(links), FMax);
    }
    void GetValue(int column, TReportValue &value) override { FInner->GetValue(column, value); }
    void GetValueAt(int row, int column, TReportValue &value) override { FInner->GetValueAt(row, column, value); }
    void DoMoveFirst() override { FInner->MoveFirst(); }
    void DoMoveNext() override { FInner->MoveNext(); }
    // Nothing needs refreshing after the move, because both counts are asked of the inner cursor
    // at each call.
    void MoveMasterRecord(const std::vector<TMasterDetailLink> &links, TSplitLink *splitLink) override {
        FInner->MoveMasterRecord(links, splitLink);
    }

private:
    std::unique_ptr<TVirtualDataTableState> FInner;
    int FMax;
};

// Pads the inner records at the end. Position() is not forwarded to the inner cursor, as the TOP
// cursor does, because this cursor has to go on through the padding after the inner one has
// stopped.
class TMinDataTableState : public TVirtualDataTableState {
public:
    TMinDataTableState(TVirtualDataTable *table, std::unique_ptr<TVirtualDataTableState> inner, int minRecords,
                       int multipleOf, TCellValue defaultValue)
        : TVirtualDataTableState(table), FInner(std::move(inner)), FMin(minRecords), FMultipleOf(multipleOf),
          FDefault(std::move(defaultValue)) {}

    // The minimum is applied first and the rounding second, so the result can exceed the minimum:
    // 3 inner records, a minimum of 5 and a multiple of 4 give max(3, 5) = 5, then 8. Records 3 to
    // 7 are then padding.
    int RecordCount() override { return RoundUpToMultiple(std::max(FInner->RecordCount(), FMin), FMultipleOf); }
    int FilteredRecordCount(const std::vector<TMasterDetailLink> &links) override {
        return RoundUpToMultiple(std::max(FInner->FilteredRecordCount(links), FMin), FMultipleOf);
    }
    void GetValue(int column, TReportValue &value) override {
        // Positions count from 0, so the first padding record has the position equal to the inner
        // count. The column is not looked at there: the default stands in whichever is asked for.
        if (Position() >= FInner->RecordCount())
            value = TReportValue::FromCellValue(FDefault);
        else
            FInner->GetValue(column, value);
    }
    void GetValueAt(int row, int column, TReportValue &value) override {
        // The same split as in GetValue, but by the row asked for, so neither cursor has to be
        // moved.
        if (row >= FInner->RecordCount())
            value = TReportValue::FromCellValue(FDefault);
        else
            FInner->GetValueAt(row, column, value);
    }
    void DoMoveFirst() override { FInner->MoveFirst(); }
    void DoMoveNext() override {
        // The inner cursor stays at its end while this one steps through the padding records.
        if (!FInner->Eof())
            FInner->MoveNext();
    }
    void MoveMasterRecord(const std::vector<TMasterDetailLink> &links, TSplitLink *splitLink) override {
        FInner->MoveMasterRecord(links, splitLink);
    }

private:
    std::unique_ptr<TVirtualDataTableState> FInner;
    int FMin, FMultipleOf;
    TCellValue FDefault;
};

// There are records to count and step over but no columns, so a read only clears the value, and a
// move has no inner cursor to take along.
class TNRowsDataTableState : public TVirtualDataTableState {
public:
    TNRowsDataTableState(TVirtualDataTable *table, int recordCount)
        : TVirtualDataTableState(table), FRecordCount(recordCount) {}
    int RecordCount() override { return FRecordCount; }
    void GetValue(int, TReportValue &value) override { value.Clear(); }
    void GetValueAt(int, int, TReportValue &value) override { value.Clear(); }
    void DoMoveNext() override {}

private:
    int FRecordCount;
};

class TColumnsDataTableState : public TVirtualDataTableState {
public:
    TColumnsDataTableState(TVirtualDataTable *table, std::vector<TPositionAndName> entries)
        : TVirtualDataTableState(table), FEntries(std::move(entries)) {}
    int RecordCount() override { return static_cast<int>(FEntries.size()); }
    // The current record is read as a random read at the cursor's own position, so both ways share
    // the range checks below.
    void GetValue(int column, TReportValue &value) override { GetValueAt(Position(), column, value); }
    void GetValueAt(int row, int column, TReportValue &value) override {
        // Cleared before the checks, so that a row out of range or a column other than 0 and 1
        // leaves an empty value and not what the caller's variable held before.
        value.Clear();
        if (row < 0 || row >= RecordCount())
            return;
        if (column == 0)
            value.Value = TCellValue::FromNumber(FEntries[row].Position);
        else if (column == 1)
            value.Value = TCellValue::FromText(FEntries[row].Name);
    }
    void DoMoveNext() override {}

private:
    std::vector<TPositionAndName> FEntries;
};

// Where an output column of a join comes from: the index of the inner cursor, and the output index
// of that table's first column. The column within the table is the output index less Offset.
struct JoinDataTableColumnMap {
    int State;
    int Offset;
};

class TJoinDataTableState : public TVirtualDataTableState {
public:
    TJoinDataTableState(TJoinDataTable *table, const std::u16string &sort, const std::vector<TMasterDetailLink> &links,
                        TSplitLink *splitLink)
        : TVirtualDataTableState(table) {
        int offset = 0;
        // Builds one entry per output column. Tables of 2 and 3 columns give {0, 0} twice and {1,
        // 2} three times, so output column 3 is column 3 - 2 = 1 of the second table. The map is
        // fixed here: an index beyond it reads as empty, even if a table gains columns later.
        for (TVirtualDataTable *inner : table->Tables()) {
            FInner.push_back(inner->CreateState(sort, links, splitLink));
            const int count = inner->ColumnCount();
            for (int c = 0; c < count; ++c)
                FColumns.push_back({static_cast<int>(FInner.size()) - 1, offset});
            offset += count;
        }
    }

    int RecordCount() override {
        if (FRecordCount < 0)
            CountRecords();
        return FRecordCount;
    }
    // The longest table decides, as in CountRecords. The inner cursors are asked afresh and the
    // cached count is left alone, since this count depends on the links passed in.
    int FilteredRecordCount(const std::vector<TMasterDetailLink> &links) override {
        int count = 0;
        for (auto &inner : FInner)
            count = std::max(count, inner->FilteredRecordCount(links));
        return count;
    }
    void GetValue(int column, TReportValue &value) override {
        value.Clear();
        if (column < 0 || column >= static_cast<int>(FColumns.size()))
            return;
        TVirtualDataTableState &inner = *FInner[FColumns[column].State];
        // A table shorter than the longest has run out here, and its columns stay empty. With 5
        // and 3 records, the second table's columns are empty in records 3 and 4.
        if (!inner.Eof())
            inner.GetValue(column - FColumns[column].Offset, value);
    }
    void GetValueAt(int row, int column, TReportValue &value) override {
        value.Clear();
        if (column < 0 || column >= static_cast<int>(FColumns.size()))
            return;
        TVirtualDataTableState &inner = *FInner[FColumns[column].State];
        // The row is checked against this table's own count, not the join's, for the same reason:
        // the row can exist in the join and not in this table.
        if (row >= 0 && row < inner.RecordCount())
            inner.GetValueAt(row, column - FColumns[column].Offset, value);
    }
    void DoMoveFirst() override {
        for (auto &inner : FInner)
            inner->MoveFirst();
    }
    void DoMoveNext() override {
        for (auto &inner : FInner)
            if (!inner->Eof())
                inner->MoveNext();
    }
    void MoveMasterRecord(const std::vector<TMasterDetailLink> &links, TSplitLink *splitLink) override {
        for (auto &inner : FInner)
            inner->MoveMasterRecord(links, splitLink);
        // The inner counts can differ for another master record, so a count kept from the previous
        // one would be stale. It is taken after all inner cursors have moved.
        CountRecords();
    }

private:
    std::vector<std::unique_ptr<TVirtualDataTableState>> FInner;
    std::vector<JoinDataTableColumnMap> FColumns;
    // Counted when first asked: a report table loads its rows then, once the template has named
    // the columns it reads.
    int FRecordCount = -1;

    void CountRecords() {
        FRecordCount = 0;
        for (auto &inner : FInner)
            FRecordCount = std::max(FRecordCount, inner->RecordCount());
    }
};

// Walks the inner cursors one at a time, FCurrent being the one that is read. Output columns are
// matched to each table by name, since the same column can stand at different indexes in different
// tables.
class TUnionDataTableState : public TVirtualDataTableState {
public:
    TUnionDataTableState(TUnionDataTable *table, const std::u16string &sort,
                         const std::vector<TMasterDetailLink> &links, TSplitLink *splitLink)
        : TVirtualDataTableState(table), FUnion(table) {
        for (TVirtualDataTable *inner : table->Tables())
            FInner.push_back(inner->CreateState(sort, links, splitLink));
        // Gives GetValue a map for the first table even before the cursor is moved.
        Remap();
    }

    int RecordCount() override {
        if (FRecordCount < 0)
            CountRecords();
        return FRecordCount;
    }
    int FilteredRecordCount(const std::vector<TMasterDetailLink> &links) override {
        int count = 0;
        for (auto &inner : FInner)
            count += inner->FilteredRecordCount(links);
        return count;
    }
    void GetValue(int column, TReportValue &value) override {
        value.Clear();
        // An entry of -1 means that the current table has no column of that name; the value stays
        // empty for its records. A column added to the union since the last Remap lies beyond the
        // map and is empty too.
        if (FInner.empty() || column < 0 || column >= static_cast<int>(FMap.size()) || FMap[column] < 0)
            return;
        TVirtualDataTableState &inner = *FInner[FCurrent];
        if (!inner.Eof())
            inner.GetValue(FMap[column], value);
    }
    void GetValueAt(int row, int column, TReportValue &value) override {
        value.Clear();
        if (column < 0 || column >= FUnion->ColumnCount())
            return;
        // Takes the count of each table off the row until it falls within one. With counts 3, 0
        // and 2, row 4 becomes 1 after the first table, stays 1 after the second and is record 1
        // of the third. A row past the last table leaves the loop with the value empty.
        for (std::size_t k = 0; k < FInner.size(); ++k) {
            const int count = FInner[k]->RecordCount();
            if (row < count) {
                // Looked up by name and not through FMap, which describes the current table only;
                // the row may lie in another one.
                const int inner = FUnion->Tables()[k]->GetColumn(FUnion->Columns()[column].Name);
                // A negative row is less than the first table's count and so arrives here, where
                // it is turned away with the value left empty.
                if (row >= 0 && inner >= 0)
                    FInner[k]->GetValueAt(row, inner, value);
                return;
            }
            row -= count;
        }
    }
    void DoMoveFirst() override {
        if (FInner.empty())
            return;
        FCurrent = 0;
        FInner[0]->MoveFirst();
        // The first table may be empty, so the current table is settled before Remap reads
        // FCurrent.
        SkipEmptyTables();
        Remap();
    }
    void DoMoveNext() override {
        if (FInner.empty())
            return;
        TVirtualDataTableState &inner = *FInner[FCurrent];
        // The switch is made from a table's last record, not after its end, so no extra empty
        // record appears between tables. With counts 3 and 2, a move from position 2 of the first
        // table finds 3 < 3 false and goes to record 0 of the second. The last table has no
        // successor and is moved past its end, which ends the union.
        if (inner.Position() + 1 < inner.RecordCount() || FCurrent + 1 >= FInner.size()) {
            inner.MoveNext();
            return;
        }
        ++FCurrent;
        // The next cursor is placed on its first record only now, when its turn comes; DoMoveFirst
        // does not reset the later tables.
        FInner[FCurrent]->MoveFirst();
        SkipEmptyTables();
        Remap();
    }
    void MoveMasterRecord(const std::vector<TMasterDetailLink> &links, TSplitLink *splitLink) override {
        for (auto &inner : FInner)
            inner->MoveMasterRecord(links, splitLink);
        // Counted again after all tables have moved, since the cached sum belongs to the previous
        // master record.
        CountRecords();
    }

private:
    // Not owned. The cursor reads the table's columns and member tables through this pointer
    // during moves and reads, so the table has to outlive it.
    TUnionDataTable *FUnion;
    std::vector<std::unique_ptr<TVirtualDataTableState>> FInner;
    // Index of the table being read. FMap describes this table, so each change has to be followed
    // by Remap before the next GetValue.
    std::size_t FCurrent = 0;
    std::vector<int> FMap; // per output column, its index in the current inner table or -1
    int FRecordCount = -1; // counted when first asked, as the join's

    // A table without records shows none: the cursor goes on to the next one that has some.
    void SkipEmptyTables() {
        // Stops at the last table even if that one is empty too, so FCurrent stays a valid index;
        // GetValue then meets Eof and gives an empty value.
        while (FInner[FCurrent]->Eof() && FCurrent + 1 < FInner.size()) {
            ++FCurrent;
            FInner[FCurrent]->MoveFirst();
        }
    }
    void Remap() {
        FMap.clear();
        if (FInner.empty())
            return;
        for (const auto &column : FUnion->Columns())
            FMap.push_back(FUnion->Tables()[FCurrent]->GetColumn(column.Name));
    }
    void CountRecords() {
        FRecordCount = 0;
        for (auto &inner : FInner)
            FRecordCount += inner->RecordCount();
    }
};

} // namespace

// For n = 5 and m = 4 this is (4 / 4 + 1) * 4 = 8; for n = 8 it is (7 / 4 + 1) * 4 = 8, since
// taking 1 off first keeps an exact multiple as it is.
int RoundUpToMultiple(int n, int m) {
    if (m <= 1)
        return n;
    // Without this case 0 would become m, because -1 / m is 0 in C++ for m above 1, and an empty
    // table would gain records.
    if (n == 0)
        return 0;
    // Computed in 64 bits because the result can pass the range of int: INT_MAX rounded to a
    // multiple of 2 is 2147483648. It is then cut to INT_MAX, which need not be a multiple of m.
    const long long rounded = (static_cast<long long>(n - 1) / m + 1) * static_cast<long long>(m);
    return static_cast<int>(std::min<long long>(rounded, INT_MAX));
}

// The inner table is deleted only if the wrapper was told that it owns it, as the tables made by
// Wrap are. Otherwise it belongs to someone else and has to outlive the wrapper.
TInnerDataTable::~TInnerDataTable() {
    if (FOwnsInner)
        delete FInner;
}

// The filter runs on the inner table before the cap or padding. A TOP of 3 over ten records, five
// of which pass the filter, shows the first 3 of those five, and some of them may lie beyond the
// original first 3. An ATLEAST is padded anew to its minimum after filtering.
std::unique_ptr<TVirtualDataTable> TInnerDataTable::FilterData(const std::u16string &newTableName,
                                                               const std::u16string &rowFilter) {
    return Wrap(newTableName, FInner->FilterData(newTableName, rowFilter));
}

// As with FilterData, the distinct records are taken from the whole inner table, and the cap or
// padding is applied to the result.
std::unique_ptr<TVirtualDataTable> TInnerDataTable::GetDistinct(const std::u16string &newTableName,
                                                                const std::vector<int> &columns) {
    return Wrap(newTableName, FInner->GetDistinct(newTableName, columns));
}

std::unique_ptr<TVirtualDataTableState> TTopDataTable::CreateState(const std::u16string &sort,
                                                                   const std::vector<TMasterDetailLink> &links,
                                                                   TSplitLink *splitLink) {
    // Sort and links go to the inner cursor, so the cap counts records in the order and selection
    // which that cursor delivers.
    return std::make_unique<TTopDataTableState>(this, Inner()->CreateState(sort, links, splitLink), FMaxRecords);
}

std::unique_ptr<TVirtualDataTable> TTopDataTable::Wrap(const std::u16string &name,
                                                       std::unique_ptr<TVirtualDataTable> inner) {
    // release() hands the inner table over to the new wrapper, whose ownership flag is true so
    // that its destructor deletes it. The limit is carried over unchanged.
    return std::make_unique<TTopDataTable>(name, this, true, inner.release(), FMaxRecords);
}

std::unique_ptr<TVirtualDataTableState> TMinDataTable::CreateState(const std::u16string &sort,
                                                                   const std::vector<TMasterDetailLink> &links,
                                                                   TSplitLink *splitLink) {
    return std::make_unique<TMinDataTableState>(this, Inner()->CreateState(sort, links, splitLink), FMinRecords,
                                                FMultipleOf, FDefault);
}

std::unique_ptr<TVirtualDataTable> TMinDataTable::Wrap(const std::u16string &name,
                                                       std::unique_ptr<TVirtualDataTable> inner) {
    return std::make_unique<TMinDataTable>(name, this, true, inner.release(), FMinRecords, FMultipleOf, FDefault);
}

// With no columns, no name can match. This raises an error where a join or union answers -1 for a
// name it does not find.
int TNRowsDataTable::GetColumn(const std::u16string &name) {
    RaiseCoreError(4, {name});
}

std::u16string TNRowsDataTable::GetColumnName(int index) {
    RaiseCoreError(4, {index});
}

std::u16string TNRowsDataTable::GetColumnCaption(int index) {
    RaiseCoreError(4, {index});
}

std::unique_ptr<TVirtualDataTableState>
TNRowsDataTable::CreateState(const std::u16string &, const std::vector<TMasterDetailLink> &, TSplitLink *) {
    return std::make_unique<TNRowsDataTableState>(this, FRecordCount);
}

// The source is also recorded as the table this one was created by. Since the names are copied
// here, columns that the source gains later do not appear as records.
TColumnsDataTable::TColumnsDataTable(std::u16string name, TVirtualDataTable *source)
    : TVirtualDataTable(std::move(name), source) {
    const int count = source->ColumnCount();
    for (int i = 0; i < count; ++i)
        FEntries.push_back({i, source->GetColumnName(i)});
}

// The case of the name does not matter, but any name other than the two raises an error and does
// not return -1.
int TColumnsDataTable::GetColumn(const std::u16string &name) {
    const std::u16string upper = StrToUpperInvariant(name);
    if (upper == u"POSITION")
        return 0;
    if (upper == u"NAME")
        return 1;
    RaiseCoreError(4, {name});
}

std::u16string TColumnsDataTable::GetColumnName(int index) {
    if (index == 0)
        return u"Position";
    if (index == 1)
        return u"Name";
    RaiseCoreError(4, {index});
}

// Sort and links are not used: the cursor gets its own copy of the entries and shows them in
// stored order.
std::unique_ptr<TVirtualDataTableState>
TColumnsDataTable::CreateState(const std::u16string &, const std::vector<TMasterDetailLink> &, TSplitLink *) {
    return std::make_unique<TColumnsDataTableState>(this, FEntries);
}

std::unique_ptr<TVirtualDataTable> TColumnsDataTable::FilterData(const std::u16string &newTableName,
                                                                 const std::u16string &rowFilter) {
    // A filter of blanks only keeps all entries and is not parsed.
    if (StrTrim(rowFilter).empty())
        return std::make_unique<TColumnsDataTable>(newTableName, this, FEntries);
    // The order of the two names sets the field numbers that the callback below tells apart: 0 is
    // the position, anything else the name. Both places have to change together.
    const TSimpleFilterParser parser(
        rowFilter, TableName,
        std::make_unique<TArrayLinqFieldDefinitions>(std::vector<std::u16string>{u"Position", u"Name"}));
    std::vector<TPositionAndName> kept;
    for (const TPositionAndName &entry : FEntries)
        if (parser.Evaluate([&entry](int field, TReportValue &value) {
                value = TReportValue::FromCellValue(field == 0 ? TCellValue::FromNumber(entry.Position)
                                                               : TCellValue::FromText(entry.Name));
            }))
            kept.push_back(entry);
    return std::make_unique<TColumnsDataTable>(newTableName, this, std::move(kept));
}

// Summed at each call and not cached, because a member table such as a union can gain columns.
int TJoinDataTable::ColumnCount() {
    int count = 0;
    for (TVirtualDataTable *table : FTables)
        count += table->ColumnCount();
    return count;
}

bool TJoinDataTable::Locate(int index, int &table, int &offset) {
    offset = 0;
    for (table = 0; table < static_cast<int>(FTables.size()); ++table) {
        // With tables of 2 and 3 columns, index 3 fails 3 < 0 + 2, then passes 3 < 2 + 3, giving
        // table 1 and offset 2. A negative index fits no table and ends in false.
        const int count = FTables[table]->ColumnCount();
        if (index >= offset && index < offset + count)
            return true;
        offset += count;
    }
    return false;
}

int TJoinDataTable::GetColumn(const std::u16string &name) {
    // The search starts at the second character, so a leading dot never yields an empty table
    // name. The first dot found divides: "T.a.b" is column "a.b" of table "T".
    const std::size_t dot = name.size() > 1 ? name.find(u'.', 1) : std::u16string::npos;
    if (dot != std::u16string::npos) {
        const std::u16string tableName = name.substr(0, dot);
        int offset = 0;
        for (TVirtualDataTable *table : FTables) {
            if (StrEqualsByMode(table->TableName, tableName, 1)) {
                const int column = table->GetColumn(name.substr(dot + 1));
                // Once a table name matches, its answer is final, even if it is -1; other tables
                // are not tried.
                return column < 0 ? -1 : column + offset;
            }
            offset += table->ColumnCount();
        }
    }
    // Reached for a plain name, and also when no table is called like the part before the dot. The
    // whole name is then tried, so a column with a dot in its own name can still be found.
    int offset = 0;
    for (TVirtualDataTable *table : FTables) {
        const int column = table->GetColumn(name);
        if (column >= 0)
            return column + offset;
        offset += table->ColumnCount();
    }
    return -1;
}

std::u16string TJoinDataTable::GetColumnName(int index) {
    int table = 0, offset = 0;
    if (!Locate(index, table, offset))
        RaiseCoreError(4, {index});
    return FTables[table]->GetColumnName(index - offset);
}

std::u16string TJoinDataTable::GetColumnCaption(int index) {
    int table = 0, offset = 0;
    if (!Locate(index, table, offset))
        RaiseCoreError(4, {index});
    return FTables[table]->GetColumnCaption(index - offset);
}

std::unique_ptr<TVirtualDataTableState> TJoinDataTable::CreateState(const std::u16string &sort,
                                                                    const std::vector<TMasterDetailLink> &links,
                                                                    TSplitLink *splitLink) {
    return std::make_unique<TJoinDataTableState>(this, sort, links, splitLink);
}

// Names are compared without regard to case, and the first spelling and caption win: tables with
// (Id, Name) and (ID, Price) give Id 0, Name 1 and Price 2. Each value in FIndexes is the position
// of that name in FColumns, so the two have to grow together.
TUnionDataTable::TUnionDataTable(std::u16string name, TVirtualDataTable *createdBy,
                                 std::vector<TVirtualDataTable *> tables)
    : TVirtualDataTable(std::move(name), createdBy), FTables(std::move(tables)) {
    for (TVirtualDataTable *table : FTables) {
        const int count = table->ColumnCount();
        for (int c = 0; c < count; ++c) {
            std::u16string column = table->GetColumnName(c);
            // A report table names none of its columns: it has whatever it is asked for.
            if (!column.empty() && FIndexes.emplace(column, static_cast<int>(FColumns.size())).second)
                FColumns.push_back({column, table->GetColumnCaption(c)});
        }
    }
}

// Can change the table: a name not known yet is appended if a member table has it. Appending keeps
// the indexes already given out valid. A name found nowhere is not remembered, so the tables are
// asked again the next time.
int TUnionDataTable::GetColumn(const std::u16string &name) {
    auto it = FIndexes.find(name);
    if (it != FIndexes.end())
        return it->second;
    // A report table takes any column it is asked for: every table is asked, so that each loads it,
    // and the first that has it gives the caption. A table without it is no fault while another
    // has it.
    int found = -1;
    // A table named twice (UNION(A;A)) answers once.
    const std::set<TVirtualDataTable *> distinct(FTables.begin(), FTables.end());
    auto ofSeveral = std::make_shared<TColumnOfSeveral>(distinct.size());
    for (TVirtualDataTable *table : FTables) {
        const int column = table->GetColumnOfSeveral(name, ofSeveral);
        // Only the first table with the column adds it, but the loop goes on so that the remaining
        // tables are asked too.
        if (column >= 0 && found < 0) {
            found = static_cast<int>(FColumns.size());
            FColumns.push_back({name, table->GetColumnCaption(column)});
            FIndexes.emplace(name, found);
        }
    }
    return found;
}

std::u16string TUnionDataTable::GetColumnName(int index) {
    // Checked against the current number of columns, so an index that GetColumn has just appended
    // is valid here at once.
    if (index < 0 || index >= ColumnCount())
        RaiseCoreError(4, {index});
    return FColumns[index].Name;
}

std::u16string TUnionDataTable::GetColumnCaption(int index) {
    if (index < 0 || index >= ColumnCount())
        RaiseCoreError(4, {index});
    return FColumns[index].Caption;
}

std::unique_ptr<TVirtualDataTableState> TUnionDataTable::CreateState(const std::u16string &sort,
                                                                     const std::vector<TMasterDetailLink> &links,
                                                                     TSplitLink *splitLink) {
    return std::make_unique<TUnionDataTableState>(this, sort, links, splitLink);
}

} // namespace sheet
