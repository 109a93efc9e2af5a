// The Gantt control's members and events, and the deferred load of its settings document
// from a file or, inside a browser page, from a URL resolved against the page.
#include "schedule/gantt/activex/KvGanttImpl.h"

#include "platform/system/DocumentError.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Align.h"
#include "shared/services/net/InternetRequest.h"

#include <QFile>
#include <QPainter>
#include <QTimer>

#include <stdexcept>

TKvGantt::TKvGantt() : TFormControl("KvGantt", clBtnFace) {}

TKvGantt::~TKvGantt() {
    FireFormEvent("OnDestroy");
}

const TMemberTable &TKvGantt::Members() const {
    using T = TKvGantt;
    static const TMemberTable table = FormMembers("IKvGantt", TFormInterface::ExtendedForm)
                                          .Property("httpserver", 230, &T::GetHttpServer, &T::SetHttpServer)
                                          .Method("SetClientSite", 231, &T::SetClientSiteMember, {"Param1"});
    return table;
}

const TEventTable *TKvGantt::EventInterface() const {
    static const TEventTable events = FormEvents("IKvGanttEvents", TFormInterface::ExtendedForm);
    return &events;
}

QWidget *TKvGantt::CreateControlWidget() {
    auto *form = new TActiveFormWindow("KvGantt", QSize(750, 553), true);
    form->setWindowTitle("KvGantt");
    TFont font;
    font.Name = "Tahoma";
    font.Height = -11;
    ApplyFont(form, font);
    form->OnFormEvent = [this](const char *event) { FireFormEvent(event); };
    form->OnKeyPress = [this](std::int16_t key) { return FireKeyPress(key); };
    FormPanel1 = new TFormPanel(form, "FormPanel1");
    SetAlign(FormPanel1, alClient);
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, ToQColor(Color()));
    form->setPalette(palette);
    form->setAutoFillBackground(true);
    // The form exists now; a sink connected later hears of the creation only if it was there.
    QTimer::singleShot(0, form, [this] { FireFormEvent("OnCreate"); });
    return form;
}

TActiveFormWindow &TKvGantt::Form() {
    return *static_cast<TActiveFormWindow *>(Widget());
}

// --- the deferred load

namespace {
const char *const GanttDocumentKind = "a Gantt chart settings document";
} // namespace

void TKvGantt::SetSRC(const std::string &value) {
    fPath = value;
    // Posted, as the load message is.
    PostLoad([this] { WMLoadSrc(); });
}

void TKvGantt::SetClientSiteMember(TAutoPtr<TAutoObject> site) {
    HandOverClientSite(site, "SetClientSite");
}

bool TKvGantt::ReadDocument(const std::shared_ptr<TClientSite> &site, bool inWeb, std::string &bytes,
                            std::string &shown, std::string &reason) {
    shown = fPath;
    if (inWeb) {
        shown = ResolveLocation(site->Location(), fPath);
        std::string why;
        int status = HttpGetToStream(shown, bytes, &why);
        if (status != 200)
            reason = ReplyWasCut(why) ? why
                     : status > 0     ? "the web server answered " + std::to_string(status)
                                      : "no web server answered";
        return status == 200;
    }
    QFile file(QString::fromStdString(fPath));
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString().toStdString();
        return false;
    }
    QByteArray data = file.readAll();
    bytes.assign(data.constData(), static_cast<size_t>(data.size()));
    reason = file.errorString().toStdString();
    return file.error() == QFileDevice::NoError;
}

void TKvGantt::ReportLoadFailure(const std::string &message) {
    // The load runs after the put has returned: the panel and the problem route are where it shows.
    ReportProblem(message);
    if (!fGanttForm)
        FormPanel1->SetCaption(message);
}

void TKvGantt::WMLoadSrc() {
    Form(); // the form and its panel exist from here on
    if (fPath.empty()) {
        if (fGanttForm) {
            FormPanel1->Dock(nullptr);
            delete fGanttForm;
        }
        return;
    }
    std::shared_ptr<TClientSite> site = Site();
    bool inWeb = site && site->IsWebBrowser();
    std::string bytes, shown, reason;
    // A document that cannot be fetched leaves the chart as it was.
    if (!ReadDocument(site, inWeb, bytes, shown, reason)) {
        ReportLoadFailure(DocumentOpenError(shown, GanttDocumentKind, reason));
        return;
    }
    if (!fGanttForm) {
        fGanttForm = new TfrmGanttForm(FormPanel1);
        FormPanel1->Dock(fGanttForm);
    }
    TfrmGanttForm &chart = *fGanttForm;
    chart.fClientSite = [site] { return site ? site->Location() : std::string(); };
    chart.fHttpServer = fHttpServer;
    chart.fbInWeb = inWeb;
    chart.fWebFile = inWeb ? fPath : std::string();
    // A document that does not read leaves the empty default chart.
    std::string error;
    if (!chart.LoadFromStream(bytes, &error))
        ReportLoadFailure(DocumentOpenError(shown, GanttDocumentKind, error));
}

// --- where the form's members show

void TKvGantt::CaptionChanged() {
    Form().setWindowTitle(QString::fromStdString(Caption()));
}
void TKvGantt::ColorChanged() {
    QPalette palette = Form().palette();
    palette.setColor(QPalette::Window, ToQColor(Color()));
    Form().setPalette(palette);
}
void TKvGantt::FontChanged() {
    const TFontDesc &d = FontObject().Desc();
    TFont font;
    font.Name = d.Name;
    font.SetSize(static_cast<int>((d.Size.Value + TCurrency::Scale / 2) / TCurrency::Scale));
    font.Style = (d.Bold() ? fsBold : 0u) | (d.Italic ? fsItalic : 0u) | (d.Underline ? fsUnderline : 0u);
    ApplyFont(&Form(), font);
}
