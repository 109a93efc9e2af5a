// Timed load of 1,000,000 history rows of 16 pens through ODBC into a chart (the point stores
// reduce them to their grids as the rows arrive): from SQLite against the sqlite3 C library, and
// from PostgreSQL (psqlODBC with UseDeclareFetch) against libpq, each peer running the same
// statement over the same rows and reading every field. Each contender runs in a child process of
// its own, so its peak memory (VmHWM) is its own; the contenders take turns, and all time their
// connect. The chart is also compared with its driver used by a program of its own over the same
// data source: the same statement fetched into bound columns row by row and in large blocks into
// column arrays, both timed, the faster taken as the peer.
#include "platform/ui/Application.h"
#include "shared/services/db/bench/BareOdbcFetch.h"
#include "shared/services/db/tests/PostgresServer.h"
#include "testing/BenchMeasure.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartData.h"

#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 1000000;
constexpr int Rounds = 5;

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

TResult LoadChart(const std::string &dsn) {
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
    chart.FODBCDSN = dsn;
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

std::string HistorySql(const char *first, const char *second) {
    std::string sql = "select \"t\"";
    for (int k = 1; k <= 16; ++k)
        sql += ",\"v" + std::to_string(k) + "\"";
    return sql + " from \"hist\" where \"t\">= " + first + " and \"t\" <= " + second + " order by \"t\"";
}

TResult ReadBareDriver(const std::string &dsn, SQLULEN blockRows) {
    TResult r;
    r.BeforeKb = StatusKb("VmRSS:");
    auto t0 = std::chrono::steady_clock::now();
    TBareOdbc odbc("DSN=" + dsn);
    SQL_TIMESTAMP_STRUCT from{}, to{};
    from.year = 2026;
    from.month = 11;
    from.day = 1;
    to.year = 2027;
    to.month = 2;
    to.day = 1;
    const TBareFetch f = odbc.Fetch(HistorySql("?", "?"), {from, to}, blockRows);
    if (!f.Ok) {
        std::fprintf(stderr, "bare driver: %s\n", f.Error.c_str());
        std::exit(1);
    }
    r.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.Points = static_cast<long>(f.Rows);
    if (f.Sum == 0 || f.TimeFields != f.Rows)
        std::fprintf(stderr, "bare driver read nothing\n");
    return r;
}

TResult ReadLibrary(const std::string &db) {
    TResult r;
    r.BeforeKb = StatusKb("VmRSS:");
    auto t0 = std::chrono::steady_clock::now();
    sqlite3 *handle = nullptr;
    sqlite3_stmt *stmt = nullptr;
    const std::string sql = HistorySql("?", "?");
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

TResult ReadLibpq(const std::string &connection) {
    TResult r;
    r.BeforeKb = StatusKb("VmRSS:");
    auto t0 = std::chrono::steady_clock::now();
    PGconn *pg = PQconnectdb(connection.c_str());
    if (PQstatus(pg) != CONNECTION_OK) {
        std::fprintf(stderr, "libpq: %s\n", PQerrorMessage(pg));
        std::exit(1);
    }
    const std::string sql = HistorySql("$1", "$2");
    const char *params[] = {"2026-11-01 00:00:00", "2027-02-01 00:00:00"};
    // Row by row, as the ODBC driver's cursor hands them out, so the memory stays bounded too.
    if (!PQsendQueryParams(pg, sql.c_str(), 2, nullptr, params, nullptr, nullptr, 0) || !PQsetSingleRowMode(pg)) {
        std::fprintf(stderr, "libpq: %s\n", PQerrorMessage(pg));
        std::exit(1);
    }
    double sum = 0;
    size_t bytes = 0;
    while (PGresult *res = PQgetResult(pg)) {
        if (PQresultStatus(res) == PGRES_SINGLE_TUPLE) {
            bytes += static_cast<size_t>(PQgetlength(res, 0, 0));
            for (int k = 1; k <= 16; ++k)
                sum += std::strtod(PQgetvalue(res, 0, k), nullptr);
            ++r.Points;
        } else if (PQresultStatus(res) != PGRES_TUPLES_OK) {
            std::fprintf(stderr, "libpq: %s\n", PQresultErrorMessage(res));
            std::exit(1);
        }
        PQclear(res);
    }
    PQfinish(pg);
    r.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (sum == 0 || bytes == 0)
        std::fprintf(stderr, "libpq read nothing\n");
    return r;
}

// Runs one contender in a child process and reads its result back through a pipe.
template <class F> TResult InChild(F &&contender) {
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(1);
    std::fflush(stdout); // the child must not print what the parent has buffered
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

struct TContender {
    std::string Name;
    std::function<TResult()> Run;
    std::vector<double> Seconds;
    TResult Last;
};

// Each run's time over the other's in the same round.
TBenchSpread TimeRatio(const TContender &ours, const TContender &theirs) {
    std::vector<double> ratios;
    for (size_t k = 0; k < ours.Seconds.size(); ++k)
        ratios.push_back(ours.Seconds[k] / theirs.Seconds[k]);
    return MedianSpread(ratios);
}

// The contenders in turns, the first of each round changing; prints their medians and the chart's
// time over the peer's and over its driver's faster way.
void Compare(const char *road, const char *peerName, std::function<TResult()> loadChart,
             std::function<TResult(SQLULEN)> readBare, std::function<TResult()> readPeer) {
    std::vector<TContender> sides = {
        {"chart load through ODBC", std::move(loadChart), {}, {}},
        {"driver, row by row into bound columns", [&] { return readBare(1); }, {}, {}},
        {"driver, blocks of 4096 rows into bound arrays", [&] { return readBare(4096); }, {}, {}},
        {std::string(peerName) + ", same rows", std::move(readPeer), {}, {}},
    };
    for (int round = 0; round < Rounds; ++round)
        for (size_t turn = 0; turn < sides.size(); ++turn) {
            TContender &side = sides[(static_cast<size_t>(round) + turn) % sides.size()];
            side.Last = InChild(side.Run);
            side.Seconds.push_back(side.Last.Seconds);
        }
    const TContender &chart = sides[0], &peer = sides[3];
    const TContender &driver =
        MedianSpread(sides[1].Seconds).Median <= MedianSpread(sides[2].Seconds).Median ? sides[1] : sides[2];
    std::printf("== %s: rows %d, pens 16, one thread each side, medians (min-max) of %d alternated runs with connect\n",
                road, Rows, Rounds);
    for (const TContender &side : sides) {
        const TBenchSpread t = MedianSpread(side.Seconds);
        std::printf("%s: %.3f s (%.3f-%.3f), peak %.1f MB (%.1f MB before connecting), %ld %s\n", side.Name.c_str(),
                    t.Median, t.Low, t.High, side.Last.PeakKb / 1024.0, side.Last.BeforeKb / 1024.0, side.Last.Points,
                    &side == &chart ? "points in pen 1" : "rows");
    }
    const TBenchSpread overPeer = TimeRatio(chart, peer), overDriver = TimeRatio(chart, driver),
                       driverOverPeer = TimeRatio(driver, peer);
    std::printf("time chart / %s: %.2f (%.2f-%.2f); chart / driver (%s, the faster): %.2f (%.2f-%.2f); driver / %s: "
                "%.2f (%.2f-%.2f)\n",
                peerName, overPeer.Median, overPeer.Low, overPeer.High, driver.Name.c_str(), overDriver.Median,
                overDriver.Low, overDriver.High, peerName, driverOverPeer.Median, driverOverPeer.Low,
                driverOverPeer.High);
    std::printf("load peak above the start: %.1f MB\n", (chart.Last.PeakKb - chart.Last.BeforeKb) / 1024.0);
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
    TPostgresServer server;
    std::string odbc = "[KvBench]\nDriver=SQLite3\nDatabase=" + db + "\n";
    std::string pgValues;
    for (int k = 1; k <= 16; ++k)
        pgValues += ",(i % 1000) * " + std::to_string(k) + " + 0.5";
    const std::string pgTable = "create table hist(t timestamp" + cols +
                                "); insert into hist select timestamp '2026-12-01' + i * interval '1 second'" +
                                pgValues + " from generate_series(0, " + std::to_string(Rows - 1) +
                                ") i; create index hist_t on hist(t); analyze hist;";
    bool postgres =
        server.Started() && RunProgram({"psql", "-q", "-h", "127.0.0.1", "-p", std::to_string(server.Port()), "-U",
                                        "postgres", "-d", "postgres", "-c", pgTable}) == 0;
    if (postgres)
        odbc += "[KvBenchPg]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" + std::to_string(server.Port()) +
                "\nDatabase=postgres\nUsername=postgres\nUseDeclareFetch=1\nFetch=10000\n";
    temp.Write("odbc.ini", odbc);
    setenv("ODBCINI", temp.File("odbc.ini").c_str(), 1);

    Compare(
        "SQLite", "sqlite3 C library", [] { return LoadChart("KvBench"); },
        [](SQLULEN blockRows) { return ReadBareDriver("KvBench", blockRows); }, [&] { return ReadLibrary(db); });
    if (!postgres) {
        std::fprintf(stderr, "PostgreSQL did not start: its road is not measured\n");
        return 1;
    }
    const std::string libpq = "host=127.0.0.1 port=" + std::to_string(server.Port()) + " dbname=postgres user=postgres";
    Compare(
        "PostgreSQL", "libpq", [] { return LoadChart("KvBenchPg"); },
        [](SQLULEN blockRows) { return ReadBareDriver("KvBenchPg", blockRows); }, [&] { return ReadLibpq(libpq); });
    return 0;
}
