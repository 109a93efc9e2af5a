// The scatter panel: hosts the form and loads SRC.
#include "spc/charts/scatter/activex/ScatterChart.h"

#include "platform/ui/Align.h"
#include "spc/charts/common/ChartDocumentFile.h"

TScatterChart::TScatterChart(QWidget *parent) : TPanel(parent, "ScatterChart") {
    SetBevelOuter(bvNone);
    FHost = new TFormPanel(this, "FormPanel1");
    SetAlign(FHost, alClient);
    FForm = new TScatterChartForm();
    FForm->FHostPanel = FHost;
    FHost->Dock(FForm);
}

TScatterChart::~TScatterChart() {
    FClientSite.reset();
    delete FForm;
}

void TScatterChart::SetSRC(const std::string &text) {
    FSRC = text;
    if (text.empty())
        return;
    FForm->FClientSite = FClientSite;
    FForm->InWeb = FClientSite && FClientSite->IsWebBrowser();
    FForm->WebServerAddress = WebServerAddress;
    LoadChartSource(FClientSite, text, [this](const std::string &path) { FForm->LoadParam(path); });
}
