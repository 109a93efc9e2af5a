// Cursors over in-memory records: the visible rows are the table's rows whose linked columns
// equal the masters' current values, in the order of the sort.
#include "sheet/report/engine/MemoryDataTable.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Serves report cursors from rows held in memory. A cursor keeps a list of row indexes, not copies
// of rows: VisibleRows filters by the master links, sorts what is left, and Visible caches the
// result until the master moves. Reads go from a cursor position through that list to a table row
// and then to a cell. The table loads itself through EnsureLoaded the first time its columns or
// rows are asked for, so a derived class has to supply both in Load.
struct TSortKey {
    int Column;
    bool Descending;
};

// Rows are read and filtered on first use, so that a table which cannot be read fails where a
// cell first asks for it rather than when the band tree is bound.
class TMemoryDataTableState : public TVirtualDataTableState {
public:
    TMemoryDataTableState(TMemoryDataTable *table, std::u16string sort, const std::vector<TMasterDetailLink> &links)
        : TVirtualDataTableState(table), FTable(table), FSortText(std::move(sort)), FLinks(links) {}

    int RecordCount() override { return static_cast<int>(Visible().size()); }

    void GetValue(int column, TReportValue &value) override { GetValueAt(Position(), column, value); }

    // Here row counts within the visible rows, not within the table: with visible rows {2, 5}, row
    // 1 reads table row 5. RecordCount in the first check also builds the list that the last line
    // indexes.
    void GetValueAt(int row, int column, TReportValue &value) override {
        if (row < 0 || row >= RecordCount())
            RaiseCoreError(34);
        if (column < 0 || column >= FTable->ColumnCount())
            RaiseCoreError(4, {column});
        value = TReportValue::FromCellValue(FTable->ValueAt(Visible()[row], column));
    }

    // Nothing has to be fetched on a move, since GetValue looks the row up by position.
    void DoMoveNext() override {}

    // The links are replaced and the cached list is only marked stale; the next read rebuilds it
    // against the new master values. The position returns to 0 because the old one referred to the
    // old list.
    void MoveMasterRecord(const std::vector<TMasterDetailLink> &links, TSplitLink *) override {
        FLinks = links;
        FFiltered = false;
        FPosition = 0;
    }

    // Counts for other links without touching the cached list or the position, so it can be called
    // in the middle of a pass. Each call scans the table again.
    int FilteredRecordCount(const std::vector<TMasterDetailLink> &links) override {
        return static_cast<int>(VisibleRows(links).size());
    }

    // There is one slot: a second save overwrites the first, so saves cannot be nested.
    void SavePosition() override { FSaved = FPosition; }
    void RestorePosition() override { FPosition = FSaved; }

private:
    // Not owned; the table must outlive its cursors.
    TMemoryDataTable *FTable;
    std::u16string FSortText;
    std::vector<TMasterDetailLink> FLinks;
    std::vector<TSortKey> FSort;
    bool FSortParsed = false;
    std::vector<int> FVisible;
    // While this is true FVisible is reused as it stands, so rows added to the table afterwards
    // stay unseen by this cursor until MoveMasterRecord.
    bool FFiltered = false;
    int FSaved = 0;

    const std::vector<int> &Visible() {
        if (!FFiltered) {
            FVisible = VisibleRows(FLinks);
            FFiltered = true;
        }
        return FVisible;
    }

    // Parses the sort text once: "Name DESC, City" gives Name descending, then City ascending.
    // Empty parts between commas are skipped, and an unknown column raises core error 43.
    const std::vector<TSortKey> &SortKeys() {
        if (FSortParsed)
            return FSort;
        for (const std::u16string &part : StrSplit(FSortText, u",")) {
            std::u16string text = StrTrim(part);
            if (text.empty())
                continue;
            bool descending = false;
            // The suffix includes its leading blank, hence 5 characters cut here and 4 for " ASC";
            // a part that is just "DESC" is taken as a column name.
            if (StrEndsWithByMode(text, u" DESC", 1)) {
                descending = true;
                text = StrTrim(text.substr(0, text.size() - 5));
            } else if (StrEndsWithByMode(text, u" ASC", 1)) {
                text = StrTrim(text.substr(0, text.size() - 4));
            }
            const int column = FTable->GetColumn(text);
            if (column < 0)
                RaiseCoreError(43, {text, FTable->TableName});
            FSort.push_back({column, descending});
        }
        FSortParsed = true;
        return FSort;
    }

