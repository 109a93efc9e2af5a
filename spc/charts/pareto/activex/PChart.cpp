// The Pareto panel: hosts the form and loads SRC. A document fetched in a browser page goes
// through a private temporary file, deleted once read.
#include "spc/charts/pareto/activex/PChart.h"

#include "spc/charts/common/ChartDocumentFile.h"

TPChart::TPChart(QWidget *parent) : TChartFormPanel(parent, "PChart") {
    FForm->FHostPanel = FHost;
}

void TPChart::SetSRC(const std::string &text) {
    FSRC = text;
    if (text.empty())
        return;
    FForm->FClientSite = FClientSite;
    FForm->InWeb = FClientSite && FClientSite->IsWebBrowser();
    FForm->FWebServer = FWebServer;
    LoadChartSource(FClientSite, text,
                    [this](const std::string &path, const std::string &shown) { FForm->LoadParam(path, shown); });
}
