// The p/np rule commands. Every command checks its arguments and its point index: a bad call is
// a Tcl error inside the script, never a read outside the window.
#include "spc/charts/pnp/PnPRuleCommands.h"

#include "spc/controlchart/calc/RuleScriptText.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const TPnPRuleChart &ChartOf(ClientData cd) {
    return *static_cast<const TPnPRuleChart *>(cd);
}

int Answer(Tcl_Interp *interp, const std::string &text) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), -1));
    return TCL_OK;
}

int AnswerFloat(Tcl_Interp *interp, double v) {
    return Answer(interp, RuleFloatText(v));
}

int AnswerInt(Tcl_Interp *interp, long long v) {
    return Answer(interp, std::to_string(v));
}

// objc counts the command name too, hence want + 1. Callers test this first, because objv[1]
// exists only once the count is right.
bool Args(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], int want, const char *usage) {
    if (objc == want + 1)
        return true;
    Tcl_WrongNumArgs(interp, 1, objv, usage);
    return false;
}

// Both failures leave an error text in the interpreter: Tcl's own for a non-integer, the one built
// below for a range miss. With 20 slots, index 20 is refused with the range 0..19.
bool Index(Tcl_Interp *interp, const TPnPRuleChart &c, Tcl_Obj *obj, int &i) {
    if (Tcl_GetIntFromObj(interp, obj, &i) != TCL_OK)
        return false;
    if (i >= 0 && i < c.Store->Count())
        return true;
    const std::string text =
        "point index " + std::to_string(i) + " out of range 0.." + std::to_string(c.Store->Count() - 1);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), -1));
    return false;
}

// The value of a point in chart units; an empty slot has p 0 and np 0.
double Value(const TPnPRuleChart &c, int i) {
    const TPnPPoint &p = c.Store->Get(i);
    return c.PChart ? p.p : p.np;
}

bool Empty(const TPnPRuleChart &c, int i) {
    return c.Store->Get(i).n == 0;
}

// Comparing instead of dividing by the magnitude gives 0 for equal values.
int Sign(double v) {
    return (v > 0) - (v < 0);
}

// KSUC, KS2UC, KS3UC and the lower three: CL + part of the distance to the point's limit.
template <bool Upper, int Thirds> int ZoneCmd(ClientData cd, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    const TPnPRuleChart &c = ChartOf(cd);
    int i = 0;
    if (!Args(interp, objc, objv, 1, "index") || !Index(interp, c, objv[1], i))
        return TCL_ERROR;
    const TPnPPoint &p = c.Store->Get(i);
    const double limit = Upper ? p.UCL : p.LCL;
    // With CL 0.10 and UCL 0.16, KS2UC gives 0.10 + 2 * 0.06 / 3 = 0.14. A limit below CL makes
    // the difference negative, so the same formula steps down. The full distance returns the limit
    // itself, free of rounding.
    return AnswerFloat(interp, Thirds == 3 ? limit : c.CL + Thirds * (limit - c.CL) / 3);
}

int KSAVE(ClientData cd, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (!Args(interp, objc, objv, 0, ""))
        return TCL_ERROR;
    return AnswerFloat(interp, ChartOf(cd).CL);
}

int KSVal(ClientData cd, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    const TPnPRuleChart &c = ChartOf(cd);
    int i = 0;
    if (!Args(interp, objc, objv, 1, "index") || !Index(interp, c, objv[1], i))
        return TCL_ERROR;
    return c.PChart ? AnswerFloat(interp, c.Store->Get(i).p) : AnswerInt(interp, c.Store->Get(i).np);
}

// KSBetweenOver and KSBetweenInside: the largest count over the full windows of m points that
// hold point i; a window reaching past the chart or onto an empty slot does not count.
template <bool Over> int BetweenCmd(ClientData cd, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    const TPnPRuleChart &c = ChartOf(cd);
    int i = 0, m = 0;
    double upper = 0, lower = 0;
    if (!Args(interp, objc, objv, 4, "index count upper lower") || !Index(interp, c, objv[1], i) ||
        Tcl_GetIntFromObj(interp, objv[2], &m) != TCL_OK || Tcl_GetDoubleFromObj(interp, objv[3], &upper) != TCL_OK ||
        Tcl_GetDoubleFromObj(interp, objv[4], &lower) != TCL_OK)
        return TCL_ERROR;
    const int count = c.Store->Count();
    int best = 0;
    // Tries the window starts that still cover i. With 20 slots, i 18 and m 3 these are 16, 17 and
    // 18, and 18 is skipped because 18 + 3 exceeds 20. An m below 1 never enters the loop.
    for (int start = i - m + 1; m >= 1 && start <= i; ++start) {
        if (start < 0 || start + m > count)
            continue;
        int hits = 0;
        bool full = true;
        for (int j = start; j < start + m && full; ++j) {
            if (Empty(c, j)) {
                full = false;
                break;
            }
            const double v = Value(c, j);
            // Both comparisons are strict, so a value exactly on a boundary it is compared with
            // does not count.
            if (Over)
                hits += (v > upper) + (v < lower);
            else
                hits += lower < v && v < upper;
        }
        if (full)
            best = std::max(best, hits);
    }
    // -1 stands both for no full window and for full windows without a hit, so a script never
    // receives 0.
    return AnswerInt(interp, best == 0 ? -1 : best);
}

