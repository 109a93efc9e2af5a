// One rule procedure ("Func" or "Func2") called per subgroup: through its plan when it only
// names the chart's commands, else as the command of two words "Func i", the same call as the
// text without reading the text.
#pragma once

#include "spc/controlchart/calc/RuleProcPlan.h"

#include <memory>
#include <optional>
#include <vector>

class TRuleProcCall {
public:
    // The plan is read here, when the pass starts: the procedure and the globals it reads are
    // as the script and the earlier passes left them.
    TRuleProcCall(Tcl_Interp *interp, const char *proc, const TControlChartCalc &chart, const TTclCoreCommands &core);
    ~TRuleProcCall();
    TRuleProcCall(const TRuleProcCall &) = delete;
    TRuleProcCall &operator=(const TRuleProcCall &) = delete;

    // The rule number of subgroup i; false when the result was not a whole number, rule then
    // holding the digits read before the first one that does not fit. The plan judges i with the
    // visible subgroups after it, a block at a time, as the passes ask for them in order.
    bool operator()(int i, int &rule);

private:
    static constexpr int KBlock = 512;
    // The plan's result for i, judging the block from i on when i is not in the last one.
    const std::optional<int> &Planned(int i);

    Tcl_Interp *FInterp;
    Tcl_Obj *FProc;
    const TControlChartCalc &FChart;
    std::unique_ptr<TRuleProcPlan> FPlan;
    std::vector<int> FBlock; // subgroups in increasing order
    std::vector<std::optional<int>> FRules;
    size_t FAt = 0; // the position of the last subgroup asked for
};
