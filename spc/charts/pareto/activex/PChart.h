// TPChart: the panel that hosts the Pareto chart form and forwards every operation to it; the
// ActiveX control wraps it and the Pareto program places it on its main window. It also turns
// SRC into a loaded document, fetched through the browser when the host is a web page.
#pragma once

#include "platform/com/ClientSite.h"
#include "platform/ui/FormPanel.h"
#include "spc/charts/pareto/PChartU.h"

#include <memory>
#include <string>

class TPChart : public TPanel {
    Q_OBJECT
public:
    explicit TPChart(QWidget *parent = nullptr);
    ~TPChart() override;

    std::string FWebServer;
    std::string SRC() const { return FSRC; }
    // Loads the document SRC names (nothing for an empty text).
    void SetSRC(const std::string &text);
    void SetClientSite(std::shared_ptr<TClientSite> site) { FClientSite = std::move(site); }
    const std::shared_ptr<TClientSite> &ClientSite() const { return FClientSite; }

    TPChart1 &Form() const { return *FForm; }

    void LoadParam(const std::string &path) { FForm->LoadParam(path); }
    void SaveParam(const std::string &path) { FForm->SaveParam(path); }
    void LoadCSV(const std::string &path) { FForm->LoadCSV(path); }
    void LoadDB() { FForm->LoadDB(); }
    void StyleSet() { FForm->StyleSet(); }
    void StartTimeSet() { FForm->StartTimeSet(); }
    std::string GetValueFromTo() const { return FForm->GetValueFromTo(); }
    void SetDateTime(TDateTime end, TDateTime start) { FForm->SetDateTime(end, start); }
    void Init() { FForm->Init(); }
    void HardCopy() { FForm->HardCopy(); }
    void BitmapCopy() { FForm->BitmapCopy(); }

private:
    std::string FSRC;
    TFormPanel *FHost = nullptr;
    TPChart1 *FForm = nullptr;
    std::shared_ptr<TClientSite> FClientSite;
};
