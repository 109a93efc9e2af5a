// ProxyConnection: one client of the database proxy. Received bytes are split into requests at
// each ";"; every complete request is answered in order, and replies not yet taken by the
// client wait in the connection's send queue.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class TProxyConnection {
public:
    static constexpr size_t PendingBytes = 16384;
    // Answers one complete request (closing ";" included) into reply; false ends the program.
    using TRequestHandler = std::function<bool(const std::string &request, std::string &reply)>;

    TProxyConnection(int socket, int64_t nowMs) : FSocket(socket), FLastActivity(nowMs), FCreated(nowMs) {}
    ~TProxyConnection();
    TProxyConnection(const TProxyConnection &) = delete;
    TProxyConnection &operator=(const TProxyConnection &) = delete;

    int Socket() const { return FSocket; }
    bool Closed() const { return FClosed; }
    // The time of the last byte received or sent.
    int64_t LastActivity() const { return FLastActivity; }
    int64_t Created() const { return FCreated; }
    // True while nothing has arrived from the client.
    bool Silent() const { return !FHeard; }
    bool WantsWrite() const { return FSent < FOut.size(); }

    // One receive; false when the handler asked to end the program.
    bool ReadStep(int64_t nowMs, const TRequestHandler &handler);
    // Frames bytes as they arrived and answers the complete requests among them.
    bool Feed(const char *data, size_t length, const TRequestHandler &handler);
    // Sends as much of the queue as the socket takes now.
    void WriteStep(int64_t nowMs);

private:
    int FSocket;
    bool FClosed = false;
    int64_t FLastActivity;
    int64_t FCreated;
    bool FHeard = false;
    std::string FPending;
    bool FOverflow = false; // the pending request outgrew the buffer: answered with the error reply
    std::string FOut;
    size_t FSent = 0;
};
