// TPnPChart: the panel that hosts the p/np chart form and forwards every operation to it; the
// ActiveX control wraps it and the p/np program places it on its main window. SRC becomes a
// loaded document, fetched through the browser when the host is a web page.
#pragma once

#include "platform/com/ClientSite.h"
#include "platform/ui/FormPanel.h"
#include "spc/charts/pnp/PnPChartU.h"

#include <memory>
#include <string>

class TPnPChart : public TPanel {
    Q_OBJECT
public:
    explicit TPnPChart(QWidget *parent = nullptr);
    ~TPnPChart() override;

    std::string FWebServer; // httpserver
    std::string SRC() const { return FSRC; }
    // Loads the document SRC names (nothing for an empty text) through the client site.
    void SetSRC(const std::string &text);
    void SetClientSite(std::shared_ptr<TClientSite> site) { FClientSite = std::move(site); }

    TPnPChartForm &Form() const { return *FForm; }

private:
    std::string FSRC;
    TFormPanel *FHost = nullptr;
    TPnPChartForm *FForm = nullptr;
    std::shared_ptr<TClientSite> FClientSite;
};
