// TScatterChart: the panel that hosts the scatter chart form and forwards every operation to
// it; the ActiveX control wraps it and the scatter program places it on its main window. SRC
// becomes a loaded document, fetched through the browser when the host is a web page.
#pragma once

#include "spc/charts/common/ChartFormPanel.h"
#include "spc/charts/scatter/ScatterChartU.h"

#include <string>

class TScatterChart : public TChartFormPanel<TScatterChartForm> {
    Q_OBJECT
public:
    explicit TScatterChart(QWidget *parent = nullptr);

    std::string WebServerAddress; // httpserver
    void SetSRC(const std::string &text);
};
