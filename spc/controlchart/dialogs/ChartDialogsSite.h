// Plugs the settings dialogs into a control chart: each dialog the chart asks for runs on the
// chart's own records and writes them back when the user confirms.
#pragma once

class TControlChart;

void InstallChartDialogs(TControlChart &chart);
