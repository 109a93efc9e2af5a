// The panel's download over any answer a server may send: a loopback server answers one request
// with the input's bytes and closes. A success holds the body within the size cap; a failure
// names the URL.
#include "panel/download/UrlStream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        listen(listener, 1) != 0) {
        if (listener >= 0)
            close(listener);
        return 0;
    }
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    const std::string answer(reinterpret_cast<const char *>(data), size);
    std::thread server([&] {
        int client = accept(listener, nullptr, nullptr);
        if (client < 0)
            return;
        char request[2048];
        [[maybe_unused]] ssize_t got = recv(client, request, sizeof request, 0);
        send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
        close(client);
    });
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/panel.kvp";
    TDownloadLimits limits;
    limits.MaxBytes = 4096;
    limits.TotalTimeoutMs = 2000;
    std::string bytes, error;
    const bool ok = DownloadToMemory(url, limits, bytes, error);
    shutdown(listener, SHUT_RDWR);
    server.join();
    close(listener);
    if (ok ? (bytes.size() > limits.MaxBytes || !error.empty()) : error.rfind(url + ": ", 0) != 0)
        std::abort();
    return 0;
}
