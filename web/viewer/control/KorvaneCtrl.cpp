// Construction, properties, property exchange, text lookup and the about box of the viewer
// control.
#include "web/viewer/control/KorvaneCtrl.h"

#include "web/viewer/controls/BaViewerBridge.h"

#include "platform/registry/Registry.h"
#include "platform/system/MessageBox.h"
#include "web/viewer/control/LinkSettings.h"
#include "web/viewer/control/OutsideChecks.h"
#include "web/viewer/control/TextReports.h"
#include "web/viewer/control/PasswordDialog.h"
#include "web/viewer/control/ScreenDocument.h"
#include "web/viewer/control/ScreenView.h"
#include "web/viewer/control/ServerLink.h"
#include "web/viewer/control/ViewerCursors.h"
#include "web/viewer/control/ViewerGuard.h"
#include "web/viewer/control/ViewerIdentity.h"
#include "web/viewer/camera/CameraPanel.h"
#include "web/viewer/controls/CKvCtlKv.h"
#include "web/viewer/controls/ControlClasses.h"
#include "web/viewer/model/CData.h"
#include "web/viewer/model/ObjectDrag.h"
#include "web/viewer/model/expr/CompiledExpression.h"
#include "web/viewer/model/expr/TagValueTable.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/CPixmaps.h"
#include "web/viewer/model/shapes/HotKeyTable.h"
#include "web/viewer/model/shapes/ShapeClasses.h"

#include <QTimer>
#include <QWidget>

#include <cmath>

namespace {
// Builds and tears down the viewer control and serves the properties and display methods its
// container calls. Setters store the value, pass it on to a running timer, the screen or the
// loader where it matters at once, and as a rule mark the control modified. Positions cross this
// interface in document units, while FScrollOrigin holds scaled pixels; SetDispScale and
// SetDispPos convert between the two and share FScale, FDesignSize and FDisplayMode. Both need a
// loaded screen and refuse in mode 2. LoadProperties and SaveProperties exchange the same set of
// names with the property bag.
constexpr int SessionTickMs = 1000;
constexpr size_t MaxFileNotFoundBytes = 1023;
} // namespace

// The link target is made first because the timers below use it as the context of their slots; a
// connection ends with its context object.
CKorvaneCtrl::CKorvaneCtrl() : FLinkTarget(std::make_unique<QObject>()) {
    // Every class a screen document may store reads back.
    static const bool registered = [] {
        // Registration is process-wide, so the static initialiser runs it for the first control
        // only.
        RegisterShapeClasses();
        RegisterControlClasses();
        SetCameraPanelHandler(&ShowCameraPanelInSlot);
        return true;
    }();
    (void)registered;
    // The context gets the address, not the value, so a handle stored later is visible through it.
    FContext.FSecurityHandle = &FSecurityHandle;
    for (int i = 0; i < ViewerCursorCount; ++i)
        FCursors[static_cast<size_t>(i)] = DefaultViewerCursor(i);
    FDisconnectTick = LinkTick();
    FUserLookup = std::make_unique<TUserLookup>();
    FTextReports = std::make_unique<TTextReports>(TTextReports::LookupPipePath());
    // The hook stays empty when reporting is off, and TranslateText then skips it. The lambda
    // reads FFilename at each report, so a text goes out with the name current at that moment.
    if (FTextReports->Active())
        TextReportHook = [this](const std::string &text) { FTextReports->Report(text, FFilename); };
    try {
        TRegistry reg(THive::HKLM);
        if (reg.OpenKeyReadOnly(ViewerSettingsKey) && reg.TryReadString("FILENOTFOUND_MESSAGE", FFileNotFoundMessage))
            FFileNotFoundMessage.resize(std::min(FFileNotFoundMessage.size(), MaxFileNotFoundBytes));
    } catch (const ERegistryError &) {
        // When the registry cannot be read, the message is left empty and construction goes on.
        FFileNotFoundMessage.clear();
    }
    FSessionTimer = std::make_unique<QTimer>();
    QObject::connect(FSessionTimer.get(), &QTimer::timeout, FLinkTarget.get(), [this] { OnSessionTimer(); });
    FSessionTimer->start(SessionTickMs);
    FToolTipTimer = std::make_unique<QTimer>();
    FToolTipTimer->setSingleShot(true);
    QObject::connect(FToolTipTimer.get(), &QTimer::timeout, FLinkTarget.get(), [this] { ShowToolTip(); });
}

