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

// Calculates the levels in turn, each over threads (a level too small to share on the calling
// thread alone). A failure ends the run quietly: the cells left are calculated in reading order,
// which meets the failure where a plain recalculation does. Returns the cell reads the helper
// threads counted.
long long CalculateLevels(const TExcelFile &file, int threads, const std::vector<std::vector<int>> &levels,
                          const std::function<void(int cell)> &calculate);

} // namespace sheet
