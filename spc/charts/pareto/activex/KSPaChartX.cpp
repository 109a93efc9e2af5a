// The Pareto control's members: each forwards to the panel and its form; texts arrive as UTF-8.
#include "spc/charts/pareto/activex/KSPaChartX.h"

#include "platform/system/MessageBox.h"
#include "spc/charts/common/ChartLanguage.h"
#include "spc/charts/common/ChartQuery.h"

#include <stdexcept>
#include <vector>

// Publishes the chart's members by name and number and passes each call on to a hosted TPChart,
// which CreateControlWidget makes and Panel reaches again. Most calls go straight through from the
// header; the ones with a body here first parse a period, check its order, close a query or hand
// over the client site. The member and event tables are built on first use and then shared by all
// instances.
TKSPaChartX::TKSPaChartX() {
    SwitchChartLanguageOnce();
}

const TMemberTable &TKSPaChartX::Members() const {
    using T = TKSPaChartX;
    static const TMemberTable table = [] {
        TMemberTable t("IKSPaChartX");
        t.Method("LoadParam", 201, &T::LoadParam, {"path"})
            .Method("SaveParam", 202, &T::SaveParam, {"path"})
            .Method("LoadCSV", 203, &T::LoadCSV, {"path"})
            .Method("LoadDB", 204, &T::LoadDB)
            .Method("StyleSet", 205, &T::StyleSet)
            .Method("StartTimeSet", 206, &T::StartTimeSet)
            .Method("Init", 207, &T::Init)
            .Method("HardCopy", 208, &T::HardCopy)
            .Method("BitmapCopy", 209, &T::BitmapCopy)
            .Method("SetSrc", 210, &T::SetSrc, {"v"})
            .Method("about", 211, &T::About)
            .Method("DecodeXML", 212, &T::DecodeXML, {"mo", "str", "Value"})
            .Property("httpserver", 213, &T::GetHttpServer, &T::SetHttpServer);
        // AddPanelMembers numbers its members from 214 to 225, with Enabled at -514, so the
        // chart's own members resume at 226. A member added among these moves the numbers that
        // follow.
        AddPanelMembers(t, 214)
            .Method("SetDateTime", 226, &T::SetDateTime, {"fromTime", "toTime"})
            .Method("ButtonsDrowLock", 227, &T::ButtonsDrowLock, {"flag"})
            .Method("TitleName", 228, &T::TitleName, {"Name"})
            .Method("UnitName", 229, &T::UnitName, {"Name"})
            .Method("LeftAxisScale", 230, &T::LeftAxisScale, {"At", "Val"})
            .Method("BottomAxisCnt", 231, &T::BottomAxisCnt, {"Cnt"})
            .Method("CodeConvert", 232, &T::CodeConvert, {"flg", "str"})
            .Method("SaveToBitmap", 233, &T::SaveToBitmap, {"path"})
            .Property("ValueFromTo", 234, &T::GetValueFromTo, &T::SetValueFromTo)
            .Property("SQL", 235, &T::GetSQL, &T::SetSQL);
        return t;
    }();
    return table;
}

const TEventTable *TKSPaChartX::EventInterface() const {
    static const TEventTable events = TEventTable("IKSPaChartXEvents");
    return &events;
}

QWidget *TKSPaChartX::CreateControlWidget() {
    return new TPChart();
}

TPChart &TKSPaChartX::Panel() {
    // The cast holds because CreateControlWidget returns a TPChart; the two must change together.
    return *static_cast<TPChart *>(Widget());
}

void TKSPaChartX::DecodeXML(std::int32_t, const std::string &, bool &value) {
    value = false;
}

void TKSPaChartX::SetSRC(const std::string &value) {
    // The site goes first because TPChart::SetSRC uses it to load the text and to set InWeb.
    Panel().SetClientSite(ClientSite());
    Panel().SetSRC(value);
}

void TKSPaChartX::SetValueFromTo(const std::string &text) {
    TDateTime start = 0, end = 0;
    if (!ParseChartPeriod(text, start, end))
        throw std::invalid_argument("ValueFromTo: not a period: " + text);
    // An end equal to the start also gets the message, and the old period stays. The panel takes
    // the end first.
    if (end > start)
        Panel().SetDateTime(end, start);
    else
        KvMessageBox("時刻指定に誤りがあります", "エラーメッセージ", MB_OK);
}

void TKSPaChartX::SetSQL(const std::string &text) {
    // "select 1, 2\r\n" is stored as "select 1, 2\r\n---"; an empty text leaves the stored query
    // alone.
    if (!text.empty())
        Panel().Form().SetSQL(text + "---");
}
