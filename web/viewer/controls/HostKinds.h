// The small hosts: CKvCtlTrend shows the suite's trend control with the trend definition its
// entries choose; CKvCtlPX puts its entries' text into an outside control (a plain window while
// that control is not installed); CKvCtlJPG is an empty placeholder window; CKvCtlBA shows one
// building-automation point through the BA viewer library, as a framed name while none is connected.
#pragma once

#include "web/viewer/controls/CKvCtl2.h"
#include "web/viewer/controls/HostedControl.h"

#include <array>

// The program id of the suite's trend control and the class id of the outside PX control.
inline constexpr const char *TrendControlProgId = "KvPlotControl.KvTrend";
inline constexpr const char *PxControlClassId = "{8D1EA8C8-2A42-45DF-BFC4-E29C12D69CC9}";

// A plain static window standing in for a control that is not installed.
QWidget *CreateStandInWindow(QWidget *parent, const TRect &rect, int id, bool visible, bool disabled);

class CKvCtlTrend : public CKvCtl2 {
public:
    static const CRuntimeClass classCKvCtlTrend;

    CKvCtlTrend();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCKvCtlTrend; }
    void Serialize(CScreenArchive &ar) override;

    int GetControlKind() override { return 10; }
    int GetColor(int index) override;
    int SetColor(int index, TColor colour) override;
    void CreateHostedWindow(QWidget *parent, bool visible, bool disabled, const TRect &rect) override;
    bool OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int flags,
                       const std::string &screenPath) override;
    THostedControl &Hosted() { return FTrend; }

    std::string FTrendOption1;
    std::string FTrendOption2 = "http://";

private:
    THostedControl FTrend;
};

class CKvCtlPX : public CKvCtl2 {
public:
    static const CRuntimeClass classCKvCtlPX;

    CKvCtlPX();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCKvCtlPX; }
    void Serialize(CScreenArchive &ar) override;
    void CreateHostedWindow(QWidget *parent, bool visible, bool disabled, const TRect &rect) override;
    // True when the chosen text changed.
    bool OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int flags,
                       const std::string &screenPath) override;
    bool HostsOutsideControl() const { return FPx.Exists(); }

private:
    THostedControl FPx;
};

class CKvCtlJPG : public CKvCtl2 {
public:
    static const CRuntimeClass classCKvCtlJPG;

    CKvCtlJPG();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCKvCtlJPG; }
    void Serialize(CScreenArchive &ar) override;
    void CreateHostedWindow(QWidget *parent, bool visible, bool disabled, const TRect &rect) override;
};

class CKvCtlBA : public CKvCtl2 {
public:
    static const CRuntimeClass classCKvCtlBA;

    CKvCtlBA();
    ~CKvCtlBA() override;
    const CRuntimeClass *GetRuntimeClass() const override { return &classCKvCtlBA; }
    void Serialize(CScreenArchive &ar) override;
    // No window of its own: the point is drawn into the screen.
    void CreateHostedWindow(QWidget *parent, bool, bool, const TRect &) override { FParentWnd = parent; }
    using CKvCtl2::Draw;
    void Draw(TCanvas &dc, const TPictureDrawArgs &args) override;
    // True when the BA viewer library says the point changed since it was drawn.
    bool OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int flags,
                       const std::string &screenPath) override;
    CData *HitTestByPixel(TCanvas &dc, int x, int y, CData **out) override;
    void GetBoundingRect(TRect &out) override { out = FPointRect; }
    // Mouse press on the point; always handled.
    int HandlePointer(int flags, int x, int y, int button) override;

    std::string FPointName;
    std::string FPointOption = "LPNS12";
    std::string FBaText3;
    std::string FBaText4;
    int32_t FDrawMode = 1;
    int32_t FBaValue2 = 0;
    int32_t FBaValue3 = 0;
    TRect FPointRect{};
    std::array<uint8_t, 64> FPointState{};
    int32_t FLastDirty = 0;
};

// The outline of rect with the point's name in it: a BA point while no BA library is connected.
void DrawBaPlaceholder(TCanvas &dc, const TRect &rect, const std::string &name, const QFont *font);

// The BA point the last click selected, shared by the point hosts of every screen; the next
// click on it operates it.
CData *&SelectedBaPoint();
// A click on the point host: selects it, or operates it when it is selected already. Always
// handled (1), also without a point or a BA connection.
int ClickBaPoint(CKvCtl &host, const std::string &name, uint8_t *state, int flags);
// The frame round the drawn area of the selected point.
void DrawBaSelection(TCanvas &dc, const TRect &pointRect);
// A BA point's check for news: the library's dirty answer, when it differs from lastDirty, is kept
// there and the host's parent window repaints the point with room for its labels.
void FollowBaPoint(CKvCtl &host, const std::string &name, uint8_t *state, int32_t &lastDirty, const TRect &pointRect);
