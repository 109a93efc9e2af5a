// A cursor over a record source is either direct (moves are the record source's own) or
// materialized: the records that pass the filters, the master links and the distinct test, as
// bookmarks in sort order.
#include "sheet/report/engine/RecordSourceProvider.h"

#include <algorithm>
#include <unordered_set>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/FilterParser.h"

namespace sheet {

namespace {

// A record source with a field of this name supplies its own record count there, in its first
// record; see CachedCount.
const std::u16string CountFieldName = u"__ZODUVERCOUNT";

// A record that passed, with its sort values in the order of FSort; the vector is empty without a
// sort.
struct TSortRowBk {
    TVozoBookmark Bookmark;
    std::vector<TCellValue> Keys;
};

// Display updates of the record source stay off while it is walked, also when the walk fails.
class TControlsDisabled {
public:
    // Tied to a scope, so the enabling call follows the disabling one on every way out.
    explicit TControlsDisabled(TVozoFeeder &source) : FSource(source) { FSource.DisableControls(); }
    ~TControlsDisabled() { FSource.EnableControls(); }
    TControlsDisabled(const TControlsDisabled &) = delete;
    TControlsDisabled &operator=(const TControlsDisabled &) = delete;

private:
    TVozoFeeder &FSource;
};

// Walks one record source for a band. Rows are built on first use after creation or after a change
// of links, by EnsureBuilt. Materialized, the position is FIndex into FRows and the source is
// moved only to read a value; direct, the source's own position is the cursor and FCurrent
// remembers it. The source is not owned and may be moved by other states too.
class TVozoFeederVirtualTableState : public TVirtualDataTableState {
public:
    TVozoFeederVirtualTableState(TVozoFeederVirtualTable *table, const std::u16string &sort,
                                 const std::vector<TMasterDetailLink> &links, TSplitLink *splitLink)
        : TVirtualDataTableState(table), FSource(table->RecordSource()), FSort(ParseSortText(sort)),
          FDistinct(table->DistinctColumns()), FCountByScan(table->CountByScan()), FLinks(links),
          FSplitLink(splitLink) {
        // The parsers are built once per state and evaluated per record in Accepts; the table
        // resolves the column names.
        for (const std::u16string &filter : table->Filters())
            FParsers.push_back(std::make_unique<TSimpleFilterParser>(
                filter, table->TableName,
                std::make_unique<TDelegatedLinqFieldDefinitions>(
                    [table](const std::u16string &name) { return table->GetColumn(name); })));
        FSource->Open();
        // Where the source stood at the start, so that the destructor can put it back.
        FInitial = FSource->GetBookmark();
        FHasInitial = true;
        FCurrent = FInitial;
    }

    // Nothing may leave a destructor, hence the catch. The position is put back only while the
    // source is open and FHasInitial still holds; a change of master record gives that up.
    ~TVozoFeederVirtualTableState() override {
        FParsers.clear();
        try {
            if (FHasInitial && FSource->Active() && FSource->BookmarkValid(FInitial))
                FSource->GotoBookmark(FInitial);
        } catch (...) {
            // A record source that cannot go back keeps its place; nothing is lost.
        }
    }

    // Under a split, the size of the current chunk: 25 records in chunks of 10 give 5 at position
    // 2, and 0 at position 3, where count - start is -5. The product is taken in 64 bits.
    int RecordCount() override {
        const int count = WholeCount();
        if (!FSplitLink)
            return count;
        const long long start = static_cast<long long>(FSplitLink->SplitState->Position()) * FSplitLink->SplitCount;
        return static_cast<int>(std::max(0LL, std::min<long long>(count - start, FSplitLink->SplitCount)));
    }

    // Takes over the new links and builds at once, since the count needs the rows.
    int FilteredRecordCount(const std::vector<TMasterDetailLink> &links) override {
        ReopenAtEnd();
        // The source may have been reopened or is about to be walked for another master, so its
        // first position is no longer restored.
        FHasInitial = false;
        FLinks = links;
        FNeedsRebuild = true;
        return WholeCount(); // all records: a split master counts its chunks with it
    }

    // Only marks the rows as outdated; the next access builds them. That access reads the parent's
    // values as they are then, so the parent must stand on its new record by that time.
    void MoveMasterRecord(const std::vector<TMasterDetailLink> &links, TSplitLink *splitLink) override {
        FSplitLink = splitLink;
        ReopenAtEnd();
        FHasInitial = false;
        FLinks = links;
        FNeedsRebuild = true;
    }

