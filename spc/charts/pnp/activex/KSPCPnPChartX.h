// TKSPCPnPChartX: the p/np chart as an ActiveX-style control (class KSPCPnPChartX, interface
// IKSPCPnPChartX, events IKSPCPnPChartXEvents, which has none). It wraps the panel TPnPChart
// and forwards each member to it; failures become error results of the call.
#pragma once

#include "platform/com/FormControl.h"
#include "spc/charts/pnp/activex/PnPChart.h"

#include <cstdint>
#include <string>

// Containers find the control by these two texts, and the class id is what the registry leads to
// the module, so a change cuts off everything already registered or saved with them.
inline constexpr const char *KSPCPnPChartXClassId = "{0EEBBE47-04F4-4DAE-BEE1-0B0191B76AEC}";
inline constexpr const char *KSPCPnPChartXProgId = "KspcPnpControl.KSPCPnPChartX";

// Most members are one-line calls into the form; those defined outside the class involve the
// client site, a check of the text or a fixed result.
class TKSPCPnPChartX : public TFormControl {
public:
    TKSPCPnPChartX();
    ~TKSPCPnPChartX() override;

    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(800, 520); }

    TPnPChart &Panel();

protected:
    QWidget *CreateControlWidget() override;
    QWidget *FormWidget() override { return &Panel(); }
    std::string GetSRC() override { return Panel().SRC(); }
    // Behind the SRC property. Unlike SetSrc, whose name differs only in case, it does not take
    // over this instance's client site but uses the one already stored for the process.
    void SetSRC(const std::string &value) override;

private:
    TPnPChartForm &Form() { return Panel().Form(); }
    void LoadCSV(const std::string &path) { Form().LoadCSV(path); }
    void LoadParam(const std::string &path) { Form().LoadParam(path); }
    void SaveParam(const std::string &path) { Form().SaveParam(path); }
    void CSVSet() { Form().CSVSet(); }
    void ChartParamSet() { Form().ChartParamSet(); }
    void Init() { Form().Init(); }
    void DBConnect() { Form().DBConnect(); }
    // The public name and the form's name differ here: BitmapCopy runs CopyToExcel.
    void BitmapCopy() { Form().CopyToExcel(); }
    void BitmapHardCopy() { Form().BitmapHardCopy(); }
    void RuleSet() { Form().RuleSet(); }
    void AlarmList() { Form().AlarmList(); }
    void SetSrc(const std::string &value);
    void DecodeXML(std::int32_t mo, const std::string &str, bool &value);
    // The value stays in the panel and reaches the form only when a document is loaded, so
    // httpserver is to be set before SRC.
    std::string GetHttpServer() { return Panel().FWebServer; }
    void SetHttpServer(const std::string &value) { Panel().FWebServer = value; }
    void AlarmListSave(const std::string &path) { Form().AlarmListSave(path); }
    // The rule number goes back through the by-reference argument, not as the result of the call.
    void AddData(const std::string &data, std::int32_t &rule) { rule = Form().AddData(data); }
    void ClearData() { Form().ClearData(); }
    void ButtonsVisible(bool flg) { Form().ButtonsVisible(flg); }
    void SaveToBitmap(const std::string &path) { Form().SaveToBitmap(path); }
    void TitleName(const std::string &title) { Form().TitleName(title); }
    void LeftAxisScale(std::int32_t max, std::int32_t min) { Form().LeftAxisScale(max, min); }
    void BottomAxisScale(std::int32_t count) { Form().BottomAxisScale(count); }
    // The time scale is a length in days, as in SetValueFromTo, which ends in the same form call.
    void SamplingTimeSet(TVarDate toDate, double timeScale) { Form().SamplingTimeSet(toDate.Value, timeScale); }
    void CSVDataCols(std::int32_t key, std::int32_t np, std::int32_t n, bool flg) {
        Form().CSVDataCols(key, np, n, flg);
    }
    void CSVFilterSet(bool flg, std::int32_t col, const std::string &key) { Form().CSVFilterSet(flg, col, key); }
    void ControlLinesSet(std::int32_t num, bool at, double cl, double ucl, double lcl) {
        Form().ControlLinesSet(num, at, cl, ucl, lcl);
    }
    std::string GetValueFromTo() { return Form().GetValueFromTo(); }
    void SetValueFromTo(const std::string &text);
    // Reading SQL gives an empty text whatever was set; the query itself is kept in the form's
    // settings.
    std::string GetSQL() { return {}; }
    void SetSQL(const std::string &text) { Form().SetSQL(text); }
};
