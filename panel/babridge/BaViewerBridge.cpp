/*
 * Loads the registered BA viewer library on demand and keeps a single connection through it.
 * ConnectBaServer triggers the load, opens the connection and then sends the window number; later
 * window changes go to the stored handle until DisconnectBaServer clears it. A handle of 0 means
 * not connected throughout, and FState decides whether the exports may be looked up at all.
 */
#include "panel/babridge/BaViewerBridge.h"

#include "platform/com/ComRegistration.h"
#include "platform/registry/RegistryError.h"
#include "platform/system/DebugLog.h"

#include <filesystem>

namespace {

// Paths of up to 1023 characters are accepted; from 1024 on the registration counts as absent.
constexpr std::size_t RegistryValueLimit = 1024;

} // namespace

TBaViewerBridge &TBaViewerBridge::Process() {
    static TBaViewerBridge bridge;
    return bridge;
}

// Only the first call does any work; later ones return the outcome held in FState.
bool TBaViewerBridge::LoadBaViewerLibrary() {
    if (FState != TState::NotLoaded)
        return FState == TState::Loaded;
    std::string path;
    try {
        if (!TryModuleOfClassId(BaViewerClassId, path))
            path.clear();
    } catch (const ERegistryError &e) {
        DebugTrace(std::string("BA viewer registration unreadable: ") + e.what());
        path.clear();
    }
    if (path.size() >= RegistryValueLimit)
        path.clear();
    // Only the registered file itself loads, never a name searched for on the library path.
    if (path.empty() || !std::filesystem::path(path).is_absolute() || !FLibrary.Load(path)) {
        FState = TState::Failed;
        return false;
    }
    // The load succeeds even if an export stays null, so each caller tests the pointer it is about
    // to use.
    FState = TState::Loaded;
    if (!FDisconnectHost)
        FDisconnectHost = FLibrary.Bind<TDisconnectHost>("DisconnectHost");
    if (!FSetViewWinNo)
        FSetViewWinNo = FLibrary.Bind<TSetViewWinNo>("SetViewWinNo");
    if (!FConnectHost)
        FConnectHost = FLibrary.Bind<TConnectHost>("ConnectHost");
    if (!FConnectHttp)
        FConnectHttp = FLibrary.Bind<TConnectHttp>("ConnectHttp");
    return true;
}

bool TBaViewerBridge::ConnectBaServer(int32_t windowNumber, const std::optional<std::string> &address) {
    if (FHandle != 0) {
        // A direct connection is stored as an empty address, so asking for a direct one again
        // leaves no trace line.
        if (address.value_or("") != FAddress)
            DebugTrace("BA connection to \"" + FAddress + "\" kept for \"" + address.value_or("") + "\"");
        return true;
    }
    if (!LoadBaViewerLibrary())
        return false;
    intptr_t handle = 0;
    // The presence of an address chooses the export, not its content: an empty but present string
    // still goes to ConnectHttp.
    if (address) {
        if (!FConnectHttp)
            return false;
        handle = FConnectHttp(address->c_str());
    } else {
        if (!FConnectHost)
            return false;
        handle = FConnectHost("localhost");
    }
    if (handle == 0)
        return false;
    // Stored only after success, so a refused attempt leaves 0 and the next call may try again.
    FHandle = int32_t(handle);
    FAddress = address.value_or("");
    SetBaViewWindow(FHandle, windowNumber);
    return true;
}

void TBaViewerBridge::SetBaViewWindow(int32_t handle, int32_t windowNumber) {
    if (FState == TState::Loaded && handle != 0 && FSetViewWinNo)
        FSetViewWinNo(handle, windowNumber);
}

// Before a connection exists the number is only remembered. ConnectBaServer sends its own
// argument, not this value.
void TBaViewerBridge::SetViewWindowNumber(int32_t number) {
    FViewWindow = number;
    SetBaViewWindow(FHandle, number);
}

// The library stays loaded and bound, so a new connection needs no second load. A repeated call
// returns at once.
void TBaViewerBridge::DisconnectBaServer() {
    if (FHandle == 0)
        return;
    if (FDisconnectHost)
        FDisconnectHost(FHandle);
    FHandle = 0;
    FAddress.clear();
}
