// HTTP/1.0 over a blocking socket. Heads are capped so that a peer cannot make the client
// gather an unbounded header; the body is never buffered here beyond what arrived with it.
#include "platform/net/HttpClient.h"

#include <algorithm>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <strings.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <pthread.h>

namespace {

constexpr size_t MaxHeadBytes = 64 * 1024;

// OpenSSL writes to the socket with write(), which raises SIGPIPE when the peer is gone. The
// signal is held for the calling thread during TLS calls and a pending one is taken away.
class TNoSigPipe {
public:
    TNoSigPipe() {
        sigemptyset(&FPipe);
        sigaddset(&FPipe, SIGPIPE);
        // Noted before blocking, so the destructor can tell a SIGPIPE raised during the guarded
        // calls from one that was waiting already and must stay pending.
        FWasPending = Pending();
        pthread_sigmask(SIG_BLOCK, &FPipe, &FOld);
    }
    ~TNoSigPipe() {
        // The signal is consumed while still blocked. If the old mask came back first, a pending
        // SIGPIPE would be delivered at once, and its default action ends the process.
        if (!FWasPending && Pending()) {
            timespec zero{0, 0};
            sigtimedwait(&FPipe, nullptr, &zero);
        }
        pthread_sigmask(SIG_SETMASK, &FOld, nullptr);
    }

private:
    bool Pending() const {
        sigset_t pending;
        sigpending(&pending);
        return sigismember(&pending, SIGPIPE) == 1;
    }
    sigset_t FPipe, FOld;
    bool FWasPending;
};

std::string Trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

} // namespace

bool THttpRequest::Send(const std::string &host, int port, const std::string &verb, const std::string &path,
                        const std::string &headers, const void *body, size_t bodyLength, int receiveTimeoutMs,
                        bool secure) {
    // The object can be reused: the previous connection is closed and all per-exchange state
    // cleared. FDeadline is left alone, so a deadline set beforehand applies here, and one from an
    // earlier exchange stays in force until SetDeadline is called again.
    Close();
    FClosed = false;
    FStatus = 0;
    FContentLength = -1;
    FBodyRead = 0;
    FBodyWhole = false;
    FLengthUnusable = false;
    FTimedOut = false;
    FRequestSent = false;
    FHeaders.clear();
    FPending.clear();
    FChunked = FChunkStarted = FChunksDone = false;
    FChunkLeft = 0;
    FTimeoutMs = receiveTimeoutMs;
    FConnectError.clear();
    in_addr address{};
    in6_addr address6{};
    const bool v6 = ParseIPv6(host, address6);
    // Only an IPv6 literal takes the IPv6 path; a host name is looked up for IPv4 addresses alone.
    if (!v6 && !ResolveIPv4(host, address)) {
        FConnectError = "the host " + host + " is not known";
        return false;
    }
    const std::string shown = v6 ? "[" + host + "]" : host; // as an address writes it
    // ConnectTcp returns an invalid socket for a port outside 1 to 65535 without setting errno.
    // Clearing it first keeps a stale error out of the message, which then says "no connection".
    errno = 0;
    FSocket = v6 ? ConnectTcp(address6, port) : ConnectTcp(address, port);
    if (!FSocket.Valid()) {
        FConnectError = "cannot connect to " + shown + ":" + std::to_string(port) + ": " +
                        (errno != 0 ? std::strerror(errno) : "no connection");
        return false;
    }
    if (secure && !StartTls(host)) {
        Close();
        return false;
    }
    std::string head = verb + " " + (path.empty() ? std::string("/") : path) + " HTTP/1.0\r\n";
    // The port is left out for 80 only, so a TLS request to port 443 names it: "example:443". An
    // IPv6 host keeps its brackets, as in "[::1]:8080".
    head += "Host: " + shown + (port == 80 ? std::string() : ":" + std::to_string(port)) + "\r\n";
    head += headers;
    // A POST with an empty body still declares a length of 0, so the server does not have to guess
    // whether a body follows.
    if (bodyLength > 0 || verb == "POST")
        head += "Content-Length: " + std::to_string(bodyLength) + "\r\n";
    head += "\r\n";
    // Set before the reply is read and kept when ReadHead fails, so the caller can tell a request
    // the server may have acted on from one that never went out whole.
    FRequestSent = SendBytes(head.data(), head.size()) && (bodyLength == 0 || SendBytes(body, bodyLength));
    if (!FRequestSent || !ReadHead()) {
        Close();
        FStatus = 0;
        return false;
    }
    return true;
}

