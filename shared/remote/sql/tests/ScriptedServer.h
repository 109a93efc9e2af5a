// A loopback server for the connection tests that records each ';'-terminated request and
// answers it from a script, so that tests can hand the clients broken or lying replies.
#pragma once

#include "platform/net/TcpServer.h"

#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TScriptedServer {
public:
    // reply(request) answers the bytes to send; closeAfter set by the script closes the client.
    using TScript = std::function<std::string(const std::string &request, bool &closeAfter)>;

    explicit TScriptedServer(TScript script) : FScript(std::move(script)) {
        FServer.OnRead = [this](TTcpServer::TClientId id, const char *p, size_t n) {
            std::string &in = FIn[id];
            in.append(p, n);
            size_t end;
            while ((end = in.find(';')) != std::string::npos) {
                std::string request = in.substr(0, end);
                in.erase(0, end + 1);
                {
                    std::lock_guard<std::mutex> lock(FLock);
                    FRequests.push_back(request);
                }
                bool close = false;
                std::string reply = FScript(request, close);
                if (!reply.empty())
                    FServer.Send(id, reply);
                if (close)
                    FServer.CloseAfterSend(id);
            }
        };
        FServer.Listen("127.0.0.1", 0);
        FServer.Start();
    }
    int Port() const { return FServer.Port(); }
    // Waits up to 5 s for the count of requests to reach n.
    std::vector<std::string> Requests(size_t n = 0) {
        for (int i = 0; i < 1000; ++i) {
            {
                std::lock_guard<std::mutex> lock(FLock);
                if (FRequests.size() >= n)
                    break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::lock_guard<std::mutex> lock(FLock);
        return FRequests;
    }

private:
    TScript FScript;
    std::map<TTcpServer::TClientId, std::string> FIn;
    std::mutex FLock;
    std::vector<std::string> FRequests;
    TTcpServer FServer;
};
