// Throughput of the formula engine: parsing typical formula texts into token lists, and whole-column
// SUMs over a 100,000-row column within one recalculation (one fold, then cache hits) and without
// the cache (every SUM walks the column). Reports the time per formula and, for parsing, the heap
// bytes a parsed formula keeps and those its parse allocates in all.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/file/XlsFile.h"

using namespace sheet;

// Heap bytes as the allocator hands them out (usable sizes), counted by every new and delete.
std::atomic<long long> LiveBytes{0}, AllocatedBytes{0};

void *operator new(std::size_t size) {
    void *p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    long long usable = static_cast<long long>(malloc_usable_size(p));
    LiveBytes.fetch_add(usable, std::memory_order_relaxed);
    AllocatedBytes.fetch_add(usable, std::memory_order_relaxed);
    return p;
}

void operator delete(void *p) noexcept {
    if (!p)
        return;
    LiveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

std::u16string Num(int n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

std::vector<std::u16string> TypicalFormulas(int count) {
    std::vector<std::u16string> texts;
    texts.reserve(count);
    for (int i = 0; i < count; ++i) {
        std::u16string r = Num(i % 1000 + 1);
        switch (i % 5) {
        case 0:
            texts.push_back(u"=SUM(A1:A" + r + u")*2+B" + r);
            break;
        case 1:
            texts.push_back(u"=IF(A" + r + u">0,A" + r + u"/B" + r + u",\"none\")");
            break;
        case 2:
            texts.push_back(u"=ROUND(AVERAGE($C$1:$C$100)*1.05, 2) & \" units\"");
            break;
        case 3:
            texts.push_back(u"=VLOOKUP(D" + r + u",Sheet2!$A$1:$C$500,3,FALSE)");
            break;
        default:
            texts.push_back(u"=(A" + r + u"+B" + r + u")^2-COUNT(A:A)/{1,2;3,4}");
            break;
        }
    }
    return texts;
}

// A workbook of the file object's new-file form, with sheets of 1,048,576 rows.
std::unique_ptr<TXlsFile> NewBook(int sheets) {
    auto book = std::make_unique<TXlsFile>();
    book->CreateEmptyWorkbook(sheets, TExcelFileFormat::v2007);
    return book;
}

void ParseTypicalFormulas(benchmark::State &state) {
    auto book = NewBook(2);
    const std::vector<std::u16string> texts = TypicalFormulas(100000);
    for (auto _ : state) {
        for (const std::u16string &text : texts) {
            auto tokens = ParseFormulaText(book.get(), 1, text);
            benchmark::DoNotOptimize(tokens.get());
        }
    }
    state.counters["s_per_formula"] = benchmark::Counter(
        static_cast<double>(texts.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ParseTypicalFormulas)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same formulas kept parsed, as a workbook keeps them: what each one holds on the heap.
void ParseTypicalFormulasKept(benchmark::State &state) {
    auto book = NewBook(2);
    const std::vector<std::u16string> texts = TypicalFormulas(100000);
    std::vector<std::unique_ptr<TParsedTokenList>> kept;
    kept.reserve(texts.size());
    long long held = 0, allocated = 0;
    for (auto _ : state) {
        kept.clear();
        long long liveBefore = LiveBytes.load(), allocatedBefore = AllocatedBytes.load();
        for (const std::u16string &text : texts)
            kept.push_back(ParseFormulaText(book.get(), 1, text));
        held = LiveBytes.load() - liveBefore;
        allocated = AllocatedBytes.load() - allocatedBefore;
    }
    const double n = static_cast<double>(texts.size());
    state.counters["bytes_kept_per_formula"] = static_cast<double>(held) / n;
    state.counters["bytes_allocated_per_formula"] = static_cast<double>(allocated) / n;
}
BENCHMARK(ParseTypicalFormulasKept)->Unit(benchmark::kMillisecond)->Iterations(3);

struct TColumnBook {
    std::unique_ptr<TXlsFile> Book = NewBook(1);
    std::unique_ptr<TParsedTokenList> Sum;
    TColumnBook() {
        for (int r = 1; r <= 100000; ++r)
            Book->WriteCellValueOnSheet(1, r, 1, -1, TCellValue::FromNumber(r));
        Sum = ParseFormulaText(Book.get(), 1, u"=SUM(A:A)");
    }
    double EvaluateAll(int count) {
        double total = 0;
        TWorkbookInfo info(Book.get(), 1, 0, 2, 1, 1, 0, 0, false);
        for (int i = 0; i < count; ++i) {
            TCalcState state;
            TFormulaValue v;
            Sum->EvalFormula(&info, &state, v, 0);
            total += v.ToSingle().Number;
        }
        return total;
    }
};

void SumWholeColumnWithCache(benchmark::State &state) {
    TColumnBook column;
    for (auto _ : state) {
        TRecalcCacheScope caches(*column.Book); // one recalculation
        benchmark::DoNotOptimize(column.EvaluateAll(10000));
    }
    state.counters["s_per_formula"] =
        benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(SumWholeColumnWithCache)->Unit(benchmark::kMillisecond)->Iterations(5);

void SumWholeColumnWithoutCache(benchmark::State &state) {
    TColumnBook column;
    for (auto _ : state)
        benchmark::DoNotOptimize(column.EvaluateAll(100));
    state.counters["s_per_formula"] =
        benchmark::Counter(100, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(SumWholeColumnWithoutCache)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
