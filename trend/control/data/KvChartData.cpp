// Attaching the history state to a chart, and the database commands that need no dialog.
#include "trend/control/data/KvChartData.h"

#include "trend/control/chart/KvChart.h"
#include "trend/control/data/KvChartPoints.h"
#include "trend/control/data/KvFileCommands.h"
#include "trend/control/data/KvLiveBinding.h"

#include "platform/system/ProblemReport.h"

// Joins a chart to its history sources: the constructor plugs the loader, the connection test and
// the disconnect into the chart's hooks, and the destructor takes them out again. The hooks
// capture this object, so it must go before the chart does. A CSV table and a database take turns,
// as OpenDB drops the table first. Failures pass through NoteFailure into the load notes.
TKvChartData::TKvChartData(TKvChart &chart) : Chart(chart) {
    Chart.FHooks.LoadHistory = [this](TKvChart &, int mode) { LoadHistory(mode); };
    Chart.FHooks.DbConnected = [this](const TKvChart &) { return IsConnectDB() || IsCSVReady(); };
    Chart.FHooks.DisconnectDB = [this](TKvChart &) { DisconnectDB(); };
    FFiles = std::make_unique<TKvFileCommands>(*this);
}

TKvChartData::~TKvChartData() {
    // The live binding and the file commands were given this object, so they end while its other
    // members still exist.
    FOwnLive.reset();
    FFiles.reset();
    Chart.FHooks.LoadHistory = nullptr;
    Chart.FHooks.DbConnected = nullptr;
    Chart.FHooks.DisconnectDB = nullptr;
}

bool TKvChartData::IsConnectDB() const {
    // In a browser page the holder is not asked; having queries counts as connected.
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
    // Without a table nothing is touched, so points that came from a database stay.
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
    if (!errors.empty()) {
        // Note adds its own line end, so "a\nb\n" is cut to "a\nb" first.
        while (!errors.empty() && errors.back() == '\n')
            errors.pop_back();
        NoteFailure(SourceText() + errors);
    }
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

void TKvChartData::NoteFailure(const std::string &text) {
    Note(text);
    ReportProblem(text);
    // Only failures during a load are gathered here, joined as "a; b"; others are just noted and
    // reported.
    if (FLoading)
        FLoadFailure += (FLoadFailure.empty() ? "" : "; ") + text;
}

std::string TKvChartData::SourceText() const {
    return Chart.FODBCDSN.empty() ? std::string() : "data source \"" + Chart.FODBCDSN + "\": ";
}

TKvLiveBinding &TKvChartData::Live() {
    // An attached binding is preferred. A new one sets FLiveBinding itself while being
    // constructed, which the return below relies on.
    if (!FLiveBinding)
        FOwnLive = std::make_unique<TKvLiveBinding>(*this);
    return *FLiveBinding;
}

void TKvChartData::CheckReadPassword(int code) {
    Chart.Frpwd = code;
    // Code 0 also forgets the password entered, which is shared by all charts, so the next
    // protected reply asks again.
    if (code == 0)
        KvEnteredReadPassword() = 0;
    if (code == KvEnteredReadPassword() || !AskReadPassword)
        return;
    // Disabled before asking, because the answer arrives through ReadPasswordEntered, which
    // enables the chart again.
    Chart.setEnabled(false);
    AskReadPassword(code);
}

void TKvChartData::ReadPasswordEntered(int code) {
    KvEnteredReadPassword() = code;
    Chart.setEnabled(true);
    Chart.m_DataDirty = true;
    Chart.RefreshControl();
    Chart.UpdateDigitalGrid();
}
