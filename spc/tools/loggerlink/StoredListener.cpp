/*
 * Binds a datagram socket of its own in the message folder and passes each notice's path to
 * OnMessage from the Qt event loop. If the socket path is too long, or the socket cannot be made
 * or bound, FSocket stays or returns to -1, which Listening and the destructor test. AnnouncedPath
 * reads the shared block and needs no socket.
 */
#include "spc/tools/loggerlink/StoredListener.h"

#include "collect/ftpreceiver/StoreNotice.h"

#include <QSocketNotifier>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>

TStoredListener::TStoredListener(QObject *parent) : QObject(parent) {
    static std::atomic<int> serial{0};
    const std::string folder = RegisteredMessageFolder(StoredMessageName);
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    ::chmod(folder.c_str(), 0700);
    FSocketPath = folder + "/KspcLoggerSetup-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the closing zero, so a path of exactly its size is too long.
    if (FSocketPath.size() >= sizeof address.sun_path)
        return;
    std::memcpy(address.sun_path, FSocketPath.c_str(), FSocketPath.size() + 1);
    FSocket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (FSocket < 0)
        return;
    ::unlink(FSocketPath.c_str());
    if (::bind(FSocket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(FSocket);
        FSocket = -1;
        return;
    }
    FNotifier = new QSocketNotifier(FSocket, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { Drain(); });
}

TStoredListener::~TStoredListener() {
    if (FSocket < 0)
        return;
    // The notifier must go before its descriptor is closed; left to the QObject parent, it would
    // be deleted only afterwards.
    delete FNotifier;
    ::close(FSocket);
    ::unlink(FSocketPath.c_str());
}

void TStoredListener::Drain() {
    // The two parameters, then the path.
    char body[2 * sizeof(long long) + 1024];
    // Reads until recv gives -1, as it does once the non-blocking socket is empty. An empty
    // datagram gives 0 and still counts as a message.
    for (ssize_t n; (n = ::recv(FSocket, body, sizeof body, 0)) >= 0;) {
        const size_t at = 2 * sizeof(long long);
        const std::string path =
            static_cast<size_t>(n) > at ? std::string(body + at, ::strnlen(body + at, static_cast<size_t>(n) - at)) : "";
        if (OnMessage)
            OnMessage(path);
    }
}

std::string TStoredListener::AnnouncedPath() {
    // A failed open is tried again at the next call.
    if (!FBlock.IsOpen() && !FBlock.Open(StoredMessageName))
        return {};
    const char *data = static_cast<const char *>(FBlock.Data());
    return std::string(data, ::strnlen(data, FBlock.Size()));
}
