// Writes and reads 1,000,000 cells as .xlsx with the workbook file object against the peers on the
// same data, several runs in one go:
//  - mixed: 100,000 rows of 5 number columns and 5 text columns of 5,000 distinct texts;
//  - numbers: 100,000 rows of 10 number columns;
//    both against python3-xlsxwriter in constant memory (the least memory it can write with), the
//    numbers also against openpyxl write-only;
//  - read: our mixed file read by us and by openpyxl read-only.
// Each side works in a process started for it (ours a new process of this program), and memory is
// the whole process's peak, so that both count their program's start-up (the interpreter and the
// module for the peers). Prints per run the times, the peaks and the sizes before the work, then
// per comparison the median ratios (ours / theirs) with their spread; ours and the peers take turns
// going first.
// Usage: sheet_xlsx_writer_bench [runs]   (default 5)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "testing/BenchMeasure.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

constexpr int Rows = 100000, Numbers = 5, Texts = 5, Distinct = 5000;

// Set by the work of a child, reported with its measure.
double PartSeconds = 0;

// Both hand the workbook back, so that its teardown stays out of the timing, as the peers' does;
// the process ends without freeing it.
std::unique_ptr<TXlsFile> WriteOurs(const std::string &path, bool texts) {
    const auto start = std::chrono::steady_clock::now();
    auto kept = std::make_unique<TXlsFile>();
    TXlsFile &book = *kept;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Numbers + Texts; ++c) {
            if (texts && c >= Numbers)
                book.WriteCellText(r + 1, c + 1, -1, u"item " + Utf8ToUtf16(std::to_string((r * 10 + c) % Distinct)));
            else
                book.WriteCellNumber(r + 1, c + 1, -1, r * 10 + c + 0.5);
        }
    }
    PartSeconds = SecondsSince(start);
    book.WriteWorkbookFile(Utf8ToUtf16(path), ffAutomatic);
    return kept;
}

std::unique_ptr<TXlsFile> ReadOurs(const std::string &path) {
    auto kept = std::make_unique<TXlsFile>(Utf8ToUtf16(path));
    TXlsFile &book = *kept;
    int count = 0;
    for (int r = 1; r <= Rows; ++r)
        for (int c = 1; c <= Numbers + Texts; ++c)
            if (!book.ReadCell(r, c).IsEmpty())
                ++count;
    if (count != Rows * (Numbers + Texts))
        std::_Exit(2);
    return kept;
}

TBenchMeasure Peer(const std::string &mode, const std::string &path) {
    std::string output;
    TBenchMeasure m;
    if (RunProgram({"/usr/bin/python3", KV_BENCH_DATA "/peers.py", mode, path}, &output) != 0)
        return m;
    m.Ok = std::sscanf(output.c_str(), "%lf %ld %ld", &m.Seconds, &m.PeakKb, &m.BaselineKb) == 3;
    return m;
}

// The ratios of one comparison over the runs.
struct TRatios {
    std::vector<double> Time, PeakMemory;
    void Add(const TBenchMeasure &ours, const TBenchMeasure &theirs) {
        Time.push_back(ours.Seconds / theirs.Seconds);
        PeakMemory.push_back(static_cast<double>(ours.PeakKb) / theirs.PeakKb);
    }
};

void Report(const std::string &what, const std::vector<double> &ratios) {
    const TBenchSpread s = MedianSpread(ratios);
    std::printf("%-58s median %6.2f  (spread %.2f .. %.2f over %zu runs)\n", what.c_str(), s.Median, s.Low, s.High,
                ratios.size());
}

void Line(const char *who, const TBenchMeasure &m) {
    std::printf("  %-34s %6.2f s  peak %5.1f MB  (before the work %5.1f MB)%s\n", who, m.Seconds, m.PeakKb / 1024.0,
                m.BaselineKb / 1024.0, m.Ok ? "" : "  (failed)");
}

} // namespace

int main(int argc, char **argv) {
    RunBenchWork(argc, argv,
                 {{"mixed-write",
                   [](const std::vector<std::string> &args) {
                       WriteOurs(args.at(0), true).release();
                       return PartSeconds;
                   }},
                  {"numbers-write",
                   [](const std::vector<std::string> &args) {
                       WriteOurs(args.at(0), false).release();
                       return PartSeconds;
                   }},
                  {"read", [](const std::vector<std::string> &args) {
                       ReadOurs(args.at(0)).release();
                       return 0.0;
                   }}});
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TTempFolder folder;
    std::map<std::string, TRatios> ratios;
    const char *const order[] = {"mixed write vs xlsxwriter constant memory",
                                 "numbers write vs xlsxwriter constant memory", "numbers write vs openpyxl write-only",
                                 "read vs openpyxl read-only"};
    for (int run = 1; run <= runs; ++run) {
        const std::string n = std::to_string(run);
        const std::string mixed = folder.File("ours-mixed" + n + ".xlsx");
        // Ours and the peers take turns going first, run by run.
        const bool peersFirst = run % 2 == 0;
        TBenchMeasure oursMixed, xwMixed, oursNumbers, xwNumbers, pyNumbers, oursRead, pyRead;
        auto ours = [&] {
            oursMixed = MeasureInFreshProcess("mixed-write", {mixed});
            oursNumbers = MeasureInFreshProcess("numbers-write", {folder.File("ours-numbers" + n + ".xlsx")});
        };
        auto peers = [&] {
            xwMixed = Peer("xlsxwriter-mixed", folder.File("xw-mixed" + n + ".xlsx"));
            xwNumbers = Peer("xlsxwriter-numbers", folder.File("xw-numbers" + n + ".xlsx"));
            pyNumbers = Peer("openpyxl-numbers", folder.File("py-numbers" + n + ".xlsx"));
        };
        if (peersFirst) {
            peers();
            ours();
        } else {
            ours();
            peers();
        }
        // The read needs our mixed file.
        if (peersFirst) {
            pyRead = Peer("openpyxl-read", mixed);
            oursRead = MeasureInFreshProcess("read", {mixed});
        } else {
            oursRead = MeasureInFreshProcess("read", {mixed});
            pyRead = Peer("openpyxl-read", mixed);
        }
        std::printf("run %d (ours: mixed fill %.2f s, numbers fill %.2f s)\n", run, oursMixed.Part, oursNumbers.Part);
        Line("ours mixed write", oursMixed);
        Line("xlsxwriter constant memory mixed", xwMixed);
        Line("ours numbers write", oursNumbers);
        Line("xlsxwriter constant memory numbers", xwNumbers);
        Line("openpyxl write-only numbers", pyNumbers);
        Line("ours read", oursRead);
        Line("openpyxl read-only", pyRead);
        for (const TBenchMeasure *m : {&oursMixed, &xwMixed, &oursNumbers, &xwNumbers, &pyNumbers, &oursRead, &pyRead})
            if (!m->Ok) {
                std::fprintf(stderr, "a side failed\n");
                return 1;
            }
        ratios[order[0]].Add(oursMixed, xwMixed);
        ratios[order[1]].Add(oursNumbers, xwNumbers);
        ratios[order[2]].Add(oursNumbers, pyNumbers);
        ratios[order[3]].Add(oursRead, pyRead);
    }
    std::printf("ours / theirs:\n");
    for (const char *what : order) {
        Report(std::string(what) + ": time", ratios[what].Time);
        Report(std::string(what) + ": process peak", ratios[what].PeakMemory);
    }
    return 0;
}
