// CKvCtlList: the list box of a screen, filled with the document's lines or a directory
// listing. Bound to an expression it keeps a history of the values: each new value goes to the
// top, and the list holds at most the binding's number of items. Selecting writes nothing.
#pragma once

#include "web/viewer/controls/CKvCtl.h"
#include "web/viewer/model/expr/TagValueTable.h"

class TListWindow;

class CKvCtlList : public CKvCtl {
public:
    static const CRuntimeClass classCKvCtlList;

    CKvCtlList();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCKvCtlList; }
    void Serialize(CScreenArchive &ar) override;

    int GetControlKind() override { return 1; }
    int CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) override;
    void UpdateControlWindow() override { PlaceWindow(true); }
    using CKvCtl::Draw;
    void Draw(TCanvas &dc, const TPictureDrawArgs &args) override;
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
    int SetSel(int index, bool select) override;
    int GetSel(int index) override;
    int GetText(int index, std::string &out) override;
    int Dir(int attributes, const std::string &wildcard) override;
    bool OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int flags,
                       const std::string &screenPath) override;

    uint8_t FHorzScroll = 0;
    uint8_t FVertScroll = 1;
    uint8_t FMultiSelect = 0;
    uint8_t FListOption1 = 1;
    uint8_t FSorted = 1;
    uint8_t FListOption2 = 0;
    uint8_t FDirMode = 0;
    int32_t FDirAttributes = 0;
    std::string FItems;
    double FLastNumber = kInvalidNumber;

private:
    TListWindow *List() const;
};
