// The scatter control's members: each forwards to the panel and its form; texts arrive as
// UTF-8. The client site of the last SRC put serves every instance of the deliverable.
#include "spc/charts/scatter/activex/KorSPCScatterChartX.h"

#include "platform/system/MessageBox.h"
#include "spc/charts/common/ChartLanguage.h"
#include "spc/charts/common/ChartQuery.h"

#include <stdexcept>

namespace {

// Returns the slot itself by reference, so callers can replace or clear the site through it. It is
// created empty on first use.
std::shared_ptr<TClientSite> &SharedSite() {
    static std::shared_ptr<TClientSite> site;
    return site;
}

} // namespace

TKorSPCScatterChartX::TKorSPCScatterChartX() {
    SwitchChartLanguageOnce();
}

TKorSPCScatterChartX::~TKorSPCScatterChartX() {
    SharedSite().reset();
}

// The table is built on the first call and serves all instances, so it may hold only member
// functions and no state of one control. Callers reach members by these names and numbers; odd
// spellings such as "ButtonDrowLock" belong to the interface and cannot be tidied without breaking
// them.
const TMemberTable &TKorSPCScatterChartX::Members() const {
    using T = TKorSPCScatterChartX;
    static const TMemberTable table = [] {
        TMemberTable t("IKorSPCScatterChartX");
        t.Method("LoadCSV", 201, &T::LoadCSV, {"path"})
            .Method("ChartParamSet", 202, &T::ChartParamSet)
            .Method("LoadParam", 203, &T::LoadParam, {"path"})
            .Method("SaveParam", 204, &T::SaveParam, {"path"})
            .Method("HardCopy", 205, &T::HardCopy)
            .Method("BitmapCopy", 206, &T::BitmapCopy)
            .Method("Init", 207, &T::Init)
            .Method("LoadDB", 208, &T::LoadDB)
            .Method("NowTimeSet", 209, &T::NowTimeSet)
            .Method("SamplingTimeSet", 210, &T::SamplingTimeSet, {"Fromdt", "Todt"})
            .Method("SamplingTimeScale", 211, &T::SamplingTimeScale)
            .Method("SamplingTime", 212, &T::SamplingTime)
            .Method("ButtonDrowLock", 213, &T::ButtonDrowLock, {"flg"})
            .Method("SetSrc", 214, &T::SetSrc, {"v"})
            .Method("DecodeXML", 215, &T::DecodeXML, {"mo", "str"})
            .Property("httpserver", 216, &T::GetHttpServer, &T::SetHttpServer);
        // The panel's common members are numbered from 217 and the list goes on at 229, which
        // leaves them the twelve numbers up to 228. More than that would collide with
        // SaveToBitmap.
        AddPanelMembers(t, 217)
            .Method("SaveToBitmap", 229, &T::SaveToBitmap, {"path"})
            .Method("TitleName", 230, &T::TitleName, {"Name"})
            .Method("LeftAxisTitle", 231, &T::LeftAxisTitle, {"str"})
            .Method("BottomAxisTitle", 232, &T::BottomAxisTitle, {"str"})
            .Method("LeftAxisScale", 233, &T::LeftAxisScale, {"flg", "Max", "Min"})
            .Method("BottomAxisScale", 234, &T::BottomAxisScale, {"flg", "Max", "Min"})
            .Property("ValueFromTo", 235, &T::GetValueFromTo, &T::SetValueFromTo)
            .Property("SQL", 236, &T::GetSQL, &T::SetSQL)
            .Property("TitleSize", 237, &T::GetTitleSize, &T::SetTitleSize)
            .Method("GetLeftAxisScale", 238, &T::GetLeftAxisScale, {"Flag", "Max", "Min"})
            .Method("GetBottomAxisScale", 239, &T::GetBottomAxisScale, {"Flag", "Max", "Min"})
            .Method("GetCorrelationCoefficient", 240, &T::GetCorrelationCoefficient, {"Value"})
            .Property("LeftAxisDigitEnabled", 241, &T::GetLeftAxisDigitEnabled, &T::SetLeftAxisDigitEnabled)
            .Property("LeftAxisDigit", 242, &T::GetLeftAxisDigit, &T::SetLeftAxisDigit)
            .Property("BottomAxisDigitEnabled", 243, &T::GetBottomAxisDigitEnabled, &T::SetBottomAxisDigitEnabled)
            .Property("BottomAxisDigit", 244, &T::GetBottomAxisDigit, &T::SetBottomAxisDigit)
            .Property("SoukanDigit", 245, &T::GetSoukanDigit, &T::SetSoukanDigit);
        return t;
    }();
    return table;
}

// The table has a name but no events. It is static, so the returned pointer stays valid after the
// call.
const TEventTable *TKorSPCScatterChartX::EventInterface() const {
    static const TEventTable events = TEventTable("IKorSPCScatterChartXEvents");
    return &events;
}

// Panel() casts the control's widget to this type without a check, so the class created here and
// the one named there must change together.
QWidget *TKorSPCScatterChartX::CreateControlWidget() {
    return new TScatterChart();
}

// Valid only once the widget made by CreateControlWidget is what Widget() returns. Form() and
// nearly every forwarded member pass through here.
TScatterChart &TKorSPCScatterChartX::Panel() {
    return *static_cast<TScatterChart *>(Widget());
}

// The site is stored and handed to the panel before the source is set, so the panel already has it
// when SetSRC starts. An empty value still renews the site but leaves the current source alone.
// The SetSrc method goes straight to the panel and does neither.
void TKorSPCScatterChartX::SetSRC(const std::string &value) {
    SharedSite() = ClientSite();
    Panel().SetClientSite(SharedSite());
    if (!value.empty())
        Panel().SetSRC(value);
}

// There are four outcomes: an empty text is ignored, a text that is no period throws, a period
// whose end lies after its start is passed to the form, and any other gets the message box and
// changes nothing.
void TKorSPCScatterChartX::SetValueFromTo(const std::string &text) {
    if (text.empty())
        return;
    TDateTime start = 0, end = 0;
    if (!ParseChartPeriod(text, start, end))
        throw std::invalid_argument("ValueFromTo: not a period: " + text);
    // Strictly greater, so a period of zero length is refused like a reversed one.
    if (end > start) {
        Form().SamplingTimeSet(start, end);
        return;
    }
    KvMessageBox("時刻指定に誤りがあります", "エラーメッセージ", MB_OK);
}

// The left axis is Y. The three values come from the settings, not from the extremes of the
// plotted data in Stats, so max and min are filled even when flag is false.
void TKorSPCScatterChartX::GetLeftAxisScale(bool &flag, double &max, double &min) {
    flag = Form().Settings.bYVal;
    max = Form().Settings.YMaxVal;
    min = Form().Settings.YMinVal;
}

// The counterpart for the bottom axis, which is X; the order is again flag, maximum, minimum.
void TKorSPCScatterChartX::GetBottomAxisScale(bool &flag, double &max, double &min) {
    flag = Form().Settings.bXVal;
    max = Form().Settings.XMaxVal;
    min = Form().Settings.XMinVal;
}
