/*
 * Shows one workbook at a time in a form panel and lets the workbook's content pick the view.
 * Setting SRC stores the path and posts LoadDocument, which drops the old view, gets the bytes
 * from disk or from the page's web server, scans them for the template mark and hands the same
 * bytes to a TFormRep or a TFormExcel. The views get fHttpServer and the site during that load, so
 * a host sets these before the message loop runs. Failures are kept in fLoadError and passed to
 * ReportProblem.
 */
#include "sheet/report/control/KvExcelImpl.h"

#include <QAction>
#include <QDateEdit>
#include <QTimer>

#include "platform/system/DocumentError.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Align.h"
#include "shared/services/net/InternetRequest.h"
#include "platform/system/CodePage.h"
#include "sheet/model/core/Streams.h"
#include "sheet/report/core/DrawingPartCheck.h"
#include "sheet/report/view/FormExcel.h"
#include "sheet/report/view/SheetRenderEngine.h"
#include "sheet/report/window/FormRep.h"
#include "sheet/file/XlsFile.h"

using namespace sheet;

namespace {
const char *const WorkbookKind = "a workbook";
} // namespace

TKvExcel::TKvExcel() : TFormControl("KvExcel") {}

TKvExcel::~TKvExcel() {
    // Raised in this destructor because, once its body ends, virtual calls such as EventInterface
    // no longer reach this class.
    FireFormEvent("OnDestroy");
}

const TMemberTable &TKvExcel::Members() const {
    using T = TKvExcel;
    static const TMemberTable table = FormMembers("IKvExcel", TFormInterface::ExtendedForm, 229)
                                          .Property("httpserver", 230, &T::GetHttpServer, &T::SetHttpServer)
                                          .Method("SetClientSite", 231, &T::SetClientSite, {"Param1"});
    return table;
}

const TEventTable *TKvExcel::EventInterface() const {
    static const TEventTable events = [] {
        TEventTable table("IKvExcelEvents");
        // Sinks receive these numbers along with the names, so a changed one breaks a host that
        // goes by number: OnDoEvent arrives as 213.
        table.Event("OnActivate", 201)
            .Event("OnAfterMonitorDpiChanged", 202,
                   {TParam::In("OldDPI", TVarType::Int32), TParam::In("NewDPI", TVarType::Int32)})
            .Event("OnBeforeMonitorDpiChanged", 203,
                   {TParam::In("OldDPI", TVarType::Int32), TParam::In("NewDPI", TVarType::Int32)})
            .Event("OnClick", 204)
            .Event("OnCreate", 205)
            .Event("OnDblClick", 206)
            .Event("OnDestroy", 207)
            .Event("OnDeactivate", 208)
            .Event("OnKeyPress", 209, {TParam::InOut("Key", TVarType::Int16)})
            .Event("OnMouseEnter", 210)
            .Event("OnMouseLeave", 211)
            .Event("OnPaint", 212)
            .Event("OnDoEvent", 213, {TParam::In("Param1", TVarType::Text), TParam::In("Param2", TVarType::Text)});
        return table;
    }();
    return &events;
}

QWidget *TKvExcel::CreateControlWidget() {
    auto *form = new TActiveFormWindow("KvExcel", DefaultSize(), true);
    form->OnFormEvent = [this](const char *event) { FireFormEvent(event); };
    form->OnKeyPress = [this](std::int16_t key) { return FireKeyPress(key); };
    FormPanel1 = new TFormPanel(form, "FormPanel1");
    SetAlign(FormPanel1, alClient);
    // OnCreate waits for the message loop, so a sink connected right after the widget is made
    // still gets it. The form is the timer's context: if it is destroyed first, the call is
    // dropped.
    QTimer::singleShot(0, form, [this] { FireFormEvent("OnCreate"); });
    return form;
}

TActiveFormWindow &TKvExcel::Form() {
    return *static_cast<TActiveFormWindow *>(Widget());
}

void TKvExcel::DoEvent(const std::string &p1, const std::string &p2) {
    if (HasEventSinks())
        Fire("OnDoEvent", p1, p2);
}

void TKvExcel::SetSRC(const std::string &value) {
    // The load reads fPath when it runs, not when it is posted, so of two puts in one turn the
    // later path is shown.
    fPath = value;
    PostLoad([this] { LoadDocument(); });
}

void TKvExcel::SetClientSite(TAutoPtr<TAutoObject> site) {
    HandOverClientSite(site, "SetClientSite");
}

