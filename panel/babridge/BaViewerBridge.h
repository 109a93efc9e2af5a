// The panel's bridge to the BA viewer library: found through the registration of the BA viewer's
// control class, four exports bound by name, and the one BA connection of the process that every
// hosted BA viewer and screen shares. A failed load is remembered and not tried again.
#pragma once

#include "platform/system/DynamicLibrary.h"

#include <cstdint>
#include <optional>
#include <string>

class TBaViewerBridge {
public:
    TBaViewerBridge() = default;
    TBaViewerBridge(const TBaViewerBridge &) = delete;
    TBaViewerBridge &operator=(const TBaViewerBridge &) = delete;

    // The bridge of this process.
    static TBaViewerBridge &Process();

    bool LoadBaViewerLibrary();
    // True when a connection exists afterwards. An existing connection is kept whatever the
    // address or window number; without an address the library connects directly.
    bool ConnectBaServer(int32_t windowNumber, const std::optional<std::string> &address);
    void SetBaViewWindow(int32_t handle, int32_t windowNumber);
    void DisconnectBaServer();

    int32_t ConnectionHandle() const { return FHandle; }
    int32_t ViewWindowNumber() const { return FViewWindow; }
    // The panel document's BA view window number; passed on to the current connection.
    void SetViewWindowNumber(int32_t number);

private:
    using TConnectHttp = intptr_t (*)(const char *);
    using TConnectHost = intptr_t (*)(const char *);
    using TSetViewWinNo = int32_t (*)(intptr_t, int32_t);
    using TDisconnectHost = void (*)(intptr_t);

    enum class TState { NotLoaded, Loaded, Failed };
    TState FState = TState::NotLoaded;
    TDynamicLibrary FLibrary;
    TDisconnectHost FDisconnectHost = nullptr;
    TSetViewWinNo FSetViewWinNo = nullptr;
    TConnectHost FConnectHost = nullptr;
    TConnectHttp FConnectHttp = nullptr;
    int32_t FHandle = 0;
    int32_t FViewWindow = -1;
    std::string FAddress; // of the current connection, for the log line when another is asked for
};

inline constexpr const char *BaViewerClassId = "{509FE03D-7242-48A7-B04A-03F96B1BBAF2}";
