// The trend chart's CSV import (plain files, data-logger files with their "[LOGGING]" head): any
// bytes give a table in time order whose values are finite (the no-value mark included), inside
// the limits the import records.
#include "fuzz/FuzzInput.h"
#include "platform/ui/Application.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvCsvExchange.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    TApplication::Ensure();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // A chart is costly to make, so one is kept from input to input.
    static TKvChart chart;
    static TKvChartData chartData(chart);
    LoadCsvStream(chartData, std::string(reinterpret_cast<const char *>(data), size), "fuzz.csv");
    FUZZ_CHECK(chartData.IsCSVReady());
    const TKvCsvTable &table = *chartData.FbDB;
    for (size_t i = 0; i < table.size(); ++i) {
        const TKvCsvRow &row = table[i];
        FUZZ_CHECK(i == 0 || table[i - 1].X <= row.X);
        FUZZ_CHECK(row.X >= chart.fXLimMin64 && row.X <= chart.fXLimMax64);
        for (double v : row.V)
            FUZZ_CHECK(std::isfinite(v));
    }
    return 0;
}
