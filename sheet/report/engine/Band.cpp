// Band construction, reading order, cursor walks through the tree and the growth bookkeeping that
// the band run calls after it inserts or deletes cells.
#include "sheet/report/engine/Band.h"

#include <algorithm>
#include <vector>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/DataSource.h"
#include "sheet/report/engine/SheetLimits.h"

namespace sheet {

namespace {

int CheckedAdd(int a, int b) {
    int r;
    if (__builtin_add_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}

int CheckedMul(int a, int b) {
    int r;
    if (__builtin_mul_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}

// Orders by left, then top; on a shared corner the larger right or bottom comes first, so an
// enclosing range precedes the ranges inside it.
int CompareRanges(const TXlsCellRange &a, const TXlsCellRange &b) {
    if (a.Left != b.Left)
        return a.Left < b.Left ? -1 : 1;
    if (a.Top != b.Top)
        return a.Top < b.Top ? -1 : 1;
    if (a.Right != b.Right)
        return a.Right > b.Right ? -1 : 1;
    if (a.Bottom != b.Bottom)
        return a.Bottom > b.Bottom ? -1 : 1;
    return 0;
}

TXlsCellRange EmptyRange() {
    return {false, -1, -1, -1, -1};
}

} // namespace

int TRowColComparer::Compare(const ITopLeft &a, const ITopLeft &b) {
    if (a.Top() != b.Top())
        return a.Top() < b.Top() ? -1 : 1;
    if (a.Left() != b.Left())
        return a.Left() < b.Left() ? -1 : 1;
    return 0;
}

void TBandList::Delete(int index) {
    // Called for its range check alone: a bad index throws before erase could touch an invalid
    // iterator.
    Items(index);
    FItems.erase(FItems.begin() + index);
}

void TBandList::Sort() {
    std::stable_sort(FItems.begin(), FItems.end(), [](TBand *a, TBand *b) {
        // Null entries go last, and two nulls compare equal, which keeps the ordering strict as
        // stable_sort requires.
        if (!a || !b)
            return a && !b;
        return a->CompareTo(*b) < 0;
    });
}

TBand *TBandList::Items(int index) const {
    if (index < 0 || index >= Count())
        throw ERangeError();
    return FItems[index];
}

bool TBandImages::TryGetValue(const std::u16string &imageName, TOneCellValue *&value) const {
    auto it = FItems.find(imageName);
    // A name stored with a null value is reported as missing, so true guarantees a usable pointer.
    value = it == FItems.end() ? nullptr : it->second.get();
    return value != nullptr;
}

TReportParsedHyperlink *TBandHyperlinks::Items(int index) const {
    if (index < 0 || index >= Count())
        throw ERangeError();
    return FItems[index].get();
}

TBand::TBand(TBandManager *manager, std::unique_ptr<TZoduVerDataSource> dataSource, TBand *masterBand,
             TBand *searchParent, const TXlsCellRange &range, std::u16string rangeName, int bandType, bool xOption,
             std::u16string tableName, bool wholeRowsOrColumns, TExcelFile *workbook)
    : DataSource(std::move(dataSource)), MasterBand(masterBand), SearchParent(searchParent), BandType(bandType),
      RangeName(std::move(rangeName)), TableName(std::move(tableName)), XOption(xOption) {
    if (manager)
        manager->Add(this);
    if (range.HasValue) {
        // DeclaredRange keeps the range as given, while Range may be widened below to whole rows
        // or columns.
        Range = DeclaredRange = range;
        if (wholeRowsOrColumns) {
            if (bandType == 1 || bandType == 3) {
                Range.Top = 1;
                Range.Bottom = ReportMaxRow(workbook);
            } else if (bandType == 0 || bandType == 2) {
                Range.Left = 1;
                Range.Right = ReportMaxCol(workbook);
            }
        }
    } else {
        Range = DeclaredRange = EmptyRange();
    }
}

// Defined here because the header only forward-declares the data source type, which unique_ptr
// needs complete to delete.
TBand::~TBand() = default;

// Widening can make two ranges equal: full-row bands declared on columns 2-3 and 4-5 of the same
// rows both span every column. The declared ranges then decide, and the one at column 2 comes
// first.
int TBand::CompareTo(const TBand &other) const {
    const int c = CompareRanges(Range, other.Range);
    return c != 0 ? c : CompareRanges(DeclaredRange, other.DeclaredRange);
}

int TBand::RecordCount() const {
    return DataSource ? DataSource->RecordCount() : 1;
}

// The copies needed beyond the FixedCount records already laid out in the template, but at least
// one: 10 records with 3 fixed give 7, while 2 records with 3 fixed, or no records at all, give 1.
int TBand::CopyCount() const {
    const int n = RecordCount() - FixedCount;
    return n > 0 ? n : 1;
}

// Depth 0 rewinds this band alone, 1 adds its direct children, and any other value is passed on
// unchanged and so reaches the whole subtree. A band without a data source still passes the rewind
// to its children.
void TBand::MoveFirstRecursive(int depth) {
    if (DataSource)
        DataSource->MoveFirst();
    if (depth == 0)
        return;
    for (TBand *child : Children) {
        // The child's source is told of the master's new record before it is rewound itself.
        if (child->DataSource)
            child->DataSource->MoveMasterRecord();
        child->MoveFirstRecursive(depth == 1 ? 0 : depth);
    }
}

// Advances this band only; the children restart at their first record under the new master record.
// Without a data source there is nothing to advance, so the children keep their positions. Depth
// works as in MoveFirstRecursive.
void TBand::MoveNextRecursive(int depth) {
    if (!DataSource)
        return;
    DataSource->MoveNext();
    if (depth == 0)
        return;
    for (TBand *child : Children) {
        if (child->DataSource)
            child->DataSource->MoveMasterRecord();
        child->MoveFirstRecursive(depth == 1 ? 0 : depth);
    }
}

void TBand::SetContainsObjects(bool value) {
    ContainsObjects = value;
    for (int i = Children.Count() - 1; i >= 0; --i)
        Children.Items(i)->SetContainsObjects(value);
}

bool TBand::HasCrossBandInTree() const {
    if (CrossBand)
        return true;
    return std::any_of(Children.begin(), Children.end(), [](TBand *c) { return c->HasCrossBandInTree(); });
}

// The band keeps a plain total, while its direct master records which columns the rows were added
// over, since bands side by side can grow by different amounts. Masters further up are not updated
// here.
void TBand::AddRowsAt(int count, int firstCol, int lastCol, int colOffset) {
    AddedRows = CheckedAdd(AddedRows, count);
    if (MasterBand)
        MasterBand->RecordAddedRows(count, firstCol, lastCol, colOffset);
}

void TBand::AddColumnsAt(int count, int firstRow, int lastRow, int rowOffset) {
    AddedColumns = CheckedAdd(AddedColumns, count);
    if (MasterBand)
        MasterBand->RecordAddedColumns(count, firstRow, lastRow, rowOffset);
}

void TBand::RecordAddedRows(int count, int firstCol, int lastCol, int colOffset) {
    // The list is created on the first growth and starts at the band's left column moved by that
    // call's offset; later calls do not move the start.
    if (!AddedRowsByColumn)
        AddedRowsByColumn = std::make_unique<TAddedRowColList>(CheckedAdd(colOffset, Range.Left));
    AddedRowsByColumn->Add(firstCol, lastCol, count);
}

void TBand::RecordAddedColumns(int count, int firstRow, int lastRow, int rowOffset) {
    if (!AddedColumnsByRow)
        AddedColumnsByRow = std::make_unique<TAddedRowColList>(CheckedAdd(rowOffset, Range.Top));
    AddedColumnsByRow->Add(firstRow, lastRow, count);
}

int TBand::OwnCrossColumnsBefore(int column, int row) const {
    if (!CrossBand)
        return 0;
    int sum = 0;
    // The template already holds one copy, so a band on columns 3-4 with CopiesMade 4 has added 3
    // x 2 = 6 columns. They count for column 4 onwards but not for column 3, the band's own left
    // edge, and only on rows the band covers.
    for (TBand *child : CrossBand->Children)
        if (child->IsCrossed && child->BandType == btFixedColumns && child->Left() < column && child->CopiesMade > 0 &&
            child->Top() <= row && row <= child->Bottom())
            sum = CheckedAdd(sum, CheckedMul(child->CopiesMade - 1, child->Right() - child->Left() + 1));
    return sum;
}

int TBand::CrossColumnsBefore(int column, int row) const {
    return MasterBand ? MasterBand->OwnCrossColumnsBefore(column, row) : 0;
}

// With 5 parsed rows from row 10 and a master on rows 12-13 standing on a middle record, first is
// 12 - 10 = 2 and end is 13 - 10 + 1 = 4. Each bound is searched separately, so the two may come
// from different masters; masters without a data source are skipped. Band types other than the
// fixed ones keep all their rows.
void TBand::FixedRowWindow(int &first, int &end) const {
    const int rows = static_cast<int>(RowValues.size());
    first = 0;
    end = rows;
    if (BandType != btFixedRows && BandType != btFixedColumns)
        return;
    auto onFirst = [](TBand *b) { return b->DataSource->Position() <= 0; };
    auto onLast = [](TBand *b) { return b->DataSource->Position() >= b->DataSource->RecordCount() - 1; };
    for (TBand *m = MasterBand; m; m = m->MasterBand)
        if (m->DataSource && !onFirst(m)) {
            first = std::max(0, std::min(rows, m->Top() - Top()));
            break;
        }
    for (TBand *m = MasterBand; m; m = m->MasterBand)
        if (m->DataSource && !onLast(m)) {
            end = std::max(0, std::min(rows, m->Bottom() - Top() + 1));
            break;
        }
}

void TBand::SetChunkCountFromBands(const std::vector<TBand *> &bands) {
    TMasterSplitDataTable *split = DataSource ? DataSource->AsSplitTable() : nullptr;
    if (!split)
        return;
    for (TBand *band : bands) {
        // Table names ignore case everywhere else in the engine, so here too.
        if (!band || !band->DataSource || !StrEqualsByMode(band->TableName, split->DetailTableName, 1))
            continue;
        const int count = band->DataSource->FilteredRecordCount();
        // Rounds up so that a partial chunk counts: 10 records split by 4 give (10 + 3) / 4 = 3.
        // The guard also prevents a division by zero. The loop runs on, so the last matching band
        // sets the count.
        split->ChunkCountWithoutDetail =
            count <= 0 || split->SplitCount <= 0 ? 0 : (count + split->SplitCount - 1) / split->SplitCount;
    }
}

void TBand::Release(TBand *band, TBandManager *manager) {
    if (!band)
        return;
    // RefCount counts owners beyond the first, so at 0 the caller is the last one and the band is
    // freed.
    if (band->RefCount >= 1) {
        --band->RefCount;
        return;
    }
    // The band leaves the manager before it is deleted; otherwise Clear would delete it a second
    // time.
    if (manager)
        manager->Remove(band);
    band->RowValues.clear();
    band->DataSource.reset();
    for (TBand *child : band->Children)
        Release(child, manager);
    delete band;
}

void TBandManager::Add(TBand *band) {
    // The set rejects duplicates, so FOrder holds each band once, in the order of insertion.
    if (FBands.insert(band).second)
        FOrder.push_back(band);
}

void TBandManager::Remove(TBand *band) {
    if (FBands.erase(band))
        FOrder.erase(std::find(FOrder.begin(), FOrder.end(), band));
}

void TBandManager::ForEach(const std::function<void(TBand *)> &callback) const {
    // Iterates over a copy, so a callback may add or remove bands without invalidating the loop.
    // Added bands are not visited, and removed ones still are.
    const std::vector<TBand *> bands = FOrder;
    for (TBand *band : bands)
        callback(band);
}

void TBandManager::Clear() {
    std::vector<TBand *> bands;
    // Both containers are emptied before the first delete. RefCount is ignored and Children are
    // not followed: each band is freed through its own entry.
    bands.swap(FOrder);
    FBands.clear();
    for (auto it = bands.rbegin(); it != bands.rend(); ++it)
        delete *it;
}

} // namespace sheet
