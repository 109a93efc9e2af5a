// The parallel part of a recalculation, for any workbook: the formula cells whose tokens bound
// what they read, put into levels (a cell's level lies above those of the formula cells it reads),
// each level calculated over the recalculation threads. A cell that reads a cell left to reading
// order (or lies on a circular path) is left to reading order too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "sheet/formula/calc/Precedents.h"

namespace sheet {

class TExcelFile;
class TParsedTokenList;

// A pending formula cell; rows and columns 1-based.
struct TCalcLevelCell {
    int Sheet, Row, Col;
    const TParsedTokenList *Tokens;
};

class TCalcLevels {
public:
    // Whether the block may read a pending formula of a sheet outside the plan's sheets; such
    // formulas are calculated when read, in reading order.
    using TPendingElsewhere = std::function<bool(const TPrecedentBlock &block, int sheet)>;

    // cells: the pending formula cells of sheets firstSheet..lastSheet, in any order.
    TCalcLevels(TExcelFile &file, int firstSheet, int lastSheet, const std::vector<TCalcLevelCell> &cells,
                TPendingElsewhere pendingElsewhere);
    // Levels[0] the indexes (into cells) of those that read no pending formula cell, and so on.
    std::vector<std::vector<int>> Levels;

private:
    enum : std::uint8_t { sNew, sOpen, sDone };
    struct TNode {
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

    TExcelFile &FFile;
    const std::vector<TCalcLevelCell> &FCells;
    TPendingElsewhere FPendingElsewhere;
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
    static std::uint64_t SegmentKey(int sheet, int col, std::size_t begin) {
        return (static_cast<std::uint64_t>(sheet) << 54) ^ (static_cast<std::uint64_t>(col) << 36) ^ begin;
    }
};

// What a cell costs a recalculation: its seconds once the caches it reads are made, and the
// seconds the first cells spent making them, which each helper spends again on its own caches.
struct TCellCost {
    double SecondsPerCell = 0;
    double WarmUpSeconds = 0;
};

// Whether cells of that cost are worth sharing over threads: the time the helpers save must be
// well over what waking them costs and, for cells not yet put into levels, the plan.
bool WorthThreads(std::size_t cells, const TCellCost &cost, int threads, bool planned);

// Calculates cells 0, 1, ... of count on the calling thread, as reading order would, until they
// have taken long enough to judge the rest by (or a share of count is done), and measures their
// cost: the later half gives the seconds per cell, the excess of the earlier half the warm-up.
// Returns how many it calculated; after a failure the cost is nothing (the rest then goes in
// reading order). clock gives seconds.
std::size_t CalculateFirstCells(std::size_t count, const std::function<void(std::size_t cell)> &calculate,
                                TCellCost &cost, const std::function<double()> &clock);
double SteadySeconds();

// Calculates the levels in turn, each over threads when WorthThreads says so for its size and
// the cost, else on the calling thread alone. A failure ends the run quietly: the cells left
// are calculated in reading order, which meets the failure where a plain recalculation does.
// Returns the cell reads the helper threads counted.
long long CalculateLevels(const TExcelFile &file, int threads, const std::vector<std::vector<int>> &levels,
                          const TCellCost &cost, const std::function<void(int cell)> &calculate);

} // namespace sheet
