// Recalculation benchmark of the worksheet functions against LibreOffice headless: running totals
// down a 100,000-row column, exact and approximate VLOOKUPs, INDEX-MATCH and XLOOKUP into it,
// COUNTIF, COUNTIFS and SUMIFS with two criteria and SUMPRODUCT over whole columns. Each family is its own workbook;
// LibreOffice's load time is measured on the same cells without the formulas and taken off its time.
// Our recalculation runs on the workbook file object (whose sheets hold at most 1,048,576 rows),
// once on one thread and once on --threads (default: one per hardware thread); LibreOffice runs
// with its own threaded calculation.
//
// Our two runs alternate --runs times (which goes first swaps each run); each figure is the median
// with its spread.
//
// Usage: sheet_functions_bench [--rows N] [--lookups N] [--countifs N] [--sumproducts N] [--threads N] [--runs N]
//                              [--no-peer]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

#include "sheet/formula/calc/CalcWorkers.h"
#include "sheet/functions/WorksheetFunctions.h"
#include "sheet/file/XlsFile.h"
#include "testing/BenchMeasure.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

struct TFamily {
    std::string Name;
    int Count;
    std::string (*Formula)(int row); // row 1-based; C holds the row's lookup key
    // What LibreOffice computes in its place when it lacks the function (null: the same formula).
    std::string (*PeerFormula)(int row) = nullptr;
};

std::u16string Utf16(const std::string &s) {
    return std::u16string(s.begin(), s.end());
}

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Column A holds the sorted keys 2, 4, 6, ..., B the row numbers, C a shuffled key per row.
std::vector<int> LookupKeys(int rows) {
    std::vector<int> keys(rows);
    for (int i = 0; i < rows; ++i)
        keys[i] = 2 * (i + 1);
    std::mt19937 random(20261219);
    std::shuffle(keys.begin(), keys.end(), random);
    return keys;
}

void WriteCells(const std::string &path, int rows, const std::vector<int> &keys, const TFamily *family) {
    std::ofstream out(path);
    for (int r = 1; r <= rows; ++r) {
        out << r << '\t' << 2 * r << '\t' << r << '\t' << keys[r - 1];
        if (family && r <= family->Count)
            out << '\t' << (family->PeerFormula ? family->PeerFormula(r) : family->Formula(r));
        out << '\n';
    }
}

struct TOurTimes {
    double Parse = 0, Recalc = 0;
    std::string Sample;
};

TOurTimes RunOurs(int rows, const std::vector<int> &keys, const TFamily &family, int threads) {
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    book.SetRecalcThreadCount(threads);
    for (int r = 1; r <= rows; ++r) {
        book.WriteCellValueOnSheet(1, r, 1, -1, TCellValue::FromNumber(2 * r));
        book.WriteCellValueOnSheet(1, r, 2, -1, TCellValue::FromNumber(r));
        book.WriteCellValueOnSheet(1, r, 3, -1, TCellValue::FromNumber(keys[r - 1]));
    }
    TOurTimes t;
    auto start = std::chrono::steady_clock::now();
    for (int r = 1; r <= family.Count; ++r)
        book.WriteCellValueOnSheet(1, r, 4, -1, TCellValue::FromFormula(TFormula::Create(Utf16(family.Formula(r)))));
    t.Parse = Seconds(start);
    start = std::chrono::steady_clock::now();
    book.Recalc(true);
    t.Recalc = Seconds(start);
    int format = 0;
    TFormulaValue v;
    CellValueToFormulaValue(book.ReadCellOnSheet(1, 1, 4, format), v);
    const std::u16string s = v.ToString();
    t.Sample = std::string(s.begin(), s.end());
    return t;
}

// Runs the program and hands on each line of its standard output as it arrives; the exit code,
// -1 when it could not run.
int RunLines(const std::vector<std::string> &argv, const std::function<void(const std::string &)> &onLine) {
    std::string command;
    for (const std::string &a : argv) {
        command += " '";
        for (char c : a)
            command += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += "'";
    }
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe))
        onLine(line);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Option(int argc, char **argv, const std::string &name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name)
            return std::atoi(argv[i + 1]);
    return fallback;
}

