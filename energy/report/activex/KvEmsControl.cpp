/*
 * Wraps the report form in an ActiveX form window and forwards the control's properties to it. A
 * put of SRC only stores the path and posts WMLoadSrc, which later reads the document from disk
 * or, in a browser, relative to the page. CreateControlWidget makes the report form behind
 * fFormEMS, so members that write to it call Form() first. A damaged or unreadable document ends
 * as text in fLoadError and as a reported problem.
 */
#include "energy/report/activex/KvEmsControl.h"

#include "energy/report/EnergyDocument.h"
#include "energy/web/KWebUtils.h"
#include "platform/system/DocumentError.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Align.h"

#include <QTimer>

namespace {
const char *const EnergyDocumentKind = "an energy report settings document";
} // namespace

TKvEmsControl::TKvEmsControl() : TFormControl("KvEmsControl") {}

TKvEmsControl::~TKvEmsControl() {
    FireFormEvent("OnDestroy");
}

const TMemberTable &TKvEmsControl::Members() const {
    using T = TKvEmsControl;
    // Built on the first call and then shared by all controls of this class.
    static const TMemberTable table = FormMembers("IKvEmsControl", TFormInterface::ExtendedForm)
                                          .Method("SetClientSite2", 230, &T::SetClientSite2, {"Param1"})
                                          .Property("httpserver", 231, &T::GetHttpServer, &T::SetHttpServer);
    return table;
}

const TEventTable *TKvEmsControl::EventInterface() const {
    static const TEventTable events = FormEvents("IKvEmsControlEvents", TFormInterface::ExtendedForm);
    return &events;
}

QWidget *TKvEmsControl::CreateControlWidget() {
    auto *form = new TActiveFormWindow("KvEmsControl", QSize(864, 663), true);
    form->OnFormEvent = [this](const char *event) { FireFormEvent(event); };
    form->OnKeyPress = [this](std::int16_t key) { return FireKeyPress(key); };
    FormPanel1 = new TFormPanel(form, "FormPanel1");
    SetAlign(FormPanel1, alClient);
    fFormEMS = new Energy::TFormEMS(FormPanel1);
    FormPanel1->Dock(fFormEMS);
    // The zero timer fires OnCreate from the event loop, after this function has returned the
    // window. With form as its context, the call is dropped if the form is destroyed first.
    QTimer::singleShot(0, form, [this] { FireFormEvent("OnCreate"); });
    return form;
}

TActiveFormWindow &TKvEmsControl::Form() {
    return *static_cast<TActiveFormWindow *>(Widget());
}

std::string TKvEmsControl::GetHttpServer() const {
    // The QPointer is null before the report form exists and again once it is deleted; both read
    // as an empty text.
    return fFormEMS ? fFormEMS->fHttpServer : std::string();
}

void TKvEmsControl::SetHttpServer(const std::string &value) {
    // Called for its effect: the window has to exist before fFormEMS can be written to.
    Form();
    fFormEMS->fHttpServer = value;
}

void TKvEmsControl::SetClientSite2(TAutoPtr<TAutoObject> site) {
    HandOverClientSite(site, "SetClientSite2");
}

void TKvEmsControl::SetSRC(const std::string &value) {
    // An empty put keeps the earlier path and posts no load, so the current report stays.
    if (value.empty())
        return;
    fPath = value;
    PostLoad([this] { WMLoadSrc(); });
}

void TKvEmsControl::WMLoadSrc() {
    Form();
    Energy::TFormEMS &ems = *fFormEMS;
    std::shared_ptr<TClientSite> site = Site();
    ems.fClientSite = site;
    fLoadError.clear();
    // The name used in error texts. In a browser it becomes the full address before the fetch, so
    // a document that arrives damaged is also reported under that address.
    std::string shown = fPath;
    try {
        if (IsInWebBrowser(site)) {
            ems.fbInWeb = true;
            ems.fWebFile = fPath;
            shown = WebFileUrl(site, fPath);
            bool inWeb = false;
            std::optional<std::string> bytes = OpenWebFile(inWeb, site, fPath);
            // No bytes means that nothing was delivered; a document that came but cannot be read
            // throws from Load and lands in the catch below.
            if (!bytes) {
                fLoadError = DocumentOpenError(shown, EnergyDocumentKind, "the web server gave no document");
            } else {
                ems.Load(*bytes);
            }
        } else {
            ems.fbInWeb = false;
            if (!ems.LoadFromFile(fPath))
                fLoadError = DocumentOpenError(fPath, EnergyDocumentKind, "the file cannot be read");
        }
    } catch (const Energy::EEnergyDocumentError &e) {
        fLoadError = DocumentOpenError(shown, EnergyDocumentKind, e.what());
    }
    // The load runs after the put has returned: the problem route is where a failure shows.
    if (!fLoadError.empty())
        ReportProblem(fLoadError);
}

void TKvEmsControl::CaptionChanged() {
    Form().setWindowTitle(QString::fromStdString(Caption()));
}

void TKvEmsControl::ColorChanged() {
    QPalette palette = Form().palette();
    palette.setColor(QPalette::Window, ToQColor(Color()));
    Form().setPalette(palette);
}
