// Results of SUM, PRODUCT, MIN(A), MAX(A), COUNT, COUNTA, AVERAGE(A) and the squared-difference
// folds over one block of cells, kept while the cache is enabled so that a block referenced by many
// formulas is folded once. The workbook enables it around a recalculation and clears it at the end
// and whenever a cell changes, so no evaluation ever reads a result older than the cells.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sheet/model/core/Dictionary.h"
#include "sheet/model/values/FormulaValue.h"

namespace sheet {

class TCalcState;

// Zero-filled and compared as raw bytes.
struct TCacheRange {
    std::int32_t Sheet1, Sheet2, Row1, Row2, Col1, Col2;
    std::int32_t OptionBits;
    std::int32_t Reserved;
    std::int32_t Qualifier[2];
    std::uint8_t NotCacheable;
    std::uint8_t Padding[7];

    bool operator==(const TCacheRange &o) const;
    int GetHashCode() const;
};
static_assert(sizeof(TCacheRange) == 48);

class TCacheRangeComparer : public IEqualityComparer<TCacheRange> {
public:
    bool Equals(const TCacheRange &a, const TCacheRange &b) const override { return a == b; }
    int GetHashCode(const TCacheRange &key) const override;
};

TCacheRange MakeCacheRange(int sheet1, int sheet2, int row1, int row2, int col1, int col2, double qualifier,
                           const TCalcState *state);
TCacheRange MakeBlockCacheRange(int sheet1, int sheet2, int row1, int row2, int col1, int col2,
                                const TCalcState *state);

// Slots of the double results.
enum : int { acSum = 0, acProduct = 1, acMinA = 2, acMin = 3, acMaxA = 4, acMax = 5, acDoubleSlots = 6 };
// Slots of the sum-and-count results.
enum : int {
    acCount = 0,
    acCountABlanks = 1,
    acCountA = 2,
    acAverage = 3,
    acAverageA = 4,
    acSquaredDiffA = 5,
    acSquaredDiff = 6,
    acAverageSlots = 7
};

// The sums of a one-sheet block that keeps its first row while its last row grows (SUM(A$1:An) down
// a column): the sum after each row, taken in the order a walk of the block adds the cells, so
// every such SUM costs only the rows its block is longer than the longest one folded so far.
struct TRunningSum {
    std::vector<double> Sums; // Sums[i]: the sum of the block's rows up to its first row + i
    int ErrorRow = 0;         // the first row holding an error, 0 while none has been met
    int Error = 0;
    bool Growing = false; // a fold is running: a formula inside the block asks for the same block
    // The leading sums made of whole numbers whose magnitudes add up to at most 2^52: each of them
    // is exact, so the difference of two is the exact sum of the rows between, in any order.
    int ExactSums = 0;
    bool Exact = true;
    double Magnitude = 0;
};

// The numbers of a block in ascending order, made once the block's ordered COUNTIFs (or exact
// MATCHes) repeat within a recalculation: COUNTIF(A:A,">"&C1) down a column counts by binary search.
// For exact MATCHes of numbers in one column the positions go with them, ordered by number, then
// position; those are kept by the column's top row and grow down with the longest column asked for.
// COUNTIF's are kept by the block's top row and columns as well, and also hold the numbers in the
// walk's order with their rows, so that a range ending on another row counts the rows it differs by.
struct TSortedNumbers {
    int Requests = 0;
    bool Made = false;
    int Rows = 0; // the rows read, from the top row
    std::vector<double> Numbers;
    std::vector<int> Positions;
    std::vector<double> Walked;  // for COUNTIF: the numbers in the walk's order
    std::vector<int> WalkedRows; // and their rows from the top row, ascending
};

// The cells of a one-sheet block as COUNTIFS, SUMIFS, AVERAGEIFS, MINIFS and MAXIFS test and fold
// them, position by position (row-major) over the block's used rows, made once the block's criteria
// repeat within a recalculation: COUNTIFS(A:A,">"&C1,B:B,"<="&B1) down a column reads A and B
// once, and an ordered number criterion finds its matches by binary search in the order. The block
// is kept by its top row and columns; it holds the rows read so far and grows when a longer range
// with the same top asks for it.
struct TBlockValues {
    enum TKind : std::uint8_t { Empty = 0, Number = 1, Other = 2 };
    int Requests = 0;
    bool Made = false;
    int Rows = 0;                    // the rows held, from the top row
    // SUMPRODUCT's factors stop at the first error: its row (1 for the top row; 0 for none) and code.
    int ErrorRow = 0, Error = 0;
    bool OnlyNumbers = true;         // numbers and empty cells alone: no text, logical or error
    std::vector<std::uint8_t> Kinds; // per position
    std::vector<double> Numbers;     // per position, 0 where no number
    // The positions of the numbers ordered by number, then position; made on first use.
    bool OrderMade = false;
    std::vector<int> Order;
};

class TAggregateCache {
public:
    static constexpr int MaxEntriesPerSlot = 2000;

