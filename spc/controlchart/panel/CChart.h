// TCChart: the host panel of the control chart. It embeds the chart form, owns the settings
// document's source (a path, or an address fetched through the hosting page's server), the
// date-window and query texts, the rule-script file and the rule switches, and passes the
// other operations on to the chart form.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "shared/services/net/UrlUtil.h"
#include "spc/controlchart/panel/ControlChart.h"

#include <string>

class TFormPanel;

class TCChart : public TPanel {
public:
    explicit TCChart(QWidget *owner = nullptr);
    ~TCChart() override;

    std::string FHTTPServ0; // httpserver
    std::string FSrc;
    bool fbDoException = false;
    TSiteLocation FClientSite;

    TControlChart &Chart() { return *FChartForm; }

    void SetSrc(const std::string &v);
    const std::string &Src() const { return FSrc; }
    // shown: how messages name the document; the path by default.
    void LoadParam(const std::string &path, const std::string &shown = {});
    void SaveParam(const std::string &path);
    void NewFile();
    void SetRDate(const std::string &Value);
    void SetLDate(const std::string &Value);
    void SetValueFromTo(const std::string &Value);
    void SetSQL(const std::string &Value);
    std::string GetSQL() const { return FChartForm->SQLGet(); }
    std::string GetSQLXRS(int32_t id) const;
    void SetSQLXRS(int32_t id, const std::string &SQL);
    void SetLotCnt(int32_t Value);
    int32_t GetLotCnt() const { return FChartForm->FLotCnt; }
    void SaveTCLRule(const std::string &path);
    void LoadTCLRule(const std::string &path);
    void SetRuleEnable(int32_t RuleNo, bool Enable);
    bool GetRuleEnable(int32_t RuleNo) const;
    bool DecodeXML(int32_t mo, const std::string &str);

private:
    TFormPanel *FFormPanel = nullptr;
    TControlChart *FChartForm = nullptr;
};
