// The dialogs of the trend chart, plugged into its hooks.
#include "trend/control/dialogs/KvTrendDialogs.h"

#include "trend/control/chart/KvChart.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvCsvExchange.h"
#include "trend/control/dialogs/DlgCSV.h"
#include "trend/control/dialogs/KvCDBDef.h"
#include "trend/control/dialogs/KvDateTime.h"

#include <stdexcept>

namespace {

[[noreturn]] void Unavailable(const char *what) {
    throw std::runtime_error(std::string(what) + " is not available in this build");
}

} // namespace

void InstallTrendDialogs(TKvChart &chart, TKvChartData *) {
    chart.FHooks.PickDateTime = [](TKvChart &c, TDateTime &dateTime) {
        TKvDateTime dialog(&c);
        return dialog.DoEdit(dateTime);
    };
}

void RemoveTrendDialogs(TKvChart &chart) {
    chart.FHooks.PickDateTime = nullptr;
}

bool TrendCsvDialog(TKvChart &chart, TKvChartData &data, const std::string &caption) {
    TCsvBinding values{chart.FCSVDir,      chart.FCSVWeb,      chart.FCSVPath,  chart.FCSVSpan,
                       chart.FCSVColCount, chart.FbConnectCSV, chart.fbCSVMsec, chart.fiCSVTime};
    TDlgCSV dialog(&chart);
    if (!dialog.DoEdit(values, caption))
        return false;
    chart.FCSVDir = values.Folder1;
    chart.FCSVWeb = values.Folder2;
    chart.FCSVPath = values.path;
    chart.FCSVSpan = values.Interval;
    chart.FCSVColCount = values.ColCount;
    chart.fbCSVMsec = values.bMSec;
    chart.fiCSVTime = values.iTime;
    ConnectCSV(data, values.bConnect);
    return true;
}

bool TrendConnectDB(TKvChart &, TKvChartData &) {
    Unavailable("the data source dialog");
}

bool TrendSelectCOL(TKvChart &, TKvChartData &) {
    Unavailable("the pen selection dialog");
}

void TrendSetDef(TKvChart &chart, TKvChartData &data) {
    ShowCatalogEditor(&chart, data.FmDB.get());
}

void TrendConnectRuntime(TKvChart &, bool) {
    Unavailable("the runtime link");
}

bool TrendSelectRTCol(TKvChart &) {
    Unavailable("the runtime pen dialog");
}
