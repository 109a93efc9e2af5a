// The chart's host-facing commands: the host configuration call, the line-cursor keys, the
// digital value lookup, the legend row selection, the central disconnect, the Save button,
// the print command, and the data-logger, video and picture-button companions. One TKvTrendCommands is attached to one
// chart and plugs its handlers into the chart's hooks.
#pragma once

#include <functional>
#include <memory>

class QObject;
class TKvBitmapButtons;
class TKvChart;
class TKvChartData;
class TKvLoggerLink;
class TKvVideoClip;
class TTimer;

// The handler the ActiveX layer calls after in-place activation: the last chart created wins.
std::function<void(QObject *sender)> &KvInplaceHook();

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
    // Ends the database, the data logger, the CSV table and the live binding; clears the pens.
    void InternalDisconnect();
    // The Save button: the definition back to the file it came from (in a browser page, to the
    // web server under its address); false when there is none or it cannot be written.
    bool SaveCurrentDefinition();
    // The print command: the hard copy of the active window follows 500 ms later, once the
    // menu that asked for it has closed.
    void Print();
    void PrintTimerTick();
    // After in-place activation (KvInplaceHook).
    void OnInplace(QObject *sender);

    // Runs the live binding's disconnect (set by the live layer when there is one).
    std::function<void()> DisconnectLive;

    std::unique_ptr<TKvLoggerLink> Logger;
    std::unique_ptr<TKvVideoClip> Video;
    std::unique_ptr<TKvBitmapButtons> Buttons;
    std::unique_ptr<TTimer> fPrintTimer;

private:
    TKvChart &FChart;
    TKvChartData *FData;
};
