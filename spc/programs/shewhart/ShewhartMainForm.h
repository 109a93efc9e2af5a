// The main window of the control-chart program KspcShewhart: the control-chart panel under a
// tool bar, with the settings-document commands, the recent list, the data, alarm and
// statistics commands and the switch of the live connection.
#pragma once

#include "spc/programs/frame/SpcProgramForm.h"
#include "spc/programs/frame/SpcVersion.h"

class TCChart;

namespace shewhart {

class TMainForm : public TSpcProgramForm {
public:
    // document: the command line's document ("" starts a new chart).
    explicit TMainForm(const std::string &document, TEXEVersionData version = {}, QWidget *parent = nullptr);

    bool FbKvConnect = false;
    bool FbAlarmVisible = false;
    TCChart *CChart1 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    const TEXEVersionData Version;

    void CheckKv();
    void CheckToolbarVisible();

protected:
    void PanelNew() override;
    void PanelOpen(const std::string &path) override;
    void PanelSave(const std::string &path) override;
    std::string DocumentProblem(const std::string &path) const override;
    void Opened() override;

private:
    void BuildActions();
    void ShowToolBarPerChart();
};

} // namespace shewhart
