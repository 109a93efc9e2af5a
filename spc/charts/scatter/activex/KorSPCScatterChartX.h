// TKorSPCScatterChartX: the scatter chart as an ActiveX-style control (class
// KorSPCScatterChartX, interface IKorSPCScatterChartX, events IKorSPCScatterChartXEvents, which
// has none). It wraps the panel TScatterChart; failures become error results of the call.
#pragma once

#include "platform/com/FormControl.h"
#include "spc/charts/scatter/activex/ScatterChart.h"

#include <cstdint>
#include <string>

// Exposes the scatter chart to a host program as a control with named methods and properties. A
// call arrives through the table from Members() and is passed on to the panel or to the form
// inside it, which hold the settings, points and statistics. The control keeps no chart data of
// its own, so getters read the form's current state. Several setters drop empty or out-of-range
// values without an error, leaving the former setting in force. The two identifiers below are what
// a host uses to find the control, so they must stay as they are.
inline constexpr const char *KorSPCScatterChartXClassId = "{EF0051BA-CC35-4621-8306-A97EC5B38CDC}";
inline constexpr const char *KorSPCScatterChartXProgId = "KspcScatterControl.KorSPCScatterChartX";

// Overrides of TFormControl provide the widget, member table and source; the private one-line
// members exist to be entered in that table. A new member needs both its function here and an
// entry with an unused number in Members().
class TKorSPCScatterChartX : public TFormControl {
public:
    TKorSPCScatterChartX();
    ~TKorSPCScatterChartX() override;

    const TMemberTable &Members() const override;
    const TEventTable *EventInterface() const override;
    QSize DefaultSize() const override { return QSize(640, 480); }

    TScatterChart &Panel();

protected:
    QWidget *CreateControlWidget() override;
    QWidget *FormWidget() override { return &Panel(); }
    std::string GetSRC() override { return Panel().SRC(); }
    void SetSRC(const std::string &value) override;

private:
    // Fetched anew at each call; no reference to the form is stored in the control.
    TScatterChartForm &Form() { return Panel().Form(); }
    void LoadCSV(const std::string &path) { Form().LoadCSV(path); }
    void ChartParamSet() { Form().ChartParamSet(); }
    void LoadParam(const std::string &path) { Form().LoadParam(path); }
    void SaveParam(const std::string &path) { Form().SaveParam(path); }
    void HardCopy() { Form().HardCopy(); }
    void BitmapCopy() { Form().BitmapCopy(); }
    void Init() { Form().Init(); }
    // Loading goes through the form's SetDBConnect, not through a method of the same name.
    void LoadDB() { Form().SetDBConnect(); }
    void NowTimeSet() { Form().NowTimeSet(); }
    // The two doubles are passed on as they come; the comparison of start and end belongs to
    // SetValueFromTo.
    void SamplingTimeSet(double from, double to) { Form().SamplingTimeSet(from, to); }
    void SamplingTimeScale() { Form().SamplingTimeScale(); }
    void SamplingTime() { Form().SamplingTime(); }
    void ButtonDrowLock(bool flg) { Form().ButtonDrowLock = flg; }
    void SetSrc(const std::string &value) { Panel().SetSRC(value); }
    bool DecodeXML(std::int32_t, const std::string &) { return false; }
    std::string GetHttpServer() { return Panel().WebServerAddress; }
    void SetHttpServer(const std::string &value) { Panel().WebServerAddress = value; }
    void SaveToBitmap(const std::string &path) { Form().SaveToBitmap(path); }
    void TitleName(const std::string &name) { Form().TitleName(name); }
    void LeftAxisTitle(const std::string &text) { Form().LeftAxisTitle(text); }
    void BottomAxisTitle(const std::string &text) { Form().BottomAxisTitle(text); }
    void LeftAxisScale(bool flg, double max, double min) { Form().LeftAxisScale(flg, max, min); }
    void BottomAxisScale(bool flg, double max, double min) { Form().BottomAxisScale(flg, max, min); }
    std::string GetValueFromTo() { return Form().GetValueFromTo(); }
    void SetValueFromTo(const std::string &text);
    // The statement cannot be read back: the property yields an empty text whatever was set.
    std::string GetSQL() { return {}; }
    // An empty text leaves the current statement in place. Any other gets "---" added, so "SELECT
    // 1" reaches the form as "SELECT 1---".
    void SetSQL(const std::string &text) {
        if (!text.empty())
            Form().SetSQL(text + "---");
    }
    std::int32_t GetTitleSize() { return Form().GetTitleSize(); }
    // Zero and negative sizes are ignored, so a read afterwards returns the former size.
    void SetTitleSize(std::int32_t size) {
        if (size > 0)
            Form().SetTitleSize(size);
    }
    void GetLeftAxisScale(bool &flag, double &max, double &min);
    void GetBottomAxisScale(bool &flag, double &max, double &min);
    // Gives the r of the last statistics. It is 0 as well when r could not be formed, for example
    // with fewer than two points or with all X equal.
    void GetCorrelationCoefficient(double &value) { value = Form().Stats.CorrelationR; }
    bool GetLeftAxisDigitEnabled() { return Form().Settings.bYDms; }
    void SetLeftAxisDigitEnabled(bool on) { Form().LeftAxisDigitEnabled(on); }
    std::int32_t GetLeftAxisDigit() { return Form().Settings.YDms; }
    // Here 0 is accepted, unlike in SetTitleSize, since no decimals is a valid choice; only
    // negative values are ignored. Left stands for the Y settings, as in the getter.
    void SetLeftAxisDigit(std::int32_t digits) {
        if (digits >= 0)
            Form().LeftAxisDigit(digits);
    }
    bool GetBottomAxisDigitEnabled() { return Form().Settings.bXDms; }
    void SetBottomAxisDigitEnabled(bool on) { Form().BottomAxisDigitEnabled(on); }
    std::int32_t GetBottomAxisDigit() { return Form().Settings.XDms; }
    // The same rule for the X settings: 0 passes, a negative number changes nothing.
    void SetBottomAxisDigit(std::int32_t digits) {
        if (digits >= 0)
            Form().BottomAxisDigit(digits);
    }
    std::int32_t GetSoukanDigit() { return Form().Settings.SokanPoint; }
    // These are the decimals of r in the title. ScatterFixed prints at most 20, even if a larger
    // number is set.
    void SetSoukanDigit(std::int32_t digits) {
        if (digits >= 0)
            Form().SoukanDigit(digits);
    }
};
