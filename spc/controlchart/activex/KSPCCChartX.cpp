// The control chart control's members: each calls the host panel or its chart form.
#include "spc/controlchart/activex/KSPCCChartX.h"

#include "spc/charts/common/ChartLanguage.h"
#include "spc/controlchart/activex/KSPCCChartXMembers.h"
#include "spc/controlchart/dialogs/ChartDialogsSite.h"
#include "spc/controlchart/panel/CChart.h"

#include <QWidget>

#include <stdexcept>

namespace {

using T = TKSPCCChartX;

} // namespace

// Connects the control's named members to C++ functions and makes the chart panel that those
// functions work on. Members builds its table on the first call and every control shares it
// afterwards. CreateControlWidget makes the panel, and Panel and C find it again through the base
// class's Widget, so calls through either depend on the widget being that panel. Setting a source,
// by SetSRC or SetSrc, ends in WaitForFirstSample, which marks the control as loading until the
// chart reports its first sample.
const TMemberTable &TKSPCCChartX::Members() const {
    // The lambda runs once, on the first call, and the language makes other threads wait for it.
    // If it throws, the table counts as not built and the next call tries again.
    static const TMemberTable table = [] {
        TMemberTable t("IKSPCCChartX");
        // Each entry gives the name, its number, the function and the parameter names. The names
        // have to stand in the order of the function's parameters: ControlLinesSet ends with GCode
        // while ControlLinesGet starts with it, and both lists follow that. The entries are not
        // sorted by number (205 comes after 309), and need not be, as the order is settled below.
        t.Method("LoadCSV", 201, &T::LoadCSV, {"path"})
            .Method("LoadDB", 202, &T::LoadDB)
            .Method("LoadParam", 203, &T::LoadParam, {"path"})
            .Method("SaveParam", 204, &T::SaveParam, {"path"})
            .Method("RuleCheck", 208, &T::RuleCheck)
            .Method("NewFile", 211, &T::NewFile)
            .Method("DateTimeSet", 219, &T::DateTimeSet, {"dt", "Flg"})
            .Method("SetSrc", 221, &T::SetSrc, {"v"})
            .Property("httpserver", 222, &T::GetHttpServer, &T::PutHttpServer)
            .Method("DecodeXML", 223, &T::DecodeXML, {"mo", "str"});
        // No entry written here uses 224 to 235, and the chain goes on at 236 from what this call
        // returns. That has to be t itself, because the lookup below searches t for the later
        // entries too.
        AddPanelMembers(t, 224)
            .Method("ClearData", 236, &T::ClearData)
            .Method("AddData", 237, &T::AddData, {"dt", "Data", "rule1", "rule2"})
            .Method("DrowGraphSet", 243, &T::DrowGraphSet, {"Num"})
            .Method("TimeScaleChange", 246, &T::TimeScaleChange, {"Scales"})
            .Method("StatisticVal", 250, &T::StatisticVal, {"Ave", "Max", "Min", "Sig"})
            .Property("RDate", 252, &T::GetEmpty, &T::PutRDate)
            .Property("LDate", 253, &T::GetEmpty, &T::PutLDate)
            .Property("SQL", 259, &T::GetSQL, &T::PutSQL)
            .Method("ConnectKorvane", 262, &T::ConnectKorvane, {"b"})
            .Property("ValueFromTo", 268, &T::GetValueFromTo, &T::PutValueFromTo)
            .Property("SQL_X", 269, &T::GetSQLX, &T::PutSQLX)
            .Property("SQL_R", 270, &T::GetSQLR, &T::PutSQLR)
            .Property("SQL_S", 271, &T::GetSQLS, &T::PutSQLS)
            .Property("AlarmVisible", 273, &T::GetAlarmVisible, &T::PutAlarmVisible)
            .Property("LotCnt", 274, &T::GetLotCnt, &T::PutLotCnt)
            .Method("LoadTCLRule", 276, &T::LoadTCLRule, {"path"})
            .Method("SaveTCLRule", 277, &T::SaveTCLRule, {"path"})
            .Method("SetRuleEnable", 278, &T::SetRuleEnable, {"RuleNo", "Enable"})
            .Method("GetRuleEnable", 279, &T::GetRuleEnable, {"RuleNo"})
            .Method("AddDataRuleCheck", 282, &T::AddDataRuleCheck, {"dt", "Data", "rule1", "rule2"})
            .Method("CalcCp", 285, &T::CalcCp, {"ValA", "ValB", "StDev", "nDev"})
            .Method("CalcCpk", 286, &T::CalcCpk, {"Cp", "k"})
            .Method("GetYScaleMinMax", 290, &T::GetYScaleMinMax, {"Min", "Max"})
            .Method("GetCalcSigma", 300, &T::GetCalcSigma, {"Value"})
            .Method("SetRaiseException", 303, &T::SetRaiseException, {"bRaise"})
            .Property("EventLogTable", 306, &T::GetEventLogTable, &T::PutEventLogTable)
            .Property("EventColorTable", 307, &T::GetEventColorTable, &T::PutEventColorTable)
            .Property("EventCmtTable", 308, &T::GetEventCmtTable, &T::PutEventCmtTable)
            .Property("EventLogPeriod", 309, &T::GetEventLogPeriod, &T::PutEventLogPeriod)
            .Method("LoadAlarm", 205, &T::LoadAlarm)
            .Method("AlarmRule", 206, &T::AlarmRule)
            .Method("GrapScaleSet", 207, &T::GrapScaleSet)
            .Method("DataFormat", 209, &T::DataFormat)
            .Method("BitmapCopy", 210, &T::BitmapCopy)
            .Method("BitmapHardCopy", 212, &T::BitmapHardCopy)
            .Method("KeyChange", 213, &T::KeyChange, {"Key"})
            .Method("ControlLinesSet", 214, &T::ControlLinesSet, {"Flag", "cl", "ucl", "lcl", "GCode"})
            .Method("AlarmListSave", 215, &T::AlarmListSave, {"path"})
            .Method("ButtonVisible", 216, &T::ButtonVisible, {"Flg"})
            .Method("DataVisible", 217, &T::DataVisible, {"Flg"})
            .Method("NowTimeSet", 218, &T::NowTimeSet)
            .Method("DateTimeDlg", 220, &T::DateTimeDlg)
            .Method("HControlLinesSet", 238, &T::HControlLinesSet, {"Num", "Flg", "Val", "color", "Style", "Width"})
            .Method("XFreeLinesSet", 239, &T::XFreeLinesSet, {"Num", "Flg", "Name", "Val", "color", "Style", "Width"})
            .Method("RFreeLinesSet", 240, &T::RFreeLinesSet, {"Num", "Flg", "Name", "Val", "color", "Style", "Width"})
            .Method("SFreeLinesSet", 241, &T::SFreeLinesSet, {"Num", "Flg", "Name", "Val", "color", "Style", "Width"})
            .Method("HFreeLinesSet", 242, &T::HFreeLinesSet, {"Num", "Flg", "Name", "Val", "color", "Style", "Width"})
            .Method("CSVDataCols", 244, &T::CSVDataCols, {"StCol", "FnCol"})
            .Method("UnitName", 245, &T::UnitName, {"Name"})
            .Method("ChartClip", 247, &T::ChartClip, {"Height", "Width", "color"})
            .Method("TitleName", 248, &T::TitleName, {"str"})
            .Method("SaveToBitmap", 249, &T::SaveToBitmap, {"path"})
            .Method("YScaleChange", 251, &T::YScaleChange, {"Min", "Max"})
            .Method("ControlLinesCmtSet", 254, &T::ControlLinesCmtSet, {"Num", "GCode", "ValFlg"})
            .Method("XFreeLinesCmtSet", 255, &T::XFreeLinesCmtSet, {"Num", "TitleFlg", "ValFlg"})
            .Method("RFreeLinesCmtSet", 256, &T::RFreeLinesCmtSet, {"Num", "TitleFlg", "ValFlg"})
            .Method("SFreeLinesCmtSet", 257, &T::SFreeLinesCmtSet, {"Num", "TitleFlg", "ValFlg"})
            .Method("SetDPoint", 258, &T::SetDPoint, {"Point"})
            .Method("StatisticalParam", 260, &T::StatisticalParam)
            .Method("SelectRTCol", 261, &T::SelectRTCol)
            .Method("ControlLinesSt", 263, &T::ControlLinesSt, {"GNum", "LNum", "Flg", "color", "Style", "Width"})
            .Method("HOutLinesSet", 264, &T::HOutLinesSet, {"Flg", "UVal", "LVal"})
            .Method("SetHDPoint", 265, &T::SetHDPoint, {"Point"})
            .Method("HOutLineUse", 266, &T::HOutLineUse, {"idx", "Flg"})
            .Method("HControlLineUse", 267, &T::HControlLineUse, {"idx", "Flg"})
            .Method("ControlLinesGet", 272, &T::ControlLinesGet, {"GCode", "Flag", "cl", "ucl", "lcl"})
            .Property("LotFontReverse", 275, &T::GetLotFontReverse, &T::PutLotFontReverse)
            .Method("GetControlLine", 280, &T::GetControlLine, {"GCode", "AType"})
            .Method("SetControlLine", 281, &T::SetControlLine, {"GCode", "AType", "Value"})
            .Property("CpVal", 283, &T::GetCpVal, &T::PutCpVal)
            .Property("CpkVal", 284, &T::GetCpkVal, &T::PutCpkVal)
            .Method("GetMarkerColor", 288, &T::GetMarkerColor, {"GCode"})
            .Method("SetMarkerColor", 287, &T::SetMarkerColor, {"GCode", "color"})
            .Property("AutoScale", 289, &T::GetAutoScale, &T::PutAutoScale)
            .Method("GetAlarmCount", 291, &T::GetAlarmCount, {"GCode", "Count"})
            .Method("GetChartDataCount", 292, &T::GetChartDataCount, {"Count"})
            .Method("GetAlarmRule", 293, &T::GetAlarmRule, {"GCode", "Index", "Name", "RuleNo"})
            .Method("GetChartData", 294, &T::GetChartData, {"GCode", "Index", "Name", "Data"})
            .Method("GetEventCount", 295, &T::GetEventCount, {"Count"})
            .Method("GetEventData", 296, &T::GetEventData, {"EvIndex", "DateTime", "etype", "Cmt", "SubCmt", "LotName"})
            .Method("SetOutCatVal", 297, &T::SetOutCatVal, {"Flag", "bUse", "Value"})
            .Method("GetOutCatVal", 298, &T::GetOutCatVal, {"Flag", "bUse", "Value"})
            .Method("SaveToBitmap2", 299, &T::SaveToBitmap2, {"path"})
            .Method("GetGraphType", 301, &T::GetGraphType)
            .Property("CalcType", 302, &T::GetCalcType, &T::PutCalcType)
            .Method("GetDBControlLineVisible", 304, &T::GetDBControlLineVisible, {"GraphNo", "LineNo", "Visible"})
            .Method("SetDBControlLineVisible", 305, &T::SetDBControlLineVisible, {"GraphNo", "LineNo", "Visible"})
            .Method("GetLineStyle", 310, &T::GetLineStyle,
                    {"GraphNo", "LineNo", "LineWidth", "LineColor", "MarkSize", "MarkColor"})
            .Method("SetLineStyle", 311, &T::SetLineStyle,
                    {"GraphNo", "LineNo", "LineWidth", "LineColor", "MarkSize", "MarkColor"})
            .Property("LineDeficit", 312, &T::GetLineDeficit, &T::PutLineDeficit)
            .Property("ControlLineCSVFile", 313, &T::GetControlLineCSVFile, &T::PutControlLineCSVFile)
            .Property("ControlLineCSVAxisCol", 314, &T::GetControlLineCSVAxisCol, &T::PutControlLineCSVAxisCol)
            .Property("ControlLineCSVbTitle", 315, &T::GetControlLineCSVbTitle, &T::PutControlLineCSVbTitle)
            .Method("SetControlLineCSV", 316, &T::SetControlLineCSV, {"GCode", "LineNo", "ColNo"})
            .Method("GetControlLineCSV", 317, &T::GetControlLineCSV, {"GCode", "LineNo"})
            .Property("ControlLineType", 318, &T::GetControlLineType, &T::PutControlLineType)
            .Property("LotThin", 319, &T::GetLotThin, &T::PutLotThin)
            .Property("LotThinCount", 320, &T::GetLotThinCount, &T::PutLotThinCount)
            .Property("XValueVisible", 321, &T::GetXValueVisible, &T::PutXValueVisible)
            .Property("XValueHeight", 322, &T::GetXValueHeight, &T::PutXValueHeight)
            .Property("XValueAlign", 323, &T::GetXValueAlign, &T::PutXValueAlign);
        // In the order of the interface's slots.
        TMemberTable ordered("IKSPCCChartX");
        // The listing decides both the order and the contents of the final table; t serves only as
        // a store to look names up in.
        for (const TMemberListing &m : KSPCCChartXListing()) {
            const TMember *bound = t.Find(std::string_view(m.Name));
            // A name in the listing without a function stops the build at the first use of the
            // table, rather than leaving a gap that would shift the slots after it.
            if (!bound)
                throw std::logic_error(std::string("IKSPCCChartX: no function bound to ") + m.Name);
            // The check works in one direction only. A member bound above but absent from the
            // listing is left out without any error, so a new member needs an entry in both
            // places.
            ordered.Add(*bound);
        }
        return ordered;
    }();
    return table;
}

