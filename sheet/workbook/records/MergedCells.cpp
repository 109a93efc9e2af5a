/*
 * Keeps the merged areas of a sheet in an owning list, FRanges, with a quad tree, FTree, that
 * points into it for lookups by position. Changes to the list mostly just set FIndexDirty, and
 * Search rebuilds the tree before it walks it. The tree and each area's Index are therefore valid
 * only while the flag is clear, and code that deletes by Index must collect the positions first
 * and delete after the search. Reading a record appends its areas unchecked, while writing splits
 * the list, or the part inside a range, over as many records as the list settings ask for.
 */
#include "sheet/workbook/records/MergedCells.h"

#include <algorithm>

#include "sheet/model/core/Limits.h"
#include "sheet/workbook/records/RecordChainReader.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

TQuadRect RectOf(const TXlsCellRange &r) {
    return {r.Top, r.Left, r.Bottom, r.Right};
}

} // namespace

TMergedCellList::TMergedCellList() : FRanges(TRangeListSettings::MergedCells()) {}

void TMergedCellList::AddMergedCell(std::unique_ptr<TMergedCell> cell) {
    FRanges.Add(std::move(cell));
    FIndexDirty = true;
}

void TMergedCellList::AddRange(const TXlsCellRange &r) {
    if (r.Top < 0 || r.Top > r.Bottom || r.Bottom > ActiveMaxRowIndex() || r.Left < 0 || r.Left > r.Right ||
        r.Right > ActiveMaxColIndex() || (r.Top == r.Bottom && r.Left == r.Right))
        return;
    AddMergedCell(std::make_unique<TMergedCell>(r.Top, r.Left, r.Bottom, r.Right));
}

// The tree holds plain pointers to areas owned by FRanges, so it is emptied and refilled as a
// whole. Index is renewed in the same pass, because the removals use it as a list position.
void TMergedCellList::EnsureIndex() {
    if (!FIndexDirty)
        return;
    FTree.Clear();
    for (int i = 0; i < Count(); ++i) {
        Cell(i).Index = i;
        FTree.Add(&Cell(i));
    }
    FIndexDirty = false;
}

TXlsCellRange TMergedCellList::MergedRangeAt(int index) const {
    return FRanges.Items(index).ToCellRange(true);
}

TXlsCellRange TMergedCellList::NextMergedRange(int &cursor) const {
    if (cursor >= Count()) {
        TXlsCellRange none;
        none.Clear();
        return none;
    }
    return MergedRangeAt(cursor++);
}

// The callback must not add or delete areas of this list, as the tree is being walked while it
// runs.
void TMergedCellList::Search(const TXlsCellRange &area, bool inside,
                             const std::function<void(TMergedCell *)> &found) {
    EnsureIndex();
    FTree.Search(RectOf(area), inside, found);
}

// RectOf copies the corners before the walk starts, so overwriting out in the callback does not
// alter the area being searched.
TXlsCellRange TMergedCellList::CellMergedBounds(int row, int col) {
    TXlsCellRange out = TXlsCellRange::Create(row, col, row, col);
    Search(out, false, [&](TMergedCell *cell) { out = cell->ToCellRange(false); });
    return out;
}

// Deletes from the highest position down, so the positions still to come do not shift. Duplicates
// are skipped after sorting: {2, 5, 2} deletes 5, then 2 once.
void TMergedCellList::RemovePositions(std::vector<int> positions) {
    std::sort(positions.begin(), positions.end());
    int last = -1;
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
        if (*it != last) {
            FRanges.Delete(*it);
            last = *it;
        }
    FIndexDirty = true;
}

// Without absorb the loop is skipped and the area is added even where it overlaps others.
void TMergedCellList::MergeCells(int r1, int c1, bool absorb, int c2, int r2) {
    EnsureIndex();
    std::vector<int> absorbed;
    // Repeats until a pass no longer widens the area, since a wider area can meet further ones.
    // Take a new area (0,0)-(1,1) with (1,1)-(3,2) and (3,2)-(4,4) in the list: the first pass
    // widens it to (0,0)-(3,2), the second to (0,0)-(4,4), and the third changes nothing. An area
    // can be met in several passes, so absorbed may hold its position more than once.
    for (bool changed = absorb; changed;) {
        changed = false;
        Search(TXlsCellRange::Create(r1, c1, r2, c2), false, [&](TMergedCell *cell) {
            const int n1 = std::min(r1, cell->R1), m1 = std::min(c1, cell->C1);
            const int n2 = std::max(r2, cell->R2), m2 = std::max(c2, cell->C2);
            if (n1 != r1 || m1 != c1 || n2 != r2 || m2 != c2)
                changed = true;
            r1 = n1, c1 = m1, r2 = n2, c2 = m2;
            absorbed.push_back(cell->Index);
        });
    }
    auto cell = std::make_unique<TMergedCell>(r1, c1, r2, c2);
    // The new area goes to the end, so the positions gathered in absorbed stay valid when it is
    // added before they are deleted.
    cell->Index = Count();
    TMergedCell *added = cell.get();
    FRanges.Add(std::move(cell));
    if (!absorbed.empty()) {
        // The tree is emptied first because the removals take away areas it still points to; the
        // next search rebuilds it.
        FTree.Clear();
        RemovePositions(std::move(absorbed));
    } else {
        // Nothing was removed, so the tree is still current and takes the one new area without a
        // rebuild.
        FTree.Add(added);
    }
}

