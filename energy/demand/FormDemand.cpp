/*
 * Shows the running demand of a period as a chart, meters and alarm lamps, and feeds the monitor
 * object that does the calculation. StartMonitoring resolves the tags, subscribes through the web
 * session or the local runtime library, and starts a one-second timer. Values arrive in static
 * callbacks, are queued to the form's thread and go into the monitor, from which the meters and
 * the chart are then refreshed. Settings live in fSettings: loading replaces them, and the
 * settings dialog edits them, after which the chart is rebuilt and the document is sent to the
 * scheduler.
 */
#include "energy/demand/FormDemand.h"

#include "energy/demand/DemandDocument.h"
#include "energy/demand/DemandUserCheck.h"
#include "energy/demand/DialogDM.h"
#include "energy/demand/SchedulerLink.h"
#include "platform/system/CodePage.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Align.h"
#include "shared/remote/weblink/WebLink.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "shared/services/widgets/FormShowModalNested.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace Demand {

namespace {

QFont LabelFont() {
    QFont font("IPAGothic");
    font.setPixelSize(21);
    font.setBold(true);
    return font;
}

TKOdoMeter *Odometer(QWidget *parent, int y, TColor color) {
    auto *odo = new TKOdoMeter(parent);
    odo->SetDigit(6);
    odo->move(16, y);
    odo->SetColor(color);
    // Starts at -1, the same value SayNoLiveValues puts on the meters when no live values are
    // coming in.
    odo->SetValue(-1);
    return odo;
}

} // namespace

// A remote session is known by its session name; an unset, empty or "Console" session falls back
// to the host name.
std::string GetClientStationName() {
    const char *session = std::getenv("SESSIONNAME");
    if (session && *session && std::string(session) != "Console")
        return session; // whole: nothing downstream holds the name in a field of fixed size
    char host[256] = {0};
    // The last byte is held back and stays zero, since a host name that is cut off need not be
    // terminated. If the call fails, the name is empty.
    gethostname(host, sizeof host - 1);
    return host;
}

TFormDemand::TFormDemand(QWidget *owner) : TForm(owner), fMonitor(fSettings) {
    setObjectName("FormDemand");
    SetCaption("FormDemand");
    resize(870, 642);
    Panel1 = new TPanel(this, "Panel1");
    Panel1->setFixedWidth(150);
    SetAlign(Panel1, alRight);
    Panel2 = new TPanel(this, "Panel2");
    SetAlign(Panel2, alClient);
    Label9 = new TLabel(Panel1, "Label9", "デマンド");
    Label9->move(8, 104);
    Label10 = new TLabel(Panel1, "Label10", "現在値");
    Label10->move(8, 168);
    Label11 = new TLabel(Panel1, "Label11", "予測");
    Label11->move(8, 232);
    KOdoMeter1 = Odometer(Panel1, 128, clRed);
    KOdoMeter2 = Odometer(Panel1, 192, 0xFF0000);
    KOdoMeter3 = Odometer(Panel1, 256, clLime);
    Label2 = new TLabel(Panel1, "Label2", "残り時間");
    Label2->move(8, 304);
    Panel3 = new TPanel(Panel1, "Panel3", "01");
    Panel3->SetColor(clBlack);
    Panel3->setGeometry(16, 328, 130, 49);
    {
        QFont font("Liberation Sans Narrow");
        font.setPixelSize(44);
        font.setBold(true);
        Panel3->setFont(font);
        QPalette palette = Panel3->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        Panel3->setPalette(palette);
    }
    SpeedButton1 = new TButton(Panel1, "SpeedButton1", "設定変更");
    SpeedButton1->setGeometry(8, 386, 137, 33);
    Label1 = new TLabel(Panel1, "Label1", "調整電力");
    Label1->move(8, 464);
    Label1->hide();
    KOdoMeter4 = Odometer(Panel1, 488, clLime);
    KOdoMeter4->hide();
    for (TLabel *label : {Label1, Label2, Label9, Label10, Label11}) {
        label->setFont(LabelFont());
        // Sized after the font is set, because ArrangeSidePanel stacks the controls by the real
        // height of these labels.
        label->adjustSize();
    }

    fLamp = new TKSILamp(Panel1);
    fLamp->setGeometry(4, 4, 150 - 8, 40);
    QFont lampFont("IPAGothic");
    lampFont.setPixelSize(20);
    fLamp->setFont(lampFont);
    fLamp->SetCaption("警報");
    const QPoint places[4] = {{10, 50}, {10, 70}, {75, 50}, {75, 70}};
    for (int n = 0; n < 4; ++n) {
        TKSILed *led = new TKSILed(Panel1);
        QFont font("IPAGothic");
        font.setPixelSize(10);
        led->setFont(font);
        led->resize(12, 25);
        led->move(places[n]);
        led->SetFalseColor(clLime);
        led->SetPosition(poRight);
        led->setEnabled(false);
        fLeds[n] = led;
    }

    fChart = new TDemandChart(Panel2);
    SetAlign(fChart, alClient);
    fChart->LegendTextColor = [this](int n) { return LegendTextColor(n); };

    Timer1 = new TTimer(this);
    Timer1->SetInterval(1000);
    // Stays off until StartMonitoring has filled the slots and turns it on.
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this] { Timer1Timer(); };
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });

    fStationName = GetClientStationName();
    // The form's own OnReload is tested when the monitor calls, not now, so the owner can set it
    // after construction.
    fMonitor.OnReload = [this] {
        if (OnReload)
            OnReload();
    };
    // Where the log reader looks; a missing folder means no log, as a missing drive did.
    fMonitor.LogFolder = CommonAppDataFolder() + "/ReVAD/LOG";
    KorCoreApiD::LoadKorCoreApi();
    // Comes last because it writes to the meters, the LEDs and the chart built above.
    RebuildChart();
}

