// TMCChart: the panel that carries the multi chart: it hosts the chart form, keeps the
// chart-list document's source (a path, or an address fetched through the hosting page) and the
// web data server, and passes every other operation on to the form.
#pragma once

#include "platform/com/ClientSite.h"
#include "platform/ui/FormPanel.h"
#include "spc/multichart/panel/MControlChart.h"

#include <memory>
#include <string>

class TMCChart : public TPanel {
    Q_OBJECT
public:
    explicit TMCChart(QWidget *parent = nullptr);
    ~TMCChart() override;

    std::string FHttpServer; // httpserver
    void SetClientSite(std::shared_ptr<TClientSite> site) { FClientSite = std::move(site); }

    TMControlChart &Form() const { return *FForm; }
    TMChartEngine &Chart() const { return FForm->Engine(); }

    const std::string &SRC() const { return FSRC; }
    // Loads the chart list the source names; an empty source loads nothing.
    void SetSRC(const std::string &value);
    void LoadPFile(const std::string &path) { Chart().LoadPFile(path); }
    void SavePFile(const std::string &path) { Chart().SavePFile(path); }
    void NewFile();
    void ParamList() { Chart().ParamList(); }
    void BitmapCopy() { Chart().BitmapCopy(); }
    void BitmapHardCopy() { Chart().BitmapHardCopy(); }
    // A query text gets " ---" after it; an empty one changes nothing.
    void SetSQL(const std::string &sql);
    std::string GetSQL() const { return Chart().SQLGet(); }
    void SetBtnVisible(bool visible);
    bool GetBtnVisible() const { return !Chart().FButtonBarHidden; }
    void SetLotCnt(int value);
    void SetRuleEnable(int ruleNo, bool enable) { Chart().SetRuleEnable(ruleNo, enable ? "1" : "0"); }
    bool GetRuleEnable(int ruleNo) const { return Chart().GetRuleEnable(ruleNo) == "1"; }

private:
    std::string FSRC;
    TFormPanel *FHost = nullptr;
    TMControlChart *FForm = nullptr;
    std::shared_ptr<TClientSite> FClientSite;
};
