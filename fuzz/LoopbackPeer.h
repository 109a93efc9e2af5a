// A peer on the loopback interface for the client readers: every connection gets the bytes set
// last, then the end of the stream, whatever the client sends.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class TLoopbackPeer {
public:
    TLoopbackPeer() {
        FListen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (FListen < 0 || bind(FListen, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            listen(FListen, 16) != 0 || getsockname(FListen, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            std::abort();
        FPort = ntohs(address.sin_port);
        std::thread([this] { Accept(); }).detach();
    }

    int Port() const { return FPort; }

    void Serve(std::string bytes) {
        std::lock_guard<std::mutex> lock(FMutex);
        FBytes = std::move(bytes);
    }

private:
    void Accept() {
        for (;;) {
            int client = accept(FListen, nullptr, nullptr);
            if (client < 0)
                continue;
            std::string bytes;
            {
                std::lock_guard<std::mutex> lock(FMutex);
                bytes = FBytes;
            }
            std::thread([client, bytes = std::move(bytes)] {
                for (size_t sent = 0; sent < bytes.size();) {
                    ssize_t n = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    sent += size_t(n);
                }
                shutdown(client, SHUT_WR);
                // Drained until the client closes, so that nothing it sent resets the connection.
                char sink[4096];
                while (recv(client, sink, sizeof sink, 0) > 0) {
                }
                close(client);
            }).detach();
        }
    }

    int FListen = -1;
    int FPort = 0;
    std::mutex FMutex;
    std::string FBytes;
};
