// TKorSPCAlarmList: the panel that owns the SPC alarm list form and forwards to it; the ActiveX
// control wraps it and the alarm list program links it. SRC takes a local path only.
#pragma once

#include "platform/com/ClientSite.h"
#include "platform/ui/FormPanel.h"
#include "spc/charts/alarmlist/KSAlarmListFormU.h"

#include <memory>
#include <string>

class TKorSPCAlarmList : public TPanel {
    Q_OBJECT
public:
    explicit TKorSPCAlarmList(QWidget *parent = nullptr);
    ~TKorSPCAlarmList() override;

    std::string SRC() const { return FSRC; }
    // A settings file for LoadParams; an empty text resets the list (Init).
    void SetSRC(const std::string &text);
    void SetClientSite(std::shared_ptr<TClientSite> site) { FClientSite = std::move(site); }
    TKSAlarmListForm &Form() const { return *FForm; }

private:
    std::string FSRC;
    TFormPanel *FHost = nullptr;
    TKSAlarmListForm *FForm = nullptr;
    std::shared_ptr<TClientSite> FClientSite;
};
