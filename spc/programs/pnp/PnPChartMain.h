// The main window of the p/np program KspcPnpApp: the p/np panel under a tool bar, with the
// file, alarm, display and data-source commands and the recent list.
#pragma once

#include "spc/programs/frame/SpcProgramForm.h"

class TPnPChart;

class TMain : public TSpcProgramForm {
public:
    explicit TMain(const std::string &document, QWidget *parent = nullptr);

    TPnPChart *PnPChart1 = nullptr;

protected:
    void PanelNew() override;
    void PanelOpen(const std::string &path) override;
    void PanelSave(const std::string &path) override;
    std::string DocumentProblem(const std::string &path) const override;
};
