// The Pareto panel: hosts the form and loads SRC. A document fetched in a browser page goes
// through a private temporary file, deleted once read.
#include "spc/charts/pareto/activex/PChart.h"

#include "platform/ui/Align.h"
#include "spc/charts/common/ChartDocumentFile.h"

TPChart::TPChart(QWidget *parent) : TPanel(parent, "PChart") {
    SetBevelOuter(bvNone);
    FHost = new TFormPanel(this, "FormPanel1");
    SetAlign(FHost, alClient);
    FForm = new TPChart1();
    FForm->FHostPanel = FHost;
    FHost->Dock(FForm);
}

TPChart::~TPChart() {
    FClientSite.reset();
    delete FForm;
}

void TPChart::SetSRC(const std::string &text) {
    FSRC = text;
    if (text.empty())
        return;
    FForm->FClientSite = FClientSite;
    FForm->InWeb = FClientSite && FClientSite->IsWebBrowser();
    FForm->FWebServer = FWebServer;
    LoadChartSource(FClientSite, text, [this](const std::string &path) { FForm->LoadParam(path); });
}
