// A recalculation over several threads gives the results of one in reading order, bit for bit:
// on a workbook of mixed formulas (chains, running totals, cached range functions, lookups,
// texts, errors, other sheets, names, INDIRECT, a circular pair), and on chains and circular
// paths whose order decides their values.
#include <gtest/gtest.h>

#include <sched.h>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sheet/formula/calc/CalcLevels.h"
#include "sheet/formula/tests/MemoryWorkbook.h"
#include "sheet/formula/tests/ResultDifferences.h"
#include "sheet/formula/tests/TokenDump.h"
#include "sheet/functions/WorksheetFunctions.h"

using namespace sheet;

namespace {

std::u16string U(const std::string &s) {
    return std::u16string(s.begin(), s.end());
}

// Every formula result of the book, with numbers as their bits.
std::vector<std::string> Results(TMemoryWorkbook &book, int sheets, int rows, int cols) {
    std::vector<std::string> out;
    for (int s = 1; s <= sheets; ++s)
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c) {
                int format = 0;
                TCellValue v = book.ReadCellOnSheet(s, r, c, format);
                if (v.Kind != cvFormula)
                    continue;
                const TSingleFormulaValue &f = v.FormulaResult;
                std::uint64_t bits = 0;
                std::memcpy(&bits, &f.Number, sizeof bits);
                out.push_back(std::to_string(s) + "!" + std::to_string(r) + "," + std::to_string(c) + " " +
                              std::to_string(f.Kind) + " " + std::to_string(bits) + " " + Utf8(f.Text));
            }
    return out;
}

constexpr int MixedRows = 300;

// About 6,000 formulas over two sheets.
void FillMixed(TMemoryWorkbook &book) {
    for (int r = 1; r <= MixedRows; ++r) {
        book.SetNumber(1, r, 1, (r * 37 % 101) - 20 + (r % 3) * 0.1);
        book.SetText(1, r, 2, U("key" + std::to_string(r % 37)));
        book.SetNumber(1, r, 3, (r * 53) % 307);
    }
    book.AddNamedFormula(u"Total", 0, u"=Sheet1!$A$1:$A$300");
    const std::vector<std::function<std::string(const std::string &, int)>> columns = {
        [](auto &n, int) { return "=A" + n + "*2+C" + n; },                                          // D
        [](auto &n, int) { return "=SUM(A$1:A" + n + ")"; },                                         // E
        [](auto &n, int) { return "=IF(D" + n + ">50,E" + n + "/D" + n + ",\"small\")"; },           // F
        [](auto &n, int) { return "=COUNTIF(A:A,\">\"&A" + n + ")"; },                               // G
        [](auto &n, int) { return "=VLOOKUP(C" + n + ",C$1:D$300,2,FALSE)"; },                       // H
        [](auto &n, int r) { return "=IFERROR(F" + n + "*1,0)" + (r > 1 ? "+I" + std::to_string(r - 1) : ""); },
        [](auto &n, int) { return "=SUMPRODUCT(A$1:A$300,C$1:C$300)-D" + n; },                       // J
        [](auto &n, int) { return "=LEFT(B" + n + ",2)&LEN(B" + n + ")&UPPER(B" + n + ")"; },       // K
        [](auto &n, int) { return "=INDEX(D$1:D$300,MATCH(C" + n + ",C$1:C$300,0))"; },              // L
        [](auto &n, int) { return "=Sheet2!A" + n + "+MAX(A$1:A" + n + ")"; },                       // M
        [](auto &n, int) { return "=INDIRECT(\"D\"&" + n + ")+1"; },                                 // N
        [](auto &n, int) { return "=N" + n + "*2"; },                                                // O
        [](auto &n, int) { return "=AVERAGE(D$1:D" + n + ")"; },                                     // P
        [](auto &n, int) { return "=ROUND(E" + n + "/7,3)+COUNTIFS(A:A,\">\"&A" + n + ",C:C,\"<\"&C" + n + ")"; },
        [](auto &n, int) { return "=1/(A" + n + "-A" + n + ")"; },                                   // R
        [](auto &n, int) { return "=SUMIF(A$1:A$300,\"<\"&A" + n + ",C$1:C$300)"; },                 // S
        [](auto &n, int) { return "=SUM(Total)+" + n; },                                              // T
        [](auto &n, int) { return "=MEDIAN(A$1:A" + n + ")+STDEV(C$1:C" + n + ")"; },                // U
        [](auto &n, int) { return "=TEXT(E" + n + ",\"0.00\")&MIN(D:D)"; },                          // V
        [](auto &n, int r) { return "=D" + std::to_string(MixedRows + 1 - r) + "-X" + n; },          // W: reads up
    };
    for (int r = 1; r <= MixedRows; ++r) {
        std::string n = std::to_string(r);
        for (std::size_t c = 0; c < columns.size(); ++c)
            book.SetFormula(1, r, 4 + static_cast<int>(c), U(columns[c](n, r)));
        book.SetNumber(1, r, 24, r % 5); // X
        book.SetFormula(2, r, 1, U("=Sheet1!D" + n + "*3+" + n));
        book.SetFormula(2, r, 2, U("=SUM(Sheet1!A:A)+A" + n));
    }
    // A circular pair and a cell that reads it.
    book.SetFormula(1, MixedRows + 1, 1, u"=A302+1");
    book.SetFormula(1, MixedRows + 2, 1, u"=A301+1");
    book.SetFormula(1, MixedRows + 3, 1, u"=A301*10");
}

class ParallelRecalcTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterWorksheetFunctions(); }
};

TEST_F(ParallelRecalcTest, MixedWorkbookGivesTheSingleThreadResults) {
    TMemoryWorkbook single(2), parallel(2);
    FillMixed(single);
    FillMixed(parallel);
    single.SetRecalcThreadCount(1);
    parallel.SetRecalcThreadCount(8);
    EXPECT_EQ(parallel.RecalcThreadCount(), 8);
    single.Recalc();
    parallel.Recalc();
    std::vector<std::string> expected = Results(single, 2, MixedRows + 3, 24);
    ASSERT_GT(expected.size(), 6000u);
    EXPECT_EQ(Differences(Results(parallel, 2, MixedRows + 3, 24), expected), std::vector<std::string>());
    // Again: the circular pair starts from the values of the first recalculation.
    single.Recalc();
    parallel.Recalc();
    std::vector<std::string> again = Results(single, 2, MixedRows + 3, 24);
    EXPECT_NE(again, expected);
    EXPECT_EQ(Differences(Results(parallel, 2, MixedRows + 3, 24), again), std::vector<std::string>());
}

TEST_F(ParallelRecalcTest, DefaultIsOneThreadPerHardwareThread) {
    TMemoryWorkbook book;
    EXPECT_EQ(book.RecalcThreadCount(), MachineThreadCount());
    book.SetRecalcThreadCount(1);
    EXPECT_EQ(book.RecalcThreadCount(), 1);
    book.SetRecalcThreadCount(0);
    EXPECT_EQ(book.RecalcThreadCount(), MachineThreadCount());
}

TEST_F(ParallelRecalcTest, DefaultFollowsTheProcessorsThisThreadMayRunOn) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    // The first two processors allowed now, as under "taskset -c 6-7".
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++cpu)
        if (CPU_ISSET(cpu, &before))
            CPU_SET(cpu, &two);
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    const int count = MachineThreadCount();
    TMemoryWorkbook book;
    const int bookCount = book.RecalcThreadCount();
    sched_setaffinity(0, sizeof before, &before);
    EXPECT_EQ(count, CPU_COUNT(&two));
    EXPECT_EQ(bookCount, CPU_COUNT(&two));
}

// Chains and circular paths, each filled into column B below 200 independent cells of column A
// (so that the levels are wide enough to be spread) and checked for the values reading order gives.
TEST_F(ParallelRecalcTest, ChainsAndCircularPathsKeepTheirOrder) {
    struct TCase {
        const char *Name;
        std::vector<std::string> Formulas; // B1, B2, ...
        std::vector<std::string> Expected;
    };
    std::vector<std::string> down, up;
    for (int r = 1; r <= 300; ++r) {
        down.push_back(r == 1 ? "=1" : "=B" + std::to_string(r - 1) + "+1");
        up.push_back(r == 300 ? "=1" : "=B" + std::to_string(r + 1) + "*1+1");
    }
    const TCase cases[] = {
        {"chain down", down, {"1", "2", "300"}},
        {"chain up, read before its precedents", up, {"300", "299", "1"}},
        // B1 is met first: it reads B2, which meets B1 under way and takes its last value (0).
        {"circular pair", {"=B2+1", "=B1+1", "=B1*10"}, {"2", "1", "20"}},
        {"circular triple entered in the middle", {"=B3+1", "=B1+1", "=B2+1"}, {"3", "1", "2"}},
        {"cell on its own path", {"=SUM(B1:B2)+1", "=A1"}, {"2", "1", ""}},
    };
    for (const TCase &t : cases) {
        SCOPED_TRACE(t.Name);
        std::vector<std::string> results[2];
        for (int threads : {1, 8}) {
            TMemoryWorkbook book;
            book.SetRecalcThreadCount(threads);
            for (int r = 1; r <= 200; ++r)
                book.SetFormula(1, r, 1, U("=" + std::to_string(r) + "*2-" + std::to_string(r)));
            for (std::size_t i = 0; i < t.Formulas.size(); ++i)
                book.SetFormula(1, static_cast<int>(i) + 1, 2, U(t.Formulas[i]));
            book.Recalc();
            auto value = [&](int row) {
                TFormulaValue v;
                CellValueToFormulaValue(book.GetCell(1, row, 2), v);
                return Utf8(v.ToString());
            };
            results[threads > 1] = Results(book, 1, 300, 2);
            int rows = static_cast<int>(t.Formulas.size());
            EXPECT_EQ(value(1), t.Expected[0]) << threads;
            EXPECT_EQ(value(2), t.Expected[1]) << threads;
            if (!t.Expected[2].empty()) {
                EXPECT_EQ(value(rows), t.Expected[2]) << threads;
            }
        }
        EXPECT_EQ(Differences(results[1], results[0]), std::vector<std::string>());
    }
}

