// CKvCtlProgress: a number shown as a filled bar, optionally cut into segments by tick gaps. It
// is display-only; a click on it is reported to the viewer.
#pragma once

#include "web/viewer/controls/CKvCtl.h"

// The progress window: paints the bar itself and reports a left-button release.
class TProgressWindow : public QWidget {
public:
    explicit TProgressWindow(QWidget *parent);

    TColor BarColor = 0xFF0000;
    TColor BackColor = clBtnFace;
    int32_t Minimum = 0;
    int32_t Maximum = 100;
    int32_t Value = 60;
    int32_t TickCount = 10;
    int32_t LineWidth = 1;
    uint8_t Horizontal = 0;
    uint8_t NoTicks = 0;
    uint8_t Reversed = 0;

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *) override {}
    void mouseReleaseEvent(QMouseEvent *e) override;
};

class CKvCtlProgress : public CKvCtl {
public:
    static const CRuntimeClass classCKvCtlProgress;

    CKvCtlProgress();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCKvCtlProgress; }
    void Serialize(CScreenArchive &ar) override;

    int GetControlKind() override { return 5; }
    int CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) override;
    void UpdateControlWindow() override;
    using CKvCtl::Draw;
    void Draw(TCanvas &dc, const TPictureDrawArgs &args) override;
    int GetColor(int index) override;
    int SetColor(int index, TColor colour) override;
    double GetValue() override { return FValue; }
    int SetValue(double x) override;
    int SetRange(int minimum, int maximum) override;
    int GetRange(int &minimum, int &maximum) override;
    int SetTickCount(int count) override;
    int GetTickCount() override { return FTickCount; }
    bool OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int flags,
                       const std::string &screenPath) override;

    uint8_t FHorizontal = 1;
    uint8_t FNoTicks = 0;
    uint8_t FReversed = 0;
    int32_t FMinimum = 0;
    int32_t FMaximum = 100;
    int32_t FValue = 50;
    int32_t FTickCount = 10;

private:
    TProgressWindow *Bar() const;
    void UpdateWindowLook();
};