bool Flag(int argc, char **argv, const std::string &name) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] == name)
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv) {
    const int rows = Option(argc, argv, "--rows", 100000);
    const int lookups = std::min(rows, Option(argc, argv, "--lookups", 100000));
    const int countifs = std::min(rows, Option(argc, argv, "--countifs", 10000));
    const int sumproducts = std::min(rows, Option(argc, argv, "--sumproducts", 10000));
    const bool peer = !Flag(argc, argv, "--no-peer");
    const int threads = Option(argc, argv, "--threads", MachineThreadCount());
    const int runs = std::max(1, Option(argc, argv, "--runs", 5));
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    RegisterWorksheetFunctions();

    const std::vector<TFamily> families = {
        {"running totals", rows, [](int r) { return "=SUM(A$1:A" + std::to_string(r) + ")"; }},
        {"VLOOKUP exact", lookups, [](int r) { return "=VLOOKUP(C" + std::to_string(r) + ",A:B,2,FALSE)"; }},
        {"VLOOKUP approximate", lookups, [](int r) { return "=VLOOKUP(C" + std::to_string(r) + "+1,A:B,2,TRUE)"; }},
        {"COUNTIF", countifs, [](int r) { return "=COUNTIF(A:A,\">\"&C" + std::to_string(r) + ")"; }},
        {"SUMPRODUCT", sumproducts, [](int r) { return "=SUMPRODUCT(A:A,B:B)-C" + std::to_string(r); }},
        {"COUNTIFS 2 criteria", countifs,
         [](int r) {
             std::string n = std::to_string(r);
             return "=COUNTIFS(A:A,\">\"&C" + n + ",B:B,\"<=\"&B" + n + ")";
         }},
        {"SUMIFS 2 criteria", countifs,
         [](int r) {
             std::string n = std::to_string(r);
             return "=SUMIFS(B:B,A:A,\">\"&C" + n + ",B:B,\"<=\"&B" + n + ")";
         }},
        {"INDEX-MATCH exact", lookups,
         [](int r) { return "=INDEX(B:B,MATCH(C" + std::to_string(r) + ",A:A,0))"; }},
        // LibreOffice 7.4 has no XLOOKUP: it computes the same lookup with INDEX and MATCH.
        {"XLOOKUP exact", lookups, [](int r) { return "=XLOOKUP(C" + std::to_string(r) + ",A:A,B:B)"; },
         [](int r) { return "=INDEX(B:B,MATCH(C" + std::to_string(r) + ",A:A,0))"; }},
    };
    std::vector<int> keys = LookupKeys(rows);

    std::map<std::string, double> peerSeconds;
    double peerLoad = 0;
    if (peer) {
        TTempFolder work;
        std::string list;
        WriteCells(work.File("base.tsv"), rows, keys, nullptr);
        for (std::size_t i = 0; i < families.size(); ++i) {
            std::string name = "family" + std::to_string(i) + ".tsv";
            WriteCells(work.File(name), rows, keys, &families[i]);
            list += name + " ";
        }
        std::vector<std::string> args = {"/usr/bin/python3", std::string(KV_BENCH_DIR) + "/RecalcPeer.py", work.Path(),
                                         "base.tsv"};
        for (std::size_t i = 0; i < families.size(); ++i)
            args.push_back("family" + std::to_string(i) + ".tsv");
        int code = RunLines(args, [&](const std::string &line) {
            std::istringstream fields(line);
            std::string name;
            double seconds = 0;
            if (!(fields >> name >> seconds))
                return;
            std::printf("LibreOffice converted %s in %.2f s\n", name.c_str(), seconds);
            if (name == "base.tsv")
                peerLoad = seconds;
            else
                peerSeconds[name] = seconds;
        });
        if (code != 0) {
            std::fprintf(stderr, "LibreOffice run failed (exit %d); run with --no-peer for our figures only\n", code);
            return 1;
        }
    }

    std::printf("%d rows; LibreOffice load of the cells alone %.2f s (subtracted); our threads 1 and %d, %d runs\n",
                rows, peerLoad, threads, runs);
    // The ratios are LibreOffice's recalculation time over ours: above 1 we are faster. "N / 1" is
    // our time on the threads over ours on one: above 1 the threads are slower.
    std::printf("%-22s %8s %10s %24s %24s %22s %12s %8s %8s  %s\n", "family", "formulas", "our parse", "1 thread",
                "threads", "N / 1", "LibreOffice", "ratio 1", "ratio N", "first result");
    auto spread = [](const std::vector<double> &values, const char *unit) {
        const TBenchSpread s = MedianSpread(values);
        char text[64];
        std::snprintf(text, sizeof text, "%.3f%s (%.3f-%.3f)", s.Median, unit, s.Low, s.High);
        return std::string(text);
    };
    for (std::size_t i = 0; i < families.size(); ++i) {
        const TFamily &f = families[i];
        std::vector<double> one, many, ratio;
        TOurTimes single, multi;
        for (int run = 0; run < runs; ++run) {
            if (run % 2) {
                multi = RunOurs(rows, keys, f, threads);
                single = RunOurs(rows, keys, f, 1);
            } else {
                single = RunOurs(rows, keys, f, 1);
                multi = RunOurs(rows, keys, f, threads);
            }
            if (multi.Sample != single.Sample)
                std::printf("%s: %d threads give %s, one thread %s\n", f.Name.c_str(), threads, multi.Sample.c_str(),
                            single.Sample.c_str());
            one.push_back(single.Recalc);
            many.push_back(multi.Recalc);
            ratio.push_back(multi.Recalc / single.Recalc);
        }
        const double oneMedian = MedianSpread(one).Median, manyMedian = MedianSpread(many).Median;
        if (peer) {
            double theirs = peerSeconds["family" + std::to_string(i) + ".tsv"] - peerLoad;
            std::printf("%-22s %8d %9.3fs %24s %24s %22s %11.2fs %7.3gx %7.3gx  %s\n", f.Name.c_str(), f.Count,
                        single.Parse, spread(one, "s").c_str(), spread(many, "s").c_str(), spread(ratio, "x").c_str(),
                        theirs, theirs / oneMedian, theirs / manyMedian, single.Sample.c_str());
        } else
            std::printf("%-22s %8d %9.3fs %24s %24s %22s %12s %8s %8s  %s\n", f.Name.c_str(), f.Count, single.Parse,
                        spread(one, "s").c_str(), spread(many, "s").c_str(), spread(ratio, "x").c_str(), "-", "-",
                        "-", single.Sample.c_str());
    }
    return 0;
}
