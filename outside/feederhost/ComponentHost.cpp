/*
 * Serves calls on numbered slots over TCP and turns them into reads and writes of tags on a local
 * tag server, which it can also start and stop. Received bytes go through the connection's reader
 * in Read, and Handle picks the action by call kind and dispatch id. Names, bound ids, session and
 * held-back writes belong to one connection, while the tag server process is shared by them all. A
 * slot reaches a tag only once it has a name and the connection has a session, in either order.
 * Wrong arguments are logged and the call skipped; a protocol error closes the connection.
 */
#include "outside/feederhost/ComponentHost.h"

#include "outside/coreapi/RemoteSession.h"
#include "outside/coreapi/UnixSocket.h"
#include "platform/system/CodePage.h"

#include <chrono>
#include <unistd.h>

using namespace VozoDispId;

namespace {

constexpr int MaxSlot = 32767; // slots travel as 16-bit integers

// Accepts whatever converts to a 32-bit integer from 0 to MaxSlot. The slot is left as it was on
// failure.
bool TrySlot(const TVariant &arg, int &slot) {
    TVariant number;
    std::string error;
    if (!arg.TryConvert(TVarType::Int32, number, error) || number.AsInt32() < 0 || number.AsInt32() > MaxSlot)
        return false;
    slot = number.AsInt32();
    return true;
}

bool IsText(const TVariant &arg) { return arg.Type() == TVarType::Text; }

// The tag value a put carries; false for Empty, which writes nothing.
bool TryTagValue(const TVariant &value, TStoredTagValue &out) {
    if (value.Type() == TVarType::Empty)
        return false;
    if (value.Type() == TVarType::Text) {
        out = TStoredTagValue::FromText(Utf8ToAnsi(value.AsText()));
        return true;
    }
    // Whatever is neither Empty nor text goes through Double. A value that does not convert gives
    // false as well, and SetValue then writes nothing.
    TVariant number;
    std::string error;
    if (!value.TryConvert(TVarType::Double, number, error))
        return false;
    out = TStoredTagValue::FromNumber(number.AsDouble());
    return true;
}

// The way back from TryTagValue: stored text is ANSI and callers get UTF-8. A byte goes out as a
// 16-bit integer, which holds 0 to 255 without a sign problem.
TVariant FromTagValue(const TStoredTagValue &value) {
    switch (value.Type) {
    case TTagType::Text:
        return TVariant(AnsiToUtf8(value.Text));
    case TTagType::Byte:
        return TVariant(static_cast<std::int16_t>(value.Number));
    case TTagType::Double:
        break;
    }
    return TVariant(value.Number);
}

} // namespace

// The state of one connection. TagNames outlives a disconnect, whereas Ids is only good for the
// session whose catalog it came from. Reported is not emptied on disconnect, so a slot's refused
// write is logged once in the connection's life.
struct TComponentHost::TClient {
    std::string Peer;
    TSlotCallReader Reader;
    std::string NodeName;
    std::map<int, std::string> TagNames; // UTF-8, as the caller gave them
    std::map<int, std::int32_t> Ids;     // the bound slots once connected
    std::unique_ptr<TRemoteSession> Session;
    bool Block = false;
    std::map<int, TStoredTagValue> Pending; // a block's puts, written in slot order at Flush
    std::set<int> Reported;                 // slots whose refused write was logged
};

// The callbacks use FClients without a lock, so they must not run at the same time as one another.
// Erasing an entry also ends its session, which the client owns.
TComponentHost::TComponentHost(TComponentHostOptions options, TLog log)
    : FOptions(std::move(options)), FLog(std::move(log)) {
    FServer.OnAccept = [this](TTcpServer::TClientId id) {
        auto client = std::make_unique<TClient>();
        client->Peer = FServer.PeerAddress(id);
        FClients[id] = std::move(client);
    };
    FServer.OnRead = [this](TTcpServer::TClientId id, const char *data, size_t size) { Read(id, data, size); };
    FServer.OnClose = [this](TTcpServer::TClientId id) { FClients.erase(id); };
}

TComponentHost::~TComponentHost() { Stop(); }

