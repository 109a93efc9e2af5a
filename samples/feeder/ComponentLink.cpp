/*
 * Turns calls on the tag component and the server control into slot protocol frames and sends them
 * to the component host over TCP. Puts and method calls are only written to the socket, while a
 * get also waits for a reply made of a 4-byte header and a body. Sending opens the connection when
 * there is none, and every failure closes it, so the next call starts on a new stream. Each
 * component has its own link and socket; the links share only the text of the last failure.
 */
#include "samples/feeder/ComponentLink.h"

#include "samples/feeder/VozoTagTable.h"

#include <cstdio>

using namespace VozoDispId;

namespace {

// Both components live on the one host: a failure is said once for both, until a link reaches
// the host again.
std::string &LastSaid() {
    static std::string said;
    return said;
}

} // namespace

TDispatchLink::TDispatchLink(std::string host, int port, int replyTimeoutMs)
    : FHost(std::move(host)), FPort(port), FReplyTimeoutMs(replyTimeoutMs) {}

// Closing the socket is what makes the next Send connect again. FReported keeps this link quiet
// until it has reconnected, even if the cause changes, and the comparison with LastSaid() keeps
// the other link quiet when its host, port and cause are the same.
void TDispatchLink::Break(const std::string &cause) {
    FSocket.Close();
    const std::string line = "VozoFeeder: component host " + FHost + ":" + std::to_string(FPort) + ": " + cause + "\n";
    if (!FReported && line != LastSaid())
        std::fputs(line.c_str(), stderr);
    LastSaid() = line;
    FReported = true;
}

bool TDispatchLink::Send(const std::vector<unsigned char> &frame) {
    if (!FSocket.Valid()) {
        FSocket = ConnectTcp(FHost, FPort);
        if (!FSocket.Valid()) {
            Break("cannot connect");
            return false;
        }
        // A new connection ends the silence, so a later break is printed again even if its text is
        // the same.
        FReported = false;
        LastSaid().clear();
    }
    if (FSocket.SendAll(frame.data(), frame.size()))
        return true;
    Break("the connection broke");
    return false;
}

// A read may bring fewer bytes than asked for, so a body of 10 may come as 4 and then 6. The
// timeout applies to each read and not to the whole; a size of 0 succeeds without reading.
bool TDispatchLink::ReceiveAll(unsigned char *data, size_t size) {
    while (size > 0) {
        const long got = FSocket.Receive(data, size, FReplyTimeoutMs);
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

void TDispatchLink::Call(TSlotCallKind kind, std::int32_t dispId, const std::vector<TVariant> &args) {
    Send(EncodeSlotCall(kind, dispId, args));
}

TVariant TDispatchLink::Get(std::int32_t dispId, const std::vector<TVariant> &args) {
    if (!Send(EncodeSlotCall(TSlotCallKind::Get, dispId, args)))
        return {};
    unsigned char header[4];
    if (!ReceiveAll(header, sizeof header)) {
        // Break also closes the stream here, so a reply that comes too late cannot be taken for
        // the answer to the next get.
        Break("no reply");
        return {};
    }
    try {
        std::vector<unsigned char> body(SlotReplyLength(header));
        if (!ReceiveAll(body.data(), body.size())) {
            Break("the reply is cut short");
            return {};
        }
        return DecodeSlotReply(body.data(), body.size());
    } catch (const ESlotProtocolError &error) {
        Break(error.what()); // the rest of the stream cannot be trusted
        return {};
    }
}

void TKvComApiLink::SetNodeName(const std::string &name) {
    FLink.Call(TSlotCallKind::Put, ComNodeName, {TVariant(name)});
}

void TKvComApiLink::SetTagName(std::int32_t slot, const std::string &tagName) {
    FLink.Call(TSlotCallKind::Put, ComTagName, {TVariant(slot), TVariant(tagName)});
}

void TKvComApiLink::Connect() {
    FLink.Call(TSlotCallKind::Method, ComConnect, {});
}

TVariant TKvComApiLink::Value(std::int16_t slot) {
    return FLink.Get(ComValue, {TVariant(slot)});
}

// Shares its dispatch id with Value; the call kind and the added second argument tell the write
// from the read.
void TKvComApiLink::SetValue(std::int16_t slot, const TVariant &value) {
    FLink.Call(TSlotCallKind::Put, ComValue, {TVariant(slot), value});
}

void TKvComApiLink::SetBlockWrite(bool on) {
    FLink.Call(TSlotCallKind::Put, ComBlockWrite, {TVariant(on)});
}

void TKvComApiLink::Flush() {
    FLink.Call(TSlotCallKind::Method, ComFlush, {});
}

void TKvComApiLink::Disconnect() {
    FLink.Call(TSlotCallKind::Method, ComDisconnect, {});
}

void TKvSrvCtlLink::SetDataSource(const std::string &name, const std::string &databaseFile) {
    FLink.Call(TSlotCallKind::Method, SrvSetDataSource, {TVariant(name), TVariant(databaseFile)});
}

void TKvSrvCtlLink::StartServer(const std::string &tagFile, const std::string &serverName) {
    // A server started on a file without the slot tags would leave every slot unbound.
    std::vector<std::string> names;
    // The names are read only as a check and then dropped; what goes to the host is the file's
    // path.
    if (std::string error; !ReadVozoTagFile(tagFile, names, error)) {
        std::fprintf(stderr, "VozoFeeder: %s\n", error.c_str());
        return;
    }
    FLink.Call(TSlotCallKind::Method, SrvStartServer, {TVariant(tagFile), TVariant(serverName)});
}

void TKvSrvCtlLink::StopServer() {
    FLink.Call(TSlotCallKind::Method, SrvStopServer, {});
}
