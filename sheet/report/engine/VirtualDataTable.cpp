// What every data table and cursor does unless it knows better: the refusals of the optional
// operations, the link list of a master-detail cursor and the cached scan behind LOOKUP.
#include "sheet/report/engine/VirtualDataTable.h"

#include <algorithm>

#include <climits>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/ReportTag.h"

namespace sheet {

// Supplies the default behaviour of tables and cursors: links tie a detail cursor to its master's
// columns, and operations that a table does not override raise a core error. LOOKUP goes through
// LookupValue, which on the first use of a definition opens a cursor and scans the table into a
// hash map, then answers later calls from that map, all under the table's mutex. MoveFirst and
// MoveNext keep the cursor's position and set it before they call the concrete table's hook.
int TMasterDetailLinkList::AddLink(const TMasterDetailLink &link) {
    FLinks.push_back(link);
    return Count() - 1;
}

TMasterDetailLink TMasterDetailLinkList::GetLink(int index) const {
    if (index < 0 || index >= Count())
        throw ERangeError();
    return FLinks[index];
}

bool TMasterDetailLinkList::HasChildColumn(std::u16string_view name) const {
    for (const auto &link : FLinks)
        if (StrEqualsByMode(link.ChildColumnName, name, 3))
            return true;
    return false;
}

void TMasterDetailLinkList::AddRelation(TVirtualDataTableState *parentState, std::unique_ptr<TRelation> relation) {
    // A relation with no columns on either side still records the parent cursor, with column 0 and
    // an empty child name as fillers.
    if (relation->ParentColumns.empty() && relation->ChildColumns.empty()) {
        AddLink({parentState, 0, u""});
        return;
    }
    // Columns pair by index, so lists of different lengths add no link at all.
    if (relation->ParentColumns.size() != relation->ChildColumns.size())
        return;
    for (std::size_t i = 0; i < relation->ChildColumns.size(); ++i) {
        std::u16string name = relation->ChildTable->GetColumnName(relation->ChildColumns[i]);
        if (HasChildColumn(name))
            continue; // the first relation that links a child column wins
        AddLink({parentState, relation->ParentColumns[i], name});
    }
}

TLookupFieldDefinition TLookupFieldDefinition::Create(std::vector<int> keyColumns, int valueColumn,
                                                      std::u16string keyNames) {
    if (keyColumns.empty())
        RaiseCoreError(177);
    // Each call allocates new instances and equality compares the pointers, so two definitions
    // built from the same columns differ, while copies of one definition stay equal.
    return {std::make_shared<const std::vector<int>>(std::move(keyColumns)), valueColumn,
            std::make_shared<const std::u16string>(std::move(keyNames))};
}

bool TArrayOfObjectComparer::operator()(const std::vector<TCellValue> &a, const std::vector<TCellValue> &b) const {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!TCellValue::SameAs(a[i], b[i]))
            return false;
    return true;
}

std::size_t TArrayOfObjectComparer::operator()(const std::vector<TCellValue> &a) const {
    // The multiplier makes order count: hash codes 1 and 2 give (17 * 31 + 1) * 31 + 2 = 16370,
    // but 2 and 1 give 16400. Values that SameAs holds equal need equal hash codes, or the map
    // would miss them.
    std::size_t hash = 17;
    for (const auto &v : a)
        hash = hash * 31 + static_cast<std::size_t>(static_cast<unsigned>(v.HashCode()));
    return hash;
}

const TDataTableLookupCache::TInner *TDataTableLookupCache::Find(const TLookupFieldDefinition &definition) const {
    for (const auto &[key, inner] : FEntries)
        if (key == definition)
            return inner.get();
    return nullptr;
}

bool TDataTableLookupCache::HasDefinition(const TLookupFieldDefinition &definition) const {
    return Find(definition) != nullptr;
}

