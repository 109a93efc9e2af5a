// The Gantt control's members and events, and the deferred load of its settings document
// from a file or, inside a browser page, from a URL resolved against the page.
#include "schedule/gantt/activex/KvGanttImpl.h"

#include "platform/system/DebugLog.h"
#include "platform/system/DocumentError.h"
#include "platform/ui/Align.h"
#include "shared/services/net/InternetRequest.h"

#include <QEnterEvent>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <stdexcept>

TKvGanttForm::TKvGanttForm(TKvGantt &control) : FControl(control) {
    setObjectName("KvGantt");
    setWindowTitle("KvGantt");
    resize(750, 553);
    TFont font;
    font.Name = "Tahoma";
    font.Height = -11;
    ApplyFont(this, font);
    FormPanel1 = new TFormPanel(this, "FormPanel1");
    SetAlign(FormPanel1, alClient);
}

void TKvGanttForm::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    FControl.FireFormEvent("OnPaint");
}

void TKvGanttForm::mouseReleaseEvent(QMouseEvent *event) {
    QWidget::mouseReleaseEvent(event);
    FControl.FireFormEvent("OnClick");
}

void TKvGanttForm::mouseDoubleClickEvent(QMouseEvent *event) {
    QWidget::mouseDoubleClickEvent(event);
    FControl.FireFormEvent("OnDblClick");
}

void TKvGanttForm::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    FControl.FireFormEvent("OnMouseEnter");
}

void TKvGanttForm::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    FControl.FireFormEvent("OnMouseLeave");
}

void TKvGanttForm::keyPressEvent(QKeyEvent *event) {
    QString text = event->text();
    if (text.size() != 1) {
        QWidget::keyPressEvent(event);
        return;
    }
    std::int16_t key = FControl.FireKeyPress(static_cast<std::int16_t>(text[0].unicode()));
    // A sink that clears the key swallows it.
    if (key == 0)
        return;
    QWidget::keyPressEvent(event);
}

void TKvGanttForm::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        FControl.FireFormEvent(isActiveWindow() ? "OnActivate" : "OnDeactivate");
}

void TKvGanttForm::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    ArrangeAligned(this);
}

TKvGantt::TKvGantt() {
    FFont->OnChanged = [this] { FontChanged(); };
}

TKvGantt::~TKvGantt() {
    FireFormEvent("OnDestroy");
}

const TMemberTable &TKvGantt::Members() const {
    using T = TKvGantt;
    static const TMemberTable table =
        TMemberTable("IKvGantt")
            .Property("Visible", 201, &T::GetVisible, &T::SetVisible)
            .Property("AutoScroll", 202, &T::GetAutoScroll, &T::SetAutoScroll)
            .Property("AutoSize", 203, &T::GetAutoSize, &T::SetAutoSize)
            .Property("AxBorderStyle", 204, &T::GetAxBorderStyle, &T::SetAxBorderStyle)
            .Property("BorderWidth", 205, &T::GetBorderWidth, &T::SetBorderWidth)
            .Property("Caption", DISPID_CAPTION, &T::GetCaption, &T::SetCaption)
            .Property("Color", DISPID_BACKCOLOR, &T::GetColor, &T::SetColor)
            .Property("Font", DISPID_FONT, &T::GetFont, &T::SetFont)
            .Property("KeyPreview", 206, &T::GetKeyPreview, &T::SetKeyPreview)
            .Property("PixelsPerInch", 207, &T::GetPixelsPerInch, &T::SetPixelsPerInch)
            .Property("PrintScale", 208, &T::GetPrintScale, &T::SetPrintScale)
            .Property("Scaled", 209, &T::GetScaled, &T::SetScaled)
            .ReadOnly("Active", 210, &T::GetActive)
            .Property("DropTarget", 211, &T::GetDropTarget, &T::SetDropTarget)
            .Property("HelpFile", 212, &T::GetHelpFile, &T::SetHelpFile)
            .Property("PopupMode", 213, &T::GetPopupMode, &T::SetPopupMode)
            .Property("ScreenSnap", 214, &T::GetScreenSnap, &T::SetScreenSnap)
            .Property("SnapBuffer", 215, &T::GetSnapBuffer, &T::SetSnapBuffer)
            .Property("DockSite", 216, &T::GetDockSite, &T::SetDockSite)
            .Property("DoubleBuffered", 217, &T::GetDoubleBuffered, &T::SetDoubleBuffered)
            .ReadOnly("AlignDisabled", 218, &T::GetAlignDisabled)
            .ReadOnly("MouseInClient", 219, &T::GetMouseInClient)
            .ReadOnly("VisibleDockClientCount", 220, &T::GetVisibleDockClientCount)
            .Property("ParentDoubleBuffered", 221, &T::GetParentDoubleBuffered, &T::SetParentDoubleBuffered)
            .Property("UseDockManager", 222, &T::GetUseDockManager, &T::SetUseDockManager)
            .Property("Enabled", DISPID_ENABLED, &T::GetEnabled, &T::SetEnabled)
            .ReadOnly("ExplicitLeft", 223, &T::GetExplicitLeft)
            .ReadOnly("ExplicitTop", 224, &T::GetExplicitTop)
            .ReadOnly("ExplicitWidth", 225, &T::GetExplicitWidth)
            .ReadOnly("ExplicitHeight", 226, &T::GetExplicitHeight)
            .Property("AlignWithMargins", 227, &T::GetAlignWithMargins, &T::SetAlignWithMargins)
            .Property("ParentCustomHint", 228, &T::GetParentCustomHint, &T::SetParentCustomHint)
            .Property("SRC", 229, &T::GetSRC, &T::SetSRC)
            .Property("httpserver", 230, &T::GetHttpServer, &T::SetHttpServer)
            .Method("SetClientSite", 231, &T::SetClientSiteMember, {"Param1"});
    return table;
}

