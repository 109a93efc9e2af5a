// Timed load of 1,000,000 history rows of 16 pens from SQLite through ODBC into a chart (the
// point stores reduce them to their grids as the rows arrive), against the sqlite3 C library
// running the same statement over the same rows and reading every field. Each contender runs
// in a child process of its own, so its peak memory (VmHWM) is its own; the contenders take
// turns, and both time their connect.
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartData.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 1000000;
constexpr int Rounds = 3;

struct TResult {
    double Seconds = 0;
    long PeakKb = 0;   // VmHWM at the end
    long BeforeKb = 0; // VmRSS before connecting
    long Points = 0;   // points the chart holds (pen 1), or rows read
};

long StatusKb(const char *key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::string(key).size());
    return 0;
}

TDateTime Start() {
    return EncodeDate(2026, 12, 1);
}

TResult LoadChart() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication::Ensure();
    TKvChart chart;
    TKvChartData data(chart);
    // The fetch window (width plus 10 % on both sides) covers every row.
    chart.FXValueRange64 = static_cast<std::int64_t>(Rows) * 1000 * 10 / 11;
    chart.FXValueMAX64D = DtToMs(Start()) + chart.FXValueRange64 + 1000;
    for (int n = 1; n <= KvPenCount; ++n) {
        TKvSeriresAttibutes &sa = chart.SeriesAttribute[n];
        sa.tabName = "hist";
        sa.colName = "v" + std::to_string(n);
        sa.XCol = "t";
    }
    chart.FODBCDSN = "KvBench";
    TResult r;
    r.BeforeKb = StatusKb("VmRSS:");
    auto t0 = std::chrono::steady_clock::now();
    if (!data.OpenDB()) {
        std::fprintf(stderr, "ODBC connection failed\n");
        std::exit(1);
    }
    data.BuildQueries();
    data.LoadHistory(0);
    r.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.Points = chart.SeriesAttribute[1].Data ? chart.SeriesAttribute[1].Data->fUsedRec : 0;
    if (!data.FLoadNotes.empty())
        std::fprintf(stderr, "notes: %s\n", data.FLoadNotes.c_str());
    return r;
}

TResult ReadLibrary(const std::string &db) {
    TResult r;
    r.BeforeKb = StatusKb("VmRSS:");
    auto t0 = std::chrono::steady_clock::now();
    sqlite3 *handle = nullptr;
    sqlite3_stmt *stmt = nullptr;
    std::string sql = "select \"t\"";
    for (int k = 1; k <= 16; ++k)
        sql += ",\"v" + std::to_string(k) + "\"";
    sql += " from \"hist\" where \"t\">= ? and \"t\" <= ? order by \"t\"";
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "sqlite3: %s\n", sqlite3_errmsg(handle));
        std::exit(1);
    }
    sqlite3_bind_text(stmt, 1, "2026-11-01 00:00:00", -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, "2027-02-01 00:00:00", -1, SQLITE_STATIC);
    double sum = 0;
    size_t bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        bytes += static_cast<size_t>(sqlite3_column_bytes(stmt, 0));
        for (int k = 1; k <= 16; ++k)
            sum += sqlite3_column_double(stmt, k);
        ++r.Points;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    r.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (sum == 0 || bytes == 0)
        std::fprintf(stderr, "sqlite3 read nothing\n");
    return r;
}

// Runs one contender in a child process and reads its result back through a pipe.
template <class F> TResult InChild(F &&contender) {
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(1);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        TResult r = contender();
        r.PeakKb = StatusKb("VmHWM:");
        ssize_t written = write(fds[1], &r, sizeof r);
        _exit(written == sizeof r ? 0 : 1);
    }
    close(fds[1]);
    TResult r;
    ssize_t got = read(fds[0], &r, sizeof r);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got != sizeof r || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "a contender failed\n");
        std::exit(1);
    }
    return r;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main() {
    TTempFolder temp;
    std::string cols, values;
    for (int k = 1; k <= 16; ++k) {
        cols += ",v" + std::to_string(k) + " REAL";
        values += ",(i % 1000) * " + std::to_string(k) + " + 0.5";
    }
    std::string db = temp.File("hist.db");
    // History tables are kept in time order: the time column is indexed.
    std::string sql = "create table hist(t TEXT" + cols +
                      ");insert into hist with recursive k(i) as (select 0 union all "
                      "select i+1 from k where i < " +
                      std::to_string(Rows - 1) + ") select strftime('%Y-%m-%d %H:%M:%S', '2026-12-01', '+' || i || " +
                      "' seconds')" + values + " from k; create index hist_t on hist(t);";
    if (RunProgram({"sqlite3", db, sql}) != 0) {
        std::fprintf(stderr, "sqlite3 failed\n");
        return 1;
    }
    temp.Write("odbc.ini", "[KvBench]\nDriver=SQLite3\nDatabase=" + db + "\n");
    setenv("ODBCINI", temp.File("odbc.ini").c_str(), 1);

    std::vector<double> chartS, libS;
    TResult chart, lib;
    for (int round = 0; round < Rounds; ++round) {
        // Alternate which contender goes first.
        for (int turn = 0; turn < 2; ++turn) {
            if ((round + turn) % 2 == 0) {
                chart = InChild(LoadChart);
                chartS.push_back(chart.Seconds);
            } else {
                lib = InChild([&] { return ReadLibrary(db); });
                libS.push_back(lib.Seconds);
            }
        }
    }
    double c = Median(chartS), l = Median(libS);
    std::printf("rows %d, pens 16, one thread each side, medians of %d alternated runs with connect\n", Rows, Rounds);
    std::printf("chart load through ODBC: %.3f s, peak %.1f MB (%.1f MB before connecting), %ld points in pen 1\n", c,
                chart.PeakKb / 1024.0, chart.BeforeKb / 1024.0, chart.Points);
    std::printf("sqlite3 C library, same rows: %.3f s, peak %.1f MB (%.1f MB before), %ld rows\n", l,
                lib.PeakKb / 1024.0, lib.BeforeKb / 1024.0, lib.Points);
    std::printf("rate chart / sqlite3 library: %.2f\n", l / c);
    std::printf("load peak above the start: %.1f MB\n", (chart.PeakKb - chart.BeforeKb) / 1024.0);
    return 0;
}