    // Leaves the source on the record it read. An index outside the rows gives an empty value.
    void GetValue(int column, TReportValue &value) override {
        EnsureBuilt();
        value.Clear();
        if (FMaterialized) {
            if (FIndex < 0 || FIndex >= static_cast<int>(FRows.size()))
                return;
            FSource->GotoBookmark(FRows[FIndex].Bookmark);
        } else if (FSharesCursor) {
            // Another state may have moved the shared source since the last step here.
            FSource->GotoBookmark(FCurrent);
        }
        if (!FSource->Eof())
            value = ReadVozoField(*FSource, column);
    }

    // Random access by a zero-based row, without moving this cursor: the source's place is saved
    // first and put back after the read. The build has to come before the saving, since it walks
    // the source itself.
    void GetValueAt(int row, int column, TReportValue &value) override {
        EnsureBuilt();
        value.Clear();
        const TVozoBookmark saved = FSource->GetBookmark();
        if (FMaterialized) {
            if (row < 0 || row >= static_cast<int>(FRows.size()))
                return;
            FSource->GotoBookmark(FRows[row].Bookmark);
        } else {
            // Record numbers are 1-based, so row 0 is record 1.
            FSource->SetRecNo(row + 1);
        }
        if (!FSource->Eof())
            value = ReadVozoField(*FSource, column);
        if (FSource->BookmarkValid(saved))
            FSource->GotoBookmark(saved);
    }

    // Rebuild of a detail calls this on its parent to get the link value. It reads the current
    // record like GetValue but puts the source back, because master and detail can sit on the same
    // source.
    void GetValueForDetail(int column, TReportValue &value) override {
        EnsureBuilt();
        value.Clear();
        const TVozoBookmark saved = FSource->GetBookmark();
        if (FMaterialized) {
            if (FIndex < 0 || FIndex >= static_cast<int>(FRows.size()))
                return;
            FSource->GotoBookmark(FRows[FIndex].Bookmark);
        } else if (FSharesCursor && FSource->BookmarkValid(FCurrent)) {
            FSource->GotoBookmark(FCurrent);
        }
        if (!FSource->Eof())
            value = ReadVozoField(*FSource, column);
        if (FSource->BookmarkValid(saved))
            FSource->GotoBookmark(saved);
    }

    // Under a split the chunk's first record is the start: position 2 with chunks of 10 begins at
    // index 20, which is record number 21.
    void DoMoveFirst() override {
        EnsureBuilt();
        const int start = FSplitLink ? FSplitLink->SplitState->Position() * FSplitLink->SplitCount : 0;
        if (FMaterialized) {
            // The source is not touched here; GetValue goes to the row's bookmark when a value is
            // wanted.
            FIndex = start;
            return;
        }
        FSource->First();
        if (start > 0 && FSource->RecNo() != start + 1)
            FSource->SetRecNo(start + 1);
        FCurrent = FSource->GetBookmark();
    }

    // Materialized, the index may run past the last row, where reads give empty values.
    void DoMoveNext() override {
        EnsureBuilt();
        if (FMaterialized) {
            ++FIndex;
            return;
        }
        // With a shared source the step has to start from this cursor's own record, not from where
        // the other state left the source.
        if (FSharesCursor && FSource->BookmarkValid(FCurrent))
            FSource->GotoBookmark(FCurrent);
        FSource->Next();
        FCurrent = FSource->GetBookmark();
    }

    // Pairs with RestorePosition and holds one position; a second call overwrites the first.
    void SavePosition() override {
        FSavedPosition = FPosition;
        FSavedIndex = FIndex;
        FSaved = FMaterialized ? 0 : FSource->GetBookmark();
    }

    // The index is enough for materialized rows. For a direct cursor the source goes back as well,
    // and FCurrent with it, or the next shared step would start from the wrong record.
    void RestorePosition() override {
        FPosition = FSavedPosition;
        FIndex = FSavedIndex;
        if (!FMaterialized && FSource->BookmarkValid(FSaved)) {
            FSource->GotoBookmark(FSaved);
            FCurrent = FSaved;
        }
    }

