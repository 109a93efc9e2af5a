// The trend chart's high-speed data-logger hook-up: the settings dialog and the real-time link
// whose records are appended to pens 1..n as live points. One TKvLoggerLink belongs to one
// chart's commands.
#pragma once

#include "shared/services/logger/MelProtocol.h"

#include <functional>
#include <memory>

class TFormMelDL;
class TKvChart;

class TKvLoggerLink {
public:
    // disconnect ends every data source of the chart (the commands' InternalDisconnect).
    TKvLoggerLink(TKvChart &chart, std::function<void()> disconnect);
    ~TKvLoggerLink();
    TKvLoggerLink(const TKvLoggerLink &) = delete;
    TKvLoggerLink &operator=(const TKvLoggerLink &) = delete;

    // The logger's command port for the dialog and the link.
    int CommandPort = MelCommandPort;

    // With b: the settings dialog; Connect starts the link, Disconnect ends every source.
    // Without b: ends every source.
    void ConnectMelDL(bool b);
    // Starts the link with the chart's stored settings; connection errors reach the caller.
    void DoConnectMelDL();
    bool IsConnectMelDL() const { return FmelDL != nullptr; }
    // A data packet of the link and every further complete one: records later than the
    // window end become live points of the pens.
    void DoMelNotify(std::unique_ptr<TMelPacket> packet);
    // Drops the running link.
    void Release();

    std::unique_ptr<TFormMelDL> FmelDL;

private:
    TKvChart &FChart;
    std::function<void()> FDisconnect;
};
