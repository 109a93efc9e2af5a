// Line-oriented TCP client of the remote SQLite connection: requests go out as one text,
// replies come back as LF-terminated lines, in UTF-8 or in the ANSI code page.
#pragma once

#include "platform/net/Socket.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class TTcpClient {
public:
    std::string RemoteHost;
    int32_t RemotePort = 0;
    bool fbUnicodeMode = false; // lines travel as UTF-8; otherwise in the ANSI code page

    TTcpClient() = default;
    ~TTcpClient() { Disconnect(); }
    TTcpClient(const TTcpClient &) = delete;
    TTcpClient &operator=(const TTcpClient &) = delete;

    // A blocking connect to RemoteHost:RemotePort; Active() tells whether it worked.
    void Connect();
    void Disconnect();
    bool Connected() const { return fActive; }
    bool Active() const { return fActive; }
    void Clear();

    // Sends s1 + s2 on a connection the server has not closed; reconnects once when nothing of
    // it went out yet. False when the text could not be sent whole, LostWhy then says why.
    bool Sendln(const std::string &s1, const std::string &s2);
    // The next line without its terminator; false (and the connection closed) when the whole
    // line did not come within timeoutSec (negative: no limit) or the peer closed before the
    // terminator came.
    bool TryReceiveln(char terminator, int timeoutSec, std::string &line);
    using TDeadline = std::chrono::steady_clock::time_point;
    // The same, waiting until deadline; a wait that runs out is said as late (LostWhy).
    bool TryReceivelnBy(char terminator, TDeadline deadline, const std::string &late, std::string &line);
    // As TryReceiveln, with an empty text for a lost line.
    std::string Receiveln(char terminator, int timeoutSec);
    // Why the last Sendln failed or the last TryReceiveln lost its line: the peer closed, the
    // wait ran out, or a line without its terminator grew past MaxLineBytes.
    const std::string &LostWhy() const { return fLostWhy; }
    // The last line was refused by this side (its wait ran out or it grew past MaxLineBytes),
    // not lost to the peer.
    bool Refused() const { return fRefused; }
    static constexpr size_t MaxLineBytes = 16u * 1024 * 1024;

    bool SendBuf(const void *buffer, size_t length);
    // A block whose first 32-bit little-endian integer is its whole length (at least 5 bytes);
    // none when the peer closed, the length is impossible, or (timeoutSec >= 0) no bytes came
    // for that long, which TimedOut then tells.
    std::optional<std::string> RecvBuf(int timeoutSec = -1);
    bool TimedOut() const { return fTimedOut; }

private:
    // False (LostWhy saying why) when the peer closed or broke the connection; unread bytes
    // before that are dropped.
    bool PeerStillThere();
    std::string Encode(const std::string &text) const;
    void AppendReceived(const char *data, size_t length);

    TSocket fSocket;
    bool fActive = false;
    std::string fRead; // received bytes not yet handed out
    size_t fReadPos = 0;
    size_t fSearched = 0; // bytes after fReadPos already known to hold no terminator
    std::string fLostWhy;
    bool fRefused = false;
    bool fTimedOut = false;
};