// A share of cells goes to the helpers only when the time they save is well over what waking them
// (and, before the plan, the plan itself) costs.
TEST(RecalcThreads, ShareOnlyWhatPays) {
    struct TCase {
        const char *Name;
        std::size_t Cells;
        TCellCost Cost;
        int Threads;
        bool Planned;
        bool Worth;
    };
    const TCase cases[] = {
        {"one thread", 1000000, {1e-3, 0}, 1, true, false},
        {"a single cell", 1, {10, 0}, 8, true, false},
        {"two slow cells", 2, {0.1, 0}, 2, true, true},
        {"many cells of nothing", 1000000, {0, 0}, 8, true, false},
        {"running totals: cheap cells, plan to make", 100000, {0.4e-6, 0}, 2, false, false},
        {"the same planned already", 100000, {0.4e-6, 0}, 2, true, true},
        {"a small level of cheap cells", 64, {0.4e-6, 0}, 8, true, false},
        {"lookups of some microseconds", 100000, {20e-6, 0}, 2, false, true},
        {"the same, each helper making a slow cache", 100000, {20e-6, 2}, 2, false, false},
        {"slow cells, plan to make", 10000, {1e-3, 0}, 4, false, true},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(WorthThreads(c.Cells, c.Cost, c.Threads, c.Planned), c.Worth) << c.Name;
}

// The first cells are calculated in order until they have taken long enough to judge by, and
// never more than a sixteenth of them (at least 64); the later half gives the seconds per cell,
// the excess of the earlier half the warm-up. The clock is the test's own.
TEST(RecalcThreads, FirstCellsMeasureWhatACellCosts) {
    constexpr double Tick = 1.0 / (1 << 20); // adds up exactly
    struct TCase {
        const char *Name;
        std::size_t Count;
        double FirstSeconds, TickSeconds; // the clock moves so much for the first cell, then per cell
        std::size_t Expected;
        double WarmUp;
    };
    const TCase cases[] = {
        {"slow cells stop after 64", 100000, 1e-3, 1e-3, 64, 0},
        {"cheap cells run to four milliseconds", 100000, Tick, Tick, 4195, 0},
        {"cells of nothing stop at a sixteenth", 100000, 0, 0, 6250, 0},
        {"a short list is done", 10, Tick, Tick, 10, 0},
        {"a small list runs 64", 100, 0, 0, 64, 0},
        {"a first cell that makes a cache", 100000, 10e-3, Tick, 64, 10e-3 - Tick},
    };
    for (const TCase &c : cases) {
        double now = 0;
        std::vector<std::size_t> order;
        TCellCost cost;
        const std::size_t done = CalculateFirstCells(
            c.Count,
            [&](std::size_t i) {
                order.push_back(i);
                now += i == 0 ? c.FirstSeconds : c.TickSeconds;
            },
            cost, [&] { return now; });
        EXPECT_EQ(done, c.Expected) << c.Name;
        ASSERT_EQ(order.size(), done) << c.Name;
        for (std::size_t i = 0; i < order.size(); ++i)
            ASSERT_EQ(order[i], i) << c.Name;
        EXPECT_NEAR(cost.SecondsPerCell, c.TickSeconds, 1e-12) << c.Name;
        EXPECT_NEAR(cost.WarmUpSeconds, c.WarmUp, 1e-9) << c.Name;
    }
    // A failure stops the measure: the rest goes in reading order.
    TCellCost cost{1, 1};
    const std::size_t done = CalculateFirstCells(
        100,
        [](std::size_t i) {
            if (i == 3)
                throw std::runtime_error("cell");
        },
        cost, [] { return 0.0; });
    EXPECT_EQ(done, 4u);
    EXPECT_EQ(cost.SecondsPerCell, 0);
    EXPECT_FALSE(WorthThreads(96, cost, 8, true));
}

} // namespace
