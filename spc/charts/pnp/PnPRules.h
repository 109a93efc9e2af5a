// The run rules of the p/np chart: the rule script runs once in a fresh safe interpreter that
// holds the twelve chart commands, then Func judges every slot of the window.
#pragma once

#include "spc/charts/pnp/PnPData.h"

#include <string>

inline constexpr const char *PnPRuleErrorText = "ルール実行エラー";

// What the rule commands read: the window and its centre line in chart units.
struct TPnPRuleChart {
    TDataManager *Store = nullptr;
    bool PChart = true;
    double CL = 0;
};

// The outcome of one evaluation: Failed when the script or some Func call did not give a whole
// number; Message is then PnPRuleErrorText with the first error the interpreter gave.
struct TPnPRuleResult {
    bool Failed = false;
    std::string Message;
};

// RunRules: sets the rule of every slot; an empty script leaves every rule at 0.
TPnPRuleResult RunPnPRules(const std::string &script, const TPnPRuleChart &chart);