CKorvaneCtrl::~CKorvaneCtrl() {
    // A pulsed value must not stay set when the screen goes away: its reset goes out while the
    // link still stands.
    FlushMomentary(LinkTick(), true);
    // The link's threads end before the tables they fill and the target they post to.
    FLink.reset();
    FHotKeys.reset();
    FReadPasswordDialog.reset();
    // A handle of 0 has nothing to close.
    if (FSecurityHandle != 0)
        TViewerGuard::Process().Close(&FSecurityHandle);
    FBlinkTimer.reset();
    FAnimationTimer.reset();
    FLineStreamTimer.reset();
    FBaTimer.reset();
    FSessionTimer.reset();
    FToolTipTimer.reset();
    FLinkTarget.reset();
    RemoveCachedDocuments();
}

// The call is queued, so OnViewShown runs from the event loop after the new view has been
// returned; if FLinkTarget is destroyed first, Qt drops the call.
QWidget *CKorvaneCtrl::CreateControlWidget() {
    // A document named before the window existed loads once it does.
    QMetaObject::invokeMethod(FLinkTarget.get(), [this] { OnViewShown(); }, Qt::QueuedConnection);
    return new TScreenView(*this);
}

// A container that offers no UserMode counts as running; only an explicit false means design mode.
bool CKorvaneCtrl::RunMode() const {
    TVariant userMode;
    return !TryGetAmbient("UserMode", userMode) || userMode.AsBoolean();
}

void CKorvaneCtrl::SetCurrentDir(const std::string &value) {
    FCurrentDir = value;
    MarkModified();
}

void CKorvaneCtrl::SetKvWebServer(const std::string &value) {
    FKvWebServer = value;
    MarkModified();
}

// The name travels in FFilename, since the load call itself passes empty strings. SRC stays as it
// was, and SRC is what SaveProperties stores, so a screen named here is not kept in the bag.
void CKorvaneCtrl::SetFilename(const std::string &value) {
    FFilename = value;
    LoadKdaFile(std::string(), std::string(), -1);
}

void CKorvaneCtrl::SetSRC(const std::string &value) {
    FSRC = value;
    FFilename = FSRC;
    LoadKdaFile(std::string(), std::string(), -1);
    MarkModified();
}

// Turns the scaled origin back into document units: an origin of 300 at scale 150 gives 200. Mode
// 2 answers 0, and the test of the scale prevents a division by zero.
int16_t CKorvaneCtrl::GetDispY() const {
    if (FDisplayMode == 2 || FScale[1] == 0)
        return 0;
    return static_cast<int16_t>(std::lround(FScrollOrigin[1] * 100.0 / FScale[1]));
}

// The -1 leaves the horizontal position where it is.
void CKorvaneCtrl::SetDispY(int16_t value) {
    SetDispPos(-1, value);
    MarkModified();
}

int16_t CKorvaneCtrl::GetDispX() const {
    if (FDisplayMode == 2 || FScale[0] == 0)
        return 0;
    return static_cast<int16_t>(std::lround(FScrollOrigin[0] * 100.0 / FScale[0]));
}

void CKorvaneCtrl::SetDispX(int16_t value) {
    SetDispPos(value, -1);
    MarkModified();
}

