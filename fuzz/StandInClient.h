// One exchange with a stand-in service on the loopback interface: the request bytes, the end of
// the client's stream, then whatever comes back until the service closes (at most maxReply
// bytes, each wait at most five seconds). By then the service has read the whole request.
#pragma once

#include "platform/net/Socket.h"

#include <sys/socket.h>

#include <string>

inline std::string StandInExchange(int port, const std::string &request, size_t maxReply = 1 << 20) {
    TSocket s = ConnectTcp("127.0.0.1", port);
    if (!s.Valid() || !s.SendAll(request.data(), request.size()))
        return {};
    ::shutdown(s.Fd(), SHUT_WR);
    std::string reply;
    char buffer[4096];
    for (long n; reply.size() < maxReply && (n = s.Receive(buffer, sizeof buffer, 5000)) > 0;)
        reply.append(buffer, size_t(n));
    return reply;
}
