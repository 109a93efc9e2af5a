// The panel an SPC chart control wraps and its program places on its main window: it hosts the
// chart's form docked over its whole area and keeps the client site and SRC; loading SRC is
// the chart's own.
#pragma once

#include "platform/com/ClientSite.h"
#include "platform/ui/Align.h"
#include "platform/ui/FormPanel.h"

#include <memory>
#include <string>

template <class TChartForm> class TChartFormPanel : public TPanel {
public:
    TChartFormPanel(QWidget *parent, const std::string &name) : TPanel(parent, name) {
        SetBevelOuter(bvNone);
        FHost = new TFormPanel(this, "FormPanel1");
        SetAlign(FHost, alClient);
        FForm = new TChartForm();
        FHost->Dock(FForm);
    }
    ~TChartFormPanel() override {
        FClientSite.reset();
        delete FForm;
    }

    std::string SRC() const { return FSRC; }
    void SetClientSite(std::shared_ptr<TClientSite> site) { FClientSite = std::move(site); }
    const std::shared_ptr<TClientSite> &ClientSite() const { return FClientSite; }
    TChartForm &Form() const { return *FForm; }

protected:
    std::string FSRC;
    TFormPanel *FHost = nullptr;
    TChartForm *FForm = nullptr;
    std::shared_ptr<TClientSite> FClientSite;
};