// Undocks first, so that the panel does not keep a view that is about to be deleted. Deleting sets
// the QPointers to null, which makes a second call harmless.
void TKvExcel::FreeViews() {
    FormPanel1->Dock(nullptr);
    delete fExcel.data();
    delete fReport.data();
}

void TKvExcel::LoadDocument() {
    TSheetRenderEngine::Install();
    // Called for its effect: FormPanel1 is null until CreateControlWidget has run, and FreeViews
    // uses it at once.
    Form();
    FreeViews();
    fLoadError.clear();
    if (fPath.empty())
        return;
    // The location callback below holds its own copy of this pointer, so the site lives as long as
    // a view may ask for its address.
    std::shared_ptr<TClientSite> site = Site();
    bool inWeb = false;
    try {
        inWeb = site && site->IsWebBrowser();
    } catch (...) {
        // A site that cannot answer is no browser page.
    }
    // The views take a site as the page address it reports: none outside a browser.
    const TSiteLocation location = [site, inWeb] { return inWeb ? site->Location() : std::string(); };
    // Starts as the SRC text; the web load may replace it with the full address, which the
    // messages then name.
    std::string shown = fPath;
    TBytes bytes;
    bool read = false;
    try {
        if (inWeb) {
            bool inBrowser = false;
            const std::string data = LoadUrlToStream(inBrowser, location, fPath, &shown);
            if (data.empty())
                throw std::runtime_error("the web server gave no document");
            bytes.assign(data.begin(), data.end());
        } else {
            bytes = ReadAllBytes(fPath);
        }
        // A rectangle or text box named INIT_PARAM makes the workbook a report template; a damaged
        // drawing part could hide it.
        bool isTemplate = false;
        {
            auto scan = BytesToStream(bytes);
            TXlsFile workbook(true);
            TZoduVerNoticeCollector notices;
            workbook.ReadWorkbookStream(*scan);
            if (std::u16string damaged = DamagedDrawingPart(notices); !damaged.empty())
                throw std::runtime_error(Utf16ToUtf8(damaged));
            isTemplate = IsReportTemplate(workbook);
        }
        // Moves the bytes away, so the scan above has to be finished by now.
        TMemoryStream stream(std::move(bytes));
        read = true;
        if (isTemplate) {
            fReport = new TFormRep(FormPanel1);
            FormPanel1->Dock(fReport);
            fReport->fbInWeb = inWeb;
            fReport->fHttpServer = fHttpServer;
            fReport->fOnWarning = [](const std::string &text) { ReportProblem(text); };
            fReport->fClientSite = location;
            fReport->LoadFromStream(stream, fPath);
            fReport->DatetimePicker1->setEnabled(true);
            fReport->ToolButton9Action->setVisible(false);
            fReport->ToolButton10->setVisible(false);
            fReport->ToolBar1Click();
        } else {
            fExcel = new TFormExcel(FormPanel1);
            fExcel->fbInWeb = inWeb;
            FormPanel1->Dock(fExcel);
            fExcel->fDoEvent = [this](const std::string &p1, const std::string &p2) { DoEvent(p1, p2); };
            fExcel->fHttpServer = fHttpServer;
            fExcel->fClientSite = location;
            fExcel->fWebFile = fPath;
            // A live problem is no load error: the sheet stays open and fLoadError stays empty,
            // whereas an exception from here removes the view.
            fExcel->LoadFromStream(stream);
            // Cells without values would otherwise be all a user sees of it.
            if (!fExcel->LiveProblem().empty())
                ReportProblem("File \"" + shown + "\": " + fExcel->LiveProblem());
        }
    } catch (const std::exception &error) {
        FreeViews();
        // Once the workbook is read, what fails is the report's own step (its template, its data
        // source) and says so itself.
        fLoadError = read ? "File \"" + shown + "\": " + error.what() : DocumentOpenError(shown, WorkbookKind, error.what());
    }
    // The load runs after the put has returned: the problem route is where a failure shows.
    if (!fLoadError.empty())
        ReportProblem(fLoadError);
}

void TKvExcel::CaptionChanged() {
    Form().setWindowTitle(QString::fromStdString(Caption()));
}

void TKvExcel::ColorChanged() {
    QPalette palette = Form().palette();
    palette.setColor(QPalette::Window, ToQColor(Color()));
    Form().setPalette(palette);
}