// Every early return may leave FTlsContext or FTls allocated; Send calls Close on failure, which
// frees both. The peer check and the expected host must be set before SSL_connect, since the
// handshake is where they are applied.
bool THttpRequest::StartTls(const std::string &host) {
    FTlsContext = SSL_CTX_new(TLS_client_method());
    if (!FTlsContext)
        return false;
    SSL_CTX_set_default_verify_paths(FTlsContext);
    SSL_CTX_set_verify(FTlsContext, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_min_proto_version(FTlsContext, TLS1_2_VERSION);
    FTls = SSL_new(FTlsContext);
    if (!FTls)
        return false;
    in_addr numeric{};
    // A dotted address is matched against the IP addresses in the certificate and sends no server
    // name, because that TLS extension carries DNS names only.
    if (ParseDottedIPv4(host, numeric)) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(FTls), host.c_str());
    } else {
        SSL_set_tlsext_host_name(FTls, host.c_str());
        SSL_set1_host(FTls, host.c_str());
    }
    // OpenSSL borrows the descriptor here; FSocket stays its owner and closes it.
    SSL_set_fd(FTls, FSocket.Fd());
    TNoSigPipe guard;
    bool ok = SSL_connect(FTls) == 1;
    // The OpenSSL error queue belongs to the thread, so entries left here would still be there for
    // later, unrelated calls.
    ERR_clear_error();
    return ok;
}

bool THttpRequest::SendBytes(const void *data, size_t length) {
    if (!FTls)
        return FSocket.SendAll(data, length);
    const char *p = static_cast<const char *>(data);
    TNoSigPipe guard;
    while (length > 0) {
        size_t written = 0;
        if (SSL_write_ex(FTls, p, length, &written) != 1) {
            ERR_clear_error();
            return false;
        }
        p += written;
        length -= written;
    }
    return true;
}

void THttpRequest::SetDeadline(int fromNowMs) {
    FDeadline = fromNowMs < 0 ? std::chrono::steady_clock::time_point::max()
                              : std::chrono::steady_clock::now() + std::chrono::milliseconds(fromNowMs);
}

// The smaller limit wins: a time-out of 5000 ms with 1200 ms to the deadline waits 1200. Past the
// deadline the result is 0, a check without waiting, and never a negative number, which would mean
// no limit.
int THttpRequest::WaitMs() const {
    if (FDeadline == std::chrono::steady_clock::time_point::max())
        return FTimeoutMs;
    const long long left = std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(FDeadline - std::chrono::steady_clock::now()).count());
    return static_cast<int>(FTimeoutMs < 0 ? left : std::min<long long>(FTimeoutMs, left));
}

long THttpRequest::ReceiveBytes(void *buffer, size_t length) {
    const int waitMs = WaitMs();
    if (!FTls) {
        const long n = FSocket.Receive(buffer, length, waitMs);
        // errno is looked at only after a failure, as a successful receive leaves an old value in
        // it.
        FTimedOut = n < 0 && errno == ETIMEDOUT;
        return n;
    }
    // Bytes OpenSSL has already decrypted no longer make the socket readable. Polling while some
    // are pending could time out with data in hand.
    if (SSL_pending(FTls) == 0 && waitMs >= 0 && !FSocket.WaitReadable(waitMs)) {
        FTimedOut = true;
        return -1;
    }
    size_t got = 0;
    TNoSigPipe guard;
    if (SSL_read_ex(FTls, buffer, length, &got) != 1) {
        ERR_clear_error();
        return 0;
    }
    return static_cast<long>(got);
}

