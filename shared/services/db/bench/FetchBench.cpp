// Fetch of 100,000 (time, value) rows from one SQLite file three ways: TLocalODBC through
// the SQLite ODBC driver, TRemoteSQLite3 through the stand-in server, and the sqlite3 shell.
// Prints rows per second of each and the ratios against the shell.
#include "outside/sqliteserver/SqliteServer.h"
#include "shared/remote/sql/RemoteSL3.h"
#include "shared/services/db/LocalODBC.h"
#include "testing/TempFolder.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr int Rows = 100000;
const char *const Query = "select TIME, VALUE from TREND order by TIME";

TTempFolder *Temp;
std::string Db;
std::map<std::string, double> BestSeconds;

void MakeDatabase() {
    sqlite3 *db = nullptr;
    sqlite3_open(Db.c_str(), &db);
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

// Reads every row as the history loader does: both fields as text.
size_t FetchAll(TAbstractSQL &sql) {
    size_t rows = 0, bytes = 0;
    sql.Exec(Query, 0);
    int answer;
    while ((answer = sql.FetchNext()) == 0 || answer == 1) {
        bytes += sql.FieldString(0).size() + sql.FieldString(1).size();
        ++rows;
    }
    sql.Final();
    benchmark::DoNotOptimize(bytes);
    return rows;
}

void Record(benchmark::State &state, const std::string &name, double seconds, size_t rows) {
    if (rows != static_cast<size_t>(Rows))
        state.SkipWithError(("fetched " + std::to_string(rows) + " rows").c_str());
    state.SetIterationTime(seconds);
    auto it = BestSeconds.find(name);
    if (it == BestSeconds.end() || seconds < it->second)
        BestSeconds[name] = seconds;
}

template <class F> double Timed(F &&f, size_t &rows) {
    auto start = std::chrono::steady_clock::now();
    rows = f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LocalODBC(benchmark::State &state) {
    TLocalODBC odbc;
    odbc.Connect("DRIVER=SQLite3;Database=" + Db);
    for (auto _ : state) {
        size_t rows = 0;
        double s = Timed([&] { return FetchAll(odbc); }, rows);
        Record(state, "TLocalODBC", s, rows);
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_RemoteSQLite3(benchmark::State &state) {
    TSqliteServer server(Db);
    server.Start("127.0.0.1", 0);
    TRemoteSQLite3 remote;
    remote.fServerPort = server.Port();
    remote.Connect("127.0.0.1");
    for (auto _ : state) {
        size_t rows = 0;
        double s = Timed([&] { return FetchAll(remote); }, rows);
        Record(state, "TRemoteSQLite3", s, rows);
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void BM_Sqlite3Shell(benchmark::State &state) {
    for (auto _ : state) {
        std::string out;
        size_t rows = 0;
        double s = Timed(
            [&] {
                RunProgram({"/usr/bin/sqlite3", "-batch", "-separator", "\t", Db, Query}, &out);
                size_t n = 0;
                for (char c : out)
                    n += c == '\n';
                return n;
            },
            rows);
        Record(state, "sqlite3 shell", s, rows);
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

} // namespace

BENCHMARK(BM_LocalODBC)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RemoteSQLite3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Sqlite3Shell)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv) {
    TTempFolder temp;
    Temp = &temp;
    Db = temp.File("trend.db");
    setenv("KORVANE_REGISTRY_DIR", temp.File("registry").c_str(), 1);
    MakeDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto shell = BestSeconds.find("sqlite3 shell");
    std::printf("\n%-16s %14s %22s\n", "fetch of 100000", "rows/s (best)", "time vs sqlite3 shell");
    for (const auto &[name, seconds] : BestSeconds)
        std::printf("%-16s %14.0f %21.2fx\n", name.c_str(), Rows / seconds,
                    shell == BestSeconds.end() ? 0.0 : seconds / shell->second);
    return 0;
}