bool TComponentHost::Listen(const std::string &address, int port, std::string &error) {
    if (FServer.Listen(address, port, 16))
        return true;
    error = "cannot listen on " + address + " port " + std::to_string(port);
    return false;
}

// Connections go first, so that no call comes in while the rest is taken down; the sessions are
// then released before the tag server they talk to is ended.
void TComponentHost::Stop() {
    FServer.Stop();
    FClients.clear();
    StopServer();
}

void TComponentHost::Log(TTcpServer::TClientId id, const std::string &message) {
    auto found = FClients.find(id);
    const std::string peer = found == FClients.end() ? std::string("?") : found->second->Peer;
    FLog(peer + " #" + std::to_string(id) + ": " + message);
}

// Logged before the entry is erased, as Log takes the peer's address from it. The client is
// destroyed here, so callers must not use it afterwards.
void TComponentHost::Refuse(TTcpServer::TClientId id, const std::string &cause) {
    Log(id, cause + "; the connection is closed");
    FServer.Close(id);
    FClients.erase(id);
}

void TComponentHost::Read(TTcpServer::TClientId id, const char *data, size_t size) {
    auto found = FClients.find(id);
    if (found == FClients.end())
        return;
    TClient &client = *found->second;
    client.Reader.Feed(reinterpret_cast<const unsigned char *>(data), size);
    TSlotCall call;
    // One chunk may hold part of a call or several, so the reader is emptied each time. The catch
    // stands outside the loop because Refuse destroys the client the loop works on; calls decoded
    // before the error have already been carried out.
    try {
        while (client.Reader.Next(call))
            Handle(id, client, call);
    } catch (const ESlotProtocolError &error) {
        Refuse(id, error.what());
    }
}

// A case that recognises its dispatch id returns, even when the arguments were wrong. Only an
// unknown put or method breaks out to the log line at the end.
void TComponentHost::Handle(TTcpServer::TClientId id, TClient &client, const TSlotCall &call) {
    const auto &args = call.Args;
    const auto bad = [&](const char *operation, const char *expected) {
        Log(id, std::string(operation) + " wants " + expected + "; the call is skipped");
    };
    int slot = 0;
    switch (call.Kind) {
    case TSlotCallKind::Get: {
        // Every get is answered, or the caller would wait for its reply.
        TVariant value;
        if (call.DispId != ComValue)
            Log(id, "no property get with dispatch id " + std::to_string(call.DispId) + "; answered Empty");
        else if (args.size() == 1 && TrySlot(args[0], slot))
            value = Value(client, slot);
        else
            bad("Value", "one slot number from 0 to 32767");
        // The failed branches above come here too, with the value still Empty.
        const auto reply = EncodeSlotReply(value);
        FServer.Send(id, std::string(reply.begin(), reply.end()));
        return;
    }
    case TSlotCallKind::Put:
        switch (call.DispId) {
        case ComNodeName:
            if (args.size() == 1 && IsText(args[0]))
                client.NodeName = args[0].AsText();
            else
                bad("NodeName", "one text");
            return;
        case ComTagName:
            if (args.size() == 2 && TrySlot(args[0], slot) && IsText(args[1])) {
                // Kept even without a session: Connect binds the names it finds, and a name given
                // later is bound at once.
                client.TagNames[slot] = args[1].AsText();
                if (client.Session)
                    Bind(id, client, slot);
            } else {
                bad("TagName", "a slot number from 0 to 32767 and a text");
            }
            return;
        case ComValue:
            if (args.size() == 2 && TrySlot(args[0], slot))
                SetValue(id, client, slot, args[1]);
            else
                bad("Value", "a slot number from 0 to 32767 and a value");
            return;
        case ComBlockWrite: {
            TVariant on;
            std::string error;
            if (args.size() != 1 || !args[0].TryConvert(TVarType::Boolean, on, error)) {
                bad("BlockWrite", "one boolean");
                return;
            }
            // Switching the block on again keeps the values already held; switching it off writes
            // them, just as ComFlush does.
            if (on.AsBoolean())
                client.Block = true;
            else
                Flush(id, client);
            return;
        }
        default:
            break;
        }
        break;
    case TSlotCallKind::Method:
        switch (call.DispId) {
        case SrvSetDataSource:
            if (args.size() == 2 && IsText(args[0]) && IsText(args[1]))
                SetDataSource(args[0].AsText(), args[1].AsText());
            else
                bad("SetDataSource", "two texts");
            return;
        case SrvStartServer:
            if (args.size() == 2 && IsText(args[0]) && IsText(args[1]))
                StartServer(args[0].AsText(), args[1].AsText());
            else
                bad("StartServer", "two texts");
            return;
        case SrvStopServer:
            StopServer();
            return;
        case ComConnect:
            Connect(id, client);
            return;
        case ComFlush:
            Flush(id, client);
            return;
        case ComDisconnect:
            // Held-back values are discarded, not written. The slot names stay, so a later Connect
            // binds them again without the caller repeating them.
            client.Session.reset();
            client.Ids.clear();
            client.Pending.clear();
            client.Block = false;
            return;
        default:
            break;
        }
        break;
    }
    Log(id, std::string(call.Kind == TSlotCallKind::Put ? "no property put" : "no method") + " with dispatch id " +
                std::to_string(call.DispId) + "; the call is skipped");
}

