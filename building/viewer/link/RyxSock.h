// The BA socket transport: blocking routines for the request connection (connect, send all,
// receive one length-prefixed message) and TRyxSocket, the hidden socket window that turns
// socket notifications and the push thread's messages into calls on the UI thread.
#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

class QSocketNotifier;

class ERyxSocketException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Socket events as the handlers see them.
inline constexpr int BaEventRead = 1;
inline constexpr int BaEventClose = 32;
// The largest message the viewer accepts; a length beyond it is a broken or hostile peer.
inline constexpr int32_t BaMessageLimit = 64 << 20;

// Opens a TCP connection; raises with label + "ソケットを作成できませんでした。", an empty text for
// an unknown host, or "Connect " + label + "error host=%s port=%d error=%d".
int BaConnect(const std::string &host, int port, const std::string &label);
// Sends everything; closes the socket and raises "Send error (%d)" on failure.
void BaSend(int socket, const void *data, size_t length);
// "Recv timeout": the socket stays open and still belongs to the caller.
class EBaRecvTimeout : public std::runtime_error {
public:
    EBaRecvTimeout() : std::runtime_error("Recv timeout") {}
};

// Receives one whole message (length prefix included). timeoutSeconds < 0 waits without limit;
// otherwise the whole message must come within it, however slowly its bytes drip. With carry,
// bytes beyond the message stay there for the next call. Raises EBaRecvTimeout, "Recv error %d"
// (the socket is closed) or, for a length below 4 or above BaMessageLimit, "Recv bad length %d"
// (closed as well).
std::string BaReceive(int socket, int timeoutSeconds, std::string *carry = nullptr);

class TRyxSocket : public QObject {
public:
    using THandler = std::function<void(TRyxSocket &sender, int event, int socket)>;
    using TSyncHandler = std::function<void(TRyxSocket &sender, std::unique_ptr<std::string> message)>;

    TRyxSocket();
    ~TRyxSocket() override;

    TSyncHandler OnSyncMessage;

    // Watches the socket for reads and its close; the window owns it from now on.
    void Watch(int socket, THandler handler);
    bool Watched(int socket) const { return FSockets.count(socket) != 0; }
    // Forgets the socket and closes it without telling its handler: its owner ended it.
    void Unwatch(int socket);
    // The notification as the window gets it, delivered later on the window's thread.
    void PostSocketEvent(int socket, int event, int error = 0);
    // From any thread: one whole pushed message, or null when the push stream ended.
    void PostSyncMessage(std::unique_ptr<std::string> message);
    void FreeSockets();

    // What a notification does: read calls the handler; close calls it, forgets the socket and
    // closes it.
    void SocketEvent(int socket, int event, int error);

private:
    void Readable(int socket);

    struct TSockInfo {
        std::unique_ptr<QSocketNotifier> Notifier;
        THandler Handler;
    };
    std::map<int, TSockInfo> FSockets;
};

// "DEBUG2016B err=%d %x event=%x " for a notification that carries an error.
std::string SocketErrorText(int error, int event);