// Answers an invalid QSize without a document or when a design side is 0 or less.
QSize CKorvaneCtrl::DocumentSize() const {
    if (!FDocument || FDesignSize[0] <= 0 || FDesignSize[1] <= 0)
        return QSize();
    // Fitted screens (mode 2) follow the window; the others are drawn at their scale.
    if (FDisplayMode == 2)
        return QSize(FDesignSize[0], FDesignSize[1]);
    // Whole-number percent: 640 at scale 150 gives 960, and fractions of a pixel are cut off.
    return QSize(FDesignSize[0] * FScale[0] / 100, FDesignSize[1] * FScale[1] / 100);
}

int16_t CKorvaneCtrl::GetDispScaleWidth() const {
    return FDisplayMode == 2 ? 0 : static_cast<int16_t>(FScale[0]);
}

void CKorvaneCtrl::SetDispScaleWidth(int16_t value) {
    SetDispScale(value, -1);
    MarkModified();
}

int16_t CKorvaneCtrl::GetDispScaleHeight() const {
    return FDisplayMode == 2 ? 0 : static_cast<int16_t>(FScale[1]);
}

void CKorvaneCtrl::SetDispScaleHeight(int16_t value) {
    SetDispScale(-1, value);
    MarkModified();
}

// Setting the same number again does not mark the control modified.
void CKorvaneCtrl::SetLoginID(int16_t value) {
    if (value == FLoginID)
        return;
    FLoginID = value;
    MarkModified();
}

std::string CKorvaneCtrl::GetLoginPassword() const {
    // The password is for the control's own use; a page never reads it back.
    return std::string();
}

void CKorvaneCtrl::SetLoginPassword(const std::string &value) {
    if (value == FLoginPassword)
        return;
    FLoginPassword = value;
    MarkModified();
}

// Periods below MinTimerPeriodMs are raised to it: 20 becomes 50, for which BlinkTickMs gives 5. A
// running timer restarts with the new tick; a stopped one is not started.
void CKorvaneCtrl::SetBlinkTime(int16_t value) {
    FBlinkTime = std::max<int>(value, MinTimerPeriodMs);
    if (FBlinkTimer && FBlinkTimer->isActive())
        FBlinkTimer->start(BlinkTickMs());
    MarkModified();
}

void CKorvaneCtrl::SetBackImage(const std::string &value) {
    // Any non-zero answer from ReplaceBackground leaves the background settings, the property and
    // the modified flag untouched.
    if (!FDocument || !FDocument->Pictures || FDocument->Pictures->ReplaceBackground(value) != 0)
        return;
    if (FDocument->BackgroundKind < 3)
        FDocument->BackgroundKind = 4;
    FDocument->BackgroundPicture = PictureBackground;
    BuildBackground();
    FBackImage = value;
    Invalidate();
    MarkModified();
}

void CKorvaneCtrl::SetInputDlgType(int16_t value) {
    FInputDlgType = value;
    MarkModified();
}

void CKorvaneCtrl::SetLineStreamTime(int16_t value) {
    FLineStreamTime = std::max<int>(value, MinTimerPeriodMs);
    // This timer ticks once a period, where the blink timer ticks ten times.
    if (FLineStreamTimer && FLineStreamTimer->isActive())
        FLineStreamTimer->start(FLineStreamTime);
    if (RunMode())
        MarkModified();
}

// The answer -1 covers an unknown id, a timer not yet created and a stopped one.
int CKorvaneCtrl::TimerPeriod(int id) const {
    const QTimer *timer = id == 100   ? FBlinkTimer.get()
                          : id == 101 ? FAnimationTimer.get()
                          : id == 103 ? FLineStreamTimer.get()
                          : id == 110 ? FBaTimer.get()
                                      : nullptr;
    return timer && timer->isActive() ? timer->interval() : -1;
}

