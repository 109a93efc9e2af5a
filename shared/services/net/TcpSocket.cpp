// TTCPSock over platform/net. Headers are capped at 1 MiB and bodies at 1 GiB, whatever
// a response announces.
#include "shared/services/net/TcpSocket.h"

#include "platform/system/CodePage.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

// Connects over IPv4, sends text and reads one HTTP response, or listens on a port and signals
// waiting connections from a thread. ReadRes pulls bytes through Receive, which appends to the
// string it is given, then finds the end of the body from the chunk sizes or the declared length
// in the header. A client calls Connect before WriteStr and ReadRes, since Connect puts the
// connected socket in place. Failures of these three calls are raised as ETCPSockError.
constexpr size_t Piece = 32770;
constexpr size_t MaxHeaderBytes = 1u << 20;
constexpr size_t MaxBodyBytes = 1u << 30;

// Answers -1 when there is no length to go by, which differs from 0, a declared empty body.
long long ContentLength(const std::string &header) {
    size_t at = header.find("\r\nContent-Length:");
    if (at == std::string::npos)
        return -1;
    // 17 is the length of the searched text, its leading line end included.
    size_t pos = at + 17;
    while (pos < header.size() && (header[pos] == ' ' || header[pos] == '\t'))
        ++pos;
    long long value = 0;
    size_t digits = 0;
    // Eighteen digits stay below the largest long long (about 9.2e18), so value cannot overflow.
    while (pos < header.size() && std::isdigit(static_cast<unsigned char>(header[pos])) && digits < 18) {
        value = value * 10 + (header[pos++] - '0');
        ++digits;
    }
    return digits ? value : -1;
}

} // namespace

// Decoding starts over from the first chunk at each call, so ReadRes can pass the same body again
// after it has grown.
int DecodeChunked(const std::string &body, std::string &decoded) {
    decoded.clear();
    size_t pos = 0;
    for (;;) {
        // Up to 64 bytes without a line end may be a size line still arriving; a longer run is
        // taken as malformed.
        size_t eol = body.find("\r\n", pos);
        if (eol == std::string::npos)
            return body.size() - pos > 64 ? -1 : 0;
        size_t size = 0, digits = 0;
        for (size_t i = pos; i < eol && std::isxdigit(static_cast<unsigned char>(body[i])); ++i, ++digits) {
            // Fifteen hex digits fill 60 bits, so size cannot wrap. "1a" gives 1 * 16 + 10 = 26.
            if (digits >= 15)
                return -1;
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(body[i])));
            size = size * 16 + static_cast<size_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
        // After the size only chunk extensions (";...") or blanks may follow.
        if (digits == 0 || (pos + digits < eol && body[pos + digits] != ';' && body[pos + digits] != ' '))
            return -1;
        if (size == 0)
            return 1;
        if (size > MaxBodyBytes)
            return -1;
        size_t data = eol + 2;
        // The 2 is the line end that closes the chunk. For "3\r\nab" data is 3, so 3 + 3 + 2 = 8
        // bytes are needed and 5 are there.
        if (body.size() < data + size + 2)
            return 0;
        if (body.compare(data + size, 2, "\r\n") != 0)
            return -1;
        decoded.append(body, data, size);
        pos = data + size + 2;
    }
}

TTCPSock::TTCPSock() : fSock(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}

TTCPSock::TTCPSock(int port, std::function<void()> onConnectionWaiting) : TTCPSock() {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    int one = 1;
    ::setsockopt(fSock.Fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fSock.Fd(), reinterpret_cast<sockaddr *>(&at), sizeof at) < 0 || ::listen(fSock.Fd(), 5) < 0)
        return;
    fWatcher = std::thread([this, notify = std::move(onConnectionWaiting)] {
        while (!fStop) {
            // Short waits so that the destructor's stop order is seen promptly.
            if (fSock.WaitReadable(50) && !fStop && notify)
                notify();
        }
    });
}

TTCPSock::~TTCPSock() {
    // The flag must be set before the join, or the watcher would loop on and the join never
    // return.
    fStop = true;
    if (fWatcher.joinable())
        fWatcher.join();
}

void TTCPSock::Connect(const std::string &host, int port) {
    in_addr address{};
    if (!ResolveIPv4(Utf8ToAnsi(host), address))
        throw ETCPSockError("getHost");
    TSocket connected = ConnectTcp(address, port);
    if (!connected.Valid())
        throw ETCPSockError("Can not Connect " + host);
    // Replaced only after success: a failed Connect leaves the former socket in place.
    fSock = std::move(connected);
}

void TTCPSock::WriteStr(const std::string &text) {
    if (!fSock.SendAll(text.data(), text.size()))
        throw ETCPSockError("Send");
}

long TTCPSock::Receive(std::string &into, size_t most) {
    char buffer[Piece];
    long n = fSock.Receive(buffer, std::min(most, sizeof buffer), ReadTimeoutMs);
    if (n > 0)
        into.append(buffer, static_cast<size_t>(n));
    return n;
}

void TTCPSock::ReadRes(std::string &header, std::string &body) {
    header.clear();
    body.clear();
    size_t end;
    size_t from = 0;
    while ((end = header.find("\r\n\r\n", from)) == std::string::npos) {
        if (header.size() > MaxHeaderBytes || Receive(header, Piece) <= 0)
            throw ETCPSockError("recv");
        // Only the last piece and 4 bytes before it are searched again, so a blank line split
        // between two receives is still found. At 40000 bytes the search resumes at 40000 - 32770
        // - 4 = 7226.
        from = header.size() >= 4 + Piece ? header.size() - Piece - 4 : 0;
    }
    // The last receive may have run into the body; those bytes must be copied before the header is
    // cut.
    body = header.substr(end + 4);
    header.resize(end + 4);
    if (header.find("\r\nTransfer-Encoding: chunked") != std::string::npos) {
        std::string decoded;
        for (;;) {
            int state = DecodeChunked(body, decoded);
            if (state == 1)
                break;
            if (state < 0 || body.size() > MaxBodyBytes || Receive(body, Piece) <= 0)
                throw ETCPSockError("recv");
        }
        body = std::move(decoded);
        return;
    }
    long long length = ContentLength(header);
    if (length < 0)
        return;
    if (static_cast<unsigned long long>(length) > MaxBodyBytes)
        throw ETCPSockError("recv");
    while (body.size() < static_cast<size_t>(length))
        if (Receive(body, static_cast<size_t>(length) - body.size()) <= 0)
            throw ETCPSockError("recv");
}
