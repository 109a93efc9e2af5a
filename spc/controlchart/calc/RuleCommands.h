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
