// The scheduler control's members and events, and the document fetched from the service.
#include "schedule/scheduler/activex/KvSchedulerImpl1.h"

#include "platform/system/DebugLog.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Align.h"
#include "schedule/scheduler/forms/MonitorForm.h"
#include "schedule/scheduler/forms/ScheduleEditors.h"
#include "schedule/scheduler/forms/TimeBarGrid.h"
#include "schedule/scheduler/link/ClientSocket.h"
#include "schedule/scheduler/model/HolidayFunc.h"
#include "schedule/scheduler/model/SchedulerText.h"
#include "schedule/scheduler/model/TimeEntry.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

using namespace scheduler;

namespace {

// The file name that "LOAD_FILE" carries: the text after the last separator of the path.
std::string RequestFileName(const std::string &path) {
    // A colon ends the directory part too, so "C:Plant.KVSC2" gives "Plant.KVSC2". A path that
    // ends in a separator gives an empty name.
    std::size_t cut = path.find_last_of("\\:/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string UpperExtension(const std::string &path) {
    // A dot counts only behind the last separator: "docs/Plant.Kvsc2" gives ".KVSC2",
    // "Plant.KVSC2.bak" gives ".BAK", and "a.b/plan" gives nothing, since its dot stands before
    // the slash.
    std::size_t dot = path.rfind('.');
    std::size_t slash = path.find_last_of("\\/");
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string()
                                                                                   : UpperAscii(path.substr(dot));
}

} // namespace

TKvScheduler::TKvScheduler() : TFormControl("Scheduler") {}

TKvScheduler::~TKvScheduler() {
    // Fired in this body, while virtual calls still reach the overrides of this class; once the
    // base destructors run they no longer do.
    FireFormEvent("OnDestroy");
}

const TMemberTable &TKvScheduler::Members() const {
    using T = TKvScheduler;
    // Built on the first call and shared by all instances. SRC, number 217, comes with the form
    // members, so the control's own members go on from 218.
    static const TMemberTable table = FormMembers("IKvScheduler", TFormInterface::Form)
                                          .Method("SetOleClientSite", 218, &T::SetOleClientSite, {"Site"})
                                          .Property("Server", 219, &T::GetServer, &T::SetServer);
    return table;
}

const TEventTable *TKvScheduler::EventInterface() const {
    static const TEventTable events = FormEvents("IKvSchedulerEvents", TFormInterface::Form);
    return &events;
}

QWidget *TKvScheduler::CreateControlWidget() {
    // The language resource names the country whose holidays the calendars know.
    SetHolidayLanguageCode(QCoreApplication::translate("holiday_func", "JPN").toStdString());
    // The size repeats DefaultSize in the header; change both together.
    auto *form = new TActiveFormWindow("KvScheduler", QSize(870, 639), false);
    form->OnFormEvent = [this](const char *event) { FireFormEvent(event); };
    form->OnKeyPress = [this](std::int16_t key) { return FireKeyPress(key); };
    FormPool1 = new TFormPanel(form, "FormPool1");
    FormPool1->SetCaption("Scheduler");
    SetAlign(FormPool1, alClient);
    // Qt paints the palette's Window colour of a child widget only with this set, and ColorChanged
    // changes just that role.
    form->setAutoFillBackground(true);
    // The zero timer lets this function return the form before the event loop raises OnCreate.
    // With the form as context, the call is dropped if the form is destroyed first.
    QTimer::singleShot(0, form, [this] { FireFormEvent("OnCreate"); });
    return form;
}

TActiveFormWindow &TKvScheduler::Form() {
    // The cast holds because CreateControlWidget makes nothing but a TActiveFormWindow; returning
    // another widget there would break every use of Form.
    return *static_cast<TActiveFormWindow *>(Widget());
}

void TKvScheduler::CaptionChanged() {
    Form().setWindowTitle(QString::fromStdString(Caption()));
}

void TKvScheduler::ColorChanged() {
    QPalette palette = Form().palette();
    palette.setColor(QPalette::Window, ToQColor(Color()));
    Form().setPalette(palette);
}

// The automation layer hands sites over as objects; a raw interface address from a script is
// never taken.
void TKvScheduler::SetOleClientSite(TAutoPtr<TAutoObject> site) {
    HandOverClientSite(site, "SetOleClientSite");
}

std::string TKvScheduler::GetServer() const {
    // The value lives in the monitor, which exists only after a first put of SRC. Until then reads
    // give an empty string and SetServer drops its value: Server=srv1, then SRC= (even an empty
    // one), then Server=srv2 leaves "srv2".
    return FHostingForm ? FHostingForm->Monitor->Server : std::string();
}

void TKvScheduler::SetServer(const std::string &value) {
    if (FHostingForm)
        FHostingForm->Monitor->Server = value;
}

void TKvScheduler::SetSRC(const std::string &value) {
    std::shared_ptr<TClientSite> site = Site();
    // Decided at each put of SRC and kept, since a later Reload chooses between web server and TCP
    // by this flag.
    FInBrowser = site && site->IsWebBrowser();
    FSrc = value;
    Form(); // the form and its panel exist from here on
    // Made once and used again for later documents. The QPointer turns null if Qt deletes the
    // form, and the next put then builds a new one. It stays hidden until a document is attached.
    if (!FHostingForm) {
        FHostingForm = new TFormSche10(FormPool1);
        FormPool1->Dock(FHostingForm);
        FHostingForm->hide();
    }
    TFromSche1 &monitor = *FHostingForm->Monitor;
    monitor.OnActivateControl = [] {};
    monitor.ArchiveMode = UpperExtension(value) == ".KVSC2";
    // The closure shares ownership of the site and asks it for the location at each call, so the
    // monitor sees the current address and not the one of this moment.
    monitor.ClientSite = site ? TSiteLocation([site] { return site->Location(); }) : TSiteLocation();
    // Cleared first, so that the host of an earlier page does not remain when there is no browser
    // or the location gives no host.
    BaWebHost().clear();
    if (FInBrowser) {
        std::string host;
        int port = 80;
        if (TryParseHttpHostPort(site->Location(), host, port) && !host.empty())
            BaWebHost() = host + ":" + std::to_string(port);
    }
    monitor.WebMode = FInBrowser;
    monitor.ClientMode = true;
    // An empty path is an empty schedule and not an error: no request is sent, and the reload
    // handler of an earlier document is removed so that it cannot fetch an empty name.
    if (value.empty()) {
        monitor.OnReload = nullptr;
        FHostingForm->AttachSchedule(nullptr);
        FHostingForm->show();
        return;
    }
    // The monitor gets the path as it was put; only FSrc is made absolute further down.
    monitor.SourcePath = FSrc;
    std::size_t slash = value.rfind('/');
    monitor.ScheduleFileName = UpperAscii(FInBrowser ? (slash == std::string::npos ? value : value.substr(slash + 1))
                                                     : RequestFileName(value));
    if (!FInBrowser) {
        // The error_code form does not throw for a path that cannot be resolved; FSrc then stays
        // as put. Otherwise "docs/Plant.KVSC2" becomes the full path, which reading SRC returns.
        // In a browser the name is left alone, as it belongs to the page's server.
        std::error_code error;
        std::filesystem::path full = std::filesystem::absolute(value, error);
        if (!error)
            FSrc = full.lexically_normal().string();
    }
    try {
        Reload();
    } catch (const std::exception &e) {
        // The put itself succeeds even when loading fails. Hiding the hosting form uncovers the
        // panel and its caption.
        ReportProblem(e.what());
        FHostingForm->hide();
        return;
    }
    ApplyBarSwitches();
}

void TKvScheduler::ApplyBarSwitches() {
    TFromSche1 &monitor = *FHostingForm->Monitor;
    // Without basic settings the three grids keep the switches they have.
    if (!monitor.BasicSettings)
        return;
    char trace[64];
    std::snprintf(trace, sizeof trace, "Set fpbShortBar %x", monitor.BasicSettings->ShortBars ? 1 : 0);
    DebugTrace(trace);
    for (TKGanttGrid *grid : {monitor.Grid, FHostingForm->DayForm->Grid, FHostingForm->MasterForm->Grid}) {
        grid->ShortBars = monitor.BasicSettings->ShortBars;
        grid->OnOffColors = monitor.BasicSettings->OnOffColors;
    }
}

void TKvScheduler::Reload() {
    std::string path = FSrc;
    DebugTrace("DEBUG2022 Reload");
    DebugTrace(FInBrowser ? "DEBUG2022 Reload In Web" : "DEBUG2022 Reload Non Web");
    // Only the bare file name travels, never the directory, on both roads: the request for
    // "docs/Plant.KVSC2" ends with "Plant.KVSC2".
    TRequestItems items = {std::string("LOAD_FILE"), std::string(), RequestFileName(path)};
    std::string document;
    Form();
    TFormPanel &pool = *FormPool1;
    if (FInBrowser) {
        std::shared_ptr<TClientSite> site = Site();
        TSiteLocation location = site ? TSiteLocation([site] { return site->Location(); }) : TSiteLocation();
        std::string why;
        bool answered = WebPostRequest(location, "", items, &document, &why);
        DebugTrace("DEBUG2022 ReLoad " + RequestFileName(path) + " " + std::to_string(document.size()));
        if (!answered)
            throw std::runtime_error("Cannot load " + path + (why.empty() ? std::string() : ": " + why));
    } else {
        std::string error;
        std::optional<std::string> reply = SchedulerRequest(items, &error);
        // Set before the reply is checked, so that both throws below leave the panel naming the
        // document.
        pool.SetCaption("Cannot load \"" + FSrc + "\"");
        if (!reply)
            throw std::runtime_error("Cannot load " + path + ": " + error);
        // A service that closes without an answer has sent no document; an empty schedule
        // would hide that.
        if (reply->empty())
            throw std::runtime_error("Cannot load " + path + ": the scheduler service sent no document");
        document = std::move(*reply);
    }
    // The timer lets the monitor's call return first: Reload assigns OnReload again, which would
    // replace the handler while it is still running. Exceptions are caught inside because none may
    // pass through Qt's event loop. The handler is set before the document is attached, so a
    // damaged document can still be fetched again.
    FHostingForm->Monitor->OnReload = [this] {
        QTimer::singleShot(0, &Form(), [this] {
            try {
                Reload();
            } catch (const std::exception &e) {
                ReportProblem(e.what());
                FHostingForm->hide();
            }
        });
    };
    try {
        FHostingForm->AttachSchedule(&document);
    } catch (const std::exception &e) {
        // The document's name goes with the cause wherever the problem is told.
        std::string problem = "Cannot load \"" + FSrc + "\": " + e.what();
        // The same text goes to the panel and to the caller, which reports it and hides the
        // hosting form.
        pool.SetCaption(problem);
        throw std::runtime_error(problem);
    }
    // Needed on every success, since an earlier failure may have hidden the form.
    FHostingForm->show();
}
