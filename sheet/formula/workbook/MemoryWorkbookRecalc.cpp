// The parallel part of a recalculation: the formula cells whose tokens bound what they read, put
// into levels (a cell's level lies above those of the formula cells it reads), each level
// calculated over the recalculation threads. A cell that reads a cell calculated in reading order
// (or lies on a circular path) is calculated in reading order too.
#include <algorithm>
#include <unordered_map>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/Precedents.h"
#include "sheet/formula/workbook/MemoryWorkbook.h"

namespace sheet {

class TMemoryWorkbook::TCalcLevels {
public:
    struct TEntry {
        int Sheet, Row, Col;
        TCell Cell;
    };

    TCalcLevels(TMemoryWorkbook &book, int firstSheet, int lastSheet);
    // Levels[0] the cells that read no pending formula cell, and so on.
    std::vector<std::vector<TEntry>> Levels;

private:
    enum : std::uint8_t { sNew, sOpen, sDone };
    struct TNode {
        TEntry Entry;
        int Level = 0; // 1 for a cell that reads no pending formula cell
        std::uint8_t State = sNew;
        bool InOrder = false; // calculated in reading order
    };
    // The pending formula cells of one column between two rows, as far as a walk has got.
    struct TSegment {
        std::size_t End;
        int Level;
        bool InOrder;
    };
    struct TFrame {
        int Node;
        std::size_t Block, BlockEnd; // in FBlocks
        int Sheet, Col;              // of the segment under way
        const std::vector<int> *Column = nullptr;
        std::size_t Begin = 0, Pos = 0, End = 0;
        int SegmentLevel = 0, Level = 0;
        bool SegmentInOrder = false, InOrder = false;
    };

    TMemoryWorkbook &FBook;
    int FFirstSheet, FLastSheet;
    std::vector<TNode> FNodes;
    std::vector<std::vector<std::vector<int>>> FColumns; // [sheet - first][col - 1]: nodes by row
    std::vector<TPrecedentBlock> FBlocks;
    std::unordered_map<std::uint64_t, TSegment> FSegments;
    std::vector<TFrame> FStack;
    // Cells looked at while finding the levels; past the budget every cell goes in reading order.
    std::size_t FVisits = 0, FBudget;

    void Visit(int root);
    void Open(int node);
    bool NextSegment(TFrame &frame);
    bool PendingElsewhere(const TPrecedentBlock &block, int sheet) const;
    static std::uint64_t SegmentKey(int sheet, int col, std::size_t begin) {
        return (static_cast<std::uint64_t>(sheet) << 54) ^ (static_cast<std::uint64_t>(col) << 36) ^ begin;
    }
};

TMemoryWorkbook::TCalcLevels::TCalcLevels(TMemoryWorkbook &book, int firstSheet, int lastSheet)
    : FBook(book), FFirstSheet(firstSheet), FLastSheet(lastSheet) {
    for (int s = firstSheet; s <= lastSheet; ++s) {
        auto &columns = book.FModel->Sheets[s - 1].Columns;
        FColumns.emplace_back(columns.size());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            TColumn &column = columns[c];
            if (column.Formulas == 0)
                continue;
            for (std::size_t i = 0; i < column.Cells.size(); ++i)
                if (column.Extras[i].Formula) {
                    FColumns.back()[c].push_back(static_cast<int>(FNodes.size()));
                    TNode node;
                    node.Entry = {s, column.Cells[i].Row, static_cast<int>(c) + 1,
                                  TCell{&column.Cells[i], &column.Extras[i]}};
                    FNodes.push_back(node);
                }
        }
    }
    FBudget = 64 * FNodes.size() + (1u << 20);
    for (std::size_t i = 0; i < FNodes.size() && FVisits <= FBudget; ++i)
        Visit(static_cast<int>(i));
    if (FVisits > FBudget)
        return;
    for (const TNode &node : FNodes)
        if (!node.InOrder) {
            if (static_cast<int>(Levels.size()) < node.Level)
                Levels.resize(node.Level);
            Levels[node.Level - 1].push_back(node.Entry);
        }
}

bool TMemoryWorkbook::TCalcLevels::PendingElsewhere(const TPrecedentBlock &block, int sheet) const {
    auto &columns = FBook.FModel->Sheets[sheet - 1].Columns;
    int last = std::min(block.Col2, static_cast<int>(columns.size()));
    for (int c = block.Col1; c <= last; ++c)
        if (columns[c - 1].Formulas > 0)
            return true;
    return false;
}

void TMemoryWorkbook::TCalcLevels::Open(int node) {
    TNode &n = FNodes[node];
    n.State = sOpen;
    std::size_t first = FBlocks.size();
    if (!FindPrecedents(&FBook, *n.Entry.Cell.Extra->Formula->Tokens, n.Entry.Sheet, n.Entry.Row - 1,
                        n.Entry.Col - 1, FBlocks)) {
        FBlocks.resize(first);
        n.InOrder = true;
        n.State = sDone;
        return;
    }
    TFrame frame;
    frame.Node = node;
    frame.Block = first;
    frame.BlockEnd = FBlocks.size();
    frame.Sheet = 0;
    FStack.push_back(frame);
}

