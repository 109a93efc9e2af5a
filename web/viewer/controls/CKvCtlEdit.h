// CKvCtlEdit and CKvCtlEditNum: the text entry and the numeric entry of a screen. Each shows
// the value of its binding in an edit window and hands the operator's entry to the viewer on
// commit; the numeric entry shows its number in a fixed format (sign, zero padding, thousands).
#pragma once

#include "web/viewer/controls/CKvCtl.h"
#include "web/viewer/controls/ControlWindows.h"

// The edit window of both controls: Enter, Tab, focus gain and loss go to the viewer window with
// the input mode, and so does Enter when typing fills the window to its limit. Input mode 0 takes
// any text, 1 whole numbers and 2 decimals through the numeric key filter; a numeric window shows
// its number plainly while it has the focus and in its display format otherwise. A read-only
// window reports only a click.
class CValueEditWnd : public TNumericKeyEdit {
public:
    CValueEditWnd(QWidget *parent, int inputMode);
    int InputMode() const { return FInputMode; }
    // Letter case of typed text: 0 as typed, 1 lower, 2 upper.
    void SetLetterCase(int letterCase) { FLetterCase = letterCase; }
    // The most characters typing may give; a text set by the control may be longer (the
    // numeric display's separators).
    void SetCharacterLimit(int limit) { FLimit = limit; }
    int CharacterLimit() const { return FLimit; }
    // The display format of a numeric window (FormatNumericDisplay's arguments).
    void SetNumberFormat(int maxLength, int decimals, bool showSign, bool thousands, bool noZeroPad);
    // The number the text holds without its sign and separators; kInvalidNumber when it holds none.
    double GetValue() const;

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    int FInputMode;
    int FLetterCase = 0;
    int FLimit = 0;
    int FMaxLength = 0, FDecimals = 0;
    bool FShowSign = false, FThousands = false, FNoZeroPad = true;
    bool FPressed = false;
};

// The numeric display format: "%[+][0]W.Df" with W the field width (plus one for the sign),
// thousands separators before every third integer digit, blanks trimmed.
std::string FormatNumericDisplay(double value, int maxLength, int decimals, bool showSign, bool thousands,
                                 bool noZeroPad);

class CKvCtlEdit : public CKvCtl {
public:
    static const CRuntimeClass classCKvCtlEdit;

    CKvCtlEdit();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCKvCtlEdit; }
    void Serialize(CScreenArchive &ar) override;

    int GetControlKind() override { return 7; }
    int CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) override;
    void UpdateControlWindow() override { PlaceWindow(true); }
    using CKvCtl::Draw;
    void Draw(TCanvas &dc, const TPictureDrawArgs &args) override;
    int GetColor(int index) override;
    int SetColor(int index, TColor colour) override;
    int SetControlFocus() override { return FocusWindow(); }
    int GetString(std::string &out) override;
    int SetString(const std::string &text) override;
    bool OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int flags,
                       const std::string &screenPath) override;

    int32_t FMaxLength = 14;
    std::string FText = "Text";
    uint8_t FLetterCase = 0;
    uint8_t FPassword = 0;
    uint8_t FReadOnly = 0;
    uint8_t FAlignment = 0;
};

class CKvCtlEditNum : public CKvCtl {
public:
    static const CRuntimeClass classCKvCtlEditNum;

    CKvCtlEditNum();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCKvCtlEditNum; }
    void Serialize(CScreenArchive &ar) override;

    int GetControlKind() override { return 8; }
    int CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) override;
    void UpdateControlWindow() override { PlaceWindow(true); }
    using CKvCtl::Draw;
    void Draw(TCanvas &dc, const TPictureDrawArgs &args) override;
    int GetColor(int index) override;
    int SetColor(int index, TColor colour) override;
    int SetControlFocus() override { return FocusWindow(); }
    double GetValue() override;
    int SetValue(double x) override;
    bool OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int flags,
                       const std::string &screenPath) override;
    std::string DisplayText() const;

    uint8_t FDecimalMode = 1;
    uint8_t FShowSign = 0;
    uint8_t FThousands = 1;
    uint8_t FNoZeroPad = 1;
    uint8_t FReadOnly = 0;
    uint8_t FAlignment = 2;
    double FValue = 0.0;
    int32_t FDecimals = 2;
    int32_t FMaxLength = 10;
    std::string FDisplayText;
};

// Shared by the text controls: alignment 0 left, 1 centred, 2 right as Qt flags.
Qt::Alignment ControlAlignment(int alignment);
