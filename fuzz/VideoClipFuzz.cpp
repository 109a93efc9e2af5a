// The recording service's clip reply as the TCP fetch reads it: the 8-byte head with the total
// length, then the clip. A loopback service answers each fetch with the input and hangs up;
// the fetch gives a clip file or its EVideoClipError.
#include "fuzz/FuzzInput.h"
#include "shared/services/video/VideoClipFetch.h"

#include <arpa/inet.h>
#include <filesystem>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

int Listener = -1;
int Port = 0;

void Serve(std::string_view reply) {
    int peer = accept(Listener, nullptr, nullptr);
    if (peer < 0)
        return;
    // The request comes first; its length is in its head.
    char request[512];
    std::size_t have = 0;
    while (have < 8 || have < (std::uint8_t(request[4]) | std::size_t(std::uint8_t(request[5])) << 8)) {
        long n = recv(peer, request + have, sizeof request - have, 0);
        if (n <= 0)
            break;
        have += std::size_t(n);
    }
    while (!reply.empty()) {
        long n = send(peer, reply.data(), reply.size(), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        reply.remove_prefix(std::size_t(n));
    }
    close(peer);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // A registry without a host list gives the local service; clips go to a private folder.
    std::string folder = (std::filesystem::temp_directory_path() / "kv-fuzz-video-XXXXXX").string();
    if (!mkdtemp(folder.data()))
        std::abort();
    setenv("KORVANE_REGISTRY_DIR", folder.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    Listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (Listener < 0 || bind(Listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(Listener, 4) != 0 || getsockname(Listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        std::abort();
    Port = ntohs(address.sin_port);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::thread service(Serve, std::string_view(reinterpret_cast<const char *>(data), size));
    std::string fileName;
    try {
        FetchVideoClipTcp("camera 1", 10, fileName, 45000.5, Port, 5000);
    } catch (const EVideoClipError &) {
    }
    service.join();
    if (!fileName.empty()) {
        FUZZ_CHECK(IsVideoClipFile(fileName));
        RemoveVideoClip(fileName);
    }
    return 0;
}