void TDataTableLookupCache::Fill(TVirtualDataTableState &state, const TLookupFieldDefinition &definition) {
    auto inner = std::make_unique<TInner>();
    state.DoMoveFirst();
    while (!state.Eof()) {
        std::vector<TCellValue> key;
        key.reserve(definition.KeyColumns->size());
        for (int column : *definition.KeyColumns) {
            TReportValue part;
            state.GetValue(column, part);
            key.push_back(part.Value);
        }
        TReportValue value;
        state.GetValue(definition.ValueColumn, value);
        (*inner)[std::move(key)] = std::move(value); // the last record with a key wins
        state.MoveNext();
    }
    // The entry is added only after the full scan, so an exception while reading leaves no
    // half-filled map for HasDefinition to find.
    FEntries.emplace_back(definition, std::move(inner));
}

void TDataTableLookupCache::Lookup(const TLookupFieldDefinition &definition, const std::vector<TCellValue> &keyValues,
                                   TReportValue &value) const {
    // Clearing first makes an unknown definition or key give an empty result instead of the
    // caller's old value.
    value.Clear();
    if (const TInner *inner = Find(definition)) {
        auto it = inner->find(keyValues);
        if (it != inner->end())
            value = it->second;
    }
}

// The verdict falls with the answer that brings the distinct tables to FTables. With three tables
// answering no, no, yes nothing is said; with three times no the first non-empty sayMissing runs,
// since an empty one leaves the slot open.
void TColumnOfSeveral::Answer(const TVirtualDataTable *table, bool has, std::function<void()> sayMissing) {
    if (std::find(FAnswered.begin(), FAnswered.end(), table) != FAnswered.end())
        return; // every cursor of a table loads it: the first answer stands
    FAnswered.push_back(table);
    FFound = FFound || has;
    if (!has && !FSayMissing)
        FSayMissing = std::move(sayMissing);
    if (FAnswered.size() == FTables && !FFound && FSayMissing)
        FSayMissing();
}

TVirtualDataTable::~TVirtualDataTable() = default;

std::unique_ptr<TVirtualDataTable> TVirtualDataTable::FilterData(const std::u16string &, const std::u16string &) {
    RaiseCoreError(126, {TableName});
}

std::unique_ptr<TVirtualDataTable> TVirtualDataTable::GetDistinct(const std::u16string &, const std::vector<int> &) {
    RaiseCoreError(128, {TableName, ReportTag::ConfigTagName(ctDistinct)});
}

void TVirtualDataTable::LookupValue(const TLookupFieldDefinition &definition, const std::vector<TCellValue> &keyValues,
                                    const std::u16string &sort, TReportValue &value) {
    // The lock covers both the scan and the read, so two threads cannot fill one definition twice.
    // The mutex is not recursive: the scan must not come back to LookupValue of this table.
    std::lock_guard<std::mutex> guard(FLock);
    if (!FLookupCache)
        FLookupCache = std::make_unique<TDataTableLookupCache>();
    if (!FLookupCache->HasDefinition(definition)) {
        // No links and no split are passed, so the scan is not tied to any master. The sort
        // matters where keys repeat, as it settles which record comes last.
        std::unique_ptr<TVirtualDataTableState> state = CreateState(sort, {}, nullptr);
        FLookupCache->Fill(*state, definition);
    }
    FLookupCache->Lookup(definition, keyValues, value);
}

bool TVirtualDataTableState::TryAggregate(int, int, TCellValue &value) {
    value = TCellValue::FromNumber(0);
    return false;
}

void TVirtualDataTableState::MoveMasterRecord(const std::vector<TMasterDetailLink> &links, TSplitLink *) {
    // Links without a parent cursor, and parents without records, pass silently.
    for (const auto &link : links)
        if (link.ParentState && link.ParentState->RecordCount() != 0)
            RaiseCoreError(129, {Table->TableName});
}

int TVirtualDataTableState::FilteredRecordCount(const std::vector<TMasterDetailLink> &) {
    RaiseCoreError(128, {Table->TableName, ReportTag::ConfigTagName(ctSplit)});
}

void TVirtualDataTableState::MoveFirst() {
    FPosition = 0;
    DoMoveFirst();
}

void TVirtualDataTableState::MoveNext() {
    // Checked before the increment, because overflowing a signed int is undefined behaviour.
    if (FPosition == INT_MAX)
        throw EIntOverflow();
    ++FPosition;
    DoMoveNext();
}

} // namespace sheet
