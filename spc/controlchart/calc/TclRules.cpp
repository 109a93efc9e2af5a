// Evaluation of the run rules: a fresh safe Tcl interpreter per evaluation holding only the
// chart commands, the script's top level, the disabled-rule lines, then Func per subgroup for
// the X chart and Func2 for the second chart. Scripts may come from a server, so they get no
// file, process, socket or load commands and a bounded amount of work.
#include "spc/controlchart/calc/ControlChartCalc.h"

#include "platform/system/MessageBox.h"
#include "spc/controlchart/calc/RuleCommands.h"
#include "spc/controlchart/calc/RuleScriptText.h"
#include "spc/controlchart/calc/SafeRuleInterp.h"

namespace {

// "Func i" as a command of two words: the same call as the text, without reading the text.
class TRuleCall {
public:
    TRuleCall(Tcl_Interp *interp, const char *proc) : FInterp(interp), FProc(Tcl_NewStringObj(proc, -1)) {
        Tcl_IncrRefCount(FProc);
    }
    ~TRuleCall() { Tcl_DecrRefCount(FProc); }
    TRuleCall(const TRuleCall &) = delete;
    TRuleCall &operator=(const TRuleCall &) = delete;

    // The string result whatever the return code.
    const char *operator()(int i) {
        Tcl_Obj *objv[2] = {FProc, Tcl_NewIntObj(i)};
        Tcl_IncrRefCount(objv[1]);
        Tcl_EvalObjv(FInterp, 2, objv, 0);
        Tcl_DecrRefCount(objv[1]);
        return Tcl_GetStringResult(FInterp);
    }

private:
    Tcl_Interp *FInterp;
    Tcl_Obj *FProc;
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
    TSafeRuleInterp interp(count);
    RegisterRuleCommands(interp.Interp(), *this);
    interp.Eval(script);
    RuleEnableCheck();
    interp.Eval(DecodeRuleScript(FRuleEnable));

    TRuleCall func(interp.Interp(), "Func"), func2(interp.Interp(), "Func2");
    bool failed = false;
    for (int i = 0; i < count; ++i) {
        TDataRec &r = FChartData.Items(i);
        r.Xrule = 0;
        if (!r.Visible)
            continue;
        int rule = 0;
        failed |= !TryReadRuleNumber(func(i), rule);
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
        failed |= !TryReadRuleNumber(func2(i), rule);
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
