// Timed load of 1,000,000 history rows of 16 pens from SQLite through ODBC into a chart (the
// point stores reduce them to their 12,000-point grids), against the sqlite3 shell reading
// the same rows.
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartData.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TApplication::Ensure();
    TTempFolder temp;
    const int rows = 1000000;
    std::string cols, values;
    for (int k = 1; k <= 16; ++k) {
        cols += ",v" + std::to_string(k) + " REAL";
        values += ",(i % 1000) * " + std::to_string(k) + " + 0.5";
    }
    std::string db = temp.File("hist.db");
    std::string sql = "create table hist(t TEXT" + cols +
                      ");insert into hist with recursive k(i) as (select 0 union all "
                      "select i+1 from k where i < " +
                      std::to_string(rows - 1) + ") select strftime('%Y-%m-%d %H:%M:%S', '2026-12-01', '+' || i || " +
                      "' seconds')" + values + " from k;";
    if (RunProgram({"sqlite3", db, sql}) != 0) {
        std::fprintf(stderr, "sqlite3 failed\n");
        return 1;
    }
    temp.Write("odbc.ini", "[KvBench]\nDriver=SQLite3\nDatabase=" + db + "\n");
    setenv("ODBCINI", temp.File("odbc.ini").c_str(), 1);

    TKvChart chart;
    TKvChartData data(chart);
    TDateTime start = EncodeDate(2026, 12, 1);
    chart.FXValueRange64 = static_cast<std::int64_t>(rows) * 1000 * 10 / 11;
    chart.FXValueMAX64D = DtToMs(start) + static_cast<std::int64_t>(rows) * 1000 * 10 / 11 + 1000;
    for (int n = 1; n <= KvPenCount; ++n) {
        TKvSeriresAttibutes &sa = chart.SeriesAttribute[n];
        sa.tabName = "hist";
        sa.colName = "v" + std::to_string(n);
        sa.XCol = "t";
    }
    chart.FODBCDSN = "KvBench";
    if (!data.OpenDB()) {
        std::fprintf(stderr, "ODBC connection failed\n");
        return 1;
    }
    data.BuildQueries();
    auto t0 = std::chrono::steady_clock::now();
    data.LoadHistory(0);
    auto t1 = std::chrono::steady_clock::now();
    std::string out;
    RunProgram({"sh", "-c", "sqlite3 '" + db + "' 'select * from hist order by t' | wc -l"}, &out);
    auto t2 = std::chrono::steady_clock::now();
    double chartS = std::chrono::duration<double>(t1 - t0).count();
    double shellS = std::chrono::duration<double>(t2 - t1).count();
    std::printf("rows %d, pens 16, chart points in pen 1: %d\n", rows, chart.SeriesAttribute[1].Data->fUsedRec);
    std::printf("chart load through ODBC: %.3f s\n", chartS);
    std::printf("sqlite3 shell, same rows: %.3f s (%s lines)\n", shellS, out.substr(0, out.find('\n')).c_str());
    std::printf("ratio chart / shell: %.2f\n", chartS / shellS);
    if (!data.FLoadNotes.empty())
        std::printf("notes: %s\n", data.FLoadNotes.c_str());
    return 0;
}