// The data source is only logged; neither text is stored.
void TComponentHost::SetDataSource(const std::string &name, const std::string &databaseFile) {
    FLog("data source \"" + name + "\" is " + databaseFile);
}

// The old server is ended first, since the new one is given the same socket path. The call blocks
// for up to about StartWaitMs, and the caller's next calls wait behind it.
void TComponentHost::StartServer(const std::string &tagFile, const std::string &serverName) {
    StopServer();
    if (!FTagServer.Start({FOptions.TagServerProgram, "--socket", FOptions.SocketPath, "--tags", tagFile})) {
        FLog("cannot start the tag server " + serverName + ": " + FTagServer.LastError());
        return;
    }
    FServerName = serverName;
    // Callers name and connect their slots right after: the server answers before this returns.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(FOptions.StartWaitMs);
    while (std::chrono::steady_clock::now() < until) {
        // Its end is looked at first: another server may answer on the same socket.
        if (FTagServer.Wait(50)) {
            FLog("the tag server " + serverName + " on " + tagFile + " ended at start (exit code " +
                 std::to_string(FTagServer.ExitCode()) + ")");
            return;
        }
        std::string error;
        // The connection is only a probe and is closed at once; Connect opens the one a client
        // works with.
        if (int fd = ConnectUnixSocket(FOptions.SocketPath, error); fd >= 0) {
            ::close(fd);
            FLog("tag server " + serverName + " serves " + tagFile + " on " + FOptions.SocketPath);
            return;
        }
    }
    // The process is left running, so a later Connect may still reach it.
    FLog("the tag server " + serverName + " did not answer on " + FOptions.SocketPath + " within " +
         std::to_string(FOptions.StartWaitMs) + " ms");
}

// Does nothing when no server was started or it has already ended. SIGTERM gets 3 seconds; SIGKILL
// cannot be caught, so the last Wait needs no limit.
void TComponentHost::StopServer() {
    if (FTagServer.Pid() <= 0 || !FTagServer.Running())
        return;
    FTagServer.Kill(SIGTERM);
    if (!FTagServer.Wait(3000)) {
        FTagServer.Kill(SIGKILL);
        FTagServer.Wait();
    }
    FLog("tag server " + FServerName + " stopped");
}

void TComponentHost::Connect(TTcpServer::TClientId id, TClient &client) {
    // A node name asks for another machine's server, and only the local socket is served here.
    if (!client.NodeName.empty()) {
        Log(id, "node \"" + client.NodeName + "\" is not served, only this machine's tag server; not connected");
        return;
    }
    std::string error;
    // On failure the session is null while old ids may remain in Ids; Value and Write therefore
    // check the session as well as the id.
    client.Session = TRemoteSession::TryConnect(FOptions.SocketPath, error);
    if (!client.Session) {
        Log(id, "cannot reach the tag server: " + error);
        return;
    }
    // Ids come from the catalog of this session, so those of an earlier one are thrown away and
    // each name is looked up again.
    client.Ids.clear();
    int unknown = 0;
    std::string first;
    for (const auto &[slot, name] : client.TagNames) {
        const std::int32_t tag = client.Session->Catalog().FindId(Utf8ToAnsi(name));
        if (tag < 0) {
            // Only the first unknown name is kept for the log. With three names, one of them
            // unknown, the log says 2 slots bound and then names the missing one.
            if (unknown++ == 0)
                first = "slot " + std::to_string(slot) + " \"" + name + "\"";
        } else {
            client.Ids[slot] = tag;
        }
    }
    Log(id, "connected, " + std::to_string(client.Ids.size()) + " slots bound");
    if (unknown > 0)
        Log(id, std::to_string(unknown) + " slot names are not on the tag server, the first " + first);
}

