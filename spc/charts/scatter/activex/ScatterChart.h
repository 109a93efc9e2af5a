// TScatterChart: the panel that hosts the scatter chart form and forwards every operation to
// it; the ActiveX control wraps it and the scatter program places it on its main window. SRC
// becomes a loaded document, fetched through the browser when the host is a web page.
#pragma once

#include "platform/com/ClientSite.h"
#include "platform/ui/FormPanel.h"
#include "spc/charts/scatter/ScatterChartU.h"

#include <memory>
#include <string>

class TScatterChart : public TPanel {
    Q_OBJECT
public:
    explicit TScatterChart(QWidget *parent = nullptr);
    ~TScatterChart() override;

    std::string WebServerAddress; // httpserver
    std::string SRC() const { return FSRC; }
    void SetSRC(const std::string &text);
    void SetClientSite(std::shared_ptr<TClientSite> site) { FClientSite = std::move(site); }

    TScatterChartForm &Form() const { return *FForm; }

private:
    std::string FSRC;
    TFormPanel *FHost = nullptr;
    TScatterChartForm *FForm = nullptr;
    std::shared_ptr<TClientSite> FClientSite;
};
