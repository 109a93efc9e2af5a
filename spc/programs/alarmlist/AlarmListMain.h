// The main window of the SPC alarm list program KspcAlarmRollApp: the alarm list panel with
// the settings-file commands, the data-source dialog and the recent list.
#pragma once

#include "spc/programs/frame/SpcProgramForm.h"

class TKorSPCAlarmList;

class TKSAlarmMainForm : public TSpcProgramForm {
public:
    explicit TKSAlarmMainForm(const std::string &document, QWidget *parent = nullptr);

    TKorSPCAlarmList *KorSPCAlarmList1 = nullptr;

protected:
    void PanelNew() override;
    void PanelOpen(const std::string &path) override;
    void PanelSave(const std::string &path) override;
    std::string DocumentProblem(const std::string &path) const override;
};
