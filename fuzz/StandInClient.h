// One exchange with a stand-in service on the loopback interface: the request bytes, the end of
// the client's stream, then whatever comes back until the service closes (at most maxReply
// bytes, each wait at most five seconds). By then the service has read the whole request. None
// when the connection could not be made or the request not sent (the machine out of ports for a
// moment), which says nothing about the service.
#pragma once

#include "platform/net/Socket.h"

#include <sys/socket.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

// windowPassed, when given, tells whether the reply ended because a wait ran out rather than by
// the service's close.
inline std::optional<std::string> StandInExchange(int port, const std::string &request, size_t maxReply = 1 << 20,
                                                  bool *windowPassed = nullptr) {
    TSocket s = ConnectTcp("127.0.0.1", port);
    if (!s.Valid() || !s.SendAll(request.data(), request.size()))
        return std::nullopt;
    ::shutdown(s.Fd(), SHUT_WR);
    std::string reply;
    char buffer[4096];
    long n = 0;
    while (reply.size() < maxReply && (n = s.Receive(buffer, sizeof buffer, 5000)) > 0)
        reply.append(buffer, size_t(n));
    if (windowPassed)
        *windowPassed = n < 0;
    return reply;
}

// The exchange of a proper request after the fuzz input's: tried again while no connection could
// be made.
inline std::optional<std::string> StandInProbe(int port, const std::string &request, bool *windowPassed = nullptr) {
    std::optional<std::string> reply;
    for (int attempt = 0; attempt < 5 && !reply; ++attempt) {
        if (attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        reply = StandInExchange(port, request, 1 << 20, windowPassed);
    }
    return reply;
}
