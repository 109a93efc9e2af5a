// 100,000 measurements in 20,000 subgroups of five, one row a measurement in a SQLite file:
// loaded into the control chart through the SQLite ODBC driver (rows merged into subgroups,
// limits and rules computed, one frame painted), against the sqlite3 shell reading the same
// rows. Prints the time of each and the ratio.
#include "platform/ui/Application.h"
#include "shared/remote/sql/SqlText.h"
#include "spc/controlchart/panel/ControlChart.h"
#include "testing/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int Subgroups = 20000;
constexpr int Size = 5;

TTempFolder *Temp;
std::string Db;
double ChartSeconds = 0, ShellSeconds = 0;

void MakeDatabase() {
    std::string sql = "create table M (PTIME timestamp, V real);\nbegin;\n";
    const TDateTime start = EncodeDate(2031, 1, 1);
    for (int g = 0; g < Subgroups; ++g) {
        const std::string when = FormatIsoDateTime(start + g / 1440.0);
        for (int k = 0; k < Size; ++k)
            sql +=
                "insert into M values ('" + when + "', " + std::to_string(10 + ((g * 7 + k * 13) % 17) / 17.0) + ");\n";
    }
    sql += "commit;\n";
    Temp->Write("make.sql", sql);
    std::string out;
    RunProgram({"/bin/sh", "-c", "/usr/bin/sqlite3 " + Db + " < " + Temp->File("make.sql")}, &out);
}

void ChartFromOdbc(benchmark::State &state) {
    for (auto _ : state) {
        TControlChart chart;
        chart.Init();
        chart.resize(1000, 700);
        chart.FSCType[9] = {"20日", 20 * 86400};
        chart.FScale.PT = 9;
        chart.FDBP.DataSource = "KvSpcBench";
        chart.FMaxTime = EncodeDate(2031, 1, 15);
        chart.FDBP.sql = "select PTIME, V from M order by PTIME ---";
        const auto t0 = std::chrono::steady_clock::now();
        chart.LoadDB();
        ChartSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (chart.FChartData.Count() != Subgroups || chart.FMaxRow != Size)
            state.SkipWithError("the chart did not load every subgroup");
        state.SetIterationTime(ChartSeconds);
    }
}

void SqliteShell(benchmark::State &state) {
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::string out;
        RunProgram({"/usr/bin/sqlite3", Db, "select PTIME, V from M order by PTIME"}, &out);
        ShellSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(out.size());
        state.SetIterationTime(ShellSeconds);
    }
}

BENCHMARK(ChartFromOdbc)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteShell)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Temp = new TTempFolder;
    Db = Temp->File("bench.db");
    Temp->Write("odbc.ini", "[KvSpcBench]\nDriver=SQLite3\nDatabase=" + Db + "\n");
    setenv("ODBCINI", Temp->File("odbc.ini").c_str(), 1);
    setenv("KORVANE_REGISTRY_DIR", Temp->File("registry").c_str(), 1);
    TApplication::Ensure();
    MakeDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("chart (load, limits, frame): %.3f s, sqlite3 shell: %.3f s, ratio %.2f\n", ChartSeconds, ShellSeconds,
                ShellSeconds > 0 ? ChartSeconds / ShellSeconds : 0.0);
    TApplication::Release();
    delete Temp;
    return 0;
}
