// The chart's host-facing commands: the host configuration call, the line-cursor keys, the
// digital value lookup, the legend row selection, the central disconnect and the Save button.
// One TKvTrendCommands is attached to one chart and plugs its key handler into the chart.
#pragma once

#include <functional>

class TKvChart;
class TKvChartData;

class TKvTrendCommands {
public:
    // data may be null for a chart without a history layer.
    TKvTrendCommands(TKvChart &chart, TKvChartData *data);
    ~TKvTrendCommands();
    TKvTrendCommands(const TKvTrendCommands &) = delete;
    TKvTrendCommands &operator=(const TKvTrendCommands &) = delete;

    // mode 0 legend position, 1 dynamic caption, 2 refresh period, 3 the "now" button.
    void Config(int mode, int param);
    // Line-cursor keys End, Home, Left, Right (key codes 35, 36, 37, 39).
    void OnKey(int &key);
    // The digital grid cell (time column x 1..32, row y: 0 the times, r pen row r); 1 with
    // the value in dblVal, else 0 with dblVal 0.
    int GetDegitalTrendValue(int x, int y, double &dblVal) const;
    void SetSelectRow(int row);
    int GetSelectRow() const; // -1 without a legend grid
    // Ends the database, the CSV table, the live binding and the data logger; clears the pens.
    void InternalDisconnect();
    // The Save button: the definition back to the file it came from; false when it has none
    // or cannot be written.
    bool SaveCurrentDefinition();
    // Runs the live binding's disconnect (set by the live layer when there is one).
    std::function<void()> DisconnectLive;
    // Is the runtime connected (set by the live layer).
    std::function<bool()> RuntimeConnected;

private:
    TKvChart &FChart;
    TKvChartData *FData;
};