    std::vector<int> VisibleRows(const std::vector<TMasterDetailLink> &links) {
        struct TFilter {
            int Column;
            TCellValue Value;
        };
        // The master values are read once, before the scan, and a row must match all of them. With
        // no usable link the list stays empty and every row passes.
        std::vector<TFilter> filters;
        for (const auto &link : links) {
            if (!link.ParentState || link.ChildColumnName.empty())
                continue;
            const int column = FTable->GetColumn(link.ChildColumnName);
            if (column < 0)
                continue;
            if (link.ParentState->Eof())
                return {}; // no master record: nothing to show
            TReportValue master;
            link.ParentState->GetValueForDetail(link.ParentColumn, master);
            filters.push_back({column, master.Value.Resolved()});
        }
        const std::vector<TSortKey> &sort = SortKeys();
        std::vector<int> rows;
        for (int r = 0; r < FTable->RowCount(); ++r) {
            bool ok = true;
            for (const auto &f : filters)
                if (!TCellValue::SameAs(FTable->ValueAt(r, f.Column).Resolved(), f.Value)) {
                    ok = false;
                    break;
                }
            if (ok)
                rows.push_back(r);
        }
        // The sort is stable, so rows equal in all keys keep their table order. Later keys decide
        // only when earlier ones tie, and a full tie must return false, as std::stable_sort
        // requires of its comparison.
        if (!sort.empty())
            std::stable_sort(rows.begin(), rows.end(), [this, &sort](int a, int b) {
                for (const auto &k : sort) {
                    const int c =
                        TCellValue::CompareForSort(FTable->ValueAt(a, k.Column), FTable->ValueAt(b, k.Column));
                    if (c != 0)
                        return k.Descending ? c > 0 : c < 0;
                }
                return false;
            });
        return rows;
    }
};

} // namespace

TMemoryDataTable::TMemoryDataTable(std::u16string tableName, std::vector<std::u16string> columnNames,
                                   TVirtualDataTable *createdBy)
    : TVirtualDataTable(std::move(tableName), createdBy), FColumns(std::move(columnNames)) {}

// The flag is set only after Load returns, so a Load that throws is tried again on the next read.
// Load itself must not call Rows, ColumnCount or GetColumn: the flag is still false then and they
// would enter Load again.
void TMemoryDataTable::EnsureLoaded() {
    if (FLoaded)
        return;
    Load();
    FLoaded = true;
}

const std::vector<std::vector<TCellValue>> &TMemoryDataTable::Rows() {
    EnsureLoaded();
    return FRows;
}

// Each row is brought to the column count: with 3 columns, 2 values gain an empty third and a
// fourth value is dropped. The columns must therefore be set before rows are added.
void TMemoryDataTable::AddRow(std::vector<TCellValue> values) {
    values.resize(FColumns.size());
    FRows.push_back(std::move(values));
}

int TMemoryDataTable::ColumnCount() {
    EnsureLoaded();
    return static_cast<int>(FColumns.size());
}

std::unique_ptr<TVirtualDataTableState>
TMemoryDataTable::CreateState(const std::u16string &sort, const std::vector<TMasterDetailLink> &links, TSplitLink *) {
    return std::make_unique<TMemoryDataTableState>(this, sort, links);
}

// The first matching column wins when names repeat; -1 means there is none, and callers choose
// whether that is an error.
int TMemoryDataTable::GetColumn(const std::u16string &columnName) {
    EnsureLoaded();
    for (int i = 0; i < static_cast<int>(FColumns.size()); ++i)
        if (StrEqualsByMode(FColumns[i], columnName, 1))
            return i;
    return -1;
}

std::u16string TMemoryDataTable::GetColumnName(int columnIndex) {
    EnsureLoaded();
    if (columnIndex < 0 || columnIndex >= static_cast<int>(FColumns.size()))
        RaiseCoreError(4, {columnIndex});
    return FColumns[columnIndex];
}

std::u16string TMemoryDataTable::GetColumnCaption(int columnIndex) {
    return GetColumnName(columnIndex);
}

std::unique_ptr<TVirtualDataTable> TMemoryDataTable::FilterData(const std::u16string &newTableName,
                                                                const std::u16string &rowFilter) {
    if (!StrTrim(rowFilter).empty())
        return TVirtualDataTable::FilterData(newTableName, rowFilter);
    auto copy = std::make_unique<TMemoryDataTable>(newTableName, FColumns, this);
    for (const auto &row : Rows())
        copy->AddRow(row);
    return copy;
}

// Keeps the first occurrence of each combination in row order: A, B, A gives A, B. GetColumnName
// also checks each index, raising core error 4 before row[c] is reached. Each row is compared with
// the keys found so far, so the cost grows with rows times distinct keys.
std::unique_ptr<TVirtualDataTable> TMemoryDataTable::GetDistinct(const std::u16string &newTableName,
                                                                 const std::vector<int> &columns) {
    std::vector<std::u16string> names;
    for (int c : columns)
        names.push_back(GetColumnName(c));
    auto result = std::make_unique<TMemoryDataTable>(newTableName, names, this);
    std::vector<std::vector<TCellValue>> seen;
    for (const auto &row : Rows()) {
        std::vector<TCellValue> key;
        for (int c : columns)
            key.push_back(row[c]);
        if (std::none_of(seen.begin(), seen.end(), [&](const auto &s) { return TArrayOfObjectComparer()(s, key); })) {
            // The key is copied here first because the next line moves it away.
            seen.push_back(key);
            result->AddRow(std::move(key));
        }
    }
    return result;
}

} // namespace sheet
