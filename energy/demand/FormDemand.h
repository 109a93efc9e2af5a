// TFormDemand: the visible demand monitor: the chart of the current period and the side panel
// with the alarm lamp, four alarm LEDs, odometers for the target, current and predicted demand,
// the remaining time and the settings button. Live values come from the core API, or inside a
// browser page from the web server session; settings changes are stored on the scheduler server.
#pragma once

#include "energy/demand/DemandChart.h"
#include "energy/demand/DemandMonitor.h"
#include "energy/demand/DemandSettings.h"
#include "energy/demand/Indicators.h"
#include "platform/com/ClientSite.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class TWebLink;

namespace Demand {

class TDialogDM;

class TFormDemand : public TForm {
    Q_OBJECT
public:
    explicit TFormDemand(QWidget *owner = nullptr);
    ~TFormDemand() override;

    TDemandSettings fSettings;
    TDemandMonitor fMonitor;
    std::shared_ptr<TClientSite> fClientSite;
    bool fbInWeb = false;
    std::string fSettingsPath, fSettingsFile, fStationName;
    // Set by the control: runs on every value of slot 1.
    std::function<void()> OnReload;

    // Without bytes: the defaults alone. EDemandDocumentError leaves the settings as they were.
    void LoadSettingsFromStream(const std::string *bytes, bool full = true);
    std::string SaveSettingsToStream() const;
    void StartMonitoring();
    void RebuildChart();
    void ArrangeSidePanel();
    // The values of one change block, as the core API or the web session delivers them.
    void TagValuesArrived(const TSlotEntry *entries, int count);
    // The live link ended: what shows is no longer live.
    void LiveLinkEnded();
    // Why no live values come ("" while they do or may).
    const std::string &SourceProblem() const { return fSourceProblem; }
    void UpdateDemandView();
    TColor LegendTextColor(int n) const;
    void Timer1Timer();
    void SpeedButton1Click();
    // The dialog before it is shown, for tests; called with the dialog filled.
    std::function<void(TDialogDM &)> OnDialogShown;

    TPanel *Panel1, *Panel2, *Panel3;
    TLabel *Label1, *Label2, *Label9, *Label10, *Label11;
    TKOdoMeter *KOdoMeter1, *KOdoMeter2, *KOdoMeter3, *KOdoMeter4;
    TButton *SpeedButton1;
    TKSILamp *fLamp;
    std::array<TKSILed *, 4> fLeds;
    TDemandChart *fChart;
    TTimer *Timer1;
    std::int32_t fSubscription = -1;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void DrawSeries();
    void SendToScheduler(const std::string &document);
    void WriteClockSync();
    // Said on the chart and to the holding program; the counters of live values are blanked.
    void SayNoLiveValues(const std::string &cause);
    static void CoreValues(void *context, int32_t, int32_t count, const void *entries);
    static void WebValues(void *context, int32_t, int32_t count, const void *entries);

    bool fConnected = false;
    std::unique_ptr<TWebLink> fWebLink;
    std::vector<std::array<char, 260>> fRecords;
    int fLastStep = -1;
    std::string fSourceProblem;
};

// SESSIONNAME unless it is "Console", else the computer's name.
std::string GetClientStationName();

} // namespace Demand