    // True when the other table, below its wrappers, reads the same record source object. From
    // then on this state returns to FCurrent before it reads or steps.
    bool SharesCursorWith(TVirtualDataTable *table) override {
        auto *other = dynamic_cast<TVozoFeederVirtualTable *>(table ? table->UnderlyingTable() : nullptr);
        if (!other || other->RecordSource() != FSource)
            return false;
        FSharesCursor = true;
        FCurrent = FSource->GetBookmark();
        return true;
    }

private:
    TVozoFeeder *FSource;
    bool FMaterialized = false;
    std::vector<TSortRowBk> FRows;
    int FIndex = 0;
    std::vector<std::unique_ptr<TSimpleFilterParser>> FParsers;
    std::vector<TColumnAndOrder> FSort;
    std::vector<int> FDistinct;
    bool FCountByScan;
    std::vector<TMasterDetailLink> FLinks;
    TVozoBookmark FCurrent = 0, FSaved = 0, FInitial = 0;
    bool FHasInitial = false;
    int FSavedPosition = 0, FSavedIndex = 0;
    // -1 until counted; Rebuild resets it.
    int FCachedCount = -1;
    bool FNeedsRebuild = true;
    bool FSharesCursor = false;
    TSplitLink *FSplitLink;

    // A link resolved for one build: the child field and the master's value. Reading the master
    // once before the walk keeps it from being asked for, and the source from being moved, at
    // every record.
    struct TLinkValue {
        int Field;
        TCellValue Master;
    };

    // Only a source at its end is reopened; one in the middle of its records keeps its place. A
    // TBufferedVozoFeeder goes back to its first record this way without loading again.
    void ReopenAtEnd() {
        if (FSource->Active() && FSource->Eof()) {
            FSource->Close();
            FSource->Open();
        }
    }

    // Counts without regard to the split link.
    int WholeCount() {
        EnsureBuilt();
        return FMaterialized ? static_cast<int>(FRows.size()) : CachedCount();
    }

    void EnsureBuilt() {
        if (FNeedsRebuild)
            Rebuild();
    }

    // Decides the mode and, if materialized, collects the rows in one walk: links and sort columns
    // are resolved first, then each record is filtered and tested for duplicates, and last the
    // rows are sorted.
    void Rebuild() {
        FNeedsRebuild = false;
        FCachedCount = -1;
        FRows.clear();
        FIndex = 0;
        // One filter, link, sort key or distinct column is enough. A link counts here even if it
        // is passed over below.
        FMaterialized = !FParsers.empty() || !FLinks.empty() || !FSort.empty() || !FDistinct.empty();
        if (!FMaterialized)
            return;
        std::vector<TLinkValue> links;
        for (const auto &link : FLinks) {
            // A link without a parent state or child column, or whose child column the source
            // lacks, does not restrict the rows.
            if (!link.ParentState || link.ChildColumnName.empty())
                continue;
            const int field = FSource->FindField(link.ChildColumnName);
            if (field < 0)
                continue;
            // FRows is empty and the mode materialized at this point, so the detail counts 0
            // records instead of showing all of them.
            if (link.ParentState->Eof())
                return; // no master record: nothing to show
            TReportValue master;
            link.ParentState->GetValueForDetail(link.ParentColumn, master);
            links.push_back({field, master.Value.Resolved()});
        }
        std::vector<int> sortFields;
        for (const auto &key : FSort) {
            // Looked up before the walk, so an unknown sort column raises core error 43 with its
            // name and the table's before any record is read.
            const int field = FSource->FindField(key.Column);
            if (field < 0)
                RaiseCoreError(43, {key.Column, Table->TableName});
            sortFields.push_back(field);
        }
        std::unordered_set<std::vector<TCellValue>, TArrayOfObjectComparer, TArrayOfObjectComparer> seen;
        {
            TControlsDisabled quiet(*FSource);
            for (FSource->First(); !FSource->Eof(); FSource->Next()) {
                if (!Accepts(links))
                    continue;
                // The first record in source order with a given tuple stays. Since the test
                // follows Accepts, a record that was filtered out does not use up its tuple.
                if (!FDistinct.empty()) {
                    std::vector<TCellValue> tuple;
                    for (int column : FDistinct)
                        tuple.push_back(ReadVozoField(*FSource, column).Value);
                    if (!seen.insert(std::move(tuple)).second)
                        continue;
                }
                // The keys are copied during the walk, so sorting compares values in memory and
                // needs no moves of the source.
                TSortRowBk row{FSource->GetBookmark(), {}};
                for (int field : sortFields)
                    row.Keys.push_back(ReadVozoField(*FSource, field).Value);
                FRows.push_back(std::move(row));
            }
        }
        // The first key that differs decides, and full ties keep the source order. With "Region,
        // Amount DESC" the rows (A, 5), (B, 9), (A, 7) become (A, 7), (A, 5), (B, 9).
        if (!FSort.empty())
            std::stable_sort(FRows.begin(), FRows.end(), [this](const TSortRowBk &a, const TSortRowBk &b) {
                for (std::size_t k = 0; k < FSort.size(); ++k) {
                    const int c = TCellValue::Compare(a.Keys[k], b.Keys[k]);
                    if (c != 0)
                        return FSort[k].Descending ? c > 0 : c < 0;
                }
                return false;
            });
    }