// The subscription was made with this form as its context, so it is removed first, while the
// runtime is still connected. Each library function is tested before use, since the library may
// not have loaded.
TFormDemand::~TFormDemand() {
    if (fSubscription >= 0 && KorCoreApiD::KvRemoveAsync)
        KorCoreApiD::KvRemoveAsync(fSubscription);
    if (fConnected && KorCoreApiD::DisconnectNet)
        KorCoreApiD::DisconnectNet();
    WebDisconnect(fWebLink);
}

void TFormDemand::resizeEvent(QResizeEvent *event) {
    TForm::resizeEvent(event);
    ArrangeAligned(this);
}

void TFormDemand::LoadSettingsFromStream(const std::string *bytes, bool full) {
    // The present settings go in as the base in both cases; a null pointer means there is no
    // document, and defaults are used.
    fSettings = bytes ? ReadDemandDocument(*bytes, fSettings, full) : DemandDefaults(fSettings, false);
    fChart->BackColor = fSettings.BackColor;
    fChart->AxisColor = fSettings.AxisColor;
    fChart->update();
}

std::string TFormDemand::SaveSettingsToStream() const {
    return WriteDemandDocument(fSettings);
}

// Can run again on the same form: the old link or subscription is dropped before a new one is
// made, and an existing runtime connection is kept. A failure to get live values does not stop the
// start; it is collected in problem and shown at the end.
void TFormDemand::StartMonitoring() {
    fMonitor.CurrentTargetDemand(true);
    RebuildChart();
    // When the target lookup above has led to a reload, the start ends here with a redraw, before
    // slots, subscription or timer are touched.
    if (fMonitor.Reloading()) {
        UpdateDemandView();
        return;
    }
    fMonitor.Start();
    // Each record has 260 bytes: the tag name in the first 256 and its 32-bit id at offset 256.
    // Both ways of connecting are given these offsets, so the layout and the numbers in the calls
    // must change together.
    fRecords.assign(SlotCount, {});
    for (int k = 0; k < SlotCount; ++k) {
        std::array<char, 260> &record = fRecords[k];
        // Cutting the name to 255 bytes leaves the zero at byte 255 as its end and keeps the name
        // out of the id.
        std::string name = AnsiCutBytes(Utf8ToAnsi(fSettings.Tags[k]), 255);
        std::memcpy(record.data(), name.data(), name.size());
        // The id starts at -1, so a tag that nobody resolves keeps an id that counts as unknown
        // below.
        const std::int32_t none = -1;
        std::memcpy(record.data() + 256, &none, 4);
    }
    std::vector<std::int32_t> ids(SlotCount, -1);
    fSourceProblem.clear();
    fChart->Notice.clear();
    std::string problem;
    if (fbInWeb) {
        WebDisconnect(fWebLink);
        std::shared_ptr<TClientSite> site = fClientSite;
        std::string error;
        // The lambda holds its own shared pointer to the site, so the address can still be asked
        // for whatever happens to the form's pointer.
        fWebLink = WebConnectTags([site] { return site ? site->Location() : std::string(); }, "", fSettingsPath, false,
                                  error, &TFormDemand::WebValues, this, 256, 0, 260, fRecords.data(), SlotCount);
        // Copied byte by byte since the records are plain character arrays with no promised
        // alignment for an integer.
        for (int k = 0; k < SlotCount; ++k)
            std::memcpy(&ids[k], fRecords[k].data() + 256, 4);
        if (!fWebLink)
            problem = error.empty() ? "the web server knows none of the tags" : error;
    } else if (KorCoreApiD::ConnectNet && KorCoreApiD::KvGetTagIDS2 && KorCoreApiD::KvAsyncSelect) {
        if (!fConnected)
            fConnected = KorCoreApiD::ConnectNet() != 0;
        KorCoreApiD::KvGetTagIDS2(SlotCount, fRecords[0].data(), 260, 0, fRecords[0].data(), 260, 256, -1, -1);
        for (int k = 0; k < SlotCount; ++k)
            std::memcpy(&ids[k], fRecords[k].data() + 256, 4);
        // Without this a second start would leave two subscriptions delivering to the same form.
        if (fSubscription >= 0 && KorCoreApiD::KvRemoveAsync)
            KorCoreApiD::KvRemoveAsync(fSubscription);
        fSubscription = KorCoreApiD::KvAsyncSelect(0, "", 4, &TFormDemand::CoreValues, this, 0, SlotCount, ids.data());
        // A runtime that knows none of the tags has nothing to subscribe: that is no refusal.
        const bool known = std::any_of(ids.begin(), ids.end(), [](std::int32_t id) { return id >= 0; });
        if (!fConnected)
            problem = "cannot connect to the Korvane runtime";
        else if (fSubscription < 0 && known)
            problem = "the Korvane runtime refused the subscription";
    } else {
        // Without the library nothing is called.
        problem = "KorCoreApi cannot be loaded";
    }
    // Takes the new ids into the monitor and resets its values to -1, so nothing from an earlier
    // run is mistaken for a fresh reading.
    for (int k = 0; k < SlotCount; ++k) {
        fMonitor.Slots[k].Id = ids[k];
        fMonitor.Slots[k].Value = -1;
    }
    Timer1->SetEnabled(true);
    KOdoMeter1->SetColor(fSettings.LineColorD);
    KOdoMeter2->SetColor(fSettings.LineColorR);
    KOdoMeter3->SetColor(fSettings.LineColorE);
    ArrangeSidePanel();
    // Left to the end so that the timer and the panel are set up either way; the chart then
    // carries the cause as a notice.
    if (!problem.empty())
        SayNoLiveValues(problem);
}

