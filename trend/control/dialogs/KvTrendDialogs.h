// Where the trend chart's dialogs meet the chart: the hooks that open them from the chart's
// buttons and menus, and the dialog-driven commands of the control (database and pen
// selection, the catalog editor, the runtime pens).
#pragma once

#include <string>

class TKvChart;
class TKvChartData;

// Plugs the dialogs into the chart's hooks; Remove takes them out again.
void InstallTrendDialogs(TKvChart &chart, TKvChartData *data);
void RemoveTrendDialogs(TKvChart &chart);

// The CSV binding dialog; when confirmed the settings are stored and the CSV folder source
// connected or disconnected as chosen.
bool TrendCsvDialog(TKvChart &chart, TKvChartData &data, const std::string &caption);
// The data source dialog, then a reload; true when a database was opened.
bool TrendConnectDB(TKvChart &chart, TKvChartData &data);
// The pen selection dialog over the database, then a reload; true when confirmed.
bool TrendSelectCOL(TKvChart &chart, TKvChartData &data);
// The trend catalog editor over the chart's database.
void TrendSetDef(TKvChart &chart, TKvChartData &data);
// Connects (true) or disconnects the pens from the runtime.
void TrendConnectRuntime(TKvChart &chart, bool connect);
// The runtime pen dialog; true when confirmed.
bool TrendSelectRTCol(TKvChart &chart);
