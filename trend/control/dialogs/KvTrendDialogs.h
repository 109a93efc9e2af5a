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
// With v the data source dialog (true when confirmed and opened), else a disconnect (false);
// then a reload. In a browser page only true.
bool TrendConnectDB2(TKvChart &chart, TKvChartData &data, bool v);
// The pen selection dialog over the database, then a reload; true when confirmed.
bool TrendSelectCOL(TKvChart &chart, TKvChartData &data);
// The trend catalog editor over the chart's database.
void TrendSetDef(TKvChart &chart, TKvChartData &data);
// Connects (true) or disconnects the pens from the runtime.
void TrendConnectRuntime(TKvChart &chart, TKvChartData &data, bool connect);
// The runtime's tag picker over the 16 pens, then a rebind; answers false (what the control's
// callers have always been given).
bool TrendSelectRTCol(TKvChart &chart, TKvChartData &data);
// The line attribute dialog for pen 1..16, or for all visible pens (0); true when confirmed.
bool TrendEditLineAttributes(TKvChart &chart, int pen);
// The chart settings dialog over the chart's fields; when confirmed they are stored (the
// chart's SetTimeButton applies them). True when confirmed.
bool TrendEditSettings(TKvChart &chart);
// The trend list pen dialog over the web's, the definition's or the default trend list; when
// confirmed the pens are rebound and reloaded. True when confirmed.
bool TrendEditPens(TKvChart &chart, TKvChartData &data);
