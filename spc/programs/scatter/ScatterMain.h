// The main window of the scatter program KspcScatterApp: the scatter panel under a tool bar,
// with the file, chart, period and data-source commands and the recent list.
#pragma once

#include "spc/programs/frame/SpcProgramForm.h"

class TScatterChart;

class TForm1 : public TSpcProgramForm {
public:
    explicit TForm1(const std::string &document, QWidget *parent = nullptr);

    TScatterChart *ScatterChart1 = nullptr;

protected:
    void PanelNew() override;
    void PanelOpen(const std::string &path) override;
    void PanelSave(const std::string &path) override;
    std::string DocumentProblem(const std::string &path) const override;
};
