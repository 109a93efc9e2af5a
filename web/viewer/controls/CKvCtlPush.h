// CKvCtlPush: the button of a screen as a push button, radio button or check box. Operating it
// makes the viewer write the bound tag or open another screen; values arriving set the check
// state of radio buttons and check boxes. A momentary push button reports press and release
// (the release at once or offDelay seconds later) instead of a click.
#pragma once

#include "web/viewer/controls/CKvCtl.h"

class QAbstractButton;

// The caption with the two characters backslash and "n" turned into line breaks.
std::string CaptionLines(const std::string &caption);

class CKvCtlPush : public CKvCtl {
public:
    static const CRuntimeClass classCKvCtlPush;

    CKvCtlPush();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCKvCtlPush; }
    void Serialize(CScreenArchive &ar) override;

    int GetControlKind() override { return 2; }
    int CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) override;
    void UpdateControlWindow() override { PlaceWindow(true); }
    using CKvCtl::Draw;
    void Draw(TCanvas &dc, const TPictureDrawArgs &args) override;
    int SetControlFocus() override { return FocusWindow(); }
    int GetString(std::string &out) override;
    int SetString(const std::string &text) override;
    double GetValue() override;
    int SetValue(double x) override;
    void UncheckRadioGroup(int group, int exceptId) override;
    bool OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int flags,
                       const std::string &screenPath) override;

    std::string FCaption = "Button";
    uint8_t FMultiLine = 0;
    uint8_t FButtonType = 0; // 0 push, 1 radio, 2 check box
    uint8_t FPushLike = 0;
    int32_t FRadioGroup = 1;
    std::string FJumpScreen;
    uint8_t FMomentary = 0;
    int32_t FOffDelay = 0;

private:
    QAbstractButton *Button() const;
    bool Checked() const;
    void SetChecked(bool checked);
};
