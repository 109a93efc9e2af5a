// CKvCtl2: the base of the live controls that host another component in a screen (a suite
// control, an outside control, a picture, a building-automation point). It keeps a list of
// conditional entries: on every value update the kind shows what the first entry whose
// condition holds names, else what entry 0 names.
#pragma once

#include "platform/com/ClientSite.h"
#include "web/viewer/controls/CKvCtl.h"

#include <memory>
#include <string>
#include <vector>

class CKvCtl2 : public CKvCtl {
public:
    static const CRuntimeClass classCKvCtl2;

    CKvCtl2();
    ~CKvCtl2() override;
    const CRuntimeClass *GetRuntimeClass() const override { return &classCKvCtl2; }

    void BindExpressions(TagValueTable &tags, TagValueTable &variables, int force, int mode, int unused) override;
    void EnumerateExpressions(const std::function<void(std::string)> &visitor) override;
    void RenameAllExpressions(const std::vector<std::string> &names, const std::vector<std::string> &newParts, int mode,
                              std::vector<std::string> *undo) override;
    int CreateControlWindow(QWidget *parent, int scrollX, int scrollY, bool createHidden) override;
    void UpdateControlWindow() override;
    int SetControlFocus() override { return FocusWindow(); }
    using CKvCtl::Draw;
    void Draw(TCanvas &, const TPictureDrawArgs &) override {}

    // The kind's hosted window at rect (parent coordinates); the base makes none.
    virtual void CreateHostedWindow(QWidget * /*parent*/, bool /*visible*/, bool /*disabled*/, const TRect & /*rect*/) {
    }
    // The entry to show: the first from 1 on whose condition gives a number other than 0 and
    // the no-value marker, else 0; -1 without entries.
    int ChooseEntry(TagValueTable &tags, TagValueTable &variables, ExprContext &context, const std::string &screenPath);
    int EntryStride() const { return FEntryStride; }
    int EntryCount() const { return static_cast<int>(FEntries.size()) / FEntryStride; }
    // String k of entry i, empty when the entry is short.
    const std::string &EntryString(int i, int k) const;

    std::string FCurrentSource;
    std::string FCurrentParameter;
    TColor FHostBackColor = 0x646464;
    std::vector<std::string> FEntries;
    std::vector<CompiledSlot> FConditions;
    // The viewer's client site, which the hosted controls resolve relative documents with.
    std::shared_ptr<TClientSite> FClientSite;

protected:
    explicit CKvCtl2(int entryStride);
    void SerializeEntries(CScreenArchive &ar);
    // A hosted trend window keeps its visibility on placement: the host shows it with its
    // first source.
    bool FKeepsVisibility = false;
    int FEntryStride = 2;
};