// Runs backwards so that a deletion does not make the loop skip the next area; exact duplicates
// all go.
void TMergedCellList::UnmergeExact(int r1, int c1, int c2, int r2) {
    for (int i = Count() - 1; i >= 0; --i) {
        const TMergedCell &c = Cell(i);
        if (c.R1 == r1 && c.C1 == c1 && c.R2 == r2 && c.C2 == c2)
            FRanges.Delete(i);
    }
    FIndexDirty = true;
}

// With inside set, only areas wholly in the range are removed; otherwise those that merely meet it
// go too.
void TMergedCellList::UnmergeAllInRange(int r1, int c1, bool inside, int c2, int r2) {
    std::vector<int> found;
    Search(TXlsCellRange::Create(r1, c1, r2, c2), inside, [&](TMergedCell *cell) { found.push_back(cell->Index); });
    if (!found.empty())
        RemovePositions(std::move(found));
}

void TMergedCellList::MergeRange(TMergedCellList &dest, TMergedCellList &source, const TXlsCellRange &sourceRange,
                                 int destCol, int destRow) {
    // For example, an area on rows 2 to 5 with a source range of rows 4 to 8 and destRow 10 is cut
    // to rows 4 to 5, then moved by 6 to rows 10 to 11.
    const int dRow = destRow - sourceRange.Top, dCol = destCol - sourceRange.Left;
    std::vector<TXlsCellRange> moved;
    source.Search(sourceRange, false, [&](TMergedCell *cell) {
        const int r1 = std::max(cell->R1, sourceRange.Top), r2 = std::min(cell->R2, sourceRange.Bottom);
        const int c1 = std::max(cell->C1, sourceRange.Left), c2 = std::min(cell->C2, sourceRange.Right);
        if (r2 - r1 < 1 && c2 - c1 < 1)
            return;
        moved.push_back(TXlsCellRange::Create(r1 + dRow, c1 + dCol, r2 + dRow, c2 + dCol));
        // Another list can take each area at once; this one must not change under the search.
        if (&dest != &source) {
            const TXlsCellRange &m = moved.back();
            dest.MergeCells(m.Top, m.Left, true, m.Right, m.Bottom);
        }
    });
    if (&dest == &source)
        for (const TXlsCellRange &m : moved)
            dest.MergeCells(m.Top, m.Left, true, m.Right, m.Bottom);
}

void TMergedCellList::Clear() {
    FTree.Clear();
    FRanges.Clear();
    FIndexDirty = true;
}

void TMergedCellList::CopyFrom(const TMergedCellList &other) {
    if (&other == this)
        RaiseXlsAdapterError(0);
    FRanges.CopyFrom(&other.FRanges);
    FIndexDirty = true;
}

void TMergedCellList::ExtendBounds(TSheetBounds &bounds) const {
    for (int i = 0; i < Count(); ++i) {
        const TMergedCell &c = Cell(i);
        // -1 means no column has been recorded yet; it needs its own test, as it is smaller than
        // any real column.
        if (bounds.FirstCol == -1 || bounds.FirstCol > c.C1)
            bounds.FirstCol = c.C1;
        bounds.ColBound = std::max(bounds.ColBound, c.C2 + 1);
        bounds.FirstRow = std::min(bounds.FirstRow, c.R1);
        bounds.LastRow = std::max(bounds.LastRow, c.R2);
    }
}

