/*
 * Keeps a process-wide table from handle numbers to BA connections, and reads the default server
 * from the registry. A connection stays alive until its number is removed, so pointers from the
 * lookup last no longer than that.
 */
#include "building/viewer/activex/BaConnections.h"

#include "platform/registry/Registry.h"

#include <map>

namespace {

struct TTable {
    std::map<intptr_t, std::unique_ptr<TBaConnection>> Connections;
    intptr_t Next = 1;
};

TTable &Table() {
    static TTable table;
    return table;
}

} // namespace

// Build order matters: the master comes first because the panel host and both forms take a
// reference to it. The master then owns the panel host, and Panels keeps a plain pointer.
intptr_t AddBaConnection(TBaLink::TMode mode, const std::string &host, int port) {
    auto connection = std::make_unique<TBaConnection>();
    connection->Master = std::make_unique<TKClientMas>(mode, host, port);
    auto panels = std::make_unique<TBaPanelHost>(*connection->Master);
    connection->Panels = panels.get();
    connection->Master->SetViews(std::move(panels));
    connection->System = std::make_unique<TFormSystem>(nullptr, *connection->Master);
    connection->Interlock = std::make_unique<TFormInterlock>(nullptr, *connection->Master);
    TTable &t = Table();
    // Handles run from 1 to 0x7FFFFFFF, so each fits an int32_t and 0 can mean "none".
    intptr_t handle = t.Next++;
    if (t.Next > 0x7FFFFFFF)
        t.Next = 1;
    t.Connections[handle] = std::move(connection);
    return handle;
}

TBaConnection *FindBaConnection(intptr_t handle) {
    auto found = Table().Connections.find(handle);
    return found == Table().Connections.end() ? nullptr : found->second.get();
}

void RemoveBaConnection(intptr_t handle) {
    Table().Connections.erase(handle);
}

void DefaultBaHost(std::string &host, int &port) {
    host = "localhost";
    port = 3999;
    TRegistry registry(THive::HKCU);
    std::string value;
    if (registry.OpenKeyReadOnly("\\Software\\Ryx\\Korvane\\BAServer") && registry.TryReadString("DefaultHost", value) &&
        !value.empty())
        host = value;
    // With "server:4001" the host becomes "server" and the port 4001; "server:" or "server:x"
    // stays whole with port 3999.
    size_t colon = host.rfind(':');
    if (colon != std::string::npos && colon + 1 < host.size() &&
        host.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
        port = std::stoi(host.substr(colon + 1));
        host.resize(colon);
    }
}
