// One rule procedure ("Func" or "Func2") called per subgroup: through its plan when it only
// names the chart's commands, else as the command of two words "Func i", the same call as the
// text without reading the text.
#pragma once

#include "spc/controlchart/calc/RuleProcPlan.h"

#include <memory>

class TRuleProcCall {
public:
    // The plan is read here, when the pass starts: the procedure and the globals it reads are
    // as the script and the earlier passes left them.
    TRuleProcCall(Tcl_Interp *interp, const char *proc, const TControlChartCalc &chart, const TTclCoreCommands &core);
    ~TRuleProcCall();
    TRuleProcCall(const TRuleProcCall &) = delete;
    TRuleProcCall &operator=(const TRuleProcCall &) = delete;

    // The rule number of subgroup i; false when the result was not a whole number, rule then
    // holding the digits read before the first one that does not fit.
    bool operator()(int i, int &rule);

private:
    Tcl_Interp *FInterp;
    Tcl_Obj *FProc;
    std::unique_ptr<TRuleProcPlan> FPlan;
};
