// The p/np control's members: each forwards to the panel and its form; texts arrive as UTF-8.
// The client site passed by the last SetSrc serves every instance of the process.
#include "spc/charts/pnp/activex/KSPCPnPChartX.h"

#include "platform/system/MessageBox.h"
#include "spc/charts/common/ChartLanguage.h"
#include "spc/charts/common/ChartQuery.h"

namespace {

// A function-local static is created on first use, so it does not depend on the order in which
// globals are initialised. An empty pointer stands for no site.
std::shared_ptr<TClientSite> &ProcessSite() {
    static std::shared_ptr<TClientSite> site;
    return site;
}

} // namespace

TKSPCPnPChartX::TKSPCPnPChartX() {
    SwitchChartLanguageOnce();
}

TKSPCPnPChartX::~TKSPCPnPChartX() {
    // The end of one instance drops the site for all of them: a SetSRC on another instance then
    // passes an empty site until SetSrc is called again.
    ProcessSite().reset();
}

const TMemberTable &TKSPCPnPChartX::Members() const {
    using T = TKSPCPnPChartX;
    // Built once and shared by all instances. Callers may hold a member by its number instead of
    // its name, so a number in use must not move.
    static const TMemberTable table = [] {
        TMemberTable t("IKSPCPnPChartX");
        t.Method("LoadCSV", 201, &T::LoadCSV, {"path"})
            .Method("LoadParam", 202, &T::LoadParam, {"path"})
            .Method("SaveParam", 203, &T::SaveParam, {"path"})
            .Method("CSVSet", 204, &T::CSVSet)
            .Method("ChartParamSet", 205, &T::ChartParamSet)
            .Method("Init", 206, &T::Init)
            .Method("DBConnect", 207, &T::DBConnect)
            .Method("BitmapCopy", 208, &T::BitmapCopy)
            .Method("BitmapHardCopy", 209, &T::BitmapHardCopy)
            .Method("RuleSet", 210, &T::RuleSet)
            .Method("AlarmList", 211, &T::AlarmList)
            .Method("SetSrc", 212, &T::SetSrc, {"v"})
            .Method("DecodeXML", 213, &T::DecodeXML, {"mo", "str", "Value"})
            .Property("httpserver", 214, &T::GetHttpServer, &T::SetHttpServer);
        // The members shared by all chart panels are numbered from 215; the control's own go on at
        // 227 behind them.
        AddPanelMembers(t, 215)
            .Method("AlarmListSave", 227, &T::AlarmListSave, {"path"})
            .Method("AddData", 228, &T::AddData, {"Data", "rule"})
            .Method("ClearData", 229, &T::ClearData)
            .Method("ButtonsVisible", 230, &T::ButtonsVisible, {"flg"})
            .Method("SaveToBitmap", 231, &T::SaveToBitmap, {"path"})
            .Method("TitleName", 232, &T::TitleName, {"Title"})
            .Method("LeftAxisScale", 233, &T::LeftAxisScale, {"Max", "Min"})
            .Method("BottomAxisScale", 234, &T::BottomAxisScale, {"Cnt"})
            .Method("SamplingTimeSet", 235, &T::SamplingTimeSet, {"ToDate", "TimeScale"})
            .Method("CSVDataCols", 236, &T::CSVDataCols, {"Key", "np", "n", "flg"})
            .Method("CSVFilterSet", 237, &T::CSVFilterSet, {"flg", "Col", "Key"})
            .Method("ControlLinesSet", 238, &T::ControlLinesSet, {"Num", "At", "cl", "ucl", "lcl"})
            .Property("ValueFromTo", 239, &T::GetValueFromTo, &T::SetValueFromTo)
            .Property("SQL", 240, &T::GetSQL, &T::SetSQL);
        return t;
    }();
    return table;
}

const TEventTable *TKSPCPnPChartX::EventInterface() const {
    // Static because the caller receives a pointer to it.
    static const TEventTable events = TEventTable("IKSPCPnPChartXEvents");
    return &events;
}

QWidget *TKSPCPnPChartX::CreateControlWidget() {
    return new TPnPChart();
}

TPnPChart &TKSPCPnPChartX::Panel() {
    // The unchecked cast holds because CreateControlWidget makes nothing but a TPnPChart; the two
    // must change together.
    return *static_cast<TPnPChart *>(Widget());
}

void TKSPCPnPChartX::SetSrc(const std::string &value) {
    // The site is stored even for an empty text, which makes SetSrc("") a way to set the site
    // without loading. It has to come before SetSRC, which hands the panel the process site and
    // not this instance's own.
    ProcessSite() = ClientSite();
    if (!value.empty())
        SetSRC(value);
}

void TKSPCPnPChartX::DecodeXML(std::int32_t, const std::string &, bool &value) {
    value = false;
}

void TKSPCPnPChartX::SetSRC(const std::string &value) {
    Panel().SetClientSite(ProcessSite());
    Panel().SetSRC(value);
}

void TKSPCPnPChartX::SetValueFromTo(const std::string &text) {
    TDateTime start = 0, end = 0;
    // A text that does not parse, or an end not later than the start, leaves the form's period
    // untouched. The form takes the end and the length in days: 2024/01/01 to 2024/01/08 arrives
    // as the 8th and 7.
    if (ParseChartPeriod(text, start, end) && end > start)
        Form().SamplingTimeSet(end, end - start);
    else
        KvMessageBox("時刻指定に誤りがあります", "エラーメッセージ", MB_OK);
}