    bool Enabled() const { return FEnabled; }
    void EnableAggregateCache() { FEnabled = true; }
    void ClearAggregateCache();

    bool TryGetCachedDouble(int slot, const TCacheRange &key, double &value) const;
    bool TryGetCachedAverage(int slot, const TCacheRange &key, TAverageValue &value) const;
    void StoreCachedDouble(int slot, const TCacheRange &key, double value);
    void StoreCachedAverage(int slot, const TCacheRange &key, const TAverageValue &value);
    // Results of a function over several blocks (SUMPRODUCT(A:A,B:B) in many cells), keyed by the
    // function, the calculation's options and the blocks as bytes.
    bool TryGetCachedResult(const std::string &key, TFormulaValue &value) const;
    void StoreCachedResult(const std::string &key, const TFormulaValue &value);
    // The running sums of the block of key (its Row2 ignored), made on first use; null when the
    // cache is off, the key is not cacheable or the running sums hold their most rows already.
    TRunningSum *RunningSum(TCacheRange key);
    // The running sums with the topmost first row among those made for the columns of key (its rows
    // ignored), and that row; null when none is made.
    TRunningSum *TopmostRunningSum(const TCacheRange &key, int &top) const;
    // The sorted numbers of the block of key; null as for RunningSum.
    TSortedNumbers *SortedNumbers(const TCacheRange &key);
    // The values of the block of key; null as for RunningSum.
    TBlockValues *BlockValues(const TCacheRange &key);
    // Numbers held by all running sums, sorted blocks and block values together (8 bytes each).
    static constexpr std::size_t MaxKeptNumbers = 8 * 1024 * 1024;
    void CountKeptNumbers(std::size_t count) { FKeptNumbers += count; }
    bool KeptNumbersLeft(std::size_t count) const { return FKeptNumbers + count <= MaxKeptNumbers; }

private:
    using TDoubleSlot = TFDictionary<TCacheRange, double>;
    using TAverageSlot = TFDictionary<TCacheRange, TAverageValue>;
    bool FEnabled = false;
    std::array<std::unique_ptr<TDoubleSlot>, acDoubleSlots> FDoubles;
    std::array<std::unique_ptr<TAverageSlot>, acAverageSlots> FAverages;
    std::unique_ptr<TFDictionary<TCacheRange, std::shared_ptr<TRunningSum>>> FRunning;
    struct TTopmost {
        int Top = 0;
        std::shared_ptr<TRunningSum> Sums;
    };
    std::unique_ptr<TFDictionary<TCacheRange, TTopmost>> FTopmost;
    std::unique_ptr<TFDictionary<TCacheRange, std::shared_ptr<TSortedNumbers>>> FSorted;
    std::unique_ptr<TFDictionary<TCacheRange, std::shared_ptr<TBlockValues>>> FBlockValues;
    std::size_t FKeptNumbers = 0;
    std::unordered_map<std::string, TFormulaValue> FResults;
};

} // namespace sheet
