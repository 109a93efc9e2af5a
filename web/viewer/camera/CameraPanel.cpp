#include "web/viewer/camera/CameraPanel.h"

#include "platform/com/AutoObject.h"
#include "platform/system/DebugLog.h"
#include "web/viewer/camera/CGeneralCam.h"
#include "web/viewer/camera/CMelookCam.h"
#include "web/viewer/camera/CWebViewCam.h"
#include "web/viewer/controls/ControlMessages.h"
#include "web/viewer/hosted/HostedWrappers.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int ButtonSize = 40;
constexpr int ButtonTops[ButtonCount] = {55, 100, 145, 190, 250, 295, 5};
// Pan, tilt, zoom of each movement button.
constexpr int Moves[6][3] = {{0, -200, 0}, {-200, 0, 0}, {200, 0, 0}, {0, 200, 0}, {0, 0, 2}, {0, 0, -2}};
// The arrows are the Webdings glyphs of these digits; without that font, the arrows themselves.
constexpr const char *WebdingsCaptions[4] = {"5", "3", "4", "6"};
constexpr const char *ArrowCaptions[4] = {"\u25B2", "\u25C0", "\u25B6", "\u25BC"};
constexpr const char *OtherCaptions[3] = {"+", "-", "MR"};

} // namespace

ControllerButton::ControllerButton(CPaAPi *panel, int index) : QPushButton(panel), FIndex(index) {
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QPushButton::pressed, panel, [panel, index] { panel->OnControllerButton(ButtonPress, index); });
    connect(this, &QPushButton::released, panel, [panel, index] { panel->OnControllerButton(ButtonRelease, index); });
}

