// The relay threads of KvHttpGate. The thread owns only the back-end socket: replies go to the
// client through the connection's send queue, and a client that reads slowly holds the relay
// back instead of growing the queue. Every wait is bounded by the idle limit and the server's stop.
#include "web/server/gate/ServiceRelay.h"

#include "web/server/gate/RequestDispatch.h"
#include "web/server/gate/WebServer.h"

#include "platform/net/Socket.h"
#include "shared/remote/weblink/WebLinkPackets.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

const TNamedService Services[] = {
    {"KvSVmsServer", 3802, 0}, {"KvSScheduler", 3779, 0}, {"KvSSecurity", 3780, 1},
    {"ReVAdServer", 3999, 2},  {"KvExcelLog", 3778, 4},   {"ReVAdSync", 3999, 3},
};

constexpr size_t RelayBuffer = 16384;
constexpr int PollMs = 200;

std::string HostOf(const TGateConfig &config, const char *pathEnd) {
    std::string name = pathEnd;
    if (name == "KvSVmsServer")
        return "localhost";
    if (name == "KvSScheduler")
        return config.SchedulerHost;
    if (name == "KvSSecurity")
        return config.SecurityHost;
    if (name == "KvExcelLog")
        return config.ExcelHost;
    return config.BaHost;
}

// A relay that failed says so: the client can tell a request the service never got from one
// it took without answering.
std::string FailureReply(const char *status, const std::string &reason) {
    return std::string("HTTP/1.0 ") + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
           std::to_string(reason.size()) + "\r\n\r\n" + reason;
}

std::string ReplyHeader(long long length) {
    char head[160];
    std::snprintf(head, sizeof head,
                  "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: %lld\r\n\r\n", length);
    return head;
}

class TRelay {
public:
    TRelay(TWebServer &server, TWebConnectionRef connection) : FServer(server), FClient(std::move(connection)) {}

    void Run() {
        TWebConnection &c = *FClient;
        const std::string service = "the service at " + c.RelayHost + ":" + std::to_string(c.RelayPort);
        TSocket backEnd = ConnectTcp(c.RelayHost, c.RelayPort);
        if (!backEnd.Valid()) {
            Send(FailureReply("502 Bad Gateway", service + " cannot be reached"));
            return;
        }
        if ((c.RelayMode == 1 &&
             !backEnd.SendAll(FServer.Config().SecurityPrefix.data(), FServer.Config().SecurityPrefix.size())) ||
            (!c.RelayBody.empty() && !backEnd.SendAll(c.RelayBody.data(), c.RelayBody.size()))) {
            Send(FailureReply("502 Bad Gateway", service + " did not take the whole request"));
            return;
        }
        std::string buffer;
        if (c.RelayMode == 3) {
            // The status waits for the first bytes: a service that closes or stays silent before
            // sending any must not reach the client as a successful empty stream.
            if (Receive(backEnd, buffer, RelayBuffer) != TReceived::Bytes ||
                !Send("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" + buffer))
                return;
            buffer.clear();
            while (Receive(backEnd, buffer, RelayBuffer) == TReceived::Bytes && Send(buffer))
                buffer.clear();
            return;
        }
        size_t need = c.RelayMode == 0 ? 4 : c.RelayMode == 4 ? 8 : c.RelayMode == 1 ? 12 : 16;
        while (buffer.size() < need) {
            const TReceived got = Receive(backEnd, buffer, RelayBuffer - buffer.size());
            if (got == TReceived::Bytes)
                continue;
            // A service that took the whole request and closed without a byte has no reply for
            // it (the scheduler's commands): delivered, with nothing to say.
            if (got == TReceived::Closed && buffer.empty())
                Send("HTTP/1.0 204 No Content\r\n\r\n");
            else if (got == TReceived::Closed)
                Send(FailureReply("502 Bad Gateway", service + " closed the connection inside its reply"));
            else if (got == TReceived::Silent)
                Send(FailureReply("504 Gateway Timeout", service + " did not answer within " +
                                                             std::to_string(FServer.Config().Limits.IdleTimeoutMs) +
                                                             " ms"));
            return;
        }
        int32_t requestId = 0;
        if (c.RelayMode == 1)
            buffer.erase(0, 8);
        if (c.RelayMode == 2) {
            requestId = ReadLE32(buffer, 8);
            buffer.erase(0, 12);
        }
        long long length = c.RelayMode == 4 ? 8 : ReadLE32(buffer, 0);
        if (length < static_cast<long long>(std::min<size_t>(buffer.size(), 4)) && c.RelayMode != 4)
            return; // a length smaller than what it already sent: not a reply of this protocol
        if (c.RelayMode == 4)
            buffer.resize(8);
        if (static_cast<long long>(buffer.size()) > length)
            buffer.resize(static_cast<size_t>(length));
        std::string head = ReplyHeader(c.RelayMode == 2 ? length + 12 : length);
        if (c.RelayMode == 2) {
            AppendLE32(head, 12);
            AppendLE32(head, 4096);
            AppendLE32(head, requestId);
        }
        long long remaining = length - static_cast<long long>(buffer.size());
        if (!Send(head + buffer))
            return;
        while (remaining > 0) {
            buffer.clear();
            if (Receive(backEnd, buffer, static_cast<size_t>(std::min<long long>(RelayBuffer, remaining))) !=
                TReceived::Bytes)
                return;
            remaining -= static_cast<long long>(buffer.size());
            if (!Send(buffer))
                return;
        }
    }

private:
    bool Alive() const { return !FClient->Closing && !FServer.Stopping(); }