// One step's direction from point a to point b = a ± 1; 0 when b lies outside the window.
int Step(const TPnPRuleChart &c, int a, int b) {
    if (b < 0 || b >= c.Store->Count())
        return 0;
    // Subtracts the later slot from the earlier one whichever way the walk goes: a rise gives -1
    // and a fall 1, so callers can compare forward and backward steps directly.
    return Sign(Value(c, std::min(a, b)) - Value(c, std::max(a, b)));
}

int KSDirction(ClientData cd, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    const TPnPRuleChart &c = ChartOf(cd);
    int i = 0;
    if (!Args(interp, objc, objv, 1, "index") || !Index(interp, c, objv[1], i))
        return TCL_ERROR;
    const int d = Step(c, i, i + 1), b = Step(c, i, i - 1);
    int f = 0, back = 0;
    if (d != 0) {
        f = 2;
        // Needs no bounds test of its own: Step answers 0 at the window edge, and d is not 0 here.
        for (int j = i + 1; Step(c, j, j + 1) == d; ++j)
            ++f;
    }
    if (b != 0) {
        back = 2;
        for (int j = i - 1; Step(c, j, j - 1) == b; --j)
            ++back;
    }
    // Equal signs mean the run passes through i, which both sides counted, hence the - 1. Values
    // 1, 2, 3, 4 with i 1 give 3 + 2 - 1 = 4. At a peak or valley the longer side wins.
    return AnswerInt(interp, d == b ? f + back - 1 : std::max(f, back));
}

// The alternating run from point i in one direction (dir = 1 forward, -1 backward).
int Alternating(const TPnPRuleChart &c, int i, int dir, int first) {
    if (first == 0)
        return 0;
    int count = 1, j = i + dir;
    if (Empty(c, j))
        return count;
    ++count;
    for (int previous = first;; j += dir) {
        const int s = Step(c, j, j + dir);
        // The s == 0 test must come before Empty, which would otherwise read slot j + dir beyond
        // the window edge.
        if (s == 0 || s == previous || Empty(c, j + dir))
            return count;
        ++count;
        previous = s;
    }
}

int KSRepetition(ClientData cd, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    const TPnPRuleChart &c = ChartOf(cd);
    int i = 0;
    if (!Args(interp, objc, objv, 1, "index") || !Index(interp, c, objv[1], i))
        return TCL_ERROR;
    const int d = Step(c, i, i + 1), b = Step(c, i, i - 1);
    const int f = Alternating(c, i, 1, d), back = Alternating(c, i, -1, b);
    // Equal steps carry a rise or fall straight through i, so the two sides cannot join into one
    // alternation.
    if (d == b)
        return AnswerInt(interp, std::max(f, back));
    // A step of 0 leaves that side's count at 0, so the sum is the other side alone. Otherwise i
    // is a turning point counted twice: values 1, 3, 2, 4 with i 1 give 3 + 2 - 1 = 4.
    return AnswerInt(interp, d == 0 || b == 0 ? f + back : f + back - 1);
}

struct TCommand {
    const char *Name;
    Tcl_ObjCmdProc *Proc;
};

constexpr TCommand KCommands[] = {
    {"KSAVE", KSAVE},
    {"KSVal", KSVal},
    {"KSUC", ZoneCmd<true, 1>},
    {"KS2UC", ZoneCmd<true, 2>},
    {"KS3UC", ZoneCmd<true, 3>},
    {"KSLC", ZoneCmd<false, 1>},
    {"KS2LC", ZoneCmd<false, 2>},
    {"KS3LC", ZoneCmd<false, 3>},
    {"KSBetweenOver", BetweenCmd<true>},
    {"KSBetweenInside", BetweenCmd<false>},
    {"KSDirction", KSDirction},
    {"KSRepetition", KSRepetition},
};

} // namespace

void RegisterPnPRuleCommands(Tcl_Interp *interp, const TPnPRuleChart &chart) {
    // ClientData is a plain void pointer, so const is dropped here and restored by ChartOf. The
    // null delete callback leaves ownership of the chart with the caller.
    for (const TCommand &cmd : KCommands)
        Tcl_CreateObjCommand(interp, cmd.Name, cmd.Proc, const_cast<TPnPRuleChart *>(&chart), nullptr);
}
