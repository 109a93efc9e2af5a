// The chart's file commands: the CSV load and save buttons, the copy-picture button and the
// plot menu items dispatch here by their tag, and the FTP button imports a CSV file picked on
// an FTP server (a data logger's log store).
#pragma once

#include <functional>

class TKvChart;
class TKvChartData;

class TKvFileCommands {
public:
    // Plugs the file command and the FTP button into the chart.
    explicit TKvFileCommands(TKvChartData &data);
    ~TKvFileCommands();
    TKvFileCommands(const TKvFileCommands &) = delete;
    TKvFileCommands &operator=(const TKvFileCommands &) = delete;

    // 0 load a CSV file, 1 (and every tag above 3) save one, 2 copy the picture, 3 print
    // once the menu has closed. Errors of the load and the save reach the caller.
    void DoFileCommand(int tag);
    // The FTP CSV picker over the chart's FTP settings; on a confirmed download every data
    // connection ends and the bytes are imported. True when something was imported;
    // connection errors of the picker reach the caller.
    bool OpenFTP();
    // OpenFTP as the FTP button's handler: errors become a message.
    void DoOpenFTP();

    // The picture copy and the central disconnect belong to the chart's commands, which set
    // them; without them the copy does nothing and the disconnect ends what this layer owns.
    std::function<void()> CopyBMP;
    std::function<void()> InternalDisconnect;

private:
    TKvChartData &FData;
    TKvChart &FChart;
};
