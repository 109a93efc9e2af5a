// TTcpClient over platform/net sockets. The receive buffer keeps a read position so that
// long results are split into lines in one pass.
#include "shared/remote/sql/TcpClient.h"

#include "platform/system/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

namespace {
constexpr size_t MaxBlockBytes = 64u * 1024 * 1024;
}

void TTcpClient::Connect() {
    Disconnect();
    // A name first, then the dotted form: ResolveIPv4 handles both.
    fSocket = ConnectTcp(Utf8ToAnsi(RemoteHost), RemotePort);
    fActive = fSocket.Valid();
}

void TTcpClient::Disconnect() {
    fSocket.Close();
    fActive = false;
}

void TTcpClient::Clear() {
    fRead.clear();
    fReadPos = 0;
    fSearched = 0;
}

std::string TTcpClient::Encode(const std::string &text) const {
    return fbUnicodeMode ? text : Utf8ToAnsi(text);
}

void TTcpClient::AppendReceived(const char *data, size_t length) {
    if (fReadPos > 0 && fReadPos * 2 > fRead.size()) {
        fRead.erase(0, fReadPos);
        fReadPos = 0;
    }
    fRead.append(data, length);
}

bool TTcpClient::PeerStillThere() {
    char buffer[16384];
    for (;;) {
        const long n = fSocket.Receive(buffer, sizeof buffer, 0);
        if (n < 0 && errno == ETIMEDOUT)
            return true;
        if (n <= 0) {
            fLostWhy = n == 0 ? "the server closed the connection"
                              : std::string("the connection failed: ") + std::strerror(errno);
            return false;
        }
        // What is left of an earlier reply: the request about to go out starts afresh.
    }
}

bool TTcpClient::Sendln(const std::string &s1, const std::string &s2) {
    Clear();
    std::string bytes = Encode(s1 + s2);
    size_t pos = 0;
    bool sentSome = false, retried = false;
    // A server that closed an idle connection is seen before the request goes out: written into
    // the closed connection it would be lost, and a request without a reply never tells.
    fLostWhy.clear();
    if (fSocket.Valid() && !PeerStillThere()) {
        Disconnect();
        retried = true;
        Connect();
        if (!fSocket.Valid())
            fLostWhy += ", and it does not take a new one";
    }
    char buffer[16384];
    while (pos < bytes.size()) {
        bool failed = !fSocket.Valid();
        if (failed && fLostWhy.empty())
            fLostWhy = "not connected";
        if (!failed) {
            // Writes of one chunk at a time so that replies arriving meanwhile are taken in.
            size_t chunk = std::min<size_t>(bytes.size() - pos, 65536);
            failed = !fSocket.SendAll(bytes.data() + pos, chunk);
            if (!failed) {
                pos += chunk;
                sentSome = true;
                if (fSocket.WaitReadable(0)) {
                    long n = fSocket.Receive(buffer, sizeof buffer, 0);
                    if (n > 0)
                        AppendReceived(buffer, static_cast<size_t>(n));
                    else {
                        failed = true;
                        fLostWhy = n == 0 ? "the server closed the connection"
                                          : std::string("the connection failed: ") + std::strerror(errno);
                    }
                }
            } else {
                fLostWhy = std::string("the connection failed: ") + std::strerror(errno);
            }
        }
        if (failed) {
            Disconnect();
            if (sentSome || retried)
                return false;
            retried = true;
            Connect();
        }
    }
    return true;
}

bool TTcpClient::TryReceiveln(char terminator, int timeoutSec, std::string &line) {
    // One deadline for the whole line: a peer that drips bytes must not hold the wait open.
    const TDeadline deadline = timeoutSec < 0 ? TDeadline::max()
                                              : std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSec);
    return TryReceivelnBy(terminator, deadline, "no reply within " + std::to_string(timeoutSec) + " s", line);
}

bool TTcpClient::TryReceivelnBy(char terminator, TDeadline deadline, const std::string &late, std::string &line) {
    char buffer[65536];
    fRefused = false;
    for (;;) {
        size_t at = fRead.find(terminator, fReadPos + fSearched);
        if (at != std::string::npos) {
            std::string_view raw(fRead.data() + fReadPos, at - fReadPos);
            line = fbUnicodeMode ? std::string(raw) : AnsiToUtf8(raw);
            fReadPos = at + 1;
            fSearched = 0;
            if (fReadPos == fRead.size())
                Clear();
            return true;
        }
        fSearched = fRead.size() - fReadPos;
        if (!fSocket.Valid()) {
            fLostWhy = "not connected";
            line.clear();
            return false;
        }
        // A peer that never ends its line would otherwise be gathered without limit.
        if (fSearched > MaxLineBytes) {
            fLostWhy = "a reply line longer than " + std::to_string(MaxLineBytes) + " bytes";
            fRefused = true;
            Disconnect();
            Clear();
            line.clear();
            return false;
        }
        int waitMs = -1;
        if (deadline != TDeadline::max())
            waitMs = static_cast<int>(std::clamp<long long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count(),
                0, INT_MAX));
        long n = fSocket.Receive(buffer, sizeof buffer, waitMs);
        if (n <= 0) {
            const int error = errno;
            fLostWhy = n == 0               ? "the server closed the connection"
                       : error == ETIMEDOUT ? late
                                            : std::string("the connection failed: ") + std::strerror(error);
            fRefused = n < 0 && error == ETIMEDOUT;
            Disconnect();
            line.clear();
            return false;
        }
        AppendReceived(buffer, static_cast<size_t>(n));
    }
}

std::string TTcpClient::Receiveln(char terminator, int timeoutSec) {
    std::string line;
    TryReceiveln(terminator, timeoutSec, line);
    return line;
}

bool TTcpClient::SendBuf(const void *buffer, size_t length) {
    Clear();
    if (!fSocket.Valid() || !fSocket.SendAll(buffer, length)) {
        Disconnect();
        return false;
    }
    return true;
}

std::optional<std::string> TTcpClient::RecvBuf(int timeoutSec) {
    fTimedOut = false;
    std::string block(fRead.data() + fReadPos, fRead.size() - fReadPos);
    Clear();
    char buffer[16385];
    for (;;) {
        if (block.size() >= 5) {
            uint32_t length;
            std::memcpy(&length, block.data(), 4);
            // The length is the peer's word: refuse the impossible before gathering it.
            if (length < 5 || length > MaxBlockBytes)
                return std::nullopt;
            if (block.size() >= length) {
                // Bytes past the block belong to whatever the peer sends next.
                fRead = block.substr(length);
                block.resize(length);
                return block;
            }
        }
        long n = fSocket.Valid() ? fSocket.Receive(buffer, sizeof buffer, timeoutSec < 0 ? -1 : timeoutSec * 1000) : -1;
        if (n <= 0) {
            fTimedOut = n < 0 && errno == ETIMEDOUT;
            return std::nullopt;
        }
        block.append(buffer, static_cast<size_t>(n));
    }
}