CPaAPi::CPaAPi(QWidget *parent) : QWidget(parent) {
    setWindowTitle("Camera");
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CPaAPi::~CPaAPi() {
    DeleteCameraWindows();
}

QWidget *CPaAPi::CameraWindow(int slot) const {
    const size_t i = static_cast<size_t>(slot);
    switch (FSettings.Kind) {
    case CameraPanasonicPsApi:
        return FPsApi[i] ? FPsApi[i]->GetSafeHwnd() : nullptr;
    case CameraCanonWebView:
        return FCanon[i];
    case CameraMelook:
        return FMelook[i];
    case CameraGeneral:
    case CameraNeca6:
        return FGeneral[i];
    default:
        return nullptr;
    }
}

void CPaAPi::DeleteCameraWindows() {
    for (size_t i = 0; i < 4; ++i) {
        delete FCanon[i];
        delete FMelook[i];
        delete FGeneral[i];
        FCanon[i] = nullptr;
        FMelook[i] = nullptr;
        FGeneral[i] = nullptr;
        FPsApi[i].reset();
    }
}

void CPaAPi::InitParam() {
    FSettings = TCameraSettings{};
    DeleteCameraWindows();
    FPsStatus.fill(PsIdle);
    FQuad = false;
    FSelected = 0;
}

bool CPaAPi::ReadSettings(const std::string &path) {
    update();
    TCameraSettings read;
    std::string error;
    if (!ReadCameraSettings(path, read, error)) {
        DebugTrace("KvWebScreen camera panel: " + error + "\n");
        return false;
    }
    InitParam();
    FSettings = std::move(read);
    return true;
}

void CPaAPi::StopAll() {
    for (size_t i = 0; i < 4; ++i) {
        if (FSettings.Kind == CameraPanasonicPsApi && FPsApi[i] && FPsApi[i]->GetSafeHwnd()) {
            try {
                FPsApi[i]->Stop();
            } catch (const EDispatchException &) {
            }
            FPsApi[i]->GetSafeHwnd()->hide();
        }
        if (FCanon[i]) {
            FCanon[i]->StopStream();
            FCanon[i]->hide();
        }
        if (FMelook[i]) {
            FMelook[i]->StopStream();
            FMelook[i]->hide();
        }
        if (FGeneral[i]) {
            FGeneral[i]->StopStream();
            FGeneral[i]->hide();
        }
    }
}

void CPaAPi::DoOpen() {
    FQuad = false;
    FPsStatus.fill(PsIdle);
    if (FSettings.Kind == CameraPanasonicPsApi && FPsApi[0])
        for (size_t i = 0; i < 4; ++i)
            if (!FPsApi[i]->GetSafeHwnd())
                FPsStatus[i] = PsNoWindow;
    StopAll();
    const int kind = FSettings.Kind;
    if (kind == CameraGeneral || kind == CameraNeca6) {
        for (int i = 0; i < 4; ++i)
            if (!FGeneral[size_t(i)])
                FGeneral[size_t(i)] = new CGeneralCam(i, this);
        for (int i = 0; i < 4; ++i)
            if (const std::string &entry = FSettings.GeneralCameras[size_t(i)]; !entry.empty()) {
                FQuad |= i > 0;
                FGeneral[size_t(i)]->StartStream(entry);
                FGeneral[size_t(i)]->show();
            }
    } else if (kind == CameraMelook) {
        for (int i = 0; i < 4; ++i)
            if (!FMelook[size_t(i)]) {
                FMelook[size_t(i)] = new CMelookCam(i, this);
                connect(FMelook[size_t(i)], &TCameraView::Selected, this, &CPaAPi::SelectCell);
            }
        for (int i = 0; i < 4; ++i)
            if (const std::string &entry = FSettings.MelookCameras[size_t(i)]; !entry.empty()) {
                FQuad |= i > 0;
                CMelookCam *view = FMelook[size_t(i)];
                view->SetRefreshIndex(FSettings.MelookRefreshIndex);
                view->SetPreset(FSettings.MelookPreset);
                view->StartStream(entry);
                view->show();
            }
    } else if (kind == CameraCanonWebView) {
        for (int i = 0; i < 4; ++i)
            if (!FCanon[size_t(i)]) {
                FCanon[size_t(i)] = new CWebViewCam(i, this);
                connect(FCanon[size_t(i)], &TCameraView::Selected, this, &CPaAPi::SelectCell);
            }
        for (int i = 0; i < 4; ++i)
            if (const std::string &entry = FSettings.CanonCameras[size_t(i)]; !entry.empty()) {
                FQuad |= i > 0;
                FCanon[size_t(i)]->SetResolutionIndex(FSettings.CanonStreamFormat);
                FCanon[size_t(i)]->StartStream(entry);
                FCanon[size_t(i)]->show();
            }
    } else if (kind == CameraPanasonicPsApi && FPsApi[0]) {
        for (int i = 0; i < 4; ++i)
            if (const std::string &entry = FSettings.PsCameras[size_t(i)]; !entry.empty()) {
                FQuad |= i > 0;
                if (FPsStatus[size_t(i)] != PsNoWindow)
                    StartPsApi(i, entry);
            }
    }
    if (kind == CameraCanonWebView && !FQuad && FCanon[0] && FSettings.CanonInitPtz != 0 &&
        !FSettings.CanonInitQuery.empty())
        FCanon[0]->GotoPosition(FSettings.CanonInitQuery);
    LayoutControls(true);
    QTimer::singleShot(0, this, &CPaAPi::CheckPsapiCameras);
    update();
}

void CPaAPi::StartPsApi(int slot, const std::string &entry) {
    CipropsapiCtrl &c = *FPsApi[size_t(slot)];
    const TPsApiCamera camera = PsApiCameraOf(entry);
    try {
        c.PutInt(15, FSettings.PsStreamFormat);
        for (TDispId id : {14, 13, 41})
            c.PutInt(id, FSettings.PsResolution);
        c.PutText(1, camera.Host);
        c.PutInt(16, camera.Number);
        c.PutInt(2, camera.Port);
        c.PutText(8, FSettings.PsUser);
        c.PutText(9, FSettings.PsPassword);
        c.PutInt(71, 0);
        c.PutInt(29, 1);
        const int32_t started = c.Start();
        FPsStatus[size_t(slot)] = started < 0 ? started : PsStarted;
    } catch (const EDispatchException &e) {
        DebugTrace(std::string("KvWebScreen camera panel: ") + e.what() + "\n");
        FPsStatus[size_t(slot)] = static_cast<int>(e.Code < 0 ? e.Code : -1);
    }
}

bool CPaAPi::ShowsPreset() const {
    switch (FSettings.Kind) {
    case CameraPanasonicPsApi:
        return FSettings.PsPreset > 0;
    case CameraCanonWebView:
        return FSettings.CanonInitPtz != 0 && !FQuad;
    case CameraMelook:
        return FSettings.MelookPreset > 0;
    default:
        return false;
    }
}

void CPaAPi::CreateButtons() {
    const bool webdings = QFontDatabase::hasFamily("Webdings");
    QFont arrows(webdings ? "Webdings" : "Arial Black");
    arrows.setPixelSize(30);
    QFont others("Arial Black");
    others.setPixelSize(30);
    others.setBold(true);
    for (int i = 0; i < ButtonCount; ++i) {
        auto *b = new ControllerButton(this, i);
        b->setText(i < 4 ? QString::fromUtf8(webdings ? WebdingsCaptions[i] : ArrowCaptions[i])
                         : QString::fromUtf8(OtherCaptions[i - 4]));
        b->setFont(i < 4 ? arrows : others);
        b->hide();
        FButtons[size_t(i)] = b;
    }
}

void CPaAPi::LayoutControls(bool) {
    if (FPsStatus[0] == PsNoWindow)
        return;
    if (!FButtons[0])
        CreateButtons();
    if (FSettings.Kind == CameraPanasonicPsApi && !FPsApi[0]) {
        for (int i = 0; i < 4; ++i) {
            auto control = std::make_unique<CipropsapiCtrl>();
            std::string error;
            if (!control->Create("", false, this, TRect{0, 0, 100, 100}, PsApiIdBase + i, error))
                DebugTrace("KvWebScreen camera panel: " + error + "\n");
            else
                // A click on the control's picture (its event 13) selects its cell.
                control->Object()->Advise([this, i](const std::string &, TDispId event, std::span<TVariant>) {
                    if (event == 13)
                        SelectCell(i);
                });
            FPsApi[size_t(i)] = std::move(control);
        }
        DoOpen();
        if (FPsStatus[0] == PsNoWindow)
            return;
    }
    const int cw = width(), ch = height();
    for (int i = 0; i < ButtonCount; ++i) {
        ControllerButton *b = FButtons[size_t(i)];
        b->setGeometry(cw - 45, ButtonTops[i], ButtonSize, ButtonSize);
        b->setVisible(i != BtnPreset || ShowsPreset());
        if (ButtonTops[i] + ButtonSize > ch) {
            b->hide();
            b->setGeometry(0, 0, 1, 1);
        }
    }
    if (FSettings.Kind == CameraGeneral || FSettings.Kind == CameraNeca6)
        FSettings.ShowController = 0;
    const bool buttons = FSettings.ShowController != 0;
    if (!buttons)
        for (ControllerButton *b : FButtons)
            b->hide();
    if (FQuad) {
        const int g = (cw - (buttons ? 62 : 12)) / 2, h = (ch - 12) / 2;
        FCells = {QRect(QPoint(4, 4), QPoint(g + 4, h + 4)), QRect(QPoint(g + 8, 4), QPoint(2 * g + 8, h + 4)),
                  QRect(QPoint(4, h + 8), QPoint(g + 4, 2 * h + 8)),
                  QRect(QPoint(g + 8, h + 8), QPoint(2 * g + 8, 2 * h + 8))};
        // Cells as left, top, right, bottom with the right and bottom edges outside.
        for (QRect &r : FCells)
            r.adjust(0, 0, -1, -1);
        for (int i = 0; i < 4; ++i)
            if (QWidget *w = CameraWindow(i))
                w->setGeometry(FCells[size_t(i)]);
    } else if (QWidget *w = CameraWindow(0)) {
        w->setGeometry(4, 4, cw - (buttons ? 54 : 4), ch - 8);
    }
    if (FSettings.Kind == CameraPanasonicPsApi && FPsApi[0] && FPsApi[0]->GetSafeHwnd()) {
        try {
            FPsApi[0]->PutInt(71, 1);
            FPsApi[0]->PutInt(71, 0);
        } catch (const EDispatchException &) {
        }
    }
}

void CPaAPi::resizeEvent(QResizeEvent *) {
    LayoutControls(true);
}

void CPaAPi::OnControllerButton(int message, int index) {
    if (message != ButtonPress && message != ButtonRelease)
        return;
    const size_t cell = static_cast<size_t>(FSelected);
    const int kind = FSettings.Kind;
    if (index == BtnPreset) {
        if (message != ButtonPress)
            return;
        if (kind == CameraPanasonicPsApi && FPsApi[cell] && FPsApi[cell]->GetSafeHwnd()) {
            try {
                FPsApi[cell]->Operate(FSettings.PsChannels[cell], 5, FSettings.PsPreset);
            } catch (const EDispatchException &) {
            }
        } else if (kind == CameraCanonWebView && FCanon[0]) {
            FCanon[0]->GotoPosition(FSettings.CanonInitQuery);
        } else if (kind == CameraMelook && FMelook[cell]) {
            FMelook[cell]->RecallPreset();
        }
        return;
    }
    if (index < 0 || index >= BtnPreset)
        return;
    const bool press = message == ButtonPress;
    const int pan = press ? Moves[index][0] : 0, tilt = press ? Moves[index][1] : 0, zoom = press ? Moves[index][2] : 0;
    if (kind == CameraPanasonicPsApi && FPsApi[cell] && FPsApi[cell]->GetSafeHwnd()) {
        try {
            FPsApi[cell]->Move(FSettings.PsChannels[cell], pan, tilt, zoom);
        } catch (const EDispatchException &) {
        }
    } else if (kind == CameraCanonWebView && FCanon[cell]) {
        FCanon[cell]->SendPtz(pan, tilt, zoom);
    } else if (kind == CameraMelook && FMelook[cell]) {
        FMelook[cell]->SendPtz(pan, tilt, zoom);
    }
}

void CPaAPi::SelectCell(int cell) {
    if (!FQuad || cell < 0 || cell > 3)
        return;
    FSelected = cell;
    update();
}

void CPaAPi::CheckPsapiCameras() {
    if (FSettings.Kind != CameraPanasonicPsApi)
        return;
    for (size_t i = 0; i < 4; ++i) {
        if (!FPsApi[i] || !FPsApi[i]->GetSafeHwnd())
            continue;
        try {
            if (FPsStatus[i] == PsStarted) {
                const int32_t checked = FPsApi[i]->Check(FSettings.PsChannels[i]);
                FPsStatus[i] = checked < 0 ? checked : PsLive;
                if (FSettings.PsPreset > 0 && FPsStatus[i] > 0)
                    FPsApi[i]->Operate(FSettings.PsChannels[i], 5, FSettings.PsPreset);
            }
        } catch (const EDispatchException &) {
            FPsStatus[i] = -1;
        }
        FPsApi[i]->GetSafeHwnd()->setVisible(FPsStatus[i] == PsLive);
    }
}

void CPaAPi::PaintCellFrames(QPainter &p) {
    if (!FQuad)
        return;
    for (int i = 0; i < 4; ++i) {
        p.setPen(i == FSelected ? Qt::red : Qt::black);
        p.setBrush(Qt::NoBrush);
        p.drawRect(FCells[size_t(i)].adjusted(-1, -1, 0, 0));
    }
}

void CPaAPi::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), QColor(CameraBackground));
    const QColor shadow = palette().color(QPalette::Dark), light = palette().color(QPalette::Light);
    const int r = width() - 1, b = height() - 1;
    auto edge = [&](int inset, const QColor &topLeft, const QColor &bottomRight) {
        p.setPen(topLeft);
        p.drawLine(inset, inset, r - inset, inset);
        p.drawLine(inset, inset, inset, b - inset);
        p.setPen(bottomRight);
        p.drawLine(inset, b - inset, r - inset, b - inset);
        p.drawLine(r - inset, inset, r - inset, b - inset);
    };
    edge(0, shadow, light);
    edge(1, light, shadow);
    PaintCellFrames(p);
}

int ShowCameraPanel(CPaAPi *&slot, int id, const TRect &rect, QWidget *parent, const std::string &path) {
    if (!slot) {
        slot = new CPaAPi(parent);
        SetControlId(slot, id);
        slot->setGeometry(rect.Left, rect.Top, rect.Width(), rect.Height());
    }
    slot->ReadSettings(path);
    try {
        slot->DoOpen();
    } catch (const std::exception &e) {
        DebugTrace(std::string("KvWebScreen camera panel: ") + e.what() + "\n");
    }
    slot->show();
    return 0;
}

void ShowCameraPanelInSlot(QPointer<QWidget> &slot, int id, const TRect &rect, QWidget *parent,
                           const std::string &path) {
    CPaAPi *panel = qobject_cast<CPaAPi *>(slot.data());
    if (!panel) {
        delete slot.data();
        slot = nullptr;
    }
    ShowCameraPanel(panel, id, rect, parent, path);
    slot = panel;
}
