// The event manager control's members: loading a .kev2 document into the server or viewer
// window, the members that reach the server window, the standard form members, and the form's
// and windows' notifications passed to the host's sinks.
#include "events/manager/activex/KvEvMan.h"

#include "events/manager/view/FormVSumm.h"
#include "events/manager/view/SummWindow.h"
#include "platform/system/DebugLog.h"
#include "platform/system/DocumentError.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Align.h"
#include "platform/ui/Color.h"
#include "platform/ui/ExtCtrls.h"
#include "shared/services/net/InternetRequest.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "shared/services/xml/Encoding.h"

#include <QEvent>
#include <QKeyEvent>

#include <stdexcept>

namespace {

// Passes the form's own events to the control's sinks.
class TFormEventRelay : public QObject {
public:
    // The relay is a child of the form it watches and goes with it. It holds the control by
    // reference, so the control must outlive the form's events.
    TFormEventRelay(QObject *parent, TKvEvMan &control) : QObject(parent), FControl(control) {}

protected:
    // Sinks are told before the form handles the event, and handling then goes on as usual. Only a
    // key press can be stopped here.
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::WindowActivate:
            FControl.Fire("OnActivate");
            break;
        case QEvent::WindowDeactivate:
            FControl.Fire("OnDeactivate");
            break;
        case QEvent::MouseButtonRelease:
            FControl.Fire("OnClick");
            break;
        case QEvent::MouseButtonDblClick:
            FControl.Fire("OnDblClick");
            break;
        case QEvent::Paint:
            FControl.Fire("OnPaint");
            break;
        case QEvent::KeyPress: {
            // Keys without text, such as the arrows, and texts longer than one UTF-16 unit fire
            // nothing. The code goes out as a 16-bit number, 65 for "A", in an argument the sink
            // may change.
            const QString text = static_cast<QKeyEvent *>(event)->text();
            if (text.size() == 1) {
                std::vector<TVariant> args{TVariant(static_cast<std::int16_t>(text[0].unicode()))};
                FControl.FireEvent("OnKeyPress", args);
                // A sink that clears the key swallows it.
                if (!args.empty() && args[0].AsInt32() == 0)
                    return true;
            }
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TKvEvMan &FControl;
};

// With no site the result is an empty function. Otherwise the function shares ownership of the
// site and asks it at each call, so it keeps the site alive and gives the location of that moment,
// or an empty string when the host is not a browser.
TSiteLocation SiteLocationOf(const std::shared_ptr<TClientSite> &site) {
    if (!site)
        return {};
    return [site] { return site->IsWebBrowser() ? site->Location() : std::string(); };
}

} // namespace

TKvEvMan::TKvEvMan() : TFormControl("KvEvMan") {}

// The windows go before fData because they were started on a plain pointer to it. OnDestroy fires
// only if the widget was made, which pairs it with the OnCreate of CreateControlWidget.
TKvEvMan::~TKvEvMan() {
    FreeWindows();
    fData.reset();
    if (HasWidget())
        Fire("OnDestroy");
}

// One table serves all instances. Each member is bound to a name and a number, so renumbering
// would break a host that calls by number. Filename goes through SetSRC, so assigning it loads a
// document.
const TMemberTable &TKvEvMan::Members() const {
    using T = TKvEvMan;
    static const TMemberTable table =
        FormMembers("IKvEvMan", TFormInterface::Form)
            .Property("EnableLog", 218, &T::GetEnableLog, &T::SetEnableLog)
            .Property("EnableExec", 219, &T::GetEnableExec, &T::SetEnableExec)
            .Property("Property1", 220, &T::GetProperty1, &T::SetProperty1)
            .Property("EnableWriteTag", 221, &T::GetEnableWriteTag, &T::SetEnableWriteTag)
            .Method("GetRowPos", 222, &T::GetRowPos, {"Param1"})
            .Method("SetRowPos", 223, &T::SetRowPos, {"RowPos"})
            .Method("GetRowCount", 224, &T::GetRowCount, {"Param1"})
            .Method("GetActiveRowCount", 225, &T::GetActiveRowCount, {"Param1"})
            .Method("GetColStr", 226, &T::GetColStr, {"ColPos", "Param1"})
            .Method("Ack", 227, &T::Ack)
            .Method("AckAll", 228, &T::AckAll)
            .Property("httpserver", 229, &T::GetHttpServer, &T::SetHttpServer)
            .Method("SetClientSite", 230, &T::SetClientSiteMember, {"Site"})
            .Method("SetScaleFactor", 231, &T::SetScaleFactor, {"ty", "p1", "r"})
            .Method("GetPointCount", 232, &T::GetPointCount, {"PointCountV"})
            .Method("GetPointStatus", 233, &T::GetPointStatus, {"PointID", "ColID", "Status"})
            .Property("SuspendSound", 234, &T::GetSuspendSound, &T::SetSuspendSound)
            .Property("Filename", 235, &T::GetSRC, &T::SetSRC)
            .Property("bLog", 236, &T::GetbLog, &T::SetbLog)
            .Property("bExe", 237, &T::GetbExe, &T::SetbExe)
            .Property("bWT", 238, &T::GetbWT, &T::SetbWT);
    return table;
}

// The code below fires these by name, so a name changed here must change in the Fire calls too.
const TEventTable *TKvEvMan::EventInterface() const {
    static const TEventTable events =
        FormEvents("IKvEvManEvents", TFormInterface::Form)
            .Event("OnNewAlarm", 209)
            .Event("OnDoEvent", 210, {TParam::In("Param1", TVarType::Text), TParam::In("Param2", TVarType::Text)})
            .Event("OnRowChange", 211);
    return &events;
}

// FormPanel1 fills the form and becomes the parent of the server or viewer window; without a
// window it shows the caption or an error text. OnCreate comes last, when both the form and the
// panel are in place.
QWidget *TKvEvMan::CreateControlWidget() {
    FForm = new QWidget();
    FForm->resize(870, 640);
    FForm->setWindowTitle("KvEvMan");
    FormPanel1 = new TPanel(FForm, "FormPanel1", Caption());
    FormPanel1->setFrameShape(QFrame::NoFrame);
    SetAlign(FormPanel1, alClient);
    ArrangeAligned(FForm);
    FForm->installEventFilter(new TFormEventRelay(FForm, *this));
    Fire("OnCreate");
    return FForm;
}

// --- the form's caption and colour show on its panel

void TKvEvMan::CaptionChanged() {
    // FormPanel1 is made together with the widget, so the widget is asked for first in case the
    // caption is set before anything is shown.
    Widget();
    FormPanel1->SetCaption(Caption());
}

void TKvEvMan::ColorChanged() {
    Widget();
    FormPanel1->SetColor(Color());
}

// --- loading

namespace {

const char *const EventDocumentKind = "an event manager settings document";

// What a start that failed says: the compiler's message, the settings page and its line.
std::string StartFailureText(const std::string &message, int page, int line) {
    static const char *const pages[] = {"points", "rules", "tag collection"};
    std::string text = "The event manager did not start";
    if (!message.empty())
        text += ": " + PrintableText(message);
    if (page >= 0 && page <= 2 && line >= 0)
        text += " (" + std::string(pages[page]) + ", line " + std::to_string(line + 1) + ")";
    return text;
}

} // namespace

// Clears both pointers, so a second call does nothing. It leaves fData alone: callers that replace
// or drop the data must call this first, as the windows work on that object.
void TKvEvMan::FreeWindows() {
    if (FEvManS) {
        FEvManS->DoStop();
        delete FEvManS;
        FEvManS = nullptr;
    }
    delete FEvManV;
    FEvManV = nullptr;
}

// Reads and parses into a new data object before touching the running one. A document that can't
// be read or parsed is reported and thrown to the caller, whereas one that parses but doesn't
// start throws nothing here and shows its reason on the panel.
void TKvEvMan::SetSRC(const std::string &value) {
    // 1.
    if (!fClientSite)
        fClientSite = ClientSite();
    const TSiteLocation site = SiteLocationOf(fClientSite);
    bool inBrowser = SiteIsWebBrowser(site);
    // 2.
    const std::string previous = FFilename;
    // While stored state is being read only the name is kept, and StateRead passes it here again.
    // StateRead and ReloadOnChange hand in FFilename itself, so value and FFilename can be the
    // same string; clearing one would clear the other.
    FFilename = value;
    if (InReadState())
        return;
    // 4. (3 comes once the new document has read: a document that fails leaves the running
    // window as it was.)
    if (value.empty()) {
        FreeWindows();
        fData.reset();
        return;
    }
    Widget();
    // 5.
    std::string bytes, reason, shown = value;
    try {
        if (inBrowser) {
            // From here on error messages name the resolved address that was requested, not the
            // name as given.
            shown = ResolveAgainstPage(value, site);
            std::string why;
            // Any status but 200 discards what arrived. The reason is the cut reply if there was
            // one, then a positive status, as in "the web server answered 404"; zero or less means
            // no server answered.
            if (int status = HttpGetToStream(shown, bytes, &why); status != 200) {
                bytes.clear();
                reason = ReplyWasCut(why) ? why
                         : status > 0     ? "the web server answered " + std::to_string(status)
                                          : "no web server answered";
            }
        } else {
            bytes = ReadFileBytes(value);
        }
    } catch (const std::exception &error) {
        bytes.clear();
        reason = error.what();
    }
    // 6, 11: the border shows while loading.
    FormPanel1->setFrameShape(QFrame::Box);
    // The destructor takes the border off on every way out, including the throw below and the
    // return from LoadDocument.
    struct TBorderOff {
        TPanel *panel;
        ~TBorderOff() { panel->setFrameShape(QFrame::NoFrame); }
    } borderOff{FormPanel1};
    // 7, 8.
    auto next = std::make_unique<TDataObject>();
    try {
        // A failed read arrives here as empty bytes with a reason, so it takes the same path as a
        // parse error. Empty bytes without a reason mean the document itself was empty.
        if (bytes.empty())
            throw std::runtime_error(reason.empty() ? "the document is empty" : reason);
        next->LoadFromStream(bytes, nullptr);
    } catch (const std::exception &error) {
        std::string message = DocumentOpenError(shown, EventDocumentKind, error.what());
        // With no window up, the panel can show the message and the failed name stays, so a later
        // ReloadOnChange tries it again.
        if (!FEvManS && !FEvManV)
            FormPanel1->SetCaption(message);
        else
            FFilename = previous; // the running document stays the control's document
        ReportProblem(message);
        throw std::runtime_error(message);
    }
    // 3.
    FreeWindows();
    FormPanel1->SetCaption("");
    fData = std::move(next);
    LoadDocument();
}

// Makes one window, a viewer or a server by the document's fbClient, so the other pointer stays
// null. The sinks and settings are attached before DoStart, so that whatever happens during the
// start already finds them.
void TKvEvMan::LoadDocument() {
    const TSiteLocation site = SiteLocationOf(fClientSite);
    const bool inBrowser = SiteIsWebBrowser(site);
    std::string message;
    int page = 0, line = 0;
    bool started = false;
    // 9, 10.
    if (fData->fDbDef->fbClient) {
        auto *viewer = new TFormVSumm(FormPanel1, fSoundOutput);
        FEvManV = viewer;
        viewer->fHttpServer = fHttpServer;
        viewer->fFilename = FFilename;
        viewer->fClientSite = site;
        viewer->fFontInfo = *fData->fFontDef;
        viewer->fOnDisconnect = [this] {
            FEvManV->hide();
            FEvManV->deleteLater();
            FEvManV = nullptr;
        };
        viewer->fDoSummChange00 = [this] { Fire("OnNewAlarm"); };
        viewer->fDoEvent = [this](const std::string &ev, const std::string &user) { Fire("OnDoEvent", ev, user); };
        // An exception counts as a failed start; its own text is not passed on to the panel.
        try {
            started = viewer->DoStart(fData.get(), message, page, line);
        } catch (const std::exception &) {
            started = false;
        }
    } else {
        auto *server = new TFormSummWindow(FormPanel1, fSoundOutput);
        FEvManS = server;
        TFormSumm &e = server->Engine();
        e.fHttpServer = fHttpServer;
        e.fFilename = FFilename;
        e.fClientSite = site;
        e.fFontInfo = *fData->fFontDef;
        e.fHFontInfo = *fData->fHFontDef;
        e.fOnDisconnect = [this](TFormSumm &, const std::string &, const std::string &) {
            // The scan that reports it is still on the stack: the window goes afterwards.
            TFormSummWindow *lost = FEvManS;
            // Cleared first, so from here on the control's members act as they do without a server
            // window.
            FEvManS = nullptr;
            lost->hide();
            lost->Engine().fOnDisconnect = nullptr;
            lost->deleteLater();
        };
        e.fDoSummChange00 = [this](TFormSumm &) { Fire("OnNewAlarm"); };
        e.fDoEvent = [this](TFormSumm &, const std::string &ev, const std::string &user) {
            Fire("OnDoEvent", ev, user);
        };
        // In a browser all three stay off whatever the properties say. The engine gets copies at
        // this point, which is why changing EnableLog, EnableExec or EnableWriteTag has to load
        // the document again.
        e.fbDoLog = !inBrowser && FbLog;
        e.fbDoExe = !inBrowser && FbExe;
        e.fbDoWt = !inBrowser && FbWT;
        started = server->DoStart(fData.get(), message, page, line);
    }
    if (!started) {
        // fData and FFilename are kept, so changing one of the Enable properties starts the same
        // document again.
        FreeWindows();
        // The panel is all that is left to show why.
        FormPanel1->SetCaption(StartFailureText(message, page, line));
        DebugTrace("KvEvMan: " + FormPanel1->Caption());
        return;
    }
    // Disabled rules don't stop the start: the server runs with the others, and the user gets one
    // message listing them, a line for each.
    if (FEvManS && !FEvManS->Engine().fDisabledRules.empty()) {
        std::string text = "These rules did not load and are disabled:";
        for (const std::string &rule : FEvManS->Engine().fDisabledRules) {
            text += "\r\n" + rule;
            DebugTrace("KvEvMan: rule disabled: " + rule);
        }
        KvMessageBox(text, "KvEvMan", MB_OK | MB_ICONWARNING);
    }
    QWidget *window = FEvManS ? static_cast<QWidget *>(FEvManS) : static_cast<QWidget *>(FEvManV);
    TMOStringGrid *grid = FEvManS ? FEvManS->MOStringGrid1 : FEvManV->MOStringGrid1;
    // Connected only after the start, so row moves made while the window fills don't reach the
    // host through this handler.
    grid->FOnRowChange = [this](QObject *) { Fire("OnRowChange"); };
    SetAlign(window, alClient);
    ArrangeAligned(FormPanel1);
    window->show();
}

// Carries out the load that SetSRC put off. Without a site or a name nothing is loaded here.
void TKvEvMan::StateRead() {
    if (ClientSite() && !FFilename.empty())
        SetSRC(FFilename);
}

// The field is set before the reload because LoadDocument reads it. Setting the same value again
// doesn't restart the document, and without a document the value just waits for the next one. If
// the reload throws, the new value stays.
void TKvEvMan::ReloadOnChange(bool &field, bool value) {
    const bool changed = field != value;
    field = value;
    if (changed && !FFilename.empty())
        SetSRC(FFilename);
}

void TKvEvMan::SetEnableLog(bool value) {
    ReloadOnChange(FbLog, value);
}

void TKvEvMan::SetEnableExec(bool value) {
    ReloadOnChange(FbExe, value);
}

void TKvEvMan::SetEnableWriteTag(bool value) {
    ReloadOnChange(FbWT, value);
}

void TKvEvMan::SetClientSiteMember(TAutoPtr<TAutoObject> Site) {
    HandOverClientSite(Site, "SetClientSite");
}

// --- members of the server window

TFormSummWindow &TKvEvMan::Server(const char *member) {
    // For members that have no neutral answer to give. A running viewer throws here as well, since
    // only the server window counts.
    if (!FEvManS)
        throw std::runtime_error(std::string(member) + ": no server window");
    return *FEvManS;
}

// Gives -1 when there is no server window, also while a viewer runs.
void TKvEvMan::GetRowPos(std::int32_t &Param1) {
    Param1 = FEvManS ? FEvManS->MOStringGrid1->Row() : -1;
}

void TKvEvMan::SetRowPos(std::int32_t RowPos) {
    // Row 0 is the header and can't be chosen. With a RowCount of 5, rows 1 to 4 are accepted and
    // anything else is ignored without an error.
    if (FEvManS && RowPos > 0 && RowPos < FEvManS->MOStringGrid1->RowCount())
        FEvManS->MOStringGrid1->SetRow(RowPos);
}

void TKvEvMan::GetRowCount(std::int32_t &Param1) {
    // The header is not counted: a RowCount of 5 gives 4.
    Param1 = FEvManS ? FEvManS->MOStringGrid1->RowCount() - 1 : -1;
}

void TKvEvMan::GetActiveRowCount(std::int32_t &Param1) {
    Param1 = FEvManS ? FEvManS->GetErrorCount() : -1;
}

void TKvEvMan::GetColStr(std::int32_t ColPos, std::string &Param1) {
    TFormSummWindow &s = Server("GetColStr");
    // The text comes from the grid's current row, so a host picks the row with SetRowPos first.
    Param1 = s.GetInternalText(ColPos, s.MOStringGrid1->Row());
}

void TKvEvMan::Ack() {
    // Works as a click on the check cell at the grid's current column and row, so the column
    // counts as well as the row.
    if (FEvManS)
        FEvManS->MOStringGrid1CheckCellClick(FEvManS->MOStringGrid1->Col(), true, FEvManS->MOStringGrid1->Row());
}

void TKvEvMan::AckAll() {
    if (FEvManS)
        FEvManS->btnAllAckClick();
}

void TKvEvMan::SetScaleFactor(std::int32_t, std::int32_t p1, std::int32_t &r) {
    // The result is 0 in every case. A viewer throws, and with no window at all the call does
    // nothing.
    r = 0;
    if (FEvManV)
        throw std::runtime_error("SetScaleFactor: the viewer window does not scale");
    if (FEvManS)
        FEvManS->SetScaleFactor(p1);
}

void TKvEvMan::GetPointCount(std::int32_t &PointCountV) {
    PointCountV = Server("GetPointCount").GetPointCount();
}

void TKvEvMan::GetPointStatus(std::int32_t PointID, std::int32_t ColID, TVariant &Status) {
    std::string text;
    int level = 0;
    bool isLevel = false;
    // The host gets an empty variant when the window has no answer, a 32-bit integer for a level,
    // and text otherwise.
    if (!Server("GetPointStatus").GetPointStatus(PointID, ColID, text, level, isLevel))
        Status = TVariant();
    else if (isLevel)
        Status = TVariant(static_cast<std::int32_t>(level));
    else
        Status = TVariant(text);
}

bool TKvEvMan::GetSuspendSound() {
    if (FEvManV)
        throw std::runtime_error("SuspendSound: the viewer window has no silence button");
    // The button holds the state. Without any window the answer is false.
    return FEvManS && FEvManS->btnSlient->Down();
}

void TKvEvMan::SetSuspendSound(bool value) {
    // Without a server window the value is dropped, not kept for the next document, and a viewer
    // doesn't throw here as it does on reading. An unchanged state returns early, so the engine
    // isn't told twice.
    if (!FEvManS || FEvManS->btnSlient->Down() == value)
        return;
    FEvManS->btnSlient->SetDown(value);
    FEvManS->Engine().SetSilent(value, ssActiveX);
}
