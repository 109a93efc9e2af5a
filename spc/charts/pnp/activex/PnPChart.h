// TPnPChart: the panel that hosts the p/np chart form and forwards every operation to it; the
// ActiveX control wraps it and the p/np program places it on its main window. SRC becomes a
// loaded document, fetched through the browser when the host is a web page.
#pragma once

#include "spc/charts/common/ChartFormPanel.h"
#include "spc/charts/pnp/PnPChartU.h"

#include <string>

class TPnPChart : public TChartFormPanel<TPnPChartForm> {
    Q_OBJECT
public:
    explicit TPnPChart(QWidget *parent = nullptr);

    std::string FWebServer; // httpserver
    // Loads the document SRC names (nothing for an empty text) through the client site.
    void SetSRC(const std::string &text);
};
