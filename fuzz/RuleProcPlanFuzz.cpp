// Rule procedures read into plans: a short subgroup list from the first bytes, a rule script
// from the rest. Where the reader gives a plan, the plan and Tcl must give the same rule number
// at every subgroup the plan judges, and a block of all of them what each gives alone.
#include "fuzz/FuzzInput.h"
#include "spc/controlchart/calc/ControlChartCalc.h"
#include "spc/controlchart/calc/RuleCommands.h"
#include "spc/controlchart/calc/RuleProcPlan.h"
#include "spc/controlchart/calc/RuleScriptText.h"
#include "spc/controlchart/calc/SafeRuleInterp.h"

#include <optional>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput in(data, size);
    TControlChartCalc chart;
    const std::uint8_t flags = in.Byte();
    chart.FVisibleGrap = flags & 1 ? KGrapS : KGrapR;
    chart.f_PCL = flags & 2;
    chart.FXAvl = 10, chart.FXUCL = 13, chart.FXLCL = 7;
    chart.FRAvl = chart.FSAvl = 2, chart.FRUCL = chart.FSUCL = 5;
    const int count = 1 + in.Byte() % 40;
    for (int k = 0; k < count; ++k) {
        const std::uint8_t b = in.Byte();
        TDataRec &r = chart.FChartData.AddRec();
        r.Visible = b != 0xFF; // a hidden subgroup now and then
        r.xave = 10 + (static_cast<int>(b % 64) - 32) / 8.0;
        r.rave = r.save = (b >> 6) + (b % 3) / 3.0;
        r.xcl = 10 + (b % 5 == 0 ? 0.25 : 0);
        r.xucl = r.xcl + 3;
        r.xlcl = r.xcl - 3;
        r.rcl = r.scl = 2;
        r.rucl = r.sucl = 5;
    }
    const std::string script(in.Rest());
    const TRuleCommandSet set = flags & 4 ? TRuleCommandSet::MultiChart : TRuleCommandSet::ControlChart;
    TSafeRuleInterp interp(count);
    RegisterRuleCommands(interp.Interp(), chart, set);
    const TTclCoreCommands core(interp.Interp());
    interp.Eval(script);
    for (const char *proc : {"Func", "Func2"}) {
        std::unique_ptr<TRuleProcPlan> plan = TRuleProcPlan::Compile(interp.Interp(), proc, chart, core);
        if (!plan)
            continue;
        std::vector<int> visible;
        std::vector<std::optional<int>> alone;
        for (int i = 0; i < count; ++i) {
            if (!chart.FChartData.Items(i).Visible)
                continue;
            const std::optional<int> planned = plan->Run(i);
            int rule = 0;
            const bool whole = TryReadRuleNumber(interp.Eval(std::string(proc) + " " + std::to_string(i)), rule);
            if (planned && (!whole || rule != *planned))
                std::abort();
            visible.push_back(i);
            alone.push_back(planned);
        }
        // All of them as one block give what each gives alone.
        std::vector<std::optional<int>> together(visible.size());
        plan->Run(visible.data(), static_cast<int>(visible.size()), together.data());
        if (together != alone)
            std::abort();
    }
    return 0;
}
