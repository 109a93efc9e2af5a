// The Pareto panel: hosts the form and loads SRC. A document fetched in a browser page goes
// through a private temporary file, deleted once read.
#include "spc/charts/pareto/activex/PChart.h"

#include "platform/ui/Align.h"
#include "shared/services/net/InternetRequest.h"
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
    const TSiteLocation site = [s = FClientSite] { return s ? s->Location() : std::string(); };
    FForm->InWeb = FClientSite && FClientSite->IsWebBrowser();
    if (!FForm->InWeb) {
        FForm->LoadParam(FClientSite ? ResolveLocation(FClientSite->Location(), text) : text);
        return;
    }
    bool inBrowser = false;
    const std::string document = LoadUrlToStream(inBrowser, site, text);
    FForm->FWebServer = FWebServer;
    ReadThroughTemporaryFile(document, [this](const std::string &path) { FForm->LoadParam(path); });
}
