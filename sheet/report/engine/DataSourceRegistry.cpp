/*
 * Turns registration texts into tables and keeps the named lists a report looks things up in. A
 * registered table passes through ApplyTableFilter while its TDataSourceInfo is built, and the
 * entry then stays in TDataSourceInfoList until it is replaced, removed or the list dies. That
 * list frees tables explicitly through ReleaseTable, because destroying an entry leaves its table
 * alone. When a band later asks for its data, ResolveDetailTable lets the masters above it offer
 * their own table first. The expression and adapter lists pair a map for lookup with a vector of
 * names that remembers the order of addition.
 */
#include "sheet/report/engine/DataSourceRegistry.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/Band.h"
#include "sheet/report/engine/ReportTag.h"

namespace sheet {

// Blank parts are skipped, so "A; ;B" gives two columns. Order and duplicates are kept as written.
std::vector<int> ParseColumnList(TVirtualDataTable *table, const std::u16string &text) {
    std::vector<int> columns;
    for (const auto &part : StrSplit(text, std::u16string(1, ReportTag::StrParamSep()))) {
        std::u16string name = StrTrim(part);
        if (name.empty())
            continue;
        const int column = table->GetColumn(name);
        if (column < 0)
            RaiseCoreError(43, {name, table->TableName});
        columns.push_back(column);
    }
    return columns;
}

// Returns the table to use from now on. Errors are raised before the old table is deleted, so
// after a failure the caller still has its table and its ownership flag unchanged.
TVirtualDataTable *ApplyTableFilter(TVirtualDataTable *table, const std::u16string &filterText, bool &ownsTable,
                                    const std::u16string &name, bool &distinct) {
    distinct = false;
    const std::u16string filter = StrTrim(filterText);
    std::unique_ptr<TVirtualDataTable> replacement;
    // A parenthesis alone does not make a distinct filter: the text before it must be the distinct
    // tag name, otherwise the whole text is treated as a row filter.
    const auto paren = filter.find(ReportTag::StrOpenParen());
    if (!filter.empty() && paren != std::u16string::npos && paren >= 3 &&
        StrEqualsByMode(StrTrim(filter.substr(0, paren)), ReportTag::ConfigTagName(ctDistinct), 1)) {
        if (filter.back() != ReportTag::StrCloseParen())
            RaiseCoreError(96, {filter});
        // Takes what lies between the parentheses. "DISTINCT(A;B)" has 13 characters with the
        // parenthesis at 8, so 13 - 8 - 2 = 3 characters remain: "A;B".
        std::vector<int> columns = ParseColumnList(table, filter.substr(paren + 1, filter.size() - paren - 2));
        if (columns.empty())
            RaiseCoreError(98);
        replacement = table->GetDistinct(name, columns);
        distinct = true;
    } else if (!filter.empty()) {
        // The remaining branches cover a row filter and a plain renaming. An empty filter under
        // the table's own name makes no replacement and returns the table as it came.
        replacement = table->FilterData(name, filter);
    } else if (table->TableName != name) {
        replacement = table->FilterData(name, u"");
    }
    if (!replacement)
        return table;
    // The old table can go only now, since the replacement was made from it. A table that was not
    // owned stays with its owner, but the replacement is owned in either case.
    if (ownsTable)
        delete table;
    ownsTable = true;
    return replacement.release();
}

// The nearest master wins, and bands without a data source are passed over.
TVirtualDataTable *ResolveDetailTable(TBand *band, const std::u16string &name, TVirtualDataTable *table) {
    for (TBand *b = band; b; b = b->MasterBand)
        if (b->DataSource)
            if (TVirtualDataTable *detail = b->DataSource->FindDetailTable(name, table))
                return detail;
    return table;
}

TDataSourceInfoList::~TDataSourceInfoList() {
    if (!OwnsInfos) {
        // The pointers are let go without deleting, because the map would otherwise destroy
        // entries that another list still uses.
        for (auto &entry : FEntries)
            entry.second.release(); // entries of another report
        return;
    }
    // Frees the owned tables while the entries still exist; the map then destroys the entries
    // themselves.
    for (auto &entry : FEntries)
        entry.second->ReleaseTable();
}

// An entry already under the name is disposed of according to OwnsInfos and replaced. It is erased
// rather than assigned over, so the key also takes the new spelling.
void TDataSourceInfoList::Add(const std::u16string &name, std::unique_ptr<TDataSourceInfo> info) {
    auto it = FEntries.find(name);
    if (it != FEntries.end()) {
        if (OwnsInfos)
            it->second->ReleaseTable();
        else
            it->second.release();
        FEntries.erase(it);
    }
    FEntries.emplace(name, std::move(info));
}

void TDataSourceInfoList::AddTable(const std::u16string &name, TVirtualDataTable *table, bool temporary,
                                   bool ownsTable) {
    // With empty filter and sort texts the table is registered as it is, unless its own name
    // differs from the given one. Then the entry holds an unfiltered copy and owns it.
    Add(name, std::make_unique<TDataSourceInfo>(name, table, u"", u"", u"", ownsTable, temporary, Report));
}

void TDataSourceInfoList::Remove(const std::u16string &name, bool temporaryOnly) {
    if (!OwnsInfos)
        return;
    auto it = FEntries.find(name);
    if (it == FEntries.end())
        return;
    TDataSourceInfo &info = *it->second;
    // Temporary entries may always go. Others go only in a full removal and only if they own their
    // table, so a lasting entry for a caller's table stays in the list.
    if (!(info.Temporary || (!temporaryOnly && info.OwnsTable)))
        return;
    info.ReleaseTable();
    FEntries.erase(it);
}

void TDataSourceInfoList::RemoveTemporary() {
    // The names are copied first because Remove erases from the map, which would invalidate the
    // iterator of a loop running over it.
    std::vector<std::u16string> names;
    for (const auto &entry : FEntries)
        names.push_back(entry.first);
    for (const auto &name : names)
        Remove(name, true);
}

TDataSourceInfo *TDataSourceInfoList::Find(const std::u16string &name) const {
    auto it = FEntries.find(name);
    return it == FEntries.end() ? nullptr : it->second.get();
}

std::vector<TDataSourceInfo *> TDataSourceInfoList::Values() const {
    std::vector<TDataSourceInfo *> values;
    for (const auto &entry : FEntries)
        values.push_back(entry.second.get());
    return values;
}

void TExpressionList::Set(const std::u16string &name, std::unique_ptr<TExpression> expression) {
    // The name is recorded only on first use, so replacing an expression keeps its place and first
    // spelling in Names(). The test must come before the assignment, which itself inserts the key.
    if (!FItems.count(name))
        FNames.push_back(name);
    FItems[name] = std::move(expression);
}

TExpression *TExpressionList::Find(const std::u16string &name) const {
    auto it = FItems.find(name);
    return it == FItems.end() ? nullptr : it->second.get();
}

TExpression &TExpressionList::Get(const std::u16string &name) const {
    TExpression *e = Find(name);
    if (!e)
        throw EArgumentOutOfRangeException(u"The given key was not present in the dictionary.");
    return *e;
}

TOneCellValueList::~TOneCellValueList() {
    if (FOwnsValues)
        for (auto &item : FItems)
            delete item.second;
}

// Replacing keeps the index and the spelling of the existing item; an owning list deletes the old
// value first.
void TOneCellValueList::Add(const std::u16string &name, TOneCellValue *value) {
    const int index = IndexOf(name);
    if (index >= 0) {
        if (FOwnsValues)
            delete FItems[index].second;
        FItems[index].second = value;
        return;
    }
    FItems.emplace_back(name, value);
}

// A linear search that gives the position in order of addition, or -1.
int TOneCellValueList::IndexOf(const std::u16string &name) const {
    for (int i = 0; i < static_cast<int>(FItems.size()); ++i)
        if (StrEqualsByMode(FItems[i].first, name, 1))
            return i;
    return -1;
}

TOneCellValue *TOneCellValueList::Get(const std::u16string &name) const {
    const int index = IndexOf(name);
    if (index < 0)
        throw EArgumentOutOfRangeException(u"The given key was not present in the dictionary.");
    return FItems[index].second;
}

void TDataAdapterList::Add(const std::u16string &name, std::unique_ptr<TAdapterData> adapter) {
    if (!FItems.count(name))
        FNames.push_back(name);
    FItems[name] = std::move(adapter);
}

TAdapterData *TDataAdapterList::Find(const std::u16string &name) const {
    auto it = FItems.find(name);
    return it == FItems.end() ? nullptr : it->second.get();
}

void TSqlParameterList::Set(const std::u16string &name, TZoduVerSQLParameterMethod method) {
    FItems[name] = std::move(method);
}

// The names come in the map's sorted order, not in the order in which they were set.
std::vector<std::u16string> TSqlParameterList::Names() const {
    std::vector<std::u16string> names;
    for (const auto &item : FItems)
        names.push_back(item.first);
    return names;
}

TZoduVerSQLParameterMethod TSqlParameterList::Get(const std::u16string &name) const {
    auto it = FItems.find(name);
    if (it == FItems.end())
        RaiseCoreError(100, {name});
    return it->second;
}

} // namespace sheet