// The text stays in fSourceProblem until TagValuesArrived gets at least one entry and clears it
// together with the notice.
void TFormDemand::SayNoLiveValues(const std::string &cause) {
    fSourceProblem = "no live values: " + cause;
    ReportProblem(fSettingsFile + ": " + fSourceProblem);
    fChart->Notice = fSourceProblem;
    fChart->update();
    KOdoMeter2->SetValue(-1);
    KOdoMeter3->SetValue(-1);
}

void TFormDemand::LiveLinkEnded() {
    SayNoLiveValues("the live link ended");
}

// The library and the web session call from their own threads: the values go to the form's.
void TFormDemand::CoreValues(void *context, int32_t, int32_t count, const void *entries) {
    WebValues(context, 0, count, entries);
}

void TFormDemand::WebValues(void *context, int32_t, int32_t count, const void *entries) {
    // A negative count is the signal that the link has ended. CoreValues passes its count on
    // unchanged, so this holds for the library too.
    if (count < 0) {
        QPointer<TFormDemand> form(static_cast<TFormDemand *>(context));
        QMetaObject::invokeMethod(
            form.data(),
            [form] {
                if (form)
                    form->LiveLinkEnded();
            },
            Qt::QueuedConnection);
        return;
    }
    if (count == 0 || !entries)
        return;
    // The entries are copied into a block that the queued call owns, as the call runs later and
    // must not read the sender's buffer.
    std::vector<TSlotEntry> block;
    const char *at = static_cast<const char *>(entries);
    // Entries are packed, 4 bytes of index and 8 of value, so the second starts at byte 12 with
    // its value at byte 16. A struct with a double would normally be padded to 16 bytes, hence the
    // copying by offset.
    for (int i = 0; i < count; ++i, at += 12) {
        std::uint32_t index;
        double value;
        std::memcpy(&index, at, 4);
        // Text values have another size; the demand tags are numbers, so the rest is skipped.
        if (index & 0x80000000u)
            break;
        std::memcpy(&value, at + 4, 8);
        block.push_back({static_cast<std::int32_t>(index), value});
    }
    QPointer<TFormDemand> form(static_cast<TFormDemand *>(context));
    // The pointer is tested again when the call runs, as the form may have been destroyed while it
    // was waiting in the queue.
    QMetaObject::invokeMethod(
        form.data(),
        [form, block] {
            if (form)
                form->TagValuesArrived(block.data(), static_cast<int>(block.size()));
        },
        Qt::QueuedConnection);
}

