// The main window of the Pareto program KspcParetoApp: the Pareto panel under a tool bar, with
// the file, display, start-time and data-source commands and the recent list.
#pragma once

#include "spc/programs/frame/SpcProgramForm.h"

class TPChart;

class TKPChart : public TSpcProgramForm {
public:
    explicit TKPChart(const std::string &document, QWidget *parent = nullptr);

    TPChart *PChart1 = nullptr;

protected:
    void PanelNew() override;
    void PanelOpen(const std::string &path) override;
    void PanelSave(const std::string &path) override;
    std::string DocumentProblem(const std::string &path) const override;
};
