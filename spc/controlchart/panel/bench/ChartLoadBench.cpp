// 100,000 measurements in 20,000 subgroups of five, one row a measurement in a SQLite file:
// loaded into the control chart through the SQLite ODBC driver (rows merged into subgroups,
// limits and rules computed), against the sqlite3 library running the same statement on the same
// file and reading every field. The sides take turns; prints medians with their spread and the
// ratio.
#include "platform/ui/Application.h"
#include "shared/remote/sql/SqlText.h"
#include "spc/controlchart/panel/ControlChart.h"
#include "testing/BenchMeasure.h"
#include "testing/TempFolder.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One subgroup a minute: 20,000 minutes from 1 January 2031 end on 14 January at 21:19, inside the
// window that ChartFromOdbc sets.
constexpr int Subgroups = 20000;
constexpr int Size = 5;
constexpr int Rounds = 5;
const char *const Query = "select PTIME, V from M order by PTIME";

// The inserts run in one transaction. Without it SQLite would commit each of the 100,000 rows on
// its own, which takes far longer.
void MakeDatabase(const std::string &file) {
    sqlite3 *db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "create table M (PTIME timestamp, V real); begin;", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "insert into M values (?, ?)", -1, &insert, nullptr);
    const TDateTime start = EncodeDate(2031, 1, 1);
    for (int g = 0; g < Subgroups; ++g) {
        // The five rows of a subgroup share this text, and the equal time is what the chart merges
        // them by.
        const std::string when = FormatIsoDateTime(start + g / 1440.0);
        for (int k = 0; k < Size; ++k) {
            sqlite3_bind_text(insert, 1, when.c_str(), -1, SQLITE_TRANSIENT);
            // Repeatable values from 10 up to just under 11: subgroup 1, measurement 2 gives 33 %
            // 17 = 16, so 10 + 16/17.
            sqlite3_bind_double(insert, 2, 10 + ((g * 7 + k * 13) % 17) / 17.0);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Times LoadDB alone; building, initialising and sizing the chart come before the clock starts.
// The answer is the seconds, or -1 when the chart does not hold the expected subgroups.
double ChartFromOdbc() {
    TControlChart chart;
    chart.Init();
    chart.resize(1000, 700);
    // The scale entry spans 20 days in seconds. With the maximum time at 15 January the window
    // reaches back to 26 December and covers all rows.
    chart.FSCType[9] = {"20日", 20 * 86400};
    chart.FScale.PT = 9;
    chart.FDBP.DataSource = "KvSpcBench";
    chart.FMaxTime = EncodeDate(2031, 1, 15);
    chart.FDBP.sql = std::string(Query) + " ---";
    const auto start = std::chrono::steady_clock::now();
    chart.LoadDB();
    const double seconds = SecondsSince(start);
    if (chart.FChartData.Count() != Subgroups || chart.FMaxRow != Size) {
        std::fprintf(stderr, "the chart did not load every subgroup\n");
        return -1;
    }
    return seconds;
}

// The clock includes opening, preparing and closing. Both fields of each row are read, and the row
// count, bytes and sum are checked at the end, so an incomplete read answers -1 and not a short
// time.
double LibraryRead(const std::string &file) {
    const auto start = std::chrono::steady_clock::now();
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, Query, -1, &stmt, nullptr) != SQLITE_OK)
        return -1;
    size_t rows = 0, bytes = 0;
    double sum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        bytes += static_cast<size_t>(sqlite3_column_bytes(stmt, 0));
        sum += sqlite3_column_double(stmt, 1);
        ++rows;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    const double seconds = SecondsSince(start);
    return rows == static_cast<size_t>(Subgroups) * Size && bytes > 0 && sum > 0 ? seconds : -1;
}

} // namespace

int main() {
    // The last argument 0 keeps a platform the user has already set, while the two paths below are
    // replaced in any case. All three are set before the application starts and the chart
    // connects.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TTempFolder temp;
    const std::string file = temp.File("bench.db");
    temp.Write("odbc.ini", "[KvSpcBench]\nDriver=SQLite3\nDatabase=" + file + "\n");
    setenv("ODBCINI", temp.File("odbc.ini").c_str(), 1);
    setenv("KORVANE_REGISTRY_DIR", temp.File("registry").c_str(), 1);
    TApplication::Ensure();
    MakeDatabase(file);
    std::vector<double> chart, library, ratio;
    for (int round = 0; round < Rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            // The parity of round + turn swaps the order: round 0 runs the chart first, round 1
            // the library. Neither side thus keeps the advantage of going second on a warm file
            // cache.
            const double s = (round + turn) % 2 == 0 ? ChartFromOdbc() : LibraryRead(file);
            if (s < 0)
                return 1;
            ((round + turn) % 2 == 0 ? chart : library).push_back(s);
        }
        // Both turns have added one time each, so the two last entries belong to the same round.
        ratio.push_back(chart.back() / library.back());
    }
    const TBenchSpread c = MedianSpread(chart), l = MedianSpread(library), r = MedianSpread(ratio);
    std::printf("%d measurements, medians (min-max) of %d alternated runs\n", Subgroups * Size, Rounds);
    std::printf("chart (load, subgroups, limits, rules): %.3f s (%.3f-%.3f)\n", c.Median, c.Low, c.High);
    std::printf("sqlite3 library, same rows:             %.3f s (%.3f-%.3f)\n", l.Median, l.Low, l.High);
    std::printf("ratio chart / library: %.2f (%.2f-%.2f)\n", r.Median, r.Low, r.High);
    TApplication::Release();
    return 0;
}
