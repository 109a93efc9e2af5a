// The suite's HTTP client in the manner of the Internet client API it replaces: one request
// per connection, HTTP/1.0, the status and headers read up front and the body pulled in
// pieces, in the clear or over TLS (OpenSSL, the system's trusted certificates, host name
// checked). A request can be aborted from another thread to end a blocking read.
#pragma once

#include "platform/net/Socket.h"

#include <atomic>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

struct ssl_ctx_st;
struct ssl_st;

class THttpRequest {
public:
    THttpRequest() = default;
    ~THttpRequest() { Close(); }
    THttpRequest(const THttpRequest &) = delete;
    THttpRequest &operator=(const THttpRequest &) = delete;

    // Connects, sends "VERB path HTTP/1.0" with the Host header, the extra header lines
    // (each ending CR LF) and the body, then reads the status line and headers.
    // receiveTimeoutMs < 0 waits without limit. False when no status was obtained.
    bool Send(const std::string &host, int port, const std::string &verb, const std::string &path,
              const std::string &headers, const void *body, size_t bodyLength, int receiveTimeoutMs = -1,
              bool secure = false);

    bool Opened() const { return FSocket.Valid(); }
    // Why the last Send found no server to talk to (the host not known, the connection refused or
    // unreachable); empty when it connected.
    const std::string &ConnectError() const { return FConnectError; }
    // True once the request went out whole, whether or not a status came back.
    bool RequestSent() const { return FRequestSent; }
    int Status() const { return FStatus; }
    // The value of the first header of that name (case-insensitive), empty when absent.
    std::string Header(const std::string &name) const;
    // Content-Length, -1 when absent or not a number.
    long long ContentLength() const { return FContentLength; }

    // Body bytes: the count read, 0 at the end of the body, after Close or on an error. A chunked
    // reply is decoded here, as the Internet client library does.
    size_t Read(void *buffer, size_t length);
    // Reads until length bytes arrived or the body ended; answers the count read.
    size_t ReadFull(void *buffer, size_t length);
    // After Read answered 0: true when the body ended as the head framed it (the declared length
    // reached, the last chunk read, or the server's orderly close when neither frames it); false
    // when it was cut by a reset, a time-out, an abort or a close before its end, or when its
    // declared length is not a length that could be met.
    bool BodyWhole() const { return FBodyWhole; }
    // True when the last wait for bytes ran out (the receive time-out or the deadline).
    bool TimedOut() const { return FTimedOut; }
    long long BodyRead() const { return FBodyRead; }

    // Limits each later wait for body bytes; negative waits without limit.
    void SetReceiveTimeout(int timeoutMs) { FTimeoutMs = timeoutMs; }
    // Ends every wait for bytes, the status and headers included, fromNowMs from now however
    // slowly they drip in; set before Send it covers the whole exchange. Negative: no deadline.
    void SetDeadline(int fromNowMs);

    // Thread-safe: ends a Read blocked on another thread; the owner still calls Close.
    void Abort();
    void Close();

private:
    bool ReadHead();
    bool StartTls(const std::string &host);
    bool SendBytes(const void *data, size_t length);
    long ReceiveBytes(void *buffer, size_t length);
    // The wait for the next bytes: the receive time-out cut to the deadline; -1 for none.
    int WaitMs() const;
    long ReadRaw(void *buffer, size_t length);
    size_t ReadChunked(void *buffer, size_t length);
    bool NextChunk();

    TSocket FSocket;
    ssl_ctx_st *FTlsContext = nullptr;
    ssl_st *FTls = nullptr;
    std::atomic<bool> FClosed{false};
    int FStatus = 0;
    int FTimeoutMs = -1;
    std::chrono::steady_clock::time_point FDeadline = std::chrono::steady_clock::time_point::max();
    long long FContentLength = -1;
    long long FBodyRead = 0;
    std::vector<std::pair<std::string, std::string>> FHeaders;
    std::string FPending; // body bytes that arrived with the head
    std::string FConnectError;
    bool FBodyWhole = false;
    bool FLengthUnusable = false;
    bool FTimedOut = false;
    bool FRequestSent = false;
    bool FChunked = false;
    bool FChunkStarted = false;
    bool FChunksDone = false;
    long long FChunkLeft = 0;
};