const TEventTable *TKSPCCChartX::EventInterface() const {
    // The table carries a name and no entries. It is static because callers get a pointer to it,
    // which must stay valid after the return.
    static const TEventTable events("IKSPCCChartXEvents");
    return &events;
}

// The language is switched here because the constructor runs before this control's panel can be
// made.
TKSPCCChartX::TKSPCCChartX() {
    SwitchChartLanguageOnce();
}

// The panel is created without a parent and handed to the caller. The dialogs are installed on its
// chart first, so they are in place before a member such as GrapScaleSet can reach the chart.
QWidget *TKSPCCChartX::CreateControlWidget() {
    auto *panel = new TCChart(nullptr);
    InstallChartDialogs(panel->Chart());
    return panel;
}

TControlChart &TKSPCCChartX::C() {
    return Panel().Chart();
}

// The cast is not checked at run time. It holds because CreateControlWidget returns a TCChart;
// were that changed to another widget type, nearly every member would work on the wrong object.
TCChart &TKSPCCChartX::Panel() {
    return *static_cast<TCChart *>(Widget());
}

// Used for the source given through the base class, where SetSrc below serves the member of that
// name. The difference is that this one also tells the panel how to find the address of the page
// around it.
void TKSPCCChartX::SetSRC(const std::string &v) {
    std::shared_ptr<TClientSite> site = ClientSite();
    // The lambda keeps its own shared pointer, so the site lives as long as the panel holds the
    // function. The location is asked for at each call, not stored, and is empty when there is no
    // site or the site is no web browser. It is set before SetSrc so that the panel can already
    // use it while taking the source.
    Panel().FClientSite = [site]() { return site && site->IsWebBrowser() ? site->Location() : std::string(); };
    // An empty source leaves the panel's present one alone, but the wait below is still arranged.
    if (!v.empty())
        Panel().SetSrc(v);
    WaitForFirstSample();
}