// Moves the frame to the next column segment of its blocks that holds pending cells; false at the end.
bool TMemoryWorkbook::TCalcLevels::NextSegment(TFrame &f) {
    auto less = [this](int node, int row) { return FNodes[node].Entry.Row < row; };
    for (; f.Block < f.BlockEnd; ++f.Block, f.Sheet = 0) {
        const TPrecedentBlock &b = FBlocks[f.Block];
        if (f.Sheet == 0) {
            f.Sheet = b.Sheet1;
            f.Col = b.Col1 - 1;
        }
        for (; f.Sheet <= b.Sheet2; ++f.Sheet, f.Col = b.Col1 - 1) {
            if (f.Sheet > FBook.SheetCount())
                break;
            if (f.Sheet < FFirstSheet || f.Sheet > FLastSheet) {
                // Formulas of another sheet are calculated when read, in order.
                if (PendingElsewhere(b, f.Sheet))
                    f.InOrder = true;
                continue;
            }
            const auto &columns = FColumns[f.Sheet - FFirstSheet];
            int last = std::min(b.Col2, static_cast<int>(columns.size()));
            while (++f.Col <= last) {
                const std::vector<int> &column = columns[f.Col - 1];
                if (column.empty())
                    continue;
                std::size_t begin = std::lower_bound(column.begin(), column.end(), b.Row1, less) - column.begin();
                std::size_t end = std::lower_bound(column.begin() + begin, column.end(), b.Row2 + 1, less) -
                                  column.begin();
                if (begin == end)
                    continue;
                f.Column = &column;
                f.Begin = f.Pos = begin;
                f.End = end;
                f.SegmentLevel = 0;
                f.SegmentInOrder = false;
                // A walk of a shorter segment from the same first cell (SUM(A$1:An) down a column) is taken on.
                auto known = FSegments.find(SegmentKey(f.Sheet, f.Col, begin));
                if (known != FSegments.end() && known->second.End <= end) {
                    f.Pos = known->second.End;
                    f.SegmentLevel = known->second.Level;
                    f.SegmentInOrder = known->second.InOrder;
                }
                return true;
            }
        }
    }
    return false;
}

void TMemoryWorkbook::TCalcLevels::Visit(int root) {
    if (FNodes[root].State != sNew)
        return;
    Open(root);
    while (!FStack.empty()) {
        TFrame &f = FStack.back();
        if (f.Column && f.Pos < f.End) {
            ++FVisits;
            TNode &child = FNodes[(*f.Column)[f.Pos]];
            if (child.State == sNew) {
                Open((*f.Column)[f.Pos]); // f may move
                continue;
            }
            if (child.State == sOpen) // on a circular path with this cell
                f.SegmentInOrder = true;
            else {
                f.SegmentLevel = std::max(f.SegmentLevel, child.Level);
                f.SegmentInOrder = f.SegmentInOrder || child.InOrder;
            }
            ++f.Pos;
            continue;
        }
        if (f.Column) {
            TSegment &known = FSegments[SegmentKey(f.Sheet, f.Col, f.Begin)];
            if (known.End < f.End)
                known = {f.End, f.SegmentLevel, f.SegmentInOrder};
            f.Level = std::max(f.Level, f.SegmentLevel);
            f.InOrder = f.InOrder || f.SegmentInOrder;
            f.Column = nullptr;
        }
        if (FVisits > FBudget)
            return;
        if (NextSegment(f))
            continue;
        TNode &node = FNodes[f.Node];
        node.Level = f.Level + 1;
        node.InOrder = f.InOrder;
        node.State = sDone;
        FStack.pop_back();
    }
}

int TMemoryWorkbook::RecalcThreadCount() const {
    return FModel->RecalcThreads > 0 ? FModel->RecalcThreads : MachineThreadCount();
}

void TMemoryWorkbook::CalculateIndependentCells(int firstSheet, int lastSheet) {
    // A level this small is calculated on the calling thread alone.
    constexpr std::size_t MinParallelCells = 64;
    int threads = RecalcThreadCount();
    // Reports of unsupported formulas and traces name the cell under way: they keep reading order.
    if (threads < 2 || HasUnsupportedFormulaList() || CalcTrace() || firstSheet > lastSheet)
        return;
    TCalcLevels plan(*this, firstSheet, lastSheet);
    bool parallel = false;
    for (const auto &level : plan.Levels)
        parallel = parallel || level.size() >= MinParallelCells;
    std::unique_ptr<TCalcWorkers> workers;
    if (parallel)
        workers = std::make_unique<TCalcWorkers>(*this, threads);
    auto calculate = [this](const TCalcLevels::TEntry &e) {
        TCalcState state;
        CellValueFor(e.Sheet, e.Row, e.Col, e.Cell, 0, &state);
    };
    try {
        for (const auto &level : plan.Levels) {
            if (workers && level.size() >= MinParallelCells)
                workers->ForEach(level.size(), [&](std::size_t i) { calculate(level[i]); });
            else
                for (const TCalcLevels::TEntry &e : level)
                    calculate(e);
        }
    } catch (...) {
        // The cells left are calculated in reading order, which meets the failure where a plain
        // recalculation does.
    }
    if (workers)
        CellReads += workers->HelperCellReads();
}

} // namespace sheet
