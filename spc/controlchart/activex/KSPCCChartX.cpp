// The control chart control's members: the bound ones call the host panel and its chart form;
// those whose feature this build does not carry fail with "not available" error information.
#include "spc/controlchart/activex/KSPCCChartX.h"

#include "spc/controlchart/activex/KSPCCChartXMembers.h"
#include "spc/controlchart/panel/CChart.h"

#include <QWidget>

#include <sstream>

namespace {

using T = TKSPCCChartX;

TVarType TypeOf(const std::string &t) {
    if (t == "BSTR")
        return TVarType::Text;
    if (t == "BOOL")
        return TVarType::Boolean;
    if (t == "R8")
        return TVarType::Double;
    if (t == "DATE")
        return TVarType::Date;
    return TVarType::Int32; // I4, INT
}

std::string Trim(const std::string &s) {
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A member of the listing whose feature is missing: declared with its parameters, failing.
TMember MissingMember(const TMemberListing &m) {
    TMember member;
    member.Name = m.Name;
    member.Id = m.Id;
    std::string kind = m.Kind;
    std::string what = std::string(m.Name) + " is not available in this build of KSPCCChartX";
    auto fail = [what](auto &&...) { throw EAutomationError(E_NOTIMPL, what); };
    if (kind == "get" || kind == "put" || kind == "getput") {
        member.Kind = TMemberKind::Property;
        member.HasValue = true;
        member.Value = TParam::In(m.Name, TypeOf(m.Params));
        member.CanGet = kind != "put";
        member.CanPut = kind != "get";
        if (member.CanGet)
            member.Call = [fail](TAutoObject &, std::span<TVariant>, TVariant &) { fail(); };
        if (member.CanPut)
            member.Put = [fail](TAutoObject &, const TVariant &) { fail(); };
        return member;
    }
    member.Kind = TMemberKind::Method;
    std::stringstream list(m.Params);
    for (std::string p; std::getline(list, p, ';');) {
        size_t colon = p.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = Trim(p.substr(0, colon)), rest = Trim(p.substr(colon + 1));
        std::string type = rest.substr(0, rest.find_first_of("* "));
        bool ref = rest.find('*') != std::string::npos;
        if (rest.find("retval") != std::string::npos) {
            member.HasValue = true;
            member.Value = TParam::In(name, TypeOf(type));
        } else {
            member.Params.push_back(ref ? TParam::InOut(name, TypeOf(type)) : TParam::In(name, TypeOf(type)));
        }
    }
    if (kind == "methodI4") {
        member.HasValue = true;
        member.Value = TParam::In("Result", TVarType::Int32);
    }
    member.Call = [fail](TAutoObject &, std::span<TVariant>, TVariant &) { fail(); };
    return member;
}

} // namespace

const TMemberTable &TKSPCCChartX::Members() const {
    static const TMemberTable table = [] {
        TMemberTable t("IKSPCCChartX");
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
            .Property("EventLogPeriod", 309, &T::GetEventLogPeriod, &T::PutEventLogPeriod);
        // In the order of the interface's slots.
        TMemberTable ordered("IKSPCCChartX");
        for (const TMemberListing &m : KSPCCChartXListing()) {
            const TMember *bound = t.Find(std::string_view(m.Name));
            ordered.Add(bound ? *bound : MissingMember(m));
        }
        return ordered;
    }();
    return table;
}

const TEventTable *TKSPCCChartX::EventInterface() const {
    static const TEventTable events("IKSPCCChartXEvents");
    return &events;
}

QWidget *TKSPCCChartX::CreateControlWidget() {
    return new TCChart(nullptr);
}

TControlChart &TKSPCCChartX::C() {
    return Panel().Chart();
}

TCChart &TKSPCCChartX::Panel() {
    return *static_cast<TCChart *>(Widget());
}

void TKSPCCChartX::SetSRC(const std::string &v) {
    std::shared_ptr<TClientSite> site = ClientSite();
    Panel().FClientSite = [site]() { return site && site->IsWebBrowser() ? site->Location() : std::string(); };
    if (!v.empty())
        Panel().SetSrc(v);
}

std::string TKSPCCChartX::GetSRC() {
    return Panel().Src();
}

void TKSPCCChartX::SetSrc(const std::string &v) {
    Panel().SetSrc(v);
}

std::string TKSPCCChartX::GetHttpServer() {
    return Panel().FHTTPServ0;
}

void TKSPCCChartX::PutHttpServer(const std::string &v) {
    Panel().FHTTPServ0 = v;
}

double TKSPCCChartX::CalcCp(double ValA, double ValB, double StDev, double nDev) {
    return (ValA - ValB) / (StDev * nDev);
}

double TKSPCCChartX::CalcCpk(double Cp, double k) {
    return k < 1 ? (1 - k) * Cp : 0.0;
}

void TKSPCCChartX::SetRaiseException(int32_t bRaise) {
    Panel().fbDoException = bRaise == 1;
}

bool TKSPCCChartX::DecodeXML(int32_t mo, const std::string &str) {
    return Panel().DecodeXML(mo, str);
}
