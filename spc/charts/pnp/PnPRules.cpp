// RunRules of the p/np chart: the script's top level once, then "Func i" for every slot; each
// answer must be a whole number and the first failure is reported once for the window.
#include "spc/charts/pnp/PnPRules.h"

#include "spc/charts/pnp/PnPRuleCommands.h"
#include "spc/controlchart/calc/RuleScriptText.h"
#include "spc/controlchart/calc/SafeRuleInterp.h"

TPnPRuleResult RunPnPRules(const std::string &script, const TPnPRuleChart &chart) {
    TPnPRuleResult result;
    TDataManager &store = *chart.Store;
    for (int i = 0; i < store.Count(); ++i)
        store.Get(i).rule = 0;
    if (script.empty())
        return result;

    TSafeRuleInterp interp(store.Count());
    RegisterPnPRuleCommands(interp.Interp(), chart);
    auto fail = [&result](const std::string &what) {
        if (!result.Failed)
            result.Message = std::string(PnPRuleErrorText) + ": " + what;
        result.Failed = true;
    };
    bool error = false;
    const std::string top = interp.Eval(script, &error);
    if (error)
        fail(top);
    for (int i = 0; i < store.Count(); ++i) {
        const std::string answer = interp.Eval("Func " + std::to_string(i), &error);
        int rule = 0;
        if (!TryReadRuleNumber(answer, rule) || error)
            fail("Func " + std::to_string(i) + ": " + (answer.empty() ? "no whole number" : answer));
        store.Get(i).rule = rule;
    }
    return result;
}
