// Socket set-up over POSIX calls.
#include "outside/coreapi/UnixSocket.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Both set-up calls build their address here and return a descriptor the caller must close, or -1
// with the reason in error. ListenUnixSocket first connects as a client to learn whether a server
// still answers, and only then replaces the socket file.
bool TryAddress(const std::string &path, sockaddr_un &address, std::string &error) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // One byte is kept for the NUL that memset left, so a path as long as sun_path is refused.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        error = "socket path \"" + path + "\" is empty or longer than " + std::to_string(sizeof address.sun_path - 1) +
                " bytes";
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size());
    return true;
}

} // namespace

int ConnectUnixSocket(const std::string &path, std::string &error) {
    sockaddr_un address;
    if (!TryAddress(path, address, error))
        return -1;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        // The message is built before close, which may change errno.
        error = "cannot connect to " + path + ": " + std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

int ListenUnixSocket(const std::string &path, std::string &error) {
    sockaddr_un address;
    if (!TryAddress(path, address, error))
        return -1;
    std::string probeError;
    int probe = ConnectUnixSocket(path, probeError);
    if (probe >= 0) {
        close(probe);
        error = "a tag server already listens on " + path;
        return -1;
    }
    struct stat info;
    // lstat doesn't follow a symbolic link, so a link counts as not a socket and is refused.
    if (lstat(path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            error = path + " exists and is not a socket";
            return -1;
        }
        if (info.st_uid != geteuid()) {
            error = path + " is a socket of another user";
            return -1;
        }
        // bind fails while the name exists, even if no server uses it.
        unlink(path.c_str());
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    // The socket file gets its permissions at bind. umask applies to the whole process, so it is
    // restored at once, before any error return.
    mode_t old = umask(0077);
    int bound = bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    umask(old);
    if (bound != 0 || listen(fd, 64) != 0) {
        error = "cannot listen on " + path + ": " + std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const void *data, size_t size) {
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        // A stream socket may take only part of the data, so the loop goes on from where the last
        // call stopped.
        ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}
