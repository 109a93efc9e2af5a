// Calling a rule procedure per subgroup.
#include "spc/controlchart/calc/RuleProcCall.h"

#include "spc/controlchart/calc/RuleScriptText.h"

TRuleProcCall::TRuleProcCall(Tcl_Interp *interp, const char *proc, const TControlChartCalc &chart,
                             const TTclCoreCommands &core)
    : FInterp(interp), FProc(Tcl_NewStringObj(proc, -1)), FPlan(TRuleProcPlan::Compile(interp, proc, chart, core)) {
    Tcl_IncrRefCount(FProc);
}

TRuleProcCall::~TRuleProcCall() {
    Tcl_DecrRefCount(FProc);
}

bool TRuleProcCall::operator()(int i, int &rule) {
    if (FPlan) {
        if (const std::optional<int> planned = FPlan->Run(i)) {
            rule = *planned;
            return true;
        }
    }
    Tcl_Obj *objv[2] = {FProc, Tcl_NewIntObj(i)};
    Tcl_IncrRefCount(objv[1]);
    Tcl_EvalObjv(FInterp, 2, objv, 0);
    Tcl_DecrRefCount(objv[1]);
    // The string result whatever the return code.
    return TryReadRuleNumber(Tcl_GetStringResult(FInterp), rule);
}