// Changes the zoom while keeping the same document point at the top left. Zero or a negative value
// leaves the scale of that axis alone.
bool CKorvaneCtrl::SetDispScale(int16_t scaleWidth, int16_t scaleHeight) {
    if (!RootGroup() || FDisplayMode == 2)
        return false;
    // Taken in document units before FScale changes: an origin of 300 at scale 150 is 200, which
    // at a new scale of 200 becomes 400, within the limits SetDispPos sets.
    const int x = static_cast<int>(std::lround(FScrollOrigin[0] * 100.0 / FScale[0]));
    const int y = static_cast<int>(std::lround(FScrollOrigin[1] * 100.0 / FScale[1]));
    if (scaleWidth > 0)
        FScale[0] = scaleWidth;
    if (scaleHeight > 0)
        FScale[1] = scaleHeight;
    ApplyScale();
    return SetDispPos(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

// Scrolls to a point in document units. A negative coordinate keeps the origin of that axis, but
// still brings it within the limits.
bool CKorvaneCtrl::SetDispPos(int16_t x, int16_t y) {
    if (!RootGroup() || FDisplayMode == 2)
        return false;
    // Without a widget the client size is 0, so the origin may run up to the full scaled size.
    const int clientW = HasWidget() ? Widget()->width() : 0, clientH = HasWidget() ? Widget()->height() : 0;
    const int scaledW = FDesignSize[0] * FScale[0] / 100, scaledH = FDesignSize[1] * FScale[1] / 100;
    auto place = [](int value, int scale, int scaled, int client, int &origin) {
        // Rounds to the nearest pixel: 200 at scale 150 gives 300.
        if (value >= 0)
            origin = static_cast<int>(scale * value * 0.01 + 0.5);
        // The lower bound is applied last, so a screen smaller than the window ends at 0 and not
        // at a negative origin. With 960 scaled and 800 client pixels, an origin of 300 becomes
        // 160.
        origin = std::max(0, std::min(origin, scaled - client));
    };
    place(x, FScale[0], scaledW, clientW, FScrollOrigin[0]);
    place(y, FScale[1], scaledH, clientH, FScrollOrigin[1]);
    UpdateScrollBars();
    UpdateScreen(2);
    // Live control windows have places of their own and must follow the new origin.
    PlaceControlWindows();
    Invalidate();
    return true;
}

bool CKorvaneCtrl::SetDispScalePos(int16_t scaleWidth, int16_t scaleHeight, int16_t x, int16_t y) {
    bool scaled = SetDispScale(scaleWidth, scaleHeight);
    // SetDispScale has restored the old position, so a negative x or y keeps it. SetDispPos stands
    // left of the && so that it runs whatever the scaling answered.
    return SetDispPos(x, y) && scaled;
}

// This is the design size, whatever the scale; on false the arguments are left as they were.
bool CKorvaneCtrl::GetDispSize(int32_t &dispWidth, int32_t &dispHeight) {
    if (!RootGroup())
        return false;
    dispWidth = FDesignSize[0];
    dispHeight = FDesignSize[1];
    return true;
}


// Reading has no effect; the site is handed over by assigning the property, and SetSetClientSite
// ignores the boolean assigned.
bool CKorvaneCtrl::GetSetClientSite(TAutoPtr<TAutoObject>) {
    return true;
}

void CKorvaneCtrl::SetSetClientSite(TAutoPtr<TAutoObject> site, bool) {
    // A null site clears the stored one.
    fClientSite = site ? site->AsClientSite() : nullptr;
    MarkModified();
}

bool CKorvaneCtrl::GetLoadKdaFile(const std::string &, const std::string &, int32_t) {
    return true;
}

// The answer of the load is dropped, and the boolean assigned plays no part.
void CKorvaneCtrl::SetLoadKdaFile(const std::string &path, const std::string &rename, int32_t scroll, bool) {
    LoadKdaFile(path, rename, scroll);
    MarkModified();
}

void CKorvaneCtrl::KvSExecEvent(int32_t, int32_t, int32_t, int32_t log, const std::string &us, int32_t ui, int32_t,
                                const std::string &s1, const std::string &s2, const std::string &,
                                const std::string &, const std::string &comment, const std::string &event,
                                const std::string &userDef) {
    // A zero log argument skips only the log entry; the command below runs either way, after the
    // entry is written.
    if (log != 0) {
        // The log names the user the session knows, not one the page claims.
        TViewerGuard &guard = TViewerGuard::Process();
        const std::string texts[8] = {guard.UserName(&FSecurityHandle), "", s1, "", s2, comment, "", ""};
        guard.SaveLog(&FSecurityHandle, 65, us, ui, texts);
    }
    RunCommand(event, userDef);
}

void CKorvaneCtrl::SetBAServer(int32_t handle) {
    FBaConnectionHandle = handle;
    BaBridge::ConnectionHandle() = handle;
    BaBridge::BindBaViewer();
}

void CKorvaneCtrl::SetGetBaHandle(int32_t &param, int32_t handle) {
    // The screens' BA points ask it for a connection while they have none.
    BaBridge::SetConnectCallback(param, handle);
}

void CKorvaneCtrl::AboutBox() {
    KvMessageBox(KvWebScreenAboutText, KvWebScreenAboutCaption, MB_OK | MB_ICONINFORMATION);
}

// Names missing from the bag reset their field to an empty text or 0 instead of keeping the old
// value. The fields are written directly, so nothing is marked modified and no document loads
// here.
void CKorvaneCtrl::LoadProperties(const std::map<std::string, TVariant> &bag) {
    auto text = [&](const char *name, std::string &field) {
        auto it = bag.find(name);
        field = it == bag.end() ? std::string() : it->second.AsText();
    };
    auto number = [&](const char *name) -> int16_t {
        auto it = bag.find(name);
        return it == bag.end() ? int16_t{0} : it->second.AsInt16();
    };
    // The key has to keep this spelling, as SaveProperties writes it the same way.
    text("Passward", FLoginPassword);
    FLoginID = number("ID");
    FInputDlgType = number("Dlgtype");
    text("CurrentDir", FCurrentDir);
    text("KvWebServer", FKvWebServer);
    text("SRC", FSRC);
    int16_t width = number("DispWidth");
    int16_t height = number("DispHeight");
    FFilename = FSRC;
    // Both have to be above 0, so the zeros that SaveProperties writes leave the scale alone.
    if (width > 0 && height > 0)
        SetDispScale(width, height);
}

std::vector<std::pair<std::string, TVariant>> CKorvaneCtrl::SaveProperties() const {
    // The password is never written back to the page in the clear.
    return {{"Passward", TVariant(std::string())},   {"ID", TVariant(FLoginID)},
            {"Dlgtype", TVariant(FInputDlgType)},    {"CurrentDir", TVariant(FCurrentDir)},
            {"KvWebServer", TVariant(FKvWebServer)}, {"SRC", TVariant(FSRC)},
            {"DispWidth", TVariant(int16_t{0})},     {"DispHeight", TVariant(int16_t{0})}};
}

void CKorvaneCtrl::TranslateText(std::string &out, const std::string &text) {
    out = text;
    // The hook gets the text as it stands in the document, before any translation.
    if (TextReportHook)
        TextReportHook(text);
    if (Dictionary) {
        // The whole text is the key; one without an entry is shown unchanged.
        auto it = Dictionary->find(text);
        if (it != Dictionary->end())
            out = it->second;
    }
}

// Without a control there is neither hook nor dictionary, so the text comes back as it is.
void TranslateText(std::string &out, const std::string &text, CKorvaneCtrl *control) {
    if (control)
        control->TranslateText(out, text);
    else
        out = text;
}

std::array<std::string, 4> &LastEventTexts() {
    // One array for the whole process, shared by its controls; callers get a reference and can
    // change the texts in place.
    static std::array<std::string, 4> texts;
    return texts;
}
