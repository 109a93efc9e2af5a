// Attaching the history state to a chart, and the database commands that need no dialog.
#include "trend/control/data/KvChartData.h"

#include "trend/control/chart/KvChart.h"
#include "trend/control/data/KvChartPoints.h"

TKvChartData::TKvChartData(TKvChart &chart) : Chart(chart) {
    Chart.FHooks.LoadHistory = [this](TKvChart &, int mode) { LoadHistory(mode); };
    Chart.FHooks.DbConnected = [this](const TKvChart &) { return IsConnectDB() || IsCSVReady(); };
}

TKvChartData::~TKvChartData() {
    Chart.FHooks.LoadHistory = nullptr;
    Chart.FHooks.DbConnected = nullptr;
}

bool TKvChartData::IsConnectDB() const {
    if (Chart.FbInWeb)
        return m_Que.Count > 0;
    return FmDB && FmDB->Connected();
}

bool TKvChartData::OpenDB() {
    DropCsvTable();
    if (!FmDB)
        FmDB = std::make_unique<TKvChartDB>();
    FmDB->DoConnect(Chart.FODBCDSN, Chart.FODBCUID, Chart.FODBCPWD);
    return FmDB->Connected();
}

void TKvChartData::DropCsvTable() {
    if (!FbDB)
        return;
    Chart.fXLimMax64 = Chart.fXLimMin64 = 0;
    FbDB.reset();
    for (int n = 1; n <= KvPenCount; ++n)
        AddXY(Chart, n, 0, 0, kvBeginLoad);
}

void TKvChartData::DisconnectDB() {
    DropCsvTable();
    if (FmDB)
        FmDB->DisConnect();
}

void TKvChartData::BuildQueries() {
    std::string errors;
    ::BuildQueries(Chart, m_Que, FmDB && FmDB->Connected() ? FmDB.get() : nullptr, &errors);
    if (!errors.empty())
        Note(errors);
}

void TKvChartData::Reload() {
    if (Chart.FbDiffTime) {
        LoadHistory(1);
        LoadHistory(2);
    } else {
        LoadHistory(0);
    }
}

void TKvChartData::Note(const std::string &text) {
    FLoadNotes += text + "\n";
    if (OnNotice)
        OnNotice(text);
}