// Needs a session. When a slot is renamed to an unknown tag its old id is removed, or the slot
// would go on writing to the tag it had before.
void TComponentHost::Bind(TTcpServer::TClientId id, TClient &client, int slot) {
    const std::string &name = client.TagNames[slot];
    const std::int32_t tag = client.Session->Catalog().FindId(Utf8ToAnsi(name));
    if (tag < 0) {
        client.Ids.erase(slot);
        Log(id, "slot " + std::to_string(slot) + ": no tag \"" + name + "\" on the tag server");
    } else {
        client.Ids[slot] = tag;
    }
}

// Inside a block a caller sees its own puts: after putting 5 in slot 3, a get of slot 3 gives 5
// although the tag server has not been told. Without a held value, session or bound id, or when
// the read fails, the answer is Empty.
TVariant TComponentHost::Value(TClient &client, int slot) {
    if (client.Block)
        if (auto pending = client.Pending.find(slot); pending != client.Pending.end())
            return FromTagValue(pending->second);
    auto bound = client.Ids.find(slot);
    if (!client.Session || bound == client.Ids.end())
        return {};
    std::vector<std::optional<TStoredTagValue>> values;
    const std::int32_t tag = bound->second;
    if (!client.Session->Read({&tag, 1}, values) || values.empty() || !values[0])
        return {};
    return FromTagValue(*values[0]);
}

void TComponentHost::SetValue(TTcpServer::TClientId id, TClient &client, int slot, const TVariant &value) {
    TStoredTagValue stored;
    if (!TryTagValue(value, stored))
        return;
    // The last put to a slot wins: 1 and then 2 for the same slot leaves only 2 to be written at
    // Flush.
    if (client.Block) {
        client.Pending[slot] = stored;
        return;
    }
    Write(id, client, {{slot, stored}});
}

void TComponentHost::Flush(TTcpServer::TClientId id, TClient &client) {
    client.Block = false;
    // A moved-from map is valid but its contents are not specified, hence the clear() that
    // follows. The values are gone from the client whether or not Write can deliver them.
    const auto pending = std::move(client.Pending);
    client.Pending.clear();
    if (!pending.empty())
        Write(id, client, pending);
}

void TComponentHost::Write(TTcpServer::TClientId id, TClient &client, const std::map<int, TStoredTagValue> &values) {
    if (!client.Session)
        return;
    // The two lists run in step, so slots[i] names the slot of items[i] in the log. Values of
    // unbound slots are left out.
    std::vector<std::pair<std::int32_t, TStoredTagValue>> items;
    std::vector<int> slots;
    for (const auto &[slot, value] : values)
        if (auto bound = client.Ids.find(slot); bound != client.Ids.end()) {
            items.emplace_back(bound->second, value);
            slots.push_back(slot);
        }
    if (items.empty() || client.Session->Write(items))
        return;
    // A lost link would fail for every value, so nothing is retried. Otherwise the values go one
    // by one: if the second of three is refused, the first and third are still written. The insert
    // runs only after a refusal and succeeds once per slot, which keeps a cyclic writer from
    // filling the log.
    if (client.Session->Broken()) {
        Log(id, "the link to the tag server is lost; " + std::to_string(items.size()) + " values not written");
        return;
    }
    // One value the tag cannot take must not cost the others of the block.
    for (size_t i = 0; i < items.size(); ++i)
        if (!client.Session->Write({&items[i], 1}) && client.Reported.insert(slots[i]).second)
            Log(id, "slot " + std::to_string(slots[i]) + ": the tag \"" + client.TagNames[slots[i]] +
                        "\" does not take the value written (logged once)");
}
