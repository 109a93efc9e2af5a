// The main window of the multi-chart program KspcMultiChartApp: the multi control-chart panel
// (its own buttons hidden) with the chart-list commands, the recent list and the alarm switch.
#pragma once

#include "spc/programs/frame/SpcProgramForm.h"

class TMCChart;

namespace multichart {

class TMainForm : public TSpcProgramForm {
public:
    explicit TMainForm(const std::string &document, QWidget *parent = nullptr);

    TMCChart *MCChart1 = nullptr;
    bool FAlarmVisible = true; // "アラーム表示"

protected:
    void PanelNew() override;
    void PanelOpen(const std::string &path) override;
    void PanelSave(const std::string &path) override;
    std::string DocumentProblem(const std::string &path) const override;
    void Opened() override;
};

} // namespace multichart
