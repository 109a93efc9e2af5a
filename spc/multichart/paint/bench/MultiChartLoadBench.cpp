// 24 items of 10,000 subgroups of three in one SQLite file: each item's rows loaded through the
// SQLite ODBC driver into its binary record file and computed into chart records and limits,
// then one page of twelve items painted; against the sqlite3 shell reading the same rows.
// Prints the time of each and the ratio.
#include "platform/ui/Application.h"
#include "spc/multichart/engine/DBInsert.h"
#include "spc/multichart/engine/StatiCalculat.h"
#include "spc/multichart/paint/MControlChartPaint.h"
#include "testing/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int Items = 24;
constexpr int Subgroups = 10000;

// Made in main before the benchmarks and deleted after them, so the database and the ini file
// exist for the whole run.
TTempFolder *Temp;
std::string Db;
// Each benchmark leaves its own time here, from which main prints the ratio.
double ChartSeconds = 0, ShellSeconds = 0;

// Both benchmarks use this text, so they ask for the same rows in the same order.
std::string ItemQuery(int k) {
    return "select PTIME, A, B, C from M where ITEM = " + std::to_string(k) + " order by PTIME";
}

void MakeDatabase() {
    // The two counters run from 0 to 9999 and from 0 to 23, and their cross join gives 240,000
    // rows, one per item and minute. The values depend only on i and j, so each run measures the
    // same data. The index on ITEM and PTIME serves both the filter and the order of ItemQuery.
    RunProgram({"/usr/bin/sqlite3", Db,
                "create table M (PTIME timestamp, ITEM integer, A real, B real, C real);"
                "with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
                    std::to_string(Subgroups - 1) +
                    "), k(j) as (select 0 union all select j + 1 from k where j < " + std::to_string(Items - 1) +
                    ") insert into M select datetime('2031-01-01', '+' || i || ' minutes'), j,"
                    " 10 + j + ((i * 7 + j) % 17) / 17.0, 10 + j + ((i * 3) % 11) / 11.0,"
                    " 10 + j + ((i * 13 + j) % 19) / 19.0 from n, k;"
                    "create index MI on M (ITEM, PTIME);"});
}

void MultiChartFromOdbc(benchmark::State &state) {
    for (auto _ : state) {
        TMControlChartPaint chart;
        chart.Init();
        chart.FPaintWidth = 1200;
        chart.FPaintHeight = 800;
        // The window of eight days ends at noon on 8 January and so starts at noon on 31 December.
        // The last row, 9999 minutes after the start, falls on 7 January at 22:39, so no row lies
        // outside.
        chart.FMaxTime = EncodeDate(2031, 1, 8) + 0.5;
        chart.FTimeWidth = 8 * 86400;
        // The clock starts after the chart is set up and runs through loading, calculation and
        // painting.
        const auto t0 = std::chrono::steady_clock::now();
        TDBInsert insert;
        TStatiCalculat calc;
        TItemLoadWindow window{chart.FTimeWidth, chart.FMaxTime, false, {}, {}, 3778};
        TItemCalcWindow calcWindow;
        calcWindow.EndTime = chart.FMaxTime;
        long records = 0;
        for (int k = 0; k < Items; ++k) {
            PParamRec scratch;
            // Items beyond KMaxItems are loaded and computed into scratch objects: they count in
            // the time and the record total but do not appear on the page.
            PParamRec &p = k < KMaxItems ? *chart.FParams.Add() : scratch;
            p.DBConnect = true;
            // Must match the section name in the odbc.ini that main writes.
            p.DBDataSource = "KvMultiBench";
            p.DBSQL = ItemQuery(k) + "\r\n---\r\n";
            p.TimeWidth = 1;
            // The chosen entry has the same width as the chart's own window.
            p.TimeWidths[1] = {"8d", chart.FTimeWidth};
            p.XVStyle.At = p.RVStyle.At = p.SVStyle.At = true;
            p.XVStyle.bUCL = p.XVStyle.bLCL = p.XVStyle.bCL = true;
            p.DrowGrap = KGrapR;
            // Equal colour parts give a different grey for each of twelve items: k = 0 is black,
            // and k = 12 would start again.
            p.XLine = {static_cast<int32_t>(0x101010 * (k % 12)), 0, 1, 0, 2};
            p.RLine = p.XLine;
            TBinaryVozoFeeder file;
            // The record file must be filled before SPCDataCalc, which takes its rows from it.
            insert.LoadDB(file, window, p);
            TDataManager scratchList;
            TDataManager &list = k < KMaxItems ? chart.FChartDataArray.Add() : scratchList;
            calc.SPCDataCalc(list, p, calcWindow, &file);
            records += list.Count();
            if (k < KMaxItems) {
                chart.FParamNameList.push_back("Item " + std::to_string(k + 1));
                chart.FComboItems.push_back(chart.FParamNameList.back());
            }
        }
        chart.FComboIndex = 0;
        const PParamRec &shown = *chart.FParams.Items(0);
        // The scales come from the first item, so they can be set only after it has been computed.
        // A span of twice RMaxgap centred on RMaxgap puts the second chart's lower edge at zero: a
        // gap of 3 shows 0 to 6.
        chart.FXGrapValHight = 4 * shown.XMaxgap;
        chart.FXGrapCenter = shown.CalcXCL;
        chart.FRGrapValHight = 2 * shown.RMaxgap;
        chart.FRGrapCenter = shown.RMaxgap;
        chart.FXglaf = true;
        chart.SPCsize();
        ChartSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Guards against a short time that only comes from missing rows; the total must be
        // 240,000.
        if (records != long(Items) * Subgroups)
            state.SkipWithError("the items did not load every subgroup");
        state.SetIterationTime(ChartSeconds);
    }
}

void SqliteShell(benchmark::State &state) {
    // The text for all items is joined before the clock starts, and one shell process answers it.
    std::string queries;
    for (int k = 0; k < Items; ++k)
        queries += ItemQuery(k) + ";";
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::string out;
        // The output is collected in full, so the time covers the start of the process, the
        // reading and the printing of the rows.
        RunProgram({"/usr/bin/sqlite3", Db, queries}, &out);
        ShellSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(out.size());
        state.SetIterationTime(ShellSeconds);
    }
}

// One run with the time reported by the benchmark itself, so the set-up before t0 is left out.
BENCHMARK(MultiChartFromOdbc)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteShell)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // The last argument 0 keeps a platform already set in the environment, while the two variables
    // below are replaced.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Temp = new TTempFolder;
    Db = Temp->File("bench.db");
    Temp->Write("odbc.ini", "[KvMultiBench]\nDriver=SQLite3\nDatabase=" + Db + "\n");
    // Both variables must be set before the first connection, or the driver manager would look for
    // the data source elsewhere.
    setenv("ODBCINI", Temp->File("odbc.ini").c_str(), 1);
    setenv("KORVANE_REGISTRY_DIR", Temp->File("registry").c_str(), 1);
    // Comes after the platform variable, which Qt reads when the application starts.
    TApplication::Ensure();
    MakeDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // A filter on the command line can leave the shell run out; its time is then 0 and the ratio
    // is printed as 0 instead of being divided.
    std::printf("multi chart (24 items loaded into record files, limits, one page): %.3f s, sqlite3 shell: %.3f s, "
                "ratio %.2f\n",
                ChartSeconds, ShellSeconds, ShellSeconds > 0 ? ChartSeconds / ShellSeconds : 0.0);
    TApplication::Release();
    delete Temp;
    return 0;
}
