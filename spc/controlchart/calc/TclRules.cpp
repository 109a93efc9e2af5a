// Evaluation of the run rules: a fresh safe Tcl interpreter per evaluation holding only the
// chart commands, the script's top level, the disabled-rule lines, then Func per subgroup for
// the X chart and Func2 for the second chart. Scripts may come from a server, so they get no
// file, process, socket or load commands and a bounded amount of work. A procedure that only
// names the chart's commands runs as a plan without the interpreter (RuleProcCall.h).
#include "spc/controlchart/calc/ControlChartCalc.h"

#include "platform/system/MessageBox.h"
#include "spc/controlchart/calc/RuleCommands.h"
#include "spc/controlchart/calc/RuleProcCall.h"
#include "spc/controlchart/calc/RuleScriptText.h"
#include "spc/controlchart/calc/SafeRuleInterp.h"

namespace {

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
    TSafeRuleInterp interp(count);
    RegisterRuleCommands(interp.Interp(), *this);
    const TTclCoreCommands core(interp.Interp());
    interp.Eval(script);
    RuleEnableCheck();
    interp.Eval(DecodeRuleScript(FRuleEnable));

    bool failed = false;
    TRuleProcCall func(interp.Interp(), "Func", *this, core);
    for (int i = 0; i < count; ++i) {
        TDataRec &r = FChartData.Items(i);
        r.Xrule = 0;
        if (!r.Visible)
            continue;
        int rule = 0;
        failed |= !func(i, rule);
        r.Xrule = rule;
    }
    if (failed)
        RuleError("Xbar");

    failed = false;
    TRuleProcCall func2(interp.Interp(), "Func2", *this, core);
    for (int i = 0; i < count; ++i) {
        TDataRec &r = FChartData.Items(i);
        r.Rrule = 0;
        r.Srule = 0;
        if (!r.Visible)
            continue;
        int rule = 0;
        failed |= !func2(i, rule);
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
