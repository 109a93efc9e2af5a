// The twelve commands through which a p/np rule script reads the chart: the centre line, point
// values, zone boundaries, window counts and runs.
#pragma once

#include "spc/charts/pnp/PnPRules.h"

#include <tcl.h>

// Registers the commands with the chart as their client data; the chart outlives the interpreter.
void RegisterPnPRuleCommands(Tcl_Interp *interp, const TPnPRuleChart &chart);
