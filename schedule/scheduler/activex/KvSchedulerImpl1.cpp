// The scheduler control's members and events, and the document fetched from the service.
#include "schedule/scheduler/activex/KvSchedulerImpl1.h"

#include "platform/system/DebugLog.h"
#include "platform/ui/Align.h"
#include "schedule/scheduler/forms/MonitorForm.h"
#include "schedule/scheduler/forms/ScheduleEditors.h"
#include "schedule/scheduler/forms/TimeBarGrid.h"
#include "schedule/scheduler/link/ClientSocket.h"
#include "schedule/scheduler/model/HolidayFunc.h"
#include "schedule/scheduler/model/SchedulerText.h"
#include "schedule/scheduler/model/TimeEntry.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

using namespace scheduler;

namespace {

// The file name that "LOAD_FILE" carries: the text after the last separator of the path.
std::string RequestFileName(const std::string &path) {
    std::size_t cut = path.find_last_of("\\:/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string UpperExtension(const std::string &path) {
    std::size_t dot = path.rfind('.');
    std::size_t slash = path.find_last_of("\\/");
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string()
                                                                                   : UpperAscii(path.substr(dot));
}

} // namespace

TKvSchedulerForm::TKvSchedulerForm(TKvScheduler &control) : FControl(control) {
    setObjectName("KvScheduler");
    resize(870, 639);
    FormPool1 = new TFormPanel(this, "FormPool1");
    FormPool1->SetCaption("Scheduler");
    SetAlign(FormPool1, alClient);
}

void TKvSchedulerForm::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    FControl.FireFormEvent("OnPaint");
}

void TKvSchedulerForm::mouseReleaseEvent(QMouseEvent *event) {
    QWidget::mouseReleaseEvent(event);
    FControl.FireFormEvent("OnClick");
}

void TKvSchedulerForm::mouseDoubleClickEvent(QMouseEvent *event) {
    QWidget::mouseDoubleClickEvent(event);
    FControl.FireFormEvent("OnDblClick");
}

void TKvSchedulerForm::keyPressEvent(QKeyEvent *event) {
    QString text = event->text();
    if (text.size() != 1) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (FControl.FireKeyPress(static_cast<std::int16_t>(text[0].unicode())) == 0)
        return;
    QWidget::keyPressEvent(event);
}

void TKvSchedulerForm::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        FControl.FireFormEvent(isActiveWindow() ? "OnActivate" : "OnDeactivate");
}

void TKvSchedulerForm::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    ArrangeAligned(this);
}

TKvScheduler::TKvScheduler() : TFormControl("Scheduler") {}

TKvScheduler::~TKvScheduler() {
    FireFormEvent("OnDestroy");
}

const TMemberTable &TKvScheduler::Members() const {
    using T = TKvScheduler;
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
    auto *form = new TKvSchedulerForm(*this);
    form->setAutoFillBackground(true);
    QTimer::singleShot(0, form, [this] { FireFormEvent("OnCreate"); });
    return form;
}

TKvSchedulerForm &TKvScheduler::Form() {
    return *static_cast<TKvSchedulerForm *>(Widget());
}

void TKvScheduler::FireFormEvent(const char *name) {
    if (HasEventSinks())
        Fire(name);
}

std::int16_t TKvScheduler::FireKeyPress(std::int16_t key) {
    if (!HasEventSinks())
        return key;
    std::vector<TVariant> args{TVariant(key)};
    FireEvent("OnKeyPress", args);
    return args[0].AsInt16();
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
    return FHostingForm ? FHostingForm->Monitor->Server : std::string();
}

void TKvScheduler::SetServer(const std::string &value) {
    if (FHostingForm)
        FHostingForm->Monitor->Server = value;
}

void TKvScheduler::SetSRC(const std::string &value) {
    std::shared_ptr<TClientSite> site = Site();
    FInBrowser = site && site->IsWebBrowser();
    FSrc = value;
    TKvSchedulerForm &form = Form();
    if (!FHostingForm) {
        FHostingForm = new TFormSche10(form.FormPool1);
        form.FormPool1->Dock(FHostingForm);
        FHostingForm->hide();
    }
    TFromSche1 &monitor = *FHostingForm->Monitor;
    monitor.OnActivateControl = [] {};
    monitor.ArchiveMode = UpperExtension(value) == ".KVSC2";
    monitor.ClientSite = site ? TSiteLocation([site] { return site->Location(); }) : TSiteLocation();
    BaWebHost().clear();
    if (FInBrowser) {
        std::string host;
        int port = 80;
        if (TryParseHttpHostPort(site->Location(), host, port) && !host.empty())
            BaWebHost() = host + ":" + std::to_string(port);
    }
    monitor.WebMode = FInBrowser;
    monitor.ClientMode = true;
    if (value.empty()) {
        monitor.OnReload = nullptr;
        FHostingForm->AttachSchedule(nullptr);
        FHostingForm->show();
        return;
    }
    monitor.SourcePath = FSrc;
    std::size_t slash = value.rfind('/');
    monitor.ScheduleFileName = UpperAscii(FInBrowser ? (slash == std::string::npos ? value : value.substr(slash + 1))
                                                     : RequestFileName(value));
    if (!FInBrowser) {
        std::error_code error;
        std::filesystem::path full = std::filesystem::absolute(value, error);
        if (!error)
            FSrc = full.lexically_normal().string();
    }
    try {
        Reload();
    } catch (const std::exception &e) {
        DebugTrace(std::string("KvScheduler: ") + e.what());
        FHostingForm->hide();
        return;
    }
    ApplyBarSwitches();
}

void TKvScheduler::ApplyBarSwitches() {
    TFromSche1 &monitor = *FHostingForm->Monitor;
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
    TRequestItems items = {std::string("LOAD_FILE"), std::string(), RequestFileName(path)};
    std::string document;
    TFormPanel &pool = *Form().FormPool1;
    if (FInBrowser) {
        std::shared_ptr<TClientSite> site = Site();
        TSiteLocation location = site ? TSiteLocation([site] { return site->Location(); }) : TSiteLocation();
        bool answered = WebPostRequest(location, "", items, &document);
        DebugTrace("DEBUG2022 ReLoad " + RequestFileName(path) + " " + std::to_string(document.size()));
        if (!answered)
            throw std::runtime_error("Cannot load " + path);
    } else {
        std::optional<std::string> reply = SchedulerRequest(items);
        pool.SetCaption("Cannot load \"" + FSrc + "\"");
        if (!reply)
            throw std::runtime_error("Cannot load " + path);
        // A service that closes without an answer has sent no document; an empty schedule
        // would hide that.
        if (reply->empty())
            throw std::runtime_error("Cannot load " + path + ": the scheduler service sent no document");
        document = std::move(*reply);
    }
    FHostingForm->Monitor->OnReload = [this] {
        QTimer::singleShot(0, &Form(), [this] {
            try {
                Reload();
            } catch (const std::exception &e) {
                DebugTrace(std::string("KvScheduler: ") + e.what());
                FHostingForm->hide();
            }
        });
    };
    try {
        FHostingForm->AttachSchedule(&document);
    } catch (const std::exception &e) {
        pool.SetCaption("Cannot load \"" + FSrc + "\": " + e.what());
        throw;
    }
    FHostingForm->show();
}
