// The safe Tcl interpreter in which the SPC charts run their rule scripts: no file, process,
// socket or load commands, no child interpreters, and a bounded amount of work per evaluation.
// Rule scripts may come from a server with a settings document, so they run nowhere else.
#pragma once

#include <tcl.h>

#include <string>
#include <string_view>

class TSafeRuleInterp {
public:
    // points: how many points the script will judge; the budgets grow with it.
    explicit TSafeRuleInterp(int points);
    ~TSafeRuleInterp();
    TSafeRuleInterp(const TSafeRuleInterp &) = delete;
    TSafeRuleInterp &operator=(const TSafeRuleInterp &) = delete;

    Tcl_Interp *Interp() const { return FInterp; }

    // Evaluates UTF-8 text; the outcome is the string result whatever the return code, and
    // failed (when given) tells whether the evaluation raised an error. A script Tcl cannot
    // hold (over 2 GB) is refused with a message as a failed evaluation.
    std::string Eval(std::string_view text, bool *failed = nullptr);

private:
    Tcl_Interp *FInterp;
};