bool THttpRequest::ReadHead() {
    std::string data;
    char buffer[4096];
    size_t end;
    while ((end = data.find("\r\n\r\n")) == std::string::npos) {
        // Tested before each receive, so the gathered data can pass the cap by at most one buffer
        // of 4096 bytes.
        if (data.size() > MaxHeadBytes)
            return false;
        long n = ReceiveBytes(buffer, sizeof buffer);
        if (n <= 0)
            return false;
        data.append(buffer, static_cast<size_t>(n));
    }
    // Body bytes that came with the head are saved before the resize cuts them off; ReadRaw hands
    // them out first.
    FPending = data.substr(end + 4);
    // The CR LF of the last header line is kept, so each search for a line end in the loop below
    // finds one.
    data.resize(end + 2);
    // Status line: "HTTP/1.x NNN reason".
    size_t eol = data.find("\r\n");
    std::string statusLine = data.substr(0, eol);
    if (statusLine.compare(0, 5, "HTTP/") != 0)
        return false;
    size_t sp = statusLine.find(' ');
    if (sp == std::string::npos)
        return false;
    int status = 0;
    const char *first = statusLine.data() + sp + 1, *last = statusLine.data() + statusLine.size();
    auto [ptr, ec] = std::from_chars(first, last, status);
    // The code must be exactly three characters: "2000" fails on its length. from_chars accepts a
    // minus sign, so "-20" passes that test and is stopped by the lower bound.
    if (ec != std::errc() || ptr - first != 3 || status < 100)
        return false;
    for (size_t pos = eol + 2; pos < data.size();) {
        size_t next = data.find("\r\n", pos);
        std::string line = data.substr(pos, next - pos);
        pos = next + 2;
        size_t colon = line.find(':');
        if (colon != std::string::npos)
            FHeaders.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    std::string length = Header("Content-Length");
    if (!length.empty()) {
        long long value = -1;
        auto [p2, e2] = std::from_chars(length.data(), length.data() + length.size(), value);
        FContentLength = (e2 == std::errc() && p2 == length.data() + length.size() && value >= 0) ? value : -1;
        // A length that cannot be met (a negative or out-of-range number, not a number) leaves the
        // body without an end that could be checked: what comes is read, never taken as whole.
        FLengthUnusable = FContentLength < 0;
    }
    // Chunked framing overrides a declared length. Resetting FContentLength keeps ContentLength()
    // from reporting a number that does not frame the body.
    if (strcasecmp(Header("Transfer-Encoding").c_str(), "chunked") == 0) {
        FChunked = true;
        FContentLength = -1;
    }
    // Set last, so a refused head leaves the status at 0.
    FStatus = status;
    return true;
}

std::string THttpRequest::Header(const std::string &name) const {
    for (const auto &[key, value] : FHeaders)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return std::string();
}

// Saved bytes and socket bytes are never mixed in one call, so the count may fall short of length
// although more is on its way. Every body read must come through here, or the bytes in FPending
// would be skipped.
long THttpRequest::ReadRaw(void *buffer, size_t length) {
    if (FPending.empty())
        return ReceiveBytes(buffer, length);
    size_t got = std::min(length, FPending.size());
    std::memcpy(buffer, FPending.data(), got);
    FPending.erase(0, got);
    return static_cast<long>(got);
}

// Reads the CR LF that ends the previous chunk and the next size line; false at the last
// chunk or on a malformed line, which both end the body.
bool THttpRequest::NextChunk() {
    constexpr size_t MaxSizeLine = 1024;
    std::string line;
    char c = 0;
    // The CR LF after a chunk's data is not part of its size, so it is taken off here when the
    // next chunk is wanted. The first chunk has none before it.
    if (FChunkStarted) {
        char end[2];
        if (ReadRaw(end, 1) != 1 || ReadRaw(end + 1, 1) != 1 || end[0] != '\r' || end[1] != '\n')
            return false;
    }
    FChunkStarted = true;
    // Read byte by byte so that nothing past the line feed is taken; what follows is chunk data
    // that FChunkLeft has to count.
    while (ReadRaw(&c, 1) == 1 && c != '\n') {
        if (line.size() >= MaxSizeLine)
            return false;
        line += c;
    }
    if (c != '\n')
        return false;
    long long size = 0;
    // Sizes are hexadecimal: "1a;x=1" gives 26 and leaves ";x=1" in rest. Only blanks or an
    // extension after ';' may follow, so "1g" ends the body as malformed.
    auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), size, 16);
    if (ec != std::errc() || size < 0)
        return false;
    std::string rest(ptr, static_cast<size_t>(line.data() + line.size() - ptr));
    if (!rest.empty() && rest.find_first_not_of(" \t\r") != std::string::npos && Trim(rest)[0] != ';')
        return false;
    if (size == 0) {
        // The trailer that may follow is not read: the body is whole at its last chunk.
        FBodyWhole = true;
        return false;
    }
    FChunkLeft = size;
    return true;
}

