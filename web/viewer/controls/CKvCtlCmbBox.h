// CKvCtlCmbBox: the combo box of a screen. Its items are the document's lines or the files that
// match a wildcard; while live it follows its binding, putting every new value at the top and
// selecting it, so that it shows the value and keeps a history of at most the binding's number
// of entries.
#pragma once

#include "web/viewer/controls/CKvCtl.h"
#include "web/viewer/model/expr/TagValueTable.h"

class TComboWindow;

class CKvCtlCmbBox : public CKvCtl {
public:
    static const CRuntimeClass classCKvCtlCmbBox;

    CKvCtlCmbBox();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCKvCtlCmbBox; }
    void Serialize(CScreenArchive &ar) override;

    int GetControlKind() override { return 4; }
    int CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) override;
    void UpdateControlWindow() override { PlaceWindow(true); }
    using CKvCtl::Draw;
    void Draw(TCanvas &dc, const TPictureDrawArgs &args) override;
    void CreateControlFont() override;
    int GetColor(int index) override;
    int SetColor(int index, TColor colour) override;
    int SetControlFocus() override { return FocusWindow(); }
    int AddString(const std::string &text) override;
    int InsertString(int index, const std::string &text) override;
    int DeleteString(int index) override;
    int ResetContent() override;
    int GetCount() override;
    int SetCurSel(int index) override;
    int GetCurSel() override;
    int GetText(int index, std::string &out) override;
    int Dir(int attributes, const std::string &wildcard) override;
    bool OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int flags,
                       const std::string &screenPath) override;

    uint8_t FComboType = 2; // 0 simple, 1 drop-down, 2 drop-down list
    uint8_t FSpareFlag = 0;
    uint8_t FSortItems = 1;
    uint8_t FListFiles = 0;
    std::string FItems;
    int32_t FItemHeight = 0;
    double FLastValue = kInvalidNumber;

private:
    TComboWindow *Combo() const;
};