const TEventTable *TKvGantt::EventInterface() const {
    static const TEventTable events = TEventTable("IKvGanttEvents")
                                          .Event("OnActivate", 201)
                                          .Event("OnClick", 202)
                                          .Event("OnCreate", 203)
                                          .Event("OnDblClick", 204)
                                          .Event("OnDestroy", 205)
                                          .Event("OnDeactivate", 206)
                                          .Event("OnKeyPress", 207, {TParam::InOut("Key", TVarType::Int16)})
                                          .Event("OnMouseEnter", 208)
                                          .Event("OnMouseLeave", 209)
                                          .Event("OnPaint", 210);
    return &events;
}

QWidget *TKvGantt::CreateControlWidget() {
    auto *form = new TKvGanttForm(*this);
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, ToQColor(FColor));
    form->setPalette(palette);
    form->setAutoFillBackground(true);
    // The form exists now; a sink connected later hears of the creation only if it was there.
    QTimer::singleShot(0, form, [this] { FireFormEvent("OnCreate"); });
    return form;
}

TKvGanttForm &TKvGantt::Form() {
    return *static_cast<TKvGanttForm *>(Widget());
}

void TKvGantt::FireFormEvent(const char *name) {
    if (HasEventSinks())
        Fire(name);
}

std::int16_t TKvGantt::FireKeyPress(std::int16_t key) {
    if (!HasEventSinks())
        return key;
    std::vector<TVariant> args{TVariant(key)};
    FireEvent("OnKeyPress", args);
    return args[0].AsInt16();
}

// --- the deferred load

namespace {
const char *const GanttDocumentKind = "a Gantt chart settings document";
} // namespace

void TKvGantt::SetSRC(const std::string &value) {
    fPath = value;
    // Posted, as the load message is: it runs once the host's current burst of calls is done.
    QTimer::singleShot(0, &Form(), [this] { WMLoadSrc(); });
}

void TKvGantt::SetClientSiteMember(TAutoPtr<TAutoObject> site) {
    if (!site) {
        fClientSite.reset();
        return;
    }
    std::shared_ptr<TClientSite> clientSite = site->AsClientSite();
    if (!clientSite)
        throw std::invalid_argument("SetClientSite: the object is not a client site");
    fClientSite = std::move(clientSite);
}

