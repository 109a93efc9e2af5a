// The stand-in video service's two ways in and its clip replies.
#include "outside/videoserver/VideoServer.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

std::uint32_t Get32(const std::string &m, size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | std::uint8_t(m[at + size_t(i)]);
    return v;
}

void Put32(std::string &m, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        m[at + size_t(i)] = char((v >> (8 * i)) & 255);
}

bool SafeCamera(const std::string &name) {
    if (name.empty() || name[0] == '.')
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}

} // namespace

bool TVideoServer::Start(int port, const std::string &address) {
    FServer.OnRead = [this](long long client, const char *data, size_t length) { OnRead(client, data, length); };
    FServer.OnClose = [this](long long client) {
        std::lock_guard<std::mutex> lock(FLock);
        FIn.erase(client);
    };
    if (!FServer.Listen(address, port))
        return false;
    FServer.Start();
    return true;
}

std::vector<TVideoRequest> TVideoServer::Requests() {
    std::lock_guard<std::mutex> lock(FLock);
    return FRequests;
}

std::string TVideoServer::Reply(const std::string &r) {
    if (r.size() < 12 || r.compare(0, 4, std::string("KV\0\0", 4)) != 0)
        return {};
    std::uint32_t total = Get32(r, 4), n = Get32(r, 8);
    if (n > 1024 || total != 24 + n || r.size() < total)
        return {};
    TVideoRequest request;
    request.Camera = r.substr(12, n);
    std::memcpy(&request.Start, r.data() + 12 + n, 8);
    request.Duration = int(Get32(r, 20 + n));
    std::string clip;
    if (SafeCamera(request.Camera)) {
        std::ifstream in(FFolder + "/" + request.Camera + ".mp4", std::ios::binary);
        clip.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    {
        std::lock_guard<std::mutex> lock(FLock);
        FRequests.push_back(request);
    }
    std::string reply(8, '\0');
    reply[0] = 'K', reply[1] = 'V';
    Put32(reply, 4, std::uint32_t(8 + clip.size() + std::uint32_t(AnnounceExtra)));
    return reply + clip;
}

void TVideoServer::OnRead(long long client, const char *data, size_t length) {
    std::string in;
    {
        std::lock_guard<std::mutex> lock(FLock);
        FIn[client].append(data, length);
        in = FIn[client];
    }
    std::string reply;
    if (in.rfind("POST ", 0) == 0) {
        size_t end = in.find("\r\n\r\n");
        if (end == std::string::npos)
            return;
        size_t at = in.find("Content-Length:");
        size_t bodyLength = at != std::string::npos && at < end ? std::strtoul(in.c_str() + at + 15, nullptr, 10) : 0;
        if (in.size() < end + 4 + bodyLength)
            return;
        bool path = in.find(" /KvSVmsServer ") != std::string::npos && in.find(" /KvSVmsServer ") < in.find("\r\n");
        std::string body = path ? Reply(in.substr(end + 4, bodyLength)) : std::string();
        reply = body.empty() ? "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n"
                             : "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                   std::to_string(body.size()) + "\r\n\r\n" + body;
    } else {
        if (in.size() < 8)
            return;
        if (in.size() < Get32(in, 4) && Get32(in, 4) < 2048)
            return;
        reply = Reply(in);
    }
    {
        std::lock_guard<std::mutex> lock(FLock);
        FIn.erase(client);
    }
    if (!reply.empty())
        FServer.Send(client, reply);
    FServer.CloseAfterSend(client);
}
