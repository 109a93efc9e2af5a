// The trend chart's history from outside: a reply of the web trend service, a file of a CSV
// folder (plain or bzip2) and an imported CSV file. The first byte picks the reader and the load
// options; every pen keeps its points in x order and within the store.
#include "fuzz/FuzzInput.h"
#include "platform/system/DateTime.h"
#include "platform/ui/Application.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvCsvExchange.h"
#include "trend/control/data/KvCsvFolder.h"
#include "trend/control/data/KvTrendWeb.h"

#include <filesystem>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    TApplication::Ensure();
    return 0;
}

namespace {

void CheckPens(const TKvChart &chart) {
    for (int n = 1; n <= KvPenCount; ++n) {
        const TKvDataSeries &d = *chart.SeriesAttribute[n].Data;
        FUZZ_CHECK(d.fUsedRec >= 0 && d.fUsedRec <= KvDataSlots);
        for (int i = 1; i < d.fUsedRec; ++i)
            FUZZ_CHECK(d.DataXY[static_cast<size_t>(i - 1)].x < d.DataXY[static_cast<size_t>(i)].x);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const std::string file = FuzzFilePath("2026121910.csv");
    static const std::string folder = std::filesystem::path(file).parent_path().string() + "/";
    TFuzzInput in(data, size);
    const std::uint8_t choice = in.Byte();
    const std::string_view rest = in.Rest();
    // Charts are costly to make: one is kept and brought back to its defaults.
    static TKvChart chart;
    static TKvChartData history(chart);
    chart.Init();
    chart.fStrList.clear();
    chart.FXValueMAX64D = chart.FXValueMAX64U = DtToMs(EncodeDate(2026, 12, 19) + EncodeTime(11, 0, 0));
    chart.FXValueRange64 = 3600000;
    chart.fbSimpleCull = choice & 8;
    const int mode = (choice >> 4) % 3;
    chart.FbDiffTime = mode != 0;
    switch (choice % 3) {
    case 0: {
        // Three pens over two queries; the third is a text pen.
        for (int n = 1; n <= 3; ++n) {
            chart.SeriesAttribute[n].tabName = n < 3 ? "a" : "b";
            chart.SeriesAttribute[n].colName = "v" + std::to_string(n);
            chart.SeriesAttribute[n].XCol = "t";
            chart.SeriesAttribute[n].fbUpTime = n == 2;
        }
        chart.SeriesAttribute[3].MaxValueC = chart.SeriesAttribute[3].MinValueC;
        history.BuildQueries();
        ApplyTrendReply(history, mode, std::string(rest));
        break;
    }
    case 1: {
        chart.FCSVDir = folder;
        chart.FCSVPath = choice & 4 ? "%Y%M%D%H.csv.bz2" : "%Y%M%D%H.csv";
        chart.FCSVSpan = 3600;
        chart.fiCSVTime = (choice >> 6) % 3;
        chart.fbCSVMsec = choice & 32;
        std::filesystem::remove(folder + "2026121910.csv.bz2");
        WriteFuzzFile(folder + (choice & 4 ? "2026121910.csv.bz2" : "2026121910.csv"),
                      reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size());
        try {
            LoadCsvFiles(history, mode);
        } catch (const std::exception &) {
        }
        break;
    }
    default:
        try {
            LoadCsvStream(history, std::string(rest), "fuzz.csv");
        } catch (const std::exception &) {
        }
        break;
    }
    CheckPens(chart);
    return 0;
}