    // Judges the record the source stands on: all filters and all links must agree. Both sides of
    // a link are compared resolved.
    bool Accepts(const std::vector<TLinkValue> &links) {
        for (const auto &parser : FParsers)
            if (!parser->Evaluate([this](int field, TReportValue &value) { value = ReadVozoField(*FSource, field); }))
                return false;
        for (const auto &link : links)
            if (!TCellValue::SameAs(ReadVozoField(*FSource, link.Field).Value.Resolved(), link.Master))
                return false;
        return true;
    }

    // The count for direct mode, kept until the next Rebuild. The source's count field comes
    // first, then its RecordCount unless the table asks for a scan, then a walk over the records.
    int CachedCount() {
        if (FCachedCount >= 0)
            return FCachedCount;
        const int countField = FSource->FindField(CountFieldName);
        if (countField >= 0) {
            FSource->First();
            FCachedCount = FSource->Eof() || FSource->FieldIsNull(countField)
                               ? 0
                               : static_cast<int>(ReadVozoField(*FSource, countField).Value.ToNumber());
            return FCachedCount;
        }
        if (!FCountByScan) {
            FCachedCount = FSource->RecordCount();
            // A source that cannot tell answers -1, which leads on to the walk.
            if (FCachedCount >= 0)
                return FCachedCount;
        }
        // The walk ends at Eof, so the place is saved for the cursor that is using the source.
        const TVozoBookmark saved = FSource->GetBookmark();
        int count = 0;
        {
            TControlsDisabled quiet(*FSource);
            for (FSource->First(); !FSource->Eof(); FSource->Next())
                ++count;
        }
        if (FSource->BookmarkValid(saved))
            FSource->GotoBookmark(saved);
        FCachedCount = count;
        return count;
    }
};

} // namespace

// Splits at commas and skips blank pieces, so an empty text gives no keys and no sort. The order
// is ascending unless DESC follows the column, in any letter case.
std::vector<TColumnAndOrder> ParseSortText(const std::u16string &sort) {
    std::vector<TColumnAndOrder> result;
    for (const std::u16string &piece : StrSplit(sort, u",")) {
        const std::u16string part = StrTrim(piece);
        if (part.empty())
            continue;
        TColumnAndOrder key{part, false};
        const std::size_t blank = part.find_last_of(u' ');
        // Only a last word of three or more letters can be a direction. "Amount desc" gives Amount
        // descending, while "Last Name" stays a column name with a blank in it.
        if (blank != std::u16string::npos && blank > 0 && part.size() - blank - 1 > 2) {
            const std::u16string word = StrToUpperInvariant(part.substr(blank + 1));
            if (word == u"DESC" || word == u"ASC")
                key = {StrTrim(part.substr(0, blank)), word == u"DESC"};
        }
        result.push_back(key);
    }
    return result;
}

// Null is tested first, because the typed reads would turn it into values such as 0 or false.
TReportValue ReadVozoField(TVozoFeeder &source, int field) {
    if (source.FieldIsNull(field))
        return {};
    switch (source.FieldKind(field)) {
    case vfkText:
        return TReportValue::FromCellValue(TCellValue::FromText(source.FieldText(field)));
    case vfkInteger:
    case vfkLargeInt:
        return TReportValue::FromCellValue(TCellValue::FromNumber(static_cast<double>(source.FieldInteger(field))));
    case vfkBoolean:
        return TReportValue::FromCellValue(TCellValue::FromBoolean(source.FieldBoolean(field)));
    case vfkFloat:
        return TReportValue::FromCellValue(TCellValue::FromNumber(source.FieldFloat(field)));
    case vfkDateTime:
        return TReportValue::FromCellValue(TCellValue::FromDateTime(source.FieldDateTime(field)));
    // Bytes travel as an image and leave the cell value itself empty.
    case vfkBytes: {
        TReportValue value;
        value.Image = source.FieldBytes(field);
        return value;
    }
    default:
        return TReportValue::FromCellValue(source.FieldVariant(field));
    }
}

TVozoFeederVirtualTable::TVozoFeederVirtualTable(std::u16string name, bool countByScan, bool ownsRecordSource,
                                                 TVozoFeeder *recordSource, TVirtualDataTable *createdBy)
    : TVozoFeederVirtualTable(std::move(name), countByScan, ownsRecordSource, recordSource, createdBy, {}, {}) {}

// FWasActive is taken before anything here opens the source, and tells the destructor whether to
// close it. The null test in the initializer is needed because error 94 is raised only later, in
// the body.
TVozoFeederVirtualTable::TVozoFeederVirtualTable(std::u16string name, bool countByScan, bool ownsRecordSource,
                                                 TVozoFeeder *recordSource, TVirtualDataTable *createdBy,
                                                 std::vector<std::u16string> filters, std::vector<int> distinctColumns)
    : TVirtualDataTable(std::move(name), createdBy), FFilters(std::move(filters)),
      FDistinctColumns(std::move(distinctColumns)), FCountByScan(countByScan), FRecordSource(recordSource),
      FWasActive(recordSource && recordSource->Active()) {
    if (!FRecordSource)
        RaiseCoreError(94);
    if (ownsRecordSource)
        FKeep.reset(recordSource);
}

// Closes only what was closed at construction. A table derived while the source was open therefore
// leaves it open for its parent. FKeep is released after this body, so the source still exists
// here.
TVozoFeederVirtualTable::~TVozoFeederVirtualTable() {
    if (!FWasActive && FRecordSource->Active())
        FRecordSource->Close();
}

// Opening waits until columns or a state are asked for, so a table that is never used does not
// open its source.
void TVozoFeederVirtualTable::EnsureOpen() {
    if (!FRecordSource->Active())
        FRecordSource->Open();
}

int TVozoFeederVirtualTable::ColumnCount() {
    EnsureOpen();
    return FRecordSource->FieldCount();
}

int TVozoFeederVirtualTable::GetColumn(const std::u16string &columnName) {
    EnsureOpen();
    return FRecordSource->FindField(columnName);
}

std::u16string TVozoFeederVirtualTable::GetColumnName(int columnIndex) {
    EnsureOpen();
    return FRecordSource->FieldName(columnIndex);
}

std::u16string TVozoFeederVirtualTable::GetColumnCaption(int columnIndex) {
    EnsureOpen();
    std::u16string label = FRecordSource->FieldDisplayLabel(columnIndex);
    return label.empty() ? FRecordSource->FieldName(columnIndex) : label;
}

// The state holds plain pointers to the record source and to splitLink, so both must outlive it.
std::unique_ptr<TVirtualDataTableState>
TVozoFeederVirtualTable::CreateState(const std::u16string &sort, const std::vector<TMasterDetailLink> &links,
                                     TSplitLink *splitLink) {
    EnsureOpen();
    return std::make_unique<TVozoFeederVirtualTableState>(this, sort, links, splitLink);
}

// Returns a new table over the same record source and reads no records. Filters add up: filtering
// an already filtered table leaves the records that pass both.
std::unique_ptr<TVirtualDataTable> TVozoFeederVirtualTable::FilterData(const std::u16string &newTableName,
                                                                       const std::u16string &rowFilter) {
    std::vector<std::u16string> filters = FFilters;
    if (!rowFilter.empty()) {
        // Built only for its constructor's checks, so that what it rejects surfaces here and not
        // when a state is created.
        TSimpleFilterParser check(rowFilter, TableName,
                                  std::make_unique<TDelegatedLinqFieldDefinitions>(
                                      [this](const std::u16string &name) { return GetColumn(name); }));
        filters.push_back(rowFilter);
    }
    // Created as not owning, then given a share of FKeep; passing true would set up a second,
    // separate owner of the same object.
    auto table = std::make_unique<TVozoFeederVirtualTable>(newTableName, FCountByScan, false, FRecordSource, this,
                                                           std::move(filters), FDistinctColumns);
    table->FKeep = FKeep;
    return table;
}

// The filters carry over. Given columns replace the present distinct columns, and an empty list
// keeps them.
std::unique_ptr<TVirtualDataTable> TVozoFeederVirtualTable::GetDistinct(const std::u16string &newTableName,
                                                                        const std::vector<int> &columns) {
    auto table = std::make_unique<TVozoFeederVirtualTable>(newTableName, FCountByScan, false, FRecordSource, this,
                                                           FFilters, columns.empty() ? FDistinctColumns : columns);
    table->FKeep = FKeep;
    return table;
}

} // namespace sheet
