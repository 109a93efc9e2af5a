// TPChart: the panel that hosts the Pareto chart form and forwards every operation to it; the
// ActiveX control wraps it and the Pareto program places it on its main window. It also turns
// SRC into a loaded document, fetched through the browser when the host is a web page.
#pragma once

#include "spc/charts/common/ChartFormPanel.h"
#include "spc/charts/pareto/PChartU.h"

#include <string>

class TPChart : public TChartFormPanel<TPChart1> {
    Q_OBJECT
public:
    explicit TPChart(QWidget *parent = nullptr);

    std::string FWebServer;
    // Loads the document SRC names (nothing for an empty text).
    void SetSRC(const std::string &text);

    void LoadParam(const std::string &path) { FForm->LoadParam(path); }
    void SaveParam(const std::string &path) { FForm->SaveParam(path); }
    void LoadCSV(const std::string &path) { FForm->LoadCSV(path); }
    void LoadDB() { FForm->LoadDB(); }
    void StyleSet() { FForm->StyleSet(); }
    void StartTimeSet() { FForm->StartTimeSet(); }
    std::string GetValueFromTo() const { return FForm->GetValueFromTo(); }
    void SetDateTime(TDateTime end, TDateTime start) { FForm->SetDateTime(end, start); }
    void Init() { FForm->Init(); }
    void HardCopy() { FForm->HardCopy(); }
    void BitmapCopy() { FForm->BitmapCopy(); }
};