bool TKvGantt::ReadDocument(const std::shared_ptr<TClientSite> &site, bool inWeb, std::string &bytes,
                            std::string &shown, std::string &reason) {
    shown = fPath;
    if (inWeb) {
        shown = ResolveLocation(site->Location(), fPath);
        int status = HttpGetToStream(shown, bytes);
        if (status != 200)
            reason = status > 0 ? "the web server answered " + std::to_string(status) : "no web server answered";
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
    // The load runs after the put has returned: the panel and the debug log are where it shows.
    DebugTrace("KvGantt: " + message);
    if (!fGanttForm)
        Form().FormPanel1->SetCaption(message);
}

void TKvGantt::WMLoadSrc() {
    TKvGanttForm &form = Form();
    if (fPath.empty()) {
        if (fGanttForm) {
            form.FormPanel1->Dock(nullptr);
            delete fGanttForm;
        }
        return;
    }
    std::shared_ptr<TClientSite> site = fClientSite ? fClientSite : ClientSite();
    bool inWeb = site && site->IsWebBrowser();
    std::string bytes, shown, reason;
    // A document that cannot be fetched leaves the chart as it was.
    if (!ReadDocument(site, inWeb, bytes, shown, reason)) {
        ReportLoadFailure(DocumentOpenError(shown, GanttDocumentKind, reason));
        return;
    }
    if (!fGanttForm) {
        fGanttForm = new TfrmGanttForm(form.FormPanel1);
        form.FormPanel1->Dock(fGanttForm);
    }
    TfrmGanttForm &chart = *fGanttForm;
    chart.fClientSite = [site] { return site ? site->Location() : std::string(); };
    chart.fHttpServer = fHttpServer;
    chart.fbInWeb = inWeb;
    chart.fWebFile = inWeb ? fPath : std::string();
    if (!chart.LoadFromStream(bytes))
        ReportLoadFailure(DocumentOpenError(shown, GanttDocumentKind, bytes.empty() ? "the document is empty" : ""));
}

// --- properties of the ActiveX form

// The form is visible unless hidden; the container shows its widget when it places it.
void TKvGantt::SetVisible(bool value) {
    FVisible = value;
    if (!value || Form().parentWidget())
        Form().setVisible(value);
}
void TKvGantt::SetAxBorderStyle(TxActiveFormBorderStyle value) {
    if (value < afbNone || value > afbRaised)
        throw std::invalid_argument("AxBorderStyle: bad value " + std::to_string(value));
    FAxBorderStyle = value;
}
void TKvGantt::SetBorderWidth(std::int32_t value) {
    if (value < 0)
        throw std::invalid_argument("BorderWidth: bad value " + std::to_string(value));
    FBorderWidth = value;
    Form().setContentsMargins(value, value, value, value);
}
std::string TKvGantt::GetCaption() {
    return Form().windowTitle().toStdString();
}
void TKvGantt::SetCaption(const std::string &value) {
    Form().setWindowTitle(QString::fromStdString(value));
}
void TKvGantt::SetColor(std::int32_t value) {
    FColor = value;
    QPalette palette = Form().palette();
    palette.setColor(QPalette::Window, ToQColor(value));
    Form().setPalette(palette);
}
void TKvGantt::SetFont(TAutoPtr<TAutoObject> font) {
    FFont->AssignFrom(font);
}
void TKvGantt::FontChanged() {
    const TFontDesc &d = FFont->Desc();
    TFont font;
    font.Name = d.Name;
    font.SetSize(static_cast<int>((d.Size.Value + TCurrency::Scale / 2) / TCurrency::Scale));
    font.Style = (d.Bold() ? fsBold : 0u) | (d.Italic ? fsItalic : 0u) | (d.Underline ? fsUnderline : 0u);
    ApplyFont(&Form(), font);
}
void TKvGantt::SetPixelsPerInch(std::int32_t value) {
    if (value <= 0)
        throw std::invalid_argument("PixelsPerInch: bad value " + std::to_string(value));
    FPixelsPerInch = value;
}
void TKvGantt::SetPrintScale(TxPrintScale value) {
    if (value < poNone || value > poPrintToFit)
        throw std::invalid_argument("PrintScale: bad value " + std::to_string(value));
    FPrintScale = value;
}
bool TKvGantt::GetActive() {
    return Form().isActiveWindow();
}
void TKvGantt::SetPopupMode(TxPopupMode value) {
    if (value < pmNone || value > pmExplicit)
        throw std::invalid_argument("PopupMode: bad value " + std::to_string(value));
    FPopupMode = value;
}
bool TKvGantt::GetMouseInClient() {
    return Form().underMouse();
}
bool TKvGantt::GetEnabled() {
    return Form().isEnabled();
}
void TKvGantt::SetEnabled(bool value) {
    Form().setEnabled(value);
}
std::int32_t TKvGantt::GetExplicitLeft() {
    return Form().x();
}
std::int32_t TKvGantt::GetExplicitTop() {
    return Form().y();
}
std::int32_t TKvGantt::GetExplicitWidth() {
    return Form().width();
}
std::int32_t TKvGantt::GetExplicitHeight() {
    return Form().height();
}
