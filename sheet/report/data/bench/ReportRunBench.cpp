// A daily report of 100,000 rows: the data loader reads them from SQLite through ODBC, the
// report engine fills the banded template and saves the .xlsx; against an openpyxl script that
// reads the same rows from the same SQLite file and fills the same cells (ReportPeer.py, timed
// after its imports). Runs alternate which side goes first; each side runs in a process started
// for it (ours a new process of this program), so both peaks count their program's start-up.
// Prints each run, then the median ratios ours / theirs with their spread.
// Usage: sheet_report_data_bench [runs] [rows]   (default 5 runs, 100000 rows)
#include <cstdio>
#include <cstdlib>
#include <sstream>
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

// The openpyxl script filling the same template from the same rows; Seconds are the script's own
// after its imports, its peak memory that of its process as it says.
TBenchMeasure Openpyxl(const std::string &templatePath, const std::string &database, const std::string &out, int rows) {
    std::string text;
    TBenchMeasure m;
    const std::vector<std::string> command = {"/usr/bin/python3", KV_BENCH_DATA "/ReportPeer.py", templatePath,
                                              database, out};
    const int status = RunProgram(command, &text);
    int filled = 0;
    std::istringstream(text) >> m.Seconds >> filled >> m.PeakKb;
    m.Ok = status == 0 && filled == rows;
    if (!m.Ok)
        std::fprintf(stderr, "openpyxl: %s", text.c_str());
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
    RunBenchWork(argc, argv, {{"report", [](const std::vector<std::string> &args) {
                                   return RunOurs(args.at(0), args.at(1), std::stoi(args.at(2)));
                               }}});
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
        const std::string peerOut = folder.File("openpyxl" + std::to_string(run) + ".xlsx");
        TBenchMeasure mine, theirs;
        auto ours = [&] { return MeasureInFreshProcess("report", {templatePath, out, std::to_string(rows)}); };
        if (run % 2) {
            mine = ours();
            theirs = Openpyxl(templatePath, database, peerOut, rows);
        } else {
            theirs = Openpyxl(templatePath, database, peerOut, rows);
            mine = ours();
        }
        if (run == 1 && ((mine.Ok && !Check(out, rows)) || (theirs.Ok && !Check(peerOut, rows)))) {
            std::fprintf(stderr, "a filled workbook does not hold the rows and their total\n");
            return 1;
        }
        std::printf("run %d: ours %.2f s (load %.2f s) %ld MB | openpyxl %.2f s %ld MB\n", run, mine.Seconds, mine.Part,
                    mine.PeakKb / 1024, theirs.Seconds, theirs.PeakKb / 1024);
        if (!mine.Ok || !theirs.Ok) {
            std::fprintf(stderr, mine.Ok ? "the openpyxl script failed\n" : "the report run failed\n");
            return 1;
        }
        ratio.push_back(mine.Seconds / theirs.Seconds);
        oursSeconds.push_back(mine.Seconds);
        loads.push_back(mine.Part);
        peer.push_back(theirs.Seconds);
        memory.push_back(static_cast<double>(mine.PeakKb) / static_cast<double>(theirs.PeakKb));
        ourMb.push_back(static_cast<double>(mine.PeakKb) / 1024);
        peerMb.push_back(static_cast<double>(theirs.PeakKb) / 1024);
    }
    Report("ours: load, fill and save", oursSeconds, "s");
    Report("ours: of which the load through ODBC", loads, "s");
    Report("openpyxl: read, fill and save", peer, "s");
    Report("ours / openpyxl (time)", ratio, "x");
    Report("ours: peak memory", ourMb, "MB");
    Report("openpyxl: peak memory", peerMb, "MB");
    Report("ours / openpyxl (peak memory)", memory, "x");
    return 0;
}
