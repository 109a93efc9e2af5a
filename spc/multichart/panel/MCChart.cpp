// The multi chart's panel: hosts the form and loads SRC. A chart list fetched in a browser page
// goes through a private temporary file, deleted once read.
#include "spc/multichart/panel/MCChart.h"

#include "platform/ui/Align.h"
#include "shared/services/net/InternetRequest.h"
#include "spc/charts/common/FetchedDocument.h"

TMCChart::TMCChart(QWidget *parent) : TPanel(parent, "MCChart") {
    SetBevelOuter(bvNone);
    FHost = new TFormPanel(this, "FormPanel1");
    SetAlign(FHost, alClient);
    FForm = new TMControlChart();
    FHost->Dock(FForm);
    FForm->Init();
}

TMCChart::~TMCChart() {
    FClientSite.reset();
    delete FForm;
}

void TMCChart::SetSRC(const std::string &value) {
    FSRC = value;
    if (value.empty())
        return;
    TMChartEngine &c = Chart();
    c.FClientSite = [s = FClientSite] { return s ? s->Location() : std::string(); };
    c.FbInWeb = FClientSite && FClientSite->IsWebBrowser();
    c.FBaseURL.clear();
    c.FDataHttpServer = FHttpServer;
    c.FWebRelName = value;
    if (!c.FbInWeb) {
        c.LoadPFile(FClientSite ? ResolveLocation(FClientSite->Location(), value) : value);
        return;
    }
    // The items of the list are fetched from the list's folder, given relative to the page.
    c.FBaseURL = ResolveAgainstPage("", c.FClientSite);
    bool inBrowser = false;
    const std::string document = LoadUrlToStream(inBrowser, c.FClientSite, value);
    c.FbInWeb = inBrowser;
    if (document.empty())
        return;
    const TFetchedDocument list(document);
    c.LoadPFile(list.Path());
}

void TMCChart::NewFile() {
    Chart().ClearParamList();
    Chart().Init();
}

void TMCChart::SetSQL(const std::string &sql) {
    if (!sql.empty())
        Chart().SQLSet(sql + " ---");
}

void TMCChart::SetBtnVisible(bool visible) {
    Chart().FButtonBarHidden = !visible;
    Chart().VisibleButtonList(Chart().FButtonBarHidden);
}

void TMCChart::SetLotCnt(int value) {
    Chart().FLotCnt = value;
    Chart().LoadData();
}
