// Filling and walking 1,000,000 cell entries (1000 rows of 1000 numbers and blanks) in the row
// lists, with the process's peak memory at the end.
#include <sys/resource.h>

#include <cstdio>

#include <benchmark/benchmark.h>

#include "sheet/workbook/sheetdata/RowColList.h"
#include "sheet/workbook/sheetdata/RkNumber.h"

namespace sheet {

// Times three uses of the row lists through Google Benchmark: building them, summing the entries
// in order, and looking up each column by number. All three get their data from Fill, so they
// measure the same rows. The custom main runs the benchmarks first and then reads the memory peak
// of the whole process.
constexpr int Rows = 1000, Cols = 1000;

namespace {

class TBenchRows : public TBaseRowColList {
public:
    std::unique_ptr<TBaseRowColRecordList> NewRowList(int capacity) const override {
        return std::make_unique<TCellAndRowRecordList>(nullptr, capacity);
    }
};

// Columns 9, 19 and so on are blank, 100 a row. The others hold multiples of 0.25 (row 3, column 2
// gives 2.75); a value TryEncodeRk refused would leave its column without an entry.
void Fill(TBenchRows &rows) {
    for (int r = 0; r < Rows; ++r) {
        auto list = rows.NewRowList(rows.PrevRowCellCount(r));
        for (int c = 0; c < Cols; ++c) {
            std::uint32_t rk;
            if (c % 10 == 9)
                list->PutCell(TCell::MakeBlank(c, 15));
            else if (TryEncodeRk(r * 0.25 + c, rk))
                list->PutCell(TCell::MakeInlineRk(c, 15, rk));
        }
        list->TrimCapacity();
        rows.AppendRow(std::move(list));
    }
}

void BM_FillMillionEntries(benchmark::State &state) {
    for (auto _ : state) {
        TBenchRows rows;
        Fill(rows);
        benchmark::DoNotOptimize(rows.RowCount());
    }
    state.SetItemsProcessed(state.iterations() * Rows * Cols);
}
BENCHMARK(BM_FillMillionEntries)->Unit(benchmark::kMillisecond);

// The rows are filled before the timed loop, so only the walk is measured.
void BM_WalkMillionEntries(benchmark::State &state) {
    TBenchRows rows;
    Fill(rows);
    for (auto _ : state) {
        double sum = 0;
        for (int r = 0; r < rows.RowCount(); ++r) {
            const TBaseRowColRecordList &row = *rows.RowAt(r);
            for (int k = 0; k < row.Count(); ++k)
                sum += row.ItemAt(k).GetNumber().Value;
        }
        // Keeps the compiler from dropping the sum and the loop with it.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Rows * Cols);
}
BENCHMARK(BM_WalkMillionEntries)->Unit(benchmark::kMillisecond);

void BM_FindEveryColumn(benchmark::State &state) {
    TBenchRows rows;
    Fill(rows);
    for (auto _ : state) {
        int found = 0, index;
        for (int r = 0; r < rows.RowCount(); ++r)
            for (int c = 0; c < Cols; ++c)
                found += rows.RowAt(r)->FindCol(c, index);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * Rows * Cols);
}
BENCHMARK(BM_FindEveryColumn)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sheet

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The peak covers whichever benchmarks ran, so a filter on the command line can change it.
    // Linux gives ru_maxrss in KiB, hence the division by 1024 for MiB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Rows of RK numbers and blanks keep two of an entry's three words.
    std::printf("peak resident memory: %.1f MiB for %d entries (%zu bytes an entry)\n", usage.ru_maxrss / 1024.0,
                sheet::Rows * sheet::Cols, sizeof(sheet::TCell) * 2 / 3);
    return 0;
}
