// The 52 chart commands that a run-rule script calls: subgroup values, the lines and zone lines
// of the X and second charts, window counts, runs, line changes and lot names.
#pragma once

#include <tcl.h>

class TControlChartCalc;

// The control chart's 52 commands, or the multi chart's 47: without the 4-sigma zones and
// KSDebugPrint, and with "NAN" as an open lower bound of KSUBetweenOver.
enum class TRuleCommandSet { ControlChart, MultiChart };

// Registers the commands in the interpreter with the chart as their client data.
void RegisterRuleCommands(Tcl_Interp *interp, TControlChartCalc &chart,
                          TRuleCommandSet set = TRuleCommandSet::ControlChart);

// How a window command reads a bound: a number or an error; an open bound for a text that is no
// number; an open bound for exactly "NAN", else a number or an error.
enum class TBoundReading { Number, OpenUnlessNumber, OpenIfNAN };

constexpr double KOpenUpper = 1e200;
constexpr double KOpenLower = -1e200;

// What a run measure keeps of the visible subgroup it measured last: its steps forward (D) and
// back (E), -1, 0 or 1, and the runs they start.
struct TRunMemo {
    int At = -1; // none yet
    int D = 0, E = 0, Nf = 0, Nb = 0;
};

// What a command computes for a valid subgroup index, so that rules can be judged without the
// interpreter with the answers the command gives.
struct TRuleMeasure {
    enum TShape { None, FloatAnswer, IntAnswer, WindowAnswer, SpanAnswer };
    TShape Shape = None;
    double (*Float)(const TControlChartCalc &, int i) = nullptr;
    long long (*Int)(const TControlChartCalc &, int i) = nullptr;
    // Int, faster for subgroups measured in order with the memo of the last (may be null).
    long long (*IntAfter)(const TControlChartCalc &, int i, TRunMemo &memo) = nullptr;
    int (*Window)(const TControlChartCalc &, int i, int count, double upper, double lower) = nullptr;
    // What subgroup p adds to a window of the Window measure, -1 when it is hidden.
    int (*WindowHit)(const TControlChartCalc &, int p, double upper, double lower) = nullptr;
    int (*Span)(const TControlChartCalc &, int i, int count) = nullptr;
    TBoundReading Upper = TBoundReading::Number, Lower = TBoundReading::Number;
};

// The measure of the command that name finds in the interpreter when it is one of the chart's
// commands registered for this chart; null for any other command (one the script defined or
// renamed) and for the commands that read texts or a sample slot.
const TRuleMeasure *RegisteredRuleMeasure(Tcl_Interp *interp, const char *name, const TControlChartCalc &chart);

// A float answer as a command reads it back as an argument.
struct TRuleFloatArgument {
    bool IsNumber = false;  // reads as a number (NaN does not)
    bool IsNANText = false; // its text is "NAN"
    double Value = 0;
};
TRuleFloatArgument RuleFloatArgument(double answer);
