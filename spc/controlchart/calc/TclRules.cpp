// Evaluation of the run rules: a fresh safe Tcl interpreter per evaluation holding only the
// chart commands, the script's top level, the disabled-rule lines, then Func per subgroup for
// the X chart and Func2 for the second chart. Scripts may come from a server, so they get no
// file, process, socket or load commands and a bounded amount of work.
#include "spc/controlchart/calc/ControlChartCalc.h"

#include "platform/system/MessageBox.h"
#include "spc/controlchart/calc/RuleCommands.h"
#include "spc/controlchart/calc/RuleScriptText.h"

#include <mutex>

namespace {

// A rule script does a few dozen commands and well under a millisecond per subgroup; the
// budgets leave ample room and stop a script that loops.
constexpr int KCommandBudgetBase = 1'000'000;
constexpr int KCommandBudgetPerSubgroup = 10'000;
constexpr long long KTimeBudgetBaseMs = 2000;
constexpr long long KTimeBudgetPerSubgroupMs = 1;

class TRuleInterp {
public:
    TRuleInterp(TControlChartCalc &chart, int subgroups) {
        static std::once_flag tclInit;
        std::call_once(tclInit, [] { Tcl_FindExecutable(nullptr); });
        FInterp = Tcl_CreateInterp();
        // Hides file, exec, socket, open, load, source, cd, exit and the other unsafe commands.
        Tcl_MakeSafe(FInterp);
        // A child interpreter would run outside the limits below.
        Tcl_HideCommand(FInterp, "interp", "interp");
        RegisterRuleCommands(FInterp, chart);
        const long long budget = KCommandBudgetBase + 1LL * KCommandBudgetPerSubgroup * subgroups;
        Tcl_LimitSetCommands(FInterp, static_cast<int>(std::min<long long>(budget, 2'000'000'000LL)));
        Tcl_LimitTypeSet(FInterp, TCL_LIMIT_COMMANDS);
        Tcl_Time deadline;
        Tcl_GetTime(&deadline);
        const long long ms = KTimeBudgetBaseMs + KTimeBudgetPerSubgroupMs * subgroups;
        deadline.sec += static_cast<long>(ms / 1000);
        deadline.usec += static_cast<long>(ms % 1000) * 1000;
        if (deadline.usec >= 1'000'000) {
            deadline.sec += 1;
            deadline.usec -= 1'000'000;
        }
        Tcl_LimitSetTime(FInterp, &deadline);
        Tcl_LimitTypeSet(FInterp, TCL_LIMIT_TIME);
    }
    ~TRuleInterp() { Tcl_DeleteInterp(FInterp); }
    TRuleInterp(const TRuleInterp &) = delete;
    TRuleInterp &operator=(const TRuleInterp &) = delete;

    // Evaluates UTF-8 text; the outcome is the string result whatever the return code.
    std::string Eval(const std::string &text) {
        Tcl_Eval(FInterp, text.c_str());
        return Tcl_GetStringResult(FInterp);
    }

private:
    Tcl_Interp *FInterp;
};

void RuleError(const char *chart) {
    KvMessageBox(std::string(chart) + "管理図" + "ルール" + "実行" + "エラー", "エラーメッセージ",
                 MB_OK | MB_ICONERROR);
}

} // namespace

void TControlChartCalc::RuleEnableCheck() {
    FRuleEnable.clear();
    for (int n = 1; n <= KRuleCount; ++n) {
        if (FRule[n].Ena != "0")
            continue;
        if (!FRuleEnable.empty())
            FRuleEnable += "\r\n";
        FRuleEnable += "set Ena(" + std::to_string(n) + ") 0";
    }
}

void TControlChartCalc::TCLXRule() {
    if (FVisibleGrap == KGrapHisto || FTCLRule.empty())
        return;
    const std::string script = DecodeRuleScript(FTCLRule);
    const int count = FChartData.Count();
    TRuleInterp interp(*this, count);
    interp.Eval(script);
    RuleEnableCheck();
    interp.Eval(DecodeRuleScript(FRuleEnable));

    bool failed = false;
    for (int i = 0; i < count; ++i) {
        TDataRec &r = FChartData.Items(i);
        r.Xrule = 0;
        if (!r.Visible)
            continue;
        int rule = 0;
        failed |= !TryReadRuleNumber(interp.Eval("Func " + std::to_string(i)), rule);
        r.Xrule = rule;
    }
    if (failed)
        RuleError("Xbar");

    failed = false;
    for (int i = 0; i < count; ++i) {
        TDataRec &r = FChartData.Items(i);
        r.Rrule = 0;
        r.Srule = 0;
        if (!r.Visible)
            continue;
        int rule = 0;
        failed |= !TryReadRuleNumber(interp.Eval("Func2 " + std::to_string(i)), rule);
        if (FVisibleGrap == KGrapS)
            r.Srule = rule;
        else if (FVisibleGrap == KGrapR)
            r.Rrule = rule;
    }
    if (failed)
        RuleError(FVisibleGrap == KGrapS ? "S" : "R");
}

void TControlChartCalc::RuleCheck() {
    if (FXglaf)
        TCLXRule();
}