void TMergedCellList::InsertAndCopyRange(const TXlsCellRange &source, int insertMode, const TSheetInfo *info,
                                         int copyMode, int colCount, int rowCount, int destCol, int destRow) {
    constexpr int NoCopies = 2; // the cell lists' copy mode that copies nothing
    const int height = source.RowCount(), width = source.ColCount();
    if (insertMode == 0 || insertMode == 1) {
        if (copyMode == NoCopies)
            return;
        // Copies run downwards when rowCount is positive, else to the right. With a height of 2,
        // rowCount 3 and destRow 10 they start at rows 10, 12 and 14.
        for (int k = 0; k < std::max(rowCount, colCount); ++k)
            MergeRange(*this, *this, source, destCol + (rowCount > 0 ? 0 : k * width),
                       destRow + (rowCount > 0 ? k * height : 0));
        return;
    }
    // Whole rows (mode 2) or whole columns (mode 3) are inserted across the sheet.
    const int blockRow = insertMode == 3 ? 0 : destRow, blockCol = insertMode == 2 ? 0 : destCol;
    // The shift has to come before the copying, or the fresh copies would be moved along with the
    // existing areas.
    ShiftForInsert(TXlsCellRange::Create(blockRow, blockCol, blockRow + height - 1, blockCol + width - 1), rowCount,
                   colCount, info);
    if (copyMode != NoCopies)
        CopyContainedRanges(source, destRow, destCol, rowCount, colCount);
}

void TMergedCellList::DeleteRange(const TXlsCellRange &range, int rowCount, const TSheetInfo *info, int colCount) {
    ShiftForInsert(range, -rowCount, -colCount, info);
}

// The shift changes the areas' corners inside FRanges, so the places they hold in the tree no
// longer fit.
void TMergedCellList::ShiftForInsert(const TXlsCellRange &area, int rowCount, int colCount, const TSheetInfo *info) {
    FRanges.ShiftForInsert(area, rowCount, colCount, info);
    FIndexDirty = true;
}

void TMergedCellList::ShiftForMove(const TXlsCellRange &area, int destRow, int destCol, const TSheetInfo *info) {
    FRanges.ShiftForMove(area, destRow, destCol, info);
    FIndexDirty = true;
}

void TMergedCellList::CopyContainedRanges(const TXlsCellRange &area, int destRow, int destCol, int rowCount,
                                          int colCount) {
    FRanges.CopyContainedRanges(area, destRow, destCol, rowCount, colCount);
    FIndexDirty = true;
}

// The pointers belong to FRanges and hold only until the list changes.
std::vector<const TMergedCell *> TMergedCellList::InsideInTreeOrder(const TXlsCellRange &range) {
    std::vector<const TMergedCell *> out;
    Search(range, true, [&](TMergedCell *cell) { out.push_back(cell); });
    return out;
}

int TMergedCellList::CountRangeRecords(const TXlsCellRange &range) {
    return static_cast<int>(InsideInTreeOrder(range).size());
}

void TMergedCellList::WriteRecords(IDataStream &stream, const TXlsCellRange *range) {
    if (!range) {
        const int n = Count();
        if (n == 0)
            return;
        for (int i = 0; i < FRanges.RecordCount(n); ++i) {
            stream.WriteRecordHeader(RecordId, static_cast<std::uint16_t>(FRanges.RecordDataSize(i, n, 0)));
            FRanges.WriteRecordRanges(stream, i);
        }
        return;
    }
    // A part of the sheet: the areas inside it, in the order the tree gives them.
    const std::vector<const TMergedCell *> inside = InsideInTreeOrder(*range);
    const int n = static_cast<int>(inside.size());
    if (n == 0)
        return;
    // A temporary list with the same settings gives the part the same record split and sizes as a
    // full list. It owns its items, hence the copies.
    TRangeValuesList part(FRanges.Settings());
    for (const TMergedCell *cell : inside)
        part.Add(cell->ShallowCopy());
    for (int i = 0; i < part.RecordCount(n); ++i) {
        stream.WriteRecordHeader(RecordId, static_cast<std::uint16_t>(part.RecordDataSize(i, n, 0)));
        part.WriteRecordRanges(stream, i);
    }
}

// Counts the areas the same way WriteRecords does, so that the size agrees with what is written;
// no areas means no record and size 0.
std::int64_t TMergedCellList::StoredSize(const TXlsCellRange *range) {
    const int n = range ? CountRangeRecords(*range) : Count();
    return n == 0 ? 0 : FRanges.StoredSize(n, 0);
}

void TCellMergingRecord::AddRecordRanges(const TxBaseRecord &record, TMergedCellList &list) {
    TRecordChainReader reader(record, 0, u"MERGEDCELLS");
    const int count = reader.ReadUInt16();
    std::uint8_t b[8];
    for (int i = 0; i < count; ++i) {
        reader.Read(b, 8);
        auto word = [&](int at) { return b[at] | b[at + 1] << 8; };
        // The record stores first row, last row, first column, last column, while the constructor
        // takes both first corners before the last ones. The words 1, 3, 0, 2 become (1,0)-(3,2).
        list.AddMergedCell(std::make_unique<TMergedCell>(word(0), word(4), word(2), word(6)));
    }
}

std::unique_ptr<TxBaseRecord> TCellMergingRecord::NewOfSameClass() const {
    return std::make_unique<TCellMergingRecord>(*this);
}

} // namespace sheet
