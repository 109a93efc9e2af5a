/*
 * Sorts pending formula cells into levels, each cell one above the highest pending cell it reads,
 * and calculates the levels in turn, sharing a level among threads where that pays. The
 * constructor indexes the cells by sheet and column, and a depth-first walk with its own stack
 * then finds the levels. Cells on a circular path, with precedents that can't be found or are
 * pending elsewhere, and the cells that depend on them are marked InOrder and left out of Levels.
 * The cost measured on the first cells decides whether threads are worth their start.
 */
#include "sheet/formula/calc/CalcLevels.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "sheet/formula/calc/CalcWorkers.h"

namespace sheet {

TCalcLevels::TCalcLevels(TExcelFile &file, int firstSheet, int lastSheet, const std::vector<TCalcLevelCell> &cells,
                         TPendingElsewhere pendingElsewhere)
    : FFile(file), FCells(cells), FPendingElsewhere(std::move(pendingElsewhere)), FFirstSheet(firstSheet),
      FLastSheet(lastSheet), FNodes(cells.size()) {
    // One entry per sheet from firstSheet to lastSheet, none for an empty range; each cell's sheet
    // must lie in it, as the index below isn't checked.
    FColumns.resize(lastSheet >= firstSheet ? lastSheet - firstSheet + 1 : 0);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        auto &columns = FColumns[cells[i].Sheet - firstSheet];
        if (static_cast<int>(columns.size()) < cells[i].Col)
            columns.resize(cells[i].Col);
        columns[cells[i].Col - 1].push_back(static_cast<int>(i));
    }
    // NextSegment searches the columns by bisection and needs ascending rows.
    for (auto &columns : FColumns)
        for (auto &column : columns)
            std::stable_sort(column.begin(), column.end(),
                             [&cells](int a, int b) { return cells[a].Row < cells[b].Row; });
    // Bounds the walk where many long blocks overlap: 1000 cells allow 64000 + 1048576 visits.
    // Beyond that Levels stays empty.
    FBudget = 64 * FNodes.size() + (1u << 20);
    for (std::size_t i = 0; i < FNodes.size() && FVisits <= FBudget; ++i)
        Visit(static_cast<int>(i));
    if (FVisits > FBudget)
        return;
    for (std::size_t i = 0; i < FNodes.size(); ++i)
        if (!FNodes[i].InOrder) {
            if (static_cast<int>(Levels.size()) < FNodes[i].Level)
                Levels.resize(FNodes[i].Level);
            // Levels count from 1, so cells that read no pending cell land in Levels[0].
            Levels[FNodes[i].Level - 1].push_back(static_cast<int>(i));
        }
}

void TCalcLevels::Open(int node) {
    TNode &n = FNodes[node];
    const TCalcLevelCell &cell = FCells[node];
    n.State = sOpen;
    std::size_t first = FBlocks.size();
    // Cells count rows and columns from 1, FindPrecedents gets them from 0. On failure the blocks
    // it may have added are cut off again, and the cell is done at once without a frame.
    if (!cell.Tokens || !FindPrecedents(&FFile, *cell.Tokens, cell.Sheet, cell.Row - 1, cell.Col - 1, FBlocks)) {
        FBlocks.resize(first);
        n.InOrder = true;
        n.State = sDone;
        return;
    }
    TFrame frame;
    frame.Node = node;
    // Frames keep indexes into the shared FBlocks, not pointers, because opening further cells can
    // move its storage.
    frame.Block = first;
    frame.BlockEnd = FBlocks.size();
    frame.Sheet = 0;
    FStack.push_back(frame);
}

