// The range index against a linear scan over 100,000 ranges: building it, and answering which
// ranges hold a cell. Prints the ratio of the scan's lookup time to the index's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>

#include "sheet/common/QuadTree.h"
#include "sheet/workbook/records/ExcelRange.h"

namespace {

using sheet::TExcelRange;
using sheet::TQuadRect;
using sheet::TQuadTree;

constexpr int RangeCount = 100000;
constexpr int QueryCount = 4096;

// Conditional-format-like ranges over a large sheet: small blocks and, unless blocksOnly, one
// whole column in a hundred (those straddle the root, so every lookup carries them).
std::vector<TExcelRange> MakeRanges(bool blocksOnly) {
    // A fixed seed makes the same ranges on every run, so timings of separate runs can be
    // compared.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> row(0, 1000000), col(0, 16000), size(0, 20), kind(0, 99);
    std::vector<TExcelRange> out;
    out.reserve(RangeCount);
    for (int i = 0; i < RangeCount; ++i) {
        const int r = row(random), c = col(random);
        // When blocksOnly is set, kind is not drawn at all, so the later draws shift and the two
        // sets hold different blocks, not just different columns.
        if (!blocksOnly && kind(random) == 0)
            out.emplace_back(0, c, 1048575, c);
        else
            out.emplace_back(r, c, r + size(random), c + size(random));
    }
    return out;
}

// Null means the mixed ranges. When set, the vector must outlive its use, since Ranges and Cells
// both go through this pointer.
const std::vector<TExcelRange> *Current = nullptr;

const std::vector<TExcelRange> &Ranges() {
    static const std::vector<TExcelRange> mixed = MakeRanges(false);
    return Current ? *Current : mixed;
}

// The cells asked for, made again when the ranges change: half land in a range.
const std::vector<std::pair<int, int>> &Cells() {
    static std::vector<std::pair<int, int>> cells;
    static const std::vector<TExcelRange> *madeFor = nullptr;
    // The set is recognised by its address, so ranges changed in place would keep the old cells.
    if (madeFor == &Ranges())
        return cells;
    madeFor = &Ranges();
    std::mt19937 random(12);
    std::uniform_int_distribution<int> pick(0, RangeCount - 1), off(0, 10);
    cells.clear();
    for (int i = 0; i < QueryCount; ++i) {
        const TExcelRange &r = Ranges()[pick(random)];
        // An odd i takes the range's first cell, a certain hit. An even i goes 500 to 510 rows
        // down and 3 columns right, past a block of at most 21 rows and past a single column: a
        // range starting at row 100, column 40 gives (100, 40) or, say, (605, 43). Another range
        // may still hold that cell.
        cells.emplace_back(i % 2 ? r.R1 : r.R1 + 500 + off(random), r.C1 + (i % 2 ? 0 : 3));
    }
    return cells;
}

int LinearCount(int row, int col) {
    int n = 0;
    for (const TExcelRange &r : Ranges())
        n += r.Contains(row, col);
    return n;
}

// The tree is given the addresses of the vector's elements, so the vector must not grow or be
// freed while the tree is in use.
void Build(TQuadTree<const TExcelRange> &tree) {
    for (const TExcelRange &r : Ranges())
        tree.Add(&r);
}

// Query gives candidates for a region, so Contains still decides, which makes the count comparable
// with LinearCount. The caller passes found in so that one vector serves many lookups.
int TreeCount(const TQuadTree<const TExcelRange> &tree, int row, int col, std::vector<const TExcelRange *> &found) {
    TQuadRect region;
    int n = 0;
    if (tree.Query(row, col, found, region))
        for (const TExcelRange *r : found)
            n += r->Contains(row, col);
    return n;
}

void BM_BuildIndex(benchmark::State &state) {
    // Called for its side effect: the mixed ranges are made before the timed loop starts.
    Ranges();
    for (auto _ : state) {
        TQuadTree<const TExcelRange> tree;
        Build(tree);
        benchmark::DoNotOptimize(tree.RootRect());
    }
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

void BM_LookupIndex(benchmark::State &state) {
    TQuadTree<const TExcelRange> tree;
    Build(tree);
    std::vector<const TExcelRange *> found;
    std::size_t i = 0;
    for (auto _ : state) {
        auto [row, col] = Cells()[i++ % QueryCount];
        benchmark::DoNotOptimize(TreeCount(tree, row, col, found));
    }
}
BENCHMARK(BM_LookupIndex);

void BM_LookupLinearScan(benchmark::State &state) {
    Ranges();
    std::size_t i = 0;
    for (auto _ : state) {
        auto [row, col] = Cells()[i++ % QueryCount];
        benchmark::DoNotOptimize(LinearCount(row, col));
    }
}
BENCHMARK(BM_LookupLinearScan);

template <class F> double Seconds(F &&f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One direct run of both on the same cells, checking they agree, for the ratio line.
void PrintRatio(const char *what) {
    TQuadTree<const TExcelRange> tree;
    const double build = Seconds([&] { Build(tree); });
    std::vector<const TExcelRange *> found;
    long treeHits = 0, scanHits = 0;
    const double treeTime = Seconds([&] {
        for (auto [row, col] : Cells())
            treeHits += TreeCount(tree, row, col, found);
    });
    const double scanTime = Seconds([&] {
        for (auto [row, col] : Cells())
            scanHits += LinearCount(row, col);
    });
    std::printf("%d ranges (%s): index built in %.1f ms; %d lookups: index %.3f ms, linear scan %.1f ms, "
                "ratio %.0fx (hits %ld / %ld)\n",
                RangeCount, what, build * 1e3, QueryCount, treeTime * 1e3, scanTime * 1e3, scanTime / treeTime, treeHits,
                scanHits);
    // Contains has already filtered the tree's candidates, so a lower index total means that a
    // range was left out, a higher one that a range was listed twice.
    if (treeHits != scanHits)
        std::printf("MISMATCH between index and scan\n");
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintRatio("1% whole columns");
    static const std::vector<TExcelRange> blocks = MakeRanges(true);
    // Ranges switches to the blocks from here on, and Cells makes new ones at its next call. The
    // benchmarks above ran while this was still null, on the mixed ranges.
    Current = &blocks;
    PrintRatio("blocks only");
    benchmark::Shutdown();
    return 0;
}
