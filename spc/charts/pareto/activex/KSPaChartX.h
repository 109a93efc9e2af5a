// TKSPaChartX: the Pareto chart as an ActiveX-style control (class KSPaChartX, interface
// IKSPaChartX, events IKSPaChartXEvents, which has none). It wraps the panel TPChart and
// forwards each member to it; failures become error results of the call.
#pragma once

#include "platform/com/FormControl.h"
#include "spc/charts/pareto/activex/PChart.h"

#include <string>

// Declares an adapter that holds no data of its own: the settings, the SRC text and the server
// name live in the panel and its form. Containers reach the private one-line methods through the
// table that Members returns, so a method added here also needs an entry there. Some of them call
// the panel, others go past it to the form.
inline constexpr const char *KSPaChartXClassId = "{30205C01-2295-46CF-A0A9-BAB209BA56F1}";
inline constexpr const char *KSPaChartXProgId = "KspcParetoControl.KSPaChartX";

class TKSPaChartX : public TFormControl {
public:
    TKSPaChartX();

    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(640, 480); }

    TPChart &Panel();

protected:
    QWidget *CreateControlWidget() override;
    QWidget *FormWidget() override { return &Panel(); }
    std::string GetSRC() override { return Panel().SRC(); }
    void SetSRC(const std::string &value) override;

private:
    void LoadParam(const std::string &path) { Panel().LoadParam(path); }
    void SaveParam(const std::string &path) { Panel().SaveParam(path); }
    void LoadCSV(const std::string &path) { Panel().LoadCSV(path); }
    void LoadDB() { Panel().LoadDB(); }
    void StyleSet() { Panel().StyleSet(); }
    void StartTimeSet() { Panel().StartTimeSet(); }
    void Init() { Panel().Init(); }
    void HardCopy() { Panel().HardCopy(); }
    void BitmapCopy() { Panel().BitmapCopy(); }
    // Unlike putting the SRC property, this leaves the panel's client site as it was, so a
    // relative name uses the site from an earlier SRC.
    void SetSrc(const std::string &value) { Panel().SetSRC(value); }
    void About() { Panel().Form().About(); }
    void DecodeXML(std::int32_t mo, const std::string &str, bool &value);
    std::string GetHttpServer() { return Panel().FWebServer; }
    // Only stored at this point; TPChart::SetSRC copies it to the form, so it has to be put before
    // SRC to count for that load.
    void SetHttpServer(const std::string &value) { Panel().FWebServer = value; }
    // Callers give the start first and the panel takes the end first, hence the exchange.
    void SetDateTime(TVarDate fromTime, TVarDate toTime) { Panel().SetDateTime(toTime.Value, fromTime.Value); }
    void ButtonsDrowLock(bool flag) { Panel().Form().ButtonsDrowLock(flag); }
    void TitleName(const std::string &name) { Panel().Form().TitleName(name); }
    void UnitName(const std::string &name) { Panel().Form().UnitName(name); }
    void LeftAxisScale(bool at, std::int32_t value) { Panel().Form().LeftAxisScale(at, value); }
    void BottomAxisCnt(std::int32_t count) { Panel().Form().BottomAxisCnt(count); }
    void CodeConvert(bool flag, const std::string &str) { Panel().Form().CodeConvert(flag, str); }
    void SaveToBitmap(const std::string &path) { Panel().Form().SaveToBitmap(path); }
    std::string GetValueFromTo() { return Panel().GetValueFromTo(); }
    void SetValueFromTo(const std::string &text);
    // Reads as an empty text even after a put; the query itself is in the form's settings.
    std::string GetSQL() { return {}; }
    void SetSQL(const std::string &text);
};
