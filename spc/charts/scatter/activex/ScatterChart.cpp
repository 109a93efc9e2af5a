// The scatter panel: hosts the form and loads SRC.
#include "spc/charts/scatter/activex/ScatterChart.h"

#include "spc/charts/common/ChartDocumentFile.h"

// Ties the form to its host panel and turns an assigned SRC into a loaded document; an empty text
// is kept but loads nothing.
TScatterChart::TScatterChart(QWidget *parent) : TChartFormPanel(parent, "ScatterChart") {
    FForm->FHostPanel = FHost;
}

void TScatterChart::SetSRC(const std::string &text) {
    FSRC = text;
    if (text.empty())
        return;
    // Set before the load, so that LoadParam already runs with the site and the server address in
    // place.
    FForm->FClientSite = FClientSite;
    FForm->InWeb = FClientSite && FClientSite->IsWebBrowser();
    FForm->WebServerAddress = WebServerAddress;
    LoadChartSource(FClientSite, text,
                    [this](const std::string &path, const std::string &shown) { FForm->LoadParam(path, shown); });
}
