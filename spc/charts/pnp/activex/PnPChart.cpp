// The p/np panel: hosts the form and loads SRC.
#include "spc/charts/pnp/activex/PnPChart.h"

#include "platform/ui/Align.h"
#include "spc/charts/common/ChartDocumentFile.h"

TPnPChart::TPnPChart(QWidget *parent) : TPanel(parent, "PnPChart") {
    SetBevelOuter(bvNone);
    FHost = new TFormPanel(this, "FormPanel1");
    SetAlign(FHost, alClient);
    FForm = new TPnPChartForm();
    FForm->FHostPanel = FHost;
    FHost->Dock(FForm);
}

TPnPChart::~TPnPChart() {
    FClientSite.reset();
    delete FForm;
}

void TPnPChart::SetSRC(const std::string &text) {
    FSRC = text;
    if (text.empty())
        return;
    FForm->FClientSite = FClientSite;
    FForm->InWeb = FClientSite && FClientSite->IsWebBrowser();
    FForm->FWebServer = FWebServer;
    LoadChartSource(FClientSite, text, [this](const std::string &path) { FForm->LoadParam(path); });
}
