// The safe rule interpreter: Tcl's safe command set without "interp", under a command-count
// and a time limit that stop a script that loops.
#include "spc/controlchart/calc/SafeRuleInterp.h"

#include <algorithm>
#include <climits>
#include <mutex>

namespace {

// A rule script does a few dozen commands and well under a millisecond per point; the
// budgets leave ample room and stop a script that loops.
constexpr int KCommandBudgetBase = 1'000'000;
constexpr int KCommandBudgetPerPoint = 10'000;
constexpr long long KTimeBudgetBaseMs = 2000;
constexpr long long KTimeBudgetPerPointMs = 1;

// Tcl's parser follows each "[" into a deeper call of itself without a limit of its own, so a
// text nested some 30,000 deep overflows the stack. No script runs nested deeper than Tcl's
// limit of nested evaluations (1000), so a deeper text is refused before Tcl reads it.
constexpr int KDeepestSubstitution = 1000;

bool NestedTooDeeply(std::string_view text) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '[' && ++depth > KDeepestSubstitution)
            return true;
        else if (text[i] == ']' && depth > 0)
            --depth;
    }
    return false;
}

} // namespace

TSafeRuleInterp::TSafeRuleInterp(int points) {
    static std::once_flag tclInit;
    std::call_once(tclInit, [] { Tcl_FindExecutable(nullptr); });
    FInterp = Tcl_CreateInterp();
    // Hides file, exec, socket, open, load, source, cd, exit and the other unsafe commands.
    Tcl_MakeSafe(FInterp);
    // A child interpreter would run outside the limits below.
    Tcl_HideCommand(FInterp, "interp", "interp");
    const long long budget = KCommandBudgetBase + 1LL * KCommandBudgetPerPoint * points;
    Tcl_LimitSetCommands(FInterp, static_cast<int>(std::min<long long>(budget, 2'000'000'000LL)));
    Tcl_LimitTypeSet(FInterp, TCL_LIMIT_COMMANDS);
    Tcl_Time deadline;
    Tcl_GetTime(&deadline);
    const long long ms = KTimeBudgetBaseMs + KTimeBudgetPerPointMs * points;
    deadline.sec += static_cast<long>(ms / 1000);
    deadline.usec += static_cast<long>(ms % 1000) * 1000;
    if (deadline.usec >= 1'000'000) {
        deadline.sec += 1;
        deadline.usec -= 1'000'000;
    }
    Tcl_LimitSetTime(FInterp, &deadline);
    Tcl_LimitTypeSet(FInterp, TCL_LIMIT_TIME);
}

TSafeRuleInterp::~TSafeRuleInterp() {
    Tcl_DeleteInterp(FInterp);
}

std::string TSafeRuleInterp::Eval(std::string_view text, bool *failed) {
    // Tcl counts a script's bytes in an int and ends the program on a longer one.
    const bool tooLong = text.size() > static_cast<size_t>(INT_MAX);
    // The script ends at a NUL, as a C string does.
    text = text.substr(0, text.find('\0'));
    const char *refused = tooLong                 ? "script too long (over 2147483647 bytes)"
                          : NestedTooDeeply(text) ? "script nested too deeply"
                                                  : nullptr;
    if (refused) {
        Tcl_SetObjResult(FInterp, Tcl_NewStringObj(refused, -1));
        if (failed)
            *failed = true;
        return Tcl_GetStringResult(FInterp);
    }
    const int code = Tcl_EvalEx(FInterp, text.data(), static_cast<int>(text.size()), 0);
    if (failed)
        *failed = code != TCL_OK;
    return Tcl_GetStringResult(FInterp);
}
