/*
 * Describes in constant tables which dispatch members the panel calls on each hosted control, and
 * answers lookups in them. A row of Classes ties a wrapper name and a class id to a member table,
 * which several rows may share. A call is resolved in steps: PanelWrapperClassOf finds the row by
 * name, PanelMemberOf finds the member in that row by id and call kind, and PanelArgCount gives
 * the number of arguments the call must bring. The results point into the static tables, so
 * callers keep them freely and do not free them.
 */
#include "panel/hosted/PanelWrapperClasses.h"

namespace {

using C = TPanelCall;
using A = TPanelArg;

// Members 41 and 42 are property puts that take several arguments, so a put must not be assumed to
// carry one value.
constexpr TPanelMember WebScreenMembers[] = {
    {1, "CurrentDir", C::PropertyPut, {A::Text}, A::None},
    {2, "KvWebServer", C::PropertyPut, {A::Text}, A::None},
    {16, "InputDlgType", C::PropertyPut, {A::Int16}, A::None},
    {41, "SetClientSite", C::PropertyPut, {A::Unknown, A::Boolean}, A::None},
    {42, "LoadKdaFile", C::PropertyPut, {A::Text, A::Text, A::Int32, A::Boolean}, A::None},
    {400, "SetBAServer", C::Method, {A::Int32}, A::None},
    {401, "SetGetBaHandle", C::Method, {A::Int32Ref, A::Int32}, A::None},
};
constexpr TPanelMember Run030Members[] = {
    {2, "", C::PropertyPut, {A::Text}, A::None},
    {19, "", C::PropertyPut, {A::Int16}, A::None},
    {118, "", C::Method, {A::Text, A::Text, A::Int32}, A::None},
    {400, "", C::Method, {A::Int32}, A::None},
};
// SRC is found only when the caller asks for MethodOrPut: PanelMemberOf compares kinds exactly, so
// asking for 220 as a plain Method gives nullptr.
constexpr TPanelMember BaViewerMembers[] = {
    {217, "SetConnection", C::Method, {A::Int32}, A::None},
    {220, "SRC", C::MethodOrPut, {A::Text}, A::None},
};
constexpr TPanelMember TrendMembers[] = {
    {2, "httpserver", C::PropertyPut, {A::Text}, A::None},
    {6, "SRC", C::PropertyPut, {A::Text}, A::None},
    {214, "SetClientSite2", C::Method, {A::Unknown}, A::None},
    {215, "ShowCSVButton", C::Method, {A::Int32}, A::None},
};
// The spreadsheet report, grid and Gantt controls share their three members.
constexpr TPanelMember DocumentMembers[] = {
    {229, "SRC", C::PropertyPut, {A::Text}, A::None},
    {230, "httpserver", C::PropertyPut, {A::Text}, A::None},
    {231, "SetClientSite", C::Method, {A::SiteNumber}, A::None},
};
// The ids are those of DocumentMembers, but 230 and 231 change places: here 230 is the site method
// and 231 the server property. The two tables therefore cannot be merged.
constexpr TPanelMember EnergyMembers[] = {
    {229, "SRC", C::PropertyPut, {A::Text}, A::None},
    {230, "SetClientSite2", C::Method, {A::Unknown}, A::None},
    {231, "httpserver", C::PropertyPut, {A::Text}, A::None},
};
constexpr TPanelMember EventListMembers[] = {
    {217, "SRC", C::PropertyPut, {A::Text}, A::None},
    {224, "httpserver", C::PropertyPut, {A::Text}, A::None},
    {225, "SetOleClientSite", C::Method, {A::SiteNumber}, A::None},
};
constexpr TPanelMember EventDeskMembers[] = {
    {217, "SRC", C::PropertyPut, {A::Text}, A::None},
    {218, "EnableLog", C::PropertyPut, {A::Boolean}, A::None},
    {219, "EnableExec", C::PropertyPut, {A::Boolean}, A::None},
    {221, "EnableWriteTag", C::PropertyPut, {A::Boolean}, A::None},
    {229, "httpserver", C::PropertyPut, {A::Text}, A::None},
    {230, "SetClientSite", C::Method, {A::SiteNumber}, A::None},
};
// The scheduler and the demand monitor share their three members.
constexpr TPanelMember ServerMembers[] = {
    {217, "SRC", C::PropertyPut, {A::Text}, A::None},
    {218, "SetOleClientSite", C::Method, {A::SiteNumber}, A::None},
    {219, "Server", C::PropertyPut, {A::Text}, A::None},
};
// SetSrc is a method here, while the server address is a property put; the call kind passed for
// 221 has to be Method.
constexpr TPanelMember ChartMembers[] = {
    {221, "SetSrc", C::Method, {A::Text}, A::None},
    {222, "httpserver", C::PropertyPut, {A::Text}, A::None},
};
// Absent still takes up an argument place, so Navigate has five arguments and fills Args to the
// end, with no None behind them.
constexpr TPanelMember BrowserMembers[] = {
    {104, "Navigate", C::Method, {A::Text, A::Absent, A::Absent, A::Absent, A::Absent}, A::None},
};
// The empty braces of member 3 zero-initialise Args, and zero is None, the first enumerator, so
// the member counts as having no arguments.
constexpr TPanelMember MelsecMembers[] = {
    {1, "", C::PropertyPut, {A::Text}, A::None},
    {3, "", C::Method, {}, A::Boolean},
};

// Wrapper names must stay unique, because the lookup by name returns the first match.
constexpr TPanelWrapperClass Classes[] = {
    {"CKvWebScreen", "KvWebScreen", "{C114A7A5-A57F-49DD-B5E1-872AFE2FF887}", "KvWebScreen", WebScreenMembers},
    {"CKvRUN030", "screen runtime control", "{F91BA259-3708-4D9F-9AA4-D544F3664993}", nullptr, Run030Members},
    {"CKvBaViewer", "KvBaViewer", "{509FE03D-7242-48A7-B04A-03F96B1BBAF2}", "KvBuildingView", BaViewerMembers},
    {"CKvTrend", "KvTrend", "{CDCDDE5C-9770-44A2-81A7-E2CC3616D865}", "KvPlotControl", TrendMembers},
    {"CKvExcel", "KvExcel", "{F7032371-7198-49C4-9CB5-6002A96D2FAD}", "KvSheetReport", DocumentMembers},
    {"CKvGrid", "KvGrid", "{5E22791A-F667-49B2-A624-F67823A17DDA}", "KvSheetGrid", DocumentMembers},
    {"CKvGantt", "KvGantt", "{A9BB2278-102E-4CA9-8FC0-219670B68B6B}", "KvTimeline", DocumentMembers},
    {"CKvEmsControl", "KvEmsControl", "{41749F9B-9BF4-42EA-A8F7-CFAF819488E8}", "KvEnergyBoard", EnergyMembers},
    {"CKvEvGrid", "KvEvGrid", "{3F0FB5A9-0A90-4112-9946-26C8D590EA7F}", "KvAlarmBoard", EventListMembers},
    {"CKvEvMan", "KvEvMan", "{03479AFE-DB41-464C-A67D-B948CE12B9E9}", "KvEventDesk", EventDeskMembers},
    {"CKvScheduler", "KvScheduler", "{1ACC6379-114C-4AC8-9CF3-461778BAAF32}", "KvPlanner", ServerMembers},
    {"CKvDemand", "KvDemand", "{8031B32D-B852-4FD1-9201-63392B322881}", "KvDemandMeter", ServerMembers},
    {"CKSPCCChartX", "KSPCCChartX", "{48050884-AB08-433E-94C7-020548FD1515}", "KspcShewhartControl", ChartMembers},
    {"CWebBrowser2", "system web browser", "{8856F961-340A-11D0-A96B-00C04FD705A2}", nullptr, BrowserMembers},
    {"CFBDQTDA", "MELSEC device control", "{B6AB7F76-58A9-11D5-9C14-0001033A0DB3}", nullptr, MelsecMembers},
};

} // namespace

std::span<const TPanelWrapperClass> PanelWrapperClasses() {
    return Classes;
}

// The comparison is exact, case included.
const TPanelWrapperClass *PanelWrapperClassOf(const std::string &wrapper) {
    for (const TPanelWrapperClass &c : Classes)
        if (wrapper == c.Wrapper)
            return &c;
    return nullptr;
}

// Both id and kind must match: 230 as a PropertyPut is found for CKvGrid but not for
// CKvEmsControl, where 230 is a Method.
const TPanelMember *PanelMemberOf(const TPanelWrapperClass &wrapper, TDispId id, TPanelCall call) {
    for (const TPanelMember &m : wrapper.Members)
        if (m.Id == id && m.Call == call)
            return &m;
    return nullptr;
}

int PanelArgCount(const TPanelMember &member) {
    int n = 0;
    for (TPanelArg a : member.Args) {
        // Unused places of Args are None, so the first one ends the count: Text, Text, Int32,
        // Boolean, None gives 4.
        if (a == TPanelArg::None)
            break;
        ++n;
    }
    return n;
}
