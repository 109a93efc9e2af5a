// The shared block and registered message of a stored upload.
#include "collect/ftpreceiver/StoreNotice.h"

#include "platform/system/NamedObject.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

// Tells other programs of this user that an upload was stored. Announce writes the path into a
// shared block and then sends the same path as a datagram to each socket in the message's folder,
// without waiting for a reader. Open must have succeeded for the block to be used; the message is
// sent either way.
const char *const StoredMessageName = "KvFTPStored";

namespace {
constexpr size_t BlockSize = 1024;
}

std::string RegisteredMessageFolder(const std::string &message) {
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string base = runtime && *runtime ? runtime : "/tmp/korvane-" + std::to_string(::getuid());
    // A run in a name space of its own (the tests') meets only the listeners of that run.
    const std::string space = NamedObjectNamespace();
    return base + "/korvane-messages" + (space.empty() ? "" : "." + space) + "/" + message;
}

void PostRegisteredMessage(const std::string &message, long long wParam, long long lParam, const std::string &text) {
    std::error_code code;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    // The datagram is both parameters in the machine's byte order, 16 bytes with a 64-bit long
    // long, followed by the text without a closing zero.
    std::string body(2 * sizeof(long long), '\0');
    std::memcpy(body.data(), &wParam, sizeof wParam);
    std::memcpy(body.data() + sizeof wParam, &lParam, sizeof lParam);
    body += text;
    // A missing folder sets the error code and gives an empty range: without listeners nothing is
    // sent.
    for (const auto &entry : std::filesystem::directory_iterator(RegisteredMessageFolder(message), code)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = entry.path().string();
        // The path and its closing zero must fit sun_path; a longer one is passed over.
        if (path.size() >= sizeof address.sun_path)
            continue;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ::sendto(fd, body.data(), body.size(), MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<sockaddr *>(&address),
                 sizeof address);
    }
    ::close(fd);
}

bool TStoreNotice::Open() {
    if (!FBlock.Create(StoredMessageName, BlockSize))
        return false;
    static_cast<char *>(FBlock.Data())[0] = 0;
    return true;
}

void TStoreNotice::Announce(const std::string &path) {
    // Held through the sending as well, so block and messages follow the same order when several
    // uploads finish together.
    std::lock_guard<std::mutex> lock(FLock);
    if (FBlock.IsOpen()) {
        // One byte is kept for the closing zero: a path of 2000 bytes is cut to 1023.
        const size_t size = std::min(path.size(), std::min(FBlock.Size(), BlockSize) - 1);
        char *block = static_cast<char *>(FBlock.Data());
        std::memcpy(block, path.data(), size);
        block[size] = 0;
    }
    // The path goes with the message too: the block holds only the last of several stores.
    PostRegisteredMessage(StoredMessageName, 0, 0, path.substr(0, BlockSize - 1));
}
