/*
 * Hosts the demand monitor form inside a panel and drives it from the SRC property. Setting SRC
 * creates the form on first use, passes it the client site and calls LoadSettings, which fetches
 * the document, loads it into the form, starts monitoring and docks the form over the panel. The
 * panel's caption is the error display: it is set before the risky steps and shows while no form
 * covers it. After a successful fetch the form can call LoadSettings again through OnReload.
 */
#include "energy/demand/activex/KvDemand.h"

#include "energy/demand/DemandDocument.h"
#include "energy/demand/SchedulerLink.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Align.h"

#include <QThread>
#include <QTimer>

#include <chrono>

namespace {
const std::string CannotRead = "Error cannot read from ScheduleManager ";
} // namespace

TKvDemand::TKvDemand() : TFormControl("KvDemand") {
    // A steady clock keeps the half-second test in LoadSettings unaffected by changes to the
    // system time.
    TickCount = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    Wait = [](int ms) { QThread::msleep(ms); };
}

TKvDemand::~TKvDemand() {
    // Fired here because overrides of this class are no longer reached once the base destructor
    // runs.
    FireFormEvent("OnDestroy");
}

const TMemberTable &TKvDemand::Members() const {
    using T = TKvDemand;
    // Built on the first call and shared by all instances.
    static const TMemberTable table = FormMembers("IKvDemand", TFormInterface::Form)
                                          .Method("SetOleClientSite", 218, &T::SetOleClientSite, {"Site"})
                                          .Property("Server", 219, &T::GetServer, &T::SetServer);
    return table;
}

const TEventTable *TKvDemand::EventInterface() const {
    static const TEventTable events = FormEvents("IKvDemandEvents", TFormInterface::Form);
    return &events;
}

QWidget *TKvDemand::CreateControlWidget() {
    auto *form = new TActiveFormWindow("KvDemand", QSize(870, 640), false);
    form->OnFormEvent = [this](const char *event) { FireFormEvent(event); };
    form->OnKeyPress = [this](std::int16_t key) { return FireKeyPress(key); };
    FormPool1 = new TFormPanel(form, "FormPool1");
    FormPool1->SetCaption("Demand");
    FormPool1->SetBevelOuter(bvNone);
    SetAlign(FormPool1, alClient);
    // Delivered from the event loop, after this function has returned and FormPool1 is set. With
    // form as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, form, [this] { FireFormEvent("OnCreate"); });
    return form;
}

TActiveFormWindow &TKvDemand::Form() {
    // The cast holds because CreateControlWidget makes a TActiveFormWindow.
    return *static_cast<TActiveFormWindow *>(Widget());
}

std::string TKvDemand::PoolCaption() {
    // Called for its effect: FormPool1 is null until CreateControlWidget has run.
    Form();
    return FormPool1->Caption();
}

// The site arrives as an object rather than a pointer in an integer.
void TKvDemand::SetOleClientSite(TAutoPtr<TAutoObject> site) {
    HandOverClientSite(site, "SetOleClientSite");
}

std::string TKvDemand::FilePart() const {
    // Accepts both separators: "docs/plant\a.xml" gives "a.xml", and a name without any is
    // returned whole.
    size_t slash = fSRC.find_last_of("/\\");
    return slash == std::string::npos ? fSRC : fSRC.substr(slash + 1);
}

void TKvDemand::SetSRC(const std::string &value) {
    std::shared_ptr<TClientSite> site = Site();
    fSRC = value;
    Form();
    // One form serves successive SRC values; the QPointer turns null if the form is destroyed, and
    // a new one is then made. It stays hidden until docked.
    if (!fForm) {
        fForm = new Demand::TFormDemand(FormPool1);
        fForm->hide();
    }
    fForm->fClientSite = site;
    fForm->fbInWeb = site && site->IsWebBrowser();
    if (value.empty()) {
        // Without a document there is nothing to fetch again, so the reload hook is cleared and
        // the form shows the defaults, with no call to StartMonitoring here.
        fForm->OnReload = nullptr;
        fForm->LoadSettingsFromStream(nullptr);
        FormPool1->Dock(fForm);
        return;
    }
    fForm->fSettingsPath = value;
    // Stored under the name it is read by, so that a case-sensitive store reads it back.
    fForm->fSettingsFile = FilePart();
    LoadSettings();
}

void TKvDemand::LoadSettings() {
    const std::int64_t now = TickCount();
    // Repeated puts of the same document within half a second load once; another document loads.
    if (fLoadedOnce && now - fLastLoad < 500 && fLastLoaded == fSRC)
        return;
    fLoadedOnce = true;
    // Stamped before the fetch, so failed loads count too. After a load at 0 ms the same document
    // is skipped at 300 ms and fetched again at 600 ms.
    fLastLoad = now;
    fLastLoaded = fSRC;
    Form();
    const std::string file = FilePart();
    const std::vector<Demand::TSchedulerItem> items{std::string("LOAD_FILE"), std::string(), file};
    std::optional<std::string> document;
    fLoadError.clear();
    if (fForm->fbInWeb) {
        // Up to three tries with a one-second wait after the first and second, all blocking the
        // caller. fLoadError keeps the text of the last exception.
        for (int attempt = 0; attempt < 3 && !document; ++attempt) {
            try {
                document = Demand::WebPostRequest(fForm->fClientSite, "", items);
            } catch (const std::exception &e) {
                fLoadError = e.what();
            }
            if (!document && attempt < 2)
                Wait(1000);
        }
        if (!document) {
            if (fLoadError.empty())
                fLoadError = "the scheduler server gave no document";
            ReportProblem(file + ": " + fLoadError);
            return;
        }
    } else {
        // Set before the request, so a failure can return at once with the message already in
        // place.
        FormPool1->SetCaption(CannotRead + file);
        document = Demand::SchedulerRequest(items);
        // SchedulerRequest gives no value on an error but an empty string when the connection
        // ended without data; both count as no document.
        if (!document || document->empty()) {
            fLoadError = "the scheduler server gave no document";
            ReportProblem(file + ": " + fLoadError);
            return;
        }
    }
    // Installed only once a document has arrived. Reloads pass through the same half-second test
    // as SRC puts.
    fForm->OnReload = [this] { LoadSettings(); };
    FormPool1->SetCaption(CannotRead + file);
    try {
        fForm->LoadSettingsFromStream(&*document, true);
    } catch (const Demand::EDemandDocumentError &e) {
        fLoadError = "the settings document " + file + " does not load: " + e.what();
        ReportProblem(fLoadError);
        // Uncovers the panel, whose caption was set to the error text just before loading.
        fForm->hide();
        return;
    }
    // Monitoring needs the loaded settings, and docking comes last so that the form covers the
    // error caption only after success.
    fForm->StartMonitoring();
    FormPool1->Dock(fForm);
}

void TKvDemand::CaptionChanged() {
    Form().setWindowTitle(QString::fromStdString(Caption()));
}

void TKvDemand::ColorChanged() {
    // Changes one role in a copy of the palette, so the window's other colours are kept.
    QPalette palette = Form().palette();
    palette.setColor(QPalette::Window, ToQColor(Color()));
    Form().setPalette(palette);
}
