// Fetch of 100,000 (time, value) rows from one SQLite file: TLocalODBC through the SQLite ODBC
// driver reading both numbers as the history loader does, against the sqlite3 library running
// the same statement on the same file, and against the driver used by a program of its own in its
// faster way (row by row or in blocks into bound number arrays, both timed); and TRemoteSQLite3
// through the stand-in server, which delivers text. Each side keeps its connection open and
// prepares, runs and reads the whole statement per run; the sides take turns. Prints medians of
// the rates with their spread and each side's time over the library's and over the driver's.
#include "outside/sqliteserver/SqliteServer.h"
#include "shared/remote/sql/RemoteSL3.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/bench/BareOdbcFetch.h"
#include "testing/BenchMeasure.h"
#include "testing/TempFolder.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 100000;
constexpr int Rounds = 9;
const char *const Query = "select TIME, VALUE from TREND order by TIME";

void MakeDatabase(const std::string &file) {
    sqlite3 *db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "create table TREND (TIME real, VALUE real); begin;", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "insert into TREND values (?, ?)", -1, &insert, nullptr);
    for (int i = 0; i < Rows; ++i) {
        sqlite3_bind_double(insert, 1, 44561.0 + i / 86400.0);
        sqlite3_bind_double(insert, 2, 100.0 * std::sin(i / 1000.0));
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Numbers as numbers: what the history loader takes from numeric ODBC columns.
size_t FetchNumbers(TLocalODBC &odbc, double &sum) {
    size_t rows = 0;
    odbc.Exec(Query, 0);
    int answer;
    while ((answer = odbc.FetchNext()) == 0 || answer == 1) {
        if (odbc.FieldType(0) == fdtDouble && odbc.FieldType(1) == fdtDouble)
            sum += odbc.FieldDouble(0) + odbc.FieldDouble(1);
        ++rows;
    }
    odbc.Final();
    return rows;
}

// The remote road delivers text: every field read as text.
size_t FetchTexts(TAbstractSQL &sql, double &sum) {
    size_t rows = 0;
    sql.Exec(Query, 0);
    int answer;
    while ((answer = sql.FetchNext()) == 0 || answer == 1) {
        sum += static_cast<double>(sql.FieldString(0).size() + sql.FieldString(1).size());
        ++rows;
    }
    sql.Final();
    return rows;
}

size_t FetchLibrary(sqlite3 *db, double &sum) {
    sqlite3_stmt *stmt = nullptr;
    size_t rows = 0;
    if (sqlite3_prepare_v2(db, Query, -1, &stmt, nullptr) != SQLITE_OK)
        return 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        sum += sqlite3_column_double(stmt, 0) + sqlite3_column_double(stmt, 1);
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

size_t BareRows(TBareOdbc &bare, SQLULEN blockRows, double &sum) {
    const TBareFetch f = bare.Fetch(Query, {}, blockRows);
    sum += f.Sum;
    return f.Ok ? f.Rows : 0;
}

struct TContender {
    const char *Name;
    std::function<size_t(double &)> Fetch;
    std::vector<double> Rates;
};

} // namespace

int main() {
    TTempFolder temp;
    const std::string file = temp.File("trend.db");
    setenv("KORVANE_REGISTRY_DIR", temp.File("registry").c_str(), 1);
    MakeDatabase(file);

    TLocalODBC odbc;
    odbc.Connect("DRIVER=SQLite3;Database=" + file);
    TSqliteServer server(file);
    server.Start("127.0.0.1", 0);
    TRemoteSQLite3 remote;
    remote.fServerPort = server.Port();
    remote.Connect("127.0.0.1");
    TBareOdbc bare("DRIVER=SQLite3;Database=" + file);
    sqlite3 *library = nullptr;
    sqlite3_open_v2(file.c_str(), &library, SQLITE_OPEN_READONLY, nullptr);
    if (!odbc.Connected() || !remote.Connected() || !bare.Connected() || !library) {
        std::fprintf(stderr, "a connection failed\n");
        return 1;
    }

    std::vector<TContender> sides = {
        {"sqlite3 library", [&](double &sum) { return FetchLibrary(library, sum); }, {}},
        {"driver, rows", [&](double &sum) { return BareRows(bare, 1, sum); }, {}},
        {"driver, blocks", [&](double &sum) { return BareRows(bare, 4096, sum); }, {}},
        {"TLocalODBC", [&](double &sum) { return FetchNumbers(odbc, sum); }, {}},
        {"TRemoteSQLite3", [&](double &sum) { return FetchTexts(remote, sum); }, {}},
    };
    for (int round = 0; round < Rounds; ++round) {
        for (size_t turn = 0; turn < sides.size(); ++turn) {
            TContender &side = sides[(turn + static_cast<size_t>(round)) % sides.size()];
            double sum = 0;
            const auto start = std::chrono::steady_clock::now();
            const size_t rows = side.Fetch(sum);
            const double seconds = SecondsSince(start);
            if (rows != static_cast<size_t>(Rows) || sum == 0) {
                std::fprintf(stderr, "%s fetched %zu rows\n", side.Name, rows);
                return 1;
            }
            side.Rates.push_back(Rows / seconds);
        }
    }
    sqlite3_close(library);

    // The driver's peer is its faster way on this machine.
    const auto median = [](const TContender &side) { return MedianSpread(side.Rates).Median; };
    const TContender &driver = median(sides[1]) >= median(sides[2]) ? sides[1] : sides[2];
    const auto timeRatio = [](const TContender &ours, const TContender &theirs) {
        std::vector<double> ratios;
        for (size_t k = 0; k < ours.Rates.size(); ++k)
            ratios.push_back(theirs.Rates[k] / ours.Rates[k]);
        return MedianSpread(ratios);
    };
    std::printf("fetch of %d rows, medians of %d alternated runs (min-max); the driver's peer: %s (the faster)\n", Rows,
                Rounds, driver.Name);
    std::printf("%-16s %26s %24s %24s\n", "", "rows/s", "time / sqlite3 library", "time / driver");
    for (const TContender &side : sides) {
        const TBenchSpread rate = MedianSpread(side.Rates), library = timeRatio(side, sides[0]),
                           own = timeRatio(side, driver);
        std::printf("%-16s %9.0f (%.0f-%.0f) %12.2f (%.2f-%.2f) %12.2f (%.2f-%.2f)\n", side.Name, rate.Median, rate.Low,
                    rate.High, library.Median, library.Low, library.High, own.Median, own.Low, own.High);
    }
    return 0;
}
