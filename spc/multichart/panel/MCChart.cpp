// The multi chart's panel: hosts the form and loads SRC. A chart list fetched in a browser page
// goes through a private temporary file, deleted once read.
#include "spc/multichart/panel/MCChart.h"

#include "platform/ui/Align.h"
#include "shared/services/net/InternetRequest.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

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
    c.FDataHttpServer = FHttpServer;
    c.FWebRelName = value;
    if (!c.FbInWeb) {
        c.LoadPFile(FClientSite ? ResolveLocation(FClientSite->Location(), value) : value);
        return;
    }
    bool inBrowser = false;
    const std::string document = LoadUrlToStream(inBrowser, c.FClientSite, value);
    c.FbInWeb = inBrowser;
    if (document.empty())
        return;
    std::string path = (std::filesystem::temp_directory_path() / "XMLXXXXXX").string();
    const int fd = mkstemp(path.data());
    if (fd < 0)
        throw std::runtime_error("no temporary file for the chart list");
    const std::string bytes = document + "\r\n";
    const bool written = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    ::close(fd);
    if (written)
        c.LoadPFile(path);
    std::remove(path.c_str());
    if (!written)
        throw std::runtime_error("cannot write the temporary chart list " + path);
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
