/*
 * Carries length-prefixed messages over sockets in two ways. The blocking road opens a descriptor
 * with BaConnect and then uses BaSend and BaReceive on it, raising exceptions on failure. The
 * window road keeps watched descriptors in FSockets: a Qt notifier leads to Readable, which passes
 * a read or close on to SocketEvent and so to the handler. Events and messages posted from
 * elsewhere enter through queued calls and run when the window's event loop reaches them.
 */
#include "building/viewer/link/RyxSock.h"

#include "building/viewer/model/BaCodec.h"
#include "platform/net/Socket.h"
#include "platform/system/DebugLog.h"

#include <QPointer>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

int BaConnect(const std::string &host, int port, const std::string &label) {
    in_addr address{};
    if (!ResolveIPv4(host, address))
        throw std::runtime_error("");
    TSocket sock = ConnectTcp(address, port);
    if (!sock.Valid()) {
        // Copied at once, before the string work below can change errno.
        int error = errno;
        // These four mean that descriptors or memory ran out on this side, so the text leaves out
        // host and port.
        if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM)
            throw ERyxSocketException(label + "ソケットを作成できませんでした。");
        char text[256];
        std::snprintf(text, sizeof text, "error host=%s port=%d error=%d", host.c_str(), port, error);
        throw ERyxSocketException("Connect " + label + text);
    }
    return sock.Release();
}

void BaSend(int socket, const void *data, size_t length) {
    const char *p = static_cast<const char *>(data);
    while (length > 0) {
        // MSG_NOSIGNAL makes a vanished peer an EPIPE error here instead of a SIGPIPE that would
        // end the process.
        ssize_t n = ::send(socket, p, length, MSG_NOSIGNAL);
        if (n < 0) {
            int error = errno;
            if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            ::close(socket);
            throw std::runtime_error("Send error (" + std::to_string(error) + ")");
        }
        p += n;
        length -= size_t(n);
    }
}

namespace {

[[noreturn]] void Fail(int socket, const std::string &text) {
    ::close(socket);
    throw std::runtime_error(text);
}

// Needs 4 bytes in place. The total counts the prefix itself, so 4 is a message without content
// and 3 is refused.
int32_t CheckedLength(int socket, const std::string &bytes) {
    int32_t total = BaInt32At(bytes, 0);
    if (total < 4 || total > BaMessageLimit)
        Fail(socket, "Recv bad length " + std::to_string(total));
    return total;
}

} // namespace

std::string BaReceive(int socket, int timeoutSeconds, std::string *carry) {
    std::string result;
    TSocket view(socket);
    char buffer[4096];
    // Fixed once for the whole message, so each wait below gets only the time that is left.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(timeoutSeconds, 0));
    for (;;) {
        // An earlier call may have read this message already; then nothing is received.
        if (carry && carry->size() >= 4 && carry->size() >= size_t(CheckedLength(socket, *carry)))
            break;
        if (timeoutSeconds >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (!view.WaitReadable(static_cast<int>(std::max<long long>(left.count(), 0)))) {
                view.Release();
                throw EBaRecvTimeout();
            }
        }
        size_t want = 4096;
        // Without carry there is no place for surplus bytes, so the read must stop at the
        // message's end: first the 4 prefix bytes, then the rest. A total of 10000 leaves 9996,
        // taken in pieces of at most 4096.
        if (!carry)
            want = result.size() < 4 ? 4 - result.size() : size_t(CheckedLength(socket, result)) - result.size();
        ssize_t n;
        for (;;) {
            n = ::recv(socket, buffer, std::min<size_t>(want, sizeof buffer), 0);
            if (n > 0)
                break;
            // recv returns 0 for a closed peer and sets no errno, so that case is reported as
            // ECONNRESET.
            int error = n == 0 ? ECONNRESET : errno;
            if (n < 0 && (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            view.Release();
            Fail(socket, "Recv error " + std::to_string(error));
        }
        if (!carry) {
            result.append(buffer, size_t(n));
            if (result.size() >= 4 && result.size() >= size_t(CheckedLength(socket, result)))
                break;
        } else {
            carry->append(buffer, size_t(n));
        }
    }
    view.Release();
    if (carry) {
        // With a message of 12 and 6 bytes of the next in carry, the 12 are returned and the 6
        // stay.
        size_t total = size_t(BaInt32At(*carry, 0));
        result = carry->substr(0, total);
        carry->erase(0, total);
    }
    return result;
}

std::string SocketErrorText(int error, int event) {
    char text[96];
    std::snprintf(text, sizeof text, "DEBUG2016B err=%d %X event=%X ", error, unsigned(error), unsigned(event));
    return text;
}

TRyxSocket::TRyxSocket() = default;

TRyxSocket::~TRyxSocket() {
    FreeSockets();
}

void TRyxSocket::Watch(int socket, THandler handler) {
    TSockInfo info;
    info.Notifier = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    QObject::connect(info.Notifier.get(), &QSocketNotifier::activated, this, [this, socket] { Readable(socket); });
    info.Handler = std::move(handler);
    FSockets[socket] = std::move(info);
}

// A socket also turns readable at the end of its stream. Peeking one byte tells the two cases
// apart and leaves the data for the handler.
void TRyxSocket::Readable(int socket) {
    char probe;
    ssize_t n = ::recv(socket, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0)
        SocketEvent(socket, BaEventRead, 0);
    else if (n == 0)
        SocketEvent(socket, BaEventClose, 0);
    else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
        SocketEvent(socket, BaEventClose, errno);
}

void TRyxSocket::PostSocketEvent(int socket, int event, int error) {
    QMetaObject::invokeMethod(
        this, [this, socket, event, error] { SocketEvent(socket, event, error); }, Qt::QueuedConnection);
}

void TRyxSocket::PostSyncMessage(std::unique_ptr<std::string> message) {
    QPointer<TRyxSocket> window(this);
    // The shared pointer keeps the lambda copyable, which a unique_ptr would not. A null message
    // stays null and still reaches the handler.
    std::shared_ptr<std::string> shared(message.release());
    QMetaObject::invokeMethod(
        this,
        [window, shared]() mutable {
            if (window && window->OnSyncMessage)
                window->OnSyncMessage(*window, shared ? std::make_unique<std::string>(std::move(*shared)) : nullptr);
        },
        Qt::QueuedConnection);
}

void TRyxSocket::SocketEvent(int socket, int event, int error) {
    if (error != 0)
        DebugTrace(SocketErrorText(error, event));
    auto it = FSockets.find(socket);
    // A queued event can arrive after Unwatch; it finds no entry and ends here.
    if (it == FSockets.end())
        return;
    if (event == BaEventRead) {
        if (it->second.Handler)
            it->second.Handler(*this, BaEventRead, socket);
        return;
    }
    if (event == BaEventClose) {
        // Copied because erase destroys the entry. The handler runs last, when Watched is already
        // false and the descriptor closed.
        THandler handler = it->second.Handler;
        FSockets.erase(it);
        ::close(socket);
        if (handler)
            handler(*this, BaEventClose, socket);
    }
}

void TRyxSocket::Unwatch(int socket) {
    // erase returns 0 for an unknown socket, so a second call closes nothing.
    if (FSockets.erase(socket))
        ::close(socket);
}

void TRyxSocket::FreeSockets() {
    for (auto &entry : FSockets)
        ::close(entry.first);
    FSockets.clear();
}
