// The multi chart control's members, in the order of the interface's slots: each calls the
// host panel or the chart form.
#include "spc/multichart/activex/KSPCMCChartX.h"

namespace {

using T = TKSPCMCChartX;

} // namespace

// Describes the interface to callers: each entry ties a name and a dispatch id to a method of the
// class or to a getter and setter pair, with the parameter names where there are any.
const TMemberTable &TKSPCMCChartX::Members() const {
    // Built by the lambda on the first call and then shared by all instances; C++ guarantees that
    // this happens once even with several threads. It may therefore hold nothing that belongs to a
    // single control.
    static const TMemberTable table = [] {
        TMemberTable t("IKSPCMCChartX");
        // The order of the calls sets the slots, the number is the id, and the two are
        // independent: SQL_X with 220 stands before SQL_R with 217, and Enabled has the standard
        // id DISPID_ENABLED between 210 and 211. Sorting the entries by id would move the slots.
        t.Method("ParamList", 201, &T::ParamList)
            .Method("LoadPFile", 202, &T::LoadPFile, {"path"})
            .Method("SavePFile", 203, &T::SavePFile, {"path"})
            .Method("NewFile", 204, &T::NewFile)
            .Property("Visible", 205, &T::GetVisible, &T::SetVisible)
            .Property("ParentBackground", 206, &T::GetParentBackground, &T::SetParentBackground)
            .Property("DoubleBuffered", 207, &T::GetDoubleBuffered, &T::SetDoubleBuffered)
            .ReadOnly("AlignDisabled", 208, &T::GetAlignDisabled)
            .ReadOnly("VisibleDockClientCount", 209, &T::GetVisibleDockClientCount)
            .Method("DrawTextBiDiModeFlagsReadingOnly", 210, &T::DrawTextBiDiModeFlagsReadingOnly)
            .Property("Enabled", DISPID_ENABLED, &T::GetEnabled, &T::SetEnabled)
            .Method("InitiateAction", 211, &T::InitiateAction)
            .Method("IsRightToLeft", 212, &T::IsRightToLeft)
            .Method("UseRightToLeftReading", 213, &T::UseRightToLeftReading)
            .Method("UseRightToLeftScrollBar", 214, &T::UseRightToLeftScrollBar)
            .Method("SetSubComponent", 215, &T::SetSubComponent, {"IsSubComponent"})
            .Method("TitleName", 216, &T::TitleName, {"str"})
            .Property("SQL_X", 220, &T::GetSQLX, &T::PutSQLX)
            .Property("SQL_R", 217, &T::GetSQLR, &T::PutSQLR)
            .Property("SQL_S", 218, &T::GetSQLS, &T::PutSQLS)
            .Property("SQL", 219, &T::GetSQL, &T::PutSQL)
            .Property("httpserver", 221, &T::GetHttpServer, &T::PutHttpServer)
            .Property("SRC", 222, &T::GetSRC, &T::SetSRC)
            .Method("DateTimeSet", 223, &T::DateTimeSet, {"dt", "flg"})
            .Method("NowTimeSet", 224, &T::NowTimeSet)
            .Method("SelectParam", 225, &T::SelectParam, {"No"})
            .Method("BitmapCopy", 226, &T::BitmapCopy)
            .Method("BitmapHardCopy", 227, &T::BitmapHardCopy)
            .Property("BtnVisible", 228, &T::GetBtnVisible, &T::PutBtnVisible)
            .Method("ControlLinesSet", 229, &T::ControlLinesSet, {"Flag", "cl", "ucl", "lcl", "GCode"})
            .Method("ControlLinesGet", 230, &T::ControlLinesGet, {"GCode", "Flag", "cl", "ucl", "lcl"})
            .Property("AlarmVisible", 231, &T::GetAlarmVisible, &T::PutAlarmVisible)
            .Property("LotCnt", 232, &T::GetLotCnt, &T::PutLotCnt)
            .Property("LotFontReverse", 233, &T::GetLotFontReverse, &T::PutLotFontReverse)
            .Method("SetRuleEnable", 234, &T::SetRuleEnable, {"RuleNo", "Enable"})
            .Method("GetRuleEnable", 235, &T::GetRuleEnable, {"RuleNo"})
            .Property("ValueFromTo", 236, &T::GetValueFromTo, &T::PutValueFromTo);
        return t;
    }();
    return table;
}

const TEventTable *TKSPCMCChartX::EventInterface() const {
    // Static, so the pointer returned stays valid after the call. Only the interface name is given
    // here.
    static const TEventTable events("IKSPCMCChartXEvents");
    return &events;
}

QWidget *TKSPCMCChartX::CreateControlWidget() {
    // Created without a parent. Panel relies on the type made here, so the two have to change
    // together.
    return new TMCChart(nullptr);
}

TMCChart &TKSPCMCChartX::Panel() {
    // The cast is not checked at run time: it holds because CreateControlWidget makes nothing but
    // a TMCChart, and it needs the widget to exist already.
    return *static_cast<TMCChart *>(Widget());
}

void TKSPCMCChartX::SetSRC(const std::string &v) {
    // An empty text is ignored and the panel keeps the source it has.
    if (v.empty())
        return;
    // The site goes first, so that the panel already has it when SetSRC runs.
    Panel().SetClientSite(ClientSite());
    Panel().SetSRC(v);
}