void TFormDemand::TagValuesArrived(const TSlotEntry *entries, int count) {
    // Values arriving again prove the source works, so an earlier problem notice is taken down.
    if (count > 0 && !fSourceProblem.empty()) {
        fSourceProblem.clear();
        fChart->Notice.clear();
        fChart->update();
    }
    // The monitor takes the values first; the meters then read its new results. The chart is
    // redrawn only when the monitor asks for it, not for each delivery.
    const bool redraw = fMonitor.TagValuesArrived(entries, count);
    KOdoMeter2->SetValue(fMonitor.CurrentCounter());
    KOdoMeter3->SetValue(fMonitor.PredictionCounter());
    Panel3->SetCaption(fMonitor.RemainingText());
    if (redraw)
        UpdateDemandView();
}

void TFormDemand::UpdateDemandView() {
    // The monitor recalculates before the drawing and the meters read from it.
    fMonitor.UpdateDemandView();
    DrawSeries();
    KOdoMeter3->SetValue(fMonitor.PredictionCounter());
    KOdoMeter4->SetValue(fMonitor.AdjustCounter());
    KOdoMeter4->SetColor(fMonitor.AdjustToShed() ? clRed : clLime);
    Panel3->SetCaption(fMonitor.RemainingText());
}

void TFormDemand::RebuildChart() {
    // The alarm lines are computed first because DrawSeries leaves out the alarms whose line is
    // not marked as computed.
    fMonitor.ComputeAlarmLines();
    KOdoMeter1->SetValue(fMonitor.TargetCounter());
    const TDemandSettings &s = fSettings;
    for (int n = 0; n < 4; ++n) {
        fLeds[n]->SetCaption(s.Alarms[n].Caption);
        // The four LEDs stand for the first four alarms and give way to the count on the lamp when
        // AlertCount or VelnorMode is set.
        fLeds[n]->setVisible(!(s.AlertCount || s.VelnorMode) && s.Alarms[n].Enable);
    }
    DrawSeries();
}

// Builds the full series list anew from the settings and the monitor. LegendTextColor counts the
// series by their order here, so adding, removing or moving one means changing both.
void TFormDemand::DrawSeries() {
    const TDemandSettings &s = fSettings;
    TDemandChart &chart = *fChart;
    const double P = s.TimeRange, target = fMonitor.ChartTarget();
    chart.Title = s.Caption;
    chart.YTitle = s.YUnit;
    chart.BackColor = s.BackColor;
    chart.AxisColor = s.AxisColor;
    chart.XMax = P;
    chart.YMax = s.FixYScale ? target : 0;
    chart.Series.clear();
    // Gives points marked as alerting their own colour; the actual and prediction lines pass the
    // same colour twice and so look the same either way.
    auto points = [](const std::vector<TChartPoint> &from, TColor colour, TColor alert) {
        std::vector<TDemandSeries::TPoint> out;
        for (const TChartPoint &p : from)
            out.push_back({p.X, p.Y, p.Alerting ? alert : colour});
        return out;
    };
    chart.Series.push_back({"", 0, 1, false, false, {}});
    chart.Series.push_back({"デマンド", s.LineColorD, 2, true, false, {{0, target, s.LineColorD}, {P, target, s.LineColorD}}});
    chart.Series.push_back({"実績", s.LineColorR, 4, true, false, points(fMonitor.Actual(), s.LineColorR, s.LineColorR)});
    chart.Series.push_back({"予測", s.LineColorE, 2, true, false, points(fMonitor.PredictionLine(), s.LineColorE, s.LineColorE)});
    // Shown under the same condition that makes LegendTextColor count four leading entries instead
    // of three.
    chart.Series.push_back({"最終予測", s.LineColorE, 2, s.FPGraphVisible && !s.VelnorMode, true,
                            points(fMonitor.FinalPrediction(), s.LineColorE, clRed)});
    for (int a = 0; a < AlarmCount; ++a) {
        const TAlarmLine &line = fMonitor.Lines()[a];
        if (!line.Computed)
            continue;
        const TDemandAlarm &alarm = s.Alarms[a];
        // Each computed alarm gives two series: a thin line across the whole period, and a thicker
        // one in the alarm's colour between its start and finish positions, with heights taken
        // from the monitor.
        chart.Series.push_back({alarm.Caption, s.LineColorB, 1, false, false,
                                {{0, double(line.StartValue), s.LineColorB}, {P, double(line.FinishValue), s.LineColorB}}});
        chart.Series.push_back({alarm.Caption, alarm.Color, 2, true, false,
                                {{double(alarm.PosStart), fMonitor.LineAt(a, alarm.PosStart), alarm.Color},
                                 {double(alarm.PosFinish), fMonitor.LineAt(a, alarm.PosFinish), alarm.Color}}});
    }
    chart.update();
}