    enum class TReceived { Bytes, Closed, Silent, Stopped };

    // Appends at most room bytes; otherwise the service closed or failed, stayed silent too long,
    // or the client or the server went away.
    TReceived Receive(TSocket &socket, std::string &buffer, size_t room) {
        char chunk[RelayBuffer];
        int waited = 0;
        while (Alive()) {
            long n = socket.Receive(chunk, std::min(room, sizeof chunk), PollMs);
            if (n > 0) {
                buffer.append(chunk, static_cast<size_t>(n));
                return TReceived::Bytes;
            }
            if (n == 0 || socket.WaitReadable(0))
                return TReceived::Closed; // closed (a timed-out wait leaves nothing readable)
            waited += PollMs;
            if (waited >= FServer.Config().Limits.IdleTimeoutMs)
                return TReceived::Silent;
        }
        return TReceived::Stopped;
    }

    // Queues for the client, waiting while the client has much unread.
    bool Send(const std::string &bytes) {
        while (Alive() && FServer.Unsent(FClient) > 4 * RelayBuffer)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!Alive())
            return false;
        FServer.SendResponse(FClient, bytes);
        return true;
    }

    TWebServer &FServer;
    TWebConnectionRef FClient;
};

} // namespace

bool RouteNamedService(TWebServer &server, const TWebConnectionRef &c, const std::string &pathEnd) {
    const TNamedService *service = nullptr;
    for (const TNamedService &s : Services)
        if (PathEndsWith(pathEnd, s.PathEnd)) {
            service = &s;
            break;
        }
    if (!service)
        return false;
    // Refused at once: a request left unanswered would hold its slot until the idle limit.
    if (c->ContentLength < 4) {
        server.SendResponse(c, FailureReply("400 Bad Request", std::string("a request for ") + service->PathEnd +
                                                                   " has fewer than 4 bytes"));
        return true;
    }
    std::string host = HostOf(server.Config(), service->PathEnd);
    if (host.empty()) {
        server.SendResponse(c, FailureReply("502 Bad Gateway", std::string("no host is set for ") + service->PathEnd));
        return true;
    }
    c->State = csRelay;
    c->WorkerOwned = true;
    {
        std::lock_guard<std::mutex> lock(c->Lock);
        c->CloseAfterSend = false;
    }
    c->RelayPort = service->Port;
    SplitHostPort(host, c->RelayHost, c->RelayPort);
    c->RelayMode = service->Mode;
    c->RelayBody = std::move(c->Body);
    TWebServer *at = &server;
    server.RunWorker([at, c] {
        TRelay relay(*at, c);
        relay.Run();
        // The reply is complete or cut short: close once what is queued has gone out.
        std::lock_guard<std::mutex> lock(c->Lock);
        c->CloseAfterSend = true;
        at->SendLocked(c, std::string());
    });
    return true;
}
