// Timed CSV export of a full chart (16 pens of 12,000 points each, every pen on its own time
// stamps, so the sort and the row merge both work) against Python's csv writer doing the same
// job on the same points: sort by time, one row per time stamp, time text with milliseconds,
// values with up to 17 significant digits. Both write to a file; the best of three rounds counts.
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvChartPoints.h"
#include "trend/control/data/KvCsvExchange.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int Points = 12000;
constexpr int Rounds = 3;

const char *const PythonWriter = R"(
import csv, sys, time, datetime
points = [(int(x), int(p), float(v)) for x, p, v in (l.split() for l in open(sys.argv[1]))]
best = None
for _ in range(3):
    t0 = time.perf_counter()
    points.sort(key=lambda r: r[0])
    base = datetime.datetime(1899, 12, 30)
    with open(sys.argv[2], 'w', newline='') as f:
        w = csv.writer(f, lineterminator='\r\n')
        w.writerow(['TIME'] + ['Pen%d' % n for n in range(1, 17)])
        i = 0
        while i < len(points):
            x = points[i][0]
            row = [''] * 16
            while i < len(points) and points[i][0] == x:
                row[points[i][1] - 1] = repr(points[i][2])
                i += 1
            t = (base + datetime.timedelta(milliseconds=x)).strftime('%Y/%m/%d %H:%M:%S')
            if x % 1000:
                t += '.%d' % (x % 1000)
            w.writerow([t] + row)
    s = time.perf_counter() - t0
    best = s if best is None else min(best, s)
print('%.4f' % best)
)";

} // namespace

int main(int argc, char **argv) {
    TApplication application(argc, argv);
    TTempFolder temp;
    TKvChart chart;
    TKvChartData data(chart);
    const std::int64_t start = DtToMs(EncodeDate(2026, 12, 1));
    chart.FXValueRange64 = std::int64_t(Points) * 1000;
    chart.FXValueMAX64D = chart.FXValueMAX64U = start + chart.FXValueRange64;
    std::ofstream dump(temp.File("points.txt"));
    for (int n = 1; n <= KvPenCount; ++n)
        for (int k = 0; k < Points; ++k) {
            std::int64_t x = start + std::int64_t(k) * 1000 + n * 7;
            double y = k * 0.1 + n;
            AddXY(chart, n, x, y, kvAddPoint);
            dump << x << ' ' << n << ' ' << y << '\n';
        }
    dump.close();

    double best = 1e9;
    for (int round = 0; round < Rounds; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        SaveCSV(data, temp.File("chart.csv"));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    std::string peer;
    int code = RunProgram({"/usr/bin/python3", "-c", PythonWriter, temp.File("points.txt"), temp.File("python.csv")},
                          &peer);
    std::printf("CSV export of %d points (16 pens x %d)\n", KvPenCount * Points, Points);
    std::printf("  SaveCSV             %.4f s\n", best);
    while (!peer.empty() && (peer.back() == '\n' || peer.back() == '\r'))
        peer.pop_back();
    if (code == 0)
        std::printf("  python csv writer   %s s\n", peer.c_str());
    else
        std::printf("  python csv writer   did not run (exit %d)\n", code);
    return 0;
}