std::string TKSPCCChartX::GetSRC() {
    return Panel().Src();
}

// Hands on an empty text too, and leaves the panel's FClientSite as it was.
void TKSPCCChartX::SetSrc(const std::string &v) {
    Panel().SetSrc(v);
    WaitForFirstSample();
}

// Runs after the source has been set, since only then can the chart tell whether it is waiting for
// a sample.
void TKSPCCChartX::WaitForFirstSample() {
    TControlChart &chart = C();
    // The callback is set before the state is looked at, so that no control is marked as loading
    // without something to end it. It holds a plain this and may be called only while the control
    // exists. A second source simply replaces it with an equal one.
    chart.OnFirstSample = [this] { SetLoaded(); };
    // When the chart is not waiting, the loading state is left as it is.
    if (chart.WaitingForFirstSample())
        SetLoading();
}

std::string TKSPCCChartX::GetHttpServer() {
    return Panel().FHTTPServ0;
}

// Only stores the text; nothing is loaded again.
void TKSPCCChartX::PutHttpServer(const std::string &v) {
    Panel().FHTTPServ0 = v;
}

// Works on its arguments alone and does not touch the chart. With ValA 10, ValB 4, StDev 1 and
// nDev 6 the result is 6 / 6 = 1. Swapping ValA and ValB turns the sign. A zero StDev or nDev
// gives an infinity or NaN under IEEE arithmetic, not an exception.
double TKSPCCChartX::CalcCp(double ValA, double ValB, double StDev, double nDev) {
    return (ValA - ValB) / (StDev * nDev);
}

// Cp is reduced by the share k: Cp 1.6 and k 0.25 give 0.75 * 1.6 = 1.2. From k = 1 upwards the
// result is 0 instead of turning negative, and a NaN in k also ends at 0 because the comparison
// fails. A negative k is not cut off and gives more than Cp.
double TKSPCCChartX::CalcCpk(double Cp, double k) {
    return k < 1 ? (1 - k) * Cp : 0.0;
}

void TKSPCCChartX::SetRaiseException(int32_t bRaise) {
    // Exactly 1 switches exceptions on; every other number, 2 and -1 included, switches them off.
    Panel().fbDoException = bRaise == 1;
}

bool TKSPCCChartX::DecodeXML(int32_t mo, const std::string &str) {
    return Panel().DecodeXML(mo, str);
}