TColor TFormDemand::LegendTextColor(int n) const {
    const TDemandSettings &s = fSettings;
    // The fixed entries come first, then one for each computed alarm. With a at 4, entry 6 gives k
    // 2, the second computed alarm; if only the first and third alarms are computed, that is the
    // third, and it turns red while active.
    const int a = s.FPGraphVisible && !s.VelnorMode ? 4 : 3;
    if (n <= a)
        return s.AxisColor;
    int k = n - a;
    for (int i = 0; i < AlarmCount; ++i) {
        if (!fMonitor.Lines()[i].Computed)
            continue;
        if (--k == 0)
            return fMonitor.Lines()[i].Active ? clRed : s.AxisColor;
    }
    return s.AxisColor;
}

void TFormDemand::ArrangeSidePanel() {
    const TDemandSettings &s = fSettings;
    KOdoMeter1->SetColor(s.LineColorD);
    KOdoMeter2->SetColor(s.LineColorR);
    KOdoMeter3->SetColor(s.LineColorE);
    const bool power = s.VelnorMode && s.ShowPower;
    Label1->setVisible(power);
    KOdoMeter4->setVisible(power);
    // QRect's bottom is the last row inside the rectangle, so 1 is added to reach the edge and 2
    // more for the gap: a meter at 256 that is 40 high ends at 295 and the next control starts at
    // 298. Each step reads the position set by the one before, so the order matters.
    int y = KOdoMeter3->geometry().bottom() + 1 + 2;
    if (power) {
        Label1->move(8, y);
        KOdoMeter4->move(16, Label1->geometry().bottom() + 1 + 2);
        y = KOdoMeter4->geometry().bottom() + 1 + 2;
    }
    Label2->move(8, y);
    Panel3->move(16, Label2->geometry().bottom() + 1 + 2);
    SpeedButton1->move(8, Panel3->geometry().bottom() + 1 + 8);
}

void TFormDemand::Timer1Timer() {
    const TDemandSettings &s = fSettings;
    // Read before the lookup below, which can change the target; a difference leads to a rebuild.
    const double before = fMonitor.Target();
    const double target = fMonitor.CurrentTargetDemand(false);
    if (s.VelnorMode && s.DrawSec != 60 && s.DrawSec > 0) {
        const int r = fMonitor.Remaining();
        // Rounds the remaining seconds up to a multiple of DrawSec, so the view is redrawn once
        // per step. With DrawSec 10, both 1795 and 1791 give 1800, and 1790 gives 1790. The test
        // for a positive DrawSec guards the division.
        const int step = (r + s.DrawSec - 1) / s.DrawSec * s.DrawSec;
        if (step != fLastStep) {
            fLastStep = step;
            UpdateDemandView();
        }
    }
    if (target != before)
        RebuildChart();
    if (s.AlertCount || s.VelnorMode) {
        const int count = fMonitor.AlertCount();
        // In this mode the lamp is steady and carries the number of alerts.
        fLamp->SetState(count > 0);
        fLamp->SetCaption(count > 0 ? "警報 " + std::to_string(count) : "警報");
    } else if (!fMonitor.AnyAlarm()) {
        // With no alarm left, the lamp and LEDs are put out here, since blinking may have stopped
        // with the lamp lit.
        fLamp->SetState(false);
        for (TKSILed *led : fLeds)
            led->SetState(false);
        return;
    } else {
        // Toggled once per timer tick, which makes the lamp blink while an alarm is active.
        fLamp->SetState(!fLamp->State());
    }
    for (int n = 0; n < 4; ++n)
        fLeds[n]->SetState(fMonitor.Lines()[n].Active);
}

