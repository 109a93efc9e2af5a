// CKvCtlScroll and CKvCtlSlider: a number set by moving a thumb, on a system scroll bar or on
// the viewer's own slider with ticks and a selection band. Both show their binding's value and
// hand the new position to the viewer; positions are whole numbers within the range.
#pragma once

#include "web/viewer/controls/CKvCtl.h"
#include "web/viewer/controls/SliderWindow.h"

// Declares two controls that answer the same CKvCtl calls for range, steps, colour and value, so a
// caller can drive either through the base class. Their state lies in public fields whose defaults
// make a usable control before anything is read from an archive. The private accessors Bar and
// Slider lead from the control to its live window, and the setters use them to pass changes on.
class TScrollWindow;

// Has one colour and neither ticks nor a selection band, so the calls for those are left to
// CKvCtl.
class CKvCtlScroll : public CKvCtl {
public:
    static const CRuntimeClass classCKvCtlScroll;

    CKvCtlScroll();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCKvCtlScroll; }
    void Serialize(CScreenArchive &ar) override;

    int GetControlKind() override { return 3; }
    int CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) override;
    void UpdateControlWindow() override { PlaceWindow(false, true); }
    using CKvCtl::Draw;
    void Draw(TCanvas &dc, const TPictureDrawArgs &args) override;
    int SetControlFocus() override { return FocusWindow(); }
    void GetScrollParams(int &minimum, int &maximum, int &line, int &page) override;
    int GetColor(int index) override;
    int SetColor(int index, TColor colour) override;
    double GetValue() override;
    int SetValue(double x) override;
    int SetRange(int minimum, int maximum) override;
    int GetRange(int &minimum, int &maximum) override;
    int SetPageSize(int size) override;
    int GetPageSize() override { return FPageSize; }
    int SetLineSize(int size) override;
    int GetLineSize() override { return FLineSize; }
    bool OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int flags,
                       const std::string &screenPath) override;

    uint8_t FHorizontal = 1;
    int32_t FMinimum = 0;
    int32_t FMaximum = 100;
    // With the default range of 0 to 100, a line step of 5 crosses the bar in 20 steps and a page
    // of 25 in 4.
    int32_t FLineSize = 5;
    int32_t FPageSize = 25;
    // Can lag behind the thumb while a window exists; GetValue brings it up to date.
    int32_t FPosition = 0;

private:
    TScrollWindow *Bar() const;
};

// Has four colours, indexed 0 to 3: thumb, background, ticks and band. Two flags gate the calls:
// SetTickCount needs FShowTicks, and the selection range calls need FShowRange.
class CKvCtlSlider : public CKvCtl {
public:
    static const CRuntimeClass classCKvCtlSlider;

    CKvCtlSlider();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCKvCtlSlider; }
    void Serialize(CScreenArchive &ar) override;

    int GetControlKind() override { return 9; }
    int CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) override;
    void UpdateControlWindow() override;
    using CKvCtl::Draw;
    void Draw(TCanvas &dc, const TPictureDrawArgs &args) override;
    int SetControlFocus() override { return FocusWindow(); }
    int GetColor(int index) override;
    int SetColor(int index, TColor colour) override;
    double GetValue() override;
    int SetValue(double x) override;
    int SetRange(int minimum, int maximum) override;
    int GetRange(int &minimum, int &maximum) override;
    int SetSelRange(int start, int end) override;
    int GetSelRange(int &start, int &end) override;
    int SetPageSize(int size) override;
    int GetPageSize() override { return FPageSize; }
    int SetLineSize(int size) override;
    int GetLineSize() override { return FLineSize; }
    int SetTickCount(int count) override;
    int GetTickCount() override { return FTickCount; }
    bool OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int flags,
                       const std::string &screenPath) override;
    // What the slider draws with its fields.
    TSliderLook Look() const;

    // The sense is opposite to the scroll bar's FHorizontal: 0 means horizontal here but vertical
    // there.
    uint8_t FVertical = 0;
    uint8_t FShowTicks = 1;
    uint8_t FTickSide = 1;
    // Off by default, and while it is 0 SetSelRange and GetSelRange answer -1, although the band's
    // limits are still stored in the archive.
    uint8_t FShowRange = 0;
    int32_t FMinimum = 0;
    int32_t FMaximum = 100;
    int32_t FRangeStart = 0;
    int32_t FRangeEnd = 100;
    int32_t FTickCount = 10;
    int32_t FPosition = 0;
    int32_t FLineSize = 1;
    int32_t FPageSize = 10;
    TColor FTickColor = clWindowText;
    TColor FRangeColor = clActiveCaption;

private:
    TSliderWindow *Slider() const;
    // Must follow a change to any field that Look copies, as the window paints from its own copy
    // and would go on showing the old one.
    void UpdateWindowLook();
};
