// CKvCtlKv: the document host. Each entry names a document; on every value update the host
// picks an entry by its condition and shows the document with the component its extension
// calls for: a nested screen, the camera panel, a picture, or one of the suite's controls
// (event list, grid, energy, trend, Gantt, spreadsheet report), each found by the class its
// document extension is registered for. A first entry that says "BA:" shows one
// building-automation point instead. A component that is not installed shows a plain
// placeholder window.
#pragma once

#include "web/viewer/controls/CKvCtl2.h"
#include "web/viewer/controls/HostedControl.h"

#include <QImage>

#include <array>

// Asked of the viewer window before a picture or camera document is shown: lParam points to
// the request, which receives the local file of a cached copy (empty on failure).
constexpr int WM_FETCH_DOCUMENT = 6136;
struct TFetchDocumentRequest {
    std::string Document;
    std::string LocalFile;
};

enum TDocumentMode : int {
    ModeNothing = 0,
    ModeScreen = 1,
    ModeCamera = 2,
    ModePicture = 3,
    ModeBaPoint = 4,
    ModeEventList = 5,
    ModeGrid = 6,
    ModeEnergy = 7,
    ModeTrend = 8,
    ModeGantt = 9,
    ModeReport = 10,
};

// The mode for a document path by its extension (empty path: a nested screen).
int DocumentModeOf(const std::string &document);

// Shows the camera settings document at path in the host's panel slot, making the panel there
// when the slot is empty. The viewer sets it once; while none is set a placeholder is shown.
using TCameraPanelHandler = void (*)(QPointer<QWidget> &slot, int id, const TRect &rect, QWidget *parent,
                                     const std::string &path);
void SetCameraPanelHandler(TCameraPanelHandler handler);

class CKvCtlKv : public CKvCtl2 {
public:
    static const CRuntimeClass classCKvCtlKv;

    CKvCtlKv();
    ~CKvCtlKv() override;
    const CRuntimeClass *GetRuntimeClass() const override { return &classCKvCtlKv; }
    void Serialize(CScreenArchive &ar) override;

    void CreateHostedWindow(QWidget *parent, bool visible, bool disabled, const TRect &rect) override;
    bool OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int flags,
                       const std::string &screenPath) override;
    using CKvCtl2::Draw;
    void Draw(TCanvas &dc, const TPictureDrawArgs &args) override;
    void GetBoundingRect(TRect &out) override { out = FBaPointName.empty() ? FBounds : FPointRect; }
    // In BA mode the point alone is hit, and a click selects or operates it.
    CData *HitTestByPixel(TCanvas &dc, int x, int y, CData **out) override;
    int HandlePointer(int flags, int x, int y, int button) override;

    // The hosted component of a suite-control mode (5 to 10).
    THostedControl &Component(int mode) { return FComponents[static_cast<size_t>(mode - ModeEventList)]; }
    // The nested screen: a viewer of the suite's screen documents.
    THostedControl &NestedScreen() { return FNested; }
    bool ShowsStandIn() const { return FStandIn != nullptr; }
    QWidget *StandIn() const { return FStandIn; }

    int32_t FDisplayModeKv = ModeNothing;
    bool FHostedVisible = true;
    std::string FBaPointName;
    std::string FBaPointOption;
    int32_t FLastDirty = 0;
    int32_t FLastEntry = 0;
    std::array<uint8_t, 64> FPointState{};
    TRect FPointRect{};
    QImage FPictureBitmap;
    int32_t FPictureSize[2]{};
    int32_t FLastSize = 0;

private:
    void DropComponents(int newMode);
    std::string FetchDocument(const std::string &document) const;
    void ShowStandIn(const TRect &rect);
    TRect TargetRect() const;

    std::array<THostedControl, 6> FComponents;
    THostedControl FNested;
    // The camera panel or a control that is not installed.
    QPointer<QWidget> FStandIn;
};
