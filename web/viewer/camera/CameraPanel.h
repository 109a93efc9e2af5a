// The camera panel CPaAPi: a child window of the viewer that reads a camera settings document,
// shows up to four live pictures of one kind of camera in one cell or four, and turns the
// presses of its controller buttons into pan, tilt, zoom and preset commands for the selected
// cell's camera.
#pragma once

#include "platform/ui/Types.h"
#include "web/viewer/camera/protocol/CameraSettings.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <memory>
#include <string>

class CWebViewCam;
class CMelookCam;
class CGeneralCam;
class CipropsapiCtrl;
class CPaAPi;

// Slot states of the PS-API controls.
enum TPsApiStatus : int { PsIdle = -999, PsNoWindow = -998, PsStarted = -997, PsLive = 999 };

inline constexpr int PsApiIdBase = 0xF0000;
inline constexpr int SelectionMessage = 0x83E8;
inline constexpr int ButtonPress = 0x201;
inline constexpr int ButtonRelease = 0x202;

enum TControllerIndex : int { BtnUp = 0, BtnLeft, BtnRight, BtnDown, BtnZoomIn, BtnZoomOut, BtnPreset, ButtonCount };

class ControllerButton : public QPushButton {
    Q_OBJECT
public:
    ControllerButton(CPaAPi *panel, int index);
    int Index() const { return FIndex; }

private:
    int FIndex;
};

class CPaAPi : public QWidget {
    Q_OBJECT
public:
    explicit CPaAPi(QWidget *parent);
    ~CPaAPi() override;

    // False when the document could not be read; the settings then stay as they were.
    bool ReadSettings(const std::string &path);
    void InitParam();
    void DoOpen();
    void LayoutControls(bool force);
    void OnControllerButton(int message, int index);
    void SelectCell(int cell);
    void CheckPsapiCameras();

    const TCameraSettings &Settings() const { return FSettings; }
    bool Quad() const { return FQuad; }
    int SelectedCell() const { return FSelected; }
    QRect Cell(int i) const { return FCells[static_cast<size_t>(i)]; }
    int PsStatus(int slot) const { return FPsStatus[static_cast<size_t>(slot)]; }
    ControllerButton *Button(int index) const { return FButtons[static_cast<size_t>(index)]; }
    CWebViewCam *CanonView(int slot) const { return FCanon[static_cast<size_t>(slot)]; }
    CMelookCam *MelookView(int slot) const { return FMelook[static_cast<size_t>(slot)]; }
    CGeneralCam *GeneralView(int slot) const { return FGeneral[static_cast<size_t>(slot)]; }
    // The window of the current kind in a slot, or nullptr.
    QWidget *CameraWindow(int slot) const;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void DeleteCameraWindows();
    void StopAll();
    void CreateButtons();
    void StartPsApi(int slot, const std::string &entry);
    void PaintCellFrames(QPainter &p);
    bool ShowsPreset() const;

    TCameraSettings FSettings;
    std::array<CWebViewCam *, 4> FCanon{};
    std::array<CMelookCam *, 4> FMelook{};
    std::array<CGeneralCam *, 4> FGeneral{};
    std::array<std::unique_ptr<CipropsapiCtrl>, 4> FPsApi;
    std::array<int, 4> FPsStatus{PsIdle, PsIdle, PsIdle, PsIdle};
    std::array<ControllerButton *, ButtonCount> FButtons{};
    std::array<QRect, 4> FCells{};
    bool FQuad = false;
    int FSelected = 0;
};

// Creates the panel in slot when it is empty (window text "Camera", hidden until filled), reads
// the settings document, opens the cameras and shows the panel. Answers 0.
int ShowCameraPanel(CPaAPi *&slot, int id, const TRect &rect, QWidget *parent, const std::string &path);
// The same for the document host's slot, which holds the panel or another placeholder window.
void ShowCameraPanelInSlot(QPointer<QWidget> &slot, int id, const TRect &rect, QWidget *parent,
                           const std::string &path);