// Moves the frame to the next column segment of its blocks that holds pending cells; false at the end.
bool TCalcLevels::NextSegment(TFrame &f) {
    auto less = [this](int node, int row) { return FCells[node].Row < row; };
    for (; f.Block < f.BlockEnd; ++f.Block, f.Sheet = 0) {
        const TPrecedentBlock &b = FBlocks[f.Block];
        // Sheet 0 means the block hasn't been started. Col begins one before the first column
        // because the loop below increments it before use.
        if (f.Sheet == 0) {
            f.Sheet = b.Sheet1;
            f.Col = b.Col1 - 1;
        }
        for (; f.Sheet <= b.Sheet2; ++f.Sheet, f.Col = b.Col1 - 1) {
            if (f.Sheet < FFirstSheet || f.Sheet > FLastSheet) {
                if (FPendingElsewhere(b, f.Sheet))
                    f.InOrder = true;
                continue;
            }
            const auto &columns = FColumns[f.Sheet - FFirstSheet];
            // Columns past the last one with pending cells are skipped, so a reference to whole
            // rows stays cheap.
            int last = std::min(b.Col2, static_cast<int>(columns.size()));
            while (++f.Col <= last) {
                const std::vector<int> &column = columns[f.Col - 1];
                if (column.empty())
                    continue;
                // Half-open range of the pending cells in the block's rows: with cells in rows 2,
                // 5 and 9, the rows 3 to 9 give begin 1 and end 3.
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
                // Only a walk that ended no later can be reused, since a longer one may include
                // levels of cells outside this block. If the known walk ended at 5 and this one
                // ends at 8, only positions 5 to 7 remain.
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

void TCalcLevels::Visit(int root) {
    if (FNodes[root].State != sNew)
        return;
    Open(root);
    while (!FStack.empty()) {
        TFrame &f = FStack.back();
        if (f.Column && f.Pos < f.End) {
            ++FVisits;
            int childIndex = (*f.Column)[f.Pos];
            TNode &child = FNodes[childIndex];
            if (child.State == sNew) {
                // Pos stays put, so the child is read again once it is done. The push can move the
                // stack's storage, so f must not be touched before the loop fetches it anew.
                Open(childIndex); // f may move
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
            // Kept per first cell for the longest walk so far, for NextSegment to continue from.
            TSegment &known = FSegments[SegmentKey(f.Sheet, f.Col, f.Begin)];
            if (known.End < f.End)
                known = {f.End, f.SegmentLevel, f.SegmentInOrder};
            f.Level = std::max(f.Level, f.SegmentLevel);
            f.InOrder = f.InOrder || f.SegmentInOrder;
            f.Column = nullptr;
        }
        // Leaves the stack unfinished; the constructor then stops visiting and builds no levels.
        if (FVisits > FBudget)
            return;
        if (NextSegment(f))
            continue;
        // Every precedent is done or on an open path by now, so the level is final and the parent
        // can read it.
        TNode &node = FNodes[f.Node];
        node.Level = f.Level + 1;
        node.InOrder = f.InOrder;
        node.State = sDone;
        FStack.pop_back();
    }
}

namespace {

// Waking the helpers for one level, with their caches cold.
constexpr double ShareSeconds = 200e-6;
// Finding the precedents and level of one cell.
constexpr double PlanSecondsPerCell = 1e-6;

} // namespace

// Threads have to save at least twice what they cost. For 1000 cells of 2 microseconds, 4 threads
// and no warm-up, 1.5 ms are saved: enough against 2 * 0.2 ms when planned, too little against 2 *
// 1.2 ms when the planning is still to do.
bool WorthThreads(std::size_t cells, const TCellCost &cost, int threads, bool planned) {
    if (threads < 2 || cells < 2)
        return false;
    const double n = static_cast<double>(cells);
    const double saved = n * cost.SecondsPerCell * (1 - 1.0 / threads) - cost.WarmUpSeconds;
    const double spent = ShareSeconds + (planned ? 0 : n * PlanSecondsPerCell);
    return saved > 2 * spent;
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::size_t CalculateFirstCells(std::size_t count, const std::function<void(std::size_t cell)> &calculate,
                                TCellCost &cost, const std::function<double()> &clock) {
    // Enough cells and time to see past the caches' first requests, and never more than a
    // sixteenth of the cells.
    constexpr double JudgeSeconds = 4e-3;
    constexpr std::size_t MinCells = 64;
    // 100 cells allow 64 measured ones, 16000 allow 1000.
    const std::size_t most = std::min(count, std::max(MinCells, count / 16));
    std::vector<double> after{0}; // after[i]: seconds when i cells were done
    after.reserve(most + 1);
    const double start = clock();
    std::size_t done = 0;
    cost = TCellCost();
    try {
        while (done < most && (done < MinCells || after.back() < JudgeSeconds)) {
            // done is raised before the call, so a cell that throws is counted in the result; cost
            // then keeps its default values.
            calculate(done++);
            after.push_back(clock() - start);
        }
    } catch (...) {
        return done;
    }
    if (done == 0)
        return 0;
    // The second half gives the steady rate, and what the first half took beyond it is warm-up. If
    // 32 of 64 cells take 3.2 ms and all take 4.8 ms, a cell costs 0.05 ms and the warm-up is 1.6
    // ms. With one cell half is 0, so the divisor stays 1.
    const std::size_t half = done / 2;
    cost.SecondsPerCell = (after[done] - after[half]) / static_cast<double>(done - half);
    cost.WarmUpSeconds = std::max(0.0, after[half] - cost.SecondsPerCell * static_cast<double>(half));
    return done;
}

long long CalculateLevels(const TExcelFile &file, int threads, const std::vector<std::vector<int>> &levels,
                          const TCellCost &cost, const std::function<void(int cell)> &calculate) {
    std::unique_ptr<TCalcWorkers> workers; // made for the first level worth sharing
    // An exception ends the run: later levels stay uncalculated, and the caller gets the read
    // count instead of the exception.
    try {
        for (const auto &level : levels) {
            // Levels must run in order because a cell reads results of lower levels; within one
            // level no cell waits for another, so their order is free.
            if (WorthThreads(level.size(), cost, threads, true)) {
                if (!workers)
                    workers = std::make_unique<TCalcWorkers>(file, threads);
                workers->ForEach(level.size(), [&](std::size_t i) { calculate(level[i]); });
            } else {
                for (int cell : level)
                    calculate(cell);
            }
        }
    } catch (...) {
    }
    // Zero when no level was shared.
    return workers ? workers->HelperCellReads() : 0;
}

} // namespace sheet