void TFormDemand::WriteClockSync() {
    TSlotValue &slot = fMonitor.Slots[slClockSync];
    // The monitor's own slot is set at once, without waiting for the written value to come back as
    // a live one.
    slot.Value = 1.0;
    double value = 1.0;
    if (fbInWeb) {
        std::shared_ptr<TClientSite> site = fClientSite;
        WebRunWrite([site] { return site ? site->Location() : std::string(); }, "", 1, &value, &slot.Id, 8);
    } else if (KorCoreApiD::KvWrite) {
        KorCoreApiD::KvWrite(0, "", 4, 1, 8, &slot.Id, &value);
    }
}

void TFormDemand::SendToScheduler(const std::string &document) {
    // The receiver gets the items by position: the kind, the station, the settings file and the
    // document.
    const std::vector<TSchedulerItem> items{std::string("DEMAND"), fStationName, fSettingsFile,
                                            TSchedulerStream{document}};
    if (fbInWeb) {
        WebPostRequest(fClientSite, "", items);
        return;
    }
    std::string host;
    // Port and host go through SchedulerHost before use; the port starts from the default.
    int port = SchedulerPort;
    SchedulerHost(host, port);
    SendRequest(host, port, items, false);
}

// Runs the settings dialog from the user check to the hand-over. The dialog gets pointers into
// this form's settings and monitor, which is fine because it lives only for this call.
void TFormDemand::SpeedButton1Click() {
    if (!RunUserCheck(fSettings.Setting, OpSettings, fSettings, this))
        return;
    TDialogDM dialog(this);
    dialog.TimeRange = &fSettings.TimeRange;
    dialog.Label9->setVisible(!fSettings.VelnorMode);
    dialog.SpinHexEdit3->setVisible(!fSettings.VelnorMode);
    dialog.ckFPGraph->setVisible(!fSettings.VelnorMode);
    // Locked until Button1Click in the dialog accepts the password; the Close button stays usable.
    for (QWidget *w : std::initializer_list<QWidget *>{dialog.TabSheet1, dialog.TabSheet2, dialog.TabSheet3, dialog.LbButton3})
        w->setEnabled(false);
    dialog.SetFrom(fSettings, fMonitor.ClockOffset);
    dialog.Started = fMonitor.Started();
    if (fMonitor.Started()) {
        dialog.Label4->SetCaption("時計ボタンクリック直後に時に反映されます");
        const int tab = dialog.PageControl1->indexOf(dialog.TabSheet2);
        // While monitoring runs, the clock tab is offered only if the clock slot is bound, because
        // the correction is then written to that slot instead of being kept as an offset.
        dialog.PageControl1->setTabVisible(tab, fMonitor.Slots[slClockSync].Bound());
        dialog.Label3->hide();
        dialog.SpinEdit1->hide();
        dialog.ClockSeconds = &fMonitor.ClockSecondsRef();
    } else {
        dialog.Label4->SetCaption("");
    }
    dialog.HideDemandTab(fMonitor.Slots[slPeriodTarget].Bound());
    if (OnDialogShown)
        dialog.OnShow = [this, &dialog] { OnDialogShown(dialog); };
    // The form keeps running under the nested dialog, so the button is disabled to prevent a
    // second dialog.
    SpeedButton1->setEnabled(false);
    const int result = FormShowModalNested(&dialog);
    SpeedButton1->setEnabled(true);
    // Up to here fSettings is unchanged, so any other result drops the edits.
    if (result != mrOk)
        return;
    dialog.ReadInto(fSettings);
    // Before the start the offset is taken over on each OK; afterwards OK alone leaves the clock
    // as it is, and only the clock button causes a write.
    if (!fMonitor.Started())
        fMonitor.ClockOffset = dialog.SpinEdit1->Value();
    else if (dialog.ClockPressed)
        WriteClockSync();
    RebuildChart();
    try {
        SendToScheduler(SaveSettingsToStream());
    } catch (const std::exception &e) {
        // The new settings are already in effect in this form; a failed hand-over is reported and
        // does not undo them.
        KvMessageBox(e.what(), "KvDemand", MB_OK | MB_ICONERROR);
    }
}

} // namespace Demand
