// The data-logger link of the trend chart: dialog and real-time appends under the chart's lock.
#include "trend/control/commands/KvLoggerLink.h"

#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Form.h"
#include "shared/services/logger/FormMelDL.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvChartLog.h"
#include "trend/control/chart/KvTime.h"
#include "trend/control/data/KvChartPoints.h"

#include <algorithm>
#include <mutex>

TKvLoggerLink::TKvLoggerLink(TKvChart &chart, std::function<void()> disconnect)
    : FChart(chart), FDisconnect(std::move(disconnect)) {
    FChart.FHooks.LoggerColumns = [this](const TKvChart &) {
        return FmelDL ? static_cast<int>(FmelDL->fColInfo.size()) : -1;
    };
    FChart.FHooks.ConnectLogger = [this](TKvChart &c, bool connect) {
        if (!connect) {
            Release();
            return;
        }
        // A definition that names an unreachable logger still loads; the user hears why it
        // shows no logger data.
        try {
            DoConnectMelDL();
        } catch (const std::exception &e) {
            c.fbMelDL = true; // the definition still asks for the link when saved again
            KvChartLog(std::string("ee: ") + e.what());
            KvMessageBox(e.what(), "MELDL", MB_OK | MB_ICONERROR);
            ReportProblem("data logger " + c.fMELDLHost + ": " + e.what());
        }
    };
}

TKvLoggerLink::~TKvLoggerLink() {
    FChart.FHooks.LoggerColumns = nullptr;
    FChart.FHooks.ConnectLogger = nullptr;
    Release();
}

void TKvLoggerLink::Release() {
    FmelDL.reset();
}

void TKvLoggerLink::ConnectMelDL(bool b) {
    TKvChart &c = FChart;
    if (b) {
        int result;
        {
            TFormMelDL dialog(&c);
            dialog.CommandPort = CommandPort;
            dialog.fNotify = [this](std::unique_ptr<TMelPacket> packet) { DoMelNotify(std::move(packet)); };
            result = dialog.DoEdit(c.fMELDLHost, c.fMELDLTab, c.fMELDLCols);
            c.fbMelDL = result == mrYes;
        }
        if (result == mrYes)
            DoConnectMelDL();
        else if (result == mrNo)
            FDisconnect();
    } else {
        FDisconnect();
    }
    c.UpdateTimeButtons();
}

void TKvLoggerLink::DoConnectMelDL() {
    TKvChart &c = FChart;
    FDisconnect();
    auto link = std::make_unique<TFormMelDL>(&c);
    link->CommandPort = CommandPort;
    link->fNotify = [this](std::unique_ptr<TMelPacket> packet) { DoMelNotify(std::move(packet)); };
    // A link that failed to start is not kept: the chart would count it as connected.
    link->StartRealTime(c.fMELDLHost, c.fMELDLTab, c.fMELDLCols);
    FmelDL = std::move(link);
    const int columns = static_cast<int>(FmelDL->fColInfo.size());
    for (int n = 1; n <= KvPenCount; ++n)
        c.SeriesAttribute[n].Visible = n <= columns;
    c.UpdateDigitalGrid();
    c.fbMelDL = true;
}

void TKvLoggerLink::DoMelNotify(std::unique_ptr<TMelPacket> packet) {
    TFormMelDL *link = FmelDL.get();
    if (!link || link->fColInfo.empty())
        return;
    TKvChart &c = FChart;
    {
        std::lock_guard<std::recursive_mutex> lock(c.FMutex);
        c.FStopDraw = true;
        try {
            const int columns = std::min(static_cast<int>(link->fColInfo.size()), KvPenCount);
            while (packet) {
                for (std::int32_t i = 0; i < link->fnRec; ++i) {
                    link->DoParse(*packet);
                    std::int64_t t = DtToMs(link->fDate) + link->fMsec;
                    // A record the chart already has (the logger repeats the last one at times)
                    // is passed over; the later ones of the same packet still count.
                    if (t <= c.FXValueMAX64D)
                        continue;
                    c.FXValueMAX64D = t;
                    for (int k = 1; k <= columns; ++k)
                        AddXY(c, k, t, link->fColInfo[static_cast<size_t>(k - 1)].fdblData, kvLiveAppend);
                }
                packet = link->GetDataPacket(link->fRecv0d);
            }
        } catch (const std::exception &e) {
            KvChartLog(std::string("ee: ") + e.what());
        }
        packet.reset();
        c.m_DataDirty = true;
    }
    c.FStopDraw = false;
    c.UpdateDigitalGrid();
}
