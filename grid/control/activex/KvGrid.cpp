/*
 * Hosts the grid form in a control and loads its settings document from a file or, inside a web
 * browser, from the page's server. SetSRC only stores the path and posts the load; WMLoadSrc later
 * creates or reuses the grid form, hands it the site and server, fetches the bytes and loads them.
 * Failures end up in fLoadError and are reported.
 */
#include "grid/control/activex/KvGrid.h"

#include "energy/web/KWebUtils.h"
#include "platform/system/DocumentError.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Align.h"

#include <QTimer>

#include <fstream>
#include <sstream>

namespace {
const char *const GridDocumentKind = "a grid settings document";
} // namespace

TKvGrid::TKvGrid() : TFormControl("KvGrid") {}

TKvGrid::~TKvGrid() {
    // In this body virtual calls such as EventInterface still reach TKvGrid; in a base class
    // destructor they no longer would.
    FireFormEvent("OnDestroy");
}

const TMemberTable &TKvGrid::Members() const {
    using T = TKvGrid;
    static const TMemberTable table = FormMembers("IKvGrid", TFormInterface::ExtendedForm)
                                          .Property("httpserver", 230, &T::GetHttpServer, &T::SetHttpServer)
                                          .Method("SetClientSite", 231, &T::SetClientSite, {"Param1"});
    return table;
}

const TEventTable *TKvGrid::EventInterface() const {
    static const TEventTable events =
        FormEvents("IKvGridEvents", TFormInterface::ExtendedForm)
            .Event("OnDoEvent", 211, {TParam::In("Param1", TVarType::Text), TParam::In("Param2", TVarType::Text)});
    return &events;
}

QWidget *TKvGrid::CreateControlWidget() {
    auto *form = new TActiveFormWindow("KvGrid", QSize(640, 400), true);
    form->OnFormEvent = [this](const char *event) { FireFormEvent(event); };
    form->OnKeyPress = [this](std::int16_t key) { return FireKeyPress(key); };
    FormPanel1 = new TFormPanel(form, "FormPanel1");
    SetAlign(FormPanel1, alClient);
    // Raised from the event loop, after this method has returned the form; with the form as
    // context, the call is dropped if the form is destroyed first.
    QTimer::singleShot(0, form, [this] { FireFormEvent("OnCreate"); });
    return form;
}

TActiveFormWindow &TKvGrid::Form() {
    // The cast holds because CreateControlWidget makes the widget as a TActiveFormWindow.
    return *static_cast<TActiveFormWindow *>(Widget());
}

void TKvGrid::SetClientSite(TAutoPtr<TAutoObject> site) {
    HandOverClientSite(site, "SetClientSite");
}

void TKvGrid::DoEvent(const std::string &p1, const std::string &p2) {
    Fire("OnDoEvent", p1, p2);
}

void TKvGrid::SetSRC(const std::string &value) {
    fPath = value;
    PostLoad([this] { WMLoadSrc(); });
}

void TKvGrid::WMLoadSrc() {
    // FormPanel1 is null until CreateControlWidget has run, so the form is asked for before the
    // panel is used.
    Form();
    fLoadError.clear();
    if (fPath.empty()) {
        // The QPointer turns null with the deletion, so Grid() gives null and the next non-empty
        // path builds a new form.
        delete fGrid.data();
        return;
    }
    if (!fGrid) {
        fGrid = new kvgrid::TFormGrid(FormPanel1);
        FormPanel1->Dock(fGrid);
        fGrid->fDoEvent = [this](const std::string &p1, const std::string &p2) { DoEvent(p1, p2); };
    }
    kvgrid::TFormGrid &grid = *fGrid;
    std::shared_ptr<TClientSite> site = Site();
    grid.fClientSite = site;
    // The server is copied at load time, so a later change of httpserver reaches the grid with the
    // next load.
    grid.fHttpServer = fHttpServer;
    std::string shown = fPath;
    try {
        std::optional<std::string> bytes;
        const bool inWeb = IsInWebBrowser(site);
        if (inWeb) {
            shown = WebFileUrl(site, fPath);
            bool unused = false;
            bytes = OpenWebFile(unused, site, fPath);
            if (!bytes)
                fLoadError = DocumentOpenError(shown, GridDocumentKind, "the web server gave no document");
        } else {
            std::ifstream in(fPath, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            // The state of the input stream tells whether the file opened. An empty file fails the
            // output stream instead, so it passes here as empty bytes and goes to Load.
            if (in)
                bytes = text.str();
            else
                fLoadError = DocumentOpenError(fPath, GridDocumentKind, "the file cannot be read");
        }
        if (bytes) {
            // Set before Load and only once there are bytes: a document that could not be fetched
            // leaves both fields and the shown sheet as they were.
            grid.fbInWeb = inWeb;
            grid.fWebFile = inWeb ? fPath : std::string();
            grid.Load(*bytes);
            // Cells without values would otherwise be all a user sees of it.
            if (!grid.LiveProblem().empty())
                ReportProblem("File \"" + shown + "\": " + grid.LiveProblem());
        }
    } catch (const kvgrid::EGridDocumentError &e) {
        // Only a document error is turned into a load error here; the message names the full URL
        // in a browser, else the path.
        fLoadError = DocumentOpenError(shown, GridDocumentKind, e.what());
    }
    if (!fLoadError.empty())
        ReportProblem(fLoadError);
}

void TKvGrid::CaptionChanged() {
    Form().setWindowTitle(QString::fromStdString(Caption()));
}

void TKvGrid::ColorChanged() {
    QPalette palette = Form().palette();
    palette.setColor(QPalette::Window, ToQColor(Color()));
    Form().setPalette(palette);
}
