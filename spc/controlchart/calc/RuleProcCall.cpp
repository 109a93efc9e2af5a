// Calling a rule procedure per subgroup.
#include "spc/controlchart/calc/RuleProcCall.h"

#include "spc/controlchart/calc/ControlChartCalc.h"
#include "spc/controlchart/calc/RuleScriptText.h"

#include <algorithm>

// Answers for a subgroup from a compiled plan, block by block, and evaluates the procedure in Tcl
// when there is no plan or the plan leaves that subgroup without a result. The constructor
// compiles the plan once, so a later change to the procedure does not reach it, and holds a
// reference on the name object until the destructor.
TRuleProcCall::TRuleProcCall(Tcl_Interp *interp, const char *proc, const TControlChartCalc &chart,
                             const TTclCoreCommands &core)
    : FInterp(interp), FProc(Tcl_NewStringObj(proc, -1)), FChart(chart),
      FPlan(TRuleProcPlan::Compile(interp, proc, chart, core)) {
    Tcl_IncrRefCount(FProc);
}

TRuleProcCall::~TRuleProcCall() {
    Tcl_DecrRefCount(FProc);
}

const std::optional<int> &TRuleProcCall::Planned(int i) {
    // The passes ask in order: the next one asked is mostly the one after the last.
    if (++FAt < FBlock.size() && FBlock[FAt] == i)
        return FRules[FAt];
    const auto at = std::lower_bound(FBlock.begin(), FBlock.end(), i);
    FAt = static_cast<size_t>(at - FBlock.begin());
    if (at != FBlock.end() && *at == i)
        return FRules[FAt];
    // The block starts with i whatever its visibility and goes on in increasing order, which the
    // lower_bound above needs.
    FAt = 0;
    FBlock.assign(1, i);
    for (int p = i + 1; p < FChart.FChartData.Count() && FBlock.size() < KBlock; ++p)
        if (FChart.FChartData.Items(p).Visible)
            FBlock.push_back(p);
    FRules.resize(FBlock.size());
    FPlan->Run(FBlock.data(), static_cast<int>(FBlock.size()), FRules.data());
    return FRules[0];
}

bool TRuleProcCall::operator()(int i, int &rule) {
    if (FPlan) {
        if (const std::optional<int> &planned = Planned(i)) {
            rule = *planned;
            return true;
        }
    }
    // Both objects are held across the call, since a new Tcl object starts with no reference.
    Tcl_Obj *objv[2] = {FProc, Tcl_NewIntObj(i)};
    Tcl_IncrRefCount(objv[1]);
    Tcl_EvalObjv(FInterp, 2, objv, 0);
    Tcl_DecrRefCount(objv[1]);
    // The string result whatever the return code.
    return TryReadRuleNumber(Tcl_GetStringResult(FInterp), rule);
}