size_t THttpRequest::ReadChunked(void *buffer, size_t length) {
    // FChunksDone latches the end, whether orderly or not, so later reads never look for another
    // size line on the connection.
    if (FChunkLeft == 0 && (FChunksDone || !NextChunk())) {
        FChunksDone = true;
        return 0;
    }
    // One call stays within one chunk. A chunk of 10 read with a 4-byte buffer gives 4, 4 and 2,
    // and the next call moves on to the following size line.
    long n = ReadRaw(buffer, static_cast<size_t>(std::min<long long>(static_cast<long long>(length), FChunkLeft)));
    if (n <= 0) {
        FChunksDone = true;
        return 0;
    }
    FChunkLeft -= n;
    FBodyRead += n;
    return static_cast<size_t>(n);
}

size_t THttpRequest::Read(void *buffer, size_t length) {
    if (FClosed || !FSocket.Valid() || length == 0)
        return 0;
    if (FChunked) {
        size_t got = ReadChunked(buffer, length);
        return FClosed ? 0 : got;
    }
    if (FContentLength >= 0) {
        // The request is cut to what the declared length still allows: with 100 declared and 96
        // read, a 4096-byte buffer gets at most 4. A declared length of 0 is whole at the first
        // Read.
        long long left = FContentLength - FBodyRead;
        if (left <= 0) {
            FBodyWhole = true;
            return 0;
        }
        if (static_cast<long long>(length) > left)
            length = static_cast<size_t>(left);
    }
    long n = ReadRaw(buffer, length);
    size_t got = n > 0 ? static_cast<size_t>(n) : 0;
    FBodyRead += static_cast<long long>(got);
    // Must come before the body is judged whole: the shutdown in Abort also makes a receive return
    // 0, which would otherwise pass for the server's orderly close.
    if (FClosed)
        return 0;
    // Without a length only the server's orderly close ends the body; a reset or a time-out cuts it.
    if (n == 0 && FContentLength < 0 && !FLengthUnusable)
        FBodyWhole = true;
    if (FContentLength >= 0 && FBodyRead == FContentLength)
        FBodyWhole = true;
    return got;
}

// Read may stop short at the end of the saved bytes or of a chunk, hence the loop. A count below
// length means the body ended or was cut; BodyWhole tells which.
size_t THttpRequest::ReadFull(void *buffer, size_t length) {
    size_t total = 0;
    while (total < length) {
        size_t n = Read(static_cast<char *>(buffer) + total, length - total);
        if (n == 0)
            break;
        total += n;
    }
    return total;
}

void THttpRequest::Abort() {
    // Only a shutdown here: the descriptor stays allocated until the owner closes it, so a
    // reader blocked in recv wakes up without racing a close.
    FClosed = true;
    // FClosed is already set when this wakes the reader, so Read sees the abort and answers 0.
    FSocket.Shutdown();
}

// Runs from Send, the destructor and the owner, and may be repeated, since the OpenSSL free
// functions accept null. It frees FTls, so no other thread may still be inside Read; use Abort to
// end that read first.
void THttpRequest::Close() {
    FClosed = true;
    TNoSigPipe guard;
    SSL_free(FTls);
    SSL_CTX_free(FTlsContext);
    FTls = nullptr;
    FTlsContext = nullptr;
    FSocket.Close();
}
