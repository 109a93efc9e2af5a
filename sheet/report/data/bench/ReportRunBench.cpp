// A daily report of 100,000 rows: the data loader reads them from SQLite through ODBC, the
// report engine fills the banded template and saves the .xlsx; against LibreOffice headless
// loading that filled workbook and saving it again. Runs alternate which side goes first; each
// side runs in a process of its own so its peak memory is its own. Prints each run, then the
// median ratio with its spread.
// Usage: sheet_report_data_bench [runs] [rows]   (default 5 runs, 100000 rows)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/report/data/DbLoader.h"
#include "sheet/report/data/LoadedRowsTable.h"
#include "sheet/report/engine/ZoduVerReport.h"
#include "testing/BenchMeasure.h"
#include "testing/OdbcFolder.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Load, fill and save; answers the load's share.
double RunOurs(const std::string &templatePath, const std::string &outPath, int rows) {
    double loadSeconds = 0;
    auto *log = new TLoadedRowsTable(u"Log", [&loadSeconds](TLoadedRowsTable &table) {
        const auto start = std::chrono::steady_clock::now();
        TDbLoader loader;
        loader.DoNotify("Log", repDaily, 46357, 0, "",
                        {"QUERY_SQL", "NAME: Log", "DSN: BenchLog", "TIME_FIELD: TS",
                         "SQL: select TS, LINE, VAL, NOTE from LOG where TS >= {DATE1} and TS < {DATE2} order by TS"},
                        {"TS", "LINE", "VAL", "NOTE"}, table, {});
        loadSeconds = SecondsSince(start);
    });
    TZoduVerReport report;
    report.AddTable(u"Log", log, 1);
    TFileStream input(templatePath, false);
    TFileStream output(outPath, true);
    report.Run(input, output);
    if (log->RowCount() != rows)
        std::_Exit(2);
    return loadSeconds;
}

// LibreOffice loading the filled workbook and saving it as .xlsx, with a private profile;
// its peak memory is the largest of its processes.
TBenchMeasure LibreOffice(const std::string &folder, const std::string &file) {
    const std::string profile = "-env:UserInstallation=file://" + folder + "/lo";
    const std::string home = "HOME=" + folder;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl("/usr/bin/env", "env", home.c_str(), "LANG=C.UTF-8", "/usr/bin/soffice", profile.c_str(), "--headless",
              "--norestore", "--convert-to", "xlsx", "--outdir", (folder + "/lo-out").c_str(), file.c_str(),
              static_cast<char *>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    TBenchMeasure m;
    m.Seconds = SecondsSince(start);
    m.PeakKb = usage.ru_maxrss;
    m.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

// The filled workbook as openpyxl reads it: every row in place and the total's range grown.
bool Check(const std::string &path, int rows) {
    std::string out;
    const std::string script = "import sys, openpyxl\n"
                               "s = openpyxl.load_workbook(sys.argv[1], read_only=True)['Daily']\n"
                               "n = sum(1 for r in s.iter_rows(min_row=4, max_col=2, values_only=True) if r[1])\n"
                               "print(n, s.cell(4 + n + 1, 3).value)\n";
    if (RunProgram({"/usr/bin/python3", "-c", script, path}, &out) != 0)
        return false;
    const std::string expected = std::to_string(rows) + " =SUM(C4:C" + std::to_string(4 + rows) + ")\n";
    if (out != expected)
        std::fprintf(stderr, "openpyxl read: %s", out.c_str());
    return out == expected;
}

void Report(const char *what, const std::vector<double> &values, const char *unit) {
    const TBenchSpread s = MedianSpread(values);
    std::printf("%-52s median %8.2f %s  (spread %.2f .. %.2f over %zu runs)\n", what, s.Median, unit, s.Low, s.High,
                values.size());
}

} // namespace

int main(int argc, char **argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int rows = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000;
    TTempFolder folder;
    const std::string templatePath = folder.File("daily.xlsx"), database = folder.File("log.db");
    if (RunProgram({"/usr/bin/python3", KV_BENCH_DATA "/MakeBenchData.py", templatePath, database,
                    std::to_string(rows)}) != 0) {
        std::fprintf(stderr, "the template and the database could not be made (python3-openpyxl)\n");
        return 1;
    }
    OdbcSystemFolder().Write("odbc.ini", SqliteOdbcSource("BenchLog", database));
    std::vector<double> ratio, oursSeconds, loads, peer, memory, ourMb, peerMb;
    for (int run = 1; run <= runs; ++run) {
        const std::string out = folder.File("filled" + std::to_string(run) + ".xlsx");
        TBenchMeasure mine, lo;
        auto ours = [&] { return MeasureInChild([&] { return RunOurs(templatePath, out, rows); }); };
        if (run % 2) {
            mine = ours();
            lo = mine.Ok ? LibreOffice(folder.Path(), out) : TBenchMeasure();
        } else {
            // LibreOffice goes first on the previous run's workbook, of the same size.
            lo = LibreOffice(folder.Path(), folder.File("filled" + std::to_string(run - 1) + ".xlsx"));
            mine = ours();
        }
        if (run == 1 && mine.Ok && !Check(out, rows)) {
            std::fprintf(stderr, "the filled workbook does not hold the rows and their total\n");
            return 1;
        }
        std::printf("run %d: ours %.2f s (load %.2f s) %ld MB | LibreOffice load and save %.2f s %ld MB\n", run,
                    mine.Seconds, mine.Part, mine.PeakKb / 1024, lo.Seconds, lo.PeakKb / 1024);
        if (!mine.Ok || !lo.Ok) {
            std::fprintf(stderr, mine.Ok ? "LibreOffice failed\n" : "the report run failed\n");
            return 1;
        }
        ratio.push_back(lo.Seconds / mine.Seconds);
        oursSeconds.push_back(mine.Seconds);
        loads.push_back(mine.Part);
        peer.push_back(lo.Seconds);
        memory.push_back(static_cast<double>(mine.PeakKb) / static_cast<double>(lo.PeakKb));
        ourMb.push_back(static_cast<double>(mine.PeakKb) / 1024);
        peerMb.push_back(static_cast<double>(lo.PeakKb) / 1024);
    }
    Report("LibreOffice load+save time / our load+fill+save", ratio, "x");
    Report("ours: load, fill and save", oursSeconds, "s");
    Report("ours: of which the load through ODBC", loads, "s");
    Report("LibreOffice: load and save", peer, "s");
    Report("ours: peak memory", ourMb, "MB");
    Report("LibreOffice: peak memory", peerMb, "MB");
    Report("our peak memory / LibreOffice's", memory, "x");
    return 0;
}
