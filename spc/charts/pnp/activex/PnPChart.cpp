// The p/np panel: hosts the form and loads SRC.
#include "spc/charts/pnp/activex/PnPChart.h"

#include "spc/charts/common/ChartDocumentFile.h"

TPnPChart::TPnPChart(QWidget *parent) : TChartFormPanel(parent, "PnPChart") {
    FForm->FHostPanel = FHost;
}

void TPnPChart::SetSRC(const std::string &text) {
    // Kept even when empty, so that SRC reads back as set; an empty text leaves the shown chart
    // alone.
    FSRC = text;
    if (text.empty())
        return;
    // The form gets its site, web flag and server before the load starts.
    FForm->FClientSite = FClientSite;
    FForm->InWeb = FClientSite && FClientSite->IsWebBrowser();
    FForm->FWebServer = FWebServer;
    LoadChartSource(FClientSite, text,
                    [this](const std::string &path, const std::string &shown) { FForm->LoadParam(path, shown); });
}
