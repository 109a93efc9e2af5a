// The Pareto, p/np, scatter and alarm-list charts' forms and the dialogs they share.
#include "FormWalker.h"

#include "spc/charts/alarmlist/KSAlarmListFormU.h"
#include "spc/charts/alarmlist/KSAlarmODBCU.h"
#include "spc/charts/common/ChartDbDialogs.h"
#include "spc/charts/common/ChartTimeSet.h"
#include "spc/charts/pareto/PChartU.h"
#include "spc/charts/pareto/ParetoDbDialogs.h"
#include "spc/charts/pareto/ParetoStyleDialogs.h"
#include "spc/charts/pareto/ParetoTimeDialogs.h"
#include "spc/charts/pnp/PnPChartU.h"
#include "spc/charts/pnp/PnPDialogs.h"
#include "spc/charts/scatter/ScatterChartU.h"
#include "spc/charts/scatter/ScatterDialogs.h"
#include "spc/programs/alarmlist/AlarmListMain.h"
#include "spc/programs/pareto/ParetoMain.h"
#include "spc/programs/pnp/PnPChartMain.h"
#include "spc/programs/scatter/ScatterMain.h"

namespace {

// What the forms edit lives as long as the walk.
struct TEdited {
    // Shared by the makers of four p/np dialogs: TPnPLineParam, TPnPChartSet, TPnPRuleSet and
    // TCSVVozoFeeder. The walk does not reset it between them.
    TProps PnP;
    TPnPRuleTable Rules{};
    std::string File;
    // Used by both Pareto style dialogs, as Scatter below is by TGraphParam and TChartParam.
    TFormat1 Pareto;
    TFormat Scatter;
    TDBSet ParetoDB;
    TTParam ParetoTable;
    Todbc Alarm;
    TChartDBSet ScatterDB;
    TChartTableChoice ScatterTable;
};

// The roles the scatter chart gives its database dialogs, and the statement it builds.
std::vector<TChartColumnRole> ScatterRoles() {
    // The order matters: Data1 and Data2 stand at positions 1 and 2, the same indexes ScatterBlock
    // reads from Columns. A role inserted before them would no longer line up with its select
    // list. The Japanese texts say that no item has been selected for that role.
    return {{"Key", ""}, {"Data1", "Data1の項目が選択されていません"}, {"Data2", "Data2の項目が選択されていません"}, {"Where", ""}};
}
// Needs Columns to reach index 2. With Columns[1] "X", Columns[2] "Y" and Table "T" the result is
// "select X, Y", CR LF, "from T", CR LF; the columns at the Key and Where positions do not enter
// the statement.
std::string ScatterBlock(const TChartTableChoice &c) {
    return "select " + c.Columns[1] + ", " + c.Columns[2] + "\r\nfrom " + c.Table + "\r\n";
}

} // namespace

// Forms that work on a caller's object are made by lambdas naming e directly. MakeForm captures
// its arguments by value and would pass the form its own const copy, so it is used here only for
// forms taking no arguments or plain values.
int main(int argc, char **argv) {
    // Static, so the lambdas can use e without capturing it and it outlives the forms. It is built
    // before the application exists, so its members must not need one. A fresh dialog does not
    // mean fresh data: whatever a dialog stores here on OK is still there for the next.
    static TEdited e;
    const TFormTable forms = {
        {"TPnPLineParam", [] { return std::make_unique<TPnPLineParam>(e.PnP); }},
        {"TPnPChartSet", [] { return std::make_unique<TPnPChartSet>(e.PnP); }},
        {"TPnPRuleSet", [] { return std::make_unique<TPnPRuleSet>(e.PnP, e.Rules); }},
        {"TDateTimeSet", MakeForm<TDateTimeSet>(1.0, 45000.5)},
        {"TCSVVozoFeeder", [] { return std::make_unique<TCSVVozoFeeder>(e.PnP, e.File); }},
        {"TPnPRuleList", MakeForm<TPnPRuleList>()},
        {"TPnPChartForm", MakeForm<TPnPChartForm>()},
        {"TPChartStyle2", [] { return std::make_unique<TPChartStyle2>(e.Pareto); }},
        {"TPChartStyle", [] { return std::make_unique<TPChartStyle>(e.Pareto); }},
        {"TPChart1", MakeForm<TPChart1>()},
        {"TPDBConnect", [] { return std::make_unique<TPDBConnect>(e.ParetoDB, 0); }},
        {"TPDBTableSet", [] { return std::make_unique<TPDBTableSet>(e.ParetoTable, 0); }},
        {"TDBWebUse", MakeForm<TDBWebUse>()},
        {"TChartDBConnect (scatter)",
         [] { return std::make_unique<TChartDBConnect>(e.ScatterDB, ScatterRoles(), ScatterBlock, 0); }},
        {"TChartTableSet (scatter)",
         [] { return std::make_unique<TChartTableSet>(e.ScatterTable, ScatterRoles(), 0); }},
        {"TChartWebDBConnect", MakeForm<TChartWebDBConnect>(std::string("エラーメッセージ"))},
        {"TPChartTime", MakeForm<TPChartTime>(45000.0, 45000.5)},
        {"TStartTimeSet", MakeForm<TStartTimeSet>(0.25)},
        {"TGraphParam", [] { return std::make_unique<TGraphParam>(e.Scatter); }},
        {"TChartParam", [] { return std::make_unique<TChartParam>(e.Scatter); }},
        {"TDBSelsectTime", MakeForm<TDBSelsectTime>(45000.0, 45000.5)},
        {"TDBTimeScale", MakeForm<TDBTimeScale>(0.25)},
        {"TScatterChartForm", MakeForm<TScatterChartForm>()},
        {"TChartTimeSet", MakeForm<TChartTimeSet>()},
        {"TChartLotSet", MakeForm<TChartLotSet>()},
        {"TDataNameSetDlg", MakeForm<TDataNameSetDlg>()},
        {"TKSAlarmODBC", [] { return std::make_unique<TKSAlarmODBC>(e.Alarm, true, 0); }},
        {"TKSAlarmListForm", MakeForm<TKSAlarmListForm>()},
        {"TKSAlarmMainForm", MakeForm<TKSAlarmMainForm>(std::string())},
        {"TKPChart", MakeForm<TKPChart>(std::string())},
        {"TMain", MakeForm<TMain>(std::string())},
        {"TForm1 (scatter program)", MakeForm<TForm1>(std::string())},
    };
    // Forms are made one at a time in table order, so a form listed later meets e as the earlier
    // ones left it.
    return RunFormWalk(argc, argv, forms);
}
