// The 52 chart commands that a run-rule script calls: subgroup values, the lines and zone lines
// of the X and second charts, window counts, runs, line changes and lot names.
#pragma once

#include <tcl.h>

class TControlChartCalc;

// Registers the commands in the interpreter with the chart as their client data.
void RegisterRuleCommands(Tcl_Interp *interp, TControlChartCalc &chart);
